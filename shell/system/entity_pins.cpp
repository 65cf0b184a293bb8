/*
 * Moves pin assignments between the objects and a device table with one record for each entry of
 * the object list. An assignment builds the table from the objects, lets the defaults and the
 * board change it, writes it back to the objects and then updates the device views. Alongside runs
 * a flag telling whether the pins are what automatic assignment would give; it is recomputed from
 * the objects after pins are restored or only the free ones assigned.
 */
#include "shell/system/entity.h"

#include <new>
#include <optional>
#include <unordered_map>

#include "scene/objects/entity.h"
#include "shell/forwarders/app_forwarders.h"
#include "shell/parts/connect.h"
#include "shell/system/entity_internal.h"
#include "shell/system/system.h"

// ---------------------------------------------------------------------------------------
// Device table and pins

namespace {

constexpr int32_t kHintObjectChanged = 29;

// The type list that gives a record its index within type, or -1.
int32_t TypeListOf(int32_t type) {
  // Types 3, 14 and 30 share one numbering because they share the flags list, and type 5 is
  // numbered among all the values. Types that TypeIndexes::Of handles itself have no case here.
  switch (type) {
    case 1: return CcdEntity::kSwitches;
    case 2: return CcdEntity::kLevels;
    case 3:
    case 14:
    case 30: return CcdEntity::kFlags;
    case 4: return CcdEntity::kMotors;
    case 5: return CcdEntity::kValues;
    case 6: return CcdEntity::kLoggers;
    case 7: return CcdEntity::kTimers;
    case 8: return CcdEntity::kCounters;
    case 9: return CcdEntity::kMessages;
    case 10: return CcdEntity::kTunes;
    case 11: return CcdEntity::kModules;
    case 13: return CcdEntity::kMemories;
    case 17: return CcdEntity::kBuggies;
    case 18: return CcdEntity::kGates;
    case 19: return CcdEntity::kOutPorts;
    case 20: return CcdEntity::kResults;
    case 21: return CcdEntity::kInPorts;
    case 31: return CcdEntity::kSetters;
    default: return -1;
  }
}

using Positions = std::unordered_map<const CsoObject*, int32_t>;

// Each entry's first index in the list.
Positions IndexesIn(const CsoObjectArray& list) {
  Positions at;
  at.reserve(static_cast<size_t>(list.GetSize()));
  for (int32_t i = 0; i < list.GetSize(); ++i) at.emplace(list.GetAt(i), i);
  return at;
}

// Each entry's first position among the entries of its own group, empty entries not counted.
template <typename Group>
Positions PositionsInGroups(const CsoObjectArray& list, Group group) {
  // The group's counter moves on even when the entry is already in the map, so a repeat uses up a
  // number: A, A, B in one group gives A 0 and B 2, as PositionAmong would.
  Positions at;
  std::unordered_map<int32_t, int32_t> counts;
  for (int32_t i = 0; i < list.GetSize(); ++i)
    if (const CsoObject* entry = list.GetAt(i)) at.emplace(entry, counts[group(entry)]++);
  return at;
}

int32_t Find(const Positions& at, const CsoObject* object) {
  const auto found = at.find(object);
  return found == at.end() ? -1 : found->second;
}

}  // namespace

// The indexes within type of a device table's records, each list walked once for the whole
// table: a search of a list for each record made a large table cost the square of its size.
class CcdEntity::TypeIndexes {
 public:
  // Keeps a reference to the store and remembers positions, so it must not outlive the store or a
  // change to its lists.
  explicit TypeIndexes(const CcdEntity& entity) : m_entity(entity) {}

