/*
 * Describes the add-on boards to the shared port search in `CmbAssignBase`. A board hands over its
 * permitted ports in the constructor, then overrides the hooks where it differs: which port a
 * class may take, which ports to try and in what order, how a port is labelled, and which device
 * groups go first. Most overrides treat their special ports and pass the rest to the base class.
 * `CmbMakeBoardAssign` picks the rules by board id. The port lists are handed on without a length
 * and each ends with 47, so keep that entry last.
 */
#include "boards/assign/board_assign_rules.h"

#include <iterator>

#include "boards/assign/port_class.h"

namespace {

using G = CmbAssignGroup;

// Every permitted list ends with S: buttons, built-in sensors, display, gesture and radio.
#define CMB_SENSOR_PORTS 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 44, 45, 46, 47

// Pins 12 and 16 are listed here although `CmbAssignDCControl::IsPortAllowed` turns both down as
// single pins.
const int32_t kControlPorts[] = {0, 1, 2, 8, 12, 13, 14, 16, CMB_SENSOR_PORTS};
const int32_t kGvsPorts[] = {0, 1, 2, 3, 4, 6, 7, 8, 9, 10, 12, 13, 14, 15, 16, CMB_SENSOR_PORTS};
const int32_t k4TronixPorts[] = {0, 8, 1, 12, 2, 13, 14, 15, 16, 40, 41, CMB_SENSOR_PORTS};
const int32_t kServoLitePorts[] = {0, 1, 2, CMB_SENSOR_PORTS};

// Pins 1 and 2 first: the Kitronik buggies keep 0, 8, 12 and 16 for their motors.
#define CMB_KITRONIK_PINS 1, 2, 0, 3, 4, 6, 7, 8, 9, 10, 12, 13, 14, 15, 16, 17, 18
const int32_t kQ[] = {CMB_KITRONIK_PINS, 47};
// The same pins as `kQ` with 2 moved ahead of 1. It serves the light switch on the second buggy
// version.
const int32_t kQ2[] = {2, 1, 0, 3, 4, 6, 7, 8, 9, 10, 12, 13, 14, 15, 16, 17, 18, 47};
const int32_t kQA[] = {1, 2, 0, 3, 4, 10, 47};
const int32_t kKtkMotorPorts[] = {42, 43, 47};
// The motor ports stand before the pins, so a plain motor is offered a pin only after 42 and 43.
const int32_t kKtkMotorOrPin[] = {42, 43, CMB_KITRONIK_PINS, 47};
const int32_t kKtkRightMotor[] = {42, 47};
const int32_t kKtkLeftMotor[] = {43, 47};
// A button is offered 23 and 24 before the pins, while `kKtkDigital` below turns this round and
// keeps them as the last choice before 47.
const int32_t kKtkButton[] = {23, 24, CMB_KITRONIK_PINS, 47};
const int32_t kKtkDigital[] = {CMB_KITRONIK_PINS, 23, 24, 47};
#undef CMB_KITRONIK_PINS

}  // namespace

// It stands outside the unnamed namespace because other files use it. A `const` array would be
// private to this file, but the `extern` declaration in the header makes it visible outside.
const int32_t kCmbBreakoutPorts[] = {0, 1, 2, 3, 4, 10, 13, 14, 15, 16, 17, 18, CMB_SENSOR_PORTS};
#undef CMB_SENSOR_PORTS

// 4Tronix Robo:Bit: motor ports A ("0+8") and B ("1+12") take their pins off the list.

CmbAssign4Tronix::CmbAssign4Tronix() {
  SetPermittedPorts(k4TronixPorts);
}

// Pins 0, 1, 8 and 12 are refused for every class, since they are reachable only as pairs through
// motor ports 40 and 41. Port 40 for a motor (class 54) goes on to the base check, while for a
// distance sensor (class 73) it is refused here.
bool CmbAssign4Tronix::IsPortAllowed(int32_t port, int32_t portClass) {
  if (port == 0 || port == 1 || port == 8 || port == 12) return false;
  if ((port == 40 || port == 41) && !CmbIsMotorClass(portClass)) return false;
  return CmbAssignBase::IsPortAllowed(port, portClass);
}

