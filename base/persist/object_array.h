#pragma once
// A growable array of CxObject pointers; it never deletes its elements.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/persist/object.h"

class CxxArchive;

class CxObArray {
 public:
  CxObArray();
  virtual ~CxObArray();

  // Only inside an exception handler: deletes the object, nulls the pointer and lets
  // the exception go on.
  [[noreturn]] virtual void DiscardAndRethrow(CxObject*& p);
  // A count and one object record each.
  virtual void Serialize(CxxArchive& archive);
  // Whether reading may make an object of this one's class (a back-reference to one read
  // elsewhere is always taken): an array that owns nothing must not make what nobody would
  // free.
  virtual bool MayMake(const CxObject& fresh) const { return true; }

  size_t GetSize() const { return m_items.size(); }
  bool IsEmpty() const { return m_items.empty(); }
  CxObject* GetAt(size_t index) const { return m_items[index]; }
  void SetAt(size_t index, CxObject* p) { m_items[index] = p; }
  CxObject*& operator[](size_t index) { return m_items[index]; }
  CxObject* operator[](size_t index) const { return m_items[index]; }
  size_t Add(CxObject* p);
  void InsertAt(size_t index, CxObject* p);
  void RemoveAt(size_t index);
  void RemoveAll() { m_items.clear(); }
  // Index of the first element equal to p, or -1.
  int32_t Find(const CxObject* p) const;

  std::vector<CxObject*>& Items() { return m_items; }
  const std::vector<CxObject*>& Items() const { return m_items; }
  auto begin() { return m_items.begin(); }
  auto end() { return m_items.end(); }
  auto begin() const { return m_items.begin(); }
  auto end() const { return m_items.end(); }

 private:
  std::vector<CxObject*> m_items;
};
