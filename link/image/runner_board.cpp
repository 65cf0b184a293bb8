// The interpreter's exchange with the board: inputs read from the face's board state into
// the device states, outputs written into a board state from them and sent.
#include "link/image/runner_board.h"

#include <algorithm>
#include <cmath>

#include "base/text/tstring.h"
#include "link/byte_routines.h"
#include "link/image/current_image.h"
#include "link/image/image_block.h"
#include "link/image/image_layout.h"
#include "link/image/runner_state.h"

namespace {

// Borrowed, not owned: whoever installs a board keeps it alive until another one or null replaces
// it.
CmbImageBoard* gBoard = nullptr;

bool OnBoard(const uint8_t* r) {
  return (r[12] & 0x80) != 0;
}
int32_t PortOf(const uint8_t* r) {
  return r[12] & 0x7F;
}

// Gesture codes 96-106 from the gesture byte: bits 0-2 orientation, 4-5 motion, 6 shaken.
bool GestureOn(uint8_t code, uint32_t g) {
  // For g = 0x35 the orientation is 5 and the level 3, so codes 96, 104, 105 and 106 are on
  // together: the level codes include the stronger motions.
  const uint32_t orientation = g & 7, level = (g >> 4) & 3;
  switch (code) {
    case 96: return orientation == 5;
    case 97: return orientation == 6;
    case 98: return orientation == 1;
    case 99: return orientation == 2;
    case 100: return orientation == 3;
    case 101: return orientation == 4;
    case 102: return (g & 0x40) != 0;
    case 103: return orientation == 7;
    case 104: return level >= 1;
    case 105: return level >= 2;
    case 106: return level == 3;
    default: return false;
  }
}

double AnalogueValue(uint8_t code, const CmbStateData& state, int32_t port) {
  switch (code) {
    case 52: case 53: case 54: case 62: return state.Value(port);
    case 55: return state.Motion(3);
    case 56: return state.Motion(0);
    case 57: return state.Motion(1);
    case 58: return state.Motion(2);
    case 59: return state.Motion(4);
    case 60: return state.Motion(5);
    // Scales 0 to 1023 to a percentage rounded to one decimal: 512 gives 500.49, rounded to 500,
    // so 50.0.
    default: return std::floor(state.Value(port) * 1000.0 / 1023.0 + 0.5) / 10.0;
  }
}

struct Drive {
  bool on;
  int32_t direction;
  int32_t level;
};

Drive DriveOf(const CmbRunDevice& d) {
  // A pending write wins over the committed state, so what a sentence has just set goes out
  // without waiting for the next commit. An on-state of 2 counts as off.
  if (d.flags & kCmbRunPending) return {d.pendingOn == 1, d.pendingDirection, d.pendingLevel};
  return {d.on == 1, d.direction, d.level};
}

// The buggy that links the motor first in the device table, or -1.
int32_t BuggyOf(int32_t motor, bool& left) {
  const int32_t devices = static_cast<int32_t>(CmbRun().devices.size());
  for (int32_t n = 0; n < devices; ++n) {
    const uint8_t* r = CmbRunRecord(n);
    if (!r || r[14] != 4) continue;
    if (r[8] == motor || r[9] == motor) {
      // Written only on a match, so without a buggy the caller's own choice of side stands.
      left = r[8] == motor;
      return n;
    }
  }
  return -1;
}

int32_t ServoPulse(const uint8_t* r, double fraction) {
  // The pulse limits share one word, low end in the upper half. With 1000 and 2000 a fraction of
  // 0.5 gives 1500; a high end below the low one simply reverses the travel.
  const double low = CmbGetU32(r + 8) >> 16, high = CmbGetU32(r + 8) & 0xFFFF;
  return CmbRunClamp(std::floor(low + 0.5 + (high - low) * fraction), 0, 0xFFFF);
}

}  // namespace

CmbImageBoard* CmbSetImageBoard(CmbImageBoard* board) {
  CmbImageBoard* previous = gBoard;
  gBoard = board;
  return previous;
}

CmbImageBoard* CmbImageBoardInstalled() {
  return gBoard;
}

