#pragma once
// Between a font record and what a font chooser shows: a family that is installed (the
// record's own, or the substitute the font configuration draws for it), a size in tenths of
// a point, the weight and the styles. Heights are the record's: negative for the character
// height, positive for the cell, in pixels at `dpi`.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/gdi/gdi_types.h"

struct CxxFontChoice {
  std::u16string face;
  int32_t pointTenths = 0;
  int32_t weight = 400;
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;
};

// The size a record without a height gets, in tenths of a point.
inline constexpr int32_t kCxxDefaultPointTenths = 100;

CxxFontChoice CxxFontChoiceFromLogFont(const LOGFONTW& font, int dpi);
// The record of a choice; the fields a choice does not hold keep what `font` had.
void CxxLogFontFromChoice(const CxxFontChoice& choice, int dpi, LOGFONTW& font);

// The limits of a fitting search's heights.
inline constexpr int32_t kCxxFitMinHeight = 1;
inline constexpr int32_t kCxxFitMaxHeight = 340;

// The height at which texts fit a rectangle, searched from `height` (its size counts) in
// steps of an eighth: down until they fit, or up while they still do, never leaving
// 1..340. `fits` makes a font of the height and measures the texts; none when the font
// cannot be made, which ends the search at the height reached before.
int32_t CxxFitFontHeight(int32_t height, const std::function<std::optional<bool>(int32_t)>& fits);
