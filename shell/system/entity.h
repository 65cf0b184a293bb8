#pragma once
// The object store and runner of a system: every scene object and module in one master
// list and twenty-one derived lists by object type, the run order in which objects are
// started, ticked and stopped, the passes the system triggers, the device table through
// which the board assigns pins, the link, name and media questions, and the archive
// form of all of it by document schema.
#include <cstdint>
#include <memory>
#include <unordered_set>

#include "scene/objects/object_array.h"
#include "scene/services/visual_root.h"
#include "shell/system/device_table.h"
#include "shell/system/root.h"

class CaaMedia;
class CsdDevice;
class CsmModule;
class CsoComboSink;
class CsoEntity;
class CsoObject;
class CxxArchive;
class CxxTString;

// Visits one link pair (holder, target, link flags); 0 stops the walk.
using CcdLinkVisitor = int32_t (*)(CsoObject* holder, CsoObject* target, int32_t flags,
                                   void* userData);

class CcdEntity final : public CcdRoot {
 public:
  enum List : int32_t {
    kObjects = 0,
    kSwitches = 1,
    kLevels = 2,
    kInputs = 3,
    kFlags = 4,
    kMotors = 5,
    kOutputs = 6,
    kValues = 7,
    kLoggers = 8,
    kTimers = 9,
    kCounters = 10,
    kMemories = 11,
    kMessages = 12,
    kTunes = 13,
    kResults = 14,
    kSetters = 15,
    kModules = 16,
    kBuggies = 17,
    kGates = 18,
    kOutPorts = 19,
    kInPorts = 20,
    kRunOrder = 21,
    kListCount = 22,
  };

  CcdEntity() = default;
  CcdEntity(const CcdEntity&) = delete;
  CcdEntity& operator=(const CcdEntity&) = delete;
  ~CcdEntity() override;

  void Serialize(CxxArchive& archive) override;
  void Reset() override;
  // Clones every object of the other store into this store's system; the caller remaps
  // references afterwards. Throws std::bad_alloc when a clone cannot be made.
  virtual void CopyFrom(const CcdEntity& other);

  // Which lists hold which object types.
  static bool ListHoldsType(int32_t list, int32_t objectType);
  static bool IsRunOrderType(int32_t objectType);
  static int32_t RunCategory(int32_t objectType);

  CsoObjectArray& GetList(int32_t list) { return m_lists[list]; }
  const CsoObjectArray& GetList(int32_t list) const { return m_lists[list]; }
  CsoObjectArray& GetObjects() { return m_lists[kObjects]; }
  const CsoObjectArray& GetObjects() const { return m_lists[kObjects]; }
  CsoObjectArray& GetModules() { return m_lists[kModules]; }
  const CsoObjectArray& GetModules() const { return m_lists[kModules]; }
  CsoObjectArray& GetRunOrder() { return m_lists[kRunOrder]; }
  const CsoObjectArray& GetRunOrder() const { return m_lists[kRunOrder]; }

  // Lists and lookups.
  void Add(CsoObject* object);
  void Remove(CsoObject* object);
  // Lets go of every object without deleting any.
  void ClearLists();
  int32_t IndexInList(int32_t list, const CsoObject* object) const;
  int32_t IndexOfServo(const CsoObject* object) const;
  int32_t IndexAmongKind(const CsoObject* object) const;
  int32_t IndexAmongType(const CsoObject* object) const;
  CsoObject* GetServo(int32_t n) const;
  CsoObject* GetOutputOfKind(int32_t kind, int32_t n) const;
  CsoObject* GetOutputOfType(int32_t objectType, int32_t n) const;
  int32_t CountServos() const;
  int32_t CountOutputsOfKind(int32_t kind) const;
  int32_t CountOutputsOfType(int32_t objectType) const;
  CsmModule* FindModuleUsing(const CsoObject* object) const;
  bool IsUsedByOther(const CsoObject* object) const;
  void ForgetEverywhere(const CsoObject* object);
  bool ClearChangedFlags(int32_t key);
  int32_t CountNamesakes(const CsoEntity* entity) const;

