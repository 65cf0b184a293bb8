/*
 * Keeps two lists for a window, the visuals it shows and those selected, and answers questions
 * about bounds, selection and linking from them. Objects are turned into visuals through FindItem,
 * which CcdSymbol and CcdScene define for their own window. Both lists hold plain pointers, so
 * RemoveObject or RemoveObjects has to take an object out before it is deleted. Marking and
 * unmarking set the owner as changed, and unmarking also sends a hint through the system, if there
 * is one. The link mode, together with a single selected module, decides what the link tests
 * accept.
 */
#include "shell/parts/content_views.h"

#include <algorithm>
#include <vector>

#include "base/persist/archive.h"
#include "flowchart/module/module.h"
#include "media/items/media.h"
#include "scene/objects/object_links.h"
#include "scene/objects/scene_object.h"
#include "shell/parts/gallery.h"
#include "shell/parts/layout_rects.h"
#include "shell/parts/media_list.h"
#include "shell/parts/option_part.h"
#include "shell/parts/window_selection.h"
#include "shell/system/system.h"

namespace {

// Update hints of the selection.
constexpr int32_t kHintSelectedObject = 50;
constexpr int32_t kHintUnmarked = 58;

CsvRootVisual* VisualOf(const CsvRoot* visual) {
  return CsvVisualOf(const_cast<CsvRoot*>(visual));
}

CsoObject* OwnerOf(const CsvRoot* visual) {
  return visual ? visual->GetOwner() : nullptr;
}

int32_t OwnerTypeOf(const CsvRoot* visual) {
  const CsoObject* owner = OwnerOf(visual);
  return owner ? owner->GetObjectType() : -1;
}

// Both the reported type and the class must fit; an object that only has the class gives null.
CsmModule* ModuleOf(const CsvRoot* visual) {
  CsoObject* owner = OwnerOf(visual);
  return owner && owner->GetObjectType() == CsoTypeModule ? dynamic_cast<CsmModule*>(owner)
                                                          : nullptr;
}

// LinkTest accepts these parts on the selected module itself, in addition to its handles.
bool IsLinkWordPart(int32_t part) {
  return part == 14 || part == 16 || part == 17 || part == 18;
}

}  // namespace

// --- Archive --------------------------------------------------------------------------

void CcdWriteMedia(CxxArchive& archive, const CaaMedia* item) {
  // A null item is still written, as an empty object of the class, so that the reader finds an
  // entry in its place. A failure is recorded in the archive and not returned.
  bool ok = item ? archive.WriteCxObject(item) : archive.WriteObject(nullptr, "CaaMedia");
  if (!ok) archive.Fail(archive.GetError());
}

CaaMedia* CcdReadMedia(CxxArchive& archive) {
  CaaMedia* item = nullptr;
  if (!archive.ReadObjectAs(item)) archive.Fail(archive.GetError());
  return item;
}

void CcdView::Serialize(CxxArchive& archive) {
  // Only the visuals are stored; the selection and the link mode are not.
  m_visuals.Serialize(archive);
}

// --- Containers and lookups -----------------------------------------------------------

void CcdView::CopyContainers(const CcdView& other) {
  Hook(nullptr);
  if (this == &other) return;
  m_visuals.Assign(other.m_visuals);
  m_selection.Assign(other.m_selection);
}

int32_t CcdView::GetItemCount() const {
  return m_visuals.GetCount();
}

CsvRootVisual* CcdView::GetItem(int32_t index) const {
  return m_visuals.Get(index);
}

int32_t CcdView::FindItemIndex(const CsvRoot* visual) const {
  return m_visuals.IndexOf(visual);
}

CsvRootVisual* CcdView::ItemOfVisual(const CsvRoot* visual) const {
  // Going through the owner means that a visual from another window is translated into this
  // window's visual of the same object.
  return visual ? FindItem(visual->GetOwner()) : nullptr;
}

