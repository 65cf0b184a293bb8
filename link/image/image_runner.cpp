// The interpreter's module side: the run clock, modules and their call frames, sentences
// by kind, repeat blocks and conditions, over the records of the current image.
#include "link/image/image_runner.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/app/global.h"
#include "flowchart/sentences/line_random.h"
#include "link/byte_routines.h"
#include "link/image/current_image.h"
#include "link/image/image_block.h"
#include "link/image/image_compiler.h"
#include "link/image/image_layout.h"
#include "link/image/runner_board.h"
#include "link/image/runner_state.h"
#include "platform/mmtime.h"
#include "scene/values/device_value.h"
#include "scene/values/no_value.h"

namespace {

// The single state behind each function here. Its device and module entries are indexed by the
// record numbers of the current image and sized from its header, so a new image needs a new
// AllocState before anything runs.
CmbRunState gState;
// Null selects timeGetTime.
CmbRunClock gClock = nullptr;

// n counts from the module's own first sentence, whose place in the sentence table is module byte
// 1. It is not compared with the module's sentence count here; that bound is kept by the caller.
const uint8_t* SentenceRecord(const uint8_t* module, int32_t n) {
  const uint8_t* block = CmbImageCurrent();
  return block ? CmbImageView(block).Sentence(module[1] + n) : nullptr;
}

const uint8_t* ModuleRecord(int32_t n) {
  const uint8_t* block = CmbImageCurrent();
  return block ? CmbImageView(block).Module(n) : nullptr;
}

// Run time as last set by UpdateClock, Reset or Rewind. It stands still while modules are stepped,
// so the sentences handled in one RunStep share the same instant.
uint32_t Now() {
  return gState.clock;
}

bool IsTimed(int32_t kind) {
  return kind == 4 || kind == 5 || kind == 7;
}

bool EvalCondition(const uint8_t* c, CmbRunModule& s, uint32_t sentenceStart) {
  switch (c[0]) {
    case 1:
      return true;
    case 4:
      // The unsigned difference stays right when the millisecond clock wraps past zero.
      return Now() - sentenceStart >= CmbGetU32(c + 4);
    case 6:
      // pulsePhase is odd while the output is on and even while it is off, so n pulses are
      // complete at the end of phase 2n. For 3 pulses the test waits for phase 6, the third pause,
      // and then for that pause to run out. The 64-bit product keeps a large count from
      // overflowing.
      if (s.pulsePhase < 2 * static_cast<int64_t>(CmbGetU32(c + 4))) return false;
      return Now() - s.pulseStart >= s.nextToggle;
    case 2:
    case 3:
    case 5:
      if (c[1] == kCmbImageNone) return false;
      return CmbRunTestDevice(c[1], c[2], c, s);
    default:
      return false;
  }
}

// Op 0 never holds, 3 takes the first condition alone, 4 needs both, 5 needs either, and other
// codes hold at once. With 4 and 5 the second condition is not evaluated when the first one
// already decides.
bool EvalPair(const uint8_t* op, const uint8_t* first, const uint8_t* second, CmbRunModule& s,
              uint32_t sentenceStart) {
  switch (*op) {
    case 0: return false;
    case 3: return EvalCondition(first, s, sentenceStart);
    case 4: return EvalCondition(first, s, sentenceStart) && EvalCondition(second, s, sentenceStart);
    case 5: return EvalCondition(first, s, sentenceStart) || EvalCondition(second, s, sentenceStart);
    default: return true;
  }
}

// Until SentenceStart overwrites it, sentenceStart is the moment the sentence became current, so a
// timed start condition measures the wait from there.
bool StartHolds(const uint8_t* p, CmbRunModule& s) {
  return EvalPair(p + kCmbSentStartOp, p + kCmbSentStartFirst, p + kCmbSentStartSecond, s,
                  s.sentenceStart);
}

// The caller picks the origin for timed conditions: the start of the sentence itself, or loopStart
// for a repeat block.
bool EndHolds(const uint8_t* p, CmbRunModule& s, uint32_t since) {
  return EvalPair(p + kCmbSentEndOp, p + kCmbSentEndFirst, p + kCmbSentEndSecond, s, since);
}

// The image's f32 as the simulation's number value, and back: both sides then compute with
// the one set of operators.
CsdDeviceValue NumberValue(float x) {
  return CsdDeviceValue(CmbRunIsNoFloat(CmbRunBits(x)) ? CsdNoValue : static_cast<double>(x));
}

float FloatOf(const CsdDeviceValue& v) {
  double n = CsdNoValue;
  // A number beyond the f32 range has no f32 to hold it (and converting it is undefined).
  if (!v.GetNumber(n) || CsdIsNoValue(n) || std::isnan(n) ||
      std::fabs(n) > std::numeric_limits<float>::max())
    return CmbRunFloat(kCmbImageNoFloat);
  return static_cast<float>(n);
}

// The result of a calculation, A op B by the simulation's operators (the one-operand ones
// on B); no value where they give none.
float Calculate(const uint8_t* p) {
  // Each operand is a device when its index byte is set, otherwise the constant stored in the
  // record.
  const float a = p[8] != kCmbImageNone ? CmbImageRunner::DeviceValue(p[8]) : CmbRunFloat(CmbGetU32(p));
  const float b = p[9] != kCmbImageNone ? CmbImageRunner::DeviceValue(p[9]) : CmbRunFloat(CmbGetU32(p + 4));
  CsdDeviceValue result;
  NumberValue(a).ApplyOperator(result, NumberValue(b), p[10]);
  return FloatOf(result);
}

void StoreNumber(uint8_t target, float value) {
  switch (CmbRunCode(target)) {
    case 12:
    case 8:
      CmbRunSetPendingFloat(target, value);
      break;
    case 6:
      // Truncates toward zero, so 2.9 is stored as 2. The lower limit is one above the no-value
      // marker, which keeps a very negative result from turning into "no value".
      CmbRunSetPendingInt(target, CmbRunIsNoFloat(CmbRunBits(value))
                                      ? kCmbRunNoInt
                                      : CmbRunClamp(std::trunc(value), kCmbRunNoInt + 1, INT32_MAX));
      break;
    default:
      break;
  }
}

// Byte 9 selects where the operand comes from, byte 8 what is done with it: 1 adds it to the
// target's value, 2 subtracts it, anything else replaces the value.
void Set(const uint8_t* p) {
  const uint8_t target = p[kCmbSentTarget];
  const float none = CmbRunFloat(kCmbImageNoFloat);
  float operand = none;
  switch (p[9]) {
    case 0: operand = CmbRunFloat(CmbGetU32(p)) != 0.0f ? 1.0f : 0.0f; break;
    case 1: operand = CmbRunFloat(CmbGetU32(p)); break;
    case 2: {
      const uint32_t low = CmbGetU32(p), high = CmbGetU32(p + 4);
      // Both ends are included: for 5 to 8, Random(4) yields 0 to 3 and the operand is 5 to 8.
      operand = static_cast<float>(low + CmbImageRunner::Random(high - low + 1));
      break;
    }
    case 3: {
      // A text counts by the number it reads as; a counter takes no other text.
      CsdDeviceValue text;
      CxxTString chars;
      chars.AssignAnsi(CmbRunText(p[0]).c_str());
      text.SetText(chars);
      operand = FloatOf(text);
      if (CmbRunIsNoFloat(CmbRunBits(operand)) && CmbRunCode(target) == 6) return;
      break;
    }
    case 4: operand = CmbImageRunner::DeviceValue(p[0]); break;
    default: break;
  }
  float result = operand;
  if (p[8] == 1 || p[8] == 2) {
    const float current = CmbImageRunner::DeviceValue(target);
    // Adding to or subtracting from a missing value gives no value; the marker is itself a large
    // float and must not enter the arithmetic.
    if (CmbRunIsNoFloat(CmbRunBits(current)) || CmbRunIsNoFloat(CmbRunBits(operand)))
      result = none;
    else
      result = p[8] == 1 ? current + operand : current - operand;
  }
  StoreNumber(target, result);
}

// The value is worked out from timerStart each time instead of being accumulated, so uneven steps
// cause no drift. Counting down from 5000 after 1234 ms gives 3766, which is stored as 3800 with
// one decimal.
void TimerValue(const uint8_t* p, const CmbRunModule& s) {
  const uint8_t target = p[kCmbSentTarget];
  const uint8_t* r = CmbRunRecord(target);
  if (!r) return;
  const bool down = (p[12] & 1) != 0;
  const int64_t base = static_cast<int32_t>(CmbGetU32(p));
  const int64_t elapsed = Now() - s.timerStart;
  // The sum is formed in 64 bits and then limited, again leaving out the integer that means no
  // value.
  const int32_t ms = CmbRunClamp(static_cast<double>(down ? base - elapsed : base + elapsed),
                                 kCmbRunNoInt + 1, INT32_MAX);
  CmbRunSetPendingInt(target, CmbImageRunner::QuantiseTime(ms, static_cast<int8_t>(r[13]), down));
}

// Puts the module at its first sentence with no active repeat block. The call depth is left alone;
// for a called module the calling sentence sets it afterwards.
void StartModule(const uint8_t* module, CmbRunModule& s) {
  s.current = 0;
  s.finished = 0;
  s.phase = 0;
  s.sentenceStart = Now();
  s.repeatCount = 0;
  s.blockStart = s.blockEnd = kCmbImageNone;
}

// Declared early because a module call recurses: SentenceStep steps the called module through this
// same function.
bool ModuleStep(const uint8_t* module, CmbRunModule& s);

void DropFrame(CmbRunModule& s) {
  // Frees the whole chain, since a frame owns the frame of the module it calls in turn.
  s.frame.reset();
}

// Phase 1 means waiting for the start condition. Clearing pulsePhase discards the count of an
// earlier run, and the targets of kinds 4, 5 and 7 hold no value during the wait.
void SentenceArm(const uint8_t* p, CmbRunModule& s) {
  s.phase = 1;
  const uint8_t kind = p[kCmbSentKind];
  if (kind == 3) s.pulsePhase = 0;
  if (IsTimed(kind)) CmbRunSetNoValue(p[kCmbSentTarget]);
}

void SentenceStart(const uint8_t* p, CmbRunModule& s) {
  s.phase = 2;
  // Moves the time origin from the wait to the real start, so timed end conditions do not include
  // the waiting time.
  s.sentenceStart = Now();
  const uint8_t target = p[kCmbSentTarget];
  switch (p[kCmbSentKind]) {
    case 1: case 2:
      CmbRunApplyOutputs(p, true);
      break;
    case 3:
      s.pulseStart = Now();
      // nextToggle is an offset from pulseStart, not an absolute time; the first one is the length
      // of the on part.
      s.nextToggle = CmbGetU32(p);
      s.pulsePhase = 1;
      CmbRunApplyOutputs(p, true);
      break;
    case 4:
      s.timerStart = Now();
      TimerValue(p, s);
      break;
    case 5:
      CmbRunResetEdge(s);
      s.lastCount = Now();
      CmbRunSetPendingInt(target, CmbGetS16(p + 14));
      break;
    case 6:
      // Modules that call each other would nest frames without end; no chain of calls
      // without a cycle is deeper than the modules.
      if (const uint8_t* called = ModuleRecord(target);
          called && s.depth < static_cast<int32_t>(gState.modules.size())) {
        // The called module runs in the caller's frame, not in its own entry in gState.modules, so
        // two callers can run the same module independently.
        if (!s.frame) s.frame = std::make_unique<CmbRunModule>();
        StartModule(called, *s.frame);
        s.frame->depth = s.depth + 1;
      }
      break;
    case 7:
      CmbRunSetPendingInt(target, 0);
      break;
    // Message and music sentences use their device from start to end. A logger sentence
    // leaves its logger alone: the image names no source for it to record.
    case 9: case 10:
      CmbRunAddPendingInt(target, 1);
      break;
    case 11:
      CmbRunSetNoValue(target);
      break;
    case 14:
      StoreNumber(target, Calculate(p));
      break;
    case 15:
      Set(p);
      break;
    default:
      break;
  }
}

void SentenceTick(const uint8_t* p, CmbRunModule& s) {
  const uint8_t target = p[kCmbSentTarget];
  switch (p[kCmbSentKind]) {
    case 1: case 2:
      CmbRunUpdateOutputs(p);
      break;
    case 3: {
      const uint32_t on = CmbGetU32(p);
      if (Now() - s.pulseStart < s.nextToggle) break;
      if (s.pulsePhase % 2 == 1) {
        // The pause is on * p[5] / p[4]; a zero divisor counts as 1. With on = 500, p[4] = 1 and
        // p[5] = 2 the pause is 1000 ms, and the toggles fall at 500, 1500 and 2000 ms. Adding to
        // the previous offset, not to the current time, keeps late steps from shifting the rhythm.
        const uint32_t share = std::max<uint32_t>(p[4], 1);
        s.nextToggle += static_cast<uint32_t>(static_cast<uint64_t>(on) * p[5] / share);
        CmbRunApplyOutputs(p, false);
      } else {
        s.nextToggle += on;
        CmbRunApplyOutputs(p, true);
      }
      ++s.pulsePhase;
      break;
    }
    case 4:
      TimerValue(p, s);
      break;
    case 5: {
      bool count = false;
      if (p[12] & 2) {
        const uint32_t interval = CmbGetU32(p);
        if (interval > 0 && Now() - s.lastCount >= interval) {
          // Advancing by the interval instead of to the present time keeps the rate: after a late
          // step the missed counts are made up one per step.
          s.lastCount += interval;
          count = true;
        }
      } else {
        count = EvalCondition(p + kCmbSentOwnCondition, s, s.sentenceStart);
      }
      if (count) CmbRunAddPendingInt(target, (p[12] & 1) ? -1 : 1);
      break;
    }
    case 7:
      if (EvalCondition(p + kCmbSentOwnCondition, s, s.sentenceStart)) CmbRunSetPendingInt(target, 1);
      break;
    case 14:
      // The calculation follows its operands while the sentence runs. If the target is also an
      // operand it is done just once, at the start; otherwise A = A + 1 would grow on every step.
      if (p[8] != target && p[9] != target) StoreNumber(target, Calculate(p));
      break;
    default:
      break;
  }
}

void SentenceEnd(const uint8_t* p, CmbRunModule& s) {
  s.phase = 3;
  switch (p[kCmbSentKind]) {
    case 1: case 2: case 3:
      CmbRunApplyOutputs(p, false);
      break;
    case 4:
      // The step that ends a sentence does not tick it, so the final time has to be taken here.
      TimerValue(p, s);
      break;
    case 6:
      DropFrame(s);
      break;
    case 9: case 10:
      CmbRunAddPendingInt(p[kCmbSentTarget], -1);
      break;
    default:
      break;
  }
}

// Returns the sentence to phase 0 without its end actions. ModuleStep calls it after a sentence is
// done, Pause for one cut short; in either case the frame of a called module goes with it.
void SentenceReset(const uint8_t* p, CmbRunModule& s) {
  s.phase = 0;
  if (p[kCmbSentKind] == 6) DropFrame(s);
}

// "start": the sentence starts when its start condition holds.
bool TryStart(const uint8_t* p, CmbRunModule& s) {
  if (StartHolds(p, s)) SentenceStart(p, s);
  // Reports "not done" even after a start, so the end is looked at from the next step on.
  return false;
}

// Advances one sentence and returns true when the module may move on. Phases run 0 idle, 1 waiting
// for the start, 2 running, 3 ended.
bool SentenceStep(const uint8_t* p, CmbRunModule& s) {
  switch (p[kCmbSentKind]) {
    case 6:
      if (s.phase == 2) {
        const uint8_t* called = ModuleRecord(p[kCmbSentTarget]);
        // A call that got no frame, for instance at the depth limit, stays in phase 2 and holds
        // its module here.
        if (!called || !s.frame) return false;
        // Same rule as in RunStep: passing a repeat sentence earns a second step.
        if (ModuleStep(called, *s.frame)) ModuleStep(called, *s.frame);
        if (!s.frame->finished) return false;
        SentenceEnd(p, s);
        return true;
      }
      if (s.phase != 1) SentenceArm(p, s);
      return TryStart(p, s);
    case 11:
      if (s.phase != 1) SentenceArm(p, s);
      if (!StartHolds(p, s)) return false;
      SentenceStart(p, s);
      return true;
    case 13:
      if (s.phase == 2) return true;
      if (s.phase != 1) SentenceArm(p, s);
      if (!StartHolds(p, s)) return false;
      SentenceStart(p, s);
      // Kept apart from sentenceStart, which the sentences inside the block overwrite, so the
      // block's end condition can measure from its beginning.
      s.loopStart = s.sentenceStart;
      // A positive number is the count of passes, 0 skips the block, and -1 repeats until the end
      // condition holds.
      s.repeatCount = static_cast<int32_t>(CmbGetU32(p));
      return true;
    case 15:
      if (s.phase == 2) {
        SentenceEnd(p, s);
        return true;
      }
      if (s.phase != 1) SentenceArm(p, s);
      return TryStart(p, s);
    default:
      if (s.phase == 2) {
        // The end is tested before the tick, so a sentence whose end holds makes no further change
        // of its own.
        if (EndHolds(p, s, s.sentenceStart)) {
          SentenceEnd(p, s);
          return true;
        }
        SentenceTick(p, s);
        return false;
      }
      if (s.phase != 1) SentenceArm(p, s);
      return TryStart(p, s);
  }
}

// Handles the current sentence and picks the next. The result is not "done" but "this was a repeat
// sentence", which tells the caller to step again so that the repeat does not cost a step.
bool ModuleStep(const uint8_t* module, CmbRunModule& s) {
  const int32_t count = module[2];
  if (count == 0 || s.current >= count) return false;
  const int32_t a = s.current;
  const uint8_t* p = SentenceRecord(module, a);
  if (!p) return false;
  int32_t next = a + 1;
  bool passedRepeat = false;
  const bool inBlock = s.repeatCount != 0 && s.blockStart != kCmbImageNone;
  if (p[kCmbSentKind] == 13) {
    passedRepeat = true;
    if (inBlock) {
      // The count drops on each return to the repeat sentence. With 3, the first pass runs at 3,
      // the second at 2, the third at 1, and the next return reaches 0 and leaves through
      // blockEnd.
      if (s.repeatCount > 0) {
        --s.repeatCount;
      } else if (s.repeatCount == -1 && EndHolds(p, s, s.loopStart)) {
        s.repeatCount = 0;
      }
      if (s.repeatCount == 0) next = s.blockEnd;
    } else {
      // A module that is one repeat block with an unconditional start would begin again right
      // after finishing. The block bounds left from the finished run identify that case and keep
      // it stopped.
      if (a == 0 && s.finished && p[kCmbSentStartOp] == 1 && s.blockStart == 0 &&
          s.blockEnd == count)
        return passedRepeat;
      if (!SentenceStep(p, s)) return passedRepeat;
      SentenceReset(p, s);
      s.blockStart = static_cast<uint8_t>(a);
      int32_t end = a + 1;
      // A block reaches to the next repeat sentence or the end of the module, so blocks do not
      // nest.
      while (end < count) {
        const uint8_t* q = SentenceRecord(module, end);
        if (q && q[kCmbSentKind] == 13) break;
        ++end;
      }
      s.blockEnd = static_cast<uint8_t>(end);
      if (s.repeatCount == 0) next = s.blockEnd;
      // An empty block must not stay active, or the repeat sentence that follows would be taken
      // for a return to this one.
      if (s.blockEnd == s.blockStart + 1) s.repeatCount = 0;
    }
  } else {
    if (inBlock) {
      const uint8_t* r = SentenceRecord(module, s.blockStart);
      // With the timed bit set, the end condition is checked during the pass too. Clearing the
      // count does not break the pass off: its remaining sentences still run, and then the module
      // goes on past the block.
      if (r && (r[kCmbSentEndTimed] & 1) && EndHolds(r, s, s.loopStart)) s.repeatCount = 0;
    }
    if (!SentenceStep(p, s)) return passedRepeat;
    SentenceReset(p, s);
    if (s.repeatCount != 0 && s.blockStart != kCmbImageNone && next >= s.blockEnd)
      next = s.blockStart;
  }
  // The module wraps to its first sentence, where a top module waits for the start condition
  // again. For a called module, finished is what lets the calling sentence end.
  if (next >= count) {
    s.finished = 1;
    next = 0;
  }
  s.current = static_cast<uint8_t>(next);
  const uint8_t* n = SentenceRecord(module, next);
  const bool repeatOfBlock = n && n[kCmbSentKind] == 13 && s.repeatCount != 0 &&
                             s.blockStart == next;
  if (!repeatOfBlock) {
    // A newly reached sentence starts with a fresh phase and time origin; returning to the repeat
    // sentence of an active block is not a new arrival.
    s.phase = 0;
    s.sentenceStart = Now();
  }
  return passedRepeat;
}

template <class F>
void ForEachTopModule(F f) {
  for (int32_t n = 0; n < static_cast<int32_t>(gState.modules.size()); ++n) {
    // Modules with a nonzero first byte are not stepped on their own and run only through a
    // sentence of kind 6.
    const uint8_t* m = ModuleRecord(n);
    if (m && m[0] == 0) f(m, gState.modules[n]);
  }
}

}  // namespace

