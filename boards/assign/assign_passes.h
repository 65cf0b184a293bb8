#pragma once
// The device groups that the placement and repair passes walk, and the boards' pass orders.
#include <cstddef>
#include <cstdint>

enum class CmbAssignGroup : int32_t {
  kDisplay,
  kTemperature,
  kAnalogue,
  kButton,
  kTouch,
  kPushButton,
  kDigitalInputs,
  kSideMotors,
  kServos,
  kMotors,
  kSingleMotor,
  kLightSwitch,
  kOutputs,
  kAll,
};

bool CmbClassInGroup(CmbAssignGroup group, int32_t portClass);

// A pass order: groups in the order the passes run.
struct CmbAssignOrder {
  const CmbAssignGroup* groups;
  size_t count;
};

// Display, temperature, analogue, button, touch, push button, digital inputs, side motors,
// servos, motors, outputs, all.
CmbAssignOrder CmbBaseAssignOrder();
