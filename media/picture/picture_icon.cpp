/*
 * Keeps a picture rendered at one size and copies it to the screen, rendering again only when the
 * request changes. The draw methods send SVG and PNG pictures straight to their format; others go
 * through DrawCached, which works out the covered rectangle, lets Update refresh the cache and
 * then copies it plain, patterned or turned. When that route is not open or fails, the format
 * draws the picture itself. m_dirty asks for a new rendering, while m_cacheValid says that the
 * last one succeeded. Icons borrow their media, and CaaPicIconArray owns its icons.
 */
#include "media/picture/picture_icon.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "base/files/class_version.h"
#include "base/persist/archive.h"
#include "base/persist/archive_error.h"
#include "base/persist/class_startup.h"
#include "media/items/media.h"
#include "media/picture/drawing_context.h"
#include "media/picture/image_codec.h"
#include "media/picture/logical_palette.h"
#include "media/picture/picture.h"
#include "media/picture/picture_jpg.h"
#include "platform/gdi/gdi.h"

namespace {
// A white or black rendering of the picture as 0x00RRGGBB pixels.
bool RenderOn(CaaMediaFormat* format, HDC like, int32_t w, int32_t h, COLORREF background,
              bool box2, bool aspect, CaaPalette* palette, std::vector<uint32_t>& out) {
  BITMAPINFO bmi{};
  bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bmi.bmiHeader.biWidth = w;
  // A negative height makes the rows run from the top, so pixel (x, y) is at y * w + x.
  bmi.bmiHeader.biHeight = -h;
  bmi.bmiHeader.biPlanes = 1;
  bmi.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP section = CreateDIBSection(like, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!section || !bits) {
    if (section) DeleteObject(section);
    return false;
  }
  HDC mem = CreateCompatibleDC(like);
  if (!mem) {
    DeleteObject(section);
    return false;
  }
  HGDIOBJ old = SelectObject(mem, section);
  HPALETTE previous = nullptr;
  // The palette has to be selected before the picture is drawn and put back before the DC goes.
  if (palette) palette->Select(mem, false, previous);
  CaaDC dc(mem);
  dc.FillRect(RECT{0, 0, w, h}, background);
  format->Draw(dc, RECT{0, 0, w, h}, box2, aspect);
  // GDI may batch its calls; the bits can be read only after the flush.
  GdiFlush();
  if (palette) palette->Restore(mem, previous);
  out.assign(static_cast<const uint32_t*>(bits),
             static_cast<const uint32_t*>(bits) + size_t(w) * h);
  // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back first.
  SelectObject(mem, old);
  DeleteDC(mem);
  DeleteObject(section);
  return true;
}
}  // namespace

CaaPicIcon::~CaaPicIcon() {
  FreeCache();
}

// Copies the settings and shares the media pointer, which neither icon owns.
void CaaPicIcon::Assign(const CaaPicIcon& o, bool fresh) {
  if (!fresh) FreeCache();
  m_useSecondBox = o.m_useSecondBox;
  m_keepAspect = o.m_keepAspect;
  m_masked = o.m_masked;
  m_width = o.m_width;
  m_height = o.m_height;
  m_ghosted = o.m_ghosted;
  m_autoRefresh = o.m_autoRefresh;
  m_tolerant = o.m_tolerant;
  m_media = o.m_media;
  // No pixels travel with the copy: the first draw renders them.
  m_cacheValid = false;
  m_dirty = true;
}

