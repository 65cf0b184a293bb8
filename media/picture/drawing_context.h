#pragma once
// The drawing object every picture format draws on: a device context it does not own,
// with the filled and framed rectangles the drawing code needs.
#include <cstdint>

#include "platform/gdi/gdi_types.h"

class CaaDC {
 public:
  CaaDC() = default;
  explicit CaaDC(HDC dc) : m_dc(dc) {}
  CaaDC(const CaaDC& other) : m_dc(other.m_dc) {}
  CaaDC& operator=(const CaaDC& other) = default;
  virtual ~CaaDC() = default;
  // A slot the scene drawer's contexts give a meaning to.
  virtual void Reserved() {}

  HDC GetHDC() const { return m_dc; }
  void SetHDC(HDC dc) { m_dc = dc; }
  int32_t GetValue() const { return m_value; }

  // Each does nothing for an empty rectangle.
  void FillRect(const RECT& r, COLORREF colour);
  void FrameRect(const RECT& r, int32_t width, COLORREF colour);
  // Width 0: a dotted cosmetic one-pixel outline.
  void FrameRectEx(const RECT& r, int32_t width, COLORREF colour);
  void DrawStateBox(const RECT& r, bool on);
  void DrawStateBoxColours(const RECT& r, bool on, COLORREF fillOff, COLORREF fillOn,
                           COLORREF penOff, COLORREF penOn);

 private:
  HDC m_dc = nullptr;
  int32_t m_value = 0;
};