bool CcdView::IsItemShown(const CsvRoot* visual) const {
  const CsvRootVisual* v = VisualOf(visual);
  return v && v->IsShown();
}

bool CcdView::IsItemInBounds(const CsvRoot* visual) const {
  const CsvRootVisual* v = VisualOf(visual);
  return v && v->IsCountedInBounds();
}

int32_t CcdView::ForEachObject(CsvRoot* visual, CcdObjectCallback callback, void* a, void* b) {
  // The callback runs once, for this visual's owner. A result of 0 can come from the callback or
  // mean that there was no owner or no callback.
  CsoObject* owner = OwnerOf(visual);
  if (!owner || !callback) return 0;
  return callback(owner, a, b);
}

CaaPalette* CcdView::GetPalette() {
  CcdMedia* media = m_system ? m_system->GetDocumentPart() : nullptr;
  return media ? media->GetPalette() : nullptr;
}

int32_t CcdView::AddObject(CsoObject* object) {
  CsvRootVisual* visual = FindItem(object);
  if (!visual) return 0;
  // The visual is listed before it is placed; the search for a free place skips it by pointer, so
  // it does not block itself.
  m_visuals.Add(visual);
  return UpdateObject(object);
}

void CcdView::RemoveObject(CsoObject* object) {
  if (!object) return;
  int32_t i = m_visuals.FindByOwner(object);
  if (i >= 0) m_visuals.RemoveAt(static_cast<size_t>(i));
  // The object and its visuals are deleted next: the selection must not keep pointing
  // at them.
  m_selection.Items().remove_if(
      [object](CxObject* entry) { return OwnerOf(dynamic_cast<CsvRoot*>(entry)) == object; });
}

void CcdView::RemoveObjects(const std::unordered_set<const CsoObject*>& objects) {
  // An entry without an owner is never removed, because it cannot be in the set.
  auto going = [&objects](const CsvRoot* visual) {
    const CsoObject* owner = OwnerOf(visual);
    return owner && objects.count(owner) > 0;
  };
  // Runs from the end so that a removal shifts only entries that were already tested.
  for (int32_t i = m_visuals.GetCount() - 1; i >= 0; --i)
    if (going(m_visuals.Get(i))) m_visuals.RemoveAt(static_cast<size_t>(i));
  m_selection.Items().remove_if(
      [&going](CxObject* entry) { return going(dynamic_cast<CsvRoot*>(entry)); });
}

void CcdView::RefreshVisuals() {
  for (int32_t i = 0; i < GetItemCount(); ++i)
    if (CsvRootVisual* v = GetItem(i)) v->RefreshPictures();
}

int32_t CcdView::RemapObjects(const CsoObjectArray& oldObjects, const CsoObjectArray& copies) {
  // Entries are replaced in place, so drawing order and selection order survive. An owner that is
  // not among the old objects, or has no copy at its index, keeps its entry. The new entry is null
  // if the copy has no visual in this window.
  auto remap = [&](CxObject*& entry) {
    CsoObject* owner = OwnerOf(dynamic_cast<CsvRoot*>(entry));
    if (!owner) return;
    int32_t j = CsoRemapPlaces::IndexIn(oldObjects, owner);
    if (j >= 0 && j < copies.GetSize()) entry = FindItem(copies.GetAt(j));
  };
  for (CxObject*& entry : m_visuals.Items()) remap(entry);
  for (CxObject*& entry : m_selection.Items()) remap(entry);
  return 1;
}

void CcdView::GetItemRect(RECT& rect, const CsvRoot* visual) const {
  const CsvRootVisual* v = VisualOf(visual);
  if (!v) {
    rect = RECT{0, 0, 0, 0};
    return;
  }
  rect = v->GetRect();
  // Outside run mode a module's rectangle grows downwards to make room for its label. GetBounds
  // uses this taller rectangle, while the overlap searches use the bare one.
  if (OwnerTypeOf(v) == CsoTypeModule && (!m_system || m_system->GetRunMode() == 0))
    rect.bottom += CcdModuleLabelAllowance(rect.bottom - rect.top);
}