// The order of the fields is the stored form, so storing and loading must change together. The two
// cache marks are written but only skipped on loading, and the picture is an object reference, not
// image bytes.
void CaaPicIcon::Serialize(CxxArchive& archive) {
  if (archive.IsStoring()) {
    CxxSerializeClassVersion(archive, "CaaPicIcon");
    archive.PutBool(m_useSecondBox);
    archive.PutBool(m_masked);
    archive.PutInt(m_width);
    archive.PutInt(m_height);
    archive.PutBool(m_cacheValid);
    archive.PutBool(m_dirty);
    archive.PutBool(m_autoRefresh);
    archive.PutBool(m_tolerant);
    if (!archive.WriteCxObject(m_media)) archive.Fail(kArchiveBadClass);
    archive.PutBool(m_ghosted);
    archive.PutBool(m_keepAspect);
    return;
  }
  const uint32_t schema = CxxSerializeClassVersion(archive, "CaaPicIcon");
  if (schema == 0) return;
  FreeCache();
  bool stored = false;
  archive.GetBool(m_useSecondBox);
  archive.GetBool(m_masked);
  archive.GetInt(m_width);
  archive.GetInt(m_height);
  // Both cache marks are read into the same throwaway variable, just to move past them.
  archive.GetBool(stored);
  archive.GetBool(stored);
  archive.GetBool(m_autoRefresh);
  archive.GetBool(m_tolerant);
  CaaMedia* media = nullptr;
  if (!archive.ReadObjectAs(media)) archive.Fail(kArchiveBadClass);
  m_media = media;
  // Streams below schema 2 end at the picture, so these two flags need values of their own: not
  // ghosted, aspect kept.
  m_ghosted = false;
  m_keepAspect = true;
  if (schema >= 2) {
    archive.GetBool(m_ghosted);
    archive.GetBool(m_keepAspect);
  }
  // No pixels were stored: whatever the stored marks say, the first draw renders.
  m_cacheValid = false;
  m_dirty = true;
}

// Setting the same pointer again keeps the cache. Null is allowed: the draw methods then succeed
// without drawing.
void CaaPicIcon::SetMedia(CaaMedia* media) {
  if (media == m_media) return;
  m_media = media;
  m_cacheValid = false;
  m_dirty = true;
}

// Clearing alone would keep the vector's memory, hence the shrink request. m_dirty is left as it
// is: Assign and Serialize set it afterwards, and Update renders right after Resize.
void CaaPicIcon::FreeCache() {
  m_pixels.clear();
  m_pixels.shrink_to_fit();
  m_cacheValid = false;
}

// Tells which pictures bypass the cache: SVG, and PNG data held by a JPG-kind format. Cached
// pixels are either opaque or clear, so partial transparency would be lost there.
bool CaaPicIcon::DrawsDirect(const CaaMedia* media) {
  if (!media) return false;
  if (media->GetKind() == kCaaKindSVG) return true;
  if (media->GetKind() != kCaaKindJPG) return false;
  auto* jpg = dynamic_cast<CaaMFPicJPG*>(media->GetFormat());
  return jpg && jpg->IsPNG();
}

bool CaaPicIcon::MatchesRequest(bool tolerant, int32_t w, int32_t h, bool masked, bool box2,
                                bool aspect) const {
  if (masked != m_masked || box2 != m_useSecondBox || aspect != m_keepAspect) return false;
  // A tolerant match accepts one pixel more but never one less: a cache 40 wide serves requests
  // for 40 and 41, not 39 or 42.
  if (tolerant) {
    const int32_t dw = w - m_width, dh = h - m_height;
    return (dw == 0 || dw == 1) && (dh == 0 || dh == 1);
  }
  return w == m_width && h == m_height;
}

// Takes over the request and drops the old pixels; Render allocates the new ones. A size below 1
// is refused before anything changes.
bool CaaPicIcon::Resize(CaaDC& dc, int32_t w, int32_t h, bool masked, bool box2, bool aspect) {
  if (w < 1 || h < 1) return false;
  m_width = w;
  m_height = h;
  m_masked = masked;
  m_useSecondBox = box2;
  m_keepAspect = aspect;
  FreeCache();
  return true;
}

