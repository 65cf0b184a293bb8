// A driver plug-in for the tests, built once per behaviour (KORVANE_TEST_DRIVER_KIND):
//   1 two faces with ports, a third whose name fills its field; opens, options, close
//   2, 3 a fallback driver (first face ID 7), named A and B
//   4 no faces
//   5 answers every face index; 6 answers every port index
//   7 refuses the query (first word not 0)
//   8 a library without the entry point
#include <cstdint>
#include <cstring>

#include "boards/drivers/driver_records.h"

static_assert(sizeof(CqtaFaceRecord) == 188, "face record");
static_assert(sizeof(CqtuPortRecord) == 168, "port record");

#ifndef KORVANE_TEST_DRIVER_KIND
#error "KORVANE_TEST_DRIVER_KIND names the behaviour"
#endif

namespace {

constexpr int kKind = KORVANE_TEST_DRIVER_KIND;

CqtaHostCallback gHost = nullptr;
bool gOpen = false;

void SetName(char16_t (&to)[kCqtaNameUnits], const char16_t* from) {
  size_t n = 0;
  for (; from[n] && n + 1 < kCqtaNameUnits; ++n) to[n] = from[n];
  for (; n < kCqtaNameUnits; ++n) to[n] = 0;
}

bool SameName(const char16_t* a, const char16_t* b) {
  while (*a && *a == *b) ++a, ++b;
  return *a == *b;
}

struct Port {
  const char16_t* name;
  int32_t type;
  int32_t number;
};

struct Face {
  int32_t id;
  int32_t version;
  int32_t flags;
  const char16_t* name;  // null: the name fills the whole field, without an end
  const Port* ports;
  int32_t portCount;
};

constexpr Port kLoggerPorts[] = {{u"COM1", 1, 1}, {u"Usb Box", kCqtuPortTypeUsb, 2}};
constexpr Port kWidePorts[] = {{u"COM1", 1, 1}};
constexpr Port kPortA[] = {{u"A1", 1, 1}};
constexpr Port kPortB[] = {{u"B1", 1, 1}};

constexpr Face kBasicFaces[] = {
    {101, 3, kCqtaFaceHasOptions, u"Test Logger", kLoggerPorts, 2},
    {102, 1, 0, u"Test Meter", nullptr, 0},
    {103, 0, 0, nullptr, kWidePorts, 1},
};
constexpr Face kFacesA[] = {{kCqtaDefaultFaceId, 0, 0, u"Fallback A", kPortA, 1}};
constexpr Face kFacesB[] = {{kCqtaDefaultFaceId, 0, 0, u"Fallback B", kPortB, 1}};
constexpr Face kEndlessFace = {200, 0, 0, u"Endless", kWidePorts, 1};

const Face* FaceAt(int32_t n) {
  switch (kKind) {
    case 1:
      return n >= 0 && n < 3 ? &kBasicFaces[n] : nullptr;
    case 2:
      return n == 0 ? &kFacesA[0] : nullptr;
    case 3:
      return n == 0 ? &kFacesB[0] : nullptr;
    case 5:
      return &kEndlessFace;
    case 6:
      return n == 0 ? &kEndlessFace : nullptr;
    default:
      return nullptr;
  }
}

const Face* FaceOf(const CqtaFaceRecord* record) {
  for (int32_t n = 0; n < 3; ++n) {
    const Face* face = FaceAt(n);
    if (face && face->id == record->faceId) return face;
  }
  return nullptr;
}

const Port* PortOf(const Face* face, const CqtuPortRecord* record) {
  if (!face) return nullptr;
  for (int32_t p = 0; p < face->portCount; ++p)
    if (SameName(face->ports[p].name, record->name)) return &face->ports[p];
  return nullptr;
}

int32_t Describe(CqtaFaceRecord* out, int32_t n) {
  const Face* face = FaceAt(n);
  if (!face || !out) return 1;
  out->faceId = face->id;
  out->version = face->version;
  out->flags = face->flags;
  if (face->name) {
    SetName(out->name, face->name);
  } else {
    for (char16_t& c : out->name) c = u'W';
  }
  return 0;
}

int32_t DescribePort(const CqtaFaceRecord* in, CqtuPortRecord* out, int32_t n) {
  const Face* face = FaceOf(in);
  if (!face || !out) return 1;
  if (kKind == 6) {
    SetName(out->name, u"Again");
    return 0;
  }
  if (n < 0 || n >= face->portCount) return 1;
  SetName(out->name, face->ports[n].name);
  out->type = face->ports[n].type;
  out->number = face->ports[n].number;
  return 0;
}

}  // namespace

// Kind 8 exports the same function under another name.
#if KORVANE_TEST_DRIVER_KIND == 8
#define KORVANE_TEST_DRIVER_ENTRY vopak_ControlSomethingElse
#else
#define KORVANE_TEST_DRIVER_ENTRY vopak_ControlPelmoraDriver
#endif

extern "C" __attribute__((visibility("default"))) int32_t KORVANE_TEST_DRIVER_ENTRY(int32_t command,
                                                                                    void* a,
                                                                                    void* b,
                                                                                    int32_t n) {
  switch (command) {
    case kCqtaCmdRegister:
      gHost = reinterpret_cast<CqtaHostCallback>(a);
      return gHost ? 0 : 1;
    case kCqtaCmdQuery: {
      auto* query = static_cast<int32_t*>(a);
      query[0] = kKind == 7 ? 1 : 0;
      query[1] = 40 + kKind;
      return 0;
    }
    case kCqtaCmdDescribeFace:
      return Describe(static_cast<CqtaFaceRecord*>(a), n);
    case kCqtaCmdDescribePort:
      return DescribePort(static_cast<const CqtaFaceRecord*>(a), static_cast<CqtuPortRecord*>(b),
                          n);
    case kCqtaCmdOpen:
    case kCqtaCmdOpenWithSetup: {
      const Port* port =
          PortOf(FaceOf(static_cast<CqtaFaceRecord*>(a)), static_cast<CqtuPortRecord*>(b));
      if (!port) return 5;
      // Asked to confirm, the user gives up on any port but the first.
      if (command == kCqtaCmdOpenWithSetup && port->number != 1) return 4;
      gOpen = true;
      return 0;
    }
    case kCqtaCmdOptions:
      // The host answers every request of ours as not supported.
      if (!gHost || gHost(1, nullptr, nullptr, 0) != kCqtaResultNotSupported) return 3;
      return gOpen ? 0 : 6;
    case kCqtaCmdClose:
      if (!gOpen) return 6;
      gOpen = false;
      return 0;
    default:
      return kCqtaResultNotSupported;
  }
}
