#pragma once
// The content of the 5 x 5 LED display that a value can carry: a still image, an
// animation of up to 23 frames, a scrolling message, a graph of up to five traces, or one
// image picked from the frames by an index, with brightness, fade and speed, and the
// objects whose values drive the message, the brightness, the traces and the index.
// Patterns: bit (x + 5 y) is the LED in column x (0 left) and row y (0 top).
#include <cstdint>

#include "base/persist/object.h"
#include "base/text/tstring.h"

class CsoObject;
class CsoObjectArray;
class CxxArchive;

enum CsdLedsMode : int32_t {
  CsdLedsImage = 1,
  CsdLedsAnimation = 2,
  CsdLedsMessage = 3,
  CsdLedsGraph = 4,
  CsdLedsLegacyMessage = 5,  // only in old documents
  CsdLedsImageArray = 6,
};

enum CsdLedsGraphType : int32_t {
  CsdLedsPointGraph = 0,
  CsdLedsBarGraph = 2,
  CsdLedsTwoBars = 3,
  CsdLedsThreeBars = 4,
  CsdLedsTraceGraph = 7,
};

class CsdDeviceValueLEDs : public CxObject {
 public:
  static constexpr int32_t kMaxFrames = 23;
  static constexpr int32_t kTraces = 5;
  static constexpr uint32_t kPatternMask = 0x1FFFFFF;

  CsdDeviceValueLEDs() = default;
  CsdDeviceValueLEDs(const CsdDeviceValueLEDs& other) { Assign(other); }
  CsdDeviceValueLEDs& operator=(const CsdDeviceValueLEDs& other) {
    if (this != &other) Assign(other);
    return *this;
  }

  void Serialize(CxxArchive& archive) override;
  virtual void Assign(const CsdDeviceValueLEDs& other);
  virtual bool IsDifferent(const CsdDeviceValueLEDs& other) const;

  int32_t FrameCount() const;
  int32_t CountFrames() const;
  uint32_t FramePattern(int32_t n, int32_t* count) const;
  int32_t MessageScrollSteps() const;
  // Steps the animation or the scrolling message from `last` to `now`; the step counter
  // and the last step time belong to the caller.
  bool Advance(uint32_t now, uint32_t& last, int32_t& step) const;
  int32_t CycleMs() const;
  // Milliseconds between two steps: 1000 / speed rounded; a speed of 0 counts as 1.
  int32_t StepIntervalMs() const;
  int32_t GraphLevel() const;
  bool UpdateGraph(bool reset);
  bool UpdateArrayImage();
  bool UpdateMessage();
  bool MessageSourceText(CxxTString& out) const;
  bool ContentDiffers(const CsdDeviceValueLEDs& other, bool useSourceText) const;
  bool ContentDiffersForSource(const CsdDeviceValueLEDs& other) const;
  bool BrightnessDiffers(const CsdDeviceValueLEDs& other) const {
    return m_brightness != other.m_brightness;
  }
  bool UsesObject(const CsoObject* object) const;
  void ForgetObject(const CsoObject* object);
  bool RemapObjects(const CsoObjectArray& oldObjects, const CsoObjectArray& newObjects);
  void ClearSources();

  double TraceValue(int32_t n) const;
  int32_t TraceLevel(int32_t n) const;
  int32_t TraceLevelClamped(int32_t n) const;
  int32_t TraceLevelFromOne(int32_t n) const;
  int32_t TraceLevelScaled(int32_t n, int32_t top) const;
  int32_t IndexValue(int32_t n) const;
  bool ComputeGraphPattern(uint32_t& pattern, bool reset) const;
  bool ComputeArrayImagePattern(uint32_t& pattern) const;
  // A content belongs to one value (or display) at a time: Claim answers false when it
  // is held already, as when a damaged file hands one record to two values.
  bool Claim() {
    if (m_claimed) return false;
    m_claimed = true;
    return true;
  }
  void Unclaim() { m_claimed = false; }

  // The text that the message mode shows: the source text with a source, else the message.
  const CxxTString& ShownText() const { return m_messageSource ? m_sourceText : m_message; }

  // Fields.
  CxxTString m_name;
  int32_t m_mode = CsdLedsImage;
  int32_t m_graphType = CsdLedsPointGraph;
  int32_t m_brightness = 10;
  int32_t m_fade = 0;
  int32_t m_speed = 10;
  uint32_t m_image = 0;
  int32_t m_frameCount = 0;
  uint32_t m_frames[kMaxFrames] = {};
  CxxTString m_message;
  CsoObject* m_messageSource = nullptr;
  CsoObject* m_brightnessSource = nullptr;
  double m_brightnessMaximum = 5.0;
  CsoObject* m_traceSources[kTraces] = {};
  double m_traceMinimums[kTraces] = {0.0, 0.0, 0.0, 0.0, 0.0};
  double m_traceMaximums[kTraces] = {5.0, 5.0, 5.0, 5.0, 5.0};
  double m_traceValues[kTraces] = {2.0, 2.0, 2.0, 2.0, 2.0};
  uint32_t m_shownPattern = 0;
  CxxTString m_sourceText;

 private:
  // Reads the frame count and frames of the newest layout; excess frames are read and
  // dropped, so no count from a file writes past the frames.
  void ReadFrames(CxxArchive& archive);
  void ReadTenFrames(CxxArchive& archive);

  bool m_claimed = false;  // not copied: each copy has its own holder
};

// The pattern of a scrolling text at step s: each character takes 6 columns (5 font
// columns and a blank).
void CsdLedsScrollFrame(uint32_t& pattern, const CxxTString& text, int32_t step);
// The 5 row bytes of a character of the standard 5 x 5 font (bit 4 the left column);
// codes outside 32-126 are blank.
const uint8_t* CsdLedsFontGlyph(uint8_t code);
