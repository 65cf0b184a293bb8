/*
 * Works out where a picture lands and draws it through a colour key, for picture formats that
 * supply their own Draw and GetDrawRect. Targets arrive in the DC's logical units, are converted
 * to device pixels for fitting, and are converted back where a caller needs logical units.
 * GetFitRect and DrawTransparent build on the format's GetDrawRect, and the LoadBytesFrom pair
 * checks a byte count before handing the bytes to the format's loader.
 */
#include "media/picture/picture.h"

#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

#include "base/files/mem_file.h"
#include "base/persist/archive.h"
#include "media/picture/drawing_context.h"
#include "platform/gdi/gdi.h"

namespace {
// Beyond this side a transparent picture is not rasterised (a degenerate mapping).
constexpr int kMaxRasterSide = 16384;

// Rounds the lower edge down and the upper edge up, so a partly covered pixel counts, and accepts
// p and q in either order. Edges 5 and 11 at 0.5 give 2 and 6, an extent of 4.
int32_t ScaledExtent(int32_t p, int32_t q, double s) {
  const double lo = p < q ? p : q, hi = p < q ? q : p;
  return static_cast<int32_t>(std::ceil(s * hi) - std::floor(s * lo));
}

// Rounds outwards too, but keeps each axis's direction: 11 to 5 at 0.5 becomes 6 to 2.
void ScaleBox(const RECT& box, double sx, double sy, RECT& out) {
  auto axis = [](int32_t a, int32_t b, double s, LONG& outA, LONG& outB) {
    const double va = a * s, vb = b * s;
    if (a <= b) {
      outA = static_cast<LONG>(std::floor(va));
      outB = static_cast<LONG>(std::ceil(vb));
    } else {
      outA = static_cast<LONG>(std::ceil(va));
      outB = static_cast<LONG>(std::floor(vb));
    }
  };
  axis(box.left, box.right, sx, out.left, out.right);
  axis(box.top, box.bottom, sy, out.top, out.bottom);
}
}  // namespace

int32_t CaaMFPic::ScaleX1(int32_t dpi) {
  return ScaledExtent(m_box.left, m_box.right, dpi / m_resX);
}
int32_t CaaMFPic::ScaleY1(int32_t dpi) {
  return ScaledExtent(m_box.top, m_box.bottom, dpi / m_resY);
}
int32_t CaaMFPic::ScaleX2(int32_t dpi) {
  return ScaledExtent(m_box2.left, m_box2.right, dpi / m_resX);
}
int32_t CaaMFPic::ScaleY2(int32_t dpi) {
  return ScaledExtent(m_box2.top, m_box2.bottom, dpi / m_resY);
}

void CaaMFPic::ScaledBox1(RECT& out, int32_t dpi) const {
  ScaleBox(m_box, dpi / m_resX, dpi / m_resY, out);
}
void CaaMFPic::ScaledBox2(RECT& out, int32_t dpi) const {
  ScaleBox(m_box2, dpi / m_resX, dpi / m_resY, out);
}

RECT CaaMFPic::TargetInDevice(HDC dc, const RECT& target) {
  POINT p[2] = {{target.left, target.top}, {target.right, target.bottom}};
  if (dc) LPtoDP(dc, p, 2);
  return RECT{p[0].x, p[0].y, p[1].x, p[1].y};
}

RECT CaaMFPic::DeviceToLogical(HDC dc, const RECT& device) {
  POINT p[2] = {{device.left, device.top}, {device.right, device.bottom}};
  if (dc) DPtoLP(dc, p, 2);
  return RECT{p[0].x, p[0].y, p[1].x, p[1].y};
}

void CaaMFPic::PlaceInDevice(HDC dc, const RECT& target, const RECT& source, double resX,
                             double resY, bool aspect, RECT& device) {
  const RECT d = TargetInDevice(dc, target);
  // The fit is made against a target moved to the origin; the target's device corner is added back
  // at the end.
  const RECT t{0, 0, d.right - d.left, d.bottom - d.top};
  const double dpiX = dc ? GetDeviceCaps(dc, LOGPIXELSX) : 96;
  const double dpiY = dc ? GetDeviceCaps(dc, LOGPIXELSY) : 96;
  CaaFitTransform fit;
  CaaFitTransform::Compute(source, resX, resY, t, dpiX, dpiY, CaaPictureFitMode(aspect), 1, fit);
  RECT r;
  CaaFitTransform::Apply(fit, source, r);
  CaaFitTransform::Normalize(r);
  device = RECT{r.left + d.left, r.top + d.top, r.right + d.left, r.bottom + d.top};
}

// Convert targets before calling this: afterwards one logical unit is one pixel until RestoreDC.
// SetMapMode leaves the origins alone, so they are cleared separately.
int CaaMFPic::BeginDevicePixels(HDC dc) {
  const int saved = SaveDC(dc);
  SetMapMode(dc, MM_TEXT);
  SetWindowOrgEx(dc, 0, 0, nullptr);
  SetViewportOrgEx(dc, 0, 0, nullptr);
  return saved;
}

