/*
 * Moves a rectangle between a back, a rest and a forward position over time. The position is kept
 * as one signed distance, negative towards the back, 0 at rest and positive towards the front,
 * from which the current rectangle is interpolated. Start fits the three rectangles to the current
 * one and sets the distance limits; after that, Tick picks a direction, NextDistance advances the
 * distance and SetPosition turns it into a rectangle. Start has to run before the first running
 * Tick, since the limits are zero until then. A shape whose three rectangles are equal counts as
 * having no movement, and the stepping methods leave it alone.
 */
#include "drawing/visuals/animation.h"

#include <algorithm>
#include <cmath>

#include "base/persist/archive.h"
#include "drawing/visuals/visual_base.h"
#include "scene/objects/scene_archive.h"

namespace {

int32_t CentreX(const RECT& r) {
  return r.left + (r.right - r.left) / 2;
}
int32_t CentreY(const RECT& r) {
  return r.top + (r.bottom - r.top) / 2;
}

// Rectangle a at xa to b at xb, at x.
RECT Interpolate(const RECT& a, double xa, const RECT& b, double xb, double x) {
  const double r = (x - xa) / (xb - xa);
  const double wa = a.right - a.left, wb = b.right - b.left;
  const double ha = a.bottom - a.top, hb = b.bottom - b.top;
  const double w = wa + r * (wb - wa);
  const double h = ha + r * (hb - ha);
  RECT out;
  out.left = static_cast<int32_t>(
      std::floor(CentreX(a) + r * (CentreX(b) - CentreX(a)) + 0.5 - w / 2));
  // Derived from the rounded width and not from its own interpolation, so that the rounding of the
  // left edge cannot change the size.
  out.right = out.left + static_cast<int32_t>(std::floor(w + 0.5));
  out.top = static_cast<int32_t>(
      std::floor(CentreY(a) + r * (CentreY(b) - CentreY(a)) + 0.5 - h / 2));
  out.bottom = out.top + static_cast<int32_t>(std::floor(h + 0.5));
  return out;
}

// Moves a rectangle relative to the old rest's top-left, scaled, onto the new top-left.
RECT Rescale(const RECT& r, const RECT& rest, const RECT& to, double fx, double fy) {
  auto sx = [&](int32_t v) {
    // Adding 0.5 before floor rounds to the nearest unit for negative offsets too, where a plain
    // cast would round towards zero.
    return static_cast<int32_t>(std::floor((v - rest.left) * fx + 0.5)) + to.left;
  };
  auto sy = [&](int32_t v) {
    return static_cast<int32_t>(std::floor((v - rest.top) * fy + 0.5)) + to.top;
  };
  return RECT{sx(r.left), sy(r.top), sx(r.right), sy(r.bottom)};
}

}  // namespace

void CsvAnimationShape::Serialize(CxxArchive& archive) {
  // The order and width of the fields are the stored format, so both branches must change
  // together. The modes take 16 unsigned bits: values outside 0 to 65535 would not come back
  // unchanged.
  if (archive.IsStoring()) {
    CsoPutI32(archive, interval);
    CsoPutU16(archive, static_cast<uint16_t>(mode));
    CsoPutU16(archive, static_cast<uint16_t>(stopMode));
    return;
  }
  interval = CsoGetI32(archive);
  mode = CsoGetU16(archive);
  stopMode = CsoGetU16(archive);
}

void CsvAnimationShape::Copy(const CsvAnimationShape& other) {
  interval = other.interval;
  mode = other.mode;
  stopMode = other.stopMode;
}

void CsvMovementShape::Serialize(CxxArchive& archive) {
  CsvAnimationShape::Serialize(archive);
  if (archive.IsStoring()) {
    // Stored as back, rest, forward, which is not the order of declaration.
    CxxArchiveWriteRect(archive, backRect);
    CxxArchiveWriteRect(archive, restRect);
    CxxArchiveWriteRect(archive, forwardRect);
    return;
  }
  CxxArchiveReadRect(archive, backRect);
  CxxArchiveReadRect(archive, restRect);
  CxxArchiveReadRect(archive, forwardRect);
}

// Takes over the timing alone, as the argument is known only as a CsvAnimationShape. FullCopy
// carries the rectangles as well.
void CsvMovementShape::Copy(const CsvAnimationShape& other) {
  CsvAnimationShape::Copy(other);
}

