/*
 * Searches and edits the array and the linked list that hold visuals as plain CxObject pointers.
 * An array slot may be null: ClearEntry empties one without moving its neighbours, and
 * AddToFreeSlot fills it again. Searches by identity compare pointers, while searches by owner and
 * the media and colour passes cast first and skip whatever is not a visual. Copies share the
 * visuals, so DeleteAll may run on only one of the holders.
 */
#include "drawing/visuals/visual_lists.h"

#include <algorithm>

namespace {

// Null for an empty slot as well as for an object of another class, so one test covers both.
CsvRootVisual* AsVisual(CxObject* object) {
  return dynamic_cast<CsvRootVisual*>(object);
}

// Visuals live in the array as CxObject pointers; the scene's base is the one the owners
// hold, so the identity comparisons go through it.
const CxObject* AsObject(const CsvRoot* visual) {
  return visual;
}

}  // namespace

CsvRootVisual* CsvRootArray::Get(int32_t index) const {
  if (index < 0 || index >= GetCount()) return nullptr;
  return AsVisual(GetAt(static_cast<size_t>(index)));
}

bool CsvRootArray::MayMake(const CxObject& fresh) const {
  return dynamic_cast<const CsvRootVisual*>(&fresh) != nullptr;
}

int32_t CsvRootArray::IndexOfFrom(const CsvRoot* visual, int32_t start) const {
  // A negative start is raised to 0, and one past the end finds nothing. A null visual matches the
  // first empty slot.
  for (int32_t i = std::max(start, 0); i < GetCount(); ++i)
    if (GetAt(static_cast<size_t>(i)) == AsObject(visual)) return i;
  return -1;
}

int32_t CsvRootArray::IndexOfBackFrom(const CsvRoot* visual, int32_t start) const {
  // A start beyond the end is lowered to the last index. In an empty array that gives -1, so the
  // loop does not run.
  for (int32_t i = std::min(start, GetCount() - 1); i >= 0; --i)
    if (GetAt(static_cast<size_t>(i)) == AsObject(visual)) return i;
  return -1;
}

int32_t CsvRootArray::LastIndexOf(const CsvRoot* visual) const {
  return IndexOfBackFrom(visual, GetCount() - 1);
}

int32_t CsvRootArray::FindByOwnerFrom(const CsoObject* object, int32_t start) const {
  for (int32_t i = std::max(start, 0); i < GetCount(); ++i)
    if (CsvRootVisual* v = Get(i); v && v->GetOwner() == object) return i;
  return -1;
}

int32_t CsvRootArray::FindByOwnerBackFrom(const CsoObject* object, int32_t start) const {
  for (int32_t i = std::min(start, GetCount() - 1); i >= 0; --i)
    if (CsvRootVisual* v = Get(i); v && v->GetOwner() == object) return i;
  return -1;
}

int32_t CsvRootArray::FindLastByOwner(const CsoObject* object) const {
  return FindByOwnerBackFrom(object, GetCount() - 1);
}

bool CsvRootArray::AnyUsesMedia(const CaaMedia* media) const {
  if (!media) return false;
  for (int32_t i = 0; i < GetCount(); ++i)
    if (CsvRootVisual* v = Get(i); v && v->UsesMedia(media)) return true;
  return false;
}

void CsvRootArray::ReleaseMedia(const CaaMedia* media) {
  if (!media) return;
  for (int32_t i = 0; i < GetCount(); ++i)
    if (CsvRootVisual* v = Get(i)) v->ReleaseMedia(media);
}

void CsvRootArray::CollectColours(CsvColourArray& colours) const {
  for (int32_t i = 0; i < GetCount(); ++i)
    if (CsvRootVisual* v = Get(i)) v->CollectColours(colours);
}

int32_t CsvRootArray::ClearEntry(const CsvRoot* visual) {
  // Only the first occurrence is cleared and later indexes stay valid: clearing B in A, B, C
  // leaves A, null, C and answers 1.
  const int32_t i = IndexOf(visual);
  if (i >= 0) SetAt(static_cast<size_t>(i), nullptr);
  return i;
}

int32_t CsvRootArray::PositionAfter(const CsvRoot* visual) const {
  const int32_t i = IndexOf(visual);
  // An insert position, which may equal the count: index 2 gives 3. A visual that is not found
  // gives 0, the front.
  return i < 0 ? 0 : i + 1;
}

void CsvRootArray::RemoveEvery(const CsvRoot* visual) {
  auto& items = Items();
  // Closes the gaps, so indexes behind a removed entry shift down, unlike with ClearEntry.
  items.erase(std::remove(items.begin(), items.end(), AsObject(visual)), items.end());
}

void CsvRootArray::DeleteAll() {
  while (!IsEmpty()) {
    CxObject* last = GetAt(GetSize() - 1);
    // Taken out before it is deleted, so the array does not hold a dead pointer while the
    // destructor runs. A visual must not be listed twice, or it would be deleted twice.
    RemoveAt(GetSize() - 1);
    delete last;
  }
}

void CsvRootArray::Copy(const CsvRootArray& other) {
  // Replaces the entries without deleting the visuals they pointed to.
  if (&other != this) Items() = other.Items();
}

int32_t CsvRootArray::AddUnique(CsvRoot* visual) {
  const int32_t i = IndexOf(visual);
  // A visual already present keeps its place, and its existing index is answered.
  return i >= 0 ? i : static_cast<int32_t>(Add(visual));
}

int32_t CsvRootArray::AddToFreeSlot(CsvRoot* visual) {
  for (int32_t i = 0; i < GetCount(); ++i) {
    if (!GetAt(static_cast<size_t>(i))) {
      SetAt(static_cast<size_t>(i), visual);
      return i;
    }
  }
  return static_cast<int32_t>(Add(visual));
}

CsvRootList::Position CsvRootList::FindByOwner(const CsoObject* object) {
  return std::find_if(begin(), end(), [object](CxObject* p) {
    CsvRootVisual* v = AsVisual(p);
    return v && v->GetOwner() == object;
  });
}

bool CsvRootList::GetOwnerRect(const CsoObject* object, RECT& out) {
  Position p = FindByOwner(object);
  if (p == end()) return false;
  // The cast cannot give null here, since FindByOwner stops only at visuals. When none is found,
  // the output rectangle is left untouched.
  out = AsVisual(*p)->GetRect();
  return true;
}

void CsvRootList::Copy(const CsvRootList& other) {
  if (&other != this) Items() = other.Items();
}

void CsvRootList::DeleteAll() {
  while (!IsEmpty()) delete RemoveHead();
}
