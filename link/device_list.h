#pragma once
// Boards found by discovery or kept in the profile.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CmbDeviceVItem {
 public:
  virtual ~CmbDeviceVItem() = default;

  uint8_t serial = 0;  // 1: a USB serial port; 0: a Bluetooth LE device
  std::u16string path;
  std::u16string name;
  std::u16string hardwareId;
  std::u16string instanceId;
  std::u16string containerId;
  std::u16string pdoName;  // here: the board's USB device folder in sysfs
  std::u16string locationPaths;
};

class CmbDeviceV {
 public:
  virtual ~CmbDeviceV() = default;

  void Clear() { items.clear(); }
  void CopyFrom(const CmbDeviceV& other);
  void Append(const CmbDeviceVItem& item);
  size_t Count() const { return items.size(); }
  const CmbDeviceVItem& operator[](size_t i) const { return *items[i]; }

  // Bluetooth LE boards offering the service (a GUID text) whose name begins with
  // "BBC micro:bit"; nothing when Bluetooth is unavailable. True when one was added.
  bool AddInterfaceDevices(const char16_t* serviceGuid);

  // USB serial boards: by vendor and product, then (only when nothing was found) by the
  // description of their interface. True when the list is not empty.
  bool AddSerialDevices(const std::u16string& description, uint16_t vendor, uint16_t product);
  bool AddSerialDevicesById(uint16_t vendor, uint16_t product);
  bool AddPortsByDescription(const std::u16string& description);

  // Whether the device behind a node name (a drive such as "/dev/sdb1", or a port) sits on
  // the same micro:bit as the item. `result` receives the answer, which is also returned;
  // false when either is empty or not found.
  static bool SameBoard(const std::u16string& nodeName, const CmbDeviceVItem& item, bool& result);

  // The sysfs root that discovery reads ("/sys"); tests point it at a fixture tree.
  static void SetSysfsRoot(const std::string& root);
  // The folder device nodes live in ("/dev").
  static void SetDevRoot(const std::string& root);

  std::vector<std::unique_ptr<CmbDeviceVItem>> items;
};
