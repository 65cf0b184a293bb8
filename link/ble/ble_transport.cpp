/*
 * Connects to a board through BlueZ, finds the UART characteristics in its GATT tables and moves
 * frames over them. Open connects, starts the worker, subscribes and only then sends the connect
 * frame. Incoming values arrive on the worker's main context, pass through OnNotify to the link
 * and are drained by the worker's loop. A watchdog, restarted by each notification until the board
 * is running, closes a silent connection. lock_ covers the tables and paths, while state, result
 * and the open flag are atomics read without it.
 */
#include "link/ble/ble_transport.h"

#include <gio/gio.h>

#include <chrono>
#include <thread>

#include "base/routines/timing.h"
#include "link/ble/bluez.h"
#include "link/ble/guid_text.h"
#include "link/link.h"
#include "link/link_timers.h"
#include "platform/text_codec.h"

namespace {

constexpr const char* kDevice = "org.bluez.Device1";
constexpr const char* kCharacteristic = "org.bluez.GattCharacteristic1";
constexpr int kConnectMs = 20000;
constexpr int kResolveMs = 10000;
constexpr int kCallMs = 3000;

void OnCharacteristicChanged(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                             const gchar*, GVariant* parameters, gpointer user) {
  // PropertiesChanged carries the interface name, the changed properties and the invalidated
  // names; anything of another shape is dropped before child 1 is read.
  if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(sa{sv}as)"))) return;
  GVariant* changed = g_variant_get_child_value(parameters, 1);
  if (GVariant* value = g_variant_lookup_value(changed, "Value", G_VARIANT_TYPE("ay"))) {
    gsize n = 0;
    // The bytes point into value, so OnNotify has to finish with them before the unref below.
    const auto* bytes = static_cast<const uint8_t*>(g_variant_get_fixed_array(value, &n, 1));
    static_cast<CmbioBLE*>(user)->OnNotify(bytes, n);
    g_variant_unref(value);
  }
  g_variant_unref(changed);
}

void OnDeviceChanged(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                     GVariant* parameters, gpointer user) {
  if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(sa{sv}as)"))) return;
  GVariant* changed = g_variant_get_child_value(parameters, 1);
  if (GVariant* value = g_variant_lookup_value(changed, "Connected", G_VARIANT_TYPE_BOOLEAN)) {
    if (!g_variant_get_boolean(value)) static_cast<CmbioBLE*>(user)->OnDisconnected();
    g_variant_unref(value);
  }
  g_variant_unref(changed);
}

// The callback does nothing: the 100 ms timer exists to make the blocking iteration in Run return,
// so that RunFlag is checked and the link drained even when no signal comes.
gboolean KeepWaking(gpointer) {
  return G_SOURCE_CONTINUE;
}

}  // namespace

// Waits for Run to set ready_, so that on success both subscriptions exist before the caller asks
// for notifications. On failure the thread has been joined again.
bool CmbioBLEThread::Begin(const std::string& devicePath, const std::string& notifyPath) {
  Stop();
  devicePath_ = devicePath;
  notifyPath_ = notifyPath;
  ready_ = 0;
  if (!Start()) return false;
  while (ready_ == 0 && RunFlag) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  if (ready_ > 0) return true;
  Stop();
  return false;
}

// RunFlag is cleared before the wake-up, so the woken loop sees it and ends. The lock keeps the
// context alive during the wake-up, because Run sets context_ to null under the same lock before
// releasing it.
void CmbioBLEThread::Stop() {
  RunFlag = 0;
  {
    std::lock_guard guard(lock_);
    if (context_) g_main_context_wakeup(static_cast<GMainContext*>(context_));
  }
  Join();
}

uint32_t CmbioBLEThread::Run() {
  GDBusConnection* bus = CmbBluez::Instance().Connection();
  if (!bus) {
    ready_ = -1;
    return 1;
  }
  GMainContext* context = g_main_context_new();
  g_main_context_push_thread_default(context);
  // The bus delivers a subscription's signals on the context that was the thread's default
  // when it subscribed.
  const guint notify = g_dbus_connection_signal_subscribe(
      bus, kCmbBluezName, "org.freedesktop.DBus.Properties", "PropertiesChanged",
      notifyPath_.c_str(), kCharacteristic, G_DBUS_SIGNAL_FLAGS_NONE, OnCharacteristicChanged,
      &owner_, nullptr);
  const guint device = g_dbus_connection_signal_subscribe(
      bus, kCmbBluezName, "org.freedesktop.DBus.Properties", "PropertiesChanged",
      devicePath_.c_str(), kDevice, G_DBUS_SIGNAL_FLAGS_NONE, OnDeviceChanged, &owner_, nullptr);
  GSource* tick = g_timeout_source_new(100);
  g_source_set_callback(tick, KeepWaking, nullptr, nullptr);
  g_source_attach(tick, context);
  {
    std::lock_guard guard(lock_);
    context_ = context;
  }
  ready_ = 1;
  CmbLink& link = CmbLink::Instance();
  while (RunFlag) {
    g_main_context_iteration(context, TRUE);
    // RunFlag is tested again because Stop may be what ended the iteration.
    if (RunFlag) link.DrainReceive();
  }
  g_dbus_connection_signal_unsubscribe(bus, notify);
  g_dbus_connection_signal_unsubscribe(bus, device);
  g_source_destroy(tick);
  g_source_unref(tick);
  {
    std::lock_guard guard(lock_);
    context_ = nullptr;
  }
  // Lets the unsubscriptions' clean-ups run before the context goes.
  while (g_main_context_iteration(context, FALSE)) {
  }
  g_main_context_pop_thread_default(context);
  g_main_context_unref(context);
  g_object_unref(bus);
  return 0;
}