  // Gives the record's number within its type, from one of three sources: a fixed 0, a position
  // within a group, or the index in the type's own list. A type with no list keeps its index in
  // the object list.
  int32_t Of(const CsoObject* object, int32_t listIndex) {
    const int32_t type = object->GetObjectType();
    switch (type) {
      case 23:
      case 25:
        return 0;
      case 32:
        // Grouped by type within the outputs: for outputs of types 4, 32, 3, 32 the second object
        // of type 32 gets 1.
        return Find(Built(m_servos,
                          [this] { return PositionsInGroups(m_entity.m_lists[kOutputs], TypeOf); }),
                    object);
      case 33:
        return Find(Built(m_amongKind,
                          [this] { return PositionsInGroups(m_entity.m_lists[kObjects], KindOf); }),
                    object);
      case 34:
      case 36:
      case 37:
        return Find(Built(m_amongType,
                          [this] { return PositionsInGroups(m_entity.m_lists[kObjects], TypeOf); }),
                    object);
      default:
        break;
    }
    const int32_t list = TypeListOf(type);
    if (list < 0) return listIndex;
    return Find(Built(m_inList[list], [&] { return IndexesIn(m_entity.m_lists[list]); }), object);
  }

 private:
  static int32_t TypeOf(const CsoObject* o) { return o->GetObjectType(); }
  static int32_t KindOf(const CsoObject* o) { return o->GetKind(); }
  template <typename Make>
  static const Positions& Built(std::optional<Positions>& slot, Make make) {
    // Built on first need, so a table without such objects never pays for the walk.
    if (!slot) slot = make();
    return *slot;
  }

  const CcdEntity& m_entity;
  std::optional<Positions> m_inList[kListCount];
  std::optional<Positions> m_servos, m_amongKind, m_amongType;
};

// Empty entries and plain types get a record too, with port class 0 and no pin text, so that
// record i stands for object i throughout the table.
void CcdEntity::FillRecord(CcdDeviceRecord& record, int32_t i, TypeIndexes& indexes) const {
  const CsoObject* object = m_lists[kObjects].GetAt(i);
  record.index = i;
  record.kind = object ? object->GetKind() : 0;
  record.indexInType = i;
  record.portClass = 0;
  record.SetPinText(CxxTString());
  if (!object || CcdIsPlainType(object->GetObjectType())) return;
  record.indexInType = indexes.Of(object, i);
  record.portClass = CcdPortClassOfKind(record.kind);
  if (const auto* entity = dynamic_cast<const CsoEntity*>(object)) {
    record.pin = entity->GetPinNumber();
    record.SetPinText(entity->GetPinText());
    record.pinFlag = entity->GetPinFlag();
  }
}

