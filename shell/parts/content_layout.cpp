// Where a new or changed object's visual goes in its window, and the commands that move
// whole groups: stacking, moving clear, duplicating, separating and merging modules.
#include <algorithm>
#include <vector>

#include "flowchart/module/module.h"
#include "flowchart/sentences/line_array.h"
#include "scene/devices/value_device.h"
#include "scene/objects/object_links.h"
#include "scene/objects/scene_object.h"
#include "shell/parts/content_views.h"
#include "shell/parts/layout_rects.h"
#include "shell/parts/window_selection.h"
#include "shell/system/system.h"

namespace {

constexpr int32_t kHintModuleChanged = 19;
constexpr int32_t kCauseProperties = 154;

// The const is cast away so that a caller holding a read-only visual can still invalidate it or
// set its rectangle.
CsvRootVisual* VisualOf(const CsvRoot* visual) {
  return CsvVisualOf(const_cast<CsvRoot*>(visual));
}

// A missing visual or owner gives -1, which matches no type filter, because FindOverlap only
// filters on types of zero or more.
int32_t OwnerTypeOf(const CsvRoot* visual) {
  const CsoObject* owner = visual ? visual->GetOwner() : nullptr;
  return owner ? owner->GetObjectType() : -1;
}

bool IsValueDeviceType(int32_t type) {
  switch (type) {
    case 6: case 7: case 8: case 9: case 10: case 13: case 20: case 31: return true;
    default: return false;
  }
}

// Most of these devices are known by their type; a piezo sounder is also recognised by its kind,
// whatever type it reports.
bool IsOutputDeviceForColumn(const CsoObject* object) {
  switch (object->GetObjectType()) {
    case 3: case 4: case 14: case 25: case 32: return true;
    default: return object->GetKind() == CsdKindPiezoSounder;
  }
}

// The default column of an object's visual, or -1 for the origin.
int32_t DefaultColumn(const CsoObject* object) {
  // The first match wins, so the order of the tests is part of the rule. An object of kind 39 and
  // type 17 gets 456 because the kind is tested before the 312 line, and kind 63 gets 24 whatever
  // its type. The columns in use, 24, 168, 312 and 456, lie 144 apart.
  const int32_t type = object->GetObjectType();
  const int32_t kind = object->GetKind();
  if (kind == 63) return 24;
  if (type == 1 || type == 2 || type == 23) return 24;
  if (type == 21) return 168;
  if (kind == CsdKindScreenSwitch || kind == CsdKindScreenButton) return 24;
  if (type == 11 || type == 18) return 168;
  if (type == 34 || type == 37) return 24;
  if (type == 36) return 312;
  if (kind == 39 || kind == 40 || kind == 60) return 456;
  if (type == 17 || type == 19 || IsOutputDeviceForColumn(object) || IsValueDeviceType(type))
    return 312;
  // ApplyDefaultRect takes any negative column as the origin, so a real column must never be
  // negative.
  return -1;
}

RECT Sized(int32_t left, int32_t top, int32_t width, int32_t height) {
  return RECT{left, top, left + width, top + height};
}

// Keeps only sentence `keep`: later ones go from the end, then earlier ones from the front.
void KeepOnlyLine(CsmModule& module, int32_t keep) {
  CsmLineArray* lines = module.Lines();
  if (!lines) return;
  while (lines->GetCount() > keep + 1) lines->DeleteLineAt(lines->GetCount() - 1);
  // With five sentences and keep = 2, the loop above deletes 4 and 3, and this one deletes the
  // front sentence twice, leaving the old sentence 2 alone. The count test keeps at least one
  // sentence when keep lies beyond the end.
  for (int32_t i = 0; i < keep && lines->GetCount() > 1; ++i) lines->DeleteLineAt(0);
}

// Sentence texts and links after the sentences changed.
void RebuildModule(CsmModule& module) {
  // Usage is counted again first, because the removal of unused links depends on which sentences
  // are left. The texts come last, so that they are made from the rebuilt links.
  module.GetLinks().UpdateUsage(&module);
  module.RemoveUnusedLinks();
  module.RebuildLinks();
  if (CsmLineArray* lines = module.Lines()) lines->UpdateAllText();
}

// The content walk's slots hold value devices.
int32_t CollectContent(void* slot, void* userData) {
  // The slot is the address of a device pointer, so it is dereferenced once; an empty slot or a
  // null device adds nothing. userData must be the vector of CsoObject pointers that
  // ClearGroupOfContent passes.
  CsdValue* device = slot ? *static_cast<CsdValue**>(slot) : nullptr;
  if (device) static_cast<std::vector<CsoObject*>*>(userData)->push_back(device);
  return 1;
}

}  // namespace

