/*
 * Keeps a set of ready-made objects, each a private clone paired with a gallery visual, and copies
 * objects both ways between this set and a system. Both directions work alike: the selection is
 * first grown by dependent objects, the chosen objects are cloned, and a last pass points
 * references to the originals at their copies. Objects and visuals are owned here and freed in
 * pairs, while the selection holds bare pointers and must lose an item before that item is freed.
 * Views follow through hints, some sent while the object still exists.
 */
#include "shell/parts/gallery.h"

#include <vector>

#include "base/persist/archive.h"
#include "drawing/visuals/object_visuals.h"
#include "scene/objects/scene_object.h"
#include "shell/catalogue/catalogue.h"
#include "shell/parts/window_selection.h"
#include "shell/system/system.h"

namespace {

constexpr int32_t kHintGalleryDelete = 43;
constexpr int32_t kHintGalleryAdded = 44;
// The subject sent with this hint is the address of the selection list cast to an object pointer,
// so a receiver has to cast it back and must not call object methods on it.
constexpr int32_t kHintGalleryDeleting = 45;
constexpr int32_t kHintGalleryDeleted = 46;
constexpr int32_t kCauseGalleryDelete = 142;

CsvGallery* GalleryVisualOf(CxObject* entry) {
  return dynamic_cast<CsvGallery*>(entry);
}

void DestroyObject(CsoObject* object) {
  if (!object) return;
  object->Detach();
  delete object;
}

// The owner may already be deleted here, as in DeleteItem and DeleteObject, so the pointer is
// cleared before ClearContent runs. The qualified call goes straight to the CsvRoot version and
// bypasses an override.
void DestroyVisual(CsvRootVisual* visual) {
  if (!visual) return;
  visual->CsvRoot::SetOwner(nullptr);
  visual->ClearContent();
  delete visual;
}

}  // namespace

CcdGallery::~CcdGallery() {
  Reset();
}

// Screen switches, screen buttons and the piezo sounder are picked by kind, the rest by type. A
// page outside the three matches nothing, so no item would show on it.
bool CcdGallery::IsOnPage(const CsoObject* object, int32_t page) {
  if (!object) return false;
  const int32_t type = object->GetObjectType();
  const int32_t kind = object->GetKind();
  switch (page) {
    case kSensors:
      return type == CsoTypeSwitch || type == CsoTypeLevel || type == CsoTypeInPort ||
             type == CsoTypeAcceleration || kind == CsdKindScreenSwitch ||
             kind == CsdKindScreenButton || type == CsoTypeGesture || type == CsoTypeRadioRX;
    case kDevices:
      return kind == CsdKindPiezoSounder || type == CsoTypeFlag || type == CsoTypeMotor ||
             type == CsoTypeSign || type == CsoTypeBuggy || type == CsoTypeLEDs ||
             type == CsoTypeServo || type == CsoTypeOutPort;
    case kObjects:
      return type == CsoTypeImage;
    default:
      return false;
  }
}

// A listed type passes whatever its kind; an object of another type still passes if its kind is
// one of the three at the end. CopySelectionToGallery skips what fails here and goes on.
bool CcdGallery::IsCopyable(const CsoObject* object) {
  if (!object) return false;
  switch (object->GetObjectType()) {
    case 1: case 2: case 3: case 4: case 14: case 15: case 17: case 19: case 21: case 23:
    case 25: case 32: case 34: case 37:
      return true;
    default:
      break;
  }
  const int32_t kind = object->GetKind();
  return kind == CsdKindPiezoSounder || kind == CsdKindScreenButton || kind == CsdKindScreenSwitch;
}

// The base data, the page and the rectangle must be read in the order they were written. The page
// travels as 16 bits.
void CcdGallery::Serialize(CxxArchive& archive) {
  CcdView::Serialize(archive);
  if (archive.IsStoring()) {
    uint16_t page = static_cast<uint16_t>(m_page);
    if (archive.WriteWord(page) != 1) archive.Fail(kArchiveTransfer);
    CxxArchiveWriteRect(archive, m_rect);
    return;
  }
  uint16_t page = 0;
  if (archive.ReadWord(page) != 1) archive.Fail(kArchiveTransfer);
  m_page = page;
  CxxArchiveReadRect(archive, m_rect);
}

void CcdGallery::DeleteItem(CsvRootVisual* visual) {
  if (!visual) return;
  DestroyObject(visual->GetOwner());
  DestroyVisual(visual);
}

