#pragma once
// Standard actions drawn by the desktop's icon theme: where the theme has the icon, it takes
// the place of the program's own image in the main tool bar's strip, so that Save, Print,
// Undo and the others look as they do in every other program on the desktop.
#include <wx/bitmap.h>
#include <wx/image.h>

#include <cstdint>
#include <functional>

// The theme's icon of a name at a size; invalid when the theme has none.
using CvwThemeArt = std::function<wxBitmap(const char* name, wxSize size)>;
wxBitmap CvwDesktopThemeArt(const char* name, wxSize size);

// The side of the square icon to ask the theme for, for images w x h.
int CvwThemeIconSide(int w, int h);
// An icon fitted into w x h: scaled to that side where the theme gave another size, then
// trimmed of empty edge lines, or else scaled, to fit, and centred on a transparent ground.
wxImage CvwFitThemeIcon(const wxBitmap& icon, int w, int h);

// Replaces, in a strip of images w wide (image k at x = k x w, in the main tool bar's table
// order), the image of each standard action the theme has. The strip's key colour turns
// transparent first, as the icons bring their own transparency.
void CvwPutThemeIcons(wxImage& strip, int w, uint32_t key, const CvwThemeArt& art);
