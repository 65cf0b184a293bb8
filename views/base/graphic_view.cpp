/*
 * Shows the document's visual list in a scrolled, zoomed window: measures the content, maps
 * logical units to device pixels, paints, selects, hit tests and puts up tips. Document changes
 * arrive as hints; OnUpdate turns a hint into step bits, and RunHintSteps carries them out in a
 * fixed order, largely by invalidating areas that OnDraw paints later. Measuring and hit testing
 * borrow a screen DC between PrepareMeasure and ReleaseMeasure, which must be paired. Scrolling
 * and fitting share the cached content extent and the zoom, so a change of either must be followed
 * by new scroll sizes.
 */
#include "views/base/graphic_view.h"

#include <wx/cursor.h>
#include <wx/tooltip.h>
#include <wx/utils.h>

#include <algorithm>
#include <cmath>

#include "drawing/draw/scene_drawer.h"
#include "drawing/visuals/visual_lists.h"
#include "flowchart/module/module.h"
#include "platform/gdi/gdi.h"
#include "scene/devices/gates.h"
#include "scene/objects/scene_object.h"
#include "shell/document/document_host.h"
#include "shell/parts/content_views.h"
#include "shell/system/system.h"
#include "uikit/app/area_tip.h"
#include "views/base/view_hints.h"
#include "views/base/view_tools.h"
#include "views/base/zoom.h"

namespace {

// All four edges must be zero; a rectangle such as {5,5,5,5} has no area but does not count here.
bool RectIsZero(const RECT& r) {
  return r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0;
}

// An empty side is ignored, so a sum that starts from a zero rectangle is not pulled to the
// origin: zero joined with {50,60,90,80} stays {50,60,90,80}.
RECT Union(const RECT& a, const RECT& b) {
  if (CsvRectEmpty(a)) return b;
  if (CsvRectEmpty(b)) return a;
  return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
              std::max(a.bottom, b.bottom)};
}

// Touching edges do not count as overlap: for {0,0,10,10} and {10,0,20,10} the test is 10 < 10,
// which is false.
bool Intersect(const RECT& a, const RECT& b) {
  return std::max(a.left, b.left) < std::min(a.right, b.right) &&
         std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
}

}  // namespace

CcvRoot::CcvRoot(wxWindow* parent, wxWindowID id, CWrenDoc& document)
    : CcvView(parent, id), m_document(document) {
  // The document keeps this pointer until the destructor removes it, and the view holds the
  // document by reference, so the document must outlive the view.
  m_document.AddListener(this);
  Bind(wxEVT_MOTION, &CcvRoot::OnMouseMotion, this);
  BindCommands();
}

CcvRoot::~CcvRoot() {
  m_document.RemoveListener(this);
}

// False also when the view itself is shown but one of its parent windows is hidden.
bool CcvRoot::IsVisible() const {
  return IsShownOnScreen();
}

// --- Content extent and scroll sizes ---------------------------------------------------

bool CcvRoot::GetContentBounds(RECT& bounds) {
  // Stays zero when nothing is shown; the return value says just that there is a list, not that
  // anything was found.
  bounds = RECT{0, 0, 0, 0};
  CcdView* list = GetVisualList();
  if (!list) return false;
  CscSystem* system = GetSystem();
  // A view without a system is treated as being in Design mode, here and in the other methods that
  // ask.
  const bool design = !system || system->IsDesignMode();
  for (int32_t i = 0; i < list->GetItemCount(); ++i) {
    CsvRootVisual* v = list->GetItem(i);
    if (!v || !v->IsLinkShown()) continue;
    RECT r = v->GetRect();
    if (RectIsZero(r)) continue;
    CsoObject* owner = v->GetOwner();
    if (design && owner && owner->GetObjectType() == CsoTypeModule) {
      // Room for the sentence box below a module.
      const int32_t h = r.bottom - r.top;
      // Two fifths of the module's height, held between 19 and 38: a height of 60 adds 24, a
      // height of 32 would give 12 and adds 19, a height of 100 would give 40 and adds 38.
      r.bottom += std::max(19, std::min(38, static_cast<int32_t>(0.4 * h)));
    }
    bounds = Union(bounds, r);
  }
  return true;
}

SIZE CcvRoot::GetContentExtent() {
  CscSystem* system = GetSystem();
  const bool design = !system || system->IsDesignMode();
  // Outside Design mode nothing moves, so run-time repaints keep the cached extent.
  if (design || !m_extentCached || m_contentExtent.cx == 0 || m_contentExtent.cy == 0) {
    GetContentBounds(m_contentBounds);
    // The extent is counted from the origin, not from the left and top of the content: bounds of
    // {40,30,400,250} give 400 by 250. Content lying wholly at negative coordinates gives 0.
    m_contentExtent = SIZE{std::max(0, m_contentBounds.right), std::max(0, m_contentBounds.bottom)};
    m_extentCached = 1;
  }
  return m_contentExtent;
}

