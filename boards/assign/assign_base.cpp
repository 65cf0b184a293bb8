/*
 * Gives the devices in a table their ports, either afresh or by repair. A fresh run clears the
 * assigned marks and lets each pass take the first free port, tracked in the usage flags. A repair
 * leaves valid ports alone and searches the table itself for collisions, moving other items where
 * needed, until a round of passes changes nothing. Choosing and preparing work on a copy of the
 * item in the request; only the commit writes it back, and it then runs a repair. The boards
 * change the outcome by overriding the virtual rules that both ways consult.
 */
#include "boards/assign/assign_base.h"

#include <string>

#include "boards/assign/port_class.h"
#include "link/port_codes.h"

namespace {

// General pins: 5 and 11 carry buttons A and B; codes 17 and 18 are the pins "19" and "20".
const int32_t kGeneralPins[] = {0, 1, 2, 3, 4, 6, 7, 8, 9, 10, 12, 13, 14, 15, 16, 17, 18, 47};
const int32_t kAnaloguePins[] = {0, 1, 2, 3, 4, 10, 47};
// After 23 and 24 come the same ports as in kGeneralPins, so a button moves on to a general pin
// only when those two cannot be had.
const int32_t kButtonPorts[] = {23, 24, 0,  1,  2,  3,  4,  6,  7,  8,
                                9,  10, 12, 13, 14, 15, 16, 17, 18, 47};

std::u16string UnsignedText(uint32_t value) {
  const std::string digits = std::to_string(value);
  return std::u16string(digits.begin(), digits.end());
}

// The request's table when its index names one of the table's items.
CmbAssignTable* RequestTable(const CmbAssignChooseRequest& request) {
  CmbAssignTable* table = request.table;
  if (!table || request.index < 0 || static_cast<uint32_t>(request.index) >= table->count)
    return nullptr;
  return table;
}

}  // namespace

bool CmbAssignBase::AssignAllPorts(CmbAssignTable* table) {
  if (!table) return false;
  // -1 matches no item, so the search may move whichever item it needs to.
  editedIndex_ = -1;
  Assign(*table, true);
  table->SetAllItemTexts(*this);
  return true;
}

bool CmbAssignBase::AssignFreePorts(CmbAssignTable* table) {
  if (!table) return false;
  editedIndex_ = -1;
  Assign(*table, false);
  table->SetAllItemTexts(*this);
  return true;
}

bool CmbAssignBase::ChoosePort(CmbAssignChooseRequest& request) {
  CmbAssignTable* table = RequestTable(request);
  if (!table) return false;
  const CmbAssignItem& item = table->Item(request.index);
  const std::vector<int32_t> candidates = CollectCandidates(*table, item);
  const int32_t count = static_cast<int32_t>(candidates.size());
  if (request.choice < 0) {
    request.choice = count;
    return true;
  }
  request.item = item;
  if (CmbIsPlaceableClass(item.portClass) && count > 0) {
    request.item.assigned = 1;
    // The choice wraps round the list, so a caller can keep counting up: with 5 candidates, choice
    // 7 takes candidates[2].
    request.item.port = candidates[request.choice % count];
    SetItemText(request.item);
    SetPortText(request.item);
  }
  return true;
}

bool CmbAssignBase::PrepareItem(CmbAssignChooseRequest& request) {
  CmbAssignTable* table = RequestTable(request);
  if (!table) return false;
  request.item = table->Item(request.index);
  if (CmbIsPlaceableClass(request.item.portClass)) {
    SetItemText(request.item);
    SetPortText(request.item);
  }
  return true;
}

bool CmbAssignBase::CommitPort(CmbAssignChooseRequest& request) {
  CmbAssignTable* table = RequestTable(request);
  if (!table) return false;
  const uint32_t index = static_cast<uint32_t>(request.index);
  // Stays set while the repair below runs, so that the search does not push the edited item off
  // the port just chosen for it.
  editedIndex_ = request.index;
  // Every other device on the chosen port's pins steps aside; only the first would leave a
  // second device on a motor port's other pin, or the port's old holder when the edited
  // item itself came first.
  for (uint32_t other = 0; other < table->count; ++other) {
    CmbAssignItem& displaced = table->Item(other);
    if (other == index || !CmbIsPlaceableClass(displaced.portClass) ||
        !CmbPortsCollide(displaced.port, request.item.port))
      continue;
    // The placeholder collides with no other item, which frees the chosen port before the repair
    // looks for a new place for this one.
    displaced.port = FreePlaceholder(*table, other);
    displaced.assigned = 0;
  }
  table->Item(index) = request.item;
  Assign(*table, false);
  table->SetAllItemTexts(*this);
  editedIndex_ = -1;
  return true;
}

void CmbAssignBase::RunPasses(CmbAssignTable& table) {
  // A fresh pass skips items marked assigned, so marks left from an earlier run would keep those
  // items where they are.
  table.SetAllAssigned(0);
  RunPassOrder(table, true);
}

bool CmbAssignBase::IsPortAllowed(int32_t port, int32_t portClass) {
  // A permitted list replaces the default rule completely: motor codes are refused only when there
  // is no list. The class plays no part here, but an override may use it.
  if (permitted_) {
    for (const int32_t* p = permitted_; *p != kCmbPortListEnd; ++p)
      if (*p == port) return true;
    return false;
  }
  return port < kCmbCodeFirstMotor || port > kCmbCodeLastMotor;
}

// A port counts as used when its own flag or that of a pin it holds is set. Codes outside the
// table count as used, so the search for a free port passes over them.
bool CmbAssignBase::IsPortUsed(int32_t port) {
  if (port < 0 || port >= kCmbAssignPortCount) return true;
  if (portUsed_[port]) return true;
  for (const int32_t* pin = CmbPinsHeldByPort(port); *pin >= 0; ++pin)
    if (portUsed_[*pin]) return true;
  return false;
}

