/*
 * Holds an ordered list of scene-object pointers and offers it to menus and combo boxes. An
 * entry's index plus a base is its picker id, so some operations null an entry or reuse a null
 * slot instead of shifting the rest. Remapping swaps pointers found in one list for those at the
 * same index in a parallel list. To speed that up, CsoRemapPlaces objects form a per-thread stack
 * of hash indexes, which is consulted before falling back to a linear search.
 */
#include "scene/objects/object_array.h"

#include "base/persist/archive.h"
#include "scene/objects/scene_object.h"

namespace {

// Only the copy is altered: "lamp" is offered as "Lamp", while a name that starts with anything
// outside a-z stays as it is.
CxxTString PickerText(const CsoObject* object) {
  CxxTString text = object->GetName();
  if (!text.IsEmpty() && text[0] >= u'a' && text[0] <= u'z')
    text[0] = static_cast<char16_t>(text[0] - u'a' + u'A');
  return text;
}

}  // namespace

int32_t CsoCommandIdOfIndex(int32_t index, int32_t base) {
  return index < 0 ? 0 : base + index;
}

int32_t CsoIndexOfCommandId(int32_t id, int32_t base) {
  if (id < base) return -1;
  // Widened first, because the difference may not fit 32 bits: id 2147483647 with base -1 gives
  // 2147483648, which fails the limit and yields -1.
  const int64_t index = int64_t{id} - base;
  return index <= 0x7FFF ? static_cast<int32_t>(index) : -1;
}

void CsoObjectArray::Serialize(CxxArchive& archive) {
  CxObArray::Serialize(archive);
  if (archive.IsStoring()) return;
  // Nulling instead of erasing keeps the other indexes, and it makes the static_cast in GetAt
  // valid for loaded entries.
  for (CxObject*& item : Items())
    if (item && !dynamic_cast<CsoObject*>(item)) item = nullptr;
}

bool CsoObjectArray::MayMake(const CxObject& fresh) const {
  return dynamic_cast<const CsoObject*>(&fresh) != nullptr;
}

void CsoObjectArray::CopyFrom(const CsoObjectArray& other) {
  // Sized first, because SetAt ignores an index outside the array. Only pointers are copied, so
  // both arrays refer to the same objects.
  SetSize(other.GetSize());
  for (int32_t i = 0; i < other.GetSize(); ++i) SetAt(i, other.GetAt(i));
}

int32_t CsoObjectArray::GetSize() const {
  return static_cast<int32_t>(Items().size());
}

CsoObject* CsoObjectArray::GetAt(int32_t index) const {
  if (index < 0 || index >= GetSize()) return nullptr;
  return static_cast<CsoObject*>(Items()[index]);
}

void CsoObjectArray::SetAt(int32_t index, CsoObject* object) {
  if (index >= 0 && index < GetSize()) Items()[index] = object;
}

int32_t CsoObjectArray::Add(CsoObject* object) {
  Items().push_back(object);
  return GetSize() - 1;
}

void CsoObjectArray::RemoveAt(int32_t index) {
  if (index >= 0 && index < GetSize()) Items().erase(Items().begin() + index);
}

void CsoObjectArray::SetSize(int32_t size) {
  Items().resize(size < 0 ? 0 : size, nullptr);
}

void CsoObjectArray::Empty() {
  Items().clear();
}

int32_t CsoObjectArray::IndexOf(const CsoObject* object) const {
  return IndexOfFrom(object, 0);
}

int32_t CsoObjectArray::IndexOfFrom(const CsoObject* object, int32_t start) const {
  for (int32_t i = start < 0 ? 0 : start; i < GetSize(); ++i)
    if (GetAt(i) == object) return i;
  return -1;
}

int32_t CsoObjectArray::LastIndexOf(const CsoObject* object) const {
  return LastIndexOfFrom(object, GetSize() - 1);
}

