/*
 * Converts between the platform's font record and the plain choice a font dialog edits, and
 * separately searches for a text height by trial. Both conversions count 720 tenths of a point to
 * the inch, so only the dpi ties pixels to points. Heights are rounded to whole pixels, so a size
 * may come back slightly changed.
 */
#include "base/files/font_choice.h"

#include <algorithm>
#include <cmath>

#include "base/files/font_spec.h"

CxxFontChoice CxxFontChoiceFromLogFont(const LOGFONTW& font, int dpi) {
  if (dpi <= 0) dpi = 96;
  CxxFontChoice choice;
  std::u16string face;
  for (int i = 0; i < LF_FACESIZE && font.lfFaceName[i]; ++i) face += font.lfFaceName[i];
  // A chooser shows only installed families; the one drawn for this name is what the user
  // would see anyway.
  if (face.empty()) face = CxxFontSpec::DefaultFace();
  // An empty answer means no font could be made for the name, so the name itself is kept.
  const CxxTString resolved = CxxFontSpecResolvedFace(face.c_str());
  choice.face = resolved.IsEmpty() ? face : resolved.Std();
  const int32_t height = font.lfHeight < 0 ? -font.lfHeight : font.lfHeight;
  choice.pointTenths = height == 0
                           ? kCxxDefaultPointTenths
                           : static_cast<int32_t>(std::lround(height * 720.0 / dpi));
  choice.weight = font.lfWeight == 0 ? 400 : font.lfWeight;
  choice.italic = font.lfItalic != 0;
  choice.underline = font.lfUnderline != 0;
  choice.strikeOut = font.lfStrikeOut != 0;
  return choice;
}

void CxxLogFontFromChoice(const CxxFontChoice& choice, int dpi, LOGFONTW& font) {
  if (dpi <= 0) dpi = 96;
  const int32_t tenths = choice.pointTenths > 0 ? choice.pointTenths : kCxxDefaultPointTenths;
  // At 96 dpi, 100 tenths give 13.33 pixels, stored as -13; reading that back gives 97.5, rounded
  // to 98.
  font.lfHeight = -static_cast<LONG>(std::lround(tenths * dpi / 720.0));
  font.lfWidth = 0;
  font.lfWeight = choice.weight;
  font.lfItalic = choice.italic;
  font.lfUnderline = choice.underline;
  font.lfStrikeOut = choice.strikeOut;
  std::fill(std::begin(font.lfFaceName), std::end(font.lfFaceName), u'\0');
  const size_t n = std::min<size_t>(choice.face.size(), LF_FACESIZE - 1);
  std::copy_n(choice.face.begin(), n, font.lfFaceName);
}

int32_t CxxFitFontHeight(int32_t height,
                         const std::function<std::optional<bool>(int32_t)>& fits) {
  int32_t result = height < 0 ? -height : height;
  int32_t h = result;
  int32_t step = 0;
  // A start outside the limits is returned as its size without a call to `fits`.
  while (h >= kCxxFitMinHeight && h <= kCxxFitMaxHeight) {
    const std::optional<bool> fit = fits(h);
    if (!fit) break;
    // At least 1, because h / 8 is 0 below 8 and the search would stand still. From 16, a misfit
    // tries 14 next and a fit tries 18.
    const int32_t eighth = std::max<int32_t>(1, h / 8);
    int32_t change;
    if (step == 0) {
      change = *fit ? eighth : -eighth;
    } else if (step < 0) {
      if (*fit) {
        result = h;
        break;
      }
      change = -eighth;
    } else {
      // Growing: the last height that fitted stays.
      if (!*fit) break;
      change = eighth;
    }
    result = h;
    h += change;
    step = change;
  }
  return result;
}
