#pragma once
// GUID texts of the board's Bluetooth LE UART service, read into GUIDs and compared with the
// UUIDs that BlueZ reports.
#include <cstdint>
#include <string>

struct CmbGuid {
  uint32_t data1 = 0;
  uint16_t data2 = 0;
  uint16_t data3 = 0;
  uint8_t data4[8] = {};
  bool operator==(const CmbGuid&) const = default;
};

inline constexpr const char16_t* kCmbUartService = u"{6E400001-B5A3-F393-E0A9-E50E24DCCA9E}";
inline constexpr const char16_t* kCmbUartWrite = u"{6E400002-B5A3-F393-E0A9-E50E24DCCA9E}";
inline constexpr const char16_t* kCmbUartNotify = u"{6E400003-B5A3-F393-E0A9-E50E24DCCA9E}";

// Reads "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}" (braces optional, either letter case). A
// text of 4 or 8 hex digits is a short GATT UUID on the Bluetooth base UUID. False, with
// `out` cleared, for any other text.
bool CmbTextToGuid(const std::u16string& text, CmbGuid& out);
std::u16string CmbGuidToText(const CmbGuid& guid);
// A BlueZ UUID text ("6e400001-b5a3-...") names the GUID.
bool CmbUuidIs(const std::string& uuid, const char16_t* guidText);
