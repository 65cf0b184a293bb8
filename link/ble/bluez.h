#pragma once
// BlueZ on the system bus, reached through GDBus on first use. Where no bus answers, or no
// BlueZ owns its name there, Bluetooth is unavailable and every request answers failure.
#include <gio/gio.h>

#include <mutex>
#include <string>
#include <vector>

inline constexpr const char* kCmbBluezName = "org.bluez";

// One object of BlueZ's object manager, with the properties the link reads.
struct CmbBluezObject {
  std::string path;
  bool adapter = false, device = false, service = false, characteristic = false;
  // Device1
  std::string name;  // the alias (the user's name for it), else the advertised name
  std::string address;
  bool paired = false, connected = false, servicesResolved = false;
  std::vector<std::string> uuids;
  // GattService1 and GattCharacteristic1
  std::string uuid;
  std::string parent;  // a service's device, a characteristic's service
  std::vector<std::string> flags;
};

class CmbBluez {
 public:
  static CmbBluez& Instance();

  // Tests talk to a stand-in on a private bus; empty goes back to the system bus. Drops
  // the connection held so far.
  void SetBusAddress(const std::string& address);

  // A new reference to the bus connection (unref it), or null when there is no bus.
  GDBusConnection* Connection();
  // The bus answers and BlueZ owns its name there.
  bool Available();
  // BlueZ is there with at least one adapter to reach boards through.
  bool HasAdapter();
  // Every object BlueZ manages, in path order; empty when unavailable.
  std::vector<CmbBluezObject> Objects();
  // A method call on a BlueZ object (args floating or null). The reply, when asked for,
  // is the caller's to unref. False, with the bus's error text, on failure.
  bool Call(const std::string& path, const char* interface, const char* method,
            GVariant* args, int timeoutMs, std::string* error = nullptr,
            GVariant** reply = nullptr);

 private:
  CmbBluez() = default;
  std::mutex lock_;
  std::string address_;
  GDBusConnection* connection_ = nullptr;
};
