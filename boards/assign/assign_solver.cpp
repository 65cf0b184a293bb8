// The placement and repair searches of `CmbAssignBase`.
#include <algorithm>

#include "boards/assign/assign_base.h"
#include "boards/assign/port_class.h"
#include "link/port_codes.h"

// Counts how deeply the search calls are nested. Only the outermost scope resets the relocation
// marks; the nested calls share them, which is how a chain remembers whom it has already asked.
// The destructor lowers the count on each way out, early returns included.
class CmbAssignBase::SearchScope {
 public:
  SearchScope(CmbAssignBase& owner, const CmbAssignTable& table) : owner_(owner) {
    if (owner_.searchDepth_++ == 0) owner_.relocated_.assign(table.count, false);
  }
  ~SearchScope() { --owner_.searchDepth_; }
  SearchScope(const SearchScope&) = delete;
  SearchScope& operator=(const SearchScope&) = delete;

 private:
  CmbAssignBase& owner_;
};

namespace {

bool IsHeldByDisplay(int32_t port) {
  const int32_t* pins = CmbPinsHeldByPort(kCmbCodeDisplay);
  for (; *pins >= 0; ++pins)
    if (*pins == port) return true;
  return false;
}

bool TableHasDisplay(const CmbAssignTable& table) {
  for (uint32_t i = 0; i < table.count; ++i)
    if (table.Item(i).portClass == kCmbClassDisplay) return true;
  return false;
}

}  // namespace

// Lists the ports that suit the item, in order of preference, whether or not another item holds
// them; the callers deal with collisions. One display anywhere in the table rules out its pins,
// even if it has not been placed yet.
std::vector<int32_t> CmbAssignBase::CollectCandidates(const CmbAssignTable& table,
                                                      const CmbAssignItem& item) {
  std::vector<int32_t> candidates;
  const int32_t* list = CandidatePorts(item.portClass);
  if (!list) return candidates;
  const bool display = TableHasDisplay(table);
  for (; *list != kCmbPortListEnd && candidates.size() < kCmbAssignPortCount; ++list) {
    if (!IsPortAllowed(*list, item.portClass)) continue;
    if (display && IsHeldByDisplay(*list)) continue;
    candidates.push_back(*list);
  }
  return candidates;
}

// Asks only whether the port suits the class, not whether another item shares it. Numbered classes
// are never valid here, as they hold no port.
bool CmbAssignBase::IsValidPort(const CmbAssignTable& table, const CmbAssignItem& item) {
  if (item.portClass == kCmbClassDisplay) return item.port == kCmbCodeDisplay;
  if (!CmbIsPlaceableClass(item.portClass)) return false;
  const std::vector<int32_t> candidates = CollectCandidates(table, item);
  return std::find(candidates.begin(), candidates.end(), item.port) != candidates.end();
}

void CmbAssignBase::AssignOne(CmbAssignItem& item) {
  // A class with a fixed port takes it without asking whether it is in use; the others take the
  // first allowed port that is free.
  int32_t port = CmbFixedPortOfClass(item.portClass);
  if (port < 0) {
    const int32_t* list = CandidatePorts(item.portClass);
    if (!list) return;
    for (; *list != kCmbPortListEnd; ++list) {
      if (IsPortAllowed(*list, item.portClass) && !IsPortUsed(*list)) {
        port = *list;
        break;
      }
    }
    // With nothing free the item keeps its old port and stays unassigned.
    if (port < 0) return;
  }
  SetPortUsed(port, true);
  item.port = port;
  item.assigned = 1;
  SetItemText(item);
}

// Tries to give one item a suitable port, moving others if it must. A failed search puts the whole
// table back from the clone, assigned marks included.
bool CmbAssignBase::TryPlace(CmbAssignTable& table, uint32_t index) {
  if (index >= table.count) return false;
  CmbAssignTable* saved = nullptr;
  if (!CmbAssignTable::Clone(table, saved)) return false;
  bool placed;
  {
    // The scope has to come first, because it sizes the relocation marks that are written below.
    SearchScope scope(*this, table);
    // During a search the assigned mark means locked, so the search starts with the placeable
    // items unlocked.
    table.SetPlaceableAssigned(0);
    // Marks the starting item so that a chain of moves cannot come back and ask it to move.
    relocated_[index] = true;
    placed = Relocate(table, index);
  }
  if (!placed) table.CopyFrom(*saved);
  CmbAssignTable::Free(saved);
  return placed;
}