CmbRunState& CmbRun() {
  return gState;
}

// Returns the previous clock so the caller can put it back. UpdateClock adds differences between
// readings, so a swap during a run makes run time jump unless Reset or Rewind follows.
CmbRunClock CmbImageRunner::SetClock(CmbRunClock clock) {
  CmbRunClock previous = gClock;
  gClock = clock;
  return previous;
}

uint32_t CmbImageRunner::Now() {
  return gClock ? gClock() : timeGetTime();
}

uint32_t CmbImageRunner::UpdateClock() {
  const uint32_t now = Now();
  // Unsigned arithmetic carries the difference across a wrap: from 0xFFFFFFF0 to 0x10 is 32 ms.
  gState.clock += now - gState.lastTick;
  gState.lastTick = now;
  return gState.clock;
}

uint32_t CmbImageRunner::Random(uint32_t n) {
  if (n == 0) return 0;
  if (n == 32768) return static_cast<uint32_t>(CsmRandom15::Draw());
  if (n > 32768) {
    // Beyond one draw's range three draws make 45 bits; a single draw would never fall
    // below the rejection bound and the loop would not end.
    const uint64_t limit = (uint64_t{1} << 45) / n * n;
    for (;;) {
      uint64_t r = 0;
      for (int k = 0; k < 3; ++k) r = (r << 15) | static_cast<uint64_t>(CsmRandom15::Draw());
      if (r < limit) return static_cast<uint32_t>(r % n);
    }
  }
  // Draws at or above the largest multiple of n are rejected, because they would favour small
  // results. For n = 10 the bound is 32760, and 32760 to 32767 are drawn again.
  const int32_t bound = static_cast<int32_t>(n) * (32767 / static_cast<int32_t>(n));
  for (;;) {
    const int32_t r = CsmRandom15::Draw();
    if (r < bound) return static_cast<uint32_t>(r) % n;
  }
}