bool CaaPicIcon::Render(CaaDC& dc, bool box2, bool aspect) {
  // Counts attempts, including those that return false below.
  ++m_renders;
  CaaMediaFormat* format = m_media ? m_media->GetFormat() : nullptr;
  const int32_t w = m_width, h = m_height;
  if (!format || w < 1 || h < 1) return false;
  CaaPalette* palette = m_media->GetPalette();
  std::vector<uint32_t> white, black;
  if (!RenderOn(format, dc.GetHDC(), w, h, RGB(255, 255, 255), box2, aspect, palette, white))
    return false;
  // The black rendering is needed only to find untouched pixels, so an unmasked icon saves the
  // second drawing.
  if (m_masked && !RenderOn(format, dc.GetHDC(), w, h, RGB(0, 0, 0), box2, aspect, palette, black))
    return false;
  m_pixels.assign(size_t(w) * h, 0);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      const size_t i = size_t(y) * w + x;
      // A pixel is untouched if it shows the background both times. White paint is white on black
      // too and stays opaque; a half-covered edge, say 7F7F7F on white and 000000 on black, also
      // stays opaque, with its colour from the white rendering.
      bool transparent =
          m_masked && (white[i] & 0xFFFFFF) == 0xFFFFFF && (black[i] & 0xFFFFFF) == 0;
      // Ghosting clears every second pixel in a checkerboard, whatever the picture has there.
      if (m_masked && m_ghosted && ((x + y) & 1)) transparent = true;
      m_pixels[i] = transparent ? 0 : (0xFF000000u | (white[i] & 0xFFFFFF));
    }
  return true;
}

// Brings the cache in line with a request. A dirty icon renders in any case; a clean one only if
// m_autoRefresh is set and the request no longer matches. With m_autoRefresh off, a mismatch
// leaves the old cache, which DrawCached then declines to use.
void CaaPicIcon::Update(CaaDC& dc, int32_t w, int32_t h, bool masked, bool box2, bool aspect) {
  if (!m_media) return;
  if (!m_dirty) {
    if (m_autoRefresh && !MatchesRequest(m_tolerant, w, h, masked, box2, aspect)) m_dirty = true;
    if (!m_dirty) return;
  }
  m_cacheValid = false;
  // Keeps the size from creeping when rounding makes a target one pixel larger: with 40 stored, a
  // request for 41 renders at 40, which MatchesRequest still accepts.
  if (m_tolerant) {
    if (w == m_width + 1) w = m_width;
    if (h == m_height + 1) h = m_height;
  }
  if (w > 0 && h > 0 && Resize(dc, w, h, masked, box2, aspect) && Render(dc, box2, aspect))
    m_cacheValid = true;
  // Cleared even if rendering failed, so a matching request does not try again at each draw;
  // m_cacheValid stays false and the format draws directly.
  m_dirty = false;
}

bool CaaPicIcon::Blit(HDC dc, int32_t x, int32_t y, bool pattern) {
  // The size fields can change without the pixels, as on loading, so a buffer that does not fit
  // them is never copied.
  if (m_pixels.size() != size_t(m_width) * m_height || m_pixels.empty()) return false;
  CaaImagePixels image;
  image.width = m_width;
  image.height = m_height;
  image.pixels = m_pixels;
  // The checkerboard follows device coordinates, not the icon's own, so the dots of neighbouring
  // icons line up. This works on a copy; the cache itself stays whole.
  if (pattern)
    for (int32_t py = 0; py < m_height; ++py)
      for (int32_t px = 0; px < m_width; ++px)
        if (((x + px) + (y + py)) & 1) image.pixels[size_t(py) * m_width + px] = 0;
  // Done after the pattern, so the pixels it cleared come out as opaque black in an unmasked icon.
  if (!m_masked)
    for (uint32_t& p : image.pixels) p |= 0xFF000000u;
  return CaaDrawImagePixels(dc, image, RECT{x, y, x + m_width, y + m_height},
                            RECT{0, 0, m_width, m_height});
}

// True for raster displays. Printers and metafiles report another technology and get the format's
// own drawing instead of screen-sized pixels.
bool CaaPicIcon::PlainScreen(HDC dc) {
  return dc && GetDeviceCaps(dc, TECHNOLOGY) == DT_RASDISPLAY;
}