// With the flag cleared, the next GetContentExtent measures again even outside Design mode.
void CcvRoot::ForgetContentExtent() {
  m_extentCached = 0;
  m_contentExtent = SIZE{0, 0};
  m_contentBounds = RECT{0, 0, 0, 0};
}

void CcvRoot::ApplyScrollSizes() {
  const SIZE extent = GetContentExtent();
  SetScrollExtent(extent.cx, extent.cy);
}

// Unlike ApplyScrollSizes this measures in every mode and so also renews the cache; use it when
// the content may have changed while the system runs.
void CcvRoot::RecalcScrollSizes() {
  GetContentBounds(m_contentBounds);
  m_contentExtent = SIZE{std::max(0, m_contentBounds.right), std::max(0, m_contentBounds.bottom)};
  m_extentCached = 1;
  SetScrollExtent(m_contentExtent.cx, m_contentExtent.cy);
}

// Takes logical units, whereas the base method of the same name takes device pixels. The CcvView::
// prefix is needed, as a plain call would come back here. Nothing is set when the size in pixels
// is unchanged.
void CcvRoot::SetScrollExtent(int32_t width, int32_t height) {
  const SIZE device{CcvScaleToDevice(width, ScreenPixelsX(), GetZoom()),
                    CcvScaleToDevice(height, ScreenPixelsY(), GetZoom())};
  const SIZE total = GetTotalSize();
  if (device.cx != total.cx || device.cy != total.cy) CcvView::SetScrollExtent(device.cx, device.cy);
}

void CcvRoot::GetDeviceExtent(SIZE& size) {
  const SIZE extent = GetContentExtent();
  POINT corner{extent.cx, extent.cy};
  LPtoDPPoint(corner);
  size = SIZE{corner.x, corner.y};
}

// Left and top round down, right and bottom round up, so the result covers the whole source. At 96
// dpi and zoom 1.25 a left edge of 3 becomes 3.75 and then 3, a right edge of 5 becomes 6.25 and
// then 7.
RECT CcvRoot::ScaleRectToDevice(const RECT& r, int32_t dpiX, int32_t dpiY) const {
  const double sx = dpiX * GetZoom() / 96.0, sy = dpiY * GetZoom() / 96.0;
  return RECT{static_cast<LONG>(std::floor(r.left * sx)), static_cast<LONG>(std::floor(r.top * sy)),
              static_cast<LONG>(std::ceil(r.right * sx)), static_cast<LONG>(std::ceil(r.bottom * sy))};
}

// The inverse scale with the same outward rounding: at 96 dpi and zoom 1.25 pixel 11 is 8.8 units,
// giving 8 as a left edge and 9 as a right one.
RECT CcvRoot::ScaleRectToLogical(const RECT& r, int32_t dpiX, int32_t dpiY) const {
  const double sx = 96.0 / (dpiX * GetZoom()), sy = 96.0 / (dpiY * GetZoom());
  return RECT{static_cast<LONG>(std::floor(r.left * sx)), static_cast<LONG>(std::floor(r.top * sy)),
              static_cast<LONG>(std::ceil(r.right * sx)), static_cast<LONG>(std::ceil(r.bottom * sy))};
}

// --- Mapping and painting ----------------------------------------------------------------

void CcvRoot::OnPrepareDC(HDC dc) {
  // The flag is set just for the length of this call and is back at 0 when it returns.
  m_printing = GetDeviceCaps(dc, TECHNOLOGY) == DT_RASPRINTER ? 1 : 0;
  CdwPrepareZoom(dc, GetZoom());
  const POINT scroll = GetScrollPosition();
  // The origin moves against the scroll position: with scroll.x at 200 the content's pixel 200
  // falls on client pixel 0.
  SetViewportOrgEx(dc, -scroll.x, -scroll.y, nullptr);
  m_printing = 0;
}

// Sets a drawer up on the screen DC with this view's mapping, for measuring without painting.
// GetDC can fail and leave the drawer without a DC, so the hit tests check GetHDC before they use
// it. ReleaseMeasure must follow on each path.
void CcvRoot::PrepareMeasure(CdwRoot& drawer) {
  HDC dc = GetDC(nullptr);
  if (dc) OnPrepareDC(dc);
  drawer.GetDC().SetHDC(dc);
  drawer.SetZoom(GetZoom());
  drawer.SetSystem(GetSystem());
  drawer.SetList(GetVisualList());
  // Labels and tabs are measured in the scene font they are painted in, not the screen DC's.
  if (dc) drawer.GetDC().BeginDraw(GetSystem());
}