int32_t CsoObjectArray::LastIndexOfFrom(const CsoObject* object, int32_t start) const {
  if (start < 0) return -1;
  for (int32_t i = start < GetSize() ? start : GetSize() - 1; i >= 0; --i)
    if (GetAt(i) == object) return i;
  return -1;
}

int32_t CsoObjectArray::ClearEntry(const CsoObject* object) {
  const int32_t i = IndexOf(object);
  // The slot stays, so later entries keep their indexes and command ids. Only the first occurrence
  // is cleared.
  if (i >= 0) SetAt(i, nullptr);
  return i;
}

int32_t CsoObjectArray::CommandIdOf(const CsoObject* object, int32_t base) const {
  const int32_t i = IndexOf(object);
  return i < 0 ? 0 : base + i;
}

CsoObject* CsoObjectArray::ItemByCommandId(int32_t id, int32_t base) const {
  const int32_t i = CsoIndexOfCommandId(id, base);
  return i < 0 ? nullptr : GetAt(i);
}

void CsoObjectArray::Sort(CsoObjectCompare compare, void* userData) {
  const int32_t n = GetSize();
  if (n < 2) return;
  // A Shell sort with gaps 1, 4, 13, 40 and so on: 20 entries are passed over with gaps 13, 4 and
  // 1. Entries that compare equal may change their relative order, and null entries reach the
  // callback too.
  int32_t gap = 1;
  while (3 * gap + 1 <= n) gap = 3 * gap + 1;
  for (; gap >= 1; gap /= 3) {
    for (int32_t i = gap; i < n; ++i) {
      CsoObject* moving = GetAt(i);
      int32_t j = i;
      while (j >= gap && compare(moving, GetAt(j - gap), userData) < 0) {
        SetAt(j, GetAt(j - gap));
        j -= gap;
      }
      SetAt(j, moving);
    }
  }
}

bool CsoObjectArray::RemapAll(const CsoObjectArray& oldObjects, const CsoObjectArray& newObjects) {
  bool found = false;
  for (int32_t i = 0; i < GetSize(); ++i) {
    const int32_t j = CsoRemapPlaces::IndexIn(oldObjects, GetAt(i));
    if (j < 0) continue;
    // An object whose place lies past the end of newObjects becomes null here, whereas
    // CsoRemapObject leaves such an entry alone. Both outcomes count as found.
    SetAt(i, j < newObjects.GetSize() ? newObjects.GetAt(j) : nullptr);
    found = true;
  }
  return found;
}

void CsoObjectArray::RemoveAll(const CsoObject* object) {
  // Runs from the end, so that RemoveAt shifts only entries already visited.
  for (int32_t i = GetSize() - 1; i >= 0; --i)
    if (GetAt(i) == object) RemoveAt(i);
}

void CsoObjectArray::DeleteAll() {
  while (GetSize() > 0) {
    CsoObject* last = GetAt(GetSize() - 1);
    // All occurrences go before the delete, so in {a, b, a} the object a is deleted once and no
    // pointer to it stays behind.
    RemoveAll(last);
    delete last;
  }
}

int32_t CsoObjectArray::AddUnique(CsoObject* object) {
  const int32_t i = IndexOf(object);
  return i >= 0 ? i : Add(object);
}

int32_t CsoObjectArray::AddToFreeSlot(CsoObject* object) {
  int32_t i = IndexOf(object);
  if (i >= 0) return i;
  // In {a, null, b} a new c takes index 1, and a and b keep their indexes.
  i = IndexOf(nullptr);
  if (i >= 0) {
    SetAt(i, object);
    return i;
  }
  return Add(object);
}