CmbioBLE& CmbioBLE::Instance() {
  static CmbioBLE* transport = new CmbioBLE;  // lives until the program ends
  return *transport;
}

// device_ has a lock of its own because Open holds lock_ through the whole connection attempt, and
// choosing a device should not have to wait for that.
void CmbioBLE::SetDevice(const CmbDeviceVItem& device) {
  std::lock_guard guard(deviceLock_);
  device_ = device;
}

void CmbioBLE::NotifyOwner() {
  if (CmbStatusSink* owner = owner_.load()) owner->PostCommand(ID_CmbioBLE_NotifyConnect);
}

void CmbioBLE::StopWatchdog() {
  // The exchange hands the timer id to one caller only, so two threads stopping the watchdog
  // together cannot both kill the same timer.
  CmbTimers::Instance().KillTimer(watchdog_.exchange(0));
}

void CmbioBLE::StartWatchdog() {
  StopWatchdog();
  watchdog_ = CmbTimers::Instance().SetTimer(kCmbBleWatchdogMs, [] {
    CmbioBLE::Instance().OnWatchdog();
  });
}

bool CmbioBLE::WatchdogRunning() {
  uint32_t id = watchdog_;
  return id != 0 && CmbTimers::Instance().IsActive(id);
}

bool CmbioBLE::OpenDevice(const std::string& path) {
  CmbBluez& bluez = CmbBluez::Instance();
  auto find = [&](CmbBluezObject& out) {
    for (CmbBluezObject& o : bluez.Objects())
      if (o.device && o.path == path) {
        out = o;
        return true;
      }
    return false;
  };
  CmbBluezObject device;
  if (!find(device)) return false;
  if (!device.connected && !bluez.Call(path, kDevice, "Connect", nullptr, kConnectMs))
    return false;
  // The GATT objects appear once BlueZ has read the device's services.
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kResolveMs);
  // Each pass fetches the objects afresh, about every 20 ms for up to ten seconds. A device that
  // vanishes or disconnects in the meantime ends the wait early.
  while (find(device) && device.connected) {
    if (device.servicesResolved) return true;
    if (std::chrono::steady_clock::now() > end) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

bool CmbioBLE::ReadGattTables(const std::string& devicePath) {
  serviceCount_ = 0;
  const std::vector<CmbBluezObject> all = CmbBluez::Instance().Objects();
  for (const CmbBluezObject& o : all) {
    // The tables have fixed sizes: services past the fifteenth and characteristics past the tenth
    // of a service are left out and cannot be found later.
    if (!o.service || o.parent != devicePath || serviceCount_ >= kCmbGattServices) continue;
    Service& s = services_[serviceCount_++];
    s = Service{};
    s.uuid = o.uuid;
    s.path = o.path;
    for (const CmbBluezObject& c : all)
      if (c.characteristic && c.parent == o.path && s.count < kCmbGattCharacteristics)
        s.characteristics[s.count++] = Characteristic{c.uuid, c.path, false};
  }
  return serviceCount_ > 0;
}

// The result points into services_, so it is good only while lock_ is held and the tables are not
// read again.
CmbioBLE::Characteristic* CmbioBLE::FindCharacteristic(const char16_t* service,
                                                       const char16_t* characteristic) {
  for (int i = 0; i < serviceCount_; ++i) {
    if (!CmbUuidIs(services_[i].uuid, service)) continue;
    for (int j = 0; j < services_[i].count; ++j)
      if (CmbUuidIs(services_[i].characteristics[j].uuid, characteristic))
        return &services_[i].characteristics[j];
  }
  return nullptr;
}

bool CmbioBLE::Subscribe(Characteristic& c) {
  c.subscribed = CmbBluez::Instance().Call(c.path, kCharacteristic, "StartNotify", nullptr,
                                           kCallMs);
  return c.subscribed;
}

// Takes lock_, which is not recursive, so no caller may hold it; Open leaves its locked block
// first. Repeated calls are harmless to the device, since the exchange on open_ lets one of them
// send Disconnect.
void CmbioBLE::CloseDevice() {
  std::lock_guard guard(lock_);
  StopWatchdog();
  CmbBluez& bluez = CmbBluez::Instance();
  for (int i = 0; i < serviceCount_; ++i)
    for (int j = 0; j < services_[i].count; ++j) {
      Characteristic& c = services_[i].characteristics[j];
      if (c.subscribed) bluez.Call(c.path, kCharacteristic, "StopNotify", nullptr, kCallMs);
      c.subscribed = false;
    }
  serviceCount_ = 0;
  writePath_.clear();
  if (open_.exchange(false) && !devicePath_.empty())
    bluez.Call(devicePath_, kDevice, "Disconnect", nullptr, kCallMs);
}

bool CmbioBLE::Open() {
  std::string path;
  {
    std::lock_guard guard(deviceLock_);
    path = PlatUtf16ToUtf8(device_.path);
  }
  // The old worker is joined before lock_ is taken, because it may be waiting for that lock in
  // OnNotify.
  thread_.Stop();
  bool opened = false;
  unavailable_ = path.empty() ? false : !CmbBluez::Instance().Available();
  if (!path.empty() && !unavailable_) {
    std::lock_guard guard(lock_);
    devicePath_ = path;
    open_ = OpenDevice(path);
    Characteristic* notify = nullptr;
    Characteristic* write = nullptr;
    if (open_ && ReadGattTables(path)) {
      notify = FindCharacteristic(kCmbUartService, kCmbUartNotify);
      write = FindCharacteristic(kCmbUartService, kCmbUartWrite);
    }
    // The order matters: the worker listens for the signal before StartNotify is sent, so the
    // first notification cannot slip past.
    if (notify && write && thread_.Begin(path, notify->path) && Subscribe(*notify)) {
      writePath_ = write->path;
      // State and watchdog before the connect frame: the answer may come at once.
      state_ = kCmbStateConnecting;
      result_ = kCmbResultNone;
      StartWatchdog();
      opened = true;
    }
  }
  // Done after lock_ is released, since Send takes it. open_ is read once more because the worker
  // may have seen the device drop while the connect frame was on its way.
  if (opened && CmbLink::Instance().SendConnect() && open_) {
    NotifyOwner();
    return true;
  }
  CloseDevice();
  thread_.Stop();
  result_ = kCmbResultFailed;
  NotifyOwner();
  return false;
}

bool CmbioBLE::Close() {
  // Lets the last frame (the stop) leave before the connection goes.
  if (open_) AaWaitMs(500);
  CloseDevice();
  thread_.Stop();
  state_ = kCmbStateClosed;
  result_ = kCmbResultNone;
  NotifyOwner();
  return true;
}

// The path is copied under the lock and the call made outside it, so a slow write, up to three
// seconds, does not hold up OnNotify.
bool CmbioBLE::Send(const CmbFrame& frame) {
  std::string path;
  {
    std::lock_guard guard(lock_);
    if (!open_) return false;
    path = writePath_;
  }
  GVariantBuilder options;
  g_variant_builder_init(&options, G_VARIANT_TYPE("a{sv}"));
  // The type "command" asks BlueZ for a write without response.
  g_variant_builder_add(&options, "{sv}", "type", g_variant_new_string("command"));
  GVariant* bytes =
      g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, frame.data(), kCmbFrameSize, 1);
  return CmbBluez::Instance().Call(path, kCharacteristic, "WriteValue",
                                   g_variant_new("(@aya{sv})", bytes, &options), kCallMs);
}

