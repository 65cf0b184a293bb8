// The interpreter's device side: one state a device record, committed at every step
// with change and delay tracking, the on/off and comparison tests of conditions, gates
// and ports, and the output actions of sentences.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "link/byte_routines.h"
#include "link/image/current_image.h"
#include "link/image/image_block.h"
#include "link/image/image_layout.h"
#include "link/image/runner_board.h"
#include "link/image/runner_state.h"

float CmbRunFloat(uint32_t bits) {
  return std::bit_cast<float>(bits);
}
uint32_t CmbRunBits(float value) {
  return std::bit_cast<uint32_t>(value);
}
// Compares the bit pattern and not the number, so the result does not depend on how the marker
// behaves in float comparisons.
bool CmbRunIsNoFloat(uint32_t bits) {
  return bits == kCmbImageNoFloat;
}

// The limits are tested before the cast, because casting a double outside the int32_t range is
// undefined. NaN gives the low limit. The cast drops the fraction, so callers that want rounding
// add 0.5 and floor first.
int32_t CmbRunClamp(double x, int32_t lo, int32_t hi) {
  if (std::isnan(x) || x <= lo) return lo;
  if (x >= hi) return hi;
  return static_cast<int32_t>(x);
}

// Turns a device value into port bits: sign and fraction are dropped, so -5.7 gives 5. No value
// and NaN give 0, and numbers too large for 32 bits give all ones.
uint32_t CmbRunMagnitude(float v) {
  if (CmbRunIsNoFloat(CmbRunBits(v)) || std::isnan(v)) return 0;
  const double m = std::fabs(std::trunc(static_cast<double>(v)));
  return m >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<uint32_t>(m);
}

// The class decides which state fields of a device are in use, so commit, tests, values and reset
// all switch on it. Codes not listed, including the 0 that CmbRunCode gives for a missing record,
// become kOther and are handled by on-state alone.
CmbRunClass CmbRunClassOf(uint8_t code) {
  if (code == 4) return CmbRunClass::kBuggy;
  if (code == 5 || code == 6 || code == 7 || code == 9 || code == 10 || code == 11)
    return CmbRunClass::kInteger;
  if (code == 8 || code == 12 || (code >= 41 && code <= 65)) return CmbRunClass::kFloat;
  if (code >= 13 && code <= 20) return CmbRunClass::kGate;
  if (code == 21) return CmbRunClass::kOutPort;
  if (code == 22) return CmbRunClass::kInPort;
  if (code >= 23 && code <= 40) return CmbRunClass::kDigitalInput;
  if (code >= 66 && code <= 77) return CmbRunClass::kOnOff;
  if (code == 78) return CmbRunClass::kPiezo;
  if (code >= 79 && code <= 91) return CmbRunClass::kMotor;
  if (code == 92) return CmbRunClass::kLedDisplay;
  if (code >= 93 && code <= 95) return CmbRunClass::kServo;
  if (code >= 96 && code <= 106) return CmbRunClass::kGesture;
  if (code == 109) return CmbRunClass::kRadioTx;
  if (code == 110) return CmbRunClass::kRadioRx;
  return CmbRunClass::kOther;
}

// These integer codes start at 0 instead of no value, are on from 1, and read as 1 or 0 in
// DeviceValue.
bool CmbRunCountsUse(uint8_t code) {
  return code == 10 || code == 11;
}

// Asks for the current image on each call, so no record pointer is held across a change of image.
const uint8_t* CmbRunRecord(int32_t device) {
  const uint8_t* block = CmbImageCurrent();
  return block ? CmbImageView(block).Device(device) : nullptr;
}

uint8_t CmbRunCode(int32_t device) {
  const uint8_t* r = CmbRunRecord(device);
  return r ? r[14] : 0;
}

