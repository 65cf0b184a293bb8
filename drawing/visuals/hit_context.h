#pragma once
// What the visuals ask of the drawer and its drawing context while they lay out their
// parts and hit-test: device-pixel handle squares, the face and label layout, the pixel
// probe and the visual list being drawn. The drawing layer's drawer implements it; tests
// use a fake.
#include <cstdint>

#include "base/text/tstring.h"
#include "platform/gdi/gdi_types.h"

class CsvRoot;
class CsvRootArray;

class CsvHitContext {
 public:
  virtual ~CsvHitContext() = default;
  // CdwRootDC::InflateRectDevice: a point inflated by n device pixels on each side, in
  // scene units (for drawing).
  virtual RECT InflateRectDevice(POINT point, int32_t pixels) = 0;
  // CdwRootDC::HandleRectAt: the same square for hit testing.
  virtual RECT HandleRectAt(POINT point, int32_t pixels) = 0;
  // CdwRootDC::LayoutFaceRects: the label rectangle (sized for the text, at the bottom)
  // and the face above it.
  virtual void LayoutFaceRects(const RECT& rect, const CxxTString& label, RECT& labelRect,
                               RECT& faceRect) = 0;
  // CdwRootDC::LayoutTextLines: the four port labels laid out around the rectangle
  // (an empty text gives an empty rectangle).
  virtual void LayoutTextLines(const RECT& rect, const CxxTString (&labels)[4],
                               RECT (&out)[4]) = 0;
  // The probe: CdwRootDC::SetPixelAt and GetPixelAt on the one-pixel context.
  virtual void SetPixelAt(int32_t x, int32_t y, COLORREF colour) = 0;
  virtual COLORREF GetPixelAt(int32_t x, int32_t y) = 0;
  // Draws the visual (and, when state is not 0, its marks) into the probe context.
  virtual void DrawForProbe(CsvRoot& visual, int32_t state) = 0;
  // The visual list the drawer works on (null for none).
  virtual const CsvRootArray* GetVisualList() = 0;
};