// Draws through the cache and answers false if it cannot, which tells the caller to let the format
// draw. m_media must not be null; the callers check it.
bool CaaPicIcon::DrawCached(CaaDC& dc, const RECT& target, bool masked, bool box2, bool aspect,
                            BlitKind kind, float angle) {
  HDC hdc = dc.GetHDC();
  CaaMediaFormat* format = m_media->GetFormat();
  if (!format || !hdc) return false;
  POINT p[2] = {{target.left, target.top}, {target.right, target.bottom}};
  // Converted while the caller's mapping still applies. After the switch to MM_TEXT with zero
  // origins, logical and device units agree, and d can be passed on as the target.
  LPtoDP(hdc, p, 2);
  const RECT d{p[0].x, p[0].y, p[1].x, p[1].y};
  const int saved = SaveDC(hdc);
  SetMapMode(hdc, MM_TEXT);
  SetViewportOrgEx(hdc, 0, 0, nullptr);
  SetWindowOrgEx(hdc, 0, 0, nullptr);
  RECT r = d;
  // The turned drawing uses the fit rectangle, as its fallback DrawFit draws to fit as well.
  if (kind == BlitKind::kTurned)
    format->GetFitRect(r, dc, d, box2, aspect);
  else
    format->GetDrawRect(r, dc, d, box2, aspect);
  // A pixel of margin on each side, cut back to the target: a picture over 20 to 60 in a target of
  // 0 to 100 gets a cache from 19 to 61.
  r = RECT{r.left - 1, r.top - 1, r.right + 1, r.bottom + 1};
  if (r.left < d.left) r.left = d.left;
  if (r.top < d.top) r.top = d.top;
  if (r.right > d.right) r.right = d.right;
  if (r.bottom > d.bottom) r.bottom = d.bottom;
  bool drawn = false;
  // The cache is rendered into the rectangle the picture covers, so that its placement
  // inside the cache is the format's own.
  const int32_t w = r.right - r.left, h = r.bottom - r.top;
  Update(dc, w, h, masked, box2, aspect);
  // Checked again because Update may have kept a cache of another size or failed to render.
  if (m_cacheValid && MatchesRequest(m_tolerant, w, h, masked, box2, aspect))
    drawn = kind == BlitKind::kTurned ? BlitTurned(hdc, r.left, r.top, angle)
                                      : Blit(hdc, r.left, r.top, kind == BlitKind::kPattern);
  RestoreDC(hdc, saved);
  return drawn;
}

bool CaaPicIcon::Draw(CaaDC& dc, const RECT& target, bool masked, bool box2, bool aspect) {
  if (!m_media) return true;
  CaaMediaFormat* format = m_media->GetFormat();
  if (DrawsDirect(m_media)) return format && format->Draw(dc, target, box2, aspect);
  // A ghosted icon tries the cache on other devices too, since the checkerboard exists only in the
  // cached pixels.
  if ((m_ghosted || PlainScreen(dc.GetHDC())) &&
      DrawCached(dc, target, masked, box2, aspect, BlitKind::kPlain, 0))
    return true;
  return format && format->Draw(dc, target, box2, aspect);
}

bool CaaPicIcon::DrawDimmed(CaaDC& dc, const RECT& target, bool masked, bool box2, bool aspect) {
  if (!m_media) return true;
  CaaMediaFormat* format = m_media->GetFormat();
  if (DrawsDirect(m_media)) return format && format->Draw(dc, target, box2, aspect);
  if ((m_ghosted || PlainScreen(dc.GetHDC())) &&
      DrawCached(dc, target, masked, box2, aspect, BlitKind::kPattern, 0))
    return true;
  return format && format->Draw(dc, target, box2, aspect);
}

bool CaaPicIcon::DrawTurned(CaaDC& dc, const RECT& target, bool masked, bool box2, bool aspect,
                            float angle) {
  if (!m_media) return true;
  CaaMediaFormat* format = m_media->GetFormat();
  if (DrawsDirect(m_media)) return format && format->DrawFit(dc, target, box2, aspect, angle);
  if ((m_ghosted || PlainScreen(dc.GetHDC())) &&
      DrawCached(dc, target, masked, box2, aspect, BlitKind::kTurned, angle))
    return true;
  return format && format->DrawFit(dc, target, box2, aspect, angle);
}