// Rounds down when counting up and up when counting down, for negative times too. With one
// decimal, 1234 becomes 1200 or 1300, and -1234 becomes -1300 or -1200. A countdown therefore does
// not show 0 while time remains. Other decimals leave the time as it is.
int32_t CmbImageRunner::QuantiseTime(int32_t ms, int32_t decimals, bool down) {
  int32_t step = 0;
  if (decimals == 0) step = 1000;
  else if (decimals == 1) step = 100;
  else if (decimals == 2) step = 10;
  if (step == 0 || ms % step == 0) return ms;
  const int64_t toZero = ms / step * step;  // C++ division truncates toward zero
  const int64_t t = ms > 0 ? (down ? toZero + step : toZero) : (down ? toZero : toZero - step);
  return CmbRunClamp(static_cast<double>(t), INT32_MIN, INT32_MAX);
}

// The pointer is valid until AllocState or FreeState changes the vector; a number out of range
// gives null.
CmbRunDevice* CmbImageRunner::Device(int32_t n) {
  if (n < 0 || n >= static_cast<int32_t>(gState.devices.size())) return nullptr;
  return &gState.devices[n];
}

CmbRunModule* CmbImageRunner::Module(int32_t n) {
  if (n < 0 || n >= static_cast<int32_t>(gState.modules.size())) return nullptr;
  return &gState.modules[n];
}