// --- Default places -------------------------------------------------------------------

void CcdView::ApplyDefaultRect(CsoObject* object) {
  // FindItem is what ties this to one window: it gives the System or the Scene visual of the
  // object. Objects that share a column all get the same rectangle here, so callers that want no
  // overlap must follow with a free-place search.
  CsvRootVisual* v = FindItem(object);
  if (!v) return;
  // An object without an owner is not given a column and goes to the origin.
  const int32_t x = object->GetOwner() ? DefaultColumn(object) : -1;
  if (x < 0)
    v->SetRect(Sized(0, 0, kCcdVisualWidth, kCcdVisualHeight));
  else
    v->SetRect(Sized(x, kCcdDefaultTop, kCcdVisualWidth, kCcdVisualHeight));
}

// The result tells AddObject's caller whether the object has a visual in this window: 1 after
// placing it, 0 if there is none.
int32_t CcdView::UpdateObject(CsoObject* object) {
  if (!FindItem(object)) return 0;
  ApplyDefaultRect(object);
  return 1;
}

// Each update sends the visual back to its default column and searches again from there, even if
// it was already placed; only its size survives. CcdScene differs in leaving a placed visual
// alone.
int32_t CcdSymbol::UpdateObject(CsoObject* object) {
  CsvRootVisual* v = FindItem(object);
  if (!v) return 0;
  // The old rectangle is copied before ApplyDefaultRect overwrites it, since the size is taken
  // from it afterwards.
  const RECT old = v->GetRect();
  ApplyDefaultRect(object);
  if (!CcdIsUnplaced(old)) v->SetSize(SIZE{old.right - old.left, old.bottom - old.top});
  const int32_t type = object->GetObjectType();
  // Images and captions may lie over other visuals, so they skip the search and stay at the
  // default place.
  if (type != CsoTypeImage && type != CsoTypeCaption) PlaceFreeInColumn(object);
  return 1;
}

int32_t CcdScene::UpdateObject(CsoObject* object) {
  CsvRootVisual* v = FindItem(object);
  if (!v) return 0;
  // A visual that already has a place keeps it, so updating an object never undoes where it was
  // put.
  if (!CcdIsUnplaced(v->GetRect())) return 1;
  ApplyDefaultRect(object);
  // The size has to be final before the search below, which tests overlap with the visual's
  // current rectangle.
  v->SetDefaultSize();
  const int32_t type = object->GetObjectType();
  if (type != CsoTypeImage && type != CsoTypeCaption) PlaceFreeInColumn(object);
  return 1;
}

// --- Free places ----------------------------------------------------------------------

CsvRootVisual* CcdView::FindOverlap(const RECT& rect, const CsvRoot* except, int32_t type) const {
  // Returns the first hit in array order, not the nearest. Hidden visuals never block a place, and
  // a negative type lets visuals of any owner type count.
  for (int32_t i = 0; i < GetItemCount(); ++i) {
    CsvRootVisual* v = GetItem(i);
    if (!v || v == except || !IsItemShown(v)) continue;
    if (type >= 0 && OwnerTypeOf(v) != type) continue;
    if (CcdRectsIntersect(v->GetRect(), rect)) return v;
  }
  return nullptr;
}

