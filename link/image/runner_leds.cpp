// The interpreter's 5 x 5 LED display: outputs gather their content into the display's
// pending state (images OR-ed, messages from their source, graphs and image arrays
// generated from source levels), and the commit takes it over when it changed.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "link/byte_routines.h"
#include "link/image/current_image.h"
#include "link/image/image_block.h"
#include "link/image/image_layout.h"
#include "link/image/runner_state.h"

namespace {

uint32_t Bit(int32_t column, int32_t row) {
  return 1u << (column + 5 * row);
}

// A bar of height h in a column lights rows 4 .. 5 - h.
uint32_t Bar(int32_t column, int32_t height) {
  uint32_t p = 0;
  for (int32_t row = 4; row >= 5 - std::clamp(height, 0, 5); --row) p |= Bit(column, row);
  return p;
}

const uint8_t* LedRecord(uint8_t n) {
  const uint8_t* block = CmbImageCurrent();
  return block ? CmbImageView(block).LedOutput(n) : nullptr;
}

float F32(const uint8_t* p) {
  return CmbRunFloat(CmbGetU32(p));
}

// The last frame with any LED set, 0 when none.
int32_t LastFrame(const uint8_t* rec) {
  int32_t last = 0;
  for (int32_t k = 0; k < 23; ++k)
    if (CmbGetU32(rec + kCmbLedFrames + 4 * k) & 0x1FFFFFF) last = k + 1;
  return last;
}

}  // namespace

int32_t CmbImageRunner::SlotLevel(const uint8_t* rec, int32_t i) {
  const uint8_t source = rec[kCmbLedSources + i];
  double v = F32(rec + kCmbLedTraceValues + 4 * i);
  if (source != kCmbImageNone) {
    const float value = DeviceValue(source);
    v = CmbRunIsNoFloat(CmbRunBits(value)) ? 0.0 : value;
    const double low = F32(rec + kCmbLedTraceMinimums + 4 * i);
    const double high = F32(rec + kCmbLedTraceMaximums + 4 * i);
    if (high != low) v = (v - low) * 5.0 / (high - low);
  }
  if (!std::isfinite(v)) return 0;
  return CmbRunClamp(std::floor(std::fabs(v) + 0.5), 0, 5);
}

uint32_t CmbImageRunner::GraphPattern(const uint8_t* rec, uint8_t traceIndex, bool first) {
  if (rec[0] == 6) {
    // The frame that slot 0's value picks, 1 to the last frame with LEDs set.
    float v = rec[kCmbLedSources] != kCmbImageNone ? DeviceValue(rec[kCmbLedSources])
                                                   : F32(rec + kCmbLedTraceValues);
    if (CmbRunIsNoFloat(CmbRunBits(v)) || !std::isfinite(v)) v = 0.0f;
    const double index = std::floor(std::fabs(static_cast<double>(v)) + 0.5);
    if (index < 1 || index > LastFrame(rec)) return 0;
    return CmbGetU32(rec + kCmbLedFrames + 4 * (static_cast<int32_t>(index) - 1)) & 0x1FFFFFF;
  }
  switch (rec[1]) {
    case 0: {
      const int32_t x = SlotLevel(rec, 0), y = SlotLevel(rec, 1);
      return (x >= 1 && y >= 1) ? Bit(x - 1, 5 - y) : 0;
    }
    case 2: {
      uint32_t p = 0;
      for (int32_t c = 0; c < 5; ++c) p |= Bar(c, SlotLevel(rec, 0));
      return p;
    }
    case 3:
      return Bar(0, SlotLevel(rec, 0)) | Bar(1, SlotLevel(rec, 0)) | Bar(3, SlotLevel(rec, 1)) |
             Bar(4, SlotLevel(rec, 1));
    case 4:
      return Bar(0, SlotLevel(rec, 0)) | Bar(2, SlotLevel(rec, 1)) | Bar(4, SlotLevel(rec, 2));
    case 7: {
      std::vector<uint32_t>& columns = CmbRun().traceColumns;
      if (traceIndex == kCmbImageNone) return 0;
      if (columns.size() <= traceIndex) columns.resize(traceIndex + 1u, 0);
      uint32_t& p = columns[traceIndex];
      if (first) {
        p = 0;
      } else {
        uint32_t moved = 0;
        for (int32_t row = 0; row < 5; ++row)
          for (int32_t c = 1; c < 5; ++c)
            if (p & Bit(c, row)) moved |= Bit(c - 1, row);
        p = moved;
      }
      const int32_t level = SlotLevel(rec, 0);
      if (level >= 1) p |= Bit(4, 5 - level);
      return p;
    }
    default:
      return 0;
  }
}

void CmbRunLedUpdate(int32_t display, bool on, uint8_t ledOutput, uint8_t traceIndex, bool first) {
  CmbRunDevice* d = CmbImageRunner::Device(display);
  const uint8_t* rec = LedRecord(ledOutput);
  if (!d || !rec) return;
  const CmbRunLedState before = d->pendingLed;
  const uint8_t wasOn = d->pendingOn;
  CmbRunLedState& s = d->pendingLed;
  if (on) {
    const uint8_t mode = rec[0];
    if (first) {
      s.ledOutput = ledOutput;
      s.text = reinterpret_cast<const char*>(rec + kCmbLedMessage);
    }
    if (mode == 1) {
      s.image |= CmbGetU32(rec + kCmbLedImage) & 0x1FFFFFF;
    } else if (mode == 3 && rec[2] != kCmbImageNone) {
      s.text = CmbImageRunner::DeviceText(rec[2]).substr(0, 55);
    } else if (mode == 4 || mode == 6) {
      s.image |= CmbImageRunner::GraphPattern(rec, traceIndex, first);
    }
    int32_t brightness = rec[4];
    if (rec[3] != kCmbImageNone) {
      const float v = CmbImageRunner::DeviceValue(rec[3]);
      const float max = F32(rec + kCmbLedBrightnessMax);
      if (!CmbRunIsNoFloat(CmbRunBits(v)) && max > 0.0f)
        brightness = CmbRunClamp(std::floor(v * 10.0 / max + 0.5), 0, 10);
    }
    s.brightness = static_cast<uint8_t>(brightness);
  }
  d->pendingOn = on ? 1 : 0;
  if (wasOn != d->pendingOn || (on && !(before == s))) d->flags |= kCmbRunPending;
}

void CmbRunLedCommit(int32_t n) {
  CmbRunDevice* d = CmbImageRunner::Device(n);
  if (!d) return;
  if (d->flags & kCmbRunPending) {
    d->flags &= ~kCmbRunPending;
    const bool content = !(d->pendingLed == d->led);
    if (content) d->led = d->pendingLed;
    if (d->pendingOn != d->on) {
      d->on = d->pendingOn;
      d->flags |= kCmbRunChanged;
    } else {
      d->flags = static_cast<uint8_t>((d->flags & ~kCmbRunChanged) | (content ? kCmbRunChanged : 0));
    }
  } else {
    d->flags &= ~kCmbRunChanged;
  }
  // The display gathers afresh at every step: the images of all outputs of one step
  // combine, and an output that has ended no longer shows. The on-state stays, so that an
  // output switching the display off (a sentence's end, a pulse's off phase) is a change.
  d->pendingOn = d->on;
  d->pendingLed = d->led;
  d->pendingLed.brightness = 0;
  d->pendingLed.image = 0;
}