void CcvRoot::ReleaseMeasure(CdwRoot& drawer) {
  drawer.GetDC().EndDraw();
  // Read before SetHDC(nullptr) clears it, as the handle is still needed for ReleaseDC.
  HDC dc = drawer.GetDC().GetHDC();
  drawer.GetDC().SetHDC(nullptr);
  if (dc) ReleaseDC(nullptr, dc);
}

// The clip arrives in client pixels. The area is drawn into a bitmap of just that size and copied
// to the window in one go; for a printer, or when the bitmap cannot be made, the same layers are
// drawn directly on the given DC.
void CcvRoot::OnDraw(HDC dc, const RECT& clip) {
  CcdView* list = GetVisualList();
  const int32_t dpiX = GetDeviceCaps(dc, LOGPIXELSX), dpiY = GetDeviceCaps(dc, LOGPIXELSY);
  const POINT scroll = GetScrollPosition();
  const RECT moved{clip.left + scroll.x, clip.top + scroll.y, clip.right + scroll.x,
                   clip.bottom + scroll.y};
  // Client pixels plus the scroll position give content pixels, which are then scaled to logical
  // units: clip.left 50 with scroll.x 200 is 250, and at 96 dpi and zoom 1.25 that is 200.
  const RECT logicalClip = ScaleRectToLogical(moved, dpiX, dpiY);
  const int32_t w = clip.right - clip.left, h = clip.bottom - clip.top;
  if (w <= 0 || h <= 0) return;

  HDC draw = dc;
  HDC memory = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ oldBitmap = nullptr;
  if (m_doubleBuffer && GetDeviceCaps(dc, TECHNOLOGY) != DT_RASPRINTER) {
    memory = CreateCompatibleDC(dc);
    bitmap = memory ? CreateCompatibleBitmap(dc, w, h) : nullptr;
    // Without a bitmap the memory DC is given up as well, and memory at null selects direct
    // drawing below.
    if (!bitmap && memory) {
      DeleteDC(memory);
      memory = nullptr;
    }
  }
  if (memory) {
    // The DC's first bitmap is kept and selected back at the end, because a bitmap still selected
    // into a DC must not be deleted.
    oldBitmap = ::SelectObject(memory, bitmap);
    HBRUSH back = CreateSolidBrush(m_backColour);
    const RECT all{0, 0, w, h};
    // Filled before OnPrepareDC, while the new DC still counts in pixels, so that w by h covers
    // the whole bitmap. The direct branch below maps first and therefore fills the logical clip.
    FillRect(memory, &all, back);
    DeleteObject(back);
    OnPrepareDC(memory);
    // The bitmap holds just the clip, so the drawing is moved to bring client pixel (clip.left,
    // clip.top) to its corner (0, 0).
    OffsetViewportOrgEx(memory, -clip.left, -clip.top, nullptr);
    SetBrushOrgEx(memory, clip.left % 8, clip.top % 8, nullptr);
    IntersectClipRect(memory, logicalClip.left, logicalClip.top, logicalClip.right,
                      logicalClip.bottom);
    draw = memory;
  } else {
    OnPrepareDC(dc);
    HBRUSH back = CreateSolidBrush(m_backColour);
    FillRect(dc, &logicalClip, back);
    DeleteObject(back);
  }

  if (list) {
    CdwRoot drawer;
    drawer.GetDC().SetHDC(draw);
    drawer.SetZoom(GetZoom());
    drawer.SetSystem(GetSystem());
    drawer.SetList(list);
    drawer.GetDC().m_lineColour = m_linkColour;
    // Without a system, or when BeginDraw reports failure, the area shows the background colour
    // alone.
    if (GetSystem() && drawer.GetDC().BeginDraw(GetSystem())) {
      DrawScreenLayer(drawer, logicalClip);
      DrawShadeLayer(drawer, logicalClip, logicalClip);
      drawer.GetDC().EndDraw();
    }
    drawer.GetDC().SetHDC(nullptr);
  }

  if (memory) {
    // Both DCs go back to plain pixels before the copy. With the zoomed mapping still set, BitBlt
    // would read the positions and w by h as logical units and scale or shift the picture.
    SetMapMode(memory, MM_TEXT);
    SetViewportOrgEx(memory, 0, 0, nullptr);
    SetWindowOrgEx(memory, 0, 0, nullptr);
    SetMapMode(dc, MM_TEXT);
    SetViewportOrgEx(dc, 0, 0, nullptr);
    SetWindowOrgEx(dc, 0, 0, nullptr);
    // The clip region set for drawing is dropped so that it cannot cut the copy.
    SelectClipRgn(memory, nullptr);
    BitBlt(dc, clip.left, clip.top, w, h, memory, 0, 0, SRCCOPY);
    ::SelectObject(memory, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(memory);
  }
}

// --- Invalidation -------------------------------------------------------------------------

void CcvRoot::InvalidateVisual(CsvRoot* visual, bool unselect) {
  // Works out the device area of one visual, marks it for repaint, lets the derived view add its
  // link lines and, if asked, takes the visual out of the selection.
  CcdView* list = GetVisualList();
  CsvRootVisual* v = CsvVisualOf(visual);
  if (!list || !v) return;
  if (IsVisible()) {
    RECT r = v->GetRect();
    LPtoDPRect(r);
    r = RECT{r.left - 6, r.top - 6, r.right + 6, r.bottom + 6};
    // Handles are measured just for a selected visual in the active view, which spares the others
    // a screen DC.
    if (IsActiveView() && list->GetItemState(v) != 0) {
      // Handles reach outside the visual's rectangle.
      CdwRoot drawer;
      PrepareMeasure(drawer);
      for (int32_t code = 0; code < v->GetHandleCount(); ++code) {
        RECT part = v->GetPartRect(code, drawer);
        if (CsvRectEmpty(part)) continue;
        LPtoDPRect(part);
        r = Union(r, RECT{part.left - 1, part.top - 1, part.right + 1, part.bottom + 1});
      }
      ReleaseMeasure(drawer);
    }
    InvalidateDeviceRect(r, false);
    // The hook for derived views; CcvBase uses it to repaint the link lines that end at this
    // visual.
    OnVisualInvalidated(v);
  }
  // Done last, because the item state read above decides whether the handles' area is repainted
  // too. It also happens when the view is not visible.
  if (unselect) list->UnmarkItem(v);
}

// Repaints the shown visuals whose object reports a change and leaves the selection as it is.
void CcvRoot::RepaintChanged() {
  CcdView* list = GetVisualList();
  if (!list || !IsVisible()) return;
  for (int32_t i = 0; i < list->GetItemCount(); ++i) {
    CsvRootVisual* v = list->GetItem(i);
    CsoObject* owner = v ? v->GetOwner() : nullptr;
    if (v && owner && v->IsLinkShown() && owner->GetChanged() != 0) InvalidateVisual(v, false);
  }
}

// A null list means this view's own selection. A given list may belong to another view, so each
// entry is first looked up as this view's visual through ItemOfVisual.
void CcvRoot::RepaintSelection(CsvRootList* given, bool clear) {
  CcdView* list = GetVisualList();
  if (!list) return;
  CsvRootList& own = list->GetSelection();
  CsvRootList& selection = given ? *given : own;
  if (!clear) {
    for (CxObject* item : selection)
      InvalidateVisual(list->ItemOfVisual(static_cast<CsvRoot*>(item)), false);
    return;
  }
  // Each element once, in order: the own list empties as its visuals leave it.
  std::vector<CsvRoot*> items;
  for (CxObject* item : selection) items.push_back(static_cast<CsvRoot*>(item));
  for (CsvRoot* item : items) InvalidateVisual(list->ItemOfVisual(item), true);
}

// The scroll sizes are set again here, so callers that change the zoom must store it before they
// call.
void CcvRoot::Refresh() {
  InvalidateAll(false);
  ApplyScrollSizes();
  if (CcdView* list = GetVisualList()) list->RefreshVisuals();
}

// --- Selection -------------------------------------------------------------------------

void CcvRoot::Select(CsvRoot* visual, bool add) {
  CcdView* list = GetVisualList();
  if (!list) return;
  if (!add) {
    // Run while the old visuals are still marked; after FlushMarked a step that walks the
    // selection would find nothing to repaint.
    OnUpdate(AsSender(), 36, nullptr);
    list->FlushMarked();
  }
  // A visual that is already marked is neither marked a second time nor repainted.
  if (visual && !list->IsMarked(visual)) {
    list->MarkItem(visual);
    InvalidateVisual(visual, false);
  }
}

// With add false, a null object or one without a visual here simply clears the selection.
void CcvRoot::SelectObject(CsoObject* object, bool add) {
  CcdView* list = GetVisualList();
  if (!list) return;
  Select(object ? list->FindItem(object) : nullptr, add);
}

void CcvRoot::SelectVisual(CsvRoot* visual, bool add) {
  CcdView* list = GetVisualList();
  if (!list) return;
  Select(visual ? list->ItemOfVisual(visual) : nullptr, add);
}

void CcvRoot::SelectInRect(const RECT& logical, bool add) {
  CcdView* list = GetVisualList();
  if (!list) return;
  // Clears once before the loop; each hit is then added, since a call with add false would drop
  // the hits before it.
  if (!add) SelectVisual(nullptr, false);
  // A rectangle dragged up or to the left has its edges swapped; normalising it lets Intersect
  // work for any direction. Partial overlap is enough to select.
  const RECT area = CsvNormalised(logical);
  for (int32_t i = 0; i < list->GetItemCount(); ++i) {
    CsvRootVisual* v = list->GetItem(i);
    if (v && v->IsShown() && Intersect(CsvNormalised(v->GetRect()), area)) SelectVisual(v, true);
  }
}

void CcvRoot::SelectLinked(CsoObject* object, bool add) {
  CcdView* list = GetVisualList();
  CscSystem* system = GetSystem();
  if (!list || !object) return;
  if (!add) SelectVisual(nullptr, false);
  // Carries the view, the object and the system into the callback, which has no captures and gets
  // them through its data pointer.
  struct Walk {
    CcvRoot* view;
    CsoObject* walker;
    CscSystem* system;
  } walk{this, object, system};
  object->VisitContent(
      [](void* content, void* data) -> int32_t {
        auto* w = static_cast<Walk*>(data);
        auto* part = static_cast<CsoObject*>(content);
        // An object another module owns stays out of this module's group.
        const CsoObject* user = w->system ? w->system->GetEntity().FindModuleUsing(part) : nullptr;
        if (part && (!user || user == w->walker)) w->view->SelectObject(part, true);
        return 1;
      },
      &walk);
}

void CcvRoot::DeselectVisual(CsvRoot* visual) {
  CcdView* list = GetVisualList();
  if (!list || !visual) return;
  CsvRootVisual* own = list->ItemOfVisual(visual);
  if (!own) return;
  list->UnmarkItem(own);
  InvalidateVisual(own, false);
}

// The entries are copied first, because the given list may be this view's own selection, which
// changes as DeselectVisual unmarks each visual.
void CcvRoot::DeselectList(CsvRootList* given) {
  if (!given) return;
  std::vector<CsvRoot*> items;
  for (CxObject* item : *given) items.push_back(static_cast<CsvRoot*>(item));
  for (CsvRoot* item : items) DeselectVisual(item);
}

void CcvRoot::MoveSelection(POINT point, POINT reference, int32_t part) {
  CcdView* list = GetVisualList();
  if (!list) return;
  // The offset from reference to point: from (100, 80) to (112, 75) it is (12, -5). A move code
  // shifts the whole visual by it, a size handle passes it to the resize, and other codes change
  // nothing.
  const POINT delta{point.x - reference.x, point.y - reference.y};
  for (CxObject* item : list->GetSelection()) {
    CsvRootVisual* v = CsvVisualOf(static_cast<CsvRoot*>(item));
    if (!v) continue;
    if (v->IsMoveCode(part))
      v->Offset(delta, GetVisualCallback());
    else if (v->IsSizeHandle(part))
      v->ResizeByHandleDelta(part, delta.x, delta.y, GetVisualCallback());
  }
}

void CcvRoot::CommitMove() {
  if (GetSystem()) m_document.ApplyChange(nullptr, 153);
}

void CcvRoot::ResetTool() {
  CcvTools().ResetTool(*this, false);
}

// Leaves a margin at the right and bottom, taken from the horizontal resolution for both: with
// ScreenPixelsX() at 96 it is 24 pixels, so an 800 by 600 client gives 776 by 576. A side no
// longer than the margin stays whole, which keeps the area from becoming zero or negative.
void CcvRoot::GetFitArea(RECT& area) {
  const wxSize client = GetClientSize();
  area = RECT{0, 0, client.x, client.y};
  const int32_t quarter = ScreenPixelsX() / 4;
  if (area.right > quarter) area.right -= quarter;
  if (area.bottom > quarter) area.bottom -= quarter;
}

// --- Zoom ------------------------------------------------------------------------------

void CcvRoot::ApplyZoom(double zoom, bool erase) {
  // An unchanged zoom skips the refresh, but the update and the idle kick below still run.
  if (zoom != GetZoom()) {
    // Stored before Refresh, which computes the scroll sizes from GetZoom().
    m_zoom = zoom;
    Refresh();
    if (erase) InvalidateAll(true);
  }
  wxBusyCursor wait;
  Update();
  CWrenDocGetHost().KickIdle();
}

// Clamps the value to the zoom limits and repaints with erasing, while ZoomIn and ZoomOut take
// their next step and repaint without it.
void CcvRoot::SetZoom(double zoom) {
  ApplyZoom(CcvClampZoom(zoom), true);
}

void CcvRoot::ZoomIn() {
  ApplyZoom(CcvZoomInStep(m_zoom), false);
}

void CcvRoot::ZoomOut() {
  ApplyZoom(CcvZoomOutStep(m_zoom), false);
}

bool CcvRoot::CanZoomIn() const {
  return GetZoom() < kCcvMaxZoom;
}

bool CcvRoot::CanZoomOut() const {
  return GetZoom() > kCcvMinZoom;
}

// Uses GetContentExtent, which may be a cached value outside Design mode; callers that need
// current content call RecalcScrollSizes first.
double CcvRoot::GetFitZoom() {
  RECT area;
  GetFitArea(area);
  const SIZE extent = GetContentExtent();
  return CcvComputeFitZoom(ScreenPixelsX(), ScreenPixelsY(), area.right - area.left,
                           area.bottom - area.top, extent.cx, extent.cy);
}

void CcvRoot::OnZoomFit() {
  RecalcScrollSizes();
  const double fit = GetFitZoom();
  // Works as a switch: with a fit of 0.8 and a zoom of 1.0 the first call goes to 0.8, the next
  // back to the default, the one after that to 0.8 again.
  SetZoom(GetZoom() == fit ? kCcvDefaultZoom : fit);
}

void CcvRoot::ZoomToFit() {
  RecalcScrollSizes();
  SetZoom(GetFitZoom());
}

void CcvRoot::FitZoomIfChanged() {
  RecalcScrollSizes();
  const double fit = GetFitZoom();
  // An equal zoom skips SetZoom and with it the immediate update and the idle kick.
  if (fit != GetZoom()) SetZoom(fit);
}

void CcvRoot::FitAndRefresh() {
  SetZoom(GetFitZoom());
  Refresh();
}

void CcvRoot::AutoFitZoom(bool anyMode) {
  // A zoom of exactly 1.25 is the user's untouched default.
  if (GetZoom() == kCcvDefaultZoom || !GetVisualList()) return;
  const double fit = GetFitZoom();
  CscSystem* system = GetSystem();
  const bool design = !system || system->IsDesignMode();
  // In Design mode the zoom is lowered to fit but not raised: at 1.0 a fit of 0.8 is taken and a
  // fit of 1.5 is not. With anyMode, or outside Design mode, both are taken.
  if (!anyMode && design) {
    if (fit < GetZoom()) SetZoom(fit);
  } else if (fit != GetZoom()) {
    SetZoom(fit);
  }
}

// The scroll sizes are applied first; refit then allows the zoom to grow as well as shrink, since
// it passes anyMode as true.
void CcvRoot::OnSizeChanged(bool refit) {
  ApplyScrollSizes();
  if (refit) AutoFitZoom(true);
}

void CcvRoot::ScrollObjectIntoView(CsoObject* object) {
  CsvRootVisual* v = FindVisual(object);
  if (!v) return;
  const RECT r = v->GetRect();
  RECT c;
  GetLogicalClientRect(c);
  c = CsvNormalised(c);
  if (r.left >= c.left && r.top >= c.top && r.right <= c.right && r.bottom <= c.bottom) return;
  const int32_t w = c.right - c.left, h = c.bottom - c.top;
  // Moves the visible area by the least that shows the visual. With a client of {0,0,400,300} and
  // a visual of {380,100,460,160}, left becomes 460 - 400 = 60 and top stays 0.
  if (c.right < r.right) c.left = r.right - w;
  // Tested after the right edge, so a visual wider than the window shows its left side; the top is
  // treated the same way.
  if (r.left < c.left) c.left = r.left;
  if (c.bottom < r.bottom) c.top = r.bottom - h;
  if (r.top < c.top) c.top = r.top;
  // Scroll positions are in device pixels, so the logical corner is scaled back.
  ScrollToPosition(POINT{CcvScaleToDevice(c.left, ScreenPixelsX(), GetZoom()),
                         CcvScaleToDevice(c.top, ScreenPixelsY(), GetZoom())});
}

// --- Lookups, hit tests, feedback -------------------------------------------------------

CsvRootVisual* CcvRoot::FindVisual(const CsoObject* object) const {
  CcdView* list = GetVisualList();
  return list && object ? list->FindItem(object) : nullptr;
}

CsvRootVisual* CcvRoot::FindVisualItem(const CsvRoot* visual) const {
  CcdView* list = GetVisualList();
  return list && visual ? list->ItemOfVisual(visual) : nullptr;
}

CsvRootVisual* CcvRoot::HitTestVisuals(POINT device, POINT& logical, int32_t* part) {
  if (!GetVisualList()) return nullptr;
  CdwRoot drawer;
  PrepareMeasure(drawer);
  // Kept in a local, so that ReleaseMeasure runs for a hit, a miss and a missing DC alike.
  CsvRootVisual* hit = drawer.GetDC().GetHDC() ? drawer.HitTestVisuals(device, logical, part) : nullptr;
  ReleaseMeasure(drawer);
  return hit;
}

// The same borrowed DC as in HitTestVisuals, but the drawer looks for a link line: one end is
// returned and the other goes through second.
CsvRootVisual* CcvRoot::HitTestLinks(POINT device, POINT& logical, CsvRootVisual** second,
                                     int32_t* forward) {
  if (!GetVisualList()) return nullptr;
  CdwRoot drawer;
  PrepareMeasure(drawer);
  CsvRootVisual* hit =
      drawer.GetDC().GetHDC() ? drawer.HitTestLinks(device, logical, second, forward) : nullptr;
  ReleaseMeasure(drawer);
  return hit;
}

void CcvRoot::DrawFeedback(CdwRoot& drawer) {
  CcvTools().DrawFeedback(*this, drawer);
}

// --- Tool tips --------------------------------------------------------------------------

bool CcvRoot::TooltipsEnabled() const {
  CcdView* list = GetVisualList();
  CcdOption* option = list ? list->GetSystemOption() : nullptr;
  return option && option->GetData().m_systemTooltips != 0;
}

// Takes the tip down and forgets its visual, so the next TipHitTest that finds a visual sees a
// change and builds the text again.
void CcvRoot::EnableTips() {
  m_tipVisual = nullptr;
  m_tipIndex = -1;
  CaaClearAreaTip(this);
}

void CcvRoot::CheckTip() {
  if (!m_tipVisual) return;
  // The visual under a tip may have gone, or its text changed (a sentence deleted): the
  // tip on the screen goes with it; the next move of the pointer builds a new one.
  CcdView* list = GetVisualList();
  CxxTString text;
  // The stored pointer may belong to a visual that has gone, so it is looked up in the list before
  // FormatTip calls into it. When it is not found, text stays empty and the tip is cleared.
  if (list && list->FindItemIndex(m_tipVisual) >= 0) FormatTip(text, m_tipVisual);
  if (text.IsEmpty() || text.Std() != m_tipText.Std()) EnableTips();
}

// Finds the visual under the pointer and changes the tip when it is another one than before.
// Returns its index in the list, or -1 when there is none or tips are off.
int32_t CcvRoot::TipHitTest(uint32_t flags, POINT point) {
  CsvRoot* before = m_tipVisual;
  m_tipVisual = nullptr;
  m_tipIndex = -1;
  if (TooltipsEnabled()) {
    POINT logical;
    int32_t part = 0;
    if (CsvRootVisual* v = HitTestVisuals(point, logical, &part)) {
      m_tipVisual = v;
      m_tipRect = v->GetRect();
      // The tip's area is given to the window in device pixels, while GetRect is in logical units.
      LPtoDPRect(m_tipRect);
      CcdView* list = GetVisualList();
      m_tipIndex = list ? list->FindItemIndex(v) : -1;
    }
  }
  // While the pointer stays over the same visual, its text is not built again; CheckTip takes care
  // of text that changes meanwhile.
  if (m_tipVisual != before) {
    // The tip follows the visual under the pointer; a new visual gets its own text.
    FormatTip(m_tipText, m_tipVisual);
    if (m_tipVisual && m_tipIndex >= 0 && !m_tipText.IsEmpty()) {
      CxxTString text(m_tipText);
      // The copy is cut, not m_tipText: CheckTip compares the stored text with a newly built one,
      // and a shortened text would differ each time and take the tip down.
      if (text.Std().size() > 1023) text.Std().resize(1023);
      CaaSetAreaTip(this, wxRect(m_tipRect.left, m_tipRect.top, m_tipRect.right - m_tipRect.left,
                                 m_tipRect.bottom - m_tipRect.top),
                    wxString::FromUTF8(text.ToStdStringUtf8()));
    } else {
      CaaClearAreaTip(this);
    }
  }
  return m_tipIndex;
}

void CcvRoot::FormatTip(CxxTString& text, CsvRoot* visual) {
  // Cleared first, so each early return leaves an empty text, which the callers read as no tip.
  // Modules give an excerpt of their script and gates a description; other objects stay without.
  text.Std().clear();
  if (!TooltipsEnabled() || !visual) return;
  CsoObject* owner = visual->GetOwner();
  if (!owner) return;
  if (owner->GetObjectType() == CsoTypeModule) {
    if (auto* module = dynamic_cast<CsmModule*>(owner)) module->GetScriptExcerpt(text, 20);
  } else if (owner->GetObjectType() == CsoTypeGate) {
    if (auto* gate = dynamic_cast<CsdGate*>(owner)) gate->FormatDescription(text);
  }
}

void CcvRoot::OnMouseMotion(wxMouseEvent& event) {
  TipHitTest(0, POINT{event.GetX(), event.GetY()});
  // Skip lets the remaining handlers see the motion as well.
  event.Skip();
}

// --- Life cycle and hints ---------------------------------------------------------------

void CcvRoot::OnInitialUpdate() {
  // Set directly and not through SetZoom, since the scroll sizes, tool and repaint follow below in
  // any case.
  m_zoom = kCcvDefaultZoom;
  CcvView::SetScrollExtent(0, 0);
  RecalcScrollSizes();
  ResetTool();
  Refresh();
  InvalidateAll(false);
  EnableTips();
}

void CcvRoot::OnActivateView(bool activate) {
  const int32_t state = activate ? 1 : 0;
  // A repeated call with the same state does not run the hint again.
  if (state != m_active) {
    m_active = state;
    CcdView* list = GetVisualList();
    // Handles show only in the active view.
    if (list && list->GetMarkedCount() > 0) OnUpdate(AsSender(), 36, nullptr);
  }
  m_active = state;
}

void CcvRoot::OnDocumentUpdate(const void* sender, int32_t hint, CsoObject* object) {
  OnUpdate(sender, hint, object);
}

void CcvRoot::OnUpdate(const void* sender, int32_t hint, CsoObject* object) {
  RunHintSteps(CcvHintSteps(hint), sender, object);
  UpdatePreview(hint, object);
  // Comes after the steps, because they may have removed the visual under the tip or changed its
  // text.
  CheckTip();
}

// Several bits may be set, and the order of the tests matters: the extent is forgotten before
// scroll sizes are applied, and the zoom is reset before Refresh uses it. What object points to
// depends on the step: a scene object, a selection list, a visual, a view or a print record, so a
// hint must not combine steps that read it differently.
void CcvRoot::RunHintSteps(uint32_t steps, const void* sender, CsoObject* object) {
  CcdView* list = GetVisualList();
  if (steps & kCcvRepaintOwnSelection) RepaintSelection(nullptr, false);
  if (steps & kCcvRepaintHintList) {
    // The hint carries a content view's selection list; objects of another view's list
    // being deleted also leave this view's selection.
    auto* given = reinterpret_cast<CsvRootList*>(object);
    // A view's own list is just repainted. Entries of another view's list are also unmarked here,
    // and with a null list RepaintSelection falls back on this view's own selection and clears
    // that.
    const bool own = list && given == &list->GetSelection();
    RepaintSelection(given, !own);
  }
  if ((steps & kCcvFlushSelection) && list) list->FlushMarked();
  if (steps & kCcvDeselectAll) SelectVisual(nullptr, false);
  if (steps & kCcvForgetExtent) ForgetContentExtent();
  if (steps & kCcvInvalidateObjectUnselect) InvalidateVisual(FindVisual(object), true);
  if (steps & kCcvInvalidateObject) InvalidateVisual(FindVisual(object), false);
  // The pointer is a visual, possibly from another view, and FindVisualItem finds this view's
  // counterpart.
  if (steps & kCcvInvalidateSameObject)
    InvalidateVisual(FindVisualItem(reinterpret_cast<CsvRoot*>(object)), false);
  if (steps & kCcvRepaintChanged) RepaintChanged();
  if (steps & kCcvResetTool) ResetTool();
  if (steps & kCcvResetZoom) m_zoom = kCcvDefaultZoom;
  if (steps & kCcvRefresh) Refresh();
  if (steps & kCcvInvalidateAll) InvalidateAll(false);
  // Here object names a view, and that view leaves out the repaint which the others make.
  if ((steps & kCcvInvalidateUnlessSender) && reinterpret_cast<const void*>(object) != AsSender())
    InvalidateAll(false);
  if (steps & kCcvRecalcScroll) RecalcScrollSizes();
  if (steps & kCcvApplyScroll) ApplyScrollSizes();
  if (steps & kCcvAutoFit) AutoFitZoom(false);
  if (steps & kCcvUpdateNow) Update();
  if (steps & kCcvLayoutPrintPages) {
    // The pointer is a print record in this step; without a DC in it there is nothing to lay the
    // pages out for.
    const auto* record = reinterpret_cast<const CWrenPrintRecord*>(object);
    if (record && record->dc) LayoutPrintPages(record->dc);
  }
  if (steps & kCcvObjectInserted) OnObjectInserted(object);
  if (steps & kCcvDirectRedraw) DrawDirect(object);
  if (steps & kCcvShowObject) ShowObject(object);
}

void CcvRoot::OnObjectInserted(CsoObject* object) {
  // A hidden view skips the repaint but still measures again, so its scroll sizes are right when
  // it is shown.
  if (IsVisible()) {
    InvalidateVisual(FindVisual(object), true);
    // While a create command runs the new objects are not placed yet.
    if (IsCreating()) {
      AutoFitZoom(false);
      return;
    }
  }
  RecalcScrollSizes();
  AutoFitZoom(false);
}

// Brings the object into view after new scroll sizes are set, as the position to scroll to may lie
// beyond the old ones. Once the visual is inside the client area, ScrollObjectIntoView returns at
// once, so a further pass does not move it.
void CcvRoot::ShowObject(CsoObject* object) {
  for (int i = 0; i < 3; ++i) {
    RecalcScrollSizes();
    if (IsVisible()) ScrollObjectIntoView(object);
  }
  AutoFitZoom(false);
}

void CcvRoot::DrawDirect(CsoObject* object) {
  CsvRootVisual* v = FindVisual(object);
  if (!IsVisible() || !v) return;
  // Drawn at once on the window: the next paint of the region would come a frame late.
  InvalidateVisual(v, false);
  // Paints the area just marked right away instead of waiting for the next paint event.
  Update();
}