void CcdView::PlaceFree(CsoObject* object, int32_t type, bool inRow) {
  CsvRootVisual* v = FindItem(object);
  if (!v) return;
  // The search works on a copy of the rectangle, and the visual itself moves once, at the end. It
  // is passed as the exception so that it does not collide with its own old place.
  RECT r = v->GetRect();
  const int32_t width = r.right - r.left;
  const int32_t height = r.bottom - r.top;
  while (FindOverlap(r, v, type)) {
    if (inRow) {
      r = CcdOffsetRect(r, kCcdColumnPitch, 0);
      if (r.right > kCcdCanvas) {
        // Running off the canvas ends the search: the visual goes to the left edge of the same
        // row, even if something is already there. This bound is what makes the loop finish on a
        // crowded canvas.
        r = Sized(0, r.top, width, height);
        break;
      }
    } else {
      r = CcdOffsetRect(r, 0, kCcdSearchStep);
      if (r.bottom > kCcdCanvas) {
        // The column search gives up in the same way, at the top of the column and with overlap
        // accepted.
        r = Sized(r.left, 0, width, height);
        break;
      }
    }
  }
  v->SetRect(r);
}

void CcdView::PlaceFreeInColumn(CsoObject* object) {
  PlaceFree(object, -1, false);
}

void CcdView::PlaceFreeAmongType(CsoObject* object) {
  // Only visuals of the object's own type count as obstacles here, so it may come to lie over
  // other types.
  if (object) PlaceFree(object, object->GetObjectType(), false);
}

void CcdView::PlaceFreeInRow(CsoObject* object) {
  PlaceFree(object, -1, true);
}

// --- Placing next to others -----------------------------------------------------------

void CcdView::PlaceRightOf(CsoObject* anchor, CsoObject* object) {
  if (!anchor || !object) return;
  CsvRootVisual* a = FindItem(anchor);
  CsvRootVisual* v = FindItem(object);
  if (!a || !v) return;
  const RECT ar = a->GetRect();
  const RECT vr = v->GetRect();
  const int32_t width = vr.right - vr.left;
  const int32_t height = vr.bottom - vr.top;
  // The preferred place is level with the anchor's top, one gap to its right. It is kept so that a
  // failed search can return to it.
  const RECT first = Sized(ar.right + kCcdGapRight, ar.top, width, height);
  // For a module anchor only the visuals its instructions use are obstacles; for any other anchor
  // the pointer is null and every shown visual counts.
  const CsmModule* module =
      anchor->GetObjectType() == CsoTypeModule ? dynamic_cast<const CsmModule*>(anchor) : nullptr;
  auto obstacle = [&](const RECT& r) -> CsvRootVisual* {
    for (int32_t i = 0; i < GetItemCount(); ++i) {
      CsvRootVisual* o = GetItem(i);
      if (!o || o == v || !IsItemShown(o)) continue;
      if (module && !module->InstructionsUse(o->GetOwner())) continue;
      if (CcdRectsIntersect(o->GetRect(), r)) return o;
    }
    return nullptr;
  };
  RECT r = first;
  while (CsvRootVisual* o = obstacle(r)) {
    // Jumps straight below the visual in the way instead of moving in small steps, then tests
    // again, because the new place may hit another one.
    r = Sized(r.left, o->GetRect().bottom + kCcdGapBelow, width, height);
    if (r.bottom > kCcdCanvas) {
      r = first;
      break;
    }
  }
  v->MoveTo(r, nullptr);
  v->CommitRect(nullptr);
}

void CcdView::PlaceBeside(CsoObject* source, CsoObject* copy) {
  CsvRootVisual* from = FindItem(source);
  CsvRootVisual* to = FindItem(copy);
  if (!from || !to) return;
  // The copy takes over the source's size as well as its shifted position.
  to->SetRect(CcdOffsetRect(from->GetRect(), kCcdBesideX, kCcdBesideY));
}

