/*
 * Keeps two rectangles for a visual, the requested m_trackRect and the effective m_rect, and
 * builds moving, handle geometry, hit tests and the archive form on them. Offset and the two
 * resize methods derive a new rectangle from the requested one and pass it to MoveTo, which
 * repaints around SetRect, where the limits are applied. Hit tests read the effective rectangle:
 * HitTestHandle asks IsHandleShown and then GetPartRectEx for each code, and ProbeCovers decides
 * exact hits by drawing. Facts about selection, module lines and connect visuals come from the
 * shell service, and the run state from the owner's system.
 */
#include "drawing/visuals/visual_base.h"

#include <algorithm>
#include <cstdlib>

#include "base/persist/archive.h"
#include "drawing/visuals/hit_context.h"
#include "drawing/visuals/visual_services.h"
#include "scene/objects/scene_archive.h"
#include "scene/objects/scene_object.h"
#include "scene/services/system_services.h"

namespace {

// Rounds towards a, also for negative coordinates: Half(10, 15) is 12 and Half(-3, 0) is -2.
int32_t Half(int32_t a, int32_t b) {
  return a + (b - a) / 2;
}

// Compares the channels one by one because a COLORREF can carry flag bits in its high byte, as
// PALETTERGB values do; comparing whole values would miss those.
bool IsWhite(COLORREF c) {
  return GetRValue(c) == 255 && GetGValue(c) == 255 && GetBValue(c) == 255;
}

bool IsBlack(COLORREF c) {
  return GetRValue(c) == 0 && GetGValue(c) == 0 && GetBValue(c) == 0;
}

// Owners whose face has no label: plain objects, plain type 12, pictures and captions.
bool HasNoFaceLayout(int32_t type) {
  return type == CsoTypeObject || type == CsoTypePlain || type == CsoTypeImage ||
         type == CsoTypeCaption;
}

}  // namespace

// Needed because dragging a handle past the opposite edge gives reversed sides: left 50, right 20
// becomes 20 to 50. Each axis is swapped on its own.
RECT CsvNormalised(const RECT& r) {
  RECT n = r;
  if (n.left > n.right) std::swap(n.left, n.right);
  if (n.top > n.bottom) std::swap(n.top, n.bottom);
  return n;
}

// Does not normalise, so a rectangle with reversed sides counts as empty here although CsvPointIn
// would accept points in it.
bool CsvRectEmpty(const RECT& r) {
  return r.right <= r.left || r.bottom <= r.top;
}