bool CcdView::UpdateItemRect(CsoObject* object) {
  CsvRootVisual* v = object ? FindItem(object) : nullptr;
  if (!v) return false;
  const RECT placed = v->GetRect();
  v->SetRect(placed);
  v->CommitRect(nullptr);
  return true;
}

int32_t CcdView::GetBounds(RECT& rect, bool full) {
  rect = RECT{0, 0, 0, 0};
  for (int32_t i = 0; i < GetItemCount(); ++i) {
    CsvRootVisual* v = GetItem(i);
    if (!v || !IsItemInBounds(v)) continue;
    RECT r;
    GetItemRect(r, v);
    CcdUniteRect(rect, r);
  }
  return 1;
}

// --- Queries --------------------------------------------------------------------------

CcdOption* CcdView::GetSystemOption() const {
  return m_system ? &m_system->GetOption() : nullptr;
}

CcdGallery* CcdView::GetSystemGallery() const {
  return m_system ? &m_system->GetGallery() : nullptr;
}

bool CcdView::IsDesignMode() const {
  // A window without a system counts as being in design mode, which agrees with the test in
  // GetItemRect.
  return !m_system || m_system->GetRunMode() == 0;
}

bool CcdView::SeveralModulesSelected() const {
  int32_t n = 0;
  for (int32_t i = 0; i < GetItemCount(); ++i) {
    CsvRootVisual* v = ItemOfVisual(GetItem(i));
    // The counter comes last in the condition, so only marked modules raise it, and the walk stops
    // at the second one.
    if (v && IsMarked(v) && OwnerTypeOf(v) == CsoTypeModule && ++n > 1) return true;
  }
  return false;
}

bool CcdView::HasSeveralLines(const CsvRoot* visual) const {
  const CsmModule* module = ModuleOf(visual);
  return module && module->GetLineCount() >= 2;
}

CsvRootVisual* CcdView::GetSingleSelection() const {
  if (m_selection.GetCount() != 1) return nullptr;
  CsvRootVisual* v = VisualOf(dynamic_cast<CsvRoot*>(m_selection.GetHead()));
  // A lone selected visual counts only if its owner is of a port kind; otherwise the result is
  // null, just as for an empty or a multiple selection.
  return v && v->IsOwnerPortKind() ? v : nullptr;
}

bool CcdView::IsSingleSelectedModule(const CsvRoot* visual) const {
  const CsvRootVisual* s = GetSingleSelection();
  // A null visual asks whether the single selection is a module at all, no matter which one.
  return s && OwnerTypeOf(s) == CsoTypeModule && (!visual || visual == s);
}

bool CcdView::IsSelectedModuleObject(const CsoObject* object) const {
  const CsvRootVisual* v = FindItem(object);
  return v && IsSingleSelectedModule(v);
}

bool CcdView::IsModuleLinkMode1(const CsvRoot* visual) const {
  return m_linkMode == 1 && IsSingleSelectedModule(visual);
}

bool CcdView::IsModuleLinkMode2(const CsvRoot* visual) const {
  return m_linkMode == 2 && IsSingleSelectedModule(visual);
}

bool CcdView::IsModuleLinkMode3(const CsvRoot* visual) const {
  return m_linkMode == 3 && IsSingleSelectedModule(visual);
}

// --- Link mode and link tests ---------------------------------------------------------

bool CcdView::SetLinkMode(int32_t mode) {
  // Setting the current mode again reports false and sends no notice.
  if (mode == m_linkMode) return false;
  m_linkMode = mode;
  if (m_system) m_system->NotifySelection();
  return true;
}

