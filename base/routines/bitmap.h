#pragma once
// The program's bitmap object: one device bitmap, with the loaders its own controls need
// (a bitmap resource in the desktop's button colours, a bitmap resource realised against a
// palette) and the painters that copy it into a device context, unscaled or stretched,
// converting it when the context refuses it and leaving a plain rectangle when it cannot
// be drawn at all.
#include <cstdint>

#include "base/routines/modules.h"
#include "platform/gdi/gdi_types.h"

class CxxBitmap {
 public:
  CxxBitmap() = default;
  CxxBitmap(const CxxBitmap&) = delete;
  CxxBitmap& operator=(const CxxBitmap&) = delete;
  virtual ~CxxBitmap();

  HBITMAP GetSafeHandle() const { return m_bitmap; }
  // Takes over `bitmap`; the one held before is deleted.
  void Attach(HBITMAP bitmap);
  // Gives the bitmap up without deleting it.
  HBITMAP Detach();
  void DeleteObject();

  // The bitmap resource `id` of the module that has it (the resource module, then the
  // program) in the desktop's button colours.
  bool LoadMapped(unsigned id);
  // The bitmap resource `id` of the resource module, its colours realised against
  // `palette` (none: the screen's).
  bool LoadWithPalette(unsigned id, HPALETTE palette);
  // The bitmap resource `name` of the resource module, in the desktop's button colours.
  bool LoadDibResource(const char16_t* name);

  // Copies the bitmap to the rectangle's top-left corner, clipped to the rectangle. True
  // when it was drawn; otherwise the rectangle is drawn with the context's pen and brush.
  static bool Draw(const CxxBitmap* bitmap, HDC dc, const RECT& rect);
  // The same, the whole bitmap stretched into the rectangle.
  static bool DrawStretched(const CxxBitmap* bitmap, HDC dc, const RECT& rect);

 private:
  HBITMAP m_bitmap = nullptr;
};

// The bitmap resource `name` with black, dark grey, light grey and white in its first 16
// colour-table entries replaced by the button text, shadow, face and highlight colours; a
// device bitmap, or null when the resource is missing or not a whole bitmap. The resource
// itself is not changed.
HBITMAP CxxBitmapLoadSysColour(HMODULE module, const char16_t* name);

// The number of colour-table entries a bitmap header describes.
int CxxBitmapColourCount(const BITMAPINFOHEADER* header);
// A colour reference becomes a colour-table entry and back.
uint32_t CxxBitmapSwapRedBlue(uint32_t colour);
