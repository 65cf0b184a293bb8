/*
 * Renders a scene, a view or a single picture into a small JPEG picture. Each rendering sets the
 * size, creates a bitmap with a memory context, fills it white, draws, and ends in CopyToGlobal,
 * which copies the pixels out and releases the surface. The surface, its size and the document are
 * members shared by these steps, so one renderer handles one rendering at a time.
 * CdwGetThumbRenderer gives the installed renderer, or a built-in one when none is installed.
 */
#include "shell/document/thumb_renderer.h"

#include <algorithm>
#include <cstring>

#include "base/routines/global_memory.h"
#include "drawing/draw/scene_drawer.h"
#include "drawing/visuals/visual_base.h"
#include "media/items/media.h"
#include "media/items/media_format.h"
#include "media/picture/drawing_context.h"
#include "media/picture/fit_transform.h"
#include "media/picture/thumbnail_renderer.h"
#include "platform/gdi/gdi.h"
#include "shell/document/document.h"
#include "shell/parts/content_views.h"
#include "shell/system/system.h"

namespace {

// Null stands for the built-in renderer.
CdwThumbRenderer* g_renderer = nullptr;

bool IsEmpty(const RECT& r) {
  return r.right <= r.left || r.bottom <= r.top;
}

// Stricter than IsEmpty: a rectangle with all sides at 10 is empty but not all zero, so it still
// counts in the scene's bounds.
bool IsAllZero(const RECT& r) {
  return r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0;
}

}  // namespace

CdwThumbRenderer::CdwThumbRenderer() = default;

CdwThumbRenderer::~CdwThumbRenderer() {
  ReleaseSurface();
}

// Each side falls back by itself: 0 by 200 becomes 286 by 200.
void CdwThumbRenderer::SetSize(int32_t width, int32_t height) {
  m_width = width < 1 ? kDefaultWidth : width;
  m_height = height < 1 ? kDefaultHeight : height;
}

// GDI does not delete a bitmap that is still selected into a context, so the earlier object is
// selected back and the context deleted before the bitmap. The pixels belong to the bitmap and go
// with it. Setting the members to null lets this run again at any time, as CreateSurface and the
// destructor do.
void CdwThumbRenderer::ReleaseSurface() {
  if (m_memory) {
    if (m_previous) SelectObject(m_memory, m_previous);
    DeleteDC(m_memory);
  }
  if (m_section) DeleteObject(m_section);
  m_memory = nullptr;
  m_previous = nullptr;
  m_section = nullptr;
  m_bits = nullptr;
}

bool CdwThumbRenderer::CreateSurface() {
  ReleaseSurface();
  // Four bytes a pixel keep each row at a multiple of four, so rows need no padding: 286 by 154
  // gives 176176 bytes.
  m_byteSize = static_cast<uint32_t>(m_width) * static_cast<uint32_t>(m_height) * 4;
  m_header = BITMAPINFOHEADER{};
  m_header.biSize = sizeof m_header;
  m_header.biWidth = m_width;
  m_header.biHeight = m_height;  // rows bottom-up
  m_header.biPlanes = 1;
  m_header.biBitCount = 32;
  m_header.biCompression = BI_RGB;
  m_header.biSizeImage = m_byteSize;
  BITMAPINFO info{};
  info.bmiHeader = m_header;
  m_section = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &m_bits, nullptr, 0);
  if (!m_section || !m_bits) {
    ReleaseSurface();
    return false;
  }
  GdiFlush();
  HDC screen = GetDC(nullptr);
  m_memory = CreateCompatibleDC(screen);
  ReleaseDC(nullptr, screen);
  if (!m_memory) {
    ReleaseSurface();
    return false;
  }
  // The object replaced here is kept because it must be selected back before the bitmap can be
  // deleted.
  m_previous = SelectObject(m_memory, m_section);
  return true;
}

