/*
 * Wraps the D-Bus connection to BlueZ and turns its object tree into plain structs. Every request
 * goes through Connection, which opens the bus on demand, replaces a closed connection and hands
 * out a counted reference. Objects takes a fresh snapshot on each call, so callers that wait for a
 * change have to ask again. The calls are synchronous and block the calling thread up to their
 * timeout; lock_ guards only the connection and its address, not the calls.
 */
#include "link/ble/bluez.h"

#include <algorithm>

namespace {

// A missing property or one of another type gives an empty string, so callers need no checks of
// their own.
std::string StringOf(GVariant* v) {
  return v && g_variant_is_of_type(v, G_VARIANT_TYPE_STRING) ? g_variant_get_string(v, nullptr)
         : v && g_variant_is_of_type(v, G_VARIANT_TYPE_OBJECT_PATH)
             ? g_variant_get_string(v, nullptr)
             : std::string();
}

bool BoolOf(GVariant* v) {
  return v && g_variant_is_of_type(v, G_VARIANT_TYPE_BOOLEAN) && g_variant_get_boolean(v);
}

std::vector<std::string> StringsOf(GVariant* v) {
  std::vector<std::string> out;
  if (!v || !g_variant_is_of_type(v, G_VARIANT_TYPE_STRING_ARRAY)) return out;
  gsize n = 0;
  const gchar** items = g_variant_get_strv(v, &n);
  for (gsize i = 0; i < n; ++i) out.emplace_back(items[i]);
  // Only the array is freed: its strings belong to the variant, which is why they were copied
  // first.
  g_free(items);
  return out;
}

// Reads the properties of one interface into the object.
void ReadInterface(CmbBluezObject& o, const char* interface, GVariant* props) {
  const std::string iface = interface;
  auto prop = [&](const char* key) { return g_variant_lookup_value(props, key, nullptr); };
  // The lookup returns a reference of its own, or null when the key is missing; the reader copies
  // what it needs before that reference is dropped.
  auto take = [](GVariant* v, auto read) {
    auto value = read(v);
    if (v) g_variant_unref(v);
    return value;
  };
  if (iface == "org.bluez.Adapter1") {
    o.adapter = true;
  } else if (iface == "org.bluez.Device1") {
    o.device = true;
    o.name = take(prop("Alias"), StringOf);
    if (o.name.empty()) o.name = take(prop("Name"), StringOf);
    o.address = take(prop("Address"), StringOf);
    o.paired = take(prop("Paired"), BoolOf);
    o.connected = take(prop("Connected"), BoolOf);
    o.servicesResolved = take(prop("ServicesResolved"), BoolOf);
    o.uuids = take(prop("UUIDs"), StringsOf);
  } else if (iface == "org.bluez.GattService1") {
    o.service = true;
    o.uuid = take(prop("UUID"), StringOf);
    // For a service the parent is the device's path, for a characteristic the service's path, so
    // following parent twice leads from a characteristic to its board.
    o.parent = take(prop("Device"), StringOf);
  } else if (iface == "org.bluez.GattCharacteristic1") {
    o.characteristic = true;
    o.uuid = take(prop("UUID"), StringOf);
    o.parent = take(prop("Service"), StringOf);
    o.flags = take(prop("Flags"), StringsOf);
  }
}

}  // namespace

CmbBluez& CmbBluez::Instance() {
  static CmbBluez* bluez = new CmbBluez;  // lives until the program ends
  return *bluez;
}

// Dropping the connection makes the next request open one to the new address. Calls under way hold
// their own reference and finish on the old one.
void CmbBluez::SetBusAddress(const std::string& address) {
  std::lock_guard guard(lock_);
  address_ = address;
  if (connection_) g_object_unref(connection_);
  connection_ = nullptr;
}