bool CcdView::ToggleLinkMode(int32_t mode) {
  // Choosing the mode that is already on switches back to 0, the state with no link mode.
  return SetLinkMode(mode == m_linkMode ? 0 : mode);
}

bool CcdView::DeselectAll() {
  FlushMarked();
  // The mode is written directly and not through SetLinkMode, which would send no notice if the
  // mode was already 0 although the selection has just been emptied.
  m_linkMode = 0;
  if (m_system) m_system->NotifySelection();
  return true;
}

// The three public tests share this one and differ by variant: 0 asks whether a link may be made,
// 1 and 2 whether one is active. All of them fail unless a module is the single selection.
bool CcdView::LinkTest(CsvRoot* a, CsvRoot* b, CsvRoot* visual, int32_t part,
                       int32_t variant) const {
  CsvRootVisual* s = GetSingleSelection();
  CsmModule* module = ModuleOf(s);
  if (!module) return false;
  CsvRoot* target = visual;
  // When both ends are given, one must be the selected module and the other becomes the target;
  // the visual argument is then ignored.
  if (a && b) {
    if (a == s)
      target = b;
    else if (b == s)
      target = a;
    else
      return false;
  }
  if (!target) return false;
  if (target == s) {
    // For a possible link on the module itself only its handles, move codes and link words count,
    // and the link mode is not consulted.
    if (variant == 0)
      return s->IsLinkHandle(part) || s->IsMoveCode(part) || s->IsSizeHandle(part) ||
             IsLinkWordPart(part);
    // The active tests on the module itself know only parts 14 and 15, so any other part is
    // treated as 14.
    if (part != 14 && part != 15) part = 14;
  } else if (!module->IsLinked(OwnerOf(target))) {
    return false;
  }
  // With a mode switched on, only that mode's test decides, and the variant no longer matters.
  switch (m_linkMode) {
    case 1: return module->ConditionAccepts(target, part, 12);
    case 2: return module->ConditionAccepts(target, part, 13);
    case 3: return module->CurrentLineHasObject(target);
    case 0:
      // With no mode on, nothing can be linked, but the active tests go on and accept a match in
      // either condition or in the current line.
      if (variant == 0) return false;
      if (module->ConditionAccepts(target, part, 12) || module->ConditionAccepts(target, part, 13) ||
          module->CurrentLineHasObject(target))
        return true;
      // Variant 2 is the widest: it also accepts an object that the current line holds through a
      // link built from its owner.
      return variant == 2 && module->IsObjectInCurrentLine(CsmLink(OwnerOf(target), 1, 0, 0));
    default: return false;
  }
}

bool CcdView::CanLink(CsvRoot* a, CsvRoot* b, CsvRoot* visual, int32_t part) const {
  return LinkTest(a, b, visual, part, 0);
}

bool CcdView::IsModulePartActive(CsvRoot* a, CsvRoot* b, CsvRoot* visual, int32_t part) const {
  return LinkTest(a, b, visual, part, 1);
}

bool CcdView::IsLinkActive(CsvRoot* a, CsvRoot* b, CsvRoot* visual, int32_t part) const {
  return LinkTest(a, b, visual, part, 2);
}

int32_t CcdView::GetItemState(CsvRoot* visual) const {
  // Motors and servos are offered as targets of the selected module's instruction; they
  // are never linkable themselves, so never the single selection either.
  const int32_t type = OwnerTypeOf(visual);
  // This comes before the marked test, so an offered motor or servo shows 5 even when it is
  // selected. CanLink refuses other visuals while the link mode is 0, so 5 appears only with a
  // mode switched on.
  if ((type == CsoTypeMotor || type == CsoTypeServo) && CanLink(nullptr, nullptr, visual, 3))
    return 5;
  if (!IsMarked(visual)) return 0;
  // A lone selection that is not of a port kind gives 1 and not 2, because GetSingleSelection
  // returns null for it.
  return GetSingleSelection() == visual ? 2 : 1;
}

// --- Selection list -------------------------------------------------------------------