  // Walks.
  void RefreshModuleTexts(CsoObject* object, int32_t flag);
  // While a copy is made its modules still name the original's objects, so re-texting them
  // for a new object finds nothing: the copy skips it.
  void SetCopying(bool copying);
  bool IsCopying() const { return m_copying; }
  void UpdateNamesakes(CsoEntity* changed, const CxxTString* oldName, const CxxTString* newName);
  void SamePhrases(CsdDevice* device, int32_t phrase);
  // Every link pair in which the object is the holder or the target.
  void ForEachLinkOf(const CsoObject* object, CcdLinkVisitor visitor, void* userData) const;
  bool UsesMedia(const CaaMedia* item) const;
  void ForgetMedia(CaaMedia* item);
  // The colours every object's visuals draw with.
  void CollectMedia(CsvColourArray& colours) const;
  void AppendModuleTexts(CxxTString& text) const;

  // Combo-box fillers over the object list.
  void FillModules(CsoComboSink& combo, int32_t base, const CsmModule* except,
                   bool onlyNotCalling) const;
  void FillValueObjects(CsoComboSink& combo, int32_t base, const CsoObject* except) const;
  void FillFiltered(CsoComboSink& combo, int32_t base, CsoObjectFilter filter,
                    void* userData) const;

  // Creation through the object factory; the new object registers itself.
  CsoObject* CreateObject(int32_t objectType, int32_t kind, int32_t variant);
  CsoObject* CreateFromCatalogue(int32_t code);
  CsoObject* CreateCaption(int32_t variant);

  // Links, by the first object's type (module, caption, gate, OUT port, IN port).
  bool CanAddLink(CsoObject* holder, CsoObject* target) const;
  bool AddLink(CsoObject* holder, CsoObject* target);
  bool FindLink(const CsoObject* holder, const CsoObject* target) const;
  bool CanRemoveLink(CsoObject* holder, CsoObject* target) const;
  bool RemoveLink(CsoObject* holder, CsoObject* target);
  bool RemoveFlaggedLink(CsoObject* holder, CsoObject* target);

  // Runner passes, over the run order.
  void PrepareModules();
  void RunStartPass();
  void HardwareStartPass();
  void StartModules();
  void RunPass();
  void CheckPass();
  void FinishRun();
  void PausePass();
  void ResumePass();

  // Device table and pins.
  std::unique_ptr<CcdDeviceTable> BuildDeviceTable() const;
  static void DefaultPins(CcdDeviceTable& table);
  void ApplyDeviceTable(const CcdDeviceTable& table);
  void AssignAllPins();
  void AssignFreePins();
  bool PinsAreAutomatic() const;
  void Rebuild();
  void Restore(const CcdDeviceTable& table);
  void Refresh();
  uint8_t GetPinsAutomatic() const { return m_pinsAutomatic; }
  void SetPinsAutomatic(uint8_t flag) { m_pinsAutomatic = flag; }

  // Ordering.
  void SortRunOrder();
  void RebuildRunOrder();
  // True when some gate enabled a link again.
  bool ReenableGateLinks();
  bool IsRunOrderUnsorted() const { return m_runOrderUnsorted != 0; }
  void MarkRunOrderUnsorted() { m_runOrderUnsorted = 1; }
  // Lists 1-21 again from the object list, by type; the run order sorted.
  void RebuildTypeLists();

  void RemapLists(const CsoObjectArray& oldObjects, const CsoObjectArray& newObjects);

 private:
  // The lists of a file of the given schema, in file order.
  void SerializeLists(CxxArchive& archive, uint32_t schema);
  // `held` is the object list's objects, read with the first list and kept for the rest.
  void ReadList(CxxArchive& archive, int32_t list, std::unordered_set<const CsoObject*>& held);
  void ConnectViewUpdate();
  void ForEachInRunOrder(void (CsoObject::*hook)());
  class TypeIndexes;
  void FillRecord(CcdDeviceRecord& record, int32_t i, TypeIndexes& indexes) const;

  CsoObjectArray m_lists[kListCount];
  uint8_t m_runOrderUnsorted = 0;
  uint8_t m_pinsAutomatic = 1;
  bool m_copying = false;
  // While copying: the objects added, so that adding one needs no search of the lists.
  std::unordered_set<const CsoObject*> m_added;
};
