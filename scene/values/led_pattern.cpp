/*
 * Keeps what a 5 x 5 LED display shows, turns readings of source objects into its lit bits, and
 * loads, saves and compares the result. SourceValue fetches a number, the trace functions scale it
 * to a level, and the Compute functions draw levels into a bit pattern. The Update functions store
 * the outcome in m_shownPattern or m_sourceText, which ContentDiffers and ShownText read later, so
 * an Update has to run before those reflect a new reading. Advance holds no timing state: the
 * caller keeps the step and the last step time. Serialize picks one of several layouts by the
 * archive's schema number.
 */
#include "scene/values/led_pattern.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/persist/archive.h"
#include "scene/devices/device.h"
#include "scene/objects/scene_archive.h"
#include "scene/objects/scene_object.h"
#include "scene/values/device_value.h"
#include "scene/values/no_value.h"

namespace {

// Bits above 24 do not count, so a frame with nothing but stray high bits is dark.
bool Lit(uint32_t pattern) {
  return (pattern & CsdDeviceValueLEDs::kPatternMask) != 0;
}

// floor(|x| + 0.5), saturated so that no huge value overflows.
int32_t RoundMagnitude(double x) {
  // The sign goes before the rounding, so -2.6 gives 3 just as 2.6 does.
  const double r = std::floor(std::fabs(x) + 0.5);
  // NaN fails the comparison as well and gives INT32_MAX, so the cast meets no value that does not
  // fit.
  return r < 2147483647.0 ? static_cast<int32_t>(r) : INT32_MAX;
}

int32_t Clamp(int32_t v, int32_t lo, int32_t hi) {
  return v < lo ? lo : (v > hi ? hi : v);
}

// The number of the reference value of a source; false for no device or no number.
bool SourceValue(const CsoObject* source, double& value) {
  // The cast of a null source gives null too, so an unset source leaves by the same exit.
  const auto* device = dynamic_cast<const CsdDevice*>(source);
  if (!device) return false;
  CsdDeviceValue v;
  device->GetReferenceValue(v);
  // The number may have been written even when the answer is false, so callers use it after a true
  // answer alone.
  return v.GetNumber(value) && !CsdIsNoValue(value);
}

// The bar grows up from the bottom row: height 2 in column 0 lights rows 4 and 3, bits 20 and 15.
// Bits are added to the pattern, so the caller clears it first; a height outside 1-5 adds nothing.
void LightBar(uint32_t& pattern, int32_t column, int32_t height) {
  if (height < 1 || height > 5) return;
  for (int32_t row = 4; row >= 5 - height; --row) pattern |= 1u << (column + 5 * row);
}

void DropFrames(CxxArchive& archive, uint64_t count) {
  // A frame takes 4 bytes. Checking the total first keeps a damaged count from running billions of
  // reads, and the 64-bit product of a 32-bit count cannot wrap.
  if (count * 4 > archive.BytesLeft()) {
    archive.Fail(kArchiveTransfer);
    return;
  }
  for (uint64_t i = 0; i < count; ++i) CsoGetU32(archive);
}

}  // namespace

// Source pointers are copied as they are, so both contents then refer to the same objects and each
// needs its own ForgetObject call.
void CsdDeviceValueLEDs::Assign(const CsdDeviceValueLEDs& other) {
  m_name = other.m_name;
  m_mode = other.m_mode;
  m_graphType = other.m_graphType;
  m_brightness = other.m_brightness;
  m_fade = other.m_fade;
  m_speed = other.m_speed;
  m_image = other.m_image;
  m_frameCount = other.m_frameCount;
  // The whole array is copied, not just m_frameCount entries, because CountFrames scans all the
  // slots.
  std::copy(std::begin(other.m_frames), std::end(other.m_frames), m_frames);
  m_message = other.m_message;
  m_messageSource = other.m_messageSource;
  m_brightnessSource = other.m_brightnessSource;
  m_brightnessMaximum = other.m_brightnessMaximum;
  for (int32_t i = 0; i < kTraces; ++i) {
    m_traceSources[i] = other.m_traceSources[i];
    m_traceMinimums[i] = other.m_traceMinimums[i];
    m_traceMaximums[i] = other.m_traceMaximums[i];
    m_traceValues[i] = other.m_traceValues[i];
  }
  m_shownPattern = other.m_shownPattern;
  m_sourceText = other.m_sourceText;
}

