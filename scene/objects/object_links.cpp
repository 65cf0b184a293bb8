/*
 * Stores and edits the links from one object to others, each a target pointer with three integer
 * flags. The array owns its link records but not their targets: a link is claimed on entering, and
 * the methods here that drop one also delete it. AddOrUpdate and Merge search by target first and
 * so reuse an existing link, while Add appends without looking.
 */
#include "scene/objects/object_links.h"

#include <algorithm>
#include <new>

#include "base/persist/archive_error.h"
#include "base/persist/container_archive.h"
#include "scene/objects/scene_archive.h"
#include "scene/objects/scene_object.h"

// CsmLink

void CsmLink::Serialize(CxxArchive& archive) {
  // Loading follows the same order, target and then flags. The claim is not stored; the array that
  // loads the link sets it.
  if (archive.IsStoring()) {
    CsoWriteObject(archive, m_target);
    CsoPutI32(archive, m_first);
    CsoPutI32(archive, m_second);
    CsoPutI32(archive, m_third);
    return;
  }
  m_target = CsoReadObject<CsoObject>(archive);
  m_first = CsoGetI32(archive);
  m_second = CsoGetI32(archive);
  m_third = CsoGetI32(archive);
}

bool CsmLink::ReplaceObject(const CsoObjectArray& oldObjects, const CsoObjectArray& newObjects) {
  return CsoRemapObject(&m_target, oldObjects, newObjects);
}

// m_claimed is not copied: a copy starts unclaimed, and a link already held by an array keeps its
// claim when it is assigned to.
void CsmLink::CopyConstruct(const CsmLink& other) {
  m_target = other.m_target;
  m_first = other.m_first;
  m_second = other.m_second;
  m_third = other.m_third;
}

CsmLink& CsmLink::Assign(const CsmLink& other) {
  CopyConstruct(other);
  return *this;
}

// CsmLinkArray

CsmLinkArray::~CsmLinkArray() {
  RemoveAll();
}

void CsmLinkArray::Serialize(CxxArchive& archive) {
  if (archive.IsStoring()) {
    CxObArray::Serialize(archive);
    return;
  }
  RemoveAll();
  const uint32_t count = CxxReadContainerCount(archive);
  for (uint32_t i = 0; i < count; ++i) {
    // A record of another class is freed by the archive as what it is; a
    // back-reference is left to its holder. The load ends there.
    CsmLink* link = CsoReadObject<CsmLink>(archive);
    // A null record is skipped, so the array can end up shorter than the stored count.
    if (!link) continue;
    // Taken only once it is known to be a link of its own, so that every link in the
    // array is deleted exactly once, also when the load ends here.
    if (!link->Claim()) {
      // The link is not deleted here, because it belongs to the array that claimed it. Links added
      // before this point stay in this array.
      archive.Fail(kArchiveEmptyObject);
      return;
    }
    CxObArray::Add(link);
  }
}

CsmLink* CsmLinkArray::LinkAt(int32_t n) const {
  if (n < 0 || n >= GetCount()) return nullptr;
  return static_cast<CsmLink*>(GetAt(static_cast<size_t>(n)));
}

void CsmLinkArray::RemoveObject(const CsoObject* object) {
  Remove(object);
}

bool CsmLinkArray::ReplaceObject(const CsoObjectArray& oldObjects,
                                 const CsoObjectArray& newObjects) {
  bool changed = false;
  for (int32_t i = 0; i < GetCount(); ++i)
    if (LinkAt(i)->ReplaceObject(oldObjects, newObjects)) changed = true;
  return changed;
}

int32_t CsmLinkArray::IndexOf(const CsoObject* object) const {
  return IndexOfFrom(object, 0);
}

int32_t CsmLinkArray::IndexOfFrom(const CsoObject* object, int32_t start) const {
  for (int32_t i = std::max(start, 0); i < GetCount(); ++i)
    if (LinkAt(i)->IsTarget(object)) return i;
  return -1;
}

int32_t CsmLinkArray::LastIndexOf(const CsoObject* object) const {
  return LastIndexOfFrom(object, GetCount() - 1);
}

int32_t CsmLinkArray::LastIndexOfFrom(const CsoObject* object, int32_t start) const {
  if (start < 0) return -1;
  for (int32_t i = std::min(start, GetCount() - 1); i >= 0; --i)
    if (LinkAt(i)->IsTarget(object)) return i;
  return -1;
}