void CsvMovementShape::FullCopy(const CsvMovementShape& other) {
  CsvAnimationShape::Copy(other);
  forwardRect = other.forwardRect;
  restRect = other.restRect;
  backRect = other.backRect;
}

// Fits the movement to a rest rectangle that was moved or resized. With rest 0..100 becoming
// 50..250 the factor is 2, and a forward edge at 30 lands at 30 * 2 + 50 = 110.
void CsvMovementShape::RescaleRects(const RECT& newRect) {
  const int32_t rw = restRect.right - restRect.left;
  const int32_t rh = restRect.bottom - restRect.top;
  // A rest of zero width or height has no ratio, so that axis is moved without scaling.
  const double fx = rw == 0 ? 1.0 : double(newRect.right - newRect.left) / rw;
  const double fy = rh == 0 ? 1.0 : double(newRect.bottom - newRect.top) / rh;
  for (RECT* r : {&forwardRect, &backRect}) {
    // A rectangle equal to the rest must stay equal, or HasNoMovement would change its answer.
    // Scaling cannot promise that: from a rest of zero width it would give zero width again,
    // whatever the new one is.
    if (CsvRectEqual(*r, restRect))
      *r = newRect;
    else
      *r = Rescale(*r, restRect, newRect, fx, fy);
  }
  // Replaced last, because both rectangles above are scaled relative to the old rest.
  restRect = newRect;
}

bool CsvMovementShape::HasNoMovement() const {
  return CsvRectEqual(forwardRect, restRect) && CsvRectEqual(backRect, restRect);
}

void CsvMovementShape::ClearMovement() {
  forwardRect = restRect;
  backRect = restRect;
}

// Size differences count like centre offsets, so growing on the spot is a movement too. Between
// two squares of side 10, with centres 30 apart across and 40 down, the distance is 50.
double CsvRectDistance(const RECT& a, const RECT& b) {
  const double dcx = (a.left + a.right) / 2 - (b.left + b.right) / 2;
  const double dcy = (a.top + a.bottom) / 2 - (b.top + b.bottom) / 2;
  const double dw = (a.right - a.left) - (b.right - b.left);
  const double dh = (a.bottom - a.top) - (b.bottom - b.top);
  return std::sqrt(dcx * dcx + dcy * dcy + dw * dw + dh * dh);
}

void CsvMovement::Serialize(CxxArchive& archive) {
  shape.Serialize(archive);
  if (archive.IsStoring()) {
    CsoPutDouble(archive, minDistance);
    CsoPutDouble(archive, restDistance);
    CsoPutDouble(archive, maxDistance);
    CxxArchiveWriteRect(archive, reserved);
    CsoPutDouble(archive, currentDistance);
    CsoPutU32(archive, lastTick);
    CsoPutI32(archive, reversed);
    CsoPutI32(archive, forwards);
    CsoPutDouble(archive, speed);
    CxxArchiveWriteRect(archive, currentRect);
    return;
  }
  minDistance = CsoGetDouble(archive);
  restDistance = CsoGetDouble(archive);
  maxDistance = CsoGetDouble(archive);
  CxxArchiveReadRect(archive, reserved);
  currentDistance = CsoGetDouble(archive);
  lastTick = CsoGetU32(archive);
  reversed = CsoGetI32(archive);
  forwards = CsoGetI32(archive);
  speed = CsoGetDouble(archive);
  CxxArchiveReadRect(archive, currentRect);
}

void CsvMovement::Copy(const CsvMovement& other) {
  // FullCopy is needed here, as Copy would leave the rectangles behind.
  shape.FullCopy(other.shape);
  forwards = other.forwards;
  speed = other.speed;
  currentRect = other.currentRect;
  minDistance = other.minDistance;
  restDistance = other.restDistance;
  maxDistance = other.maxDistance;
  reserved = other.reserved;
  currentDistance = other.currentDistance;
  lastTick = other.lastTick;
  reversed = other.reversed;
}

// Takes effect at the next Tick, for the whole time since the previous one, because lastTick is
// not touched here.
void CsvMovement::SetSpeed(double newSpeed, bool newForwards) {
  forwards = newForwards ? 1 : 0;
  if (newSpeed != speed) speed = newSpeed;
}

bool CsvMovement::Reset() {
  if (shape.HasNoMovement()) return false;
  currentRect = shape.restRect;
  return true;
}

