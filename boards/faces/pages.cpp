/*
 * Fills a board's connection grid and answers lookups in it. Build empties the grid, walks the
 * pins upward, puts the device found for each pin in the first free slot, then sorts each used
 * page. The grid is one flat list of plain pointers, and its bounds come from the virtual page and
 * slot counts, so a derived page class changes the layout through them.
 */
#include "boards/faces/pages.h"

#include "boards/board/connect_access.h"
#include "scene/objects/entity.h"

namespace {

// The highest pin that counts as on the board when two devices are compared.
constexpr uint32_t kLastBoardPin = 46;

}  // namespace

bool CmbIsPagedDevice(const CsoObject* object) {
  return object && object->IsDevice();
}

// Slots of a page lie side by side: with 4 slots a page, page 2 slot 3 is entry 11.
int32_t CmbFaceConnectPages::IndexOf(int32_t page, int32_t slot) const {
  if (page < 0 || page >= PageCount() || slot < 0 || slot >= SlotsPerPage()) return -1;
  return page * SlotsPerPage() + slot;
}

void CmbFaceConnectPages::Clear() {
  m_entries.assign(static_cast<size_t>(PageCount() * SlotsPerPage()), nullptr);
}

void CmbFaceConnectPages::SetEntry(CsoEntity* device, int32_t page, int32_t slot) {
  const int32_t i = IndexOf(page, slot);
  if (i < 0) return;
  // The list starts empty, so the first write sizes it; sizing goes through Clear and drops
  // whatever was set before.
  if (m_entries.size() <= static_cast<size_t>(i)) Clear();
  m_entries[static_cast<size_t>(i)] = device;
}

CsoEntity* CmbFaceConnectPages::GetEntry(int32_t page, int32_t slot) const {
  const int32_t i = IndexOf(page, slot);
  return (i >= 0 && static_cast<size_t>(i) < m_entries.size()) ? m_entries[static_cast<size_t>(i)]
                                                               : nullptr;
}

int32_t CmbFaceConnectPages::UsedPageCount() const {
  for (int32_t page = PageCount() - 1; page >= 0; --page)
    for (int32_t slot = 0; slot < SlotsPerPage(); ++slot)
      if (GetEntry(page, slot)) return page + 1;
  return 0;
}

// A null device matches the first empty slot; `slot` stays unwritten when the result is -1.
int32_t CmbFaceConnectPages::FindPage(const CsoEntity* device, int32_t& slot) const {
  for (int32_t page = 0; page < PageCount(); ++page)
    for (int32_t s = 0; s < SlotsPerPage(); ++s)
      if (GetEntry(page, s) == device) {
        slot = s;
        return page;
      }
  return -1;
}

int32_t CmbFaceConnectPages::FindFreeSlot(int32_t firstPage, int32_t& slot) const {
  for (int32_t page = firstPage < 0 ? 0 : firstPage; page < PageCount(); ++page)
    for (int32_t s = 0; s < SlotsOnPage(page) && s < SlotsPerPage(); ++s)
      if (!GetEntry(page, s)) {
        slot = s;
        return page;
      }
  return -1;
}

CsoEntity* CmbFaceConnectPages::FindConnectedDevice(CcdConnect* connect, int32_t pin) const {
  const int32_t count = CmbConnect().ItemCount(connect);
  for (int32_t i = 0; i < count; ++i) {
    auto* entity = dynamic_cast<CsoEntity*>(CmbConnect().ItemObject(connect, i));
    if (!entity || !CmbIsPagedDevice(entity) || !entity->GetPinFlag()) continue;
    const int32_t p = entity->GetPinNumber();
    if (AcceptsPin(p) && p == pin) return entity;
  }
  return nullptr;
}

bool CmbFaceConnectPages::PlacePins(CcdConnect* connect, int32_t lastPin, int32_t firstPage,
                                    PinFilter keep) {
  // Each pin yields at most one device, so a second device on the same pin gets no slot.
  for (int32_t pin = 0; pin <= lastPin; ++pin) {
    if (keep && !keep(pin)) continue;
    CsoEntity* device = FindConnectedDevice(connect, pin);
    if (!device) continue;
    int32_t slot = 0;
    const int32_t page = FindFreeSlot(firstPage, slot);
    // Devices placed before the grid ran full stay in it.
    if (page < 0) return false;
    SetEntry(device, page, slot);
  }
  return true;
}

void CmbFaceConnectPages::SortUsedPages() {
  const int32_t used = UsedPageCount();
  for (int32_t page = 0; page < used; ++page) SortPage(page);
}

void CmbFaceConnectPages::Build(CcdConnect* connect) {
  Clear();
  // The walk runs to pin 46, but the default AcceptsPin refuses 19 and up, so those pins find no
  // device unless a derived class accepts them.
  PlacePins(connect, static_cast<int32_t>(kLastBoardPin), 0);
  SortUsedPages();
}

void CmbFaceConnectPages::SortPage(int32_t page) {
  SortRange(page, UsedSlotsOnPage(page));
}

void CmbFaceConnectPages::SortRange(int32_t page, int32_t count) {
  if (count > SlotsPerPage()) count = SlotsPerPage();
  if (count < 2) return;
  // Gaps run 1, 4, 13 and so on: 14 slots start at 13, while four slots start at 1, a plain
  // insertion sort that keeps equal entries in order.
  int32_t gap = 1;
  while (3 * gap + 1 < count) gap = 3 * gap + 1;
  for (; gap >= 1; gap /= 3) {
    for (int32_t i = gap; i < count; ++i) {
      CsoEntity* moving = GetEntry(page, i);
      int32_t j = i;
      while (j >= gap && Compare(GetEntry(page, j - gap), moving) > 0) {
        SetEntry(GetEntry(page, j - gap), page, j);
        j -= gap;
      }
      SetEntry(moving, page, j);
    }
  }
}

int32_t CmbFaceConnectPages::Compare(const CsoEntity* a, const CsoEntity* b) const {
  if (!a && !b) return 0;
  if (!a) return 1;
  if (!b) return -1;
  // The unsigned cast turns a negative pin into a huge number, so it counts as off the board.
  const bool aOn = static_cast<uint32_t>(a->GetPinNumber()) <= kLastBoardPin;
  const bool bOn = static_cast<uint32_t>(b->GetPinNumber()) <= kLastBoardPin;
  if (aOn == bOn) return 0;
  return aOn ? -1 : 1;
}