void CcdView::ArrangeLinked(CsoObject* object) {
  CsvRootVisual* v = FindItem(object);
  if (!v) return;
  // Moves a visual vertically only; its left edge and its size stay as they are.
  auto moveToTop = [](CsvRootVisual* visual, int32_t top) {
    const RECT r = visual->GetRect();
    visual->SetRect(CcdOffsetRect(r, 0, top - r.top));
  };
  const int32_t type = object->GetObjectType();
  if (type == CsoTypeBuggy) {
    const CsoObjectArray& refs = object->References();
    const RECT br = v->GetRect();
    CsvRootVisual* first = refs.GetSize() > 0 ? FindItem(refs.GetAt(0)) : nullptr;
    CsvRootVisual* second = refs.GetSize() > 1 ? FindItem(refs.GetAt(1)) : nullptr;
    if (first) moveToTop(first, br.top);
    // The second reference goes under the buggy, but takes the level of its top when there is no
    // first visual. For a buggy from 100 to 200, the first starts at 100 and the second at 200
    // plus the gap.
    if (second) moveToTop(second, first ? br.bottom + kCcdStackGap : br.top);
    return;
  }
  if (type != CsoTypeOutPort && type != CsoTypeInPort) return;
  const int32_t n = object->GetLinkCount();
  CsvRootVisual* topmost = nullptr;
  for (int32_t i = 0; i < n; ++i) {
    CsvRootVisual* t = FindItem(object->GetLinkTarget(i));
    // The comparison is strict, so of two targets at the same height the one with the lower index
    // is used.
    if (t && (!topmost || t->GetRect().top < topmost->GetRect().top)) topmost = t;
  }
  if (!topmost) return;
  RECT r = topmost->GetRect();
  moveToTop(v, r.top);
  // Targets are stacked downwards from the last index to the first, each taking the topmost one's
  // left edge and size. With three targets, a top of 100 and a height of 40, target 2 lands at 100
  // and target 1 at 140 plus the gap. A target without a visual leaves no hole.
  for (int32_t i = n - 1; i >= 0; --i) {
    CsvRootVisual* t = FindItem(object->GetLinkTarget(i));
    if (!t) continue;
    t->SetRect(r);
    r = CcdOffsetRect(r, 0, (r.bottom - r.top) + kCcdStackGap);
  }
}

// --- Moving groups clear --------------------------------------------------------------

void CcdView::MoveGroupClear(CsvRootArray& group) {
  // Each pass looks for one collision between a member and an outsider, moves the whole group down
  // a step and starts again, since the step may cause a new collision. Members never count as
  // obstacles to each other.
  for (;;) {
    if (group.GetCount() == 0) return;
    bool hit = false;
    for (int32_t g = 0; g < group.GetCount() && !hit; ++g) {
      CsvRootVisual* member = group.Get(g);
      if (!member) continue;
      for (int32_t i = 0; i < GetItemCount() && !hit; ++i) {
        CsvRootVisual* other = GetItem(i);
        if (!other || group.IndexOf(other) >= 0 || !IsItemShown(other)) continue;
        hit = CcdRectsIntersect(member->GetRect(), other->GetRect());
      }
    }
    if (!hit) return;
    // The room is checked for every member before any of them moves, so the group keeps its shape.
    // If one would leave the canvas, the group stays where the earlier steps brought it, still
    // overlapping.
    for (int32_t g = 0; g < group.GetCount(); ++g)
      if (CsvRootVisual* member = group.Get(g))
        if (member->GetRect().bottom + kCcdSearchStep > kCcdCanvas) return;
    for (int32_t g = 0; g < group.GetCount(); ++g)
      if (CsvRootVisual* member = group.Get(g))
        member->SetRect(CcdOffsetRect(member->GetRect(), 0, kCcdSearchStep));
  }
}