// A background with an area decides alone. Otherwise the rectangles of the counted visuals are
// joined: {0,0,100,50} and {80,20,200,90} give {0,0,200,90}. With nothing to count the result
// stays all zero, which the callers treat as no scene.
void CdwThumbRenderer::SceneBounds(RECT& out) const {
  out = RECT{0, 0, 0, 0};
  CscSystem* system = m_document ? m_document->GetActiveSystem() : nullptr;
  if (!system) return;
  CcdScene& scene = system->GetScene();
  const RECT background = scene.GetBackgroundSize();
  if (!IsEmpty(background)) {
    out = background;
    return;
  }
  // The first rectangle is copied, not joined to the zero one, which would stretch the bounds to
  // the origin: a lone {50,50,80,80} would become {0,0,80,80}.
  bool first = true;
  for (int32_t i = 0; i < scene.GetItemCount(); ++i) {
    CsvRootVisual* v = scene.GetItem(i);
    if (!v || !v->IsCountedInBounds()) continue;
    const RECT& r = v->GetRect();
    if (IsAllZero(r)) continue;
    if (first) {
      out = r;
      first = false;
      continue;
    }
    out.left = std::min(out.left, r.left);
    out.top = std::min(out.top, r.top);
    out.right = std::max(out.right, r.right);
    out.bottom = std::max(out.bottom, r.bottom);
  }
}

// Computes where the bounds land in the surface with their aspect kept, then lets the context's
// mapping do the scaling, so that the drawer works in scene coordinates throughout. Needs a
// surface from CreateSurface.
void CdwThumbRenderer::DrawFitted(CcdView* list, const RECT& bounds) {
  CscSystem* system = m_document ? m_document->GetActiveSystem() : nullptr;
  if (!system || !list || IsEmpty(bounds)) return;
  const double dpiX = GetDeviceCaps(m_memory, LOGPIXELSX);
  const double dpiY = GetDeviceCaps(m_memory, LOGPIXELSY);
  const RECT target{0, 0, m_width, m_height};
  CaaFitTransform fit;
  CaaFitTransform::Compute(bounds, dpiX, dpiY, target, dpiX, dpiY, kCaaFitKeepAspect, 1.0, fit);
  RECT fitted;
  CaaFitTransform::Apply(fit, bounds, fitted);
  CaaFitTransform::Normalize(fitted);
  if (IsEmpty(fitted)) return;
  const int saved = SaveDC(m_memory);
  // The mapping mode must come first, because extents have no effect in the default mode, and in
  // this mode the window extent must be set before the viewport extent. As an example, bounds from
  // x 100 to 300 fitted to 0 to 100 put x 200 at (200 - 100) * 100 / 200 = 50.
  SetMapMode(m_memory, MM_ISOTROPIC);
  SetWindowExtEx(m_memory, bounds.right - bounds.left, bounds.bottom - bounds.top, nullptr);
  SetViewportExtEx(m_memory, fitted.right - fitted.left, fitted.bottom - fitted.top, nullptr);
  SetWindowOrgEx(m_memory, bounds.left, bounds.top, nullptr);
  SetViewportOrgEx(m_memory, fitted.left, fitted.top, nullptr);
  {
    // The inner block ends the drawer's life before the context's state is restored.
    CdwRoot drawer;
    drawer.GetDC().SetHDC(m_memory);
    drawer.SetSystem(system);
    drawer.SetList(list);
    if (drawer.GetDC().BeginDraw(system)) {
      drawer.DrawScenePicture(bounds);
      drawer.GetDC().EndDraw();
    }
  }
  RestoreDC(m_memory, saved);
}

bool CdwThumbRenderer::DrawScene() {
  CscSystem* system = m_document ? m_document->GetActiveSystem() : nullptr;
  RECT bounds;
  SceneBounds(bounds);
  if (!system || IsEmpty(bounds)) return false;
  CcdView* list = CdwScene().GetView(system, kCdwSceneView);
  if (!list) return false;
  DrawFitted(list, bounds);
  return true;
}

void CdwThumbRenderer::DrawView(int32_t width, int32_t height) {
  (void)width;
  (void)height;
  CscSystem* system = m_document ? m_document->GetActiveSystem() : nullptr;
  CcdView* view = system ? system->GetCurrentView() : nullptr;
  if (!view) return;
  RECT bounds{0, 0, 0, 0};
  view->GetBounds(bounds, false);
  DrawFitted(view, bounds);
}

