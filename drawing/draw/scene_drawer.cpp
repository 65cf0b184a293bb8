/*
 * Paints the scene, system and connections views of a system and finds the visual or link under a
 * device point. CdwPaintView and CdwHitTestView map the caller's DC, run a short-lived CdwRoot on
 * it with the zoom, system and list, and restore the DC at the end. Visuals are painted in list
 * order, so later ones lie on top, and the hit tests walk the list backwards to meet the topmost
 * first. A hit test moves the drawing context to a small memory DC with BeginProbe and must give
 * it back with ReleaseWindowDC. Lists, layouts and pictures come from the CdwScene() services.
 */
#include "drawing/draw/scene_drawer.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "drawing/draw/cover_grid.h"
#include "drawing/visuals/animation.h"
#include "drawing/visuals/visual_base.h"
#include "media/items/media.h"
#include "media/items/media_format.h"
#include "media/items/media_kind.h"
#include "media/picture/picture_icon.h"
#include "media/picture/picture_jpg.h"
#include "platform/gdi/gdi.h"
#include "scene/objects/entity.h"
#include "scene/objects/object_links.h"
#include "scene/objects/scene_object.h"
#include "scene/services/system_services.h"

namespace {

// Shared by all drawers and never reset. Only draws through DrawNotingFill count here; DrawAll,
// the picture, the connections and the probe draws do not.
uint64_t g_visualsDrawn = 0;
uint64_t g_linksDrawn = 0;

// The comparisons are strict, so rectangles that only share an edge do not meet: one ending at 10
// and one starting at 10 are apart.
bool Meets(const RECT& a, const RECT& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Inverted rectangles count as empty too.
bool Empty(const RECT& r) {
  return r.right <= r.left || r.bottom <= r.top;
}

// A null object or one that is not an entity has no pin, since the cast then yields null.
bool HasPin(const CsoObject* object) {
  auto* entity = dynamic_cast<const CsoEntity*>(object);
  return entity && entity->GetPinFlag() != 0;
}

}  // namespace

COLORREF CdwViewBackground(int32_t mode) {
  // The System view is pale cream, the others keep the views' white.
  return mode == kCdwSystemView ? PALETTERGB(0xFE, 0xFB, 0xE7) : CdwWhite();
}

CdwRoot::CdwRoot() {
  m_dc.SetDrawer(this);
}

// Puts the window DC back and frees the memory DC if a probe is still open; otherwise it does
// nothing.
CdwRoot::~CdwRoot() {
  ReleaseWindowDC(false);
}

int32_t CdwRoot::GetRunMode() const {
  return m_system ? CsoSystem().GetRunMode(m_system) : 0;
}

bool CdwRoot::IsShownInList(const CsvRoot* v) {
  return v && CdwScene().IsItemShown(m_list, v);
}

void CdwRoot::DrawSceneFramed(const RECT& update, bool marks, CsvMovementShape* movement) {
  m_dc.DrawUnitFrame();
  DrawScene(update, marks, movement);
}

// The background is painted before the DC is saved and clipped, so the run-time clip limits only
// the visuals and the movement shapes. Links appear in design only, and marks also decides whether
// they may be highlighted.
void CdwRoot::DrawScene(const RECT& update, bool marks, CsvMovementShape* movement) {
  if (!m_system) return;
  DrawBackground();
  HDC dc = m_dc.GetHDC();
  const int saved = SaveDC(dc);
  ClipToBackgroundInRun();
  DrawInRect(update, marks);
  if (IsDesign()) DrawLinks(update, false, marks);
  if (movement) DrawMovement(*movement);
  RestoreDC(dc, saved);
}

void CdwRoot::ClipToBackgroundInRun() {
  if (IsDesign()) return;
  const RECT size = CdwScene().GetBackgroundSize(m_system);
  // An empty size means no limit; intersecting with it would clip everything away.
  if (!Empty(size)) m_dc.IntersectClipRect(size);
}

// Paints back to front, skipping visuals outside the update or hidden by others. The count and the
// hidden flags are taken before the first draw and are matched by index, so the list must keep its
// length and order during the loop.
void CdwRoot::DrawInRect(const RECT& update, bool marks) {
  if (!m_list) return;
  CdwSceneServices& scene = CdwScene();
  scene.SyncSelectionMarks(m_list);
  const int32_t n = scene.GetItemCount(m_list);
  const int32_t mode = GetRunMode();
  const std::vector<bool> hidden = HiddenVisuals(update, mode);
  for (int32_t i = 0; i < n; ++i) {
    CsvRootVisual* v = scene.GetItem(m_list, i);
    if (!v || !scene.IsItemShown(m_list, v)) continue;
    if (!hidden[size_t(i)] && Meets(v->GetRect(), update)) DrawNotingFill(*v, mode);
    // A hidden visual's marks may reach past what hides it.
    if (marks) {
      // Marks are drawn for a shown visual with a state even when it lies outside the update,
      // because they may reach beyond its rectangle.
      const int32_t state = scene.GetItemState(m_list, v);
      if (state != 0) v->DrawMarks(*this, state);
    }
  }
}

// Walks from the topmost visual down, collecting the areas that are filled completely, and flags
// each visual that those already cover. It relies on what DrawNotingFill recorded at the last
// draw: a visual not known to fill its rectangle in this run mode neither hides others nor is
// skipped.
std::vector<bool> CdwRoot::HiddenVisuals(const RECT& update, int32_t mode) {
  CdwSceneServices& scene = CdwScene();
  const int32_t n = scene.GetItemCount(m_list);
  // A negative count would turn into a huge size, hence the floor of 0.
  std::vector<bool> hidden(size_t(std::max(n, 0)), false);
  CdwCoverGrid covered(update);
  for (int32_t i = n - 1; i >= 0; --i) {
    CsvRootVisual* v = scene.GetItem(m_list, i);
    if (!v || v->GetFilledMode() != mode || !Meets(v->GetRect(), update) ||
        !scene.IsItemShown(m_list, v))
      continue;
    // Tested before it is added, or each visual would be covered by itself. A hidden one need not
    // be added, as its area is covered already.
    if (covered.Covers(v->GetRect()))
      hidden[size_t(i)] = true;
    else
      covered.Add(v->GetRect());
  }
  return hidden;
}

// While the visual draws, it may report through NoteFilled that it filled its rectangle; the
// answer is stored with the run mode for the next HiddenVisuals. The outer visual and flag are
// kept in locals so that a nested call cannot disturb them.
void CdwRoot::DrawNotingFill(CsvRootVisual& v, int32_t mode) {
  const CsvRootVisual* outer = m_filling;
  const bool outerFilled = m_filled;
  m_filling = &v;
  m_filled = false;
  ++g_visualsDrawn;
  v.Draw(*this);
  // -1 stands for not filled because 0 is a mode GetRunMode can return.
  v.SetFilledMode(m_filled ? mode : -1);
  m_filling = outer;
  m_filled = outerFilled;
}

uint64_t CdwRoot::VisualsDrawn() {
  return g_visualsDrawn;
}

uint64_t CdwRoot::LinksDrawn() {
  return g_linksDrawn;
}

// Only the visual now being drawn by DrawNotingFill counts. Reports from others, or from draws
// that bypass it, are ignored.
void CdwRoot::NoteFilled(const CsvRootVisual& v) {
  if (&v == m_filling) m_filled = true;
}

// Draws each shown visual, with no update rectangle, hidden test or marks, and leaves the recorded
// fill modes as they were.
void CdwRoot::DrawAll() {
  if (!m_list) return;
  CdwSceneServices& scene = CdwScene();
  const int32_t n = scene.GetItemCount(m_list);
  for (int32_t i = 0; i < n; ++i) {
    CsvRootVisual* v = scene.GetItem(m_list, i);
    if (v && scene.IsItemShown(m_list, v)) v->Draw(*this);
  }
}

// Chooses visuals by IsCountedInBounds rather than by whether the list shows them. The background
// belongs to the scene view's list and the links to the system view's list; any other list gets
// its visuals alone.
void CdwRoot::DrawScenePicture(const RECT& rect) {
  if (!m_system || !m_list) return;
  CdwSceneServices& scene = CdwScene();
  HDC dc = m_dc.GetHDC();
  const int saved = SaveDC(dc);
  if (m_list == scene.GetView(m_system, kCdwSceneView)) {
    // Clipped first: a cover-scaled background reaches past its size.
    const RECT size = scene.GetBackgroundSize(m_system);
    if (!Empty(size)) m_dc.IntersectClipRect(size);
    DrawBackground();
  }
  const int32_t n = scene.GetItemCount(m_list);
  for (int32_t i = 0; i < n; ++i) {
    CsvRootVisual* v = scene.GetItem(m_list, i);
    if (v && v->IsCountedInBounds() && Meets(v->GetRect(), rect)) v->DrawForPicture(*this);
  }
  if (m_list == scene.GetView(m_system, kCdwSystemView)) DrawLinks(rect, false, false);
  RestoreDC(dc, saved);
}

void CdwRoot::DrawSceneAll(const RECT& rect) {
  if (!m_system) return;
  DrawBackground();
  HDC dc = m_dc.GetHDC();
  const int saved = SaveDC(dc);
  ClipToBackgroundInRun();
  DrawAll();
  // Passing true for all draws the links whether or not they meet rect.
  if (IsDesign()) DrawLinks(rect, true, false);
  RestoreDC(dc, saved);
}

// A JPEG is scaled evenly to cover the background size, while other kinds are drawn straight into
// that size. Nothing is drawn without both a picture and an icon to draw it with.
void CdwRoot::DrawBackground() {
  if (!m_system) return;
  CdwSceneServices& scene = CdwScene();
  CaaMedia* picture = scene.GetBackground(m_system);
  CaaPicIcon* icon = scene.GetBackgroundIcon(m_system);
  if (!picture || !icon) return;
  RECT target = scene.GetBackgroundSize(m_system);
  icon->SetMedia(picture);
  if (picture->GetKind() == kCaaKindJPG) {
    auto* jpeg = dynamic_cast<CaaMFPicJPG*>(picture->GetFormat());
    const int32_t pw = jpeg ? jpeg->GetWidth() : 0;
    const int32_t ph = jpeg ? jpeg->GetHeight() : 0;
    // Also reached when the format is not the expected JPEG class, and it keeps the divisions
    // below from dividing by zero.
    if (pw <= 0 || ph <= 0) return;
    const float w = float(target.right - target.left), h = float(target.bottom - target.top);
    const float sx = w / float(pw), sy = h / float(ph);
    // The larger factor wins, so both sides are covered and the excess runs off to the right or
    // the bottom. A 400 x 200 picture on 800 x 600 has factors 2 and 3 and becomes 1200 x 600.
    // Rounding up avoids a bare strip at the edge.
    if (sy < sx)
      target = RECT{0, 0, target.right, static_cast<int32_t>(std::ceil(ph * sx))};
    else
      target = RECT{0, 0, static_cast<int32_t>(std::ceil(pw * sy)), target.bottom};
  }
  if (!Empty(target)) m_dc.DrawIcon(*icon, target);
}

void CdwRoot::DrawBoardPicture() {
  if (!m_system) return;
  CdwSceneServices& scene = CdwScene();
  RECT face;
  CaaMedia* picture = scene.GetFaceRect(m_system, face);
  CaaPicIcon* icon = scene.GetBoardIcon(m_system);
  if (!icon) return;
  icon->SetMedia(picture);
  if (!Empty(face)) m_dc.DrawIcon(*icon, face);
}

// Visuals come first and wires in a second loop, so that no visual is painted over a wire. It does
// not test m_list, so its callers must.
void CdwRoot::DrawConnectionsPass(bool marks, bool all, bool allWires) {
  CdwSceneServices& scene = CdwScene();
  DrawBoardPicture();
  scene.SyncSelectionMarks(m_list);
  const int32_t n = scene.GetItemCount(m_list);
  for (int32_t i = 0; i < n; ++i) {
    CsvRootVisual* v = scene.GetItem(m_list, i);
    CsoObject* owner = v ? v->GetOwner() : nullptr;
    if (!owner) continue;
    // Unless all is set, only devices are drawn: those without a pin always, those with one only
    // if their layout exists and is marked as shown.
    bool draw = all;
    if (!all && owner->IsDevice()) {
      CdwConnectRecord record;
      draw = !HasPin(owner) ||
             (scene.GetDeviceLayout(m_system, owner, record) && record.shown);
    }
    if (!draw) continue;
    v->Draw(*this);
    if (marks && scene.IsSelected(m_list, v)) v->DrawMarks(*this, 1);
  }
  for (int32_t i = 0; i < n; ++i) {
    CsvRootVisual* v = scene.GetItem(m_list, i);
    CsoObject* owner = v ? v->GetOwner() : nullptr;
    if (!owner || !owner->IsDevice() || !HasPin(owner)) continue;
    CdwConnectRecord record;
    if (!scene.GetDeviceLayout(m_system, owner, record)) continue;
    // allWires adds the wires of devices whose layout is not marked as shown; a device without a
    // layout gets no wire either way.
    if (!record.shown && !allWires) continue;
    DrawDeviceWire(v->GetRect(), record);
  }
}

void CdwRoot::DrawConnections(bool marks) {
  m_dc.DrawUnitFrame();
  if (!m_list) return;
  DrawConnectionsPass(marks, false, false);
}

void CdwRoot::DrawConnectionsAll(bool marks) {
  if (!m_list) return;
  DrawConnectionsPass(marks, true, true);
}

void CdwRoot::PrintConnections() {
  DrawConnectionsAll(false);
}

// The wire starts at the point on the visual's edge that CdwNearestEdgePoint picks for the record.
// The result tells only whether the pin's picture was drawn.
bool CdwRoot::DrawDeviceWire(const RECT& visual, const CdwConnectRecord& record) {
  POINT anchor;
  CdwNearestEdgePoint(visual, record, anchor);
  m_dc.DrawWire(anchor, record);
  return m_dc.DrawPinPicture(CdwScene().GetPinPicture(m_system, record.pinPicture), record);
}

void CdwRoot::DrawDragRect(const RECT& r) {
  m_dc.DrawDottedRect(r);
}

// --- Links ---------------------------------------------------------------------------------

namespace {

// The first flag decides solid or dashed, the second the forward head and the third the backward
// head in DrawLinkLine. HitTestLinks reads the second and third the same way.
CdwLinkRecord RecordOf(const CsmLink& link) {
  CdwLinkRecord record;
  record.instruction = link.GetFirst();
  record.outputs = link.GetSecond();
  record.conditions = link.GetThird();
  return record;
}

}  // namespace

// Draws every link whose source and target are both shown in the list, between one BeginLinks and
// EndLinks pair that owns the pens.
void CdwRoot::DrawLinks(const RECT& clip, bool all, bool highlight) {
  if (!m_list) return;
  CdwSceneServices& scene = CdwScene();
  m_dc.BeginLinks();
  const int32_t n = scene.GetItemCount(m_list);
  for (int32_t i = 0; i < n; ++i) {
    CsvRootVisual* v = scene.GetItem(m_list, i);
    CsoObject* owner = v ? v->GetOwner() : nullptr;
    if (!owner || !scene.IsItemShown(m_list, v)) continue;
    // Links are lit only from the single selected module, and then only those that IsLinkInUse
    // confirms.
    const bool candidate = highlight && scene.IsSingleSelectedModule(m_list, v);
    const int32_t links = owner->GetLinkCount();
    for (int32_t j = 0; j < links; ++j) {
      CsmLink link;
      if (!owner->GetLink(j, link)) continue;
      CsvRootVisual* target = scene.FindItem(m_list, link.GetTarget());
      if (!target || !scene.IsItemShown(m_list, target)) continue;
      const RECT& a = v->GetRect();
      const RECT& b = target->GetRect();
      if (!all && !Empty(a) && !Empty(b)) {
        // The test uses the box around both ends because a line can cross the clip while neither
        // end touches it: ends at 0 to 10 and 90 to 100 still matter to a clip at 40 to 60. With
        // an empty end the box says nothing reliable, so the link is drawn.
        RECT u{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
               std::max(a.bottom, b.bottom)};
        if (!Meets(u, clip)) continue;
      }
      CdwLinkGeometry g;
      g.a = a;
      g.b = b;
      // Tells the geometry which end comes first in the list. HitTestLinks computes it the same
      // way; if the two differed, clicks would be tested against another line than the one
      // painted.
      g.sourceFirst = i < scene.FindItemIndex(m_list, target) ? 1 : 0;
      CdwLinkLine(g);
      const bool lit = candidate && scene.IsLinkInUse(m_list, v, target);
      ++g_linksDrawn;
      m_dc.DrawLinkLine(RecordOf(link), g, lit);
    }
  }
  m_dc.EndLinks();
}

void CdwRoot::DrawLinkPreview(const RECT& a, const RECT& b) {
  CdwLinkGeometry g;
  g.a = a;
  g.b = b;
  // There are no list items to compare here, so the source is simply taken as the first.
  g.sourceFirst = 1;
  CdwLinkLine(g);
  m_dc.BeginLinks();
  m_dc.DrawLinkLine(CdwLinkRecord{}, g, false);
  m_dc.EndLinks();
}

void CdwRoot::DrawArrow(POINT from, POINT to, bool first, bool second) {
  POINT atFrom[3], atTo[3];
  RECT bounds;
  CdwArrowHeads(from, to, atFrom, atTo, bounds);
  m_dc.DrawArrowLine(from, to, first, second, atFrom, atTo);
}

// The three rectangles are drawn while BeginMovement's hollow brush is selected, so they are
// outlines only. The solid brush comes after them, for the arrows from back to rest and from rest
// to forward.
void CdwRoot::DrawMovement(const CsvMovementShape& shape) {
  HDC dc = m_dc.GetHDC();
  m_dc.BeginMovement();
  for (const RECT* r : {&shape.restRect, &shape.forwardRect, &shape.backRect})
    Rectangle(dc, r->left, r->top, r->right, r->bottom);
  HBRUSH brush = CreateSolidBrush(m_dc.m_lineColour);
  // The brush is not deleted here: EndMovement takes it out of the DC and deletes it.
  SelectObject(dc, brush);
  auto centre = [](const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; };
  DrawArrow(centre(shape.backRect), centre(shape.restRect), true, false);
  DrawArrow(centre(shape.restRect), centre(shape.forwardRect), true, false);
  m_dc.EndMovement();
}

// Returns the source visual of the link under the point, searching sources from the top of the
// list down and stopping at the first match. The outputs are cleared first, so a miss leaves a
// null target and 0.
CsvRootVisual* CdwRoot::HitTestLinks(POINT device, POINT& logical, CsvRootVisual** target,
                                     int32_t* forward) {
  if (forward) *forward = 0;
  if (target) *target = nullptr;
  logical = device;
  if (!m_list) return nullptr;
  CdwSceneServices& scene = CdwScene();
  // The probe also converts the point: logical stays equal to device if there is no DC to convert
  // with.
  const bool probe = BeginProbe(1, 1, device, logical);
  CsvRootVisual* result = nullptr;
  const int32_t n = scene.GetItemCount(m_list);
  for (int32_t i = n - 1; i >= 0 && !result; --i) {
    CsvRootVisual* v = scene.GetItem(m_list, i);
    CsoObject* owner = v ? v->GetOwner() : nullptr;
    if (!owner || !scene.IsItemShown(m_list, v)) continue;
    const int32_t links = owner->GetLinkCount();
    for (int32_t j = 0; j < links; ++j) {
      CsmLink link;
      if (!owner->GetLink(j, link)) continue;
      CsvRootVisual* to = scene.FindItem(m_list, link.GetTarget());
      if (!to || !scene.IsItemShown(m_list, to)) continue;
      CdwLinkGeometry g;
      g.a = v->GetRect();
      g.b = to->GetRect();
      g.sourceFirst = i < scene.FindItemIndex(m_list, to) ? 1 : 0;
      CdwLinkLine(g);
      // The forward head is tried first and gives 1; the backward head or the line itself gives 0.
      // A head counts only if the link has its flag. The line's tolerance is the length of one
      // side of the backward head, so it follows the size of the drawn arrows.
      int32_t onForward = -1;
      if (link.GetSecond() && CdwPointNearTriangle(logical, g.forward))
        onForward = 1;
      else if ((link.GetThird() && CdwPointNearTriangle(logical, g.backward)) ||
               CdwPointNearSegment(logical, g.pointA, g.pointB,
                                   CdwPointDistance(g.backward[0], g.backward[1])))
        onForward = 0;
      if (onForward < 0) continue;
      if (forward) *forward = onForward;
      if (target) *target = to;
      result = v;
      break;
    }
  }
  ReleaseWindowDC(probe);
  return result;
}

// --- Hit tests ------------------------------------------------------------------------------

CsvRootVisual* CdwRoot::HitTestVisuals(POINT device, POINT& logical, int32_t* part) {
  // An exact hit ends the search at once, even if a visual above it was hit less exactly;
  // otherwise the smallest distance wins.
  if (part) *part = 0;
  logical = device;
  if (!m_list) return nullptr;
  CdwSceneServices& scene = CdwScene();
  const bool probe = BeginProbe(1, 1, device, logical);
  scene.SyncSelectionMarks(m_list);
  double best = DBL_MAX;
  CsvRootVisual* bestVisual = nullptr;
  int32_t bestPart = 0;
  const int32_t n = scene.GetItemCount(m_list);
  for (int32_t i = n - 1; i >= 0; --i) {
    CsvRootVisual* v = scene.GetItem(m_list, i);
    if (!v || !scene.IsItemShown(m_list, v)) continue;
    int32_t handle = 0, exact = 0;
    double distance = DBL_MAX;
    const int32_t state = scene.IsSelected(m_list, v) ? 1 : 0;
    const bool hit = v->HitTestExact(logical.x, logical.y, state, *this, probe,
                                     part ? &handle : nullptr, &distance, &exact);
    if (hit) {
      if (exact) {
        bestVisual = v;
        bestPart = handle;
        break;
      }
      // The strict comparison keeps the upper visual when two are equally far, since the walk
      // starts at the top.
      if (distance < best) {
        best = distance;
        bestVisual = v;
        bestPart = handle;
      }
    }
    // A visual that was missed can still win through a nearby handle, provided the caller asked
    // for the part and the handle is neither 0 nor 3.
    if (part && handle != 0 && handle != 3 && distance < best) {
      best = distance;
      bestVisual = v;
      bestPart = handle;
    }
  }
  ReleaseWindowDC(probe);
  if (part) *part = bestPart;
  return bestVisual;
}

// Moves the context from the window DC to a memory DC whose pixel (0, 0) is the tested point, so
// drawing there shows what would land on that point. The result says whether drawing has begun on
// the probe; pass it to ReleaseWindowDC, which has to be called even when it is false.
bool CdwRoot::BeginProbe(int32_t width, int32_t height, POINT device, POINT& logical) {
  HDC window = m_dc.GetHDC();
  // Only one probe can be open, as a second would overwrite the window DC kept for the return.
  if (!window || m_probeDC) return false;
  logical = device;
  DPtoLP(window, &logical, 1);
  m_probeDC = CreateCompatibleDC(window);
  // Made from the window and not from the new memory DC, which starts out monochrome and would
  // yield a bitmap without colours.
  m_probeBitmap = m_probeDC ? CreateCompatibleBitmap(window, width, height) : nullptr;
  if (!m_probeDC || !m_probeBitmap) {
    if (m_probeDC) DeleteDC(m_probeDC);
    m_probeDC = nullptr;
    return false;
  }
  SelectObject(m_probeDC, m_probeBitmap);
  // The probe is mapped as the window is, with the device point on pixel (0, 0).
  SIZE windowExt, viewportExt;
  POINT windowOrg, viewportOrg;
  GetWindowExtEx(window, &windowExt);
  GetViewportExtEx(window, &viewportExt);
  GetWindowOrgEx(window, &windowOrg);
  GetViewportOrgEx(window, &viewportOrg);
  // The mode must be set before the extents, because GDI ignores extents in the fixed mapping
  // modes.
  SetMapMode(m_probeDC, GetMapMode(window));
  SetWindowExtEx(m_probeDC, windowExt.cx, windowExt.cy, nullptr);
  SetViewportExtEx(m_probeDC, viewportExt.cx, viewportExt.cy, nullptr);
  SetWindowOrgEx(m_probeDC, windowOrg.x, windowOrg.y, nullptr);
  // With a viewport origin of -30 and a device x of 120 the probe's origin is -150, which moves
  // the tested pixel from 120 to 0.
  SetViewportOrgEx(m_probeDC, viewportOrg.x - device.x, viewportOrg.y - device.y, nullptr);
  m_probeSaved = window;
  // The window DC gets its own state back before the probe takes the context over.
  m_probeResumes = m_dc.IsDrawing();
  if (m_probeResumes) m_dc.EndDraw();
  m_dc.SetHDC(m_probeDC);
  return m_dc.BeginDraw(m_system);
}

// Does nothing without an open probe. endDrawing must be BeginProbe's result, so that EndDraw runs
// only for a BeginDraw that succeeded.
void CdwRoot::ReleaseWindowDC(bool endDrawing) {
  if (!m_probeDC) return;
  if (endDrawing) m_dc.EndDraw();
  // The context returns to the window before the memory DC is deleted, and resumes the drawing
  // that BeginProbe interrupted.
  m_dc.SetHDC(m_probeSaved);
  if (m_probeResumes) m_dc.BeginDraw(m_system);
  m_probeResumes = false;
  // The DC goes first, since the bitmap is still selected in it and could not be deleted before.
  DeleteDC(m_probeDC);
  if (m_probeBitmap) DeleteObject(m_probeBitmap);
  m_probeDC = nullptr;
  m_probeBitmap = nullptr;
  m_probeSaved = nullptr;
}

// Starts from a rectangle of no size at the point, so the result reaches the given number of
// device pixels to each side, in logical units.
RECT CdwRoot::InflateRectDevice(POINT point, int32_t pixels) {
  RECT r{point.x, point.y, point.x, point.y};
  m_dc.InflateRectDevice(r, pixels, pixels);
  return r;
}

RECT CdwRoot::HandleRectAt(POINT point, int32_t pixels) {
  return m_dc.HandleRectAt(point, pixels);
}

void CdwRoot::LayoutFaceRects(const RECT& rect, const CxxTString& label, RECT& labelRect,
                              RECT& faceRect) {
  RECT inner;
  m_dc.LayoutFaceRects(label, 1, rect, labelRect, faceRect, inner);
}

void CdwRoot::LayoutTextLines(const RECT& rect, const CxxTString (&labels)[4],
                              RECT (&out)[4]) {
  float scale = 1;
  m_dc.LayoutTextLines(labels, 2, rect, out, scale);
}

void CdwRoot::SetPixelAt(int32_t x, int32_t y, COLORREF colour) {
  m_dc.SetPixelAt(POINT{x, y}, colour);
}

COLORREF CdwRoot::GetPixelAt(int32_t x, int32_t y) {
  return m_dc.GetPixelAt(POINT{x, y});
}

// Calls Draw directly and not through DrawNotingFill, so a probe changes neither the recorded fill
// mode nor the counter.
void CdwRoot::DrawForProbe(CsvRoot& visual, int32_t state) {
  CsvRootVisual* v = CsvVisualOf(&visual);
  if (!v) return;
  v->Draw(*this);
  if (state != 0) v->DrawMarks(*this, state);
}

const CsvRootArray* CdwRoot::GetVisualList() {
  return nullptr;
}

// --- Whole views ----------------------------------------------------------------------------

namespace {

// The viewport origin is in device pixels, so the scroll offset applies unscaled whatever the
// zoom: a scroll of 200 puts logical 0 at pixel -200.
void PrepareView(HDC dc, const CdwViewPaint& paint) {
  CdwPrepareZoom(dc, paint.zoom);
  SetViewportOrgEx(dc, -paint.scroll.x, -paint.scroll.y, nullptr);
}

// Sorts the corners and adds one unit on each side, so that rounding in DPtoLP cannot cut off part
// of a pixel at the border.
RECT DeviceToLogical(HDC dc, const RECT& r) {
  POINT p[2] = {{r.left, r.top}, {r.right, r.bottom}};
  DPtoLP(dc, p, 2);
  return RECT{std::min(p[0].x, p[1].x) - 1, std::min(p[0].y, p[1].y) - 1,
              std::max(p[0].x, p[1].x) + 1, std::max(p[0].y, p[1].y) + 1};
}

}  // namespace

// The mapping has to be set first, because the invalid rectangle arrives in device pixels and is
// converted with it. The background colour is painted even without a system; the rest needs one
// and a successful BeginDraw.
void CdwPaintView(HDC dc, const CdwViewPaint& paint) {
  if (!dc) return;
  const int saved = SaveDC(dc);
  PrepareView(dc, paint);
  const RECT update = DeviceToLogical(dc, paint.invalid);
  {
    CaaDC plain(dc);
    plain.FillRect(update, CdwViewBackground(paint.mode));
  }
  // Keeps visuals that reach beyond the update from painting over parts of the view that are not
  // being refreshed.
  IntersectClipRect(dc, update.left, update.top, update.right, update.bottom);
  CdwSceneServices& scene = CdwScene();
  CdwRoot drawer;
  drawer.GetDC().SetHDC(dc);
  drawer.SetZoom(paint.zoom);
  drawer.SetSystem(paint.system);
  drawer.SetList(paint.system ? scene.GetView(paint.system, paint.mode) : nullptr);
  // The Scene view draws its links in the option's link colour.
  if (paint.mode == kCdwSceneView && paint.system)
    drawer.GetDC().m_lineColour = scene.GetLinkColour(paint.system);
  if (paint.system && drawer.GetDC().BeginDraw(paint.system)) {
    if (paint.mode == kCdwSceneView) {
      drawer.DrawSceneFramed(update, paint.marks, nullptr);
      // Shading comes after the visuals and links because it darkens what is already painted.
      drawer.GetDC().ShadeAroundVisuals(drawer.GetList(), paint.system, update, update, 0.3);
    } else if (paint.mode == kCdwSystemView) {
      drawer.GetDC().DrawUnitFrame();
      drawer.DrawInRect(update, paint.marks);
      if (drawer.IsDesign()) drawer.DrawLinks(update, false, paint.marks);
      drawer.GetDC().ShadeAroundVisuals(drawer.GetList(), paint.system, update, update, 0.5);
    } else {
      scene.DrawConnectPage(paint.system, drawer, update, paint.marks);
    }
    drawer.GetDC().EndDraw();
  }
  RestoreDC(dc, saved);
}

// Uses the same mapping and list as CdwPaintView, so the point is tested against what was painted.
// Without a DC or a system it returns null and leaves part untouched.
CsvRootVisual* CdwHitTestView(HDC dc, const CdwViewPaint& paint, POINT device, int32_t* part) {
  if (!dc || !paint.system) return nullptr;
  const int saved = SaveDC(dc);
  PrepareView(dc, paint);
  CdwRoot drawer;
  drawer.GetDC().SetHDC(dc);
  drawer.SetZoom(paint.zoom);
  drawer.SetSystem(paint.system);
  drawer.SetList(CdwScene().GetView(paint.system, paint.mode));
  POINT logical;
  CsvRootVisual* hit = drawer.HitTestVisuals(device, logical, part);
  RestoreDC(dc, saved);
  return hit;
}
