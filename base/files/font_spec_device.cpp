// Device fonts of a font specification, and the installed-family check behind the
// default face, through the GDI-shaped drawing layer.
#include <cstdlib>
#include <cstring>

#include "base/files/font_spec.h"
#include "base/routines/scaled_numbers.h"
#include "platform/gdi/gdi.h"

namespace {

// A font of `tenths` of a point (the record's height) for the device, as the framework's
// point-font creation makes it: points to device pixels, then to logical units.
HFONT CreatePointFont(LOGFONTW font, HDC dc) {
  HDC screen = dc ? nullptr : GetDC(nullptr);
  HDC target = dc ? dc : screen;
  if (!target) return nullptr;
  POINT pt{0, MulDiv(GetDeviceCaps(target, LOGPIXELSY), font.lfHeight, 720)};
  DPtoLP(target, &pt, 1);
  POINT origin{0, 0};
  DPtoLP(target, &origin, 1);
  font.lfHeight = -std::abs(pt.y - origin.y);
  if (screen) ReleaseDC(nullptr, screen);
  return CreateFontIndirectW(&font);
}

}  // namespace

bool CxxFontSpec::CreateFontScaled(HFONT& font, HDC dc, double zoom) const {
  LOGFONTW record = Font;
  record.lfHeight = -CxxFontSpecScaledHeight(Size, zoom);
  if ((font = CreatePointFont(record, dc))) return true;

  LOGFONTW gui{};
  if (GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof gui, &gui) == sizeof gui) {
    gui.lfHeight = -Size;
    gui.lfWidth = 0;
    if ((font = CreatePointFont(gui, nullptr))) return true;
  }

  LOGFONTW sans{};
  sans.lfHeight = 80;
  const char16_t face[] = u"MS Sans Serif";
  std::memcpy(sans.lfFaceName, face, sizeof face);
  HFONT eight = CreatePointFont(sans, nullptr);
  if (!eight) return false;
  LOGFONTW made{};
  bool described = GetObjectW(eight, sizeof made, &made) == sizeof made;
  DeleteObject(eight);
  if (!described) return false;
  made.lfHeight = -Size;
  made.lfWidth = 0;
  font = CreatePointFont(made, nullptr);
  return font != nullptr;
}

CxxTString CxxFontSpecResolvedFace(const char16_t* family) {
  LOGFONTW record{};
  size_t n = 0;
  for (; family && family[n] && n < LF_FACESIZE - 1; ++n) record.lfFaceName[n] = family[n];
  HFONT font = CreateFontIndirectW(&record);
  HDC screen = GetDC(nullptr);
  if (!font || !screen) {
    if (font) DeleteObject(font);
    if (screen) ReleaseDC(nullptr, screen);
    return CxxTString();
  }
  HGDIOBJ old = SelectObject(screen, font);
  char16_t face[LF_FACESIZE] = {};
  GetTextFaceW(screen, LF_FACESIZE, face);
  SelectObject(screen, old);
  ReleaseDC(nullptr, screen);
  DeleteObject(font);
  return CxxTString(face);
}

bool CxxFontSpecFamilyInstalled(const char16_t* family) {
  if (!family || !*family) return false;
  // The family is there when the font found for it carries its name, not a substitute's.
  return CxxFontSpecResolvedFace(family).CompareNoCase(family) == 0;
}