// Picks a curve by direction and side, then interpolates between its points, which lie 10 levels
// apart. Direction 4, left motor, level 45 uses curve 1 halfway between 48 and 55: 51.5, rounded
// to 52.
int32_t CmbRunBuggyLevel(int32_t direction, bool leftMotor, int32_t level) {
  static const int32_t kCurves[][11] = {
      {0, 30, 37, 44, 52, 60, 68, 76, 84, 92, 100},  // 0 straight
      {0, 30, 36, 42, 48, 55, 62, 68, 76, 83, 90},   // 1 inner wheel of a spin
      {0, 60, 64, 68, 72, 76, 80, 85, 90, 95, 100},  // 2 outer wheel of a spin
      {0, 50, 55, 60, 65, 70, 76, 82, 88, 94, 100},  // 3 outer wheel of a steer
      {0, 30, 32, 33, 35, 37, 39, 41, 44, 47, 50},   // 4 inner wheel of a steer
      {0, 40, 46, 52, 58, 65, 72, 79, 86, 93, 100},  // 5 outer wheel of a reverse turn
      {0, 30, 35, 40, 45, 50, 55, 60, 65, 70, 75},   // 6 inner wheel of a reverse turn
  };
  int32_t curve = 0;
  switch (direction) {
    case 4: curve = leftMotor ? 1 : 2; break;
    case 5: curve = leftMotor ? 2 : 1; break;
    case 6: curve = leftMotor ? 3 : 4; break;
    case 7: curve = leftMotor ? 4 : 3; break;
    case 8: curve = leftMotor ? 5 : 6; break;
    case 9: curve = leftMotor ? 6 : 5; break;
    default: curve = 0; break;
  }
  const double x = std::clamp(level, 0, 100) / 10.0;
  // Capped at 9 so that level 100 still has a point i + 1 to read; it then lands on the last point
  // with x - i = 1.
  const int32_t i = std::min(static_cast<int32_t>(x), 9);
  const double y = kCurves[curve][i] + (kCurves[curve][i + 1] - kCurves[curve][i]) * (x - i);
  return static_cast<int32_t>(std::floor(y + 0.5));
}

// Puts the readings into the pending fields only; CmbRunCommitAll makes them visible to
// conditions. Without a board or a state from it, the devices keep what they had.
bool CmbRunReadInputs() {
  CmbStateData state;
  if (!gBoard || !gBoard->GetState(state)) return false;
  const int32_t devices = static_cast<int32_t>(CmbRun().devices.size());
  for (int32_t n = 0; n < devices; ++n) {
    const uint8_t* r = CmbRunRecord(n);
    CmbRunDevice* d = CmbImageRunner::Device(n);
    if (!r || !d) continue;
    const uint8_t code = r[14];
    switch (CmbRunClassOf(code)) {
      case CmbRunClass::kDigitalInput:
        if (!OnBoard(r)) break;
        d->pendingOn = state.IsOn(PortOf(r)) ? 1 : 0;
        d->flags |= kCmbRunPending;
        break;
      case CmbRunClass::kFloat:
        // Float codes below 41 (8 and 12) are not read from the board, so their values are left to
        // the sentences.
        if (code < 41 || !OnBoard(r)) break;
        CmbRunSetPendingFloat(n, static_cast<float>(AnalogueValue(code, state, PortOf(r))));
        break;
      case CmbRunClass::kGesture:
        d->pendingOn = GestureOn(code, state.body.gesture) ? 1 : 0;
        d->flags |= kCmbRunPending;
        break;
      default:
        break;
    }
  }
  if (state.body.radioFlag) CmbRunRadioFrame(state.body.radioFrame);
  return true;
}