namespace {

CmbRunDevice* State(int32_t device) {
  return CmbImageRunner::Device(device);
}

// The value at which an integer device counts as on: a use count is on from 1.
int32_t IntOnValue(const uint8_t* r) {
  return CmbRunCountsUse(r[14]) ? 1 : static_cast<int32_t>(CmbGetU32(r + 4));
}

bool IsRadio(CmbRunClass c) {
  return c == CmbRunClass::kRadioTx || c == CmbRunClass::kRadioRx;
}

// The change and delay tracking of one commit.
void Track(int32_t device, CmbRunDevice& d, bool changed) {
  // With a delay of 500, a change at clock 1000 sets the delaying flag; the first commit at 1500
  // or later swaps it for held, and the commit after that clears held. Held is thus a pulse of one
  // commit, and a further change before 1500 starts the wait again. With delay 0, change and held
  // come in the same commit.
  const uint8_t* r = CmbRunRecord(device);
  if (!r) return;
  const bool radio = IsRadio(CmbRunClassOf(r[14]));
  const uint32_t now = CmbRun().clock;
  d.flags = static_cast<uint8_t>((d.flags & ~kCmbRunChanged) | (changed ? kCmbRunChanged : 0));
  if (changed) {
    if (!radio) d.lastChange = now;
    d.flags |= kCmbRunDelaying;
    d.flags &= ~kCmbRunHeld;
  }
  if (!(d.flags & kCmbRunDelaying)) {
    d.flags &= ~kCmbRunHeld;
    return;
  }
  // The unsigned difference stays right when the clock wraps around. Radio devices skip the wait
  // and are held in the commit of the change itself.
  if (!radio && now - d.lastChange < CmbGetU32(r)) return;
  d.flags &= ~kCmbRunDelaying;
  d.flags |= kCmbRunHeld;
}

void SetState(int32_t device, CmbRunDevice& d, uint8_t on) {
  if (on == d.on) {
    Track(device, d, false);
    return;
  }
  // Going to or from 2 (neither) is stored but does not count as a change, so the first known
  // state after initialisation starts no delay.
  Track(device, d, d.on != 2 && on != 2);
  d.on = on;
}

// Every new value is stored, but only crossing the on-value counts as a change: with an on-value
// of 50, 40 to 60 is one and 60 to 70 is not. If the old, new or on-value is missing, no change is
// reported.
void SetFloat(int32_t device, CmbRunDevice& d, uint32_t bits) {
  if (bits == d.floatBits) {
    Track(device, d, false);
    d.flags &= ~kCmbRunCrossed2000;
    return;
  }
  const uint8_t* r = CmbRunRecord(device);
  if (!r) return;
  const uint32_t onBits = CmbGetU32(r + 4);
  if (CmbRunIsNoFloat(d.floatBits) || CmbRunIsNoFloat(onBits) || CmbRunIsNoFloat(bits)) {
    Track(device, d, false);
  } else {
    const float old = CmbRunFloat(d.floatBits), now = CmbRunFloat(bits), on = CmbRunFloat(onBits);
    Track(device, d, (old < on) != (now < on));
    // Marks a rise from below 2000 to 2000 or more, such as 1990 to 2010, for test 19 of
    // CmbRunTestDevice.
    if (old < 2000.0f && now >= 2000.0f)
      d.flags |= kCmbRunCrossed2000;
    else
      d.flags &= ~kCmbRunCrossed2000;
  }
  d.floatBits = bits;
}

void SetInt(int32_t device, CmbRunDevice& d, int32_t value) {
  if (value == d.intValue) {
    Track(device, d, false);
    return;
  }
  const uint8_t* r = CmbRunRecord(device);
  if (!r) return;
  const int32_t on = IntOnValue(r);
  // Getting or losing a value is no change; as with floats, both values must exist and lie on
  // different sides of the on-value.
  const bool values = d.intValue != kCmbRunNoInt && value != kCmbRunNoInt && on != kCmbRunNoInt;
  Track(device, d, values && ((d.intValue < on) != (value < on)));
  d.intValue = value;
}

void SetBits(int32_t device, CmbRunDevice& d, uint32_t bits) {
  if (bits == d.bits) {
    Track(device, d, false);
    return;
  }
  // The bits differ here, so this is true just when one side is 0: 0 to 5 switches the port on and
  // is a change, 5 to 6 is not.
  Track(device, d, !(bits != 0 && d.bits != 0));
  d.bits = bits;
}

// Links of a gate or port: record byte 4 and the indices in bytes 5-12.
template <class F>
void ForEachLink(const uint8_t* r, F f) {
  if (!r) return;
  // Limited to the eight link bytes a record has, whatever its count says.
  const int32_t n = std::min<int32_t>(r[4], 8);
  for (int32_t k = 0; k < n; ++k) f(k, r[5 + k]);
}

// A link counts as on for an IN port: integer and float classes by their on-value,
// ports by their bits, the rest by their on-state.
bool CountsOn(int32_t device) {
  const CmbRunDevice* d = State(device);
  if (!d) return false;
  switch (CmbRunClassOf(CmbRunCode(device))) {
    case CmbRunClass::kInteger:
    case CmbRunClass::kFloat:
      return CmbImageRunner::IsOn(device);
    case CmbRunClass::kOutPort:
    case CmbRunClass::kInPort:
      return d->bits != 0;
    default:
      return d->on == 1;
  }
}

uint8_t EvalGate(int32_t device) {
  const uint8_t* r = CmbRunRecord(device);
  if (!r) return 2;
  const int32_t links = std::min<int32_t>(r[4], 8);
  // A gate without links is neither on nor off, so conditions on either state fail.
  if (links == 0) return 2;
  int32_t on = 0;
  ForEachLink(r, [&](int32_t, uint8_t link) { on += CmbImageRunner::IsOn(link) ? 1 : 0; });
  const bool first = CmbImageRunner::IsOn(r[5]);
  bool result = false;
  // With 2 of 3 links on, codes 15, 17 and 19 give on, and 14, 16 and 18 give off. Links in the
  // neither state simply do not count as on, but code 13 asks for a link that is really off, so
  // such a link leaves it off.
  switch (r[14]) {
    case 13: result = CmbImageRunner::IsOff(r[5]); break;
    case 14: result = on == links; break;
    case 15: result = on > 0; break;
    case 16: result = on % 2 == 1; break;
    case 17: result = on != links; break;
    case 18: result = on == 0; break;
    case 19: result = on % 2 == 0; break;
    default: result = first; break;
  }
  return result ? 1 : 0;
}

uint32_t PortBits(int32_t device) {
  uint32_t bits = 0;
  ForEachLink(CmbRunRecord(device), [&](int32_t k, uint8_t link) {
    // Link k sets bit k, so the first and third links on give 5.
    if (CountsOn(link)) bits |= 1u << k;
  });
  return bits;
}

// An OUT port's bits switch its links on or off.
void SetPortBits(int32_t device, uint32_t bits, uint8_t reference) {
  CmbRunDevice* d = State(device);
  if (!d) return;
  // Remembered so that the last loop of CmbRunCommitAll can keep following the device;
  // kCmbImageNone ends the following.
  d->reference = reference;
  if (reference != kCmbImageNone) {
    // A reference overrules the bits passed in.
    const float v = CmbImageRunner::DeviceValue(reference);
    bits = CmbRunMagnitude(v);
  }
  d->pendingBits = bits;
  d->flags |= kCmbRunPending;
  ForEachLink(CmbRunRecord(device), [&](int32_t k, uint8_t link) {
    // Direction and level do not matter to plain on/off links; the call just makes the new
    // on-state pending, to be taken at the next commit.
    CmbRunSetMotor(link, (bits >> k) & 1, 0, 0);
  });
}

// The right-hand side of a comparison: the value of the device in byte 3, or else the constant in
// bytes 4-7, read as float or as signed integer by asFloat. For whole-number comparisons a device
// value is truncated, 3.7 to 3, but the no-value marker passes unchanged so that callers can still
// detect it.
float OperandOf(int32_t device, const uint8_t* condition, bool asFloat) {
  const uint8_t ref = condition[3];
  if (ref != kCmbImageNone) {
    const float v = CmbImageRunner::DeviceValue(ref);
    if (asFloat || CmbRunIsNoFloat(CmbRunBits(v))) return v;
    return std::trunc(v);
  }
  const uint32_t bits = CmbGetU32(condition + 4);
  return asFloat ? CmbRunFloat(bits) : static_cast<float>(static_cast<int32_t>(bits));
}

bool Compare(int32_t test, float value, float operand) {
  switch (test) {
    case 7: return value > operand;
    case 8: return value < operand;
    case 9: return value == operand;
    case 18: return value != operand;
    default: return false;
  }
}

}  // namespace

