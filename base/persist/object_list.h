#pragma once
// A doubly linked list of CxObject pointers; it never deletes its elements.
#include <cstddef>
#include <cstdint>
#include <list>

#include "base/persist/object.h"

class CxxArchive;

class CxObList {
 public:
  static constexpr size_t kMaxCount = 0x3FFFFFFE;

  CxObList();
  virtual ~CxObList();

  // A count and one object record each.
  virtual void Serialize(CxxArchive& archive);

  size_t GetCount() const { return m_items.size(); }
  bool IsEmpty() const { return m_items.empty(); }
  // Both raise std::length_error "list<T> too long" beyond kMaxCount elements.
  void AddTail(CxObject* p);
  void AddHead(CxObject* p);
  CxObject* GetHead() const { return m_items.front(); }
  CxObject* GetTail() const { return m_items.back(); }
  CxObject* RemoveHead();
  CxObject* RemoveTail();
  // Removes the first element equal to p; answers whether there was one.
  bool Remove(const CxObject* p);
  void RemoveAll() { m_items.clear(); }

  std::list<CxObject*>& Items() { return m_items; }
  const std::list<CxObject*>& Items() const { return m_items; }
  auto begin() { return m_items.begin(); }
  auto end() { return m_items.end(); }
  auto begin() const { return m_items.begin(); }
  auto end() const { return m_items.end(); }

 private:
  void CheckRoom() const;
  std::list<CxObject*> m_items;
};
