/*
 * Sorts device classes into the groups that the assignment passes walk, and supplies the base
 * order of those passes. Membership is tested by class number, mostly as ranges, so a renumbered
 * class can change groups.
 */
#include "boards/assign/assign_passes.h"

#include <iterator>

#include "boards/assign/port_class.h"

// Groups may overlap: a touch device is in both kTouch and kDigitalInputs, and its earlier pass
// gets the first try.
bool CmbClassInGroup(CmbAssignGroup group, int32_t c) {
  switch (group) {
    case CmbAssignGroup::kDisplay:
      return c == kCmbClassDisplay;
    case CmbAssignGroup::kTemperature:
      return c == kCmbClassTemperatureSensor;
    case CmbAssignGroup::kAnalogue:
      return (c >= kCmbClassVoltage && c <= kCmbClassLastAnalogue) ||
             (c >= kCmbClassPotentiometer && c <= kCmbClassDistance);
    case CmbAssignGroup::kButton:
      return c == kCmbClassButton;
    case CmbAssignGroup::kTouch:
      return c == kCmbClassTouch;
    case CmbAssignGroup::kPushButton:
      return c == kCmbClassPushButton;
    case CmbAssignGroup::kDigitalInputs:
      return (c >= kCmbClassPushButton && c <= kCmbClassLastDigitalInput) || c == kCmbClassTouch;
    case CmbAssignGroup::kSideMotors:
      return c == kCmbClassLeftMotor || c == kCmbClassRightMotor;
    case CmbAssignGroup::kServos:
      return c >= kCmbClassFirstServo && c <= kCmbClassLastServo;
    case CmbAssignGroup::kMotors:
      return CmbIsMotorClass(c);
    case CmbAssignGroup::kSingleMotor:
      return c == kCmbClassMotor;
    case CmbAssignGroup::kLightSwitch:
      return c == kCmbClassLightSwitch;
    case CmbAssignGroup::kOutputs:
      return (c >= kCmbClassFirstOutput && c <= kCmbClassLastOutput) || c == kCmbClassOutputPin ||
             c == kCmbClassPiezoTune;
    case CmbAssignGroup::kAll:
      // Takes in whatever the narrower groups left out, except the numbered classes, which get no
      // port from a pass.
      return c > kCmbClassLastNumbered;
  }
  return false;
}

CmbAssignOrder CmbBaseAssignOrder() {
  using G = CmbAssignGroup;
  // Analogue sensors have few ports to choose from, and the general list contains the same ones,
  // so they go before the digital inputs and outputs. The array is static because the returned
  // order only points to it.
  static const G kOrder[] = {G::kDisplay, G::kTemperature, G::kAnalogue,      G::kButton,
                             G::kTouch,   G::kPushButton,  G::kDigitalInputs, G::kSideMotors,
                             G::kServos,  G::kMotors,      G::kOutputs,       G::kAll};
  return {kOrder, std::size(kOrder)};
}