namespace {

// 1 on, 0 off, 2 neither: integer and float classes by their on-value (no value on either
// side is neither), ports by their bits, the rest by their on-state.
int32_t OnState(int32_t device) {
  const CmbRunDevice* d = State(device);
  const uint8_t* r = CmbRunRecord(device);
  if (!d || !r) return 2;
  switch (CmbRunClassOf(r[14])) {
    case CmbRunClass::kInteger: {
      const int32_t on = IntOnValue(r);
      if (d->intValue == kCmbRunNoInt || on == kCmbRunNoInt) return 2;
      return d->intValue >= on ? 1 : 0;
    }
    case CmbRunClass::kFloat: {
      const uint32_t on = CmbGetU32(r + 4);
      if (CmbRunIsNoFloat(d->floatBits) || CmbRunIsNoFloat(on)) return 2;
      return CmbRunFloat(d->floatBits) >= CmbRunFloat(on) ? 1 : 0;
    }
    case CmbRunClass::kOutPort:
    case CmbRunClass::kInPort:
      return d->bits != 0 ? 1 : 0;
    default:
      return d->on;
  }
}

}  // namespace

bool CmbImageRunner::IsOn(int32_t device) {
  return OnState(device) == 1;
}

bool CmbImageRunner::IsOff(int32_t device) {
  return OnState(device) == 0;
}

