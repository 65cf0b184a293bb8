#pragma once
// Paints a window's area off-screen and copies it to the screen in one blit. The bitmap is
// kept between paints while it is large enough and of the screen's colour format.
#include "platform/gdi/gdi_types.h"

// What a view offers the back buffer: its own preparation of a DC (mapping, origins).
class CaaPrepareDC {
 public:
  virtual ~CaaPrepareDC() = default;
  virtual void OnPrepareDC(HDC dc) = 0;
};

class CaaBackBuffer {
 public:
  CaaBackBuffer() = default;
  CaaBackBuffer(const CaaBackBuffer&) = delete;
  CaaBackBuffer& operator=(const CaaBackBuffer&) = delete;
  ~CaaBackBuffer();

  // The DC to paint on: the memory DC it makes (in `memory`, which the caller deletes
  // after End) or the paint DC when off-screen painting is not possible.
  HDC Begin(CaaPrepareDC* window, COLORREF background, HDC& memory, HDC paint, const RECT& clip,
            const RECT& area);
  void End(HDC memory, HDC paint, const RECT& area);

  bool IsEnabled() const { return m_enabled; }
  void SetEnabled(bool enabled) { m_enabled = enabled; }
  HBITMAP GetBitmap() const { return m_bitmap; }

 private:
  HBITMAP m_bitmap = nullptr;
  HGDIOBJ m_replaced = nullptr;
  HPALETTE m_savedPalette = nullptr;
  bool m_enabled = true;
  bool m_offScreen = false;
};