bool CsdDeviceValueLEDs::IsDifferent(const CsdDeviceValueLEDs& o) const {
  if (!(m_name == o.m_name) || m_mode != o.m_mode || m_graphType != o.m_graphType ||
      m_brightness != o.m_brightness || m_fade != o.m_fade || m_speed != o.m_speed ||
      m_image != o.m_image || m_frameCount != o.m_frameCount)
    return true;
  // m_frameCount is a public field, so the clamp keeps the loop inside the array whatever it
  // holds.
  const int32_t used = Clamp(m_frameCount, 0, kMaxFrames);
  for (int32_t i = 0; i < used; ++i)
    if (m_frames[i] != o.m_frames[i]) return true;
  if (!(m_message == o.m_message) || m_messageSource != o.m_messageSource ||
      m_brightnessSource != o.m_brightnessSource || m_brightnessMaximum != o.m_brightnessMaximum)
    return true;
  for (int32_t i = 0; i < kTraces; ++i)
    if (m_traceSources[i] != o.m_traceSources[i] || m_traceMinimums[i] != o.m_traceMinimums[i] ||
        m_traceMaximums[i] != o.m_traceMaximums[i] || m_traceValues[i] != o.m_traceValues[i])
      return true;
  // The derived picture and source text count too: equal settings still differ after different
  // readings.
  return m_shownPattern != o.m_shownPattern || !(m_sourceText == o.m_sourceText);
}

// Gives the slots a mode offers, not the frames in use; CountFrames finds those.
int32_t CsdDeviceValueLEDs::FrameCount() const {
  return (m_mode == CsdLedsAnimation || m_mode == CsdLedsImageArray) ? kMaxFrames : 1;
}

// Gives the position after the last lit frame, so dark frames in between count and trailing ones
// do not: frames 0 and 4 lit give 5.
int32_t CsdDeviceValueLEDs::CountFrames() const {
  for (int32_t i = kMaxFrames - 1; i >= 0; --i)
    if (Lit(m_frames[i])) return i + 1;
  return 0;
}

uint32_t CsdDeviceValueLEDs::FramePattern(int32_t n, int32_t* count) const {
  if (count) *count = FrameCount();
  const bool inFrames = n >= 0 && n < kMaxFrames;
  if (m_mode == CsdLedsAnimation) {
    // The count offered grows in blocks of six, 5, 11, 17, 23, until it covers the used frames and
    // frame n: 6 used frames and n = 2 give 11. The test below caps it at the 23 slots.
    const int32_t b = std::max(CountFrames(), n + 1);
    int32_t d = 5;
    while (d < b) d += 6;
    if (count && d < *count) *count = d;
    return inFrames ? m_frames[n] : 0;
  }
  if (m_mode == CsdLedsImageArray) return inFrames ? m_frames[n] : 0;
  // Modes without frames ignore n and show the still image.
  return m_image;
}

int32_t CsdDeviceValueLEDs::MessageScrollSteps() const {
  if (m_mode != CsdLedsMessage) return 0;
  const auto n = static_cast<int32_t>(ShownText().GetLength());
  // A text of one character or none stands still; 3 characters give 20 steps.
  return n > 1 ? 6 * n + 2 : 0;
}

int32_t CsdDeviceValueLEDs::StepIntervalMs() const {
  // The low byte is what Serialize stores, so a speed behaves the same before and after saving.
  int32_t speed = m_speed & 0xFF;
  if (speed == 0) speed = 1;
  // Adding half the divisor rounds: speed 7 gives 1003 / 7 = 143. With speeds of 1-255 the result
  // lies between 4 and 1000, so Advance can divide by it.
  return (speed / 2 + 1000) / speed;
}

