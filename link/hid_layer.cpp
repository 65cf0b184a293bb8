/*
 * Reaches hidapi through a table of function pointers filled at run time. AaHidLoad must succeed
 * first: until then enumeration answers ENODEV and opening answers false, so no call goes through
 * an unfilled pointer. AaHidFindDevice is built on AaHidEnumDevices, with a callback that keeps
 * the first match and stops. Reading, writing and closing check only the handle, which comes from
 * a successful open.
 */
#include "link/hid_layer.h"

#include <hidapi/hidapi.h>

#include <atomic>
#include <cerrno>
#include <mutex>

#include "platform/dynlib.h"

namespace {
constexpr const char* kHidLibrary = "libhidapi-hidraw.so.0";

// hidapi's calls, bound when the layer loads: the library and udev below it are mapped only
// once a board is looked for, not at every start.
#define AA_HID_CALLS(X)                                                                   \
  X(hid_init) X(hid_exit) X(hid_enumerate) X(hid_free_enumeration) X(hid_open_path)       \
  X(hid_close) X(hid_write) X(hid_read_timeout) X(hid_send_feature_report)
// Each field takes its type from hidapi's own declaration. The same list drives the binding below,
// so a call added there is both declared and bound.
struct HidCalls {
#define AA_HID_FIELD(name) decltype(&::name) name = nullptr;
  AA_HID_CALLS(AA_HID_FIELD)
#undef AA_HID_FIELD
};

std::mutex gLoadLock;
std::atomic<bool> gLoaded{false};
HidCalls gHid;

bool BindHid() {
  // Kept across AaHidUnload, so a later load binds again without loading the library anew.
  static PlatLibrary library = nullptr;
  if (!library) library = PlatLoadSystemLibrary(kHidLibrary);
  if (!library) return false;
  bool all = true;
#define AA_HID_BIND(name) all = all && PlatGetProc(library, #name, gHid.name);
  AA_HID_CALLS(AA_HID_BIND)
#undef AA_HID_BIND
  return all;
}
}  // namespace

bool AaHidLoad() {
  std::lock_guard guard(gLoadLock);
  // Set only once all calls are bound and hid_init has answered 0. After a failure the next call
  // tries again.
  if (!gLoaded) gLoaded = BindHid() && gHid.hid_init() == 0;
  return gLoaded;
}

void AaHidUnload() {
  std::lock_guard guard(gLoadLock);
  if (gLoaded) gHid.hid_exit();
  gLoaded = false;
}

bool AaHidIsLoaded() {
  return gLoaded;
}

int32_t AaHidEnumDevices(uint16_t vendor, uint16_t productMin, uint16_t productMax, AaHidEnumFn fn,
                         void* context) {
  if (!gLoaded) return ENODEV;
  // Product 0 is hidapi's wildcard, so every product of the vendor is listed and the range is
  // applied in the loop.
  hid_device_info* list = gHid.hid_enumerate(vendor, 0);
  bool any = false;
  for (hid_device_info* d = list; d; d = d->next) {
    if (d->vendor_id != vendor || d->product_id < productMin || d->product_id > productMax)
      continue;
    any = true;
    // The path is copied into the string, because the list is freed before this function returns.
    // With a null `fn` the loop only tells whether a device matches.
    AaHidDeviceInfo info{d->path ? d->path : "", d->vendor_id, d->product_id, d->release_number};
    if (fn && fn(info, context) == 0) break;
  }
  gHid.hid_free_enumeration(list);
  return any ? 0 : ENODEV;
}

int32_t AaHidFindDevice(uint16_t vendor, uint16_t productMin, uint16_t productMax,
                        AaHidDeviceInfo& found, AaHidHandle* handle) {
  struct Search {
    AaHidDeviceInfo* out;
    bool hit = false;
  } search{&found};
  int32_t r = AaHidEnumDevices(
      vendor, productMin, productMax,
      [](const AaHidDeviceInfo& d, void* ctx) {
        auto* s = static_cast<Search*>(ctx);
        *s->out = d;
        s->hit = true;
        return 0;
      },
      &search);
  if (r != 0 || !search.hit) return r ? r : ENODEV;
  if (handle) {
    *handle = gHid.hid_open_path(found.path.c_str());
    // `found` is already filled when the open fails. EIO stands in when errno is 0, as 0 would
    // read as success.
    if (!*handle) return errno ? errno : EIO;
  }
  return 0;
}

bool AaHidOpenPair(const std::string& path, AaHidHandle& write, AaHidHandle& read, bool& same) {
  write = read = nullptr;
  same = true;
  if (!gLoaded) return false;
  write = read = gHid.hid_open_path(path.c_str());
  return write != nullptr;
}

bool AaHidOpenPairOverlapped(const std::string& path, bool, bool, AaHidHandle& write,
                             AaHidHandle& read, bool& same) {
  // hidapi does its own asynchronous reading; sharing and separate handles do not apply.
  return AaHidOpenPair(path, write, read, same);
}

void AaHidClosePair(AaHidHandle& write, AaHidHandle& read, bool same) {
  if (write) gHid.hid_close(write);
  // A shared handle was closed by the line above and must not be closed twice.
  if (read && !same && read != write) gHid.hid_close(read);
  write = read = nullptr;
}

int32_t AaHidWrite(AaHidHandle handle, const uint8_t* data, size_t size) {
  return handle ? gHid.hid_write(handle, data, size) : -1;
}

int32_t AaHidRead(AaHidHandle handle, uint8_t* data, size_t size, int32_t timeoutMs) {
  return handle ? gHid.hid_read_timeout(handle, data, size, timeoutMs) : -1;
}

bool AaHidSetFeature(AaHidHandle handle, const uint8_t* data, size_t size) {
  // hidapi answers the number of bytes sent, so a short count is a failure too.
  return handle && gHid.hid_send_feature_report(handle, data, size) == static_cast<int>(size);
}