float CmbImageRunner::DeviceValue(int32_t device) {
  const CmbRunDevice* d = State(device);
  const float none = CmbRunFloat(kCmbImageNoFloat);
  if (!d) return none;
  const uint8_t code = CmbRunCode(device);
  switch (CmbRunClassOf(code)) {
    case CmbRunClass::kMotor:
    case CmbRunClass::kBuggy:
      // Directions 0 and 1 mean stop, so the value is 0 even while the on-state is 1.
      if (d->on != 1 || d->direction <= 1) return 0.0f;
      // Directions 3, 8 and 9 run backwards and read as negative: direction 3 at level 40 gives
      // -40.
      if (d->direction == 3 || d->direction == 8 || d->direction == 9)
        return -static_cast<float>(d->level);
      return static_cast<float>(d->level);
    case CmbRunClass::kServo:
      // The stored level is the speed plus 100, so 130 reads as 30 and 70 as -30.
      if (code == 95) return d->on == 1 ? static_cast<float>(d->level - 100) : 0.0f;
      return static_cast<float>(d->level);
    case CmbRunClass::kInteger:
      if (CmbRunCountsUse(code)) return d->intValue > 0 ? 1.0f : 0.0f;
      if (d->intValue == kCmbRunNoInt) return none;
      // Code 5 is kept in thousandths, so 2500 reads as 2.5.
      return code == 5 ? static_cast<float>(d->intValue) / 1000.0f
                       : static_cast<float>(d->intValue);
    case CmbRunClass::kFloat:
    case CmbRunClass::kRadioTx:
    case CmbRunClass::kRadioRx:
      return CmbRunFloat(d->floatBits);
    case CmbRunClass::kOutPort:
    case CmbRunClass::kInPort:
      return static_cast<float>(d->bits);
    default:
      return d->on == 1 ? 1.0f : 0.0f;
  }
}

void CmbRunResetEdge(CmbRunModule& s) {
  // Clears the tracking bit too, so the next test 20 takes the equality it finds as its starting
  // point and does not fire for a value that was already equal.
  s.edgeFlags = 0;
}

// Evaluates one condition test on a device's committed state, so writes made during the step do
// not show until the next commit. Only test 20 keeps memory between calls, in the module state s;
// a missing device or an unknown test gives false.
bool CmbRunTestDevice(int32_t device, int32_t test, const uint8_t* condition, CmbRunModule& s) {
  CmbRunDevice* d = State(device);
  if (!d) return false;
  const uint8_t code = CmbRunCode(device);
  const CmbRunClass cls = CmbRunClassOf(code);
  const bool held = (d->flags & kCmbRunHeld) != 0;
  switch (test) {
    case 1: return CmbImageRunner::IsOn(device);
    case 2: return CmbImageRunner::IsOff(device);
    // These use the held pulse of Track, so they come true once, in the step where the delay after
    // the change runs out.
    case 3: case 5: return held && CmbImageRunner::IsOn(device);
    case 4: case 6: return held && CmbImageRunner::IsOff(device);
    case 7: case 8: case 9: case 18: {
      switch (cls) {
        case CmbRunClass::kFloat:
        case CmbRunClass::kRadioTx:
        case CmbRunClass::kRadioRx: {
          if (CmbRunIsNoFloat(d->floatBits)) return false;
          const float operand = OperandOf(device, condition, true);
          // Checked apart from the comparison, because with an operand that has no value even "not
          // equal" must be false.
          if (CmbRunIsNoFloat(CmbRunBits(operand))) return false;
          return Compare(test, CmbRunFloat(d->floatBits), operand);
        }
        case CmbRunClass::kInteger: {
          if (d->intValue == kCmbRunNoInt) return false;
          const float operand = OperandOf(device, condition, false);
          if (CmbRunIsNoFloat(CmbRunBits(operand))) return false;
          return Compare(test, static_cast<float>(d->intValue), operand);
        }
        case CmbRunClass::kOutPort:
        case CmbRunClass::kInPort:
          return Compare(test, static_cast<float>(d->bits), OperandOf(device, condition, false));
        case CmbRunClass::kMotor:
        case CmbRunClass::kBuggy:
          // Compares the plain level, 0 when not on. The sign that DeviceValue gives to backward
          // directions plays no part here.
          return Compare(test, d->on == 1 ? static_cast<float>(d->level) : 0.0f,
                         OperandOf(device, condition, false));
        case CmbRunClass::kServo:
          return Compare(test, CmbImageRunner::DeviceValue(device), OperandOf(device, condition, false));
        default:
          return false;
      }
    }
    case 10: case 11: {
      const int32_t want = test == 10 ? 2 : 3;
      if (cls == CmbRunClass::kMotor || cls == CmbRunClass::kBuggy)
        return d->on == 1 && d->direction == want;
      if (code == 95) {
        // A rotation servo has no separate forward and backward state, so the sign of its speed
        // decides; a speed of 0 satisfies neither test.
        const float speed = CmbImageRunner::DeviceValue(device);
        return test == 10 ? speed > 0 : speed < 0;
      }
      return CmbImageRunner::IsOn(device);
    }
    case 12: case 13: case 14: case 15: case 16: case 17:
      // Tests 12 to 17 stand for the buggy directions 4 to 9, hence test - 8.
      if (cls == CmbRunClass::kBuggy) return d->on == 1 && d->direction == test - 8;
      return CmbImageRunner::IsOn(device);
    case 19:
      return code >= 55 && code <= 60 && (d->flags & kCmbRunCrossed2000) != 0;
    case 20: {
      const float value = CmbImageRunner::DeviceValue(device);
      const float operand = OperandOf(device, condition, cls == CmbRunClass::kFloat);
      const bool equal = !CmbRunIsNoFloat(CmbRunBits(value)) && value == operand;
      const uint32_t now = CmbRun().clock;
      // bit 0 equal, bit 1 timing, bit 2 held, bit 3 tracking started
      if (!(s.edgeFlags & 8)) {
        s.edgeFlags = static_cast<uint8_t>(8 | (equal ? 1 : 0));
      } else if (((s.edgeFlags & 1) != 0) != equal) {
        s.edgeFlags = static_cast<uint8_t>((s.edgeFlags & ~1) | (equal ? 1 : 0) | 2);
        s.edgeTime = now;
      }
      if ((s.edgeFlags & 2) && now - s.edgeTime >= CmbGetU32(CmbRunRecord(device))) {
        s.edgeFlags = static_cast<uint8_t>((s.edgeFlags & ~2) | 4);
      } else {
        s.edgeFlags &= ~4;
      }
      return (s.edgeFlags & 4) && equal;
    }
    default:
      return false;
  }
}

