#pragma once
// The common base of every picture format: natural box and resolution, sizes at a device
// resolution, placement in a target rectangle and drawing on a background colour.
#include <cstdint>
#include <functional>

#include "media/items/media_format.h"
#include "media/picture/fit_transform.h"

class CaaMFPic : public CaaMediaFormat {
 public:
  explicit CaaMFPic(CaaMediaKind kind) : CaaMediaFormat(kind) {}

  bool DrawTransparent(CaaDC& dc, const RECT& target, bool box2, bool aspect,
                       COLORREF background) override;
  bool DrawFit(CaaDC& dc, const RECT& target, bool box2, bool aspect, float angle) override;
  bool GetFitRect(RECT& out, CaaDC& dc, const RECT& target, bool box2, bool aspect) override;
  int32_t ScaleX1(int32_t dpi) override;
  int32_t ScaleY1(int32_t dpi) override;
  int32_t ScaleX2(int32_t dpi) override;
  int32_t ScaleY2(int32_t dpi) override;
  virtual CaaMFPic* AsPicture() { return this; }
  virtual CaaMFPic* AsPicture2() { return this; }

  void ScaledBox1(RECT& out, int32_t dpi) const;
  void ScaledBox2(RECT& out, int32_t dpi) const;

  const RECT& GetBox() const { return m_box; }
  const RECT& GetBox2() const { return m_box2; }
  double GetResolutionX() const { return m_resX; }
  double GetResolutionY() const { return m_resY; }

 protected:
  using BytesLoader = std::function<bool(const uint8_t* bytes, uint32_t size)>;
  // Takes exactly `size` bytes from the archive (never more than it has left) and hands
  // them to `load`; a short or empty read, or no memory for it, answers false.
  static bool LoadBytesFrom(CxxArchive& archive, uint32_t size, const BytesLoader& load);
  // Hands `size` bytes at the file's position to `load` and moves past them on success.
  static bool LoadBytesFrom(CxxMemFile& file, uint32_t size, const BytesLoader& load);

  // Places `source` (picture units at the given resolutions) in the target, which is in
  // the DC's logical units; the result is in device pixels.
  static void PlaceInDevice(HDC dc, const RECT& target, const RECT& source, double resX,
                            double resY, bool aspect, RECT& device);
  // The target's corners in device pixels.
  static RECT TargetInDevice(HDC dc, const RECT& target);
  static RECT DeviceToLogical(HDC dc, const RECT& device);
  // Saves the DC and leaves it in MM_TEXT with identity extents and zero origins;
  // answers the SaveDC level for RestoreDC.
  static int BeginDevicePixels(HDC dc);

  RECT m_box{0, 0, 0, 0};
  RECT m_box2{0, 0, 0, 0};
  double m_resX = 96.0;
  double m_resY = 96.0;
};

// A drawing mode from the keep-aspect flag.
inline CaaFitMode CaaPictureFitMode(bool keepAspect) {
  return keepAspect ? kCaaFitKeepAspect : kCaaFitStretchTopLeft;
}
