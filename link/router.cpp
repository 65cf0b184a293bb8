/*
 * Routes the link's calls to the transport of the chosen board, serial or Bluetooth, and watches
 * that the board still answers. SetDevice stores the choice, and later calls look it up afresh
 * through Transport. Open starts a repeating timer whose tick sends a keep-alive frame and, if the
 * flag it raised is still up at the next tick, reports silence. The chosen and known boards are
 * saved to and restored from the profile, and a search carries remembered names over to the boards
 * it finds.
 */
#include "link/router.h"

#include <string>

#include "link/ble/ble_transport.h"
#include "link/ble/guid_text.h"
#include "link/link.h"
#include "link/link_timers.h"
#include "link/serial_transport.h"
#include "platform/profile.h"

namespace {

const std::u16string kSection = u"qvrInterface";

std::u16string Numbered(const char16_t* name, int i) {
  std::u16string s = name;
  for (char c : std::to_string(i)) s += static_cast<char16_t>(c);
  return s;
}

// A negative index writes the bare keys, used for the chosen board; index 3 writes "COM3", "Path3"
// and so on for a known one.
void WriteItem(const CmbDeviceVItem& d, const std::u16string& suffixless, int i) {
  auto key = [&](const char16_t* n) { return i < 0 ? std::u16string(n) : Numbered(n, i); };
  PlatProfile::WriteInt(kSection, key(u"COM"), d.serial);
  PlatProfile::WriteString(kSection, key(u"Path"), d.path);
  PlatProfile::WriteString(kSection, key(u"Name"), d.name);
  PlatProfile::WriteString(kSection, key(u"Hardware"), d.hardwareId);
  PlatProfile::WriteString(kSection, key(u"Instance"), d.instanceId);
  PlatProfile::WriteString(kSection, key(u"Container"), d.containerId);
}

// The fields' present values serve as defaults, so a key absent from the profile leaves its field
// as it was. ReadItem must build the same keys as WriteItem.
void ReadItem(CmbDeviceVItem& d, int i) {
  auto key = [&](const char16_t* n) { return i < 0 ? std::u16string(n) : Numbered(n, i); };
  d.serial = PlatProfile::GetInt(kSection, key(u"COM"), d.serial) ? 1 : 0;
  d.path = PlatProfile::GetString(kSection, key(u"Path"), d.path);
  d.name = PlatProfile::GetString(kSection, key(u"Name"), d.name);
  d.hardwareId = PlatProfile::GetString(kSection, key(u"Hardware"), d.hardwareId);
  d.instanceId = PlatProfile::GetString(kSection, key(u"Instance"), d.instanceId);
  d.containerId = PlatProfile::GetString(kSection, key(u"Container"), d.containerId);
}

bool StartsWith(const std::u16string& s, const std::u16string& prefix) {
  return s.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

std::u16string CmbGetProfileString(const std::u16string& section, const std::u16string& name,
                                   const std::u16string& fallback) {
  return PlatProfile::GetString(section, name, fallback);
}

CmbioPort& CmbioPort::Instance() {
  static CmbioPort* port = new CmbioPort;  // lives until the program ends
  return *port;
}

// The serial flag wins; otherwise a transport set through SetBluetoothTransport replaces the
// built-in one.
CmbioTransport& CmbioPort::Transport() {
  if (serial_) return CmbioCOM::Instance();
  CmbioTransport* ble = bluetooth_.load();
  return ble ? *ble : CmbioBLE::Instance();
}

void CmbioPort::SetBluetoothTransport(CmbioTransport* transport) {
  bluetooth_ = transport;
}

void CmbioPort::SetDevice(const CmbDeviceVItem& device) {
  {
    std::lock_guard guard(deviceLock_);
    current_ = device;
    serial_ = device.serial != 0;
  }
  // The serial flag is already updated here, so the device reaches the transport it belongs to;
  // the lock is released before that call.
  Transport().SetDevice(device);
}

void CmbioPort::GetDevice(CmbDeviceVItem& out) {
  std::lock_guard guard(deviceLock_);
  out = current_;
}

bool CmbioPort::IsBluetooth() {
  return !serial_;
}

void CmbioPort::SetOwnerWindow(CmbStatusSink* owner) {
  // Both built-in transports get the owner, not just the current one, so a later change of board
  // keeps its status reports.
  CmbioCOM::Instance().SetOwnerWindow(owner);
  CmbioBLE::Instance().SetOwnerWindow(owner);
  if (CmbioTransport* ble = bluetooth_.load()) ble->SetOwnerWindow(owner);
}

bool CmbioPort::Open() {
  keepAlive_ = false;
  CmbTimers& timers = CmbTimers::Instance();
  // Swapping the id for 0 kills a timer left from an earlier Open, so two never tick together.
  timers.KillTimer(keepAliveTimer_.exchange(0));
  keepAliveTimer_ = timers.SetTimer(kCmbKeepAliveMs, [this] { KeepAliveTick(); });
  return Transport().Open();
}

bool CmbioPort::Close() {
  keepAlive_ = false;
  CmbTimers::Instance().KillTimer(keepAliveTimer_.exchange(0));
  return Transport().Close();
}

// With ticks at 3000 and 6000 ms, a frame queued at the first and still unanswered at the second
// gives the silent result and ends the timer. Ticks while the transport is not open send nothing.
void CmbioPort::KeepAliveTick() {
  if (keepAlive_) {
    keepAlive_ = false;
    CmbTimers::Instance().KillTimer(keepAliveTimer_.exchange(0));
    Transport().SetStatus(kCmbResultSilent);
    return;
  }
  if (Transport().IsOpen()) {
    // Set before queuing, so that an answer arriving at once still clears it.
    keepAlive_ = true;
    CmbLink::Instance().SendType(kCmbKeepAlive);
  }
}

bool CmbioPort::IsOpen() {
  return Transport().IsOpen();
}
bool CmbioPort::IsRunning() {
  return Transport().IsRunning();
}
int32_t CmbioPort::GetState() {
  return Transport().GetState();
}
int32_t CmbioPort::GetResult() {
  return Transport().GetResult();
}
int32_t CmbioPort::BurstSize() {
  return Transport().BurstSize();
}
bool CmbioPort::Send(const CmbFrame& frame) {
  return Transport().Send(frame);
}
void CmbioPort::SetStatus(int32_t result) {
  Transport().SetStatus(result);
}
void CmbioPort::SetRunning() {
  Transport().SetRunning();
}
void CmbioPort::SetTransferring() {
  Transport().SetTransferring();
}
void CmbioPort::NotifyOwner() {
  Transport().NotifyOwner();
}

void CmbioPort::FindDevices(CmbDeviceV& found) {
  found.Clear();
  found.AddInterfaceDevices(kCmbUartService);
  found.AddSerialDevices(u"mbed Serial Port", 0x0D28, 0x0204);
  const std::u16string plain = u"BBC micro:bit";
  for (auto& item : found.items) {
    // A board found under the plain name takes the longer bracketed name remembered for the same
    // path.
    if (item->name != plain) continue;
    for (const auto& k : known_.items) {
      if (k->path == item->path && StartsWith(k->name, u"BBC micro:bit [")) {
        item->name = k->name;
        break;
      }
    }
  }
  // Replaced only after the names were looked up in the old list; the copy holds the restored
  // names, so they last into the next search.
  known_.Clear();
  known_.CopyFrom(found);
}

void CmbioPort::SaveDevices() {
  CmbDeviceVItem current;
  GetDevice(current);
  WriteItem(current, u"", -1);
  // LoadDevices stops at this count, so higher-numbered keys left from a longer list are ignored.
  PlatProfile::WriteInt(kSection, u"Count", static_cast<int32_t>(known_.Count()));
  for (size_t i = 0; i < known_.Count(); ++i) WriteItem(known_[i], u"", static_cast<int>(i));
}

void CmbioPort::LoadDevices() {
  CmbDeviceVItem current;
  GetDevice(current);
  ReadItem(current, -1);
  // Goes through SetDevice so that the choice of transport follows the loaded board.
  SetDevice(current);
  known_.Clear();
  int32_t count = PlatProfile::GetInt(kSection, u"Count", 0);
  // The cap bounds the loop when the stored count is absurd; entries without a path are dropped.
  for (int32_t i = 0; i < count && i < 1000; ++i) {
    CmbDeviceVItem item;
    ReadItem(item, i);
    if (!item.path.empty()) known_.Append(item);
  }
}
