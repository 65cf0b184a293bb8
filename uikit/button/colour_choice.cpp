/*
 * Runs the wxWidgets colour dialog modally, converting the colour on the way in and out.
 */
#include "uikit/button/colour_choice.h"

#include <wx/colordlg.h>

#include "platform/gdi/gdi.h"
#include "uikit/app/app_base.h"

bool CaaChooseColour(wxWindow* owner, COLORREF& colour) {
  wxColourData data;
  // Any colour: the full chooser, not only the palette.
  data.SetChooseFull(true);
  data.SetColour(wxColour(GetRValue(colour), GetGValue(colour), GetBValue(colour)));
  wxColourDialog dialog(owner ? wxGetTopLevelParent(owner) : nullptr, &data);
  CaaApp* app = CaaApp::Get();
  if (app) app->OnBeginModal(&dialog);
  const bool chosen = dialog.ShowModal() == wxID_OK;
  if (app) app->OnEndModal(&dialog);
  if (chosen) {
    const wxColour picked = dialog.GetColourData().GetColour();
    // RGB leaves the high byte zero, so a palette-relative 0x02000000 confirmed unchanged as black
    // comes back as 0x00000000.
    colour = RGB(picked.Red(), picked.Green(), picked.Blue());
  }
  return chosen;
}
