#pragma once
// A list of equally sized images drawn through the drawing layer, as the buttons and the
// folder chooser keep their pictures: images are cut from bitmap strips, each with the mask
// colour it was added with, and drawn at their own size with that colour left out.
#include <cstdint>
#include <vector>

#include "platform/gdi/gdi_types.h"

class CxxBitmap;

// Creation flags: masked by a colour, and the colour depth asked for.
inline constexpr uint32_t ILC_MASK = 0x0001;
inline constexpr uint32_t ILC_COLOR24 = 0x0018;
inline constexpr uint32_t ILC_COLOR32 = 0x0020;

class CaaImageList {
 public:
  CaaImageList() = default;
  CaaImageList(const CaaImageList&) = delete;
  CaaImageList& operator=(const CaaImageList&) = delete;
  ~CaaImageList() { DeleteImageList(); }

  // An empty list of images of the size; false for a size of nothing. `initial` and `grow`
  // only say how much room to keep.
  bool Create(int width, int height, uint32_t flags, int initial, int grow);
  void DeleteImageList();
  bool IsCreated() const { return m_width > 0; }

  // Cuts the strip into images of the list's width from the left and adds each whole one;
  // with ILC_MASK the mask colour is left out when they are drawn. The index of the first
  // image added, -1 when nothing was.
  int AddMasked(HBITMAP strip, COLORREF mask);
  int GetImageCount() const { return static_cast<int>(m_images.size()); }
  // The list's image size, 0 x 0 before Create.
  SIZE GetImageSize() const { return SIZE{m_width, m_height}; }
  // Where image `index` lies (its own rectangle at the origin); false outside the list.
  bool GetImageRect(int index, RECT* rect) const;
  // Draws image `index` at (x, y), at its own size; false outside the list.
  bool Draw(HDC dc, int index, int x, int y) const;

 private:
  struct Image {
    HBITMAP bitmap;
    COLORREF mask;
    bool masked;
  };
  int m_width = 0;
  int m_height = 0;
  uint32_t m_flags = 0;
  std::vector<Image> m_images;
};

// Loads the strip into the bitmap object (through CaaLoadBitmapResource, or as a plain
// resource load when `viaLoadBitmapResource` is false: both find the resource module's
// bitmap, else the shipped file, as the program has one module for bitmaps as they are) and
// makes a list of `count` images of the strip's width / count, all added with the mask
// colour. On any failure the list and the bitmap are deleted and the result is false.
bool CaaCreateImageListFromResource(CaaImageList& list, CxxBitmap& bitmap, uint32_t id, int count,
                                    COLORREF mask, bool viaLoadBitmapResource);