// Leaves the current value alone: conditions see the new one after CmbRunCommitAll. A second call
// before that commit replaces the first.
void CmbRunSetPendingFloat(int32_t device, float value) {
  if (CmbRunDevice* d = State(device)) {
    d->pendingFloatBits = CmbRunBits(value);
    d->flags |= kCmbRunPending;
  }
}

void CmbRunSetPendingInt(int32_t device, int32_t value) {
  if (CmbRunDevice* d = State(device)) {
    d->pendingInt = value;
    d->flags |= kCmbRunPending;
  }
}

void CmbRunAddPendingInt(int32_t device, int32_t step) {
  CmbRunDevice* d = State(device);
  if (!d) return;
  // Starts from the pending count if there is one, so two steps of 1 on a count of 3 give 5 within
  // one commit. The lower clamp stops one above the no-value marker, so counting down cannot turn
  // a count into "no value".
  const int32_t base = (d->flags & kCmbRunPending) ? d->pendingInt : d->intValue;
  // A count that has no value (after a reset) counts on from the step, as the simulation's
  // counter does.
  d->pendingInt = base == kCmbRunNoInt
                      ? step
                      : CmbRunClamp(static_cast<double>(base) + step, kCmbRunNoInt + 1, INT32_MAX);
  d->flags |= kCmbRunPending;
}

void CmbRunSetNoValue(int32_t device) {
  CmbRunDevice* d = State(device);
  // A use count always has a value.
  if (!d || CmbRunCountsUse(CmbRunCode(device))) return;
  if (CmbRunClassOf(CmbRunCode(device)) == CmbRunClass::kFloat)
    CmbRunSetPendingFloat(device, CmbRunFloat(kCmbImageNoFloat));
  else
    CmbRunSetPendingInt(device, kCmbRunNoInt);
}

namespace {

// Sets the three fields together, because a commit of a pending drive copies direction and level
// along with the on-state.
void SetOwnDrive(CmbRunDevice& d, bool on, int32_t direction, int32_t level) {
  d.pendingOn = on ? 1 : 0;
  d.pendingDirection = static_cast<uint8_t>(direction);
  d.pendingLevel = level;
  d.flags |= kCmbRunPending;
}

}  // namespace

// Makes a drive pending for a motor, servo or buggy, and serves as the plain on/off switch for
// other devices, whose commit ignores direction and level. For a buggy it also overwrites the
// pending drive of both linked motors.
void CmbRunSetMotor(int32_t device, bool on, int32_t direction, int32_t level) {
  CmbRunDevice* d = State(device);
  if (!d) return;
  const uint8_t code = CmbRunCode(device);
  // Other directions get bit 2 cleared and bit 0 set, so 3 stays 3 and 4 becomes 1. That leaves 7
  // as the one value that passes the hold test in CmbRunWriteOutputs.
  if (code >= 93 && code <= 95) {
    // Servos keep bits 0 and 2 both set only for direction 2: hold the position.
    SetOwnDrive(*d, on, direction == 2 ? 7 : ((direction & ~5) | 1), level);
    return;
  }
  SetOwnDrive(*d, on, direction, level);
  if (code != 4) return;
  // A buggy drives its left and right motors by its action.
  const uint8_t* r = CmbRunRecord(device);
  if (!r) return;
  CmbRunDevice* left = State(r[8]);
  CmbRunDevice* right = State(r[9]);
  // Whole-number half for the inner wheel of a turn: 75 gives 37.
  const int32_t half = level / 2;
  struct Drive {
    int32_t leftDir, leftLevel, rightDir, rightLevel;
  };
  Drive drive{};
  switch (direction) {
    // Stop switches the two motors off, while the buggy's own pending on-state stays as the caller
    // gave it.
    case 0: case 1: drive = {2, 0, 2, 0}; on = false; break;
    case 2: drive = {2, level, 2, level}; break;
    case 3: drive = {3, level, 3, level}; break;
    case 4: drive = {2, level, 3, level}; break;
    case 5: drive = {3, level, 2, level}; break;
    case 6: drive = {2, level, 2, half}; break;
    case 7: drive = {2, half, 2, level}; break;
    case 8: drive = {3, level, 3, half}; break;
    case 9: drive = {3, half, 3, level}; break;
    // For an unknown direction the motors keep their state, though the buggy's own drive is
    // already pending by now.
    default: return;
  }
  if (left) SetOwnDrive(*left, on, drive.leftDir, drive.leftLevel);
  if (right) SetOwnDrive(*right, on, drive.rightDir, drive.rightLevel);
}