// The caller owns the returned reference and must unref it. Null means the bus could not be
// reached, and the next call tries again.
GDBusConnection* CmbBluez::Connection() {
  std::lock_guard guard(lock_);
  if (connection_ && g_dbus_connection_is_closed(connection_)) {
    g_object_unref(connection_);
    connection_ = nullptr;
  }
  if (!connection_) {
    GError* error = nullptr;
    if (address_.empty()) {
      connection_ = g_bus_get_sync(G_BUS_TYPE_SYSTEM, nullptr, &error);
    } else {
      connection_ = g_dbus_connection_new_for_address_sync(
          address_.c_str(),
          static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                            G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
          nullptr, nullptr, &error);
    }
    if (error) g_error_free(error);
    // A bus that goes away must not take the program with it.
    if (connection_) g_dbus_connection_set_exit_on_close(connection_, FALSE);
  }
  return connection_ ? static_cast<GDBusConnection*>(g_object_ref(connection_)) : nullptr;
}

// Asks the bus itself whether BlueZ's name has an owner, which does not start the service; no
// answer within two seconds counts as unavailable.
bool CmbBluez::Available() {
  GDBusConnection* bus = Connection();
  if (!bus) return false;
  GVariant* reply = g_dbus_connection_call_sync(
      bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
      "NameHasOwner", g_variant_new("(s)", kCmbBluezName), G_VARIANT_TYPE("(b)"),
      G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, nullptr);
  g_object_unref(bus);
  if (!reply) return false;
  gboolean owned = FALSE;
  g_variant_get(reply, "(b)", &owned);
  g_variant_unref(reply);
  return owned;
}

bool CmbBluez::HasAdapter() {
  if (!Available()) return false;
  for (const CmbBluezObject& o : Objects())
    if (o.adapter) return true;
  return false;
}

// args is used up on every path: the D-Bus call takes over a floating variant, and without a bus
// it is sunk and released here. On success a caller that passes reply owns the answer.
bool CmbBluez::Call(const std::string& path, const char* interface, const char* method,
                    GVariant* args, int timeoutMs, std::string* error, GVariant** reply) {
  if (reply) *reply = nullptr;
  GDBusConnection* bus = Connection();
  if (!bus) {
    if (args) g_variant_unref(g_variant_ref_sink(args));
    if (error) *error = "no bus";
    return false;
  }
  GError* failure = nullptr;
  GVariant* answer =
      g_dbus_connection_call_sync(bus, kCmbBluezName, path.c_str(), interface, method, args,
                                  nullptr, G_DBUS_CALL_FLAGS_NONE, timeoutMs, nullptr, &failure);
  g_object_unref(bus);
  if (!answer) {
    if (error) *error = failure ? failure->message : "failed";
    if (failure) g_error_free(failure);
    return false;
  }
  if (reply)
    *reply = answer;
  else
    g_variant_unref(answer);
  return true;
}

std::vector<CmbBluezObject> CmbBluez::Objects() {
  std::vector<CmbBluezObject> out;
  GVariant* reply = nullptr;
  if (!Call("/", "org.freedesktop.DBus.ObjectManager", "GetManagedObjects", nullptr, 5000,
            nullptr, &reply))
    return out;
  // The iteration below relies on this exact shape, so any other reply yields an empty list.
  if (!g_variant_is_of_type(reply, G_VARIANT_TYPE("(a{oa{sa{sv}}})"))) {
    g_variant_unref(reply);
    return out;
  }
  GVariant* objects = g_variant_get_child_value(reply, 0);
  GVariantIter iter;
  g_variant_iter_init(&iter, objects);
  const gchar* path = nullptr;
  GVariant* interfaces = nullptr;
  // In the format, & borrows the path from the reply, so it is copied into the object, while @
  // returns a new reference that has to be released on each turn.
  while (g_variant_iter_next(&iter, "{&o@a{sa{sv}}}", &path, &interfaces)) {
    CmbBluezObject o;
    o.path = path;
    GVariantIter inner;
    g_variant_iter_init(&inner, interfaces);
    const gchar* name = nullptr;
    GVariant* props = nullptr;
    while (g_variant_iter_next(&inner, "{&s@a{sv}}", &name, &props)) {
      ReadInterface(o, name, props);
      g_variant_unref(props);
    }
    g_variant_unref(interfaces);
    out.push_back(std::move(o));
  }
  g_variant_unref(objects);
  g_variant_unref(reply);
  // Sorting by path makes the order independent of the one in the reply, and puts a device ahead
  // of the services whose paths begin with its own.
  std::sort(out.begin(), out.end(),
            [](const CmbBluezObject& a, const CmbBluezObject& b) { return a.path < b.path; });
  return out;
}
