// USB serial boards, found in sysfs: every tty whose USB device has the wanted vendor and
// product (what udev itself reads), or whose USB interface carries the wanted description.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "link/device_list.h"
#include "platform/text_codec.h"

namespace fs = std::filesystem;

namespace {

std::mutex gRootLock;
std::string gSysfsRoot = "/sys";
std::string gDevRoot = "/dev";

std::string SysfsRoot() {
  std::lock_guard guard(gRootLock);
  return gSysfsRoot;
}
std::string DevRoot() {
  std::lock_guard guard(gRootLock);
  return gDevRoot;
}

std::string ReadLine(const fs::path& file) {
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' '))
    line.pop_back();
  return line;
}

bool ReadHex(const fs::path& file, uint16_t& out) {
  std::string text = ReadLine(file);
  if (text.empty() || text.size() > 4) return false;
  unsigned value = 0;
  for (char c : text) {
    int d = (c >= '0' && c <= '9')   ? c - '0'
            : (c >= 'a' && c <= 'f') ? c - 'a' + 10
            : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                     : -1;
    if (d < 0) return false;
    value = value * 16 + d;
  }
  out = static_cast<uint16_t>(value);
  return true;
}

struct UsbTty {
  std::string name;       // ttyACM0
  fs::path usbDevice;     // the folder with idVendor and idProduct
  fs::path usbInterface;  // the folder of the tty's interface
  uint16_t vendor = 0, product = 0;
};

// Every tty that sits on a USB device, in name order.
std::vector<UsbTty> UsbTtys() {
  std::vector<UsbTty> found;
  fs::path classDir = fs::path(SysfsRoot()) / "class" / "tty";
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(classDir, ec)) {
    std::error_code ec2;
    fs::path device = fs::canonical(entry.path() / "device", ec2);
    if (ec2) continue;
    UsbTty tty;
    tty.name = entry.path().filename().string();
    tty.usbInterface = device;
    // Walk up to the USB device: the first folder that names a vendor and product.
    for (fs::path p = device; !p.empty() && p != p.root_path(); p = p.parent_path()) {
      if (fs::exists(p / "idVendor", ec2) && fs::exists(p / "idProduct", ec2)) {
        if (ReadHex(p / "idVendor", tty.vendor) && ReadHex(p / "idProduct", tty.product))
          tty.usbDevice = p;
        break;
      }
    }
    if (!tty.usbDevice.empty()) found.push_back(tty);
  }
  std::sort(found.begin(), found.end(),
            [](const UsbTty& a, const UsbTty& b) { return a.name < b.name; });
  return found;
}

std::u16string Hex4(uint16_t v) {
  static const char* digits = "0123456789ABCDEF";
  std::u16string s;
  for (int shift = 12; shift >= 0; shift -= 4)
    s += static_cast<char16_t>(digits[(v >> shift) & 15]);
  return s;
}

CmbDeviceVItem ItemFor(const UsbTty& tty) {
  CmbDeviceVItem item;
  item.serial = 1;
  item.path = PlatUtf8ToUtf16(DevRoot() + "/" + tty.name);
  item.name = item.path;
  item.hardwareId = u"USB\\VID_" + Hex4(tty.vendor) + u"&PID_" + Hex4(tty.product);
  std::string iface = ReadLine(tty.usbInterface / "bInterfaceNumber");
  if (!iface.empty()) item.hardwareId += u"&MI_" + PlatUtf8ToUtf16(iface);
  item.instanceId = PlatUtf8ToUtf16(tty.usbInterface.filename().string());
  item.pdoName = PlatUtf8ToUtf16(tty.usbDevice.string());
  return item;
}

std::u16string Lower(std::u16string s) {
  for (auto& c : s)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  return s;
}

// The micro:bit's USB device folder above a node of the block or tty class; empty when the
// node is not on a micro:bit's interface chip.
fs::path BoardOfNode(const std::string& node) {
  std::string base = fs::path(node).filename().string();
  if (base.empty()) return {};
  for (const char* cls : {"block", "tty"}) {
    fs::path entry = fs::path(SysfsRoot()) / "class" / cls / base;
    // The class entry links into the device tree; a partition has no device link of its own.
    for (const fs::path& start : {entry, entry / "device"}) {
      std::error_code ec;
      fs::path dev = fs::canonical(start, ec);
      if (ec) continue;
      for (fs::path p = dev; !p.empty() && p != p.root_path(); p = p.parent_path()) {
        uint16_t vendor, product;
        if (ReadHex(p / "idVendor", vendor) && ReadHex(p / "idProduct", product))
          return vendor == 0x0D28 && product == 0x0204 ? p : fs::path();
      }
    }
  }
  return {};
}

}  // namespace

bool CmbDeviceV::SameBoard(const std::u16string& nodeName, const CmbDeviceVItem& item,
                           bool& result) {
  result = false;
  if (nodeName.empty() || item.path.empty()) return false;
  fs::path drive = BoardOfNode(PlatUtf16ToUtf8(nodeName));
  fs::path port = item.pdoName.empty() ? BoardOfNode(PlatUtf16ToUtf8(item.path))
                                       : fs::path(PlatUtf16ToUtf8(item.pdoName));
  result = !drive.empty() && drive == port;
  return result;
}

void CmbDeviceV::SetSysfsRoot(const std::string& root) {
  std::lock_guard guard(gRootLock);
  gSysfsRoot = root;
}

void CmbDeviceV::SetDevRoot(const std::string& root) {
  std::lock_guard guard(gRootLock);
  gDevRoot = root;
}

bool CmbDeviceV::AddSerialDevicesById(uint16_t vendor, uint16_t product) {
  for (const UsbTty& tty : UsbTtys())
    if (tty.vendor == vendor && tty.product == product) Append(ItemFor(tty));
  return !items.empty();
}

bool CmbDeviceV::AddPortsByDescription(const std::u16string& description) {
  std::u16string wanted = Lower(description);
  for (const UsbTty& tty : UsbTtys()) {
    std::u16string text = Lower(PlatUtf8ToUtf16(ReadLine(tty.usbInterface / "interface")));
    if (!wanted.empty() && text.find(wanted) != std::u16string::npos) Append(ItemFor(tty));
  }
  return !items.empty();
}

bool CmbDeviceV::AddSerialDevices(const std::u16string& description, uint16_t vendor,
                                  uint16_t product) {
  AddSerialDevicesById(vendor, product);
  if (items.empty()) AddPortsByDescription(description);
  return !items.empty();
}