bool CmbAssignBase::Relocate(CmbAssignTable& table, uint32_t index) {
  if (index >= table.count || !CmbIsPlaceableClass(table.Item(index).portClass)) return false;
  return TryPorts(table, index, CollectCandidates(table, table.Item(index)), true);
}

bool CmbAssignBase::TryPorts(CmbAssignTable& table, uint32_t index,
                             const std::vector<int32_t>& candidates, bool displacing) {
  if (index >= table.count) return false;
  SearchScope scope(*this, table);
  CmbAssignItem& item = table.Item(index);
  if (!CmbIsPlaceableClass(item.portClass) || item.assigned) return false;
  // A free port is preferred to a displacement, even when it stands later in the list. The item's
  // own port collides with the item itself, so a holder asked to move really leaves it.
  for (int32_t port : candidates) {
    if (table.FindCollision(port) < 0) {
      item.port = port;
      return true;
    }
  }
  if (!displacing) return false;
  for (int32_t port : candidates) {
    const int32_t holder = table.FindCollision(port);
    // Passes over ports held by the item itself or by the item being edited, which must stay where
    // the user put it.
    if (holder < 0 || static_cast<uint32_t>(holder) == index || holder == editedIndex_) continue;
    item.assigned = 1;  // locked while the holders move
    const bool cleared = ClearPortFor(table, index, port);
    item.assigned = 0;
    if (cleared) {
      item.port = port;
      return true;
    }
  }
  return false;
}

bool CmbAssignBase::TryPortPair(CmbAssignTable& table, uint32_t index, size_t count,
                                const int32_t* first, const int32_t* second) {
  if (index >= table.count) return false;
  SearchScope scope(*this, table);
  CmbAssignItem& item = table.Item(index);
  if (!CmbIsPlaceableClass(item.portClass) || item.assigned) return false;
  for (size_t i = 0; i < count; ++i) {
    if (table.FindCollision(first[i]) < 0 && table.FindCollision(second[i]) < 0) {
      // Both ports are packed into one number: 3 and 4 become 3 + 10 x 4 = 43.
      item.port = first[i] + 10 * second[i];
      return true;
    }
  }
  for (size_t i = 0; i < count; ++i) {
    const int32_t a = table.FindCollision(first[i]);
    const int32_t b = table.FindCollision(second[i]);
    // No holder is -1, which the cast turns into 4294967295, a value no index below the table's
    // count can equal.
    if (static_cast<uint32_t>(a) == index || static_cast<uint32_t>(b) == index) continue;
    // ClearPortFor undoes only its own moves. If the first port is cleared and the second is not,
    // this copy is needed to undo the first.
    std::vector<int32_t> saved(table.count);
    table.ReadPorts(saved.data());
    item.assigned = 1;
    const bool cleared =
        ClearPortFor(table, index, first[i]) && ClearPortFor(table, index, second[i]);
    item.assigned = 0;
    if (cleared) {
      item.port = first[i] + 10 * second[i];
      return true;
    }
    table.WritePorts(saved.data());
  }
  return false;
}

bool CmbAssignBase::PlacePair(CmbAssignTable& table, uint32_t index) {
  if (index >= table.count) return false;
  const std::vector<int32_t> candidates = CollectCandidates(table, table.Item(index));
  // The same list serves as both halves, so candidate 3 is tried as the pair 3 and 3 and stored as
  // 33.
  return TryPortPair(table, index, candidates.size(), candidates.data(), candidates.data());
}

bool CmbAssignBase::ClearPortFor(CmbAssignTable& table, uint32_t index, int32_t port) {
  std::vector<int32_t> saved(table.count);
  table.ReadPorts(saved.data());
  // Looks again after each move, since several items can collide with one port. It ends because
  // each holder is marked when asked, and a marked one is refused.
  for (int32_t holder;
       (holder = table.FindCollisionExcept(port, static_cast<int32_t>(index))) >= 0;) {
    if (!MayDisplace(holder, index)) {
      table.WritePorts(saved.data());
      return false;
    }
    // Marked before the move, so that a chain from A to B cannot turn back to A. A failure
    // restores the ports but not the marks, so the item is not asked again in this search.
    relocated_[holder] = true;
    if (!Relocate(table, holder)) {
      table.WritePorts(saved.data());
      return false;
    }
  }
  return true;
}

// Locked items are not looked for here; TryPorts turns them down when they are asked to move.
bool CmbAssignBase::MayDisplace(uint32_t holder, uint32_t index) const {
  return holder != index && static_cast<int32_t>(holder) != editedIndex_ &&
         holder < relocated_.size() && !relocated_[holder];
}