// Builds a fresh board state from every on-board output and sends it whole. Pins come first,
// displays in a second pass.
bool CmbRunWriteOutputs() {
  if (!gBoard) return false;
  CmbStateData state;
  const uint8_t* block = CmbImageCurrent();
  if (!block) return false;
  CmbImageView view(block);
  const int32_t devices = static_cast<int32_t>(CmbRun().devices.size());
  for (int32_t n = 0; n < devices; ++n) {
    const uint8_t* r = CmbRunRecord(n);
    const CmbRunDevice* d = CmbImageRunner::Device(n);
    if (!r || !d || !OnBoard(r)) continue;
    const uint8_t code = r[14];
    const int32_t port = PortOf(r);
    const Drive drive = DriveOf(*d);
    const bool backward = drive.direction == 3;
    if (code >= 66 && code <= 78) {
      // Marked for any pending write, even one that repeats the present on-state.
      if (d->flags & kCmbRunPending) state.MarkChanged(port);
      if (code == 78) {
        const uint8_t tune = (d->flags & kCmbRunPending) ? d->pendingTune : d->tune;
        // The record layout is that of CmbImageTuneRecord: tempo in byte 1, note count in byte 2,
        // notes from byte 3. Without a record the pin gets no notes and the default tempo 100.
        const uint8_t* t = view.Text(tune);
        if (t)
          state.SetPinTextBytes(port, drive.on, t + 3, t[2], t[1]);
        else
          state.SetPinTextBytes(port, drive.on, nullptr, 0, 100);
      } else {
        state.SetDigital(port, drive.on);
      }
    } else if (code >= 79 && code <= 91) {
      switch (code) {
        case 80: state.SetMotorPWM(port, drive.on, backward, drive.level); break;
        case 81: case 85: case 89: state.SetMotorSwapped(port, drive.on, backward, drive.level); break;
        case 84: case 88: {
          // The code gives the side, 84 left and 88 right, until a buggy that links this motor
          // overrules it. The buggy's direction then picks the curve, since the motor's own
          // direction cannot tell a spin from a steer.
          bool left = code == 84;
          int32_t direction = drive.direction;
          const int32_t buggy = BuggyOf(n, left);
          if (const CmbRunDevice* b = CmbImageRunner::Device(buggy)) direction = DriveOf(*b).direction;
          state.SetMotorPWM(port, drive.on, backward, CmbRunBuggyLevel(direction, left, drive.level));
          break;
        }
        case 86: case 90: {
          int32_t level = backward ? -drive.level : drive.level;
          // The two codes turn opposite ways: full forward gives 0 for 86 and 200 for 90, while
          // level 0 gives 100, the middle of the pulse range, for both.
          const int32_t m = code == 86 ? 100 - level : 100 + level;
          state.SetAnalog(port, drive.on, ServoPulse(r, m / 200.0));
          break;
        }
        case 91: state.SetCurve(port, drive.on, backward, drive.level); break;
        default: state.SetMotor(port, drive.on, backward, drive.level); break;
      }
    } else if (code >= 93 && code <= 95) {
      // A servo switched off after a hold-position drive keeps holding (a rotation servo
      // at speed 0). Every servo code but the rotation servo's is driven by an angle.
      const bool hold = !drive.on && (drive.direction & 5) == 5;
      const int32_t level = hold && code == 95 ? 100 : drive.level;
      // For code 95 the level runs from 0 to 200 with standstill at 100, otherwise it is an angle
      // up to 180, so 90 gives 0.5.
      const double fraction = code == 95 ? level / 200.0 : level / 180.0;
      state.SetAnalog(port, drive.on || hold, ServoPulse(r, fraction));
    }
  }
  // Must precede the SetDisplay calls, as clearing afterwards would wipe what they put there.
  state.ClearDisplay();
  for (int32_t n = 0; n < devices; ++n) {
    const uint8_t* r = CmbRunRecord(n);
    const CmbRunDevice* d = CmbImageRunner::Device(n);
    if (!r || !d || r[14] != 92 || !OnBoard(r)) continue;
    const bool pending = (d->flags & kCmbRunPending) != 0;
    const CmbRunLedState& shown = pending ? d->pendingLed : d->led;
    const uint8_t* rec = view.LedOutput(shown.ledOutput);
    const bool on = (pending ? d->pendingOn : d->on) == 1;
    // Comes before the record check, so a display with a pending write is marked even when it has
    // no LED output record.
    if (pending || on) state.MarkChanged(PortOf(r));
    if (!rec) continue;
    CmbLedContent leds;
    leds.mode = rec[0];
    leds.graphType = rec[1];
    leds.brightnessLevel = shown.brightness;
    leds.fade = rec[5];
    leds.speed = rec[6];
    leds.image = shown.image;
    // The first frame is a single byte of the record; the other 23 are full words from
    // kCmbLedFrames on.
    leds.frames[0] = rec[7];
    for (int32_t k = 0; k < 23; ++k) leds.frames[k + 1] = CmbGetU32(rec + kCmbLedFrames + 4 * k);
    CxxTString text;
    text.AssignAnsi(shown.text.c_str());
    leds.text = text.Std();
    state.SetDisplay(PortOf(r), on, leds, rec[2] != kCmbImageNone, false);
  }
  return gBoard->SendOutputs(state);
}
