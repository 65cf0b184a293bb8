#pragma once
// A link records that one object uses another scene object: a gate reads its inputs, a
// port drives or reads its pins, a caption labels devices, a module uses the devices its
// sentences name. The array owns its links; the order matters (a port's bit number, a
// gate's input number). The three usage flags mean what each owner makes them mean.
#include <cstdint>

#include "base/persist/object.h"
#include "base/persist/object_array.h"

class CsoCaption;
class CsoObject;
class CsoObjectArray;
class CxxArchive;

class CsmLink : public CxObject {
 public:
  CsmLink() = default;
  CsmLink(const CsmLink& other) : CxObject() { CopyConstruct(other); }
  CsmLink(CsoObject* target, int32_t first, int32_t second, int32_t third)
      : m_target(target), m_first(first), m_second(second), m_third(third) {}
  CsmLink& operator=(const CsmLink& other) { return Assign(other); }

  void Serialize(CxxArchive& archive) override;
  // Replaces the target through the two parallel arrays; true when it was replaced.
  virtual bool ReplaceObject(const CsoObjectArray& oldObjects, const CsoObjectArray& newObjects);

  void CopyConstruct(const CsmLink& other);
  CsmLink& Assign(const CsmLink& other);
  bool IsTarget(const CsoObject* object) const { return m_target == object; }
  // Marks the link as held by an array; false when one holds it already.
  bool Claim() {
    if (m_claimed) return false;
    m_claimed = true;
    return true;
  }

  CsoObject* GetTarget() const { return m_target; }
  void SetTarget(CsoObject* target) { m_target = target; }
  int32_t GetFirst() const { return m_first; }
  int32_t GetSecond() const { return m_second; }
  int32_t GetThird() const { return m_third; }
  void SetFirst(int32_t flag) { m_first = flag; }
  void SetSecond(int32_t flag) { m_second = flag; }
  void SetThird(int32_t flag) { m_third = flag; }

 private:
  CsoObject* m_target = nullptr;
  int32_t m_first = 1;
  int32_t m_second = 0;
  int32_t m_third = 0;
  bool m_claimed = false;
};

using CsmLinkCompare = int32_t (*)(const CsmLink* a, const CsmLink* b, void* userData);

class CsmLinkArray : public CxObArray {
 public:
  CsmLinkArray() = default;
  CsmLinkArray(const CsmLinkArray&) = delete;
  CsmLinkArray& operator=(const CsmLinkArray& other) {
    if (this != &other) Assign(other);
    return *this;
  }
  ~CsmLinkArray() override;

  // A count and one link record each. On loading, a record that is no link, or a link
  // that another array holds already (a back-reference in a damaged file), ends the load.
  void Serialize(CxxArchive& archive) override;
  // Deletes the first link whose target is the object.
  virtual void RemoveObject(const CsoObject* object);
  // CsmLink::ReplaceObject on every link; true when any changed.
  virtual bool ReplaceObject(const CsoObjectArray& oldObjects, const CsoObjectArray& newObjects);

  int32_t GetCount() const { return static_cast<int32_t>(GetSize()); }
  CsmLink* LinkAt(int32_t n) const;
  int32_t IndexOf(const CsoObject* object) const;
  int32_t IndexOfFrom(const CsoObject* object, int32_t start) const;
  int32_t LastIndexOf(const CsoObject* object) const;
  int32_t LastIndexOfFrom(const CsoObject* object, int32_t start) const;
  bool Contains(const CsoObject* object) const { return IndexOf(object) >= 0; }
  bool CopyLinkAt(int32_t n, CsmLink& out) const;
  CsoObject* GetTargetAt(int32_t n) const;
  int32_t GetFlagAt(int32_t n) const;

  CsmLink* AddOrUpdate(const CsmLink& link);
  // Non-zero flags are written into an existing link (a zero never clears one); a new
  // link takes the four values as given.
  CsmLink* Merge(CsoObject* target, int32_t first, int32_t second, int32_t third);
  // Takes ownership; answers the index.
  int32_t Add(CsmLink* link);
  void SetAt(int32_t n, CsmLink* link);
  void Remove(const CsoObject* object);
  void RemoveAll();
  void Assign(const CsmLinkArray& other);
  void Sort(CsmLinkCompare compare, void* userData);
  // For a caption's links: second usage flag = the target is an input-type object, third
  // = an output-type object.
  void UpdateObjectRoles(const CsoCaption* caption);
};