// Makes the writes of the previous step current, in device table order. Devices without a pending
// write still go through Track, since their changed flag must drop and their delay must run on. A
// gate or IN port sees the new state of links before it in the table and the old state of those
// after it.
void CmbRunCommitAll() {
  std::vector<CmbRunDevice>& all = CmbRun().devices;
  for (int32_t n = 0; n < static_cast<int32_t>(all.size()); ++n) {
    CmbRunDevice& d = all[n];
    if (CmbRunClassOf(CmbRunCode(n)) == CmbRunClass::kLedDisplay) {
      CmbRunLedCommit(n);
      continue;
    }
    // Read and cleared before the switch, because the radio receiver case may raise the flag again
    // for the next commit.
    const bool pending = (d.flags & kCmbRunPending) != 0;
    d.flags &= ~kCmbRunPending;
    switch (CmbRunClassOf(CmbRunCode(n))) {
      case CmbRunClass::kGate:
        SetState(n, d, EvalGate(n));
        break;
      case CmbRunClass::kInPort:
        SetBits(n, d, PortBits(n));
        break;
      case CmbRunClass::kOutPort:
        if (pending) SetBits(n, d, d.pendingBits); else Track(n, d, false);
        break;
      case CmbRunClass::kFloat:
        if (pending) SetFloat(n, d, d.pendingFloatBits); else Track(n, d, false);
        break;
      case CmbRunClass::kInteger:
        if (pending) SetInt(n, d, d.pendingInt); else Track(n, d, false);
        break;
      case CmbRunClass::kPiezo:
        if (pending && d.pendingTune != d.tune) {
          // A new tune counts as a change even at the same on-state.
          d.tune = d.pendingTune;
          // Track is called once and the on-state set directly: going through SetState at an
          // unchanged on-state would call Track again and clear the changed flag just set.
          Track(n, d, true);
          d.on = d.pendingOn;
        } else if (pending) {
          SetState(n, d, d.pendingOn);
        } else {
          Track(n, d, false);
        }
        break;
      case CmbRunClass::kRadioTx:
        if (pending) {
          d.text = d.pendingText;
          d.floatBits = d.pendingFloatBits;
          SetState(n, d, d.pendingOn);
        } else {
          Track(n, d, false);
        }
        break;
      case CmbRunClass::kRadioRx:
        if (pending) {
          // Byte 8 tells what the receiver takes: 1 for texts, otherwise numbers. The other field
          // keeps its old content.
          if (CmbRunRecord(n)[8] == 1)
            d.text = d.pendingText;
          else
            d.floatBits = d.pendingFloatBits;
          SetState(n, d, d.pendingOn);
        } else if (d.on == 1 && CmbRun().clock - d.lastReceipt >= kCmbRunRadioHoldMs) {
          // After kCmbRunRadioHoldMs without a receipt the receiver goes off, but by way of a
          // pending write, so the off-state is seen one commit later.
          d.pendingOn = 0;
          d.flags |= kCmbRunPending;
          Track(n, d, false);
        } else {
          Track(n, d, false);
        }
        break;
      case CmbRunClass::kMotor:
      case CmbRunClass::kServo:
      case CmbRunClass::kBuggy:
        if (pending) {
          d.direction = d.pendingDirection;
          d.level = d.pendingLevel;
          SetState(n, d, d.pendingOn);
        } else {
          Track(n, d, false);
        }
        break;
      default:
        if (pending) SetState(n, d, d.pendingOn); else Track(n, d, false);
        break;
    }
  }
  // An OUT port that follows a device takes its value.
  for (int32_t n = 0; n < static_cast<int32_t>(all.size()); ++n) {
    CmbRunDevice& d = all[n];
    if (CmbRunClassOf(CmbRunCode(n)) != CmbRunClass::kOutPort || d.reference == kCmbImageNone)
      continue;
    // Runs after the loop above, so the followed device already has its value of this step. The
    // port's own bits and its links are only made pending here and change at the next commit.
    const float v = CmbImageRunner::DeviceValue(d.reference);
    const uint32_t bits = CmbRunMagnitude(v);
    if (bits != d.bits) SetPortBits(n, bits, d.reference);
  }
}