// Refreshes the cache ahead of a draw without painting on the target. It uses the rectangle of the
// plain and dimmed drawings, not the fitted one of DrawTurned.
void CaaPicIcon::Prepare(CaaDC& dc, const RECT& target, bool masked, bool box2, bool aspect) {
  if (!m_media || !m_media->GetFormat() || (!m_ghosted && !PlainScreen(dc.GetHDC()))) return;
  HDC hdc = dc.GetHDC();
  POINT p[2] = {{target.left, target.top}, {target.right, target.bottom}};
  LPtoDP(hdc, p, 2);
  const RECT d{p[0].x, p[0].y, p[1].x, p[1].y};
  RECT r = d;
  m_media->GetFormat()->GetDrawRect(r, dc, d, box2, aspect);
  r = RECT{r.left - 1, r.top - 1, r.right + 1, r.bottom + 1};
  if (r.left < d.left) r.left = d.left;
  if (r.top < d.top) r.top = d.top;
  if (r.right > d.right) r.right = d.right;
  if (r.bottom > d.bottom) r.bottom = d.bottom;
  Update(dc, r.right - r.left, r.bottom - r.top, masked, box2, aspect);
}

bool CaaPicIcon::GetDrawRect(RECT& out, CaaDC& dc, const RECT& target, bool box2, bool aspect) {
  out = target;
  if (!m_media || !m_media->GetFormat()) return true;
  return m_media->GetFormat()->GetDrawRect(out, dc, target, box2, aspect);
}

bool CaaPicIcon::GetFitRect(RECT& out, CaaDC& dc, const RECT& target, bool box2, bool aspect) {
  out = target;
  if (!m_media || !m_media->GetFormat()) return false;
  return m_media->GetFormat()->GetFitRect(out, dc, target, box2, aspect);
}

bool CaaPicIcon::TurnBitmap(float angle, const std::vector<uint32_t>& source, uint32_t background,
                            int32_t& width, int32_t& height, std::vector<uint32_t>& out) {
  const int32_t w = width, h = height;
  if (w < 1 || h < 1 || source.size() != size_t(w) * size_t(h)) return false;
  const double theta = double(angle) * 6.283185307179586 / 360;
  const double c = std::cos(theta), s = std::sin(theta);
  // The corners of the source turned about its top left corner. For 4 x 2 at 90 degrees x spans -2
  // to 0 and y spans 0 to 4, so the result is 2 x 4.
  const double xs[4] = {0, w * c, w * c - h * s, -h * s};
  const double ys[4] = {0, w * s, w * s + h * c, h * c};
  const double minX = *std::min_element(xs, xs + 4), maxX = *std::max_element(xs, xs + 4);
  const double minY = *std::min_element(ys, ys + 4), maxY = *std::max_element(ys, ys + 4);
  const int32_t tw = static_cast<int32_t>(maxX - minX), th = static_cast<int32_t>(maxY - minY);
  if (tw < 1 || th < 1) return false;
  out.assign(size_t(tw) * size_t(th), background);
  // Each turned pixel's centre is taken back into the source: turned by -angle after the
  // box's offset is undone.
  for (int32_t y = 0; y < th; ++y)
    for (int32_t x = 0; x < tw; ++x) {
      // Going from target to source leaves no holes. In the 4 x 2 example at 90 degrees, target
      // (0, 0) has its centre at (-1.5, 0.5) and reads source (0, 1): the bottom left corner moves
      // to the top left.
      const double px = x + 0.5 + minX, py = y + 0.5 + minY;
      const double sx = std::floor(px * c + py * s), sy = std::floor(-px * s + py * c);
      if (sx < 0 || sy < 0 || sx >= w || sy >= h) continue;
      out[size_t(y) * tw + size_t(x)] = source[size_t(sy) * w + size_t(sx)];
    }
  width = tw;
  height = th;
  return true;
}