std::unique_ptr<CcdDeviceTable> CcdEntity::BuildDeviceTable() const {
  std::unique_ptr<CcdDeviceTable> table;
  try {
    // Running out of memory for the table becomes a null result, which the callers take as a
    // reason to change no pins.
    table = std::make_unique<CcdDeviceTable>(m_lists[kObjects].GetSize());
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  CcdDeviceTableHeader& header = table->Header();
  header.switches = m_lists[kSwitches].GetSize();
  header.levels = m_lists[kLevels].GetSize();
  header.flags = m_lists[kFlags].GetSize();
  header.motors = m_lists[kMotors].GetSize();
  TypeIndexes indexes(*this);
  for (int32_t i = 0; i < table->GetCount(); ++i) FillRecord(*table->Record(i), i, indexes);
  return table;
}

void CcdEntity::DefaultPins(CcdDeviceTable& table) {
  for (int32_t i = 0; i < table.GetCount(); ++i) {
    CcdDeviceRecord& record = *table.Record(i);
    // Records of port class 23 and above keep the pin they came with. For the rest the pin counts
    // from 0 and its text from 1: index 2 in its type gives pin 2 and text "3".
    if (record.portClass >= 23) continue;
    record.pin = record.indexInType;
    record.pinFlag = 0;
    CxxTString text;
    text.Format(u"%d", record.indexInType + 1);
    record.SetPinText(text);
  }
}

void CcdEntity::ApplyDeviceTable(const CcdDeviceTable& table) {
  CsoObjectArray& objects = m_lists[kObjects];
  for (int32_t i = 0; i < table.GetCount(); ++i) {
    const CcdDeviceRecord& record = *table.Record(i);
    // The board object writes the records; an index it spoilt names no object.
    CsoObject* object = objects.GetAt(record.index);
    if (!object || CcdIsPlainType(object->GetObjectType())) continue;
    auto* entity = dynamic_cast<CsoEntity*>(object);
    if (!entity) continue;
    // Sent before the pin is set, and for each record applied, even if its pin stays the same.
    if (GetSystem()) GetSystem()->UpdateAllViews(nullptr, kHintObjectChanged, object);
    entity->SetPin(record.pin, record.GetPinText(), record.pinFlag);
  }
  // A second pass, so that links are sorted only once every pin is in place.
  for (int32_t i = 0; i < objects.GetSize(); ++i)
    if (CsoObject* object = objects.GetAt(i)) object->SortLinks();
}

void CcdEntity::ConnectViewUpdate() {
  if (GetSystem()) GetSystem()->GetConnect().UpdateAllDevices();
}

void CcdEntity::AssignAllPins() {
  std::unique_ptr<CcdDeviceTable> table = BuildDeviceTable();
  if (!table) return;
  // The defaults go in first, so the board's assignment starts from them and has the last word.
  DefaultPins(*table);
  AppFaceAssignAllPorts(*table);
  ApplyDeviceTable(*table);
  table.reset();
  ConnectViewUpdate();
}

void CcdEntity::AssignFreePins() {
  std::unique_ptr<CcdDeviceTable> table = BuildDeviceTable();
  if (!table) return;
  // Pins already set stay in the table for the board to work around; the defaults are written only
  // when it cannot assign ports.
  if (!AppFaceCanAssignPorts()) DefaultPins(*table);
  AppFaceAssignFreePorts(*table);
  ApplyDeviceTable(*table);
  table.reset();
  ConnectViewUpdate();
}

// Works out an automatic assignment on a second table and compares, without touching any object.
// If either table cannot be built the answer is true.
bool CcdEntity::PinsAreAutomatic() const {
  std::unique_ptr<CcdDeviceTable> current = BuildDeviceTable();
  std::unique_ptr<CcdDeviceTable> automatic = BuildDeviceTable();
  if (!current || !automatic) return true;
  DefaultPins(*automatic);
  AppFaceAssignAllPorts(*automatic);
  for (int32_t i = 0; i < current->GetCount(); ++i) {
    const CcdDeviceRecord& a = *current->Record(i);
    const CcdDeviceRecord* b = automatic->Record(i);
    // Only port classes from 23 up with a pin flag set are compared. Such a record with pin 4,
    // where the automatic table says 6, makes the answer false.
    if (a.portClass < 23 || a.pinFlag == 0 || !b) continue;
    if (a.pin != b->pin) return false;
  }
  return true;
}

void CcdEntity::Rebuild() {
  AssignAllPins();
  m_pinsAutomatic = 1;
  // AssignAllPins returns before its own update when no table can be built; this one runs in any
  // case.
  ConnectViewUpdate();
}

void CcdEntity::Restore(const CcdDeviceTable& table) {
  ApplyDeviceTable(table);
  // Must follow the apply, because the comparison reads the pins back from the objects.
  m_pinsAutomatic = PinsAreAutomatic() ? 1 : 0;
  ConnectViewUpdate();
}

void CcdEntity::Refresh() {
  // Pins that differ from the automatic ones survive only while the flag is 0 and the board can
  // assign ports; otherwise all are assigned afresh and the flag is set to 1.
  if (m_pinsAutomatic || !AppFaceCanAssignPorts()) {
    AssignAllPins();
    m_pinsAutomatic = 1;
  } else {
    AssignFreePins();
    m_pinsAutomatic = PinsAreAutomatic() ? 1 : 0;
  }
}
