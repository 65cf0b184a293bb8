// Bluetooth LE boards, found in BlueZ's object manager: devices named "BBC micro:bit..."
// that offer the board firmware's UART service, either in their list of service UUIDs or
// as a resolved GATT service.
#include "link/ble/bluez.h"
#include "link/ble/guid_text.h"
#include "link/device_list.h"
#include "platform/text_codec.h"

namespace {

bool OffersService(const CmbBluezObject& device, const std::vector<CmbBluezObject>& all,
                   const char16_t* service) {
  for (const std::string& uuid : device.uuids)
    if (CmbUuidIs(uuid, service)) return true;
  for (const CmbBluezObject& o : all)
    if (o.service && o.parent == device.path && CmbUuidIs(o.uuid, service)) return true;
  return false;
}

}  // namespace

bool CmbDeviceV::AddInterfaceDevices(const char16_t* serviceGuid) {
  CmbBluez& bluez = CmbBluez::Instance();
  if (!bluez.Available()) return false;
  const std::vector<CmbBluezObject> all = bluez.Objects();
  const std::u16string prefix = u"BBC micro:bit";
  bool added = false;
  for (const CmbBluezObject& o : all) {
    if (!o.device || !OffersService(o, all, serviceGuid)) continue;
    CmbDeviceVItem item;
    item.serial = 0;
    item.path = PlatUtf8ToUtf16(o.path);
    item.name = PlatUtf8ToUtf16(o.name);
    if (item.name.compare(0, prefix.size(), prefix) != 0) continue;
    item.hardwareId = u"BLUETOOTHLE\\" + PlatUtf8ToUtf16(o.address);
    item.instanceId = PlatUtf8ToUtf16(o.address);
    Append(item);
    added = true;
  }
  return added;
}