// A true answer means that at least one interval has passed, not that the picture changed: with
// one used frame the step stays 0.
bool CsdDeviceValueLEDs::Advance(uint32_t now, uint32_t& last, int32_t& step) const {
  int32_t cycle;
  if (m_mode == CsdLedsAnimation) {
    cycle = CountFrames();
  } else if (m_mode == CsdLedsMessage) {
    const auto n = static_cast<int32_t>(ShownText().GetLength());
    if (n < 2) {
      step = 0;
      return false;
    }
    // Six columns for each character and six for the blank that CsdLedsScrollFrame puts after the
    // text, so the step wraps where the first character is back at the left: 3 characters give 24.
    cycle = 6 * n + 6;
  } else {
    return false;
  }
  const uint32_t interval = static_cast<uint32_t>(StepIntervalMs());
  // The unsigned difference stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x10 is
  // 32.
  const uint32_t steps = (now - last) / interval;
  if (steps == 0) return false;
  // Moving on by whole intervals keeps the remainder: with an interval of 100, last 0 and now 250,
  // last becomes 200 and 50 ms count towards the next step.
  last += steps * interval;
  // The sum is 64-bit so that a long pause cannot overflow it. An animation without a lit frame
  // has cycle 0 and must not reach the division.
  step = cycle > 0 ? static_cast<int32_t>((int64_t{step} + steps) % cycle) : 0;
  // A negative step from the caller leaves a negative remainder, which is lifted into the cycle.
  if (step < 0) step += cycle;
  return true;
}

int32_t CsdDeviceValueLEDs::CycleMs() const {
  int32_t speed = m_speed & 0xFF;
  if (speed == 0) speed = 1;
  // Multiplying before dividing loses less than adding up rounded intervals: 3 frames at speed 7
  // give 428, not 3 x 143 = 429.
  if (m_mode == CsdLedsAnimation) return CountFrames() * 1000 / speed;
  if (m_mode == CsdLedsMessage) {
    const auto n = static_cast<int64_t>(ShownText().GetLength());
    return n > 1 ? static_cast<int32_t>((6 * n + 6) * 1000 / speed) : 0;
  }
  return 0;
}

double CsdDeviceValueLEDs::TraceValue(int32_t n) const {
  if (n < 0 || n >= kTraces) return 0.0;
  double v = 0.0;
  if (m_traceSources[n] && SourceValue(m_traceSources[n], v)) return v;
  // A source without a number falls back to the fixed value here, whereas the level functions
  // below fall back to their lowest level.
  return m_traceValues[n];
}

namespace {
// (v - minimum) x top / (maximum - minimum), or v itself when the range is empty.
double Scaled(double v, double minimum, double maximum, double top) {
  // Bounds in reverse order are allowed and turn the scale round: v = 2 from 10 to 0 with top 5
  // gives 4.
  return maximum == minimum ? v : (v - minimum) * top / (maximum - minimum);
}
}  // namespace

int32_t CsdDeviceValueLEDs::TraceLevel(int32_t n) const {
  if (n < 0 || n >= kTraces) return 0;
  // A fixed value is taken as a level already and is not scaled by the trace's bounds.
  if (!m_traceSources[n]) return RoundMagnitude(m_traceValues[n]);
  double v = 0.0;
  if (!SourceValue(m_traceSources[n], v)) return 0;
  // A reading of 30 in 0-100 gives 1.5 and so level 2. The result is not clamped, which lets the
  // point graph leave out a point beyond the display.
  return RoundMagnitude(Scaled(v, m_traceMinimums[n], m_traceMaximums[n], 5.0));
}

int32_t CsdDeviceValueLEDs::TraceLevelClamped(int32_t n) const {
  // LightBar draws nothing above height 5, so a reading over the maximum has to be held at 5 to
  // show a full bar.
  return Clamp(TraceLevel(n), 0, 5);
}

