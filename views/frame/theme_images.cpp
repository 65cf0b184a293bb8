#include "views/frame/theme_images.h"

#include <wx/artprov.h>

#include <algorithm>

#include "uikit/bars/tool_images.h"
#include "views/frame/tool_layout.h"

namespace {

struct CvwThemeIcon {
  int32_t command;
  const char* name;  // the icon's name in freedesktop.org's naming
};
constexpr CvwThemeIcon kThemeIcons[] = {
    {57603, "document-save"},   // Save
    {57607, "document-print"},  // Print
    {51167, "help-browser"},    // Help
    {32952, "zoom-out"},        // Zoom Out
    {32953, "zoom-fit-best"},   // Zoom To Fit
    {32951, "zoom-in"},         // Zoom In
    {57643, "edit-undo"},       // Undo
    {57644, "edit-redo"},       // Redo
};

// Puts every pixel of `from`, colour and alpha, into `to` at x0, y0 (both have alpha).
void Put(wxImage& to, const wxImage& from, int x0, int y0) {
  for (int y = 0; y < from.GetHeight(); ++y)
    for (int x = 0; x < from.GetWidth(); ++x) {
      to.SetRGB(x0 + x, y0 + y, from.GetRed(x, y), from.GetGreen(x, y), from.GetBlue(x, y));
      to.SetAlpha(x0 + x, y0 + y, from.GetAlpha(x, y));
    }
}

}  // namespace

wxBitmap CvwDesktopThemeArt(const char* name, wxSize size) {
  return wxArtProvider::GetBitmap(wxString::FromAscii(name), wxART_TOOLBAR, size);
}

int CvwThemeIconSide(int w, int h) {
  // The sizes themes draw their icons at; an icon asked for at another size is scaled and
  // blurs, so a 16 x 15 image takes the 16-pixel icon less an empty edge line.
  constexpr int kDrawnSizes[] = {16, 22, 24, 32, 48};
  auto drawn = [&](int side) {
    return std::find(std::begin(kDrawnSizes), std::end(kDrawnSizes), side) != std::end(kDrawnSizes);
  };
  const int small = std::min(w, h), large = std::max(w, h);
  return drawn(large) && !drawn(small) ? large : small;
}

wxImage CvwFitThemeIcon(const wxBitmap& icon, int w, int h) {
  wxImage out(w, h, true);
  out.InitAlpha();
  std::fill_n(out.GetAlpha(), static_cast<size_t>(w) * h, 0);
  if (!icon.IsOk()) return out;
  const int side = CvwThemeIconSide(w, h);
  wxImage image = icon.ConvertToImage();
  if (!image.HasAlpha()) image.InitAlpha();
  if (image.GetWidth() != side || image.GetHeight() != side)
    image.Rescale(side, side, wxIMAGE_QUALITY_HIGH);
  // Empty edge lines go first where the icon is too large; what is still too large is scaled.
  auto emptyRow = [&](int y) {
    for (int x = 0; x < image.GetWidth(); ++x)
      if (image.GetAlpha(x, y)) return false;
    return true;
  };
  auto emptyColumn = [&](int x) {
    for (int y = 0; y < image.GetHeight(); ++y)
      if (image.GetAlpha(x, y)) return false;
    return true;
  };
  while (image.GetHeight() > h && emptyRow(0))
    image = image.GetSubImage(wxRect(0, 1, image.GetWidth(), image.GetHeight() - 1));
  while (image.GetHeight() > h && emptyRow(image.GetHeight() - 1))
    image = image.GetSubImage(wxRect(0, 0, image.GetWidth(), image.GetHeight() - 1));
  while (image.GetWidth() > w && emptyColumn(0))
    image = image.GetSubImage(wxRect(1, 0, image.GetWidth() - 1, image.GetHeight()));
  while (image.GetWidth() > w && emptyColumn(image.GetWidth() - 1))
    image = image.GetSubImage(wxRect(0, 0, image.GetWidth() - 1, image.GetHeight()));
  if (image.GetWidth() > w || image.GetHeight() > h) {
    const int fit = std::min(w, h);
    image.Rescale(fit, fit, wxIMAGE_QUALITY_HIGH);
  }
  Put(out, image, (w - image.GetWidth()) / 2, (h - image.GetHeight()) / 2);
  return out;
}

void CvwPutThemeIcons(wxImage& strip, int w, uint32_t key, const CvwThemeArt& art) {
  if (!strip.IsOk() || w < 1 || !art) return;
  CaaKeyToAlpha(strip, key);
  const int h = strip.GetHeight();
  for (const CvwThemeIcon& icon : kThemeIcons) {
    const int32_t index = CvwMainToolIndexOf(icon.command);
    if (index < 0 || (index + 1) * w > strip.GetWidth()) continue;
    const int side = CvwThemeIconSide(w, h);
    const wxBitmap themed = art(icon.name, wxSize(side, side));
    if (!themed.IsOk()) continue;
    Put(strip, CvwFitThemeIcon(themed, w, h), index * w, 0);
  }
}