// Puts a device in its state before any run: on-state 2 (neither), and no value for numbers except
// use counts, which start at 0.
void CmbRunInitDevice(int32_t device) {
  CmbRunDevice* d = State(device);
  if (!d) return;
  *d = CmbRunDevice{};
  const uint8_t code = CmbRunCode(device);
  switch (CmbRunClassOf(code)) {
    case CmbRunClass::kInteger:
      d->intValue = d->pendingInt = CmbRunCountsUse(code) ? 0 : kCmbRunNoInt;
      break;
    case CmbRunClass::kFloat:
    case CmbRunClass::kRadioTx:
    case CmbRunClass::kRadioRx:
      d->floatBits = d->pendingFloatBits = kCmbImageNoFloat;
      break;
    case CmbRunClass::kOutPort:
    case CmbRunClass::kInPort:
      // Nonzero bits mean that a port counts as on until a reset or a commit gives it other bits.
      d->bits = d->pendingBits = 0xFFFF;
      break;
    default:
      break;
  }
}

// Brings a device to its state at the start of a run. With fromReading, inputs take the pending
// values that CmbRunReadInputs left; without it they take the start value in bytes 8-11 of the
// record. The values are assigned directly and not through Track, so the reset itself is not seen
// as a change.
void CmbRunResetDevice(int32_t device, bool fromReading) {
  CmbRunDevice* d = State(device);
  const uint8_t* r = CmbRunRecord(device);
  if (!d || !r) return;
  switch (CmbRunClassOf(r[14])) {
    case CmbRunClass::kBuggy:
    case CmbRunClass::kMotor:
      d->on = d->pendingOn = 0;
      d->direction = d->pendingDirection = 2;
      break;
    case CmbRunClass::kInteger:
      d->intValue = d->pendingInt = CmbRunCountsUse(r[14]) ? 0 : kCmbRunNoInt;
      break;
    case CmbRunClass::kFloat:
      // These two codes are not read from the board, so they take the start value of the record
      // whatever fromReading says.
      if (r[14] == 8 || r[14] == 12)
        d->floatBits = d->pendingFloatBits = CmbGetU32(r + 8);
      else
        d->floatBits = fromReading ? d->pendingFloatBits : CmbGetU32(r + 8);
      break;
    case CmbRunClass::kGate:
      // Worked out from the present states of the links, so the result depends on which of them
      // have already been reset.
      d->on = EvalGate(device);
      break;
    case CmbRunClass::kOutPort:
      d->bits = d->pendingBits = 0;
      // Without this the port would go on following a device chosen in an earlier run.
      d->reference = kCmbImageNone;
      break;
    case CmbRunClass::kInPort:
      d->bits = PortBits(device);
      break;
    case CmbRunClass::kDigitalInput:
    case CmbRunClass::kGesture:
      d->on = fromReading ? d->pendingOn : (CmbGetU32(r + 8) != 0 ? 1 : 0);
      break;
    case CmbRunClass::kServo:
      d->on = d->pendingOn = 0;
      // Code 94 starts at 90, the middle of its 0 to 180 range; for code 95 a level of 100 is
      // speed 0.
      d->level = d->pendingLevel = r[14] == 94 ? 90 : 100;
      break;
    case CmbRunClass::kOnOff:
    case CmbRunClass::kPiezo:
      // Outputs start each run switched off, as the simulation's devices do.
      d->on = d->pendingOn = 0;
      break;
    case CmbRunClass::kLedDisplay:
      d->on = d->pendingOn = 0;
      // Copies the shown content first, so the LED output and text carry over and only brightness
      // and image are blanked.
      d->pendingLed = d->led;
      d->pendingLed.brightness = 0;
      d->pendingLed.image = 0;
      break;
    case CmbRunClass::kRadioTx:
      d->on = d->pendingOn = 0;
      d->text.clear();
      d->pendingText.clear();
      break;
    case CmbRunClass::kRadioRx:
      d->text.clear();
      d->pendingText.clear();
      d->floatBits = d->pendingFloatBits = kCmbImageNoFloat;
      break;
    default:
      break;
  }
  // Drops pending writes and running delays, so nothing from before the reset reaches the next
  // commit.
  d->flags &= ~(kCmbRunChanged | kCmbRunDelaying | kCmbRunHeld | kCmbRunPending);
}

