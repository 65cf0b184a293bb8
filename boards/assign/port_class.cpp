/*
 * Sorts port classes into those that are only numbered, those the search places and those bound to
 * one port, and tells which pins a port takes up. The three groups do not overlap, and classes 92
 * and 93 belong to none of them. Motor pin pairs are taken from the link's lookup both for the
 * held pins and for the collision test, so the two answers agree.
 */
#include "boards/assign/port_class.h"

#include "link/port_codes.h"
#include "shell/system/device_table.h"

namespace {

struct FixedPort {
  int32_t portClass;
  int32_t port;
};

// A class added here must also pass `CmbIsFixedClass`, which keeps its own ranges. The order of
// the rows does not matter.
const FixedPort kFixedPorts[] = {{57, kCmbCodeStrength},
                                 {58, kCmbCodeAccelX},
                                 {59, kCmbCodeAccelY},
                                 {60, kCmbCodeAccelZ},
                                 {61, kCmbCodePitch},
                                 {62, kCmbCodeRoll},
                                 {63, kCmbCodeCompass},
                                 {64, kCmbCodeMagX},
                                 {65, kCmbCodeMagY},
                                 {66, kCmbCodeMagZ},
                                 {67, kCmbCodeDisplay},
                                 {77, kCmbCodeTemperature},
                                 {94, 45},
                                 {95, 46}};

// All gesture classes share this port, so they are handled by range and have no rows in the table
// above.
constexpr int32_t kGesturePort = 44;

const int32_t kHeldByButtonA[] = {5, -1};
const int32_t kHeldByButtonB[] = {11, -1};
const int32_t kHeldByDisplay[] = {3, 4, 6, 7, 9, 10, -1};
// Gives callers a list that is already at its end, so they can walk any result without a null
// test.
const int32_t kHeldNothing[] = {-1};

}  // namespace

CmbPortClass CmbPortClassOfKind(int32_t kind) {
  // The entity's table builder owns the kind list; both must agree on every class.
  return static_cast<CmbPortClass>(CcdPortClassOfKind(kind));
}

bool CmbIsNumberedClass(int32_t portClass) {
  return portClass >= 0 && portClass <= kCmbClassLastNumbered;
}

// The gaps are deliberate boundaries: 57 to 67 and 77 stand on fixed ports, so 76 and 78 are
// placeable but 77 is not.
bool CmbIsPlaceableClass(int32_t portClass) {
  return (portClass >= 23 && portClass <= 56) || (portClass >= 68 && portClass <= 76) ||
         (portClass >= 78 && portClass <= 80);
}

bool CmbIsFixedClass(int32_t portClass) {
  return (portClass >= 57 && portClass <= 67) || portClass == 77 ||
         (portClass >= kCmbClassFirstGesture && portClass <= kCmbClassLastGesture) ||
         portClass == kCmbClassRadioTx || portClass == kCmbClassRadioSignal;
}

// Class 85 is a gesture and gives 44, class 94 is found in the table and gives 45, and class 30
// has no row and gives -1.
int32_t CmbFixedPortOfClass(int32_t portClass) {
  if (portClass >= kCmbClassFirstGesture && portClass <= kCmbClassLastGesture) return kGesturePort;
  for (const FixedPort& row : kFixedPorts)
    if (row.portClass == portClass) return row.port;
  return -1;
}

// The lists are static, so the caller must not free them. Rows of `kMotorPins` have to stay in
// port order, because a row is found by subtracting the first motor port.
const int32_t* CmbPinsHeldByPort(int32_t port) {
  // The motor ports' pins come from the link's pair table, so both sides agree.
  static const int32_t kMotorPins[5][3] = {{CmbMotorPinA(39), CmbMotorPinB(39), -1},
                                           {CmbMotorPinA(40), CmbMotorPinB(40), -1},
                                           {CmbMotorPinA(41), CmbMotorPinB(41), -1},
                                           {CmbMotorPinA(42), CmbMotorPinB(42), -1},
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

// Each port is expanded to one or two members and the members are compared pair by pair, at most
// four times. Two different motor ports collide if they share one pin. Pins held by buttons or the
// display are not considered here; `CmbPinsHeldByPort` lists those.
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