void CcdView::ClearGroup(CsoObject* object, const std::vector<CsoObject*>& members) {
  CsvRootVisual* v = FindItem(object);
  if (!v) return;
  CsvRootArray group;
  group.Add(v);
  for (CsoObject* member : members)
    if (CsvRootVisual* m = FindItem(member)) group.AddUnique(m);
  // An object with no other member visible to this window is left where it is; AddUnique keeps a
  // member named twice from counting twice.
  if (group.GetCount() >= 2) MoveGroupClear(group);
}

void CcdView::ClearGroupOfContent(CsoObject* object) {
  if (!object) return;
  std::vector<CsoObject*> members;
  object->VisitContent(&CollectContent, &members);
  ClearGroup(object, members);
}

void CcdView::ClearGroupOfReferences(CsoObject* object) {
  if (!object) return;
  const CsoObjectArray& refs = object->References();
  std::vector<CsoObject*> members;
  // Only the first two references join the group, the same two that ArrangeLinked places beside a
  // buggy.
  for (int32_t i = 0; i < refs.GetSize() && i < 2; ++i) members.push_back(refs.GetAt(i));
  ClearGroup(object, members);
}

void CcdView::ClearGroupOfLinks(CsoObject* object) {
  if (!object) return;
  std::vector<CsoObject*> members;
  for (int32_t i = 0; i < object->GetLinkCount(); ++i) members.push_back(object->GetLinkTarget(i));
  ClearGroup(object, members);
}

// --- Copying and module commands ------------------------------------------------------

void CcdView::DuplicateSelection(CcdWindowSelection* window) {
  if (!m_system) return;
  // Referenced objects are copied along, so that RemapObjects can point the copies at each other
  // instead of at the originals.
  AddReferencedToSelection();
  CsoObjectArray sources, copies;
  // Owners are gathered first, so that no object is inserted while the selection list is being
  // walked.
  std::vector<CsoObject*> owners;
  for (CxObject* entry : m_selection)
    if (auto* visual = dynamic_cast<CsvRoot*>(entry))
      if (CsoObject* owner = visual->GetOwner()) owners.push_back(owner);
  for (CsoObject* owner : owners) {
    CsoObject* copy = m_system->InsertCopy(owner);
    // An object that cannot be copied is left out of both arrays, which keeps sources and copies
    // paired by index.
    if (!copy) continue;
    sources.Add(owner);
    copies.Add(copy);
  }
  for (int32_t i = 0; i < copies.GetSize(); ++i) {
    CsoObject* copy = copies.GetAt(i);
    // This needs a second loop: a copy can refer to one made later, so all pairs must exist before
    // any is remapped. Module texts are refreshed after that, from the remapped objects.
    copy->RemapObjects(sources, copies);
    m_system->PlaceBeside(sources.GetAt(i), copy);
    if (auto* module = dynamic_cast<CsmModule*>(copy))
      if (CsmLineArray* lines = module->Lines()) lines->UpdateAllText();
  }
  if (!window) return;
  window->DeselectAll();
  for (int32_t i = 0; i < copies.GetSize(); ++i) window->SelectObject(copies.GetAt(i), true);
}