bool CmbImageRunner::AllocState() {
  FreeState();
  const uint8_t* block = CmbImageCurrent();
  if (!block) return false;
  const CmbImageCounts c = CmbImageHeaderCounts(block);
  try {
    gState.devices.assign(static_cast<size_t>(c.devices), CmbRunDevice{});
    gState.modules.clear();
    // Resized, not assigned from a sample entry, because a module owns its frame through a
    // unique_ptr and cannot be copied.
    gState.modules.resize(static_cast<size_t>(c.modules));
    gState.traceColumns.assign(static_cast<size_t>(c.traceModules), 0);
  } catch (...) {
    FreeState();
    return false;
  }
  gState.allocated = true;
  return true;
}

void CmbImageRunner::FreeState() {
  gState.devices.clear();
  gState.modules.clear();
  gState.traceColumns.clear();
  gState.allocated = false;
}

void CmbImageRunner::Reset() {
  CmbImageSetRunning(false);
  gState.lastTick = Now();
  gState.clock = 0;
  for (int32_t n = 0; n < static_cast<int32_t>(gState.devices.size()); ++n) CmbRunInitDevice(n);
  // Assigning fresh entries also frees the frames of calls still open.
  for (CmbRunModule& m : gState.modules) m = CmbRunModule{};
  std::fill(gState.traceColumns.begin(), gState.traceColumns.end(), 0u);
  CmbRunRadioReset();
}

