#pragma once
// Bitmap resources by number or name, as the program's own controls load them: a bitmap of
// the resource modules when one has it, else the PNG file of that name in the program
// folder's RES/Bitmaps (found ignoring case), where the shipped bitmaps are. A PNG's
// transparent parts show the desktop's button face.
#include <cstdint>
#include <string>

class CxxBitmap;

// The program folder's RES/Bitmaps folder (names found ignoring case); empty without one.
std::string CaaBitmapResourceFolder();
// The path of RES/Bitmaps/<name>.png; empty when there is no such file.
std::string CaaBitmapResourceFile(const std::string& name);

// Replaces the object's bitmap on success; false (the object unchanged) when neither a module
// nor the folder has the bitmap. `mapped`: black, dark grey, light grey and white become the
// button text, shadow, face and highlight colours.
bool CaaLoadBitmapById(CxxBitmap& bitmap, uint32_t id, bool mapped);
bool CaaLoadBitmapByName(CxxBitmap& bitmap, const std::u16string& name, bool mapped);

// The bitmap resource `id`, its colours as they are.
bool CaaLoadBitmapResource(CxxBitmap& bitmap, uint32_t id);