int32_t CsdDeviceValueLEDs::TraceLevelFromOne(int32_t n) const {
  if (n < 0 || n >= kTraces) return 1;
  if (!m_traceSources[n]) return Clamp(RoundMagnitude(m_traceValues[n]), 1, 5);
  double v = 0.0;
  if (!SourceValue(m_traceSources[n], v)) return 1;
  // Four steps plus one map the minimum to 1 and the maximum to 5: 50 in 0-100 gives 3.
  const double x =
      m_traceMaximums[n] == m_traceMinimums[n]
          ? v
          : (v - m_traceMinimums[n]) * 4.0 / (m_traceMaximums[n] - m_traceMinimums[n]) + 1.0;
  return Clamp(RoundMagnitude(x), 1, 5);
}

int32_t CsdDeviceValueLEDs::TraceLevelScaled(int32_t n, int32_t top) const {
  // A negative top would reverse the clamp's limits, so it ends here.
  if (n < 0 || n >= kTraces || top < 0) return 0;
  if (!m_traceSources[n]) return Clamp(RoundMagnitude(m_traceValues[n]), 0, top);
  double v = 0.0;
  if (!SourceValue(m_traceSources[n], v)) return 0;
  return Clamp(RoundMagnitude(Scaled(v, m_traceMinimums[n], m_traceMaximums[n], top)), 0, top);
}

int32_t CsdDeviceValueLEDs::IndexValue(int32_t n) const {
  if (n < 0 || n >= kTraces) return 0;
  if (!m_traceSources[n]) return RoundMagnitude(m_traceValues[n]);
  double v = 0.0;
  if (!SourceValue(m_traceSources[n], v)) return 0;
  // An index is rounded but not scaled, so the trace's bounds have no effect: 3.4 picks number 3.
  return RoundMagnitude(v);
}

// For the trace graph the pattern is input as well as output: unless reset is set, it must hold
// the previous picture.
bool CsdDeviceValueLEDs::ComputeGraphPattern(uint32_t& pattern, bool reset) const {
  if (m_mode != CsdLedsGraph) {
    pattern = 0;
    return false;
  }
  switch (m_graphType) {
    case CsdLedsPointGraph: {
      pattern = 0;
      const int32_t x = TraceLevel(0), y = TraceLevel(1);
      // Level y counts up from the bottom while rows count down from the top: x = 2, y = 4 gives
      // column 1, row 1, bit 6.
      if (x >= 1 && x <= 5 && y >= 1 && y <= 5) pattern |= 1u << ((x - 1) + 5 * (5 - y));
      break;
    }
    case CsdLedsBarGraph: {
      pattern = 0;
      const int32_t h = TraceLevelClamped(0);
      for (int32_t column = 0; column < 5; ++column) LightBar(pattern, column, h);
      break;
    }
    // Two columns for each trace, with column 2 left dark between them.
    case CsdLedsTwoBars: {
      pattern = 0;
      const int32_t a = TraceLevelClamped(0), b = TraceLevelClamped(1);
      LightBar(pattern, 0, a);
      LightBar(pattern, 1, a);
      LightBar(pattern, 3, b);
      LightBar(pattern, 4, b);
      break;
    }
    case CsdLedsThreeBars:
      pattern = 0;
      LightBar(pattern, 0, TraceLevelClamped(0));
      LightBar(pattern, 2, TraceLevelClamped(1));
      LightBar(pattern, 4, TraceLevelClamped(2));
      break;
    case CsdLedsTraceGraph: {
      if (reset) {
        pattern = 0;
      } else {
        // Moves the picture one column left: the oldest readings in column 0 drop out and column 4
        // is free for the new one.
        uint32_t shifted = 0;
        for (int32_t row = 0; row < 5; ++row)
          for (int32_t column = 0; column < 4; ++column)
            if (pattern & (1u << (column + 1 + 5 * row))) shifted |= 1u << (column + 5 * row);
        pattern = shifted;
      }
      const int32_t b = TraceLevelClamped(0);
      // The new reading is a single LED in the right column: level 3 is bit 14. Level 0 leaves the
      // column dark.
      if (b >= 1 && b <= 5) pattern |= 1u << (4 + 5 * (5 - b));
      break;
    }
    // An unknown graph type leaves the pattern untouched, yet the answer is true.
    default:
      break;
  }
  return true;
}

