/*
 * Keeps a visual's frame pictures and decides which one is shown at a given tick. StartFrames sets
 * the clock, the step time and the first frame; UpdateFrame is then called with the current time,
 * asks NextFrame for the following index when a step is due, and reports whether a repaint is
 * needed. Pictures that are replaced or dropped all together go back through the shell's release
 * service. The step time is derived from interval, speed and frame count, and is not refreshed by
 * changing the frames alone.
 */
#include "drawing/visuals/visual_media.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "base/persist/archive.h"
#include "drawing/visuals/visual_services.h"
#include "media/items/media.h"
#include "scene/objects/scene_archive.h"

namespace {

// A picture's size in pixels at the resolution, through its format.
SIZE PictureSize(const CaaMedia* picture, int32_t dpi, bool second) {
  // An empty frame or a picture without a format counts as 0 by 0, so the size loops need no null
  // test.
  if (!picture || !picture->GetFormat()) return SIZE{0, 0};
  CaaMediaFormat* f = picture->GetFormat();
  return second ? SIZE{f->ScaleX2(dpi), f->ScaleY2(dpi)} : SIZE{f->ScaleX1(dpi), f->ScaleY1(dpi)};
}

}  // namespace

CsvMedia::CsvMedia() {
  shape.stopMode = kCsvStopRunOn;
}

CsvMedia::~CsvMedia() {
  ReleaseAllFrames();
}

CaaMedia* CsvMedia::GetFrame(int32_t index) const {
  if (index < 0 || index >= frames.GetSize()) return nullptr;
  return frames.GetAt(index);
}

void CsvSetPictureAt(CsvMedia& media, int32_t index, CaaMedia* picture) {
  // A negative index is ignored. Setting index 4 on frames A, B gives A, B, null, null, P; setting
  // index 4 to null afterwards trims the array back to A, B.
  if (index < 0) return;
  auto& items = media.frames.Items();
  if (static_cast<size_t>(index) >= items.size()) {
    try {
      items.resize(static_cast<size_t>(index) + 1, nullptr);
    } catch (const std::bad_alloc&) {
      return;
    }
  }
  CaaMedia*& entry = items[static_cast<size_t>(index)];
  if (entry != picture) {
    // The slot gets its new picture before the old one is released. The release clears the pointer
    // it is given, so it must work on this local copy and not on the slot.
    CaaMedia* old = entry;
    entry = picture;
    CsvShell().ReleaseMedia(media.mediaManager, old);
  }
  while (!items.empty() && !items.back()) items.pop_back();
}

void CsvMedia::ReleaseAllFrames() {
  auto& items = frames.Items();
  for (size_t i = items.size(); i-- > 0;) {
    CaaMedia* old = items[i];
    items[i] = nullptr;
    CsvShell().ReleaseMedia(mediaManager, old);
  }
  items.clear();
}

void CsvMedia::Serialize(CxxArchive& archive) {
  // Reading must follow the writing order exactly. The frames come first because Limit needs their
  // count when currentFrame is read. The media manager and targetFrame are not stored.
  frames.Serialize(archive);
  shape.Serialize(archive);
  if (archive.IsStoring()) {
    CsoPutI32(archive, restFrame);
    CsoPutI32(archive, offShowsRest);
    CsoPutI32(archive, forwards);
    CsoPutDouble(archive, speed);
    CsoPutI32(archive, reversed);
    CsoPutU32(archive, stepMs);
    CsoPutU32(archive, lastTick);
    CsoPutI32(archive, currentFrame);
    return;
  }
  restFrame = CsoGetI32(archive);
  offShowsRest = CsoGetI32(archive);
  forwards = CsoGetI32(archive);
  speed = CsoGetDouble(archive);
  reversed = CsoGetI32(archive);
  stepMs = CsoGetU32(archive);
  lastTick = CsoGetU32(archive);
  // A stored frame index may point past the stored frames.
  currentFrame = Limit(CsoGetI32(archive));
  iconsStale = 1;
}