void CsvMovement::Start(uint32_t now) {
  if (shape.HasNoMovement()) return;
  // Reads currentRect, so the caller must set it to the visual's present place beforehand.
  shape.RescaleRects(currentRect);
  // With the back 30 away and the front 50 away, the limits become -30, 0 and 50.
  minDistance = -CsvRectDistance(shape.backRect, shape.restRect);
  restDistance = 0;
  maxDistance = CsvRectDistance(shape.restRect, shape.forwardRect);
  currentDistance = 0;
  lastTick = now;
  reversed = 0;
}

// Returns the distance to go to next; direction is 1 or -1. It stores nothing but the reversed
// flag, so the result must be handed to SetPosition.
double CsvMovement::NextDistance(uint32_t now, int32_t direction) {
  const uint32_t elapsed = now - lastTick;  // unsigned: wrap-around safe
  const double cur = currentDistance;
  double d = (maxDistance - minDistance) * direction;
  // At speed 1 one interval covers the whole travel. From -30 to 50 that is 80, so 500 of 5000
  // ticks move it by 8. With interval 0 the step is the full travel at once.
  if (shape.interval != 0) d = d * speed * elapsed / shape.interval;
  const double next = cur + d;
  // The rest is not skipped: a step from -4 to 4 stops at 0, and the next one goes on from there.
  if ((direction > 0 && cur < restDistance && next > restDistance) ||
      (direction < 0 && cur > restDistance && next < restDistance))
    return restDistance;
  if (shape.mode == kCsvModeStep)
    return direction > 0 ? std::min(next, maxDistance) : std::max(next, minDistance);
  if (shape.mode == kCsvModeBounce) {
    if (direction > 0 && next >= maxDistance) {
      // Tick combines this flag with forwards, so the next step runs the other way.
      reversed = !reversed;
      return maxDistance;
    }
    if (direction < 0 && next <= minDistance) {
      reversed = !reversed;
      return minDistance;
    }
    return next;
  }
  // Looping shows the end position for one step and then jumps to the opposite end. The exact
  // comparison works because std::min returned maxDistance itself on arrival.
  if (direction > 0) return cur == maxDistance ? minDistance : std::min(next, maxDistance);
  return cur == minDistance ? maxDistance : std::max(next, minDistance);
}

bool CsvMovement::SetPosition(uint32_t now, double x) {
  // Updated even when nothing moves, so that time spent standing still is not made up for later in
  // one leap.
  lastTick = now;
  if (x == currentDistance) return false;
  currentDistance = x;
  // The limits get their stored rectangles exactly, without rounding. Testing them first also
  // ensures that the interpolation below has two different ends, even when one side has no travel.
  if (x == restDistance)
    currentRect = shape.restRect;
  else if (x <= minDistance)
    currentRect = shape.backRect;
  else if (x >= maxDistance)
    currentRect = shape.forwardRect;
  else if (x < restDistance)
    currentRect = Interpolate(shape.backRect, minDistance, shape.restRect, restDistance, x);
  else
    currentRect = Interpolate(shape.restRect, restDistance, shape.forwardRect, maxDistance, x);
  return true;
}

// Returns whether the distance changed, which tells the caller to move and redraw. In design the
// movement is put back to rest; while the device is off the stop mode decides, and freezing simply
// keeps x.
bool CsvMovement::Tick(uint32_t now, bool design, bool on) {
  if (shape.HasNoMovement()) return false;
  double x = currentDistance;
  if (design) {
    x = restDistance;
  } else {
    // Forwards and reversed cancel out: the direction is 1 when exactly one of them is set.
    const int32_t direction = (forwards != 0) != (reversed != 0) ? 1 : -1;
    if (on) {
      x = NextDistance(now, direction);
    } else if (shape.stopMode == kCsvStopJump) {
      x = restDistance;
    } else if (shape.stopMode == kCsvStopRunOn && currentDistance != restDistance) {
      int32_t toward = direction;
      // Step and bounce return to the rest by the shorter way. A loop keeps its direction instead:
      // from 20 going forwards it runs to the end, jumps to the back and comes up to 0 from there.
      if (shape.mode != kCsvModeLoop && shape.mode >= 0 && shape.mode <= 1)
        toward = currentDistance < restDistance ? 1 : -1;
      x = NextDistance(now, toward);
      // Stops at the rest rather than running past it.
      if ((toward > 0 && currentDistance < restDistance && x > restDistance) ||
          (toward < 0 && currentDistance > restDistance && x < restDistance))
        x = restDistance;
    }
  }
  return SetPosition(now, x);
}
