#include "media/picture/picture_icon.h"

#include <cstring>

#include "base/files/class_version.h"
#include "base/persist/archive.h"
#include "base/persist/archive_error.h"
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
  if (palette) palette->Select(mem, false, previous);
  CaaDC dc(mem);
  dc.FillRect(RECT{0, 0, w, h}, background);
  format->Draw(dc, RECT{0, 0, w, h}, box2, aspect);
  GdiFlush();
  if (palette) palette->Restore(mem, previous);
  out.assign(static_cast<const uint32_t*>(bits),
             static_cast<const uint32_t*>(bits) + size_t(w) * h);
  SelectObject(mem, old);
  DeleteDC(mem);
  DeleteObject(section);
  return true;
}
}  // namespace

CaaPicIcon::~CaaPicIcon() {
  FreeCache();
}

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
  archive.GetBool(stored);
  archive.GetBool(stored);
  archive.GetBool(m_autoRefresh);
  archive.GetBool(m_tolerant);
  CaaMedia* media = nullptr;
  if (!archive.ReadObjectAs(media)) archive.Fail(kArchiveBadClass);
  m_media = media;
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

void CaaPicIcon::SetMedia(CaaMedia* media) {
  if (media == m_media) return;
  m_media = media;
  m_cacheValid = false;
  m_dirty = true;
}

void CaaPicIcon::FreeCache() {
  m_pixels.clear();
  m_pixels.shrink_to_fit();
  m_cacheValid = false;
}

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
  if (tolerant) {
    const int32_t dw = w - m_width, dh = h - m_height;
    return (dw == 0 || dw == 1) && (dh == 0 || dh == 1);
  }
  return w == m_width && h == m_height;
}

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
  ++m_renders;
  CaaMediaFormat* format = m_media ? m_media->GetFormat() : nullptr;
  const int32_t w = m_width, h = m_height;
  if (!format || w < 1 || h < 1) return false;
  CaaPalette* palette = m_media->GetPalette();
  std::vector<uint32_t> white, black;
  if (!RenderOn(format, dc.GetHDC(), w, h, RGB(255, 255, 255), box2, aspect, palette, white))
    return false;
  if (m_masked && !RenderOn(format, dc.GetHDC(), w, h, RGB(0, 0, 0), box2, aspect, palette, black))
    return false;
  m_pixels.assign(size_t(w) * h, 0);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      const size_t i = size_t(y) * w + x;
      bool transparent =
          m_masked && (white[i] & 0xFFFFFF) == 0xFFFFFF && (black[i] & 0xFFFFFF) == 0;
      if (m_masked && m_ghosted && ((x + y) & 1)) transparent = true;
      m_pixels[i] = transparent ? 0 : (0xFF000000u | (white[i] & 0xFFFFFF));
    }
  return true;
}

void CaaPicIcon::Update(CaaDC& dc, int32_t w, int32_t h, bool masked, bool box2, bool aspect) {
  if (!m_media) return;
  if (!m_dirty) {
    if (m_autoRefresh && !MatchesRequest(m_tolerant, w, h, masked, box2, aspect)) m_dirty = true;
    if (!m_dirty) return;
  }
  m_cacheValid = false;
  if (m_tolerant) {
    if (w == m_width + 1) w = m_width;
    if (h == m_height + 1) h = m_height;
  }
  if (w > 0 && h > 0 && Resize(dc, w, h, masked, box2, aspect) && Render(dc, box2, aspect))
    m_cacheValid = true;
  m_dirty = false;
}

bool CaaPicIcon::Blit(HDC dc, int32_t x, int32_t y, bool pattern) {
  if (m_pixels.size() != size_t(m_width) * m_height || m_pixels.empty()) return false;
  CaaImagePixels image;
  image.width = m_width;
  image.height = m_height;
  image.pixels = m_pixels;
  if (pattern)
    for (int32_t py = 0; py < m_height; ++py)
      for (int32_t px = 0; px < m_width; ++px)
        if (((x + px) + (y + py)) & 1) image.pixels[size_t(py) * m_width + px] = 0;
  if (!m_masked)
    for (uint32_t& p : image.pixels) p |= 0xFF000000u;
  return CaaDrawImagePixels(dc, image, RECT{x, y, x + m_width, y + m_height},
                            RECT{0, 0, m_width, m_height});
}

bool CaaPicIcon::PlainScreen(HDC dc) {
  return dc && GetDeviceCaps(dc, TECHNOLOGY) == DT_RASDISPLAY;
}

bool CaaPicIcon::DrawCached(CaaDC& dc, const RECT& target, bool masked, bool box2, bool aspect,
                            bool pattern) {
  HDC hdc = dc.GetHDC();
  CaaMediaFormat* format = m_media->GetFormat();
  if (!format || !hdc) return false;
  POINT p[2] = {{target.left, target.top}, {target.right, target.bottom}};
  LPtoDP(hdc, p, 2);
  const RECT d{p[0].x, p[0].y, p[1].x, p[1].y};
  const int saved = SaveDC(hdc);
  SetMapMode(hdc, MM_TEXT);
  SetViewportOrgEx(hdc, 0, 0, nullptr);
  SetWindowOrgEx(hdc, 0, 0, nullptr);
  RECT r = d;
  format->GetDrawRect(r, dc, d, box2, aspect);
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
  if (m_cacheValid && MatchesRequest(m_tolerant, w, h, masked, box2, aspect))
    drawn = Blit(hdc, r.left, r.top, pattern);
  RestoreDC(hdc, saved);
  return drawn;
}

bool CaaPicIcon::Draw(CaaDC& dc, const RECT& target, bool masked, bool box2, bool aspect) {
  if (!m_media) return true;
  CaaMediaFormat* format = m_media->GetFormat();
  if (DrawsDirect(m_media)) return format && format->Draw(dc, target, box2, aspect);
  if ((m_ghosted || PlainScreen(dc.GetHDC())) &&
      DrawCached(dc, target, masked, box2, aspect, false))
    return true;
  return format && format->Draw(dc, target, box2, aspect);
}

bool CaaPicIcon::DrawDimmed(CaaDC& dc, const RECT& target, bool masked, bool box2, bool aspect) {
  if (!m_media) return true;
  CaaMediaFormat* format = m_media->GetFormat();
  if (DrawsDirect(m_media)) return format && format->Draw(dc, target, box2, aspect);
  if ((m_ghosted || PlainScreen(dc.GetHDC())) && DrawCached(dc, target, masked, box2, aspect, true))
    return true;
  return format && format->Draw(dc, target, box2, aspect);
}

bool CaaPicIcon::DrawTurned(CaaDC& dc, const RECT& target, bool masked, bool box2, bool aspect,
                            float angle) {
  if (!m_media) return true;
  // Turned pictures are drawn by their format each time.
  CaaMediaFormat* format = m_media->GetFormat();
  return format && format->DrawFit(dc, target, box2, aspect, angle);
}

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