void CcdGallery::Reset() {
  // The selection only points at the items: it goes first.
  m_selection.RemoveAll();
  // Each visual leaves the array before it is destroyed, so the array does not hold a freed
  // pointer at any point.
  while (m_visuals.GetCount() > 0) {
    CsvRootVisual* visual = m_visuals.Get(m_visuals.GetCount() - 1);
    m_visuals.RemoveAt(m_visuals.GetSize() - 1);
    DeleteItem(visual);
  }
  m_page = kSensors;
}

CsvRootVisual* CcdGallery::FindItem(const CsoObject* object) const {
  if (!object) return nullptr;
  return m_visuals.Get(m_visuals.FindByOwner(object));
}

bool CcdGallery::IsItemShown(const CsvRoot* visual) const {
  return visual && IsOnPage(visual->GetOwner(), m_page);
}

bool CcdGallery::IsItemInBounds(const CsvRoot* visual) const {
  return IsItemShown(visual);
}

void CcdGallery::RefreshVisuals() {
  for (int32_t i = 0; i < GetItemCount(); ++i)
    if (CsvRootVisual* v = GetItem(i)) v->RefreshPictures();
}

int32_t CcdGallery::RemapObjects(const CsoObjectArray& oldObjects, const CsoObjectArray& copies) {
  bool changed = false;
  for (CxObject* entry : m_visuals)
    if (CsvGallery* visual = GalleryVisualOf(entry))
      if (visual->RemapOwner(oldObjects, copies)) changed = true;
  return changed ? 1 : 0;
}

void CcdGallery::CopyFrom(const CcdGallery& other) {
  if (this == &other) return;
  m_rect = other.m_rect;
  const int32_t page = other.m_page;
  // This gallery owns its items: whatever it held before goes.
  Reset();
  m_page = page;
  CsoObjectArray originals, copies;
  // One slot per source visual, null where no clone was made, so that an index in the source still
  // finds its copy. If the second of three is skipped, the slots are copy, null, copy, and a
  // selected third visual (index 2) finds its copy although m_visuals holds it at index 1.
  std::vector<CsvRootVisual*> byIndex;
  for (CxObject* entry : other.m_visuals) {
    CsvGallery* source = GalleryVisualOf(entry);
    CsvGallery* copy = source ? source->CloneWithOwner(m_system) : nullptr;
    byIndex.push_back(copy);
    if (!copy) continue;
    originals.Add(source->GetOwner());
    copies.Add(copy->GetOwner());
    m_visuals.Add(copy);
  }
  // Waits for the end of the loop, since an object may refer to one that stands later in the
  // source.
  RemapObjects(originals, copies);
  for (CxObject* entry : other.m_selection) {
    int32_t i = other.m_visuals.IndexOf(dynamic_cast<CsvRoot*>(entry));
    if (i >= 0 && static_cast<size_t>(i) < byIndex.size() && byIndex[static_cast<size_t>(i)])
      m_selection.AddTail(byIndex[static_cast<size_t>(i)]);
  }
}

bool CcdGallery::HasItemsOfPage(int32_t page) const {
  for (int32_t i = 0; i < GetItemCount(); ++i) {
    CsvRootVisual* v = GetItem(i);
    if (v && IsOnPage(v->GetOwner(), page)) return true;
  }
  return false;
}

void CcdGallery::ClearAllOutputs() {
  for (int32_t i = 0; i < GetItemCount(); ++i)
    if (CsvRootVisual* v = GetItem(i))
      if (CsoObject* owner = v->GetOwner()) owner->ClearOutputs();
}

// Answers the new clone, which the gallery owns, or null when cloning or storing failed. The views
// are told only once the clone is in the array with its visual.
CsoObject* CcdGallery::CopyToGallery(CsoObject* object) {
  if (!object) return nullptr;
  CsoObject* clone = nullptr;
  try {
    clone = object->CloneFor(m_system, 1);
  } catch (...) {
    return nullptr;
  }
  if (!clone) return nullptr;
  clone->ClearOutputs();
  CsvGallery* visual = nullptr;
  try {
    visual = new CsvGallery;
    visual->SetOwner(clone);
    m_visuals.Add(visual);
  } catch (...) {
    // The visual may still be null here, which DestroyVisual accepts. It goes first, while the
    // clone it points to still exists.
    DestroyVisual(visual);
    DestroyObject(clone);
    return nullptr;
  }
  if (m_system) m_system->UpdateAllViews(nullptr, kHintGalleryAdded, clone);
  return clone;
}

