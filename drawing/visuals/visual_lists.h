#pragma once
// The visual lists of the content parts: an index-based array (persistent) and a linked
// list. Neither deletes its visuals except through DeleteAll.
#include <cstdint>

#include "base/persist/object_array.h"
#include "base/persist/object_list.h"
#include "drawing/visuals/visual_base.h"

class CaaMedia;
class CsoObject;

class CsvRootArray : public CxObArray {
 public:

  int32_t GetCount() const { return static_cast<int32_t>(GetSize()); }
  // Null outside the array.
  CsvRootVisual* Get(int32_t index) const;
  // One-based position; null outside.
  CsvRootVisual* GetByPosition(int32_t position) const { return Get(position - 1); }

  int32_t IndexOf(const CsvRoot* visual) const { return IndexOfFrom(visual, 0); }
  int32_t IndexOfFrom(const CsvRoot* visual, int32_t start) const;
  int32_t IndexOfBackFrom(const CsvRoot* visual, int32_t start) const;
  int32_t LastIndexOf(const CsvRoot* visual) const;
  int32_t FindByOwner(const CsoObject* object) const { return FindByOwnerFrom(object, 0); }
  int32_t FindByOwnerFrom(const CsoObject* object, int32_t start) const;
  int32_t FindByOwnerBackFrom(const CsoObject* object, int32_t start) const;
  int32_t FindLastByOwner(const CsoObject* object) const;

  bool AnyUsesMedia(const CaaMedia* media) const;
  void ReleaseMedia(const CaaMedia* media);
  void CollectColours(CsvColourArray& colours) const;

  int32_t ClearEntry(const CsvRoot* visual);
  int32_t PositionAfter(const CsvRoot* visual) const;
  void RemoveEvery(const CsvRoot* visual);
  void DeleteAll();
  virtual void Copy(const CsvRootArray& other);
  // A stored record of anything but a visual ends the load before it is read.
  bool MayMake(const CxObject& fresh) const override;
  CsvRootArray& Assign(const CsvRootArray& other) {
    Copy(other);
    return *this;
  }
  int32_t AddUnique(CsvRoot* visual);
  int32_t AddToFreeSlot(CsvRoot* visual);
};

class CsvRootList : public CxObList {
 public:
  using Position = std::list<CxObject*>::iterator;

  Position FindByOwner(const CsoObject* object);
  // The rectangle of the object's visual; false when none.
  bool GetOwnerRect(const CsoObject* object, RECT& out);
  virtual void Copy(const CsvRootList& other);
  CsvRootList& Assign(const CsvRootList& other) {
    Copy(other);
    return *this;
  }
  void DeleteAll();
};
