#pragma once
// What crosses the plug-in boundary: the entry point's form, its command numbers and
// result codes, and the two fixed records a driver writes and the host hands back.
// Plain types only, so that a driver can be built against this header alone.
#include <cstddef>
#include <cstdint>

// result = entry(command, a, b, n); 0 is success.
using CqtaDriverEntry = int32_t (*)(int32_t command, void* a, void* b, int32_t n);
// The host's callback, handed to the driver by command 2.
using CqtaHostCallback = int32_t (*)(int32_t request, void* a, void* b, int32_t n);

inline constexpr const char* kCqtaDriverEntryName = "vopak_ControlPelmoraDriver";

enum CqtaDriverCommand : int32_t {
  kCqtaCmdRegister = 2,
  kCqtaCmdQuery = 3,
  kCqtaCmdDescribeFace = 4,
  kCqtaCmdDescribePort = 5,
  kCqtaCmdOpen = 6,
  kCqtaCmdOptions = 30,
  kCqtaCmdClose = 34,
  kCqtaCmdOpenWithSetup = 35,
};

// Not supported, or no entry bound.
inline constexpr int32_t kCqtaResultNotSupported = 0x8001;
// The host callback caught an exception.
inline constexpr int32_t kCqtaResultException = 0x8003;

// Face flag: the face has an options page (command 30).
inline constexpr int32_t kCqtaFaceHasOptions = 0x10;
// The face ID that marks the fallback driver, listed last.
inline constexpr int32_t kCqtaDefaultFaceId = 7;
// Port type of a USB port for the serial module.
inline constexpr int32_t kCqtuPortTypeUsb = 2;

inline constexpr size_t kCqtaNameUnits = 80;

struct CqtaFaceRecord {
  int32_t word0 = 0;
  int32_t faceId = kCqtaDefaultFaceId;
  int32_t version = 0;
  int32_t passed[2] = {0, 0};
  int32_t flags = 0;
  int32_t passed2 = 0;
  char16_t name[kCqtaNameUnits] = {};
};
static_assert(sizeof(CqtaFaceRecord) == 188);
static_assert(offsetof(CqtaFaceRecord, faceId) == 4);
static_assert(offsetof(CqtaFaceRecord, flags) == 20);
static_assert(offsetof(CqtaFaceRecord, name) == 28);

struct CqtuPortRecord {
  char16_t name[kCqtaNameUnits] = {};
  int32_t type = 0;
  int32_t number = 0;
};
static_assert(sizeof(CqtuPortRecord) == 168);
static_assert(offsetof(CqtuPortRecord, type) == 160);
static_assert(offsetof(CqtuPortRecord, number) == 164);

// The two words of command 3.
struct CqtaQueryResult {
  int32_t words[2] = {0, 0};
};
static_assert(sizeof(CqtaQueryResult) == 8);