bool CcdView::SeparateModule(CsvRoot* visual) {
  auto* module = visual ? dynamic_cast<CsmModule*>(visual->GetOwner()) : nullptr;
  if (!module || module->GetObjectType() != CsoTypeModule || module->GetLineCount() < 2 ||
      !m_system)
    return false;
  if (CsvRootVisual* v = VisualOf(visual)) v->Invalidate();
  const int32_t count = module->GetLineCount();
  // Every copy is made before the source gives up a sentence: a copy that cannot be
  // made would otherwise lose its sentence.
  std::vector<CsmModule*> copies;
  for (int32_t i = 1; i < count; ++i) {
    auto* copy = dynamic_cast<CsmModule*>(m_system->InsertCopy(module));
    if (!copy) {
      // On failure the copies made so far are removed, and the source still has all its sentences.
      for (CsmModule* made : copies) m_system->RemoveObject(made);
      return false;
    }
    copies.push_back(copy);
  }
  CsvRootVisual* sourceScene = VisualOf(module->GetSceneVisual());
  CsvRootVisual* sourceSystem = VisualOf(module->GetSystemVisual());
  for (int32_t i = 1; i < count; ++i) {
    CsmModule* copy = copies[static_cast<size_t>(i - 1)];
    // Copy i keeps sentence i and the source keeps sentence 0. With three sentences, copies[0]
    // keeps sentence 1 one step below the source, and copies[1] keeps sentence 2 two steps below.
    KeepOnlyLine(*copy, i);
    const int32_t down = kCcdSeparateStep * i;
    if (CsvRootVisual* scene = VisualOf(copy->GetSceneVisual()); scene && sourceScene)
      scene->SetRect(CcdOffsetRect(sourceScene->GetTrackRect(), 0, down));
    if (CsvRootVisual* system = VisualOf(copy->GetSystemVisual()); system && sourceSystem)
      system->SetRect(CcdOffsetRect(sourceSystem->GetTrackRect(), 0, down));
    RebuildModule(*copy);
    if (CsvRootVisual* v = VisualOf(copy->GetSystemVisual())) v->Invalidate();
    Notify(kHintModuleChanged, copy);
  }
  KeepOnlyLine(*module, 0);
  RebuildModule(*module);
  if (CsvRootVisual* v = VisualOf(visual)) v->Invalidate();
  Notify(kHintModuleChanged, module);
  NotifyDocument(module, kCauseProperties);
  return true;
}

bool CcdView::MergeSelectedModules() {
  if (!m_system) return false;
  // The modules are held apart from m_selection, because the merge loop unmarks them as it goes.
  std::vector<CsvRootVisual*> modules;
  for (CxObject* entry : m_selection) {
    CsvRootVisual* v = VisualOf(dynamic_cast<CsvRoot*>(entry));
    if (v && OwnerTypeOf(v) == CsoTypeModule && dynamic_cast<CsmModule*>(v->GetOwner()))
      modules.push_back(v);
  }
  if (modules.size() < 2) return false;
  // Reading order decides the result: the topmost module becomes the target and the others add
  // their sentences from top to bottom. Modules with equal rectangles keep their selection order.
  std::stable_sort(modules.begin(), modules.end(), [](CsvRootVisual* a, CsvRootVisual* b) {
    const RECT& p = a->GetRect();
    const RECT& q = b->GetRect();
    if (p.top != q.top) return p.top < q.top;
    if (p.bottom != q.bottom) return p.bottom < q.bottom;
    if (p.left != q.left) return p.left < q.left;
    return p.right < q.right;
  });
  auto* target = dynamic_cast<CsmModule*>(modules.front()->GetOwner());
  for (size_t i = 1; i < modules.size(); ++i) {
    CsvRootVisual* otherVisual = modules[i];
    auto* other = dynamic_cast<CsmModule*>(otherVisual->GetOwner());
    modules.front()->Invalidate();
    otherVisual->Invalidate();
    target->MoveLinesFrom(*other);
    // The links are brought up to date while the emptied module still exists, before it is removed
    // below.
    target->GetLinks().UpdateUsage(target);
    target->RebuildLinks();
    target->SetChanged(1);
    // The removal deletes the visual: it must not stay behind in the selection.
    UnmarkItem(otherVisual);
    // The vector still holds the removed visual's pointer, but sorting is over and the loop does
    // not come back to that index.
    m_system->RemoveObject(other);
    Notify(kHintModuleChanged, target);
  }
  NotifyDocument(target, kCauseProperties);
  return true;
}
