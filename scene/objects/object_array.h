#pragma once
// The array of scene-object pointers that objects keep their references in, that the
// system keeps its object lists in, and from which menus and combo boxes offer objects.
// Entries may be null (a forgotten reference); the objects are not owned.
#include <cstdint>
#include <unordered_map>

#include "base/persist/object_array.h"
#include "base/text/tstring.h"

class CsoObject;

// The menu and combo-box calls a picker makes; the windows above adapt their controls.
class CsoMenuSink {
 public:
  virtual ~CsoMenuSink() = default;
  virtual int32_t GetItemCount() const = 0;
  virtual void DeleteItemAt(int32_t position) = 0;
  virtual void AppendString(int32_t commandId, const CxxTString& text) = 0;
};

class CsoComboSink {
 public:
  virtual ~CsoComboSink() = default;
  // Answers the index of the new item.
  virtual int32_t AddString(const CxxTString& text) = 0;
  virtual int32_t GetCount() const = 0;
  virtual void SetItemData(int32_t index, int32_t data) = 0;
};

using CsoObjectFilter = bool (*)(CsoObject* object, void* userData);
using CsoObjectCompare = int32_t (*)(CsoObject* a, CsoObject* b, void* userData);

// Picker command ids: base + index; a negative index gives 0.
int32_t CsoCommandIdOfIndex(int32_t index, int32_t base);
// id - base when id >= base and id - base <= 0x7FFF, else -1.
int32_t CsoIndexOfCommandId(int32_t id, int32_t base);

class CsoObjectArray : public CxObArray {
 public:
  CsoObjectArray() = default;
  CsoObjectArray(const CsoObjectArray& other) : CxObArray() { CopyFrom(other); }
  CsoObjectArray& operator=(const CsoObjectArray& other) {
    if (this != &other) CopyFrom(other);
    return *this;
  }

  // The container form; on loading, an element that is no scene object (a damaged or
  // foreign file) becomes a null entry.
  void Serialize(CxxArchive& archive) override;
  // Only scene objects are made while reading; anything else would be nobody's.
  bool MayMake(const CxObject& fresh) const override;
  virtual void CopyFrom(const CsoObjectArray& other);

  int32_t GetSize() const;
  CsoObject* GetAt(int32_t index) const;
  void SetAt(int32_t index, CsoObject* object);
  int32_t Add(CsoObject* object);
  void RemoveAt(int32_t index);
  void SetSize(int32_t size);
  void Empty();

  int32_t IndexOf(const CsoObject* object) const;
  int32_t IndexOfFrom(const CsoObject* object, int32_t start) const;
  int32_t LastIndexOf(const CsoObject* object) const;
  int32_t LastIndexOfFrom(const CsoObject* object, int32_t start) const;
  int32_t ClearEntry(const CsoObject* object);
  int32_t CommandIdOf(const CsoObject* object, int32_t base) const;
  CsoObject* ItemByCommandId(int32_t id, int32_t base) const;
  void Sort(CsoObjectCompare compare, void* userData);
  bool RemapAll(const CsoObjectArray& oldObjects, const CsoObjectArray& newObjects);
  void RemoveAll(const CsoObject* object);
  void DeleteAll();
  int32_t AddUnique(CsoObject* object);
  int32_t AddToFreeSlot(CsoObject* object);

  int32_t FillMenu(CsoMenuSink& menu, int32_t base, bool clear, CsoObjectFilter filter,
                   void* userData) const;
  int32_t FillMenuFrom(CsoMenuSink& menu, int32_t base, bool clear,
                       const CsoObjectArray& other) const;
  void FillComboBox(CsoComboSink& combo, int32_t base, CsoObjectFilter filter,
                    void* userData) const;
  int32_t FillComboBoxFrom(CsoComboSink& combo, int32_t base, const CsoObjectArray& other) const;
};

// When *entry is found in oldObjects at j and newObjects holds a non-null object at j,
// *entry becomes it and the answer is true.
bool CsoRemapObject(CsoObject** entry, const CsoObjectArray& oldObjects,
                    const CsoObjectArray& newObjects);

// While one lives (on this thread), remapping against `objects`, which must not change
// meanwhile, finds an object's place in one look-up instead of a search of the list.
class CsoRemapPlaces {
 public:
  explicit CsoRemapPlaces(const CsoObjectArray& objects);
  ~CsoRemapPlaces();
  CsoRemapPlaces(const CsoRemapPlaces&) = delete;
  CsoRemapPlaces& operator=(const CsoRemapPlaces&) = delete;
  // The object's first place in `objects` when they are the indexed list, else a search.
  static int32_t IndexIn(const CsoObjectArray& objects, const CsoObject* object);

 private:
  const CsoObjectArray& m_objects;
  std::unordered_map<const CsoObject*, int32_t> m_places;
  CsoRemapPlaces* m_outer;
};
void CsoClearMenu(CsoMenuSink& menu);