namespace {

// The level of an output: byte 1, or the referenced device's value scaled by bytes 4-7.
int32_t OutputLevel(const uint8_t* o, uint8_t code) {
  if (o[3] == kCmbImageNone) return o[1];
  float v = CmbImageRunner::DeviceValue(o[3]);
  if (CmbRunIsNoFloat(CmbRunBits(v))) v = 0.0f;
  const float scale = CmbRunFloat(CmbGetU32(o + 4));
  // A scale of 0 or without a value means that the device value is used as it stands, which also
  // avoids a division by zero.
  const bool scaled = scale != 0.0f && !CmbRunIsNoFloat(CmbGetU32(o + 4));
  if (code == 94 || code == 95) {
    // Servo values pass through a range of 0 to 1800. A value of 0.5 at scale 1 gives 900: for
    // code 94 the angle 90, for code 95 speed 0, stored as level 100.
    const double raw = scaled ? v * 1800.0 / scale : v;
    if (code == 94) return CmbRunClamp(std::floor(raw * 180.0 / 1800.0 + 0.5), 0, 180);
    return CmbRunClamp(std::floor(raw * 200.0 / 1800.0 + 0.5 - 100.0), -100, 100) + 100;
  }
  const double percent = scaled ? v * 100.0 / scale : v;
  // The reference value as a percentage of the scale, rounded: 512 at scale 1023 gives 50.
  // Negative values end at 0.
  return CmbRunClamp(std::floor(percent + 0.5), 0, 100);
}

template <class F>
void ForEachOutput(const uint8_t* sentence, F f) {
  const uint8_t* block = CmbImageCurrent();
  if (!block) return;
  CmbImageView view(block);
  // Bytes 6 and 7 of the sentence are the first output and the number of outputs.
  for (int32_t k = 0; k < sentence[7]; ++k)
    if (const uint8_t* o = view.Output(sentence[6] + k)) f(o);
}

}  // namespace

// Switches the outputs of a sentence on or off. Device states are written as pending, so the
// effect shows in conditions after the next commit.
void CmbRunApplyOutputs(const uint8_t* sentence, bool on) {
  ForEachOutput(sentence, [on](const uint8_t* o) {
    const int32_t target = o[0];
    CmbRunDevice* d = State(target);
    if (!d) return;
    const uint8_t code = CmbRunCode(target);
    switch (CmbRunClassOf(code)) {
      case CmbRunClass::kMotor:
      case CmbRunClass::kBuggy:
      case CmbRunClass::kServo:
        CmbRunSetMotor(target, on, o[2], OutputLevel(o, code));
        break;
      case CmbRunClass::kOutPort:
        // The port starts to follow the device in byte 2 if there is one; switching off passes
        // kCmbImageNone, which ends the following and clears the bits.
        if (on)
          SetPortBits(target, o[1], o[2]);
        else
          SetPortBits(target, 0, kCmbImageNone);
        break;
      case CmbRunClass::kPiezo:
        // Both fields are written even when switching off, since the commit compares the tune
        // before it looks at the on-state.
        d->pendingOn = on ? 1 : 0;
        d->pendingTune = o[1];
        d->flags |= kCmbRunPending;
        break;
      case CmbRunClass::kRadioTx:
        CmbRunRadioSend(target, on, o, false);
        break;
      case CmbRunClass::kLedDisplay:
        CmbRunLedUpdate(target, on, o[1], o[2], true);
        break;
      default:
        CmbRunSetMotor(target, on, o[2], o[1]);
        break;
    }
  });
}

// Refreshes outputs that are already on, for levels that come from another device and move while a
// sentence runs. Other classes, such as ports, piezo and plain on/off outputs, are left alone.
void CmbRunUpdateOutputs(const uint8_t* sentence) {
  ForEachOutput(sentence, [](const uint8_t* o) {
    const int32_t target = o[0];
    CmbRunDevice* d = State(target);
    if (!d) return;
    const uint8_t code = CmbRunCode(target);
    const CmbRunClass cls = CmbRunClassOf(code);
    if (cls == CmbRunClass::kRadioTx) {
      CmbRunRadioSend(target, true, o, true);
      return;
    }
    if (cls == CmbRunClass::kLedDisplay) {
      CmbRunLedUpdate(target, true, o[1], o[2], false);
      return;
    }
    if (cls != CmbRunClass::kMotor && cls != CmbRunClass::kBuggy && cls != CmbRunClass::kServo)
      return;
    const int32_t level = OutputLevel(o, code);
    const bool pending = (d->flags & kCmbRunPending) != 0;
    // Compares with the pending drive if there is one, because that is what the next commit will
    // make current. A motor already on with the same direction and level is not written again.
    const uint8_t on = pending ? d->pendingOn : d->on;
    const uint8_t dir = pending ? d->pendingDirection : d->direction;
    const int32_t lv = pending ? d->pendingLevel : d->level;
    if (on != 1 || dir != o[2] || lv != level) CmbRunSetMotor(target, true, o[2], level);
  });
}