// Does nothing during a run. It leaves repeat counts and block bounds in place; StartModules
// clears those for the top modules.
void CmbImageRunner::Rewind() {
  if (CmbImageIsRunning()) return;
  gState.lastTick = Now();
  gState.clock = 0;
  for (int32_t n = 0; n < static_cast<int32_t>(gState.devices.size()); ++n)
    CmbRunResetDevice(n, false);
  for (CmbRunModule& m : gState.modules) {
    m.current = 0;
    m.finished = 0;
    m.phase = 0;
  }
}

void CmbImageRunner::InitDevices() {
  for (int32_t n = 0; n < static_cast<int32_t>(gState.devices.size()); ++n)
    CmbRunResetDevice(n, true);
}

void CmbImageRunner::StartModules() {
  if (CmbImageIsRunning()) return;
  ForEachTopModule([](const uint8_t* m, CmbRunModule& s) { StartModule(m, s); });
  CmbImageSetRunning(true);
}

// Stops the run but keeps each module's position. The current sentence loses its phase, and an
// open module call loses its frame.
void CmbImageRunner::Pause() {
  if (!CmbImageIsRunning()) return;
  CmbImageSetRunning(false);
  UpdateClock();
  ForEachTopModule([](const uint8_t* m, CmbRunModule& s) {
    if (const uint8_t* p = SentenceRecord(m, s.current)) SentenceReset(p, s);
  });
}

