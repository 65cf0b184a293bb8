#pragma once
// Port classes of assignment items: which device kinds the search places, which stand on a
// fixed port and which are only numbered; the pins a port holds and when two ports collide.
#include <cstdint>

// `CmbPortClass`: the class of an item, derived from its device kind. Only the classes the
// rules single out are named; the rest are plain numbers of the same ranges.
enum CmbPortClass : int32_t {
  kCmbClassObject = 0,
  kCmbClassLastNumbered = 22,
  kCmbClassPushButton = 23,
  kCmbClassLightSwitch = 27,
  kCmbClassLastDigitalInput = 35,
  kCmbClassVoltage = 36,
  kCmbClassTemperatureSensor = 37,
  kCmbClassLastAnalogue = 42,
  kCmbClassFirstOutput = 43,
  kCmbClassLastOutput = 53,
  kCmbClassMotor = 54,
  kCmbClassLeftMotor = 55,
  kCmbClassRightMotor = 56,
  kCmbClassAcceleration = 57,
  kCmbClassCompass = 63,
  kCmbClassDisplay = 67,
  kCmbClassButton = 68,
  kCmbClassTouch = 69,
  kCmbClassOutputPin = 70,
  kCmbClassPotentiometer = 71,
  kCmbClassMoisture = 72,
  kCmbClassDistance = 73,
  kCmbClassPiezoTune = 74,
  kCmbClassBuiltinTemperature = 77,
  kCmbClassFirstServo = 78,
  kCmbClassLastServo = 80,
  kCmbClassFirstGesture = 81,
  kCmbClassLastGesture = 91,
  kCmbClassRadioTx = 94,
  kCmbClassRadioSignal = 95,
};

// The class of a device kind (`CsdDeviceKind`); 0 for a kind outside the class list.
CmbPortClass CmbPortClassOfKind(int32_t kind);

// Classes 0-22: objects off the board, whose "port" is their item number.
bool CmbIsNumberedClass(int32_t portClass);
// Classes 23-56, 68-76 and 78-80: devices the search places on a port.
bool CmbIsPlaceableClass(int32_t portClass);
// Classes 57-67, 77, the gestures 81-91 and radio 94-95: the port follows from the class.
bool CmbIsFixedClass(int32_t portClass);
// The port of a fixed class (gestures 44), or -1.
int32_t CmbFixedPortOfClass(int32_t portClass);

inline bool CmbIsMotorClass(int32_t portClass) {
  return portClass >= kCmbClassMotor && portClass <= kCmbClassRightMotor;
}

// The analogue sensors, placed on the analogue pins: classes 36-42, 71 and 72.
inline bool CmbIsAnalogueSensorClass(int32_t portClass) {
  return (portClass >= kCmbClassVoltage && portClass <= kCmbClassLastAnalogue) ||
         portClass == kCmbClassPotentiometer || portClass == kCmbClassMoisture;
}

// Edge-connector pins that a port holds besides itself (buttons, display, motor ports);
// the list ends with -1. Any other port holds nothing.
const int32_t* CmbPinsHeldByPort(int32_t port);

// Two port numbers collide when they share a member: a motor port 39-43 stands for its two
// pins, every other number for itself.
bool CmbPortsCollide(int32_t a, int32_t b);