bool CcdView::IsMarked(const CsvRoot* visual) const {
  if (!visual) return false;
  const auto& items = m_selection.Items();
  return std::find(items.begin(), items.end(), static_cast<const CxObject*>(visual)) != items.end();
}

int32_t CcdView::MarkItem(CsvRoot* visual) {
  CsvRootVisual* v = ItemOfVisual(visual);
  if (!v) return 1;
  // Appends without looking for an earlier entry, and sends no hint. Where the visual may already
  // be selected, MarkIfAbsent has to be used.
  m_selection.AddTail(v);
  if (CsoObject* owner = v->GetOwner()) owner->SetChanged(1);
  return 1;
}

void CcdView::UnmarkItem(CsvRoot* visual) {
  CsvRootVisual* v = ItemOfVisual(visual);
  // A visual that was not selected causes no change mark and no hint.
  if (!v || !m_selection.Remove(v)) return;
  if (CsoObject* owner = v->GetOwner()) owner->SetChanged(1);
  Notify(kHintUnmarked, v->GetOwner());
}

CsvRootVisual* CcdView::PopMarked() {
  // The head entry is taken off even when it is not a visual and null is returned, so FlushMarked
  // still comes to an end.
  CsvRootVisual* v = VisualOf(dynamic_cast<CsvRoot*>(m_selection.RemoveHead()));
  if (!v) return nullptr;
  if (CsoObject* owner = v->GetOwner()) owner->SetChanged(1);
  Notify(kHintUnmarked, v->GetOwner());
  return v;
}

void CcdView::FlushMarked() {
  while (!m_selection.IsEmpty()) PopMarked();
}

void CcdView::ClearMarks() {
  // The selected mark of a visual is its membership of the selection list, so the two
  // always agree; what remains is to drop entries that are not visuals of this window.
  auto& items = m_selection.Items();
  // Entries dropped here send no hint and do not set their owner as changed.
  items.remove_if([this](CxObject* entry) {
    return m_visuals.IndexOf(dynamic_cast<CsvRoot*>(entry)) < 0;
  });
}

void CcdView::NotifySelectedObjects() {
  for (CxObject* entry : m_selection) {
    CsoObject* owner = OwnerOf(dynamic_cast<CsvRoot*>(entry));
    if (!owner) return;
    Notify(kHintSelectedObject, owner);
  }
}

// --- Selection growth -----------------------------------------------------------------

void CcdView::MarkIfAbsent(CsoObject* object) {
  if (!object) return;
  CsvRootVisual* v = FindItem(object);
  if (!v) return;
  // Compares owners and not pointers to visuals, so an object selected through any of its visuals
  // is not added twice.
  for (CxObject* entry : m_selection)
    if (OwnerOf(dynamic_cast<CsvRoot*>(entry)) == object) return;
  MarkItem(v);
}

// Each walk visits the visuals it appends too: a std::list keeps its iterators valid
// while entries are added at the tail.
void CcdView::AddReferencedToSelection() {
  auto& items = m_selection.Items();
  for (auto it = items.begin(); it != items.end(); ++it) {
    CsoObject* owner = OwnerOf(dynamic_cast<CsvRoot*>(*it));
    if (!owner) continue;
    const CsoObjectArray& refs = owner->References();
    // The walk reaches references of references as well. It ends even on a cycle: if A refers to B
    // and B to A, B is appended once and A is found already selected.
    for (int32_t i = 0; i < refs.GetSize(); ++i) MarkIfAbsent(refs.GetAt(i));
  }
}

void CcdView::AddLinkTargetsToSelection() {
  auto& items = m_selection.Items();
  for (auto it = items.begin(); it != items.end(); ++it) {
    CsoObject* owner = OwnerOf(dynamic_cast<CsvRoot*>(*it));
    if (!owner) continue;
    // Works like the walk over references, following links from each target it appends.
    for (int32_t i = 0; i < owner->GetLinkCount(); ++i) MarkIfAbsent(owner->GetLinkTarget(i));
  }
}