void CsvMedia::Copy(const CsvMedia& other) {
  if (&other == this) return;
  // Must run before mediaManager is overwritten, since the old frames are released through the old
  // manager. The self test above keeps this from emptying the source.
  ReleaseAllFrames();
  frames.Items() = other.frames.Items();
  shape.Copy(other.shape);
  restFrame = other.restFrame;
  offShowsRest = other.offShowsRest;
  forwards = other.forwards;
  speed = other.speed;
  stepMs = other.stepMs;
  lastTick = other.lastTick;
  reversed = other.reversed;
  currentFrame = other.currentFrame;
  mediaManager = other.mediaManager;
  targetFrame = other.targetFrame;
  iconsStale = 1;
}

void CsvMedia::DeriveStepMs() {
  const int32_t count = GetFrameCount();
  if (speed != 0 && count >= 3) {
    // Frame 0 is the off picture, so the interval is shared by count - 1 frames, and at least two
    // of them are needed for any movement. Interval 500, speed 1 and 3 frames give 500 / (1 * 2) =
    // 250 ms.
    const double ms = shape.interval / (speed * (count - 1));
    // A negative or oversized step never steps; one that truncates to 0 ms takes 1 ms, so
    // the target path divides by it safely and steps by the time that passed.
    stepMs = (ms >= 0 && ms <= 4294967295.0) ? std::max(1u, static_cast<uint32_t>(ms))
                                             : kCsvNeverStep;
  } else {
    stepMs = kCsvNeverStep;
  }
}

void CsvMedia::SetSpeed(double newSpeed, bool newForwards) {
  // The direction does not enter the step time, so only a changed speed derives it again.
  forwards = newForwards ? 1 : 0;
  if (newSpeed != speed) {
    speed = newSpeed;
    DeriveStepMs();
  }
}

int32_t CsvMedia::Limit(int32_t frame) const {
  const int32_t last = GetFrameCount() - 1;
  // With no frames last is -1; raising the upper bound to 0 keeps the clamp range valid and gives
  // frame 0.
  return std::clamp(frame, 0, std::max(last, 0));
}

// Gives the following index without storing it, though bouncing flips reversed. Outside the target
// path only the sign of steps counts.
int32_t CsvMedia::NextFrame(int32_t steps) {
  const int32_t c = currentFrame;
  const int32_t last = GetFrameCount() - 1;
  if (shape.mode == kCsvModeBounce) {
    if (steps > 0) {
      if (c + 1 <= last) return c + 1;
      // With last 3, frame 3 going up flips the direction and gives 2. UpdateFrame reads the
      // flipped flag on its next call and passes -1, which leads down to 1, where it flips again.
      reversed = !reversed;
      return c - 1;
    }
    if (c >= 2) return c - 1;
    reversed = !reversed;
    return c + 1;
  }
  if (shape.mode != kCsvModeStep) {
    // Looping wraps between 1 and last and leaves out the off picture: with last 3, 3 goes to 1,
    // and backwards 1 goes to 3.
    if (steps > 0) return c + 1 > last ? 1 : c + 1;
    return c < 2 ? last : c - 1;
  }
  // Without a target, step mode halts at either end instead of wrapping.
  if (targetFrame < 1) {
    if (steps > 0) return c < last ? c + 1 : c;
    return c > 1 ? c - 1 : c;
  }
  // Moves towards the target without passing it: from 2 to target 7 in steps of 3 gives 5, then 7.
  // The last frame also bounds a target that is too high.
  if (c < targetFrame) return std::min({c + steps, targetFrame, last});
  if (c > targetFrame) return std::max(c - steps, targetFrame);
  return c;
}

