/*
 * Keeps each image as a separate bitmap that the list owns, copied out of a strip, so drawing
 * never goes back to the strip. Create fixes the cell size that cutting and drawing rely on, and
 * must come before anything is added. Images remember their own mask colour, so strips with
 * different masks can share a list.
 */
#include "uikit/button/image_list.h"

#include <algorithm>

#include "base/routines/bitmap.h"
#include "platform/gdi/gdi.h"
#include "uikit/app/gdi_routines.h"
#include "uikit/button/bitmap_resource.h"
#include "uikit/button/button_primitives.h"

bool CaaImageList::Create(int width, int height, uint32_t flags, int initial, int grow) {
  // The old images go even when the new size is refused, which leaves the list uncreated.
  DeleteImageList();
  if (width <= 0 || height <= 0) return false;
  m_width = width;
  m_height = height;
  m_flags = flags;
  m_images.reserve(static_cast<size_t>(initial > 0 ? initial : (grow > 0 ? grow : 1)));
  return true;
}

void CaaImageList::DeleteImageList() {
  for (const Image& image : m_images) DeleteObject(image.bitmap);
  m_images.clear();
  m_width = m_height = 0;
  m_flags = 0;
}

int CaaImageList::AddMasked(HBITMAP strip, COLORREF mask) {
  const SIZE size = CaaBitmapSize(strip);
  if (!IsCreated() || size.cx < m_width || size.cy <= 0) return -1;
  HDC screen = GetDC(nullptr);
  HDC source = CreateCompatibleDC(screen);
  HDC target = CreateCompatibleDC(screen);
  const int first = GetImageCount();
  if (source && target) {
    HGDIOBJ oldSource = SelectObject(source, strip);
    // Only whole cells are cut: a strip 50 wide with images of 16 gives cells at 0, 16 and 32, and
    // the last 2 columns are dropped.
    for (int x = 0; x + m_width <= size.cx; x += m_width) {
      HBITMAP image = CreateCompatibleBitmap(screen, m_width, m_height);
      if (!image) break;
      HGDIOBJ old = SelectObject(target, image);
      // Below a short strip the image keeps the mask colour: nothing shows there.
      CaaFillSolidRect(target, 0, 0, m_width, m_height, mask);
      BitBlt(target, 0, 0, m_width, std::min<int>(m_height, size.cy), source, x, 0, SRCCOPY);
      SelectObject(target, old);
      // From here the list owns the bitmap, and DeleteImageList frees it.
      m_images.push_back(Image{image, mask, (m_flags & ILC_MASK) != 0});
    }
    SelectObject(source, oldSource);
  }
  if (target) DeleteDC(target);
  if (source) DeleteDC(source);
  ReleaseDC(nullptr, screen);
  // If a bitmap could not be made midway, the images added before it stay, and the result is still
  // the first index.
  return GetImageCount() > first ? first : -1;
}

bool CaaImageList::GetImageRect(int index, RECT* rect) const {
  if (index < 0 || index >= GetImageCount()) return false;
  if (rect) *rect = RECT{0, 0, m_width, m_height};
  return true;
}

bool CaaImageList::Draw(HDC dc, int index, int x, int y) const {
  if (!dc || index < 0 || index >= GetImageCount()) return false;
  const Image& image = m_images[static_cast<size_t>(index)];
  if (image.masked) {
    CaaDrawTransparentBitmap(dc, x, y, m_width, m_height, image.bitmap, 0, 0, image.mask, nullptr,
                             false);
    return true;
  }
  HDC source = CreateCompatibleDC(dc);
  if (!source) return false;
  HGDIOBJ old = SelectObject(source, image.bitmap);
  BitBlt(dc, x, y, m_width, m_height, source, 0, 0, SRCCOPY);
  SelectObject(source, old);
  DeleteDC(source);
  return true;
}

bool CaaCreateImageListFromResource(CaaImageList& list, CxxBitmap& bitmap, uint32_t id, int count,
                                    COLORREF mask, bool viaLoadBitmapResource) {
  list.DeleteImageList();
  const bool loaded = viaLoadBitmapResource ? CaaLoadBitmapResource(bitmap, id)
                                            : CaaLoadBitmapById(bitmap, id, false);
  const SIZE size = CaaBitmapSize(bitmap.GetSafeHandle());
  if (loaded && count > 0 &&
      list.Create(size.cx / count, size.cy, ILC_COLOR32 | ILC_MASK, 0, count) &&
      list.AddMasked(bitmap.GetSafeHandle(), mask) >= 0)
    return true;
  list.DeleteImageList();
  bitmap.DeleteObject();
  return false;
}
