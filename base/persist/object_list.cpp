/*
 * Keeps CxObject pointers in a sequence that grows and shrinks at both ends, archived as a count
 * and one record each. AddTail and AddHead go through CheckRoom first, and so does loading,
 * because it appends with AddTail. Removing or clearing drops pointers without deleting the
 * objects.
 */
#include "base/persist/object_list.h"

#include <stdexcept>

#include "base/persist/archive.h"
#include "base/persist/container_archive.h"

CxObList::CxObList() = default;
CxObList::~CxObList() = default;

void CxObList::CheckRoom() const {
  if (m_items.size() >= kMaxCount) throw std::length_error("list<T> too long");
}

void CxObList::AddTail(CxObject* p) {
  CheckRoom();
  m_items.push_back(p);
}

void CxObList::AddHead(CxObject* p) {
  CheckRoom();
  m_items.push_front(p);
}

CxObject* CxObList::RemoveHead() {
  // front() on an empty list is undefined, so the list must hold an element before this call.
  CxObject* p = m_items.front();
  m_items.pop_front();
  return p;
}

CxObject* CxObList::RemoveTail() {
  CxObject* p = m_items.back();
  m_items.pop_back();
  return p;
}

bool CxObList::Remove(const CxObject* p) {
  for (auto it = m_items.begin(); it != m_items.end(); ++it) {
    if (*it == p) {
      // Only the first match goes; a duplicate further on stays.
      m_items.erase(it);
      return true;
    }
  }
  return false;
}

void CxObList::Serialize(CxxArchive& archive) {
  if (archive.IsStoring()) {
    CxxWriteContainerCount(archive, static_cast<uint32_t>(m_items.size()));
    for (CxObject* p : m_items) {
      if (!archive.WriteCxObject(p)) archive.Fail(archive.GetError());
    }
    return;
  }
  m_items.clear();
  uint32_t count = CxxReadContainerCount(archive);
  for (uint32_t i = 0; i < count; ++i) {
    CxObject* p = nullptr;
    if (!archive.ReadCxObjectOrFail(p)) return;
    AddTail(p);
  }
}