bool CsvRectEqual(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Right and bottom are exclusive, so an all-zero rectangle contains no point. The part lookups
// rely on this when they return one for a part that is not there.
bool CsvPointIn(const RECT& r, int32_t x, int32_t y) {
  const RECT n = CsvNormalised(r);
  return x >= n.left && x < n.right && y >= n.top && y < n.bottom;
}

void CsvView::SetEditAnchor() {
  CsvShell().SetEditAnchor(m_view);
}

CsvRootVisual::CsvRootVisual()
    : m_fillColour(PALETTERGB(255, 255, 255)),
      m_textColour(PALETTERGB(0, 0, 0)),
      m_frameColour(PALETTERGB(0, 0, 0)),
      m_faceColour(PALETTERGB(160, 160, 160)),
      m_activeColour(PALETTERGB(192, 192, 192)) {}

// A null argument gives null as well.
CsvRootVisual* CsvVisualOf(CsvRoot* visual) {
  return dynamic_cast<CsvRootVisual*>(visual);
}

// The order is owner, effective rectangle, requested rectangle, and both branches must keep it.
// Colours are not stored, so a loaded visual keeps those it already has.
void CsvRootVisual::Serialize(CxxArchive& archive) {
  if (archive.IsStoring()) {
    CsoWriteObject(archive, GetOwner());
    CxxArchiveWriteRect(archive, m_rect);
    CxxArchiveWriteRect(archive, m_trackRect);
    return;
  }
  // The owner is set below by a qualified call, so an override such as the one in CsvGallery does
  // not run while loading.
  CsoObject* owner = CsoReadObject<CsoObject>(archive);
  // The owner is read before its visuals, so this is a back-reference; the owner's own
  // reader hands the visual over.
  CsvRoot::SetOwner(owner);
  RECT rect, track;
  CxxArchiveReadRect(archive, rect);
  CxxArchiveReadRect(archive, track);
  // Stored rectangles are limited as any other: the effective one follows the requested one.
  SetRect(rect);
  // This call decides the final m_rect. The one before it matters only when a side is shorter than
  // one unit, as SetRect then compares with the earlier m_rect to choose which edge to push out.
  SetRect(track);
  m_moved = 0;
  m_changed = 0;
}

// Rectangles are taken as they stand, without SetRect's limits. The owner is not copied, nor is
// m_filledMode, which describes this visual's own last draw.
void CsvRootVisual::CopyFrom(const CsvRootVisual& other) {
  m_rect = other.m_rect;
  m_trackRect = other.m_trackRect;
  m_fillColour = other.m_fillColour;
  m_textColour = other.m_textColour;
  m_frameColour = other.m_frameColour;
  m_faceColour = other.m_faceColour;
  m_activeColour = other.m_activeColour;
  m_moved = other.m_moved;
  m_changed = other.m_changed;
}

// A visual from outside this layer fails the cast and nothing is copied.
void CsvRootVisual::CopySettings(const CsvRoot& other) {
  if (auto* from = dynamic_cast<const CsvRootVisual*>(&other)) CopyFrom(*from);
}

// The last two entries go through the virtual getters so that a derived class's own colours are
// included. Where the getters are not overridden, the face and active colours appear twice, so the
// list can hold duplicates.
void CsvRootVisual::CollectColours(CsvColourArray& colours) const {
  for (COLORREF c :
       {m_fillColour, m_textColour, m_frameColour, m_faceColour, m_activeColour, GetColour(),
        GetActiveColour()})
    colours.push_back(c);
}

// The requested rectangle takes on the effective one, dropping any difference that SetRect's
// limits or SetEffectiveRect had left between them.
void CsvRootVisual::CommitRect(CsvView* view) {
  m_trackRect = m_rect;
  m_moved = 0;
}

// Invalidates before and after the change, so that both the place left and the place returned to
// are repainted.
void CsvRootVisual::RestoreRect(CsvView* view) {
  const RECT saved = m_trackRect;
  InvalidateThrough(view);
  SetRect(saved);
  m_moved = 0;
  InvalidateThrough(view);
}

void CsvRootVisual::InvalidateThrough(CsvView* view) {
  if (view)
    view->InvalidateVisual(this, 0);
  else
    Invalidate();
}

// The comparison is with the requested rectangle, from which the callers start, so repeating a
// request causes no repaint and no notification. The system is told last, when the new rectangle
// is in place.
void CsvRootVisual::MoveTo(const RECT& rect, CsvView* view) {
  if (CsvRectEqual(rect, m_trackRect)) return;
  m_moved = 1;
  InvalidateThrough(view);
  SetRect(rect);
  InvalidateThrough(view);
  if (CscSystem* system = GetSystem()) CsvShell().NotifyDocumentValue(system, 1);
}

// Starting from the requested rectangle lets a move be retraced. With a left-right span of 0 to
// 10, a delta of -20 requests -20 to -10 while the effective span is held at -9 to 1; a delta of
// +20 then brings both back to 0 to 10.
void CsvRootVisual::Offset(POINT delta, CsvView* view) {
  if (delta.x == 0 && delta.y == 0) return;
  RECT r = m_trackRect;
  r.left += delta.x;
  r.right += delta.x;
  r.top += delta.y;
  r.bottom += delta.y;
  MoveTo(r, view);
}

// Takes the new position of the edges named by the code, not a distance. Sides may cross here,
// since SetRect puts them in order: dragging the right edge of 10 to 50 to x = 4 gives 4 to 10.
void CsvRootVisual::ResizeByHandle(int32_t code, int32_t x, int32_t y, CsvView* view) {
  RECT r = m_trackRect;
  switch (code) {
    case kCsvSizeTopLeft: r.left = x; r.top = y; break;
    case kCsvSizeTop: r.top = y; break;
    case kCsvSizeTopRight: r.right = x; r.top = y; break;
    case kCsvSizeRight: r.right = x; break;
    case kCsvSizeBottomRight: r.right = x; r.bottom = y; break;
    case kCsvSizeBottom: r.bottom = y; break;
    case kCsvSizeBottomLeft: r.left = x; r.bottom = y; break;
    case kCsvSizeLeft: r.left = x; break;
    default: {
      // Any other code moves the top-left corner to the point.
      const int32_t w = r.right - r.left;
      const int32_t h = r.bottom - r.top;
      r = RECT{x, y, x + w, y + h};
      break;
    }
  }
  MoveTo(r, view);
}

// The relative form: the edges named by the code move by the delta, and any other code shifts all
// four, which keeps the size.
void CsvRootVisual::ResizeByHandleDelta(int32_t code, int32_t dx, int32_t dy, CsvView* view) {
  if (dx == 0 && dy == 0) return;
  RECT r = m_trackRect;
  switch (code) {
    case kCsvSizeTopLeft: r.left += dx; r.top += dy; break;
    case kCsvSizeTop: r.top += dy; break;
    case kCsvSizeTopRight: r.right += dx; r.top += dy; break;
    case kCsvSizeRight: r.right += dx; break;
    case kCsvSizeBottomRight: r.right += dx; r.bottom += dy; break;
    case kCsvSizeBottom: r.bottom += dy; break;
    case kCsvSizeBottomLeft: r.left += dx; r.bottom += dy; break;
    case kCsvSizeLeft: r.left += dx; break;
    default:
      r.left += dx;
      r.right += dx;
      r.top += dy;
      r.bottom += dy;
      break;
  }
  MoveTo(r, view);
}

// Sets both rectangles. The requested one is put in order and shifted, not cropped, towards the
// scene extent; the effective one is derived from it and is at least one unit in each direction.
void CsvRootVisual::SetRect(const RECT& rect) {
  RECT t = CsvNormalised(rect);
  const int32_t e = kCsvSceneExtent;
  auto shiftX = [&t](int32_t d) { t.left += d; t.right += d; };
  auto shiftY = [&t](int32_t d) { t.top += d; t.bottom += d; };
  // The right and bottom limits come last and win when a rectangle is wider or higher than the
  // whole range: -5000 to 4000 is first shifted to -4096 to 4904 and ends as -4904 to 4096.
  if (t.left < -e) shiftX(-e - t.left);
  if (t.top < -e) shiftY(-e - t.top);
  if (t.right > e) shiftX(-(t.right - e));
  if (t.bottom > e) shiftY(-(t.bottom - e));
  m_trackRect = t;

  RECT r = t;
  // The edge that stayed put is kept and the other pushed out by one unit. With an old span of 10
  // to 50, dragging the right edge to 10 gives 10 to 11, and dragging the left edge to 50 gives 49
  // to 50. This has to read m_rect before it is overwritten below.
  if (r.right - r.left < 1) {
    if (r.left == m_rect.left)
      r.right = r.left + 1;
    else
      r.left = r.right - 1;
  }
  if (r.bottom - r.top < 1) {
    if (r.top == m_rect.top)
      r.bottom = r.top + 1;
    else
      r.top = r.bottom - 1;
  }
  auto moveX = [&r](int32_t d) { r.left += d; r.right += d; };
  auto moveY = [&r](int32_t d) { r.top += d; r.bottom += d; };
  // Keeps at least one unit on the positive side, while left and top may stay negative.
  if (r.right < 1) moveX(1 - r.right);
  if (r.bottom < 1) moveY(1 - r.bottom);
  // The requested rectangle already ends within the extent, so these two act only when the
  // widening above has pushed an edge one unit past it.
  if (r.right > e) moveX(e - r.right);
  if (r.bottom > e) moveY(e - r.bottom);
  m_rect = r;
}

// A value below 1 keeps the current measure of that direction alone: a size of 0 by 30 changes
// only the height. The top-left corner is the fixed point, unless SetRect has to shift the result.
void CsvRootVisual::SetSize(SIZE size) {
  RECT r = m_trackRect;
  r.right = r.left + (size.cx < 1 ? m_trackRect.right - m_trackRect.left : size.cx);
  r.bottom = r.top + (size.cy < 1 ? m_trackRect.bottom - m_trackRect.top : size.cy);
  SetRect(r);
}

// Asked before any port label is laid out, by both part lookups and by HitTestFull.
bool CsvRootVisual::IsOwnerPortKind() const {
  switch (OwnerType()) {
    case CsoTypeModule:
    case CsoTypeCaption:
    case CsoTypeGate:
    case CsoTypeOutPort:
    case CsoTypeInPort:
      return true;
    default:
      return false;
  }
}

CscSystem* CsvRootVisual::GetSystem() const {
  return GetOwner() ? GetOwner()->GetOwner() : nullptr;
}

int32_t CsvRootVisual::GetRunMode() const {
  CscSystem* system = GetSystem();
  return system ? CsoSystem().GetRunMode(system) : 0;
}

uint32_t CsvRootVisual::GetRunClock() const {
  CscSystem* system = GetSystem();
  return system ? CsoSystem().GetRunClock(system) : 0;
}

bool CsvRootVisual::IsSceneVisual() const {
  return GetOwner() && GetOwner()->GetSceneVisual() == this;
}
bool CsvRootVisual::IsSystemVisual() const {
  return GetOwner() && GetOwner()->GetSystemVisual() == this;
}
bool CsvRootVisual::IsConnectVisual() const {
  return GetOwner() && GetOwner()->GetConnectVisual() == this;
}
int32_t CsvRootVisual::OwnerType() const {
  return GetOwner() ? GetOwner()->GetObjectType() : 0;
}

void CsvRootVisual::Invalidate() {
  CsvShell().NotifyHint28(GetSystem(), this);
}

// Works on the effective rectangle. Codes outside 5 to 11 fall to the top-left corner, which is
// also how code 4 gets its point.
POINT CsvRootVisual::GetHandlePoint(int32_t code) const {
  const RECT& r = m_rect;
  const int32_t cx = Half(r.left, r.right);
  const int32_t cy = Half(r.top, r.bottom);
  switch (code) {
    case kCsvSizeTop: return {cx, r.top};
    case kCsvSizeTopRight: return {r.right, r.top};
    case kCsvSizeRight: return {r.right, cy};
    case kCsvSizeBottomRight: return {r.right, r.bottom};
    case kCsvSizeBottom: return {cx, r.bottom};
    case kCsvSizeBottomLeft: return {r.left, r.bottom};
    case kCsvSizeLeft: return {r.left, cy};
    default: return {r.left, r.top};
  }
}

// Ports and line boxes, codes 12 and up, stay hidden until a derived class lets them in.
bool CsvRootVisual::IsHandleShown(int32_t code, int32_t selected, const CsvRootArray*) const {
  if (code >= 0 && code <= 3) return true;
  if (code >= 4 && code <= 11) return selected != 0;
  return false;
}

void CsvRootVisual::DefaultPortLabels(CsvPortLabels& labels) const {
  for (auto& t : labels.text) t.Clear();
}

// The texts come first because the layout depends on them. They are handed back too, so that
// callers can skip ports whose label is empty.
void CsvRootVisual::LayoutPorts(CsvHitContext& drawer, RECT (&out)[4],
                                CsvPortLabels& labels) const {
  DefaultPortLabels(labels);
  drawer.LayoutTextLines(m_rect, labels.text, out);
}

// An all-zero result means the visual has no such part. Unlike GetPartRectEx, this gives the plain
// geometry, without asking whether a port has text or a module has a line to step to.
RECT CsvRootVisual::GetPartRect(int32_t code, CsvHitContext& drawer) {
  RECT empty{0, 0, 0, 0};
  if (code >= 4 && code <= 11) return drawer.InflateRectDevice(GetHandlePoint(code), 3);
  const int32_t type = OwnerType();
  if (code == kCsvLabel || code == kCsvFace) {
    if (IsSceneVisual() || type == CsoTypeObject || type == CsoTypePlain ||
        type == CsoTypeImage || type == CsoTypeCaption)
      return empty;
    RECT label{}, face{};
    drawer.LayoutFaceRects(m_rect, GetOwner()->GetLabelText(), label, face);
    return code == kCsvLabel ? label : face;
  }
  if (code >= kCsvPort1 && code <= kCsvPort4) {
    if (!IsOwnerPortKind()) return empty;
    RECT rects[4];
    CsvPortLabels labels;
    LayoutPorts(drawer, rects, labels);
    return rects[code - kCsvPort1];
  }
  // The three boxes stack on the left side, with the line number filling the gap between the other
  // two. For 160 by 80, m is 20 and dx and dy are 10, so from the top they span 10 to 30, 30 to 50
  // and 50 to 70.
  if (code >= kCsvPreviousLine && code <= kCsvLineNumber && type == CsoTypeModule) {
    const int32_t w = m_rect.right - m_rect.left;
    const int32_t h = m_rect.bottom - m_rect.top;
    const int32_t m = std::min(w, h) / 4;
    const int32_t dx = w / 16;
    const int32_t dy = h / 4 - m / 2;
    if (code == kCsvPreviousLine)
      return RECT{m_rect.left + dx, m_rect.top + dy, m_rect.left + dx + m, m_rect.top + dy + m};
    if (code == kCsvNextLine)
      return RECT{m_rect.left + dx, m_rect.bottom - m - dy, m_rect.left + dx + m,
                  m_rect.bottom - dy};
    return RECT{m_rect.left + dx, m_rect.top + m + dy, m_rect.left + dx + m,
                m_rect.bottom - m - dy};
  }
  return empty;
}

// The lookup behind HitTestHandle, returning only parts that can be hit at the moment. The line
// number box is not among them and comes back empty.
RECT CsvRootVisual::GetPartRectEx(int32_t code, CsvHitContext& drawer) {
  RECT empty{0, 0, 0, 0};
  if (code >= 4 && code <= 11) return drawer.HandleRectAt(GetHandlePoint(code), 3);
  const int32_t type = OwnerType();
  if (code == kCsvLabel || code == kCsvFace) {
    // A module is laid out even as a scene visual, other owners only outside the scene. Without a
    // layout the whole rectangle serves as the face and there is no label part.
    const bool laidOut =
        type == CsoTypeModule || (!HasNoFaceLayout(type) && !IsSceneVisual() && GetOwner());
    if (!laidOut) return code == kCsvFace ? m_rect : empty;
    RECT label{}, face{};
    drawer.LayoutFaceRects(m_rect, GetOwner()->GetLabelText(), label, face);
    return code == kCsvLabel ? label : face;
  }
  if (code >= kCsvPort1 && code <= kCsvPort4) {
    if (!IsOwnerPortKind()) return empty;
    RECT rects[4];
    CsvPortLabels labels;
    LayoutPorts(drawer, rects, labels);
    const int32_t i = code - kCsvPort1;
    // An empty label leaves nothing to hit, except on a module, whose ports keep their areas.
    if (type != CsoTypeModule && labels.text[i].IsEmpty()) return empty;
    return rects[i];
  }
  if ((code == kCsvPreviousLine || code == kCsvNextLine) && type == CsoTypeModule) {
    const int32_t current = CsvShell().GetModuleCurrentLine(GetOwner());
    const int32_t last = CsvShell().GetModuleLineCount(GetOwner()) - 1;
    if (code == kCsvPreviousLine && current < 1) return empty;
    if (code == kCsvNextLine && current >= last) return empty;
    return GetPartRect(code, drawer);
  }
  return empty;
}

// Opposite handles lie four codes apart and share a cursor.
int32_t CsvRootVisual::GetHandleCursor(int32_t code) const {
  switch (code) {
    case 4: case 8: return kCsvCursorSizeNWSE;
    case 5: case 9: return kCsvCursorSizeNS;
    case 6: case 10: return kCsvCursorSizeNESW;
    case 7: case 11: return kCsvCursorSizeWE;
    default: return kCsvCursorArrow;
  }
}

// The comparison is strict, so rectangles that only share an edge, such as 0 to 10 and 10 to 20,
// do not intersect. Contains, by contrast, accepts equal edges.
bool CsvRootVisual::Intersects(const RECT& r) const {
  const RECT a = CsvNormalised(r);
  const RECT b = CsvNormalised(m_rect);
  return std::max(a.left, b.left) < std::min(a.right, b.right) &&
         std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
}

bool CsvRootVisual::Contains(const RECT& r) const {
  const RECT a = CsvNormalised(r);
  const RECT b = CsvNormalised(m_rect);
  return a.left >= b.left && a.right <= b.right && a.top >= b.top && a.bottom <= b.bottom;
}

// Runs downwards so that the smaller parts win over what they lie on: line boxes and ports first,
// then size handles, then face and label. 0 means that no part was hit.
int32_t CsvRootVisual::HitTestHandle(int32_t x, int32_t y, int32_t selected,
                                     CsvHitContext& drawer) {
  for (int32_t code = 18; code >= 1; --code) {
    if (!IsHandleShown(code, selected, drawer.GetVisualList())) continue;
    if (CsvPointIn(GetPartRectEx(code, drawer), x, y)) return code;
  }
  return 0;
}

// Draws over a white pixel and then over a black one. White paint looks untouched in the first
// pass but shows in the second; a pixel the visual does not paint stays white, then black. The
// pixel keeps whatever the last pass left in it.
bool CsvRootVisual::ProbeCovers(int32_t x, int32_t y, CsvHitContext& drawer, int32_t state) {
  drawer.SetPixelAt(x, y, RGB(255, 255, 255));
  drawer.DrawForProbe(*this, state);
  if (!IsWhite(drawer.GetPixelAt(x, y))) return true;
  drawer.SetPixelAt(x, y, RGB(0, 0, 0));
  drawer.DrawForProbe(*this, state);
  return !IsBlack(drawer.GetPixelAt(x, y));
}

// Handle and distance are filled in even on a miss. The distance is squared, which is enough for
// comparing: 3 and 4 units off the centre give 25. For a scene visual without probe, exact is left
// as the caller had it.
bool CsvRootVisual::HitTestExact(int32_t x, int32_t y, int32_t state, CsvHitContext& drawer,
                                 bool probe, int32_t* handle, double* distance,
                                 int32_t* exact) {
  if (handle) *handle = HitTestHandle(x, y, state, drawer);
  const bool inside = CsvPointIn(m_rect, x, y);
  if (distance) {
    const double dx = std::abs(x - Half(m_rect.left, m_rect.right));
    const double dy = std::abs(y - Half(m_rect.top, m_rect.bottom));
    *distance = dx * dx + dy * dy;
  }
  if (!inside) {
    if (exact) *exact = 0;
    return false;
  }
  if (exact) {
    if (!IsSceneVisual()) {
      *exact = 1;
    } else if (probe) {
      *exact = ProbeCovers(x, y, drawer, 0) ? 1 : 0;
    }
  }
  return true;
}

// Must not call HitTestExact, since captions and modules forward that one to here and the two
// would recurse without end.
bool CsvRootVisual::HitTest(int32_t x, int32_t y, int32_t state, CsvHitContext& drawer,
                            bool probe, int32_t* handle, double* distance, int32_t* exact) {
  return HitTestFull(x, y, state, drawer, probe, handle, distance, exact);
}

// Differs from the base HitTestExact in accepting port labels, in probing every visual and not
// just the scene one, and in drawing the probe with the item's current state instead of 0. Without
// probe a hit leaves exact unchanged.
bool CsvRootVisual::HitTestFull(int32_t x, int32_t y, int32_t state, CsvHitContext& drawer,
                                bool probe, int32_t* handle, double* distance,
                                int32_t* exact) {
  if (handle) *handle = HitTestHandle(x, y, state, drawer);
  bool inside = CsvPointIn(m_rect, x, y);
  if (distance) {
    const double dx = std::abs(x - Half(m_rect.left, m_rect.right));
    const double dy = std::abs(y - Half(m_rect.top, m_rect.bottom));
    *distance = dx * dx + dy * dy;
  }
  // Labels lie beside the visual, so they are tried only after the rectangle has missed, and only
  // for the single selection.
  if (!inside && IsOwnerPortKind() && CsvShell().GetSingleSelection(GetSystem()) == this) {
    RECT rects[4];
    CsvPortLabels labels;
    LayoutPorts(drawer, rects, labels);
    for (int32_t i = 0; i < 4 && !inside; ++i)
      inside = !labels.text[i].IsEmpty() && CsvPointIn(rects[i], x, y);
  }
  if (!inside) {
    if (exact) *exact = 0;
    return false;
  }
  if (exact && probe)
    *exact = ProbeCovers(x, y, drawer, CsvShell().GetItemState(GetSystem(), this)) ? 1 : 0;
  return true;
}

// Only a connect visual depends on the shell's answer; a visual without an owner is none and
// counts as shown.
bool CsvRootVisual::IsShown() const {
  if (!IsConnectVisual()) return true;
  return CsvShell().IsConnectVisualShown(GetSystem(), this);
}