int32_t CsoObjectArray::FillMenu(CsoMenuSink& menu, int32_t base, bool clear,
                                 CsoObjectFilter filter, void* userData) const {
  if (clear) CsoClearMenu(menu);
  for (int32_t i = 0; i < GetSize(); ++i) {
    CsoObject* object = GetAt(i);
    // Ids count places in the whole array, not accepted objects, so that ItemByCommandId can find
    // the object again: if only entries 0 and 2 pass with base 100, the ids are 100 and 102.
    // Without a filter nothing is added.
    if (object && filter && filter(object, userData))
      menu.AppendString(base + i, PickerText(object));
  }
  // The size of the array, not the number of items appended.
  return GetSize();
}

int32_t CsoObjectArray::FillMenuFrom(CsoMenuSink& menu, int32_t base, bool clear,
                                     const CsoObjectArray& other) const {
  if (clear) CsoClearMenu(menu);
  // The order of the items follows the other array, but the ids are places in this one; objects
  // not held here are skipped.
  for (int32_t k = 0; k < other.GetSize(); ++k) {
    CsoObject* object = other.GetAt(k);
    const int32_t i = object ? IndexOf(object) : -1;
    if (i >= 0) menu.AppendString(base + i, PickerText(object));
  }
  return other.GetSize();
}

void CsoObjectArray::FillComboBox(CsoComboSink& combo, int32_t base, CsoObjectFilter filter,
                                  void* userData) const {
  if (!filter) return;
  for (int32_t i = 0; i < GetSize(); ++i) {
    CsoObject* object = GetAt(i);
    if (!object || !filter(object, userData)) continue;
    combo.AddString(PickerText(object));
    combo.SetItemData(combo.GetCount() - 1, base + i);
  }
}

int32_t CsoObjectArray::FillComboBoxFrom(CsoComboSink& combo, int32_t base,
                                         const CsoObjectArray& other) const {
  for (int32_t k = 0; k < other.GetSize(); ++k) {
    CsoObject* object = other.GetAt(k);
    const int32_t i = object ? IndexOf(object) : -1;
    if (i < 0) continue;
    combo.AddString(PickerText(object));
    combo.SetItemData(combo.GetCount() - 1, base + i);
  }
  return other.GetSize();
}

namespace {
thread_local CsoRemapPlaces* g_remapPlaces = nullptr;
}  // namespace

CsoRemapPlaces::CsoRemapPlaces(const CsoObjectArray& objects)
    : m_objects(objects), m_outer(g_remapPlaces) {
  m_places.reserve(static_cast<size_t>(objects.GetSize()));
  // emplace keeps the first index of a repeated object, which agrees with what IndexOf finds.
  for (int32_t i = 0; i < objects.GetSize(); ++i) m_places.emplace(objects.GetAt(i), i);
  g_remapPlaces = this;
}

CsoRemapPlaces::~CsoRemapPlaces() {
  // Puts the enclosing index back, so instances must end in the reverse order of their creation,
  // as scoped locals do.
  g_remapPlaces = m_outer;
}

int32_t CsoRemapPlaces::IndexIn(const CsoObjectArray& objects, const CsoObject* object) {
  for (const CsoRemapPlaces* p = g_remapPlaces; p; p = p->m_outer) {
    // Lists are matched by address, not by content. Once the list matches, an object missing from
    // the index gives -1 without a search.
    if (&p->m_objects != &objects) continue;
    const auto found = p->m_places.find(object);
    return found == p->m_places.end() ? -1 : found->second;
  }
  return objects.IndexOf(object);
}

bool CsoRemapObject(CsoObject** entry, const CsoObjectArray& oldObjects,
                    const CsoObjectArray& newObjects) {
  if (!entry || !*entry) return false;
  const int32_t j = CsoRemapPlaces::IndexIn(oldObjects, *entry);
  if (j < 0) return false;
  CsoObject* replacement = newObjects.GetAt(j);
  if (!replacement) return false;
  *entry = replacement;
  return true;
}

void CsoClearMenu(CsoMenuSink& menu) {
  // Goes backwards because each deletion moves the later items down.
  for (int32_t i = menu.GetItemCount() - 1; i >= 0; --i) menu.DeleteItemAt(i);
}
