// The device type codes of the device records: from the device kind, for motors and
// light switches also from the interface board and the device's port.
#include "link/image/image_compiler.h"
#include "scene/devices/level_inputs.h"
#include "scene/objects/entity.h"

namespace {

// Code 55 stands for a device that is not a CsdAcceleration, whose axis counts as -1 here, and for
// an axis without a code of its own, such as 3.
uint8_t AxisCode(const CsoObject* device) {
  const auto* a = dynamic_cast<const CsdAcceleration*>(device);
  switch (a ? a->GetAxis() : -1) {
    case 0: return 56;
    case 1: return 57;
    case 2: return 58;
    case 4: return 59;
    case 5: return 60;
    default: return 55;
  }
}

// An object that is not a CsoEntity has port -1, which fails the port tests below, so
// SideMotorCode gives it 82 on a Servo:Lite.
int32_t PortOf(const CsoObject* device) {
  const auto* e = dynamic_cast<const CsoEntity*>(device);
  return e ? e->GetPinNumber() : -1;
}

bool IsBuggyBoard(int32_t board) {
  return board == kCmbBoardBuggy || board == kCmbBoardBuggy2;
}

// Left (first) and right motors: Robo:Bit, the buggies, Servo:Lite wheels on ports 0-2.
uint8_t SideMotorCode(int32_t board, int32_t port, uint8_t base) {
  // The board adds a step to the base: from base 83 a Robo:Bit gives 84, a buggy 85 and a
  // Servo:Lite wheel 86.
  if (board == kCmbBoardRoboBit) return base + 1;
  if (IsBuggyBoard(board)) return base + 2;
  // The codes 86 and 90 that come from base + 3 are the ones for which the compiler's
  // OutputParameter stores motor pulses. Other ports get 82, as kind 11 does on this board.
  if (board == kCmbBoardServoLite) return (port >= 0 && port <= 2) ? base + 3 : 82;
  return base;
}

}  // namespace

uint8_t CmbImageCompiler::DeviceTypeCode(const CsoObject* device, int32_t board) {
  if (!device) return 0;
  const int32_t kind = device->GetKind();
  // Runs of kinds with a fixed step are settled before the switch: 43-50 give 13-20, 51-54 give
  // 31-34, 55-58 give 72-75 and 79-89 give 96-106. A case added below for a kind inside a run
  // would not be reached.
  if (kind >= 43 && kind <= 50) return static_cast<uint8_t>(kind - 30);
  if (kind >= 51 && kind <= 54) return static_cast<uint8_t>(kind - 20);
  if (kind >= 55 && kind <= 58) return static_cast<uint8_t>(kind + 17);
  if (kind >= 79 && kind <= 89) return static_cast<uint8_t>(kind + 17);
  switch (kind) {
    case 2: return 1;
    case 36: return 2;
    case 37: return 3;
    case 41: return 4;
    case 13: case 35: return 5;
    case 14: return 6;
    case 15: return 7;
    case 61: return 8;
    case 12: return 9;
    case 16: return 10;
    case 17: return 11;
    case 74: return 12;
    case 59: return 21;
    case 62: return 22;
    case 4: return 23;
    case 3: return 24;
    case 5: return 25;
    case 6: return 26;
    case 23: {
      const int32_t port = PortOf(device);
      // Only ports 1 and 2 of a buggy have codes of their own; on another port or board the kind
      // stays 27.
      if (port == 1 || port == 2) {
        if (board == kCmbBoardBuggy) return 40;
        if (board == kCmbBoardBuggy2) return 38;
      }
      return 27;
    }
    case 24: return 28;
    case 25: return 29;
    case 38: return 30;
    case 63: return 35;
    case 68: return 36;
    case 69: return 37;
    case 22: return 41;
    case 18: return 42;
    case 19: return 43;
    case 20: return 44;
    case 21: return 48;
    case 71: return 50;
    case 93: return 51;
    case 75: return 52;
    case 90: return 54;
    case 65: case 66: return AxisCode(device);
    case 64: return 61;
    case 7: return 66;
    case 8: return 67;
    case 9: return 68;
    case 10: return 69;
    case 26: return 70;
    case 27: return 71;
    case 60: return 76;
    case 70: return 77;
    case 72: return 78;
    case 11:
      if (board == kCmbBoardRoboBit) return 80;
      if (IsBuggyBoard(board)) return 81;
      if (board == kCmbBoardServoLite) return 82;
      return 79;
    case 39: return SideMotorCode(board, PortOf(device), 83);
    case 40: return SideMotorCode(board, PortOf(device), 87);
    case 73: return 91;
    case 67: return 92;
    case 76: return 94;
    case 77: return 95;
    case 91: return 109;
    case 92: return 110;
    // An unlisted kind gets the same code as a null device.
    default: return 0;
  }
}
