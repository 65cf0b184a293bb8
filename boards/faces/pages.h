#pragma once
// The page grid of a board's connection diagram: which connected devices the Connections
// view shows on which page, in which slot. Board faces derive their page classes from it;
// the micro:bit alone pages its devices itself.
#include <cstdint>
#include <vector>

class CcdConnect;
class CsoEntity;
class CsoObject;

// The devices a connection diagram shows: gestures, radio devices, screen inputs, inputs,
// outputs and value devices, buggies, gates, ports and displays.
bool CmbIsPagedDevice(const CsoObject* object);

class CmbFaceConnectPages {
 public:
  CmbFaceConnectPages() = default;
  CmbFaceConnectPages(const CmbFaceConnectPages&) = delete;
  CmbFaceConnectPages& operator=(const CmbFaceConnectPages&) = delete;
  virtual ~CmbFaceConnectPages() = default;

  virtual int32_t PageCount() const { return 20; }
  virtual int32_t SlotsPerPage() const { return 4; }
  virtual int32_t SlotsOnPage(int32_t page) const { return SlotsPerPage(); }
  virtual int32_t UsedSlotsOnPage(int32_t page) const { return SlotsOnPage(page); }
  virtual void Build(CcdConnect* connect);
  virtual void SortPage(int32_t page);
  virtual void SortRange(int32_t page, int32_t count);
  // -1, 0 or 1; a null entry sorts after a device.
  virtual int32_t Compare(const CsoEntity* a, const CsoEntity* b) const;
  virtual bool AcceptsPin(int32_t pin) const { return pin < 19; }

  void Clear();
  void SetEntry(CsoEntity* device, int32_t page, int32_t slot);
  CsoEntity* GetEntry(int32_t page, int32_t slot) const;
  // The last page holding any entry, plus 1; 0 when none.
  int32_t UsedPageCount() const;
  // The page holding the device (its slot written), or -1.
  int32_t FindPage(const CsoEntity* device, int32_t& slot) const;
  // From the first page up, the first empty slot (written) and its page; -1 when all full.
  int32_t FindFreeSlot(int32_t firstPage, int32_t& slot) const;
  // The first counting device of the part, in item order, that is on the board at `pin`.
  CsoEntity* FindConnectedDevice(CcdConnect* connect, int32_t pin) const;

 protected:
  using PinFilter = bool (*)(int32_t pin);
  // The connected devices of pins 0 to `lastPin` the filter keeps (null: all), in pin
  // order, each in the first free slot from `firstPage` on; false once the pages are full.
  bool PlacePins(CcdConnect* connect, int32_t lastPin, int32_t firstPage, PinFilter keep = nullptr);
  void SortUsedPages();

 private:
  int32_t IndexOf(int32_t page, int32_t slot) const;

  // Pages by slots per page; grown to the page class's size on first use.
  std::vector<CsoEntity*> m_entries;
};
