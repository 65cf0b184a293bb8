#pragma once
// Pictures drawn off-screen: a window region made from a picture drawn over a key colour
// (the notes pane and the floating picture pane take their shapes from it), and a 32-bit
// picture whose alpha channel records what was drawn on it.
#include <cstdint>

#include "drawing/draw/scene_drawer.h"
#include "media/picture/drawing_context.h"
#include "platform/gdi/gdi_types.h"

class CaaMedia;

// The key colour the callers draw pictures over.
COLORREF CdwRegionKeyColour();

class CdwPictureRegion {
 public:
  CdwPictureRegion() = default;
  CdwPictureRegion(const CdwPictureRegion&) = delete;
  CdwPictureRegion& operator=(const CdwPictureRegion&) = delete;
  ~CdwPictureRegion();

  bool CreateSurface(int32_t bitsPerPixel);
  // Every pixel of the drawn picture that differs from the key, as a region the caller
  // owns; null without a picture or a surface.
  HRGN RegionFromPicture(int32_t width, int32_t height, CaaMedia* picture, COLORREF key);
  void EndDrawing();
  void DeleteSurface();
  void FillSurface(COLORREF colour);

  int32_t GetWidth() const { return m_width; }
  int32_t GetHeight() const { return m_height; }

 private:
  int32_t m_width = 286;
  int32_t m_height = 154;
  uint32_t m_byteSize = 0;
  int32_t m_stride = 0;
  HBITMAP m_section = nullptr;
  uint8_t* m_bits = nullptr;
  HGDIOBJ m_previous = nullptr;
  HDC m_memory = nullptr;
};

class CdwOffscreen {
 public:
  CdwOffscreen() = default;
  CdwOffscreen(const CdwOffscreen&) = delete;
  CdwOffscreen& operator=(const CdwOffscreen&) = delete;
  ~CdwOffscreen();

  bool CreateSurface(int32_t width, int32_t height);
  // The drawing context to draw with between CreateSurface and Finish.
  CdwRoot& GetDrawer() { return m_drawer; }
  HDC GetHDC() const { return m_memory; }
  // A new ".DIB" picture (the caller owns it): drawn pixels opaque, the rest transparent.
  bool Finish(CaaMedia*& out);

  int32_t GetWidth() const { return m_width; }
  int32_t GetHeight() const { return m_height; }

 private:
  void Release();

  CdwRoot m_drawer;
  int32_t m_width = 0;
  int32_t m_height = 0;
  uint32_t m_byteSize = 0;
  HBITMAP m_section = nullptr;
  uint32_t* m_bits = nullptr;
  HGDIOBJ m_previous = nullptr;
  HDC m_memory = nullptr;
};
