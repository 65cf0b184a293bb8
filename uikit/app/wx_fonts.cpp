/*
 * Converts fonts between wxFont, CxxFontChoice and LOGFONTW. The choice is the middle step in both
 * directions, and log fonts are made from it and read back into it at 96 dots per inch. An invalid
 * wxFont gives a default choice, yet the log font built from that still ends up with a height and
 * a face.
 */
#include "uikit/app/wx_fonts.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "platform/gdi/gdi.h"
#include "uikit/app/wx_text.h"

namespace {

constexpr int kScreenDpi = 96;
// A font that reports no pixel height is drawn at the toolkit's usual 13 pixels.
constexpr LONG kFallbackPixels = 13;

}  // namespace

CxxFontChoice CaaChoiceFromWxFont(const wxFont& font) {
  CxxFontChoice choice;
  if (!font.IsOk()) return choice;
  choice.face = CaaFromWx(font.GetFaceName());
  // Rounded rather than cut off, so 10.5 points gives 105 and a product just below a whole tenth
  // does not lose one.
  choice.pointTenths = static_cast<int32_t>(std::lround(font.GetFractionalPointSize() * 10));
  choice.weight = font.GetNumericWeight();
  choice.italic = font.GetStyle() != wxFONTSTYLE_NORMAL;
  choice.underline = font.GetUnderlined();
  choice.strikeOut = font.GetStrikethrough();
  return choice;
}

wxFont CaaWxFontFromChoice(const CxxFontChoice& choice) {
  const int32_t tenths = choice.pointTenths > 0 ? choice.pointTenths : kCxxDefaultPointTenths;
  wxFontInfo info(tenths / 10.0);
  info.FaceName(CaaToWx(choice.face)).Italic(choice.italic).Underlined(choice.underline)
      .Strikethrough(choice.strikeOut);
  wxFont font(info);
  font.SetNumericWeight(choice.weight);
  return font;
}

LOGFONTW CaaLogFontFromWx(const wxFont& font) {
  LOGFONTW record{};
  CxxLogFontFromChoice(CaaChoiceFromWxFont(font), kScreenDpi, record);
  // The toolkit's own pixel height replaces the one computed from points. A negative lfHeight
  // means character height, not cell height, so 13 pixels is stored as -13.
  if (font.IsOk() && font.GetPixelSize().y > 0) record.lfHeight = -font.GetPixelSize().y;
  if (record.lfHeight == 0) record.lfHeight = -kFallbackPixels;
  if (record.lfFaceName[0] == 0) {
    const char16_t sans[] = u"Sans";
    std::copy(std::begin(sans), std::end(sans), record.lfFaceName);
  }
  return record;
}

wxFont CaaWxFontFromLogFont(const LOGFONTW& font) {
  return CaaWxFontFromChoice(CxxFontChoiceFromLogFont(font, kScreenDpi));
}

HFONT CaaMakeGdiFont(const wxFont& font) {
  const LOGFONTW record = CaaLogFontFromWx(font);
  return CreateFontIndirectW(&record);
}