bool CsdDeviceValueLEDs::ComputeArrayImagePattern(uint32_t& pattern) const {
  if (m_mode != CsdLedsImageArray || !m_traceSources[0]) {
    pattern = 0;
    return false;
  }
  const int32_t i = IndexValue(0);
  // The index counts from 1, so 3 picks m_frames[2]. Anything below 1 or past the last lit frame
  // shows a dark display, and the limit also keeps the subscript inside the array.
  pattern = (i < 1 || i > CountFrames()) ? 0 : m_frames[i - 1];
  return true;
}

int32_t CsdDeviceValueLEDs::GraphLevel() const {
  if (!m_brightnessSource) return m_brightness;
  double v = 0.0;
  if (!SourceValue(m_brightnessSource, v)) return m_brightness;
  // Scales to 0-10: a reading of 2.5 with maximum 5 gives 5. With a maximum of 0 or less the
  // reading itself is the level.
  if (m_brightnessMaximum > 0.0) v = v * 10.0 / m_brightnessMaximum;
  const double r = std::floor(v + 0.5);
  // The limits are tested on the double, since casting one outside the int32_t range is undefined.
  return r < 0.0 ? 0 : (r > 10.0 ? 10 : static_cast<int32_t>(r));
}

bool CsdDeviceValueLEDs::UpdateGraph(bool reset) {
  if (m_mode != CsdLedsGraph) return false;
  // m_shownPattern goes in as the previous picture, so for a trace graph each call without reset
  // scrolls by one column and should stand for one new sample.
  ComputeGraphPattern(m_shownPattern, reset);
  return true;
}

bool CsdDeviceValueLEDs::UpdateArrayImage() {
  // Without a source the shown pattern stays as it is, where ComputeArrayImagePattern would clear
  // it.
  if (m_mode != CsdLedsImageArray || !m_traceSources[0]) return false;
  ComputeArrayImagePattern(m_shownPattern);
  return true;
}

bool CsdDeviceValueLEDs::UpdateMessage() {
  if (m_mode != CsdLedsMessage || !m_messageSource) return false;
  // The answer is true even when the source is no device; the shown text is then empty.
  MessageSourceText(m_sourceText);
  return true;
}

bool CsdDeviceValueLEDs::MessageSourceText(CxxTString& out) const {
  // Clearing first means that a false answer leaves an empty text, not the previous reading.
  out.Clear();
  if (m_mode != CsdLedsMessage || !m_messageSource) return false;
  const auto* device = dynamic_cast<const CsdDevice*>(m_messageSource);
  if (!device) return false;
  CsdDeviceValue value;
  device->GetValue(value);
  device->ValueToText(out, value);
  return true;
}

// Compares what the current mode displays, unlike IsDifferent, which compares the settings of
// other modes too. Brightness is left to BrightnessDiffers.
bool CsdDeviceValueLEDs::ContentDiffers(const CsdDeviceValueLEDs& o, bool useSourceText) const {
  if (m_mode != o.m_mode) return true;
  switch (m_mode) {
    case CsdLedsImage:
    case CsdLedsGraph:
    case CsdLedsImageArray:
      return m_fade != o.m_fade || m_shownPattern != o.m_shownPattern;
    case CsdLedsAnimation: {
      if (m_fade != o.m_fade || m_speed != o.m_speed || m_frameCount != o.m_frameCount) return true;
      const int32_t used = Clamp(m_frameCount, 0, kMaxFrames);
      for (int32_t i = 0; i < used; ++i)
        if (m_frames[i] != o.m_frames[i]) return true;
      return false;
    }
    case CsdLedsMessage:
      if (m_fade != o.m_fade || m_speed != o.m_speed) return true;
      return useSourceText ? !(m_sourceText == o.m_sourceText) : !(m_message == o.m_message);
    default:
      return false;
  }
}

bool CsdDeviceValueLEDs::ContentDiffersForSource(const CsdDeviceValueLEDs& other) const {
  // This content's source, not the other's, decides which of the two texts is compared.
  return ContentDiffers(other, m_messageSource != nullptr);
}

