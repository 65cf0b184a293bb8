/*
 * Keeps CxObject pointers in order and archives them as a count followed by one record each.
 * Loading replaces the contents, and dropped pointers are not deleted, so their owner must still
 * reach them another way.
 */
#include "base/persist/object_array.h"

#include "base/persist/archive.h"
#include "base/persist/container_archive.h"

CxObArray::CxObArray() = default;
CxObArray::~CxObArray() = default;

void CxObArray::DiscardAndRethrow(CxObject*& p) {
  delete p;
  p = nullptr;
  // A bare throw needs an exception being handled; without one it ends the program.
  throw;
}

size_t CxObArray::Add(CxObject* p) {
  m_items.push_back(p);
  return m_items.size() - 1;
}

void CxObArray::InsertAt(size_t index, CxObject* p) {
  m_items.insert(m_items.begin() + static_cast<std::ptrdiff_t>(index), p);
}

void CxObArray::RemoveAt(size_t index) {
  m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(index));
}

int32_t CxObArray::Find(const CxObject* p) const {
  for (size_t i = 0; i < m_items.size(); ++i)
    if (m_items[i] == p) return static_cast<int32_t>(i);
  return -1;
}

void CxObArray::Serialize(CxxArchive& archive) {
  if (archive.IsStoring()) {
    CxxWriteContainerCount(archive, static_cast<uint32_t>(m_items.size()));
    for (CxObject* p : m_items) {
      // An element that cannot be written would be lost without a word.
      if (!archive.WriteCxObject(p)) archive.Fail(archive.GetError());
    }
    return;
  }
  m_items.clear();
  uint32_t count = CxxReadContainerCount(archive);
  // The count has been checked against the bytes left: 100 known bytes allow at most 50 slots
  // here.
  m_items.reserve(count);
  // A failed record leaves the elements before it in the array.
  for (uint32_t i = 0; i < count; ++i) {
    CxObject* p = nullptr;
    // Past a bad record the stream is out of step: the load ends there.
    if (!archive.ReadCxObjectOrFail(p, [this](const CxObject& fresh) { return MayMake(fresh); }))
      return;
    m_items.push_back(p);
  }
}