void CcdView::MarkPortsLinkedTo(bool outputs) {
  const int32_t portType = outputs ? CsoTypeOutPort : CsoTypeInPort;
  // For outputs, the devices that lead to a port are sounders, signs and flags; for inputs, they
  // are switches and input ports themselves.
  auto feedsPort = [outputs](const CsoObject* o) {
    if (outputs)
      return o->IsPiezoSounder() || o->GetObjectType() == CsoTypeSign ||
             o->GetObjectType() == CsoTypeFlag;
    return o->GetObjectType() == CsoTypeSwitch || o->GetObjectType() == CsoTypeInPort;
  };
  auto& items = m_selection.Items();
  for (auto it = items.begin(); it != items.end(); ++it) {
    CsoObject* owner = OwnerOf(dynamic_cast<CsvRoot*>(*it));
    if (!owner || !feedsPort(owner)) continue;
    for (int32_t i = 0; i < GetItemCount(); ++i) {
      CsoObject* port = OwnerOf(GetItem(i));
      // The link is stored in the port, so each port in the window is asked whether it links to
      // the selected device.
      if (port && port->GetObjectType() == portType && port->FindLink(owner) >= 0)
        MarkIfAbsent(port);
    }
  }
  // This second walk must follow the first, since it expands the ports found there. With a sign
  // selected whose port also links to a flag, the first walk adds the port and this one adds the
  // flag. Other ports of that flag are not searched for.
  for (auto it = items.begin(); it != items.end(); ++it) {
    CsoObject* owner = OwnerOf(dynamic_cast<CsvRoot*>(*it));
    if (!owner || owner->GetObjectType() != portType) continue;
    for (int32_t i = 0; i < owner->GetLinkCount(); ++i) MarkIfAbsent(owner->GetLinkTarget(i));
  }
}

void CcdView::AddOutputPortsToSelection() {
  MarkPortsLinkedTo(true);
}

void CcdView::AddInputPortsToSelection() {
  MarkPortsLinkedTo(false);
}

// --- Order ----------------------------------------------------------------------------

namespace {

// The selected visuals go to the front (drawn last) or to the back, each side keeping its
// order; the selection list ends in array order.
void ReorderBySelection(const CcdView& view, CsvRootArray& visuals, CsvRootList& selection,
                        bool toFront) {
  std::vector<CxObject*> selected, others;
  for (CxObject* entry : visuals)
    (view.IsMarked(dynamic_cast<CsvRoot*>(entry)) ? selected : others).push_back(entry);
  // The list may be emptied only now, because IsMarked read it while the visuals were being split
  // above.
  selection.RemoveAll();
  for (CxObject* entry : selected) selection.AddTail(entry);
  std::vector<CxObject*>& first = toFront ? others : selected;
  const std::vector<CxObject*>& last = toFront ? selected : others;
  // For visuals A B C D with D and B selected, bringing to the front gives A C B D, sending to the
  // back gives B D A C, and the selection becomes B D in both cases.
  first.insert(first.end(), last.begin(), last.end());
  visuals.Items() = std::move(first);
}

}  // namespace

void CcdView::BringSelectionToFront() {
  ReorderBySelection(*this, m_visuals, m_selection, true);
}

void CcdView::SendSelectionToBack() {
  ReorderBySelection(*this, m_visuals, m_selection, false);
}

// --- Notifications --------------------------------------------------------------------

void CcdView::Notify(int32_t hint, CsoObject* subject) const {
  // Without a system the hint is dropped, so callers need no test of their own.
  if (m_system) m_system->UpdateAllViews(nullptr, hint, subject);
}

void CcdView::NotifyDocument(CsoObject* subject, int32_t code) const {
  if (m_system) m_system->NotifyDocument(subject, code);
}
