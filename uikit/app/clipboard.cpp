/*
 * Wraps a text or a picture in a wx data object and passes it to one helper, which opens the
 * clipboard, hands the object over, closes it again and reports whether the data was taken.
 */
#include "uikit/app/clipboard.h"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/image.h>
#include <wx/mstream.h>

#include "uikit/app/wx_text.h"

namespace {

// Hands the data over; the clipboard owns it from then on, and frees it when it refuses it.
bool Place(wxDataObject* data) {
  wxClipboard* clipboard = wxTheClipboard;
  if (!clipboard || !clipboard->Open()) {
    delete data;
    return false;
  }
  const bool placed = clipboard->SetData(data);
  clipboard->Close();
  return placed;
}

}  // namespace

bool CaaCopyTextToClipboard(std::u16string_view text) {
  return Place(new wxTextDataObject(CaaToWx(text)));
}

bool CaaCopyPictureToClipboard(const std::string& png, const std::string& svg) {
  auto* both = new wxDataObjectComposite;
  bool any = false;
  if (!png.empty()) {
    wxMemoryInputStream in(png.data(), png.size());
    wxImage image(in, wxBITMAP_TYPE_PNG);
    // A PNG that does not decode is left out; the SVG can still go alone.
    if (image.IsOk()) {
      both->Add(new wxBitmapDataObject(wxBitmap(image)), true);
      any = true;
    }
  }
  if (!svg.empty()) {
    auto* vector = new wxCustomDataObject(wxDataFormat(kCaaSvgFormat));
    vector->SetData(svg.size(), svg.data());
    // The SVG is the preferred format only when no bitmap went in before it.
    both->Add(vector, !any);
    any = true;
  }
  if (!any) {
    delete both;
    return false;
  }
  return Place(both);
}
