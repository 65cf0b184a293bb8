#include "link/hid_layer.h"

#include <hidapi/hidapi.h>

#include <atomic>
#include <cerrno>
#include <mutex>

namespace {
std::mutex gLoadLock;
std::atomic<bool> gLoaded{false};
}  // namespace

bool AaHidLoad() {
  std::lock_guard guard(gLoadLock);
  if (!gLoaded) gLoaded = hid_init() == 0;
  return gLoaded;
}

void AaHidUnload() {
  std::lock_guard guard(gLoadLock);
  if (gLoaded) hid_exit();
  gLoaded = false;
}

bool AaHidIsLoaded() {
  return gLoaded;
}

int32_t AaHidEnumDevices(uint16_t vendor, uint16_t productMin, uint16_t productMax, AaHidEnumFn fn,
                         void* context) {
  if (!gLoaded) return ENODEV;
  hid_device_info* list = hid_enumerate(vendor, 0);
  bool any = false;
  for (hid_device_info* d = list; d; d = d->next) {
    if (d->vendor_id != vendor || d->product_id < productMin || d->product_id > productMax)
      continue;
    any = true;
    AaHidDeviceInfo info{d->path ? d->path : "", d->vendor_id, d->product_id, d->release_number};
    if (fn && fn(info, context) == 0) break;
  }
  hid_free_enumeration(list);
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
    *handle = hid_open_path(found.path.c_str());
    if (!*handle) return errno ? errno : EIO;
  }
  return 0;
}

bool AaHidOpenPair(const std::string& path, AaHidHandle& write, AaHidHandle& read, bool& same) {
  write = read = nullptr;
  same = true;
  if (!gLoaded) return false;
  write = read = hid_open_path(path.c_str());
  return write != nullptr;
}

bool AaHidOpenPairOverlapped(const std::string& path, bool, bool, AaHidHandle& write,
                             AaHidHandle& read, bool& same) {
  // hidapi does its own asynchronous reading; sharing and separate handles do not apply.
  return AaHidOpenPair(path, write, read, same);
}

void AaHidClosePair(AaHidHandle& write, AaHidHandle& read, bool same) {
  if (write) hid_close(write);
  if (read && !same && read != write) hid_close(read);
  write = read = nullptr;
}

int32_t AaHidWrite(AaHidHandle handle, const uint8_t* data, size_t size) {
  return handle ? hid_write(handle, data, size) : -1;
}

int32_t AaHidRead(AaHidHandle handle, uint8_t* data, size_t size, int32_t timeoutMs) {
  return handle ? hid_read_timeout(handle, data, size, timeoutMs) : -1;
}

bool AaHidSetFeature(AaHidHandle handle, const uint8_t* data, size_t size) {
  return handle && hid_send_feature_report(handle, data, size) == static_cast<int>(size);
}