// When n is out of range, out is left untouched; otherwise it takes target and flags but keeps its
// own claim state.
bool CsmLinkArray::CopyLinkAt(int32_t n, CsmLink& out) const {
  const CsmLink* link = LinkAt(n);
  if (!link) return false;
  out.Assign(*link);
  return true;
}

CsoObject* CsmLinkArray::GetTargetAt(int32_t n) const {
  const CsmLink* link = LinkAt(n);
  return link ? link->GetTarget() : nullptr;
}

int32_t CsmLinkArray::GetFlagAt(int32_t n) const {
  const CsmLink* link = LinkAt(n);
  return link ? link->GetFirst() : 0;
}

CsmLink* CsmLinkArray::AddOrUpdate(const CsmLink& link) {
  const int32_t at = IndexOf(link.GetTarget());
  // An existing link keeps its position, which matters where the order has a meaning, and takes
  // all three flags, zeros included.
  if (at >= 0) return &LinkAt(at)->Assign(link);
  CsmLink* added = new (std::nothrow) CsmLink(link);
  if (!added) return nullptr;
  added->Claim();
  try {
    // Growing the array may throw. The copy is then held by nobody, so it is deleted and the
    // caller gets null, as after a failed allocation.
    CxObArray::Add(added);
  } catch (...) {
    delete added;
    return nullptr;
  }
  return added;
}

CsmLink* CsmLinkArray::Merge(CsoObject* target, int32_t first, int32_t second, int32_t third) {
  const int32_t at = IndexOf(target);
  if (at >= 0) {
    CsmLink* link = LinkAt(at);
    // With (1, 0, 0) in place, merging (0, 1, 0) gives (1, 1, 0), where AddOrUpdate would leave
    // (0, 1, 0).
    if (first) link->SetFirst(first);
    if (second) link->SetSecond(second);
    if (third) link->SetThird(third);
    return link;
  }
  return AddOrUpdate(CsmLink(target, first, second, third));
}

int32_t CsmLinkArray::Add(CsmLink* link) {
  if (link) link->Claim();
  return static_cast<int32_t>(CxObArray::Add(link));
}

void CsmLinkArray::SetAt(int32_t n, CsmLink* link) {
  // For an index out of range the link is neither claimed nor stored, so it remains the caller's.
  if (n < 0 || n >= GetCount()) return;
  if (link) link->Claim();
  CxObject* old = GetAt(static_cast<size_t>(n));
  CxObArray::SetAt(static_cast<size_t>(n), link);
  // The array owns its links: the one replaced goes.
  if (old != link) delete old;
}

void CsmLinkArray::Remove(const CsoObject* object) {
  const int32_t at = IndexOf(object);
  if (at < 0) return;
  CsmLink* link = LinkAt(at);
  // Taken out before the delete, so that the array does not hold a pointer to a freed link.
  RemoveAt(static_cast<size_t>(at));
  delete link;
}

void CsmLinkArray::RemoveAll() {
  while (!IsEmpty()) {
    CxObject* last = Items().back();
    Items().pop_back();
    delete last;
  }
}

void CsmLinkArray::Assign(const CsmLinkArray& other) {
  // The array is emptied first, so the other one must be a different array; operator= ensures
  // that, and a direct caller has to.
  RemoveAll();
  // Going through AddOrUpdate folds repeated targets: A(1, 0, 0), B, A(0, 1, 0) becomes A(0, 1,
  // 0), B.
  for (int32_t i = 0; i < other.GetCount(); ++i) AddOrUpdate(*other.LinkAt(i));
}

void CsmLinkArray::Sort(CsmLinkCompare compare, void* userData) {
  const int32_t count = GetCount();
  if (count < 2) return;
  std::vector<CxObject*>& items = Items();
  auto at = [&](int32_t i) { return static_cast<const CsmLink*>(items[i]); };
  int32_t gap = 1;
  while (gap <= count) gap = gap * 3 + 1;
  // The gap starts above the count and is divided before use: for 20 links it reaches 40, then
  // runs 13, 4, 1.
  do {
    gap /= 3;
    for (int32_t i = gap; i < count; ++i) {
      CxObject* moving = items[i];
      int32_t j = i;
      while (j >= gap && compare(static_cast<const CsmLink*>(moving), at(j - gap), userData) < 0) {
        // Pointers move within the raw item list, because SetAt would delete the link it
        // overwrites. During a pass one link can sit in two slots, so the callback must not change
        // the array.
        items[j] = items[j - gap];
        j -= gap;
      }
      items[j] = moving;
    }
  } while (gap > 1);
}