bool CsdDeviceValueLEDs::UsesObject(const CsoObject* object) const {
  // Without this test a null object would match any unset source.
  if (!object) return false;
  if (m_messageSource == object || m_brightnessSource == object) return true;
  for (CsoObject* source : m_traceSources)
    if (source == object) return true;
  return false;
}

// UsesObject, RemapObjects and ClearSources cover the same seven pointers; a new source field
// belongs in all four, as well as in Assign and Serialize.
void CsdDeviceValueLEDs::ForgetObject(const CsoObject* object) {
  CsoObject::ForgetPointer(m_messageSource, object);
  CsoObject::ForgetPointer(m_brightnessSource, object);
  for (CsoObject*& source : m_traceSources) CsoObject::ForgetPointer(source, object);
}

bool CsdDeviceValueLEDs::RemapObjects(const CsoObjectArray& oldObjects,
                                      const CsoObjectArray& newObjects) {
  bool changed = false;
  // The |= on a bool does not short-circuit, so the remaining pointers are remapped even after one
  // has changed.
  for (CsoObject*& source : m_traceSources)
    changed |= CsoRemapObject(&source, oldObjects, newObjects);
  changed |= CsoRemapObject(&m_messageSource, oldObjects, newObjects);
  changed |= CsoRemapObject(&m_brightnessSource, oldObjects, newObjects);
  return changed;
}

void CsdDeviceValueLEDs::ClearSources() {
  m_messageSource = nullptr;
  m_brightnessSource = nullptr;
  for (CsoObject*& source : m_traceSources) source = nullptr;
}

void CsdDeviceValueLEDs::ReadFrames(CxxArchive& archive) {
  const uint32_t count = CsoGetU32(archive);
  const uint32_t kept = std::min<uint32_t>(count, kMaxFrames);
  for (uint32_t i = 0; i < kept; ++i) m_frames[i] = CsoGetU32(archive);
  // The excess must still be consumed, or the message after it would be read from the wrong place:
  // a count of 30 keeps 23 and drops 7.
  if (count > kept) DropFrames(archive, uint64_t{count} - kept);
  m_frameCount = static_cast<int32_t>(kept);
}

void CsdDeviceValueLEDs::ReadTenFrames(CxxArchive& archive) {
  const int32_t count = CsoGetI32(archive);
  // This layout holds ten frames whatever the count says, so ten are read to stay in step with the
  // file.
  for (int32_t i = 0; i < 10; ++i) m_frames[i] = CsoGetU32(archive);
  m_frameCount = Clamp(count, 0, kMaxFrames);
}

