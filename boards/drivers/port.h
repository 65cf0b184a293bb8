#pragma once
// One port record of a driver face, and the ordered list of them.
#include <cstdint>
#include <vector>

#include "boards/drivers/driver_records.h"

class CqtuPort {
 public:
  CqtuPort() = default;
  // The name is ended within its field whatever the driver wrote.
  explicit CqtuPort(const CqtuPortRecord& from);
  CqtuPort(const CqtuPort&) = default;
  CqtuPort& operator=(const CqtuPort&) = default;
  virtual ~CqtuPort() = default;

  // Empty name, type 0, number 0.
  void Clear() { record = CqtuPortRecord{}; }
  // At most 79 units are kept, so the name always ends in a nul.
  void SetName(const char16_t* name);
  const char16_t* Name() const { return record.name; }
  bool IsUsb() const { return record.type == kCqtuPortTypeUsb; }

  // Hands the name (at most 63 units) and the USB flag to the serial module. A USB port
  // is taken only with the vendor and product id of the device to talk to, so that it
  // never opens whichever HID device comes first; without them it is refused and the
  // serial module is left as it was. True when the module took the port.
  bool ApplySerialPort(uint16_t vendor = 0, uint16_t product = 0) const;

  CqtuPortRecord record;
};

class CqtuPortVector : public std::vector<CqtuPort> {
 public:
  virtual ~CqtuPortVector() = default;

  // The first port whose name equals `name` ignoring case, or -1.
  int32_t IndexOfName(const char16_t* name) const;
};

// Copies at most 79 units of a nul-ended text into a record name, ending it with a nul.
void CqtaCopyName(char16_t (&to)[kCqtaNameUnits], const char16_t* from);
// Case-insensitive (A-Z only) compare of two nul-ended names.
bool CqtaSameNameNoCase(const char16_t* a, const char16_t* b);
