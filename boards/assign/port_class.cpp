#include "boards/assign/port_class.h"

#include "link/port_codes.h"

namespace {

struct KindClass {
  int32_t kind;
  int32_t portClass;
};

// Walked in order, first match wins; kind 95 ends the list.
const KindClass kKindClasses[] = {
    {0, 0},   {1, 0},   {2, 1},   {3, 23},  {4, 24},  {5, 25},  {6, 26},  {7, 43},  {8, 44},
    {9, 45},  {10, 46}, {11, 54}, {12, 5},  {13, 2},  {14, 3},  {15, 4},  {16, 6},  {17, 7},
    {18, 37}, {19, 38}, {20, 39}, {21, 40}, {22, 36}, {23, 27}, {24, 28}, {25, 29}, {26, 47},
    {27, 48}, {38, 30}, {39, 55}, {40, 56}, {41, 8},  {50, 16}, {43, 9},  {44, 10}, {45, 11},
    {46, 12}, {47, 13}, {48, 14}, {49, 15}, {51, 31}, {52, 32}, {53, 33}, {54, 34}, {55, 49},
    {56, 50}, {57, 51}, {58, 52}, {59, 17}, {60, 53}, {61, 18}, {74, 19}, {62, 20}, {63, 35},
    {64, 63}, {65, 57}, {66, 57}, {67, 67}, {68, 68}, {69, 69}, {70, 70}, {71, 71}, {93, 72},
    {90, 73}, {72, 74}, {73, 76}, {75, 77}, {76, 79}, {77, 80}, {78, 22}, {94, 21}, {79, 81},
    {80, 82}, {81, 83}, {82, 84}, {83, 85}, {84, 86}, {85, 87}, {86, 88}, {87, 89}, {88, 90},
    {89, 91}, {91, 94}, {92, 95}, {95, 0}};

struct FixedPort {
  int32_t portClass;
  int32_t port;
};

const FixedPort kFixedPorts[] = {
    {57, kCmbCodeStrength}, {58, kCmbCodeAccelX}, {59, kCmbCodeAccelY},  {60, kCmbCodeAccelZ},
    {61, kCmbCodePitch},    {62, kCmbCodeRoll},   {63, kCmbCodeCompass}, {64, kCmbCodeMagX},
    {65, kCmbCodeMagY},     {66, kCmbCodeMagZ},   {67, kCmbCodeDisplay}, {77, kCmbCodeTemperature},
    {94, 45},               {95, 46}};

constexpr int32_t kGesturePort = 44;

const int32_t kHeldByButtonA[] = {5, -1};
const int32_t kHeldByButtonB[] = {11, -1};
const int32_t kHeldByDisplay[] = {3, 4, 6, 7, 9, 10, -1};
const int32_t kHeldNothing[] = {-1};

}  // namespace

CmbPortClass CmbPortClassOfKind(int32_t kind) {
  for (const KindClass& pair : kKindClasses) {
    if (pair.kind == 95) break;
    if (pair.kind == kind) return static_cast<CmbPortClass>(pair.portClass);
  }
  return kCmbClassObject;
}

bool CmbIsNumberedClass(int32_t portClass) {
  return portClass >= 0 && portClass <= kCmbClassLastNumbered;
}

bool CmbIsPlaceableClass(int32_t portClass) {
  return (portClass >= 23 && portClass <= 56) || (portClass >= 68 && portClass <= 76) ||
         (portClass >= 78 && portClass <= 80);
}

bool CmbIsFixedClass(int32_t portClass) {
  return (portClass >= 57 && portClass <= 67) || portClass == 77 ||
         (portClass >= kCmbClassFirstGesture && portClass <= kCmbClassLastGesture) ||
         portClass == kCmbClassRadioTx || portClass == kCmbClassRadioSignal;
}

int32_t CmbFixedPortOfClass(int32_t portClass) {
  if (portClass >= kCmbClassFirstGesture && portClass <= kCmbClassLastGesture) return kGesturePort;
  for (const FixedPort& row : kFixedPorts)
    if (row.portClass == portClass) return row.port;
  return -1;
}

const int32_t* CmbPinsHeldByPort(int32_t port) {
  // The motor ports' pins come from the link's pair table, so both sides agree.
  static const int32_t kMotorPins[5][3] = {
      {CmbMotorPinA(39), CmbMotorPinB(39), -1}, {CmbMotorPinA(40), CmbMotorPinB(40), -1},
      {CmbMotorPinA(41), CmbMotorPinB(41), -1}, {CmbMotorPinA(42), CmbMotorPinB(42), -1},
      {CmbMotorPinA(43), CmbMotorPinB(43), -1}};
  switch (port) {
    case kCmbCodeButtonA:
      return kHeldByButtonA;
    case kCmbCodeButtonB:
      return kHeldByButtonB;
    case kCmbCodeDisplay:
      return kHeldByDisplay;
    default:
      if (port >= kCmbCodeFirstMotor && port <= kCmbCodeLastMotor)
        return kMotorPins[port - kCmbCodeFirstMotor];
      return kHeldNothing;
  }
}

bool CmbPortsCollide(int32_t a, int32_t b) {
  auto members = [](int32_t port, int32_t out[2]) {
    if (port >= kCmbCodeFirstMotor && port <= kCmbCodeLastMotor) {
      out[0] = CmbMotorPinA(port);
      out[1] = CmbMotorPinB(port);
      return 2;
    }
    out[0] = port;
    return 1;
  };
  int32_t ma[2], mb[2];
  const int na = members(a, ma), nb = members(b, mb);
  for (int i = 0; i < na; ++i)
    for (int j = 0; j < nb; ++j)
      if (ma[i] == mb[j]) return true;
  return false;
}