void CmbAssignBase::SetPortUsed(int32_t port, bool flag) {
  if (port < 0 || port >= kCmbAssignPortCount) return;
  portUsed_[port] = flag;
  // Flagging the held pins as well makes a later question about one of those pins find it taken,
  // not just a question about this port.
  for (const int32_t* pin = CmbPinsHeldByPort(port); *pin >= 0; ++pin) portUsed_[*pin] = flag;
}

const int32_t* CmbAssignBase::CandidatePorts(int32_t portClass) {
  if (CmbIsAnalogueSensorClass(portClass)) return kAnaloguePins;
  if (portClass == kCmbClassButton) return kButtonPorts;
  return kGeneralPins;
}

int32_t CmbAssignBase::FreePlaceholder(const CmbAssignTable& table, uint32_t index) {
  for (int32_t number = kCmbFirstSparePort;; ++number) {
    // A number held by the item itself counts as free, so an item that already has the first
    // suitable placeholder keeps it.
    const int32_t holder = table.FindCollision(number);
    if (holder < 0 || static_cast<uint32_t>(holder) == index) return number;
  }
}

// Known codes show their pin name, -1 shows nothing, and other numbers, such as placeholders past
// the codes, show as digits.
void CmbAssignBase::SetPortText(CmbAssignItem& item) {
  if (item.port >= 0 && item.port < kCmbAssignPortCount)
    item.SetPortName(CmbInputCodeName(item.port));
  else if (item.port == -1)
    item.SetPortName(u"");
  else
    item.SetPortName(UnsignedText(static_cast<uint32_t>(item.port)));
}

void CmbAssignBase::SetItemText(CmbAssignItem& item) {
  if (CmbIsNumberedClass(item.portClass)) {
    // Numbers are stored from 0 and shown from 1: port 0 has the caption "1".
    item.SetCaption(UnsignedText(static_cast<uint32_t>(item.port) + 1));
    return;
  }
  // The port name is the caption's text; build it aside so the port name stays as it is.
  CmbAssignItem text = item;
  SetPortText(text);
  item.SetCaption(text.PortName());
}

void CmbAssignBase::Assign(CmbAssignTable& table, bool fresh) {
  if (fresh) {
    RunPasses(table);
    return;
  }
  // Repair order matters: value items get their numbers first, and the final marks and texts are
  // written only once the ports have settled.
  NumberValueItems(table);
  // Placing one item can move others, so the passes repeat until a whole round changes nothing.
  while (RunPassOrder(table, false)) {
  }
  RenumberUnplaced(table);
  FinishItems(table);
}

bool CmbAssignBase::RunPassOrder(CmbAssignTable& table, bool fresh) {
  return RunOrder(table, CmbBaseAssignOrder(), fresh);
}

bool CmbAssignBase::RunOrder(CmbAssignTable& table, CmbAssignOrder order, bool fresh) {
  bool changed = false;
  // The |= still runs the pass when an earlier group has already changed something; a
  // short-circuiting || would skip the remaining groups.
  for (size_t i = 0; i < order.count; ++i) changed |= RunPass(table, order.groups[i], fresh);
  return changed;
}

// Groups overlap, so an item can be met more than once in a round. When fresh, the assigned mark
// stops a second placement; in a repair, an item with a valid port is passed over. Only repairs
// report a change.
bool CmbAssignBase::RunPass(CmbAssignTable& table, CmbAssignGroup group, bool fresh) {
  bool changed = false;
  for (uint32_t i = 0; i < table.count; ++i) {
    CmbAssignItem& item = table.Item(i);
    if (!CmbClassInGroup(group, item.portClass)) continue;
    if (fresh) {
      if (!item.assigned) AssignOne(item);
    } else if (!IsValidPort(table, item)) {
      changed |= TryPlace(table, i);
    }
  }
  return changed;
}

void CmbAssignBase::NumberValueItems(CmbAssignTable& table) {
  for (uint32_t i = 0; i < table.count; ++i) {
    CmbAssignItem& item = table.Item(i);
    if (!CmbIsNumberedClass(item.portClass)) continue;
    item.port = item.itemNumber;
    item.assigned = 0;
    const std::u16string number = UnsignedText(static_cast<uint32_t>(item.itemNumber) + 1);
    item.SetCaption(number);
    item.SetPortName(number);
  }
}

void CmbAssignBase::RenumberUnplaced(CmbAssignTable& table) {
  // Added in 64 bits so that a very large table cannot wrap the limit round to a small number.
  const uint64_t limit = uint64_t{table.count} + kCmbFirstSparePort;
  for (uint32_t i = 0; i < table.count; ++i) {
    CmbAssignItem& item = table.Item(i);
    if (!CmbIsPlaceableClass(item.portClass) || IsValidPort(table, item)) continue;
    // The unsigned cast turns a negative port such as -1 into 4294967295, so it lies above the
    // limit of an ordinary table and is replaced along with oversized numbers.
    if (static_cast<uint32_t>(item.port) > limit) item.port = FreePlaceholder(table, i);
  }
}

void CmbAssignBase::FinishItems(CmbAssignTable& table) {
  for (uint32_t i = 0; i < table.count; ++i) {
    CmbAssignItem& item = table.Item(i);
    if (!CmbIsPlaceableClass(item.portClass)) continue;
    // Worked out again from the port because the search clears these marks and uses them as locks.
    item.assigned = IsValidPort(table, item) ? 1 : 0;
    SetItemText(item);
    SetPortText(item);
  }
}