bool CaaPicIcon::BlitTurned(HDC dc, int32_t x, int32_t y, float angle) {
  if (m_pixels.size() != size_t(m_width) * m_height || m_pixels.empty()) return false;
  CaaImagePixels image;
  image.width = m_width;
  image.height = m_height;
  // Transparent where the turned picture leaves the box; unmasked icons show black there.
  if (!TurnBitmap(angle, m_pixels, 0, image.width, image.height, image.pixels)) return false;
  if (!m_masked)
    for (uint32_t& p : image.pixels) p |= 0xFF000000u;
  // The turned box is usually larger than the cache, so the offset is negative: 40 x 40 turned by
  // 45 degrees is 56 x 56 and starts 8 pixels further left and up.
  const int32_t left = x + (m_width - image.width) / 2, top = y + (m_height - image.height) / 2;
  return CaaDrawImagePixels(dc, image, RECT{left, top, left + image.width, top + image.height},
                            RECT{0, 0, image.width, image.height});
}

// --- icon arrays -------------------------------------------------------------------------

bool ArchiveWriteIcon(CxxArchive& archive, const CaaPicIcon* icon) {
  return archive.WriteCxObject(icon);
}

bool ArchiveReadIcon(CxxArchive& archive, CaaPicIcon*& icon) {
  return archive.ReadObjectAs(icon);
}

CaaPicIconArray::~CaaPicIconArray() {
  DeleteAll();
}

void CaaPicIconArray::DeleteAll() {
  while (!m_icons.empty()) {
    delete m_icons.back();
    m_icons.pop_back();
  }
}

// To be called before a picture is destroyed, since the icons hold bare pointers to it. The icons
// stay in place without a picture, so the indexes do not shift.
void CaaPicIconArray::ForgetMedia(const CaaMedia* media) {
  if (!media) return;
  for (size_t i = m_icons.size(); i-- > 0;) {
    CaaPicIcon* icon = m_icons[i];
    if (icon && icon->GetMedia() == media) icon->SetMedia(nullptr);
  }
}

void CaaPicIconArray::Serialize(CxxArchive& archive) {
  if (archive.IsStoring()) {
    CxxSerializeClassVersion(archive, "CaaPicIconArray");
    const int32_t n = static_cast<int32_t>(m_icons.size());
    // The entry count goes out twice because it also serves as the record count; null entries get
    // a record as well.
    archive.PutInt(static_cast<int32_t>(m_icons.capacity()));
    archive.PutInt(n);
    archive.PutInt(n);
    for (const CaaPicIcon* icon : m_icons)
      if (!ArchiveWriteIcon(archive, icon)) archive.Fail(archive.GetError());
    return;
  }
  if (CxxSerializeClassVersion(archive, "CaaPicIconArray") == 0) return;
  int32_t capacity = 0, entries = 0, records = 0;
  archive.GetInt(capacity);
  archive.GetInt(entries);
  archive.GetInt(records);
  // Every record takes at least a two-byte tag, and written arrays store one record per
  // entry: counts beyond that come from a damaged stream.
  const uint64_t left = archive.BytesLeft();
  // With 10 bytes left at most 5 records are possible. The check comes before DeleteAll and the
  // allocations, so bad counts neither drop the present icons nor reserve memory.
  if (capacity < 0 || entries < 0 || records < 0 ||
      (left != CxxArchive::kUnknownSize &&
       (uint64_t(records) * 2 > left || uint64_t(entries) * 2 > left))) {
    archive.Fail(kArchiveTransfer);
    return;
  }
  DeleteAll();
  // The stored capacity is only a hint; no more than the entries is reserved.
  m_icons.reserve(size_t(std::min(capacity, entries)));
  // Entries start as null, so those without a record stay null.
  m_icons.assign(size_t(entries), nullptr);
  for (int32_t i = 0; i < records; ++i) {
    if (i >= entries) throw std::out_of_range("invalid vector<T> subscript");
    CaaPicIcon* icon = nullptr;
    if (!ArchiveReadIcon(archive, icon)) archive.Fail(archive.GetError());
    // Stored as soon as it is read: if a later record raises an exception, the array already owns
    // this icon and will delete it.
    m_icons[size_t(i)] = icon;
  }
}

void CaaOfferPicIconClasses(CxxClassOffers& offers) {
  offers.Offer<CaaPicIcon>("CaaPicIcon");
  offers.Offer<CaaPicIconArray>("CaaPicIconArray");
}