// A left or right motor is offered its one motor port and no pin, so the sides cannot be swapped.
// A plain motor may take either motor port and after them the free pins.
const int32_t* CmbAssign4Tronix::CandidatePorts(int32_t portClass) {
  static const int32_t kDistance[] = {13, 2, 14, 15, 16, 47};
  static const int32_t kLeft[] = {40, 47};
  static const int32_t kRight[] = {41, 47};
  static const int32_t kMotor[] = {40, 41, 2, 13, 14, 15, 16, 47};
  static const int32_t kLightSwitch[] = {23, 24, 2, 13, 14, 15, 16, 47};
  switch (portClass) {
    case kCmbClassDistance:
      return kDistance;
    case kCmbClassLeftMotor:
      return kLeft;
    case kCmbClassRightMotor:
      return kRight;
    case kCmbClassMotor:
      return kMotor;
    case kCmbClassLightSwitch:
      return kLightSwitch;
    default:
      return CmbAssignBase::CandidatePorts(portClass);
  }
}

void CmbAssign4Tronix::SetPortText(CmbAssignItem& item) {
  if (item.port == 40)
    item.SetPortName(u"Motor A");
  else if (item.port == 41)
    item.SetPortName(u"Motor B");
  else
    CmbAssignBase::SetPortText(item);
}

// ScienceScope Control Board: one motor port "12+16", whose pins are never offered alone.

CmbAssignDCControl::CmbAssignDCControl() {
  SetPermittedPorts(kControlPorts);
}

// Port 39 is decided here without asking the base class: true for motor classes 54 to 56, false
// for the others.
bool CmbAssignDCControl::IsPortAllowed(int32_t port, int32_t portClass) {
  if (port == 12 || port == 16) return false;
  if (port == 39) return CmbIsMotorClass(portClass);
  return CmbAssignBase::IsPortAllowed(port, portClass);
}

// All three motor classes share one list, with the motor port first and single pins after it. Pins
// 12 and 16 are left out because they belong to port 39.
const int32_t* CmbAssignDCControl::CandidatePorts(int32_t portClass) {
  static const int32_t kMotor[] = {39, 0, 1, 2, 3, 4, 6, 7, 8, 9, 10, 13, 14, 15, 17, 18, 47};
  if (CmbIsMotorClass(portClass)) return kMotor;
  return CmbAssignBase::CandidatePorts(portClass);
}

// Earlier groups choose first, so a single motor comes before servos and side motors in the claim
// to port 39. `kAll` closes the run.
bool CmbAssignDCControl::RunPassOrder(CmbAssignTable& table, bool fresh) {
  static const G kOrder[] = {G::kDisplay, G::kTemperature, G::kAnalogue,      G::kButton,
                             G::kTouch,   G::kPushButton,  G::kDigitalInputs, G::kSingleMotor,
                             G::kServos,  G::kSideMotors,  G::kOutputs,       G::kAll};
  return RunOrder(table, {kOrder, std::size(kOrder)}, fresh);
}

// Only the permitted list differs on this board; candidates, labels and pass order are those of
// the base class.
CmbAssignDCGVS::CmbAssignDCGVS() {
  SetPermittedPorts(kGvsPorts);
}

// Kitronik buggies: "Motor 1" ("8+12") carries the right motor, "Motor 2" ("0+16") the left.

bool CmbAssignKtkMotorDriver::IsPortAllowed(int32_t port, int32_t portClass) {
  if (port == 42 || port == 43) return CmbIsMotorClass(portClass);
  return CmbAssignBase::IsPortAllowed(port, portClass);
}

// The order of the tests matters. The light switch (27) lies inside the range 23 to 35, so it must
// be caught before the digital inputs. Class 30 gets `kKtkDigital`, class 38 gets `kQA`, and an
// output such as 45 falls through to `kQ`. The base class is not asked for any class.
const int32_t* CmbAssignKtkMotorDriver::CandidatePorts(int32_t c) {
  if (c == kCmbClassDistance) return kQ;
  if (c == kCmbClassLeftMotor) return kKtkLeftMotor;
  if (c == kCmbClassRightMotor) return kKtkRightMotor;
  if (c == kCmbClassMotor) return motorsOnly_ ? kKtkMotorPorts : kKtkMotorOrPin;
  if (c == kCmbClassLightSwitch) return secondVersion_ ? kQ2 : kQ;
  if (c == kCmbClassButton) return kKtkButton;
  if (c == kCmbClassTouch) return kQ;
  if (c >= kCmbClassPushButton && c <= kCmbClassLastDigitalInput) return kKtkDigital;
  if (CmbIsAnalogueSensorClass(c)) return kQA;
  return kQ;
}

void CmbAssignKtkMotorDriver::SetPortText(CmbAssignItem& item) {
  if (item.port == 42)
    item.SetPortName(u"Motor 1");
  else if (item.port == 43)
    item.SetPortName(u"Motor 2");
  else
    CmbAssignBase::SetPortText(item);
}