// The source view's own selection is grown here and stays grown afterwards.
bool CcdGallery::CopySelectionToGallery(CcdView& source) {
  source.AddReferencedToSelection();
  source.AddOutputPortsToSelection();
  source.AddInputPortsToSelection();
  CsoObjectArray originals, copies;
  for (CxObject* entry : source.GetSelection()) {
    auto* visual = dynamic_cast<CsvRoot*>(entry);
    CsoObject* owner = visual ? visual->GetOwner() : nullptr;
    if (!IsCopyable(owner)) continue;
    if (CsoObject* copy = CopyToGallery(owner)) {
      originals.Add(owner);
      copies.Add(copy);
    }
  }
  // A second pass, because a copy can refer to an object that was copied after it. The arrays run
  // in parallel: original i matches copy i.
  for (int32_t i = 0; i < copies.GetSize(); ++i) copies.GetAt(i)->RemapObjects(originals, copies);
  return copies.GetSize() > 0;
}

// The window is deselected first so that the new copies are not mixed with an earlier selection.
// The list in made is replaced even when nothing was copied, and without a system nothing is
// inserted.
bool CcdGallery::CreateFromGallery(CcdWindowSelection* window, CsoObjectArray* made) {
  if (window) window->DeselectAll();
  AddReferencedToSelection();
  AddOutputPortsToSelection();
  AddInputPortsToSelection();
  CsoObjectArray originals, copies;
  if (m_system) {
    for (CxObject* entry : m_selection) {
      auto* visual = dynamic_cast<CsvRoot*>(entry);
      CsoObject* owner = visual ? visual->GetOwner() : nullptr;
      if (!owner) continue;
      CsoObject* copy = m_system->InsertCopy(owner);
      if (!copy) continue;
      originals.Add(owner);
      copies.Add(copy);
      if (window) window->SelectObject(copy, true);
    }
  }
  for (int32_t i = 0; i < copies.GetSize(); ++i) copies.GetAt(i)->RemapObjects(originals, copies);
  if (made) *made = copies;
  return copies.GetSize() > 0;
}

// Serves codes 71 and 72 alone. The first item of the code's kind is marked because
// CreateFromGallery works from the selection; true says that such an item was found.
bool CcdGallery::CreateFromGalleryByCode(int32_t code, CcdWindowSelection* window,
                                         CsoObjectArray* made) {
  if (code != 71 && code != 72) return false;
  const int32_t kind = CsoCatalogue::KindOf(code);
  for (int32_t i = 0; i < GetItemCount(); ++i) {
    CsvRootVisual* v = GetItem(i);
    if (!v || !v->GetOwner() || v->GetOwner()->GetKind() != kind) continue;
    FlushMarked();
    MarkItem(v);
    CreateFromGallery(window, made);
    return true;
  }
  return false;
}

// The order matters: views hear of the deletion while the object is intact, the other owners drop
// their references, and the visual leaves the selection before anything is freed. An object
// without a visual here is deleted all the same.
void CcdGallery::DeleteObject(CsoObject* object) {
  if (!object) return;
  if (m_system) m_system->UpdateAllViews(nullptr, kHintGalleryDelete, object);
  for (int32_t i = 0; i < GetItemCount(); ++i) {
    CsvRootVisual* v = GetItem(i);
    if (v && v->GetOwner() && v->GetOwner() != object) v->GetOwner()->ForgetObject(object);
  }
  const int32_t index = m_visuals.FindByOwner(object);
  CsvRootVisual* visual = m_visuals.Get(index);
  if (visual) m_selection.Remove(visual);
  DestroyObject(object);
  if (!visual) return;
  m_visuals.RemoveAt(static_cast<size_t>(index));
  DestroyVisual(visual);
}

bool CcdGallery::DeleteSelection() {
  if (m_selection.IsEmpty()) return false;
  AddReferencedToSelection();
  AddOutputPortsToSelection();
  AddInputPortsToSelection();
  // The views repaint what goes; the gallery's own view keeps the list to be deleted.
  if (m_system)
    m_system->UpdateAllViews(nullptr, kHintGalleryDeleting, reinterpret_cast<CsoObject*>(&m_selection));
  // PopMarked needs a non-empty list, hence the test on each pass. DeleteObject sends its own hint
  // per object, while the closing hint and the document notice go out once for the whole
  // selection.
  while (!m_selection.IsEmpty()) {
    CsvRootVisual* v = PopMarked();
    if (v) DeleteObject(v->GetOwner());
  }
  if (m_system) {
    m_system->UpdateAllViews(nullptr, kHintGalleryDeleted, nullptr);
    m_system->NotifyDocument(nullptr, kCauseGalleryDelete);
  }
  return true;
}