bool CsvMedia::UpdateFrame(uint32_t now, bool design, bool on, bool stateChanged,
                           int32_t forcedFrame) {
  const uint32_t elapsed = now - lastTick;  // unsigned: wrap-around safe
  // A state change skips the wait, so switching shows at once. An early return leaves lastTick
  // alone, so the elapsed time keeps adding up.
  if (!stateChanged && elapsed < stepMs) return false;
  int32_t steps;
  if (targetFrame < 1) {
    // Two reversals cancel out: the step is +1 when exactly one of forwards and reversed is set,
    // else -1.
    steps = (forwards != 0) != (reversed != 0) ? 1 : -1;
  } else if (stateChanged) {
    steps = 1;
  } else {
    // With a target, late ticks catch up: 130 ms at 50 ms a step is 2.6, rounded to 3 steps. The
    // clamp comes before the cast because an out-of-range double has no defined integer value.
    const double n = stepMs == 0 ? 1.0 : std::floor(double(elapsed) / stepMs + 0.5);
    steps = static_cast<int32_t>(std::clamp(n, 1.0, 1e6));
  }
  lastTick = now;
  const int32_t count = GetFrameCount();
  int32_t frame = currentFrame;
  if (design) {
    frame = 0;
  } else if (forcedFrame >= 0) {
    frame = on ? forcedFrame : 0;
  } else if (on) {
    if (frame == 0) {
      // Switching on enters at the rest frame without stepping; the first real step follows on a
      // later call.
      if (count > 1) frame = restFrame;
    } else {
      frame = NextFrame(steps);
    }
  } else {
    const int32_t offFrame = (offShowsRest && count > 1) ? restFrame : 0;
    if (frame == offFrame || shape.stopMode == kCsvStopJump) {
      frame = offFrame;
    } else if (shape.stopMode == kCsvStopRunOn) {
      // Running on reaches the rest frame first and the off frame one step later. With rest frame
      // 1 and last 4, frame 3 goes 4, 1, 0 when looping forwards, and 2, 1, 0 in the other modes.
      if (frame == restFrame) {
        frame = offFrame;
      } else if (shape.mode == kCsvModeLoop) {
        frame = NextFrame(steps);
      } else {
        frame += restFrame <= frame ? -1 : 1;
      }
    }
  }
  // Forced and rest frames are not checked above, and the frames may have become fewer, so the
  // index is bounded here.
  frame = Limit(frame);
  const bool changed = frame != currentFrame;
  currentFrame = frame;
  return changed;
}

bool CsvMedia::StartFrames(uint32_t now, bool on, int32_t forcedFrame) {
  lastTick = now;
  DeriveStepMs();
  iconsStale = 1;
  reversed = 0;
  int32_t frame = forcedFrame >= 0 ? forcedFrame : restFrame;
  // When the device is off and the rest frame is not wanted, frame 0 wins even over a forced
  // frame.
  if (!offShowsRest && !on) frame = 0;
  frame = Limit(frame);
  const bool changed = frame != currentFrame;
  currentFrame = frame;
  return changed;
}

bool CsvMedia::StopFrames() {
  const bool changed = currentFrame != 0;
  currentFrame = 0;
  return changed;
}

bool CsvMedia::UsesMedia(const CaaMedia* picture) const {
  // Null is refused because empty frames are stored as null and would count as a match.
  return picture && frames.IndexOf(picture) >= 0;
}

void CsvMedia::ReleaseMedia(CaaMedia* picture) {
  if (picture) frames.Remove(picture);
}

SIZE CsvMedia::GetLargestSize(int32_t dpi) const {
  SIZE out{0, 0};
  for (CaaMedia* m : frames.Items()) {
    const SIZE s = PictureSize(m, dpi, false);
    // Width and height are taken separately: 40 by 10 and 20 by 30 give 40 by 30.
    out.cx = std::max(out.cx, s.cx);
    out.cy = std::max(out.cy, s.cy);
  }
  return out;
}

SIZE CsvMedia::GetInnerSize(int32_t dpi) const {
  SIZE largest{0, 0};
  for (CaaMedia* m : frames.Items()) {
    const SIZE s = PictureSize(m, dpi, true);
    if (s.cx > 0 && s.cy > 0) return s;
    largest.cx = std::max(largest.cx, s.cx);
    largest.cy = std::max(largest.cy, s.cy);
  }
  return largest;
}
