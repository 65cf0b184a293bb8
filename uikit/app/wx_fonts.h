#pragma once
// Fonts between the toolkit and the drawing layer's font records.
#include <wx/font.h>

#include "base/files/font_choice.h"
#include "platform/gdi/gdi_types.h"

CxxFontChoice CaaChoiceFromWxFont(const wxFont& font);
wxFont CaaWxFontFromChoice(const CxxFontChoice& choice);
// The record of a window font at the screen's 96 dots per inch: the character height in
// pixels (negative), weight, styles and face.
LOGFONTW CaaLogFontFromWx(const wxFont& font);
wxFont CaaWxFontFromLogFont(const LOGFONTW& font);
// The window's font as a GDI font (the caller deletes it).
HFONT CaaMakeGdiFont(const wxFont& font);