bool CaaMFPic::DrawFit(CaaDC& dc, const RECT& target, bool box2, bool aspect, float angle) {
  RECT fit;
  GetFitRect(fit, dc, target, box2, aspect);
  return Draw(dc, fit, box2, aspect);
}

bool CaaMFPic::GetFitRect(RECT& out, CaaDC& dc, const RECT& target, bool box2, bool aspect) {
  out = target;
  GetDrawRect(out, dc, target, box2, aspect);
  const int32_t tw = target.right - target.left, th = target.bottom - target.top;
  const double m = tw < th ? tw : th;
  const double ow = out.right - out.left, oh = out.bottom - out.top;
  // An empty drawing rectangle has no aspect: treat it as square.
  const double q = (ow != 0 && oh != 0) ? ow / oh : 1.0;
  // Makes the diagonal equal the target's shorter side, so the rectangle stays inside when turned
  // about its centre. With a 100 by 100 target and q = 4 / 3, f is 80 and f / q is 60, placed 10
  // from the left and 20 from the top.
  const double f = std::sqrt(m * m * q * q / (q * q + 1));
  RECT r;
  r.left = target.left + static_cast<int32_t>(static_cast<int32_t>(tw - f) / 2);
  r.right = static_cast<int32_t>(f + r.left);
  r.top = target.top + static_cast<int32_t>(static_cast<int32_t>(th - f / q) / 2);
  r.bottom = static_cast<int32_t>(f / q + r.top);
  out = r;
  return true;
}

bool CaaMFPic::DrawTransparent(CaaDC& dc, const RECT& target, bool box2, bool aspect,
                               COLORREF background) {
  HDC hdc = dc.GetHDC();
  if (!hdc) return true;
  RECT r = target;
  GetDrawRect(r, dc, target, box2, aspect);
  if (r.right - r.left <= 0 || r.bottom - r.top <= 0) return true;
  // The picture is rasterised at the size it takes on the device, so that a zoomed view
  // shows it as sharp as at zoom 1 rather than as enlarged pixels.
  POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
  LPtoDP(hdc, corners, 2);
  const int w = std::abs(corners[1].x - corners[0].x), h = std::abs(corners[1].y - corners[0].y);
  if (w <= 0 || h <= 0 || w > kMaxRasterSide || h > kMaxRasterSide) return true;
  HBITMAP bitmap = CreateCompatibleBitmap(hdc, w, h);
  HDC mem = bitmap ? CreateCompatibleDC(hdc) : nullptr;
  if (!mem) {
    if (bitmap) DeleteObject(bitmap);
    return true;
  }
  HGDIOBJ old = SelectObject(mem, bitmap);
  CaaDC memDC(mem);
  const RECT all{0, 0, w, h};
  memDC.FillRect(all, background);
  Draw(memDC, all, box2, aspect);
  // The first pass only serves to sample the corners. A matching diagonal pair decides the key
  // first, then a matching side pair; a matching top pair needs no test, since p00 is already the
  // default.
  const COLORREF p00 = GetPixel(mem, 0, 0), p10 = GetPixel(mem, w - 1, 0);
  const COLORREF p01 = GetPixel(mem, 0, h - 1), p11 = GetPixel(mem, w - 1, h - 1);
  COLORREF key = p00;
  if (p00 == p11)
    key = p00;
  else if (p10 == p01)
    key = p10;
  else if (p00 == p01)
    key = p00;
  else if (p10 == p11)
    key = p10;
  // Drawn again over the key, so that pixels the picture leaves uncovered hold exactly the colour
  // TransparentBlt skips.
  memDC.FillRect(all, key);
  Draw(memDC, all, box2, aspect);
  TransparentBlt(hdc, r.left, r.top, r.right - r.left, r.bottom - r.top, mem, 0, 0, w, h, key);
  // A bitmap cannot be deleted while it is selected into a DC.
  SelectObject(mem, old);
  DeleteDC(mem);
  DeleteObject(bitmap);
  return true;
}

bool CaaMFPic::LoadBytesFrom(CxxArchive& archive, uint32_t size, const BytesLoader& load) {
  const uint64_t left = archive.BytesLeft();
  // Checked before the vector is sized, so an overlong count is refused without allocating
  // whenever the archive knows what it has left.
  if (size == 0 || (left != CxxArchive::kUnknownSize && size > left)) return false;
  try {
    // Exactly the stored length is taken, whatever the picture's own header says, so that
    // the records after it are read from where they begin.
    std::vector<uint8_t> bytes(size);
    if (archive.TryRead(bytes.data(), 1, size) != size) return false;
    return load(bytes.data(), size);
  } catch (const std::bad_alloc&) {
    return false;
  }
}

bool CaaMFPic::LoadBytesFrom(CxxMemFile& file, uint32_t size, const BytesLoader& load) {
  // The position is tested first so that the subtraction cannot go below zero. On failure the
  // position stays where it was.
  if (file.Position() > file.Length() || size > file.Length() - file.Position()) return false;
  if (!load(file.Data() + file.Position(), size)) return false;
  file.Seek(file.Position() + size);
  return true;
}
