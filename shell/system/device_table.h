#pragma once
// The device table: the block through which the object store and the board object agree
// on pins. A header of five counts, then one 184-byte record per object of the store, in
// store order; little-endian 32-bit fields, pin texts as zero-terminated UTF-16.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/text/tstring.h"

struct CcdDeviceTableHeader {
  int32_t count;
  int32_t switches;
  int32_t levels;
  int32_t flags;
  int32_t motors;
};
static_assert(sizeof(CcdDeviceTableHeader) == 20);

struct CcdDeviceRecord {
  static constexpr int32_t kPinTextUnits = 40;
  static constexpr int32_t kPinTextMax = kPinTextUnits - 1;

  int32_t index;
  int32_t kind;
  int32_t indexInType;
  int32_t portClass;
  int32_t pin;
  char16_t pinText[kPinTextUnits];
  char16_t pinText2[kPinTextUnits];
  int32_t pinFlag;

  // Both texts; a longer text is cut at 39 units.
  void SetPinText(const CxxTString& text);
  CxxTString GetPinText() const;
};
static_assert(sizeof(CcdDeviceRecord) == 184);
static_assert(offsetof(CcdDeviceRecord, pinText) == 20);
static_assert(offsetof(CcdDeviceRecord, pinText2) == 100);
static_assert(offsetof(CcdDeviceRecord, pinFlag) == 180);

// The port class of a device kind (0 for a kind without one).
int32_t CcdPortClassOfKind(int32_t kind);

class CcdDeviceTable {
 public:
  static constexpr size_t kHeaderBytes = sizeof(CcdDeviceTableHeader);
  static constexpr size_t kRecordBytes = sizeof(CcdDeviceRecord);

  // A zeroed block of n records; throws std::bad_alloc when it cannot be had.
  explicit CcdDeviceTable(int32_t count);

  CcdDeviceTableHeader& Header();
  const CcdDeviceTableHeader& Header() const;
  int32_t GetCount() const { return Header().count; }
  // Record i, or none outside the table.
  CcdDeviceRecord* Record(int32_t i);
  const CcdDeviceRecord* Record(int32_t i) const;

  uint8_t* Bytes() { return m_bytes.data(); }
  const uint8_t* Bytes() const { return m_bytes.data(); }
  size_t GetSize() const { return m_bytes.size(); }

 private:
  // Whole records of 4-byte fields, so that every record stays aligned.
  std::vector<uint8_t> m_bytes;
};