// Side motors go first because each has just one motor port to go to. Plain motors then get a pass
// limited to the motor ports, and `kLast` runs them again with pins allowed, after sensors and
// servos have had their choice.
bool CmbAssignKtkMotorDriver::RunPassOrder(CmbAssignTable& table, bool fresh) {
  static const G kFirst[] = {G::kDisplay, G::kSideMotors, G::kLightSwitch};
  static const G kMiddle[] = {G::kTemperature, G::kAnalogue,      G::kButton, G::kTouch,
                              G::kPushButton,  G::kDigitalInputs, G::kServos};
  static const G kLast[] = {G::kMotors, G::kOutputs, G::kAll};
  bool changed = RunOrder(table, {kFirst, std::size(kFirst)}, fresh);
  // `CandidatePorts` reads this flag during the pass, so it must be set just before and cleared
  // straight after; left on, it would keep the later motor pass off the pins.
  motorsOnly_ = true;
  // `|=` does not short-circuit, so the pass runs even when an earlier one has already changed
  // something.
  changed |= RunPass(table, G::kMotors, fresh);
  motorsOnly_ = false;
  changed |= RunOrder(table, {kMiddle, std::size(kMiddle)}, fresh);
  changed |= RunOrder(table, {kLast, std::size(kLast)}, fresh);
  return changed;
}

// Kitronik Servo:Lite: servos and the two wheels on pins 1, 2 and 0.

CmbAssignKtkServoLite::CmbAssignKtkServoLite() {
  SetPermittedPorts(kServoLitePorts);
}

// The left wheel starts at pin 2 and the right at pin 1, so the two do not compete for the same
// first choice. Servos, classes 78 to 80, share the right wheel's order.
const int32_t* CmbAssignKtkServoLite::CandidatePorts(int32_t c) {
  static const int32_t kLeft[] = {2, 1, 0, 47};
  static const int32_t kRightOrServo[] = {1, 2, 0, 47};
  if (c == kCmbClassLeftMotor) return kLeft;
  if (c == kCmbClassRightMotor || (c >= kCmbClassFirstServo && c <= kCmbClassLastServo))
    return kRightOrServo;
  return CmbAssignBase::CandidatePorts(c);
}

// The label follows the pin alone, whatever the device: anything on pin 0 reads "Servo 3".
void CmbAssignKtkServoLite::SetPortText(CmbAssignItem& item) {
  if (item.port == 0)
    item.SetPortName(u"Servo 3");
  else if (item.port == 1)
    item.SetPortName(u"Servo 1");
  else if (item.port == 2)
    item.SetPortName(u"Servo 2");
  else
    CmbAssignBase::SetPortText(item);
}

// Side motors come right after the display, so the wheels choose among pins 0, 1 and 2 before
// sensors and servos do.
bool CmbAssignKtkServoLite::RunPassOrder(CmbAssignTable& table, bool fresh) {
  static const G kOrder[] = {G::kDisplay, G::kSideMotors, G::kTemperature, G::kAnalogue,
                             G::kButton,  G::kTouch,      G::kPushButton,  G::kDigitalInputs,
                             G::kServos,  G::kMotors,     G::kOutputs,     G::kAll};
  return RunOrder(table, {kOrder, std::size(kOrder)}, fresh);
}

std::unique_ptr<CmbAssignBase> CmbMakeBoardAssign(int32_t boardId) {
  switch (boardId) {
    // This board needs no class of its own: the plain rules with another permitted list are
    // enough.
    case 54: {
      auto rules = std::make_unique<CmbAssignBase>();
      rules->SetPermittedPorts(kCmbBreakoutPorts);
      return rules;
    }
    case 55:
      return std::make_unique<CmbAssignDCControl>();
    case 57:
      return std::make_unique<CmbAssign4Tronix>();
    case 58:
      return std::make_unique<CmbAssignKtkMotorDriver>();
    case 59:
      return std::make_unique<CmbAssignKtkServoLite>();
    case 60:
      return std::make_unique<CmbAssignDCGVS>();
    // Shares the class of board 58; the flag changes only the light switch, which then tries pin 2
    // before pin 1.
    case 61: {
      auto rules = std::make_unique<CmbAssignKtkMotorDriver>();
      rules->SetSecondVersion(true);
      return rules;
    }
    default:
      return std::make_unique<CmbAssignBase>();
  }
}