// Turns the surface into a packed bitmap in global memory, and that into the JPEG picture. The
// surface is gone afterwards, on success or failure, so another rendering must begin with
// CreateSurface.
bool CdwThumbRenderer::CopyToGlobal(CaaMedia*& out) {
  out = nullptr;
  if (!m_section || !m_bits) return false;
  // GDI may hold drawing calls back in a batch; they must reach the bitmap before its pixels are
  // read directly.
  GdiFlush();
  if (m_memory) {
    if (m_previous) SelectObject(m_memory, m_previous);
    DeleteDC(m_memory);
    m_memory = nullptr;
    m_previous = nullptr;
  }
  // A packed bitmap is the header followed at once by the pixels: 40 + 176176 = 176216 bytes at
  // the default size.
  HGLOBAL block = GlobalAlloc(GHND, sizeof m_header + m_byteSize);
  auto* p = block ? static_cast<uint8_t*>(GlobalLock(block)) : nullptr;
  if (!p) {
    if (block) GlobalFree(block);
    ReleaseSurface();
    return false;
  }
  std::memcpy(p, &m_header, sizeof m_header);
  std::memcpy(p + sizeof m_header, m_bits, m_byteSize);
  GlobalUnlock(block);
  ReleaseSurface();
  CaaMedia dib;
  if (!dib.SetKind(kCaaKindDIB) || !dib.GetFormat() || !dib.GetFormat()->AttachDIB(block)) {
    if (!dib.GetFormat()) GlobalFree(block);
    return false;
  }
  // The JPEG picture is a separate item; the bitmap item is local and ends with this call.
  out = CaaMediaToJpeg(&dib, kQuality);
  return out != nullptr;
}

bool CdwThumbRenderer::RenderSceneToGlobal(CaaMedia*& out, int32_t width, int32_t height) {
  out = nullptr;
  if (!m_document || !m_document->GetActiveSystem()) return false;
  SetSize(width, height);
  RECT bounds;
  SceneBounds(bounds);
  // Empty bounds are caught before a surface is created, so a scene without content gives false
  // and not a white picture.
  if (IsEmpty(bounds) || !CreateSurface()) return false;
  CaaDC(m_memory).FillRect(RECT{0, 0, m_width, m_height}, RGB(255, 255, 255));
  // Without a Scene view the thumbnail stays plain white.
  DrawScene();
  return CopyToGlobal(out);
}

bool CdwThumbRenderer::RenderViewToGlobal(CaaMedia*& out, int32_t width, int32_t height) {
  out = nullptr;
  SetSize(width, height);
  if (!CreateSurface()) return false;
  CaaDC(m_memory).FillRect(RECT{0, 0, m_width, m_height}, RGB(255, 255, 255));
  DrawView(m_width, m_height);
  return CopyToGlobal(out);
}

bool CdwThumbRenderer::RenderMediaToGlobal(CaaMedia*& out, int32_t width, int32_t height,
                                           CaaMedia* picture) {
  out = nullptr;
  SetSize(width, height);
  // This rendering needs no document and drops the one set, so a later scene or view rendering
  // needs SetDocument again.
  m_document = nullptr;
  if (!picture || !CreateSurface()) return false;
  CaaDC dc(m_memory);
  dc.FillRect(RECT{0, 0, m_width, m_height}, RGB(255, 255, 255));
  if (picture->GetFormat()) picture->GetFormat()->DrawSimple(dc, RECT{0, 0, m_width, m_height}, false);
  return CopyToGlobal(out);
}

bool CdwThumbRenderer::RenderSceneToGlobal(CWrenDoc& document, CaaMedia*& picture, int32_t width,
                                           int32_t height) {
  // The renderer keeps this pointer after the call without owning it.
  SetDocument(&document);
  // Not listed in the document's media: an equal listed picture would come back in its
  // place, and the thumbnail would take it away from its users.
  return RenderSceneToGlobal(picture, width, height);
}

CdwThumbRenderer* CdwSetThumbRenderer(CdwThumbRenderer* renderer) {
  CdwThumbRenderer* previous = g_renderer;
  g_renderer = renderer;
  return previous;
}

CdwThumbRenderer& CdwGetThumbRenderer() {
  static CdwThumbRenderer scene;
  return g_renderer ? *g_renderer : scene;
}