// Can run on the worker by way of OnDisconnected, so it leaves the thread running: a thread cannot
// join itself. The next Open or Close stops it.
void CmbioBLE::SetStatus(int32_t result) {
  CloseDevice();
  // The connection ends with its device, whatever state it had reached.
  state_ = kCmbStateClosed;
  result_ = result;
  NotifyOwner();
}

void CmbioBLE::SetRunning() {
  StopWatchdog();
  state_ = kCmbStateRunning;
  result_ = kCmbResultReady;
  NotifyOwner();
}

void CmbioBLE::SetTransferring() {
  StopWatchdog();
  state_ = kCmbStateTransferring;
  result_ = kCmbResultTransferring;
  NotifyOwner();
}

void CmbioBLE::OnWatchdog() {
  SetStatus(CmbLink::Instance().HelloAwaited() ? kCmbResultNoHello : kCmbResultNoFrames);
}

// A value of any length proves the board alive and restarts the ten-second watchdog, but only one
// of exactly kCmbFrameSize bytes is passed to the link. Once the state is running, the watchdog
// stays off.
void CmbioBLE::OnNotify(const uint8_t* value, size_t length) {
  std::lock_guard guard(lock_);
  if (!open_) return;
  StopWatchdog();
  if (length == static_cast<size_t>(kCmbFrameSize)) CmbLink::Instance().Receive(value);
  if (state_ != kCmbStateRunning) StartWatchdog();
  ++notifications_;
}

// CloseDevice clears open_ before it sends Disconnect, so the signal that our own closing causes
// is ignored here and not reported as a failure.
void CmbioBLE::OnDisconnected() {
  // A board that goes away mid-run ends the connection at once, rather than after the
  // keep-alive finds it silent.
  if (open_) SetStatus(kCmbResultFailed);
}
