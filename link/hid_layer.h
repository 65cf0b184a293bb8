#pragma once
// The HID layer: hidapi in place of the system's HID and device-installation libraries,
// loaded once at program start. Devices are found by vendor and a product range.
#include <cstdint>
#include <string>

struct hid_device_;
using AaHidHandle = hid_device_*;

struct AaHidDeviceInfo {
  std::string path;
  uint16_t vendor = 0;
  uint16_t product = 0;
  uint16_t version = 0;
};

bool AaHidLoad();
void AaHidUnload();
bool AaHidIsLoaded();

// 0 when a matching device was found (and, when `handle` is given, opened), else an errno.
int32_t AaHidFindDevice(uint16_t vendor, uint16_t productMin, uint16_t productMax,
                        AaHidDeviceInfo& found, AaHidHandle* handle);
// Calls `fn` for each matching device until it answers 0; 0 when any device matched.
using AaHidEnumFn = int (*)(const AaHidDeviceInfo& device, void* context);
int32_t AaHidEnumDevices(uint16_t vendor, uint16_t productMin, uint16_t productMax, AaHidEnumFn fn,
                         void* context);

// hidapi gives one handle for both directions, so `same` always comes back true.
bool AaHidOpenPair(const std::string& path, AaHidHandle& write, AaHidHandle& read, bool& same);
bool AaHidOpenPairOverlapped(const std::string& path, bool shared, bool separate,
                             AaHidHandle& write, AaHidHandle& read, bool& same);
void AaHidClosePair(AaHidHandle& write, AaHidHandle& read, bool same);

// Writes through the layer; a missing handle answers failure.
int32_t AaHidWrite(AaHidHandle handle, const uint8_t* data, size_t size);
int32_t AaHidRead(AaHidHandle handle, uint8_t* data, size_t size, int32_t timeoutMs);
bool AaHidSetFeature(AaHidHandle handle, const uint8_t* data, size_t size);