void CsdDeviceValueLEDs::Serialize(CxxArchive& archive) {
  if (archive.IsStoring()) {
    // The count is refreshed from the frames because it may be stale after an edit; trailing dark
    // frames are not written.
    m_frameCount = CountFrames();
    m_name.Write(archive);
    CsoPutU16(archive, static_cast<uint16_t>(m_mode));
    CsoPutU8(archive, static_cast<uint8_t>(m_graphType));
    CsoPutU8(archive, static_cast<uint8_t>(m_brightness));
    CsoPutU8(archive, static_cast<uint8_t>(m_fade));
    CsoPutU8(archive, static_cast<uint8_t>(m_speed));
    CsoPutU32(archive, m_image);
    CsoPutI32(archive, m_frameCount);
    for (int32_t i = 0; i < m_frameCount; ++i) CsoPutU32(archive, m_frames[i]);
    m_message.Write(archive);
    CsoWriteObject(archive, m_messageSource);
    for (int32_t i = 0; i < kTraces; ++i) {
      CsoWriteObject(archive, m_traceSources[i]);
      CsoPutDouble(archive, m_traceMinimums[i]);
      CsoPutDouble(archive, m_traceMaximums[i]);
      CsoPutDouble(archive, m_traceValues[i]);
    }
    CsoWriteObject(archive, m_brightnessSource);
    CsoPutDouble(archive, m_brightnessMaximum);
    return;
  }

  const uint32_t schema = CsoArchiveSchema(archive);
  // A record may fill just the first slots, and older layouts lack some sources, so leftovers from
  // earlier content are cleared before reading.
  std::fill(std::begin(m_frames), std::end(m_frames), 0u);
  m_messageSource = nullptr;
  m_brightnessSource = nullptr;
  m_brightnessMaximum = 5.0;
  m_name.Read(archive);
  m_mode = CsoGetU16(archive);
  if (schema <= 125) {
    m_graphType = CsdLedsPointGraph;
    m_brightness = CsoGetU8(archive);
    m_fade = CsoGetU8(archive);
    m_speed = CsoGetU8(archive);
    m_image = CsoGetU32(archive);
    ReadTenFrames(archive);
    m_message.Read(archive);
    for (CsoObject*& source : m_traceSources) source = nullptr;
    m_traceSources[0] = CsoReadObject<CsoObject>(archive);
    CsoReadAnyObject(archive);  // a further source that this layout no longer uses
    // These values have no field any more, but reading them leaves the archive at the end of the
    // record.
    for (int32_t i = 0; i < 4; ++i) CsoGetDouble(archive);
    CsoGetU8(archive);
    CsoGetU8(archive);
    if (m_mode == CsdLedsLegacyMessage) m_mode = CsdLedsMessage;
    return;
  }
  m_graphType = CsoGetU8(archive);
  m_brightness = CsoGetU8(archive);
  m_fade = CsoGetU8(archive);
  m_speed = CsoGetU8(archive);
  m_image = CsoGetU32(archive);
  // Schema 131 has the ten-frame layout and already a message source, so the two tests meet at the
  // same number on purpose of the format.
  if (schema <= 131)
    ReadTenFrames(archive);
  else
    ReadFrames(archive);
  m_message.Read(archive);
  if (schema >= 131) m_messageSource = CsoReadObject<CsoObject>(archive);
  for (int32_t i = 0; i < kTraces; ++i) {
    m_traceSources[i] = CsoReadObject<CsoObject>(archive);
    m_traceMinimums[i] = CsoGetDouble(archive);
    m_traceMaximums[i] = CsoGetDouble(archive);
    m_traceValues[i] = CsoGetDouble(archive);
  }
  // In these layouts a legacy message kept its source in trace slot 0; ShownText looks at
  // m_messageSource, so the pointer is copied there.
  if (schema <= 130 && m_mode == CsdLedsLegacyMessage) {
    m_mode = CsdLedsMessage;
    m_messageSource = m_traceSources[0];
  }
  if (schema >= 134) {
    m_brightnessSource = CsoReadObject<CsoObject>(archive);
    m_brightnessMaximum = CsoGetDouble(archive);
  }
}

void CsdLedsScrollFrame(uint32_t& pattern, const CxxTString& text, int32_t step) {
  const std::string ansi = text.ToStdString();
  const auto length = static_cast<int64_t>(ansi.size());
  const int64_t s = step < 0 ? 0 : step;
  // An index at or past the end gives a blank, which supplies the gap after the text.
  auto at = [&](int64_t index) -> uint8_t {
    if (index < 0 || index >= length) return ' ';
    const auto c = static_cast<uint8_t>(ansi[static_cast<size_t>(index)]);
    return (c < 32 || c >= 127) ? ' ' : c;
  };
  const uint8_t* c = CsdLedsFontGlyph(at(s / 6));
  // The modulus counts that gap as one more character: for "AB" the order is A, B, blank, and then
  // A again.
  const uint8_t* d = CsdLedsFontGlyph(at((s / 6 + 1) % (length + 1)));
  pattern = 0;
  for (int32_t y = 0; y < 5; ++y) {
    for (int32_t x = 0; x < 5; ++x) {
      // k is a column in a strip of two glyphs: 0-4 the first, 5 the blank between, 6-10 the
      // second. At step 2 the display shows k = 2 to 6, three columns of the first glyph, the
      // blank and one column of the second.
      const int64_t k = s % 6 + x;
      bool on = false;
      if (k <= 4)
        on = (c[y] >> (4 - k)) & 1;
      else if (k >= 6)
        on = (d[y] >> (4 - (k - 6))) & 1;
      if (on) pattern |= 1u << (x + 5 * y);
    }
  }
}
