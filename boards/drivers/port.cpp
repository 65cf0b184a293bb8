/*
 * Keeps port names nul-ended inside a fixed field, finds ports by name and passes a chosen port to
 * the serial module, with the USB ids first when it is a USB port.
 */
#include "boards/drivers/port.h"

#include <string>

#include "link/serial_port.h"
#include "link/usb_channel.h"

namespace {

constexpr size_t kSerialNameUnits = 63;

char16_t Fold(char16_t c) {
  return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

}  // namespace

void CqtaCopyName(char16_t (&to)[kCqtaNameUnits], const char16_t* from) {
  size_t n = 0;
  if (from)
    for (; n + 1 < kCqtaNameUnits && from[n]; ++n) to[n] = from[n];
  // Zeroing the whole tail leaves no remains of a longer earlier name in the record.
  for (size_t i = n; i < kCqtaNameUnits; ++i) to[i] = 0;
}

bool CqtaSameNameNoCase(const char16_t* a, const char16_t* b) {
  if (!a) a = u"";
  if (!b) b = u"";
  for (; *a && *b; ++a, ++b)
    if (Fold(*a) != Fold(*b)) return false;
  // True only when both names ended together: "COM1" and "COM10" get here and differ as nul
  // against '0'.
  return *a == *b;
}

CqtuPort::CqtuPort(const CqtuPortRecord& from) : record(from) {
  record.name[kCqtaNameUnits - 1] = 0;
}

void CqtuPort::SetName(const char16_t* name) {
  CqtaCopyName(record.name, name);
}

bool CqtuPort::ApplySerialPort(uint16_t vendor, uint16_t product) const {
  AaSerialPortName block;
  // A driver's record need not end its name within the field.
  size_t n = 0;
  while (n < kSerialNameUnits && n < kCqtaNameUnits && record.name[n]) ++n;
  block.name.assign(record.name, n);
  if (IsUsb()) {
    // With no ids the HID search would take any device at all.
    if (vendor == 0 || product == 0) return false;
    // Reached only with both ids non-zero, so a refused port leaves the channel as it was.
    AaUsbGlobalChannel().Init(vendor, product, product, nullptr, 0, nullptr, 0);
    block.usbMode = 1;
  }
  return AaSerialSetPortName(block);
}

int32_t CqtuPortVector::IndexOfName(const char16_t* name) const {
  for (size_t i = 0; i < size(); ++i)
    if (CqtaSameNameNoCase((*this)[i].record.name, name)) return static_cast<int32_t>(i);
  return -1;
}