bool CmbImageRunner::RunStep() {
  if (!CmbImageIsRunning() || !gState.allocated) return false;
  UpdateClock();
  // Inputs are read and the commit is made before any module steps, and outputs are written after
  // the last one.
  CmbRunReadInputs();
  CmbRunCommitAll();
  ForEachTopModule([](const uint8_t* m, CmbRunModule& s) {
    if (ModuleStep(m, s)) ModuleStep(m, s);
  });
  CmbRunWriteOutputs();
  return true;
}

bool CmbImageRunner::CompileAndRun(const CmbImageSource& source) {
  if (!CmbImageCompiler::Compile(source)) return false;
  if (!AllocState()) {
    CmbImageFree(nullptr);
    if (CxxGlobal* g = CxxGlobal::GetInstance()) g->ErrorBox(u"%s", u"Not enough memory");
    return false;
  }
  Reset();
  Rewind();
  // Without a board reading the devices keep their start values.
  if (CmbRunReadInputs()) InitDevices();
  // Comes last, since it sets the running flag: Rewind does nothing while that is set, and Reset
  // clears it.
  StartModules();
  return true;
}

bool CmbImageRunner::Step() {
  if (!RunStep()) return false;
  if (CmbImageBoard* board = CmbImageBoardInstalled()) board->IsReady();
  return true;
}

void CmbImageRunner::Stop() {
  // Has to come before the image is freed, because it looks up the current sentences in the
  // image's records.
  Pause();
  if (CmbImageBoard* board = CmbImageBoardInstalled()) board->Shutdown();
  if (CmbImageCurrent() && !gState.modules.empty()) Pause();
  FreeState();
  CmbImageFree(nullptr);
}
