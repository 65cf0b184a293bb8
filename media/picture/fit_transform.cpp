#include "media/picture/fit_transform.h"

#include <algorithm>
#include <limits>

namespace {
// Toward zero, held to what an int32 holds: a box and target far apart in size (a crafted
// picture's resolution, an empty box) may place beyond it, or nowhere (NaN gives 0).
int32_t Trunc(double v) {
  constexpr double kLow = std::numeric_limits<int32_t>::min();
  constexpr double kHigh = std::numeric_limits<int32_t>::max();
  if (!(v == v)) return 0;
  return static_cast<int32_t>(std::clamp(v, kLow, kHigh));
}

// An empty box or a zero resolution has no scale: 0 rather than an infinity whose products
// with the box's zero edges would be NaN.
double Ratio(double n, double d) {
  return d != 0 ? n / d : 0;
}
}  // namespace

void CaaFitTransform::Compute(const RECT& s, double a, double b, const RECT& t, double c, double d,
                              CaaFitMode mode, double k, CaaFitTransform& out) {
  const double sw = double(s.right) - s.left, sh = double(s.bottom) - s.top;
  const double tw = double(t.right) - t.left, th = double(t.bottom) - t.top;
  double xs, ys;
  const int rule = mode & kCaaFitScaleMask;
  if (rule == kCaaFitNatural) {
    xs = Ratio(c, a);
    ys = Ratio(d, b);
  } else if (rule == kCaaFitStretch) {
    xs = Ratio(tw, sw);
    ys = Ratio(th, sh);
  } else {
    const double u = Ratio(Ratio(tw, sw), Ratio(c, a));
    const double v = Ratio(Ratio(th, sh), Ratio(d, b));
    double r = v;
    if (rule == kCaaFitFit) r = u < v ? u : v;
    if (rule == kCaaFitFill) r = u > v ? u : v;
    xs = a != 0 ? r * k * c / a : 0;
    ys = b != 0 ? r * k * d / b : 0;
  }
  out.m[0] = xs;
  out.m[1] = 0;
  out.m[2] = 0;
  out.m[3] = ys;
  // In doubles: a target edge less a truncated edge at the far end of the int32 range
  // overflows an int32.
  const auto edge = [](LONG target, double placed) -> double {
    return double(target) - Trunc(placed);
  };
  const double x1 = edge(t.left, s.left * xs), x2 = edge(t.right, s.right * xs);
  const double y1 = edge(t.top, s.top * ys), y2 = edge(t.bottom, s.bottom * ys);
  switch (mode & kCaaFitHorizontalMask) {
    case kCaaFitRight:
      out.m[4] = x2;
      break;
    case kCaaFitCentre:
      out.m[4] = (x1 + x2) * 0.5;
      break;
    default:
      out.m[4] = x1;
      break;
  }
  switch (mode & kCaaFitVerticalMask) {
    case kCaaFitBottom:
      out.m[5] = y2;
      break;
    case kCaaFitMiddle:
      out.m[5] = (y1 + y2) * 0.5;
      break;
    default:
      out.m[5] = y1;
      break;
  }
}

void CaaFitTransform::Apply(const CaaFitTransform& t, const RECT& in, RECT& out) {
  const double* m = t.m;
  RECT r;
  r.left = Trunc(m[0] * in.left + m[1] * in.top + m[4]);
  r.top = Trunc(m[2] * in.left + m[3] * in.top + m[5]);
  r.right = Trunc(m[0] * in.right + m[1] * in.bottom + m[4]);
  r.bottom = Trunc(m[2] * in.right + m[3] * in.bottom + m[5]);
  out = r;
}

void CaaFitTransform::ApplyPoint(const CaaFitTransform& t, const POINT& in, POINT& out) {
  const double* m = t.m;
  POINT p;
  p.x = Trunc(m[0] * in.x + m[1] * in.y + m[4]);
  p.y = Trunc(m[2] * in.x + m[3] * in.y + m[5]);
  out = p;
}

void CaaFitTransform::Normalize(RECT& r) {
  if (r.right < r.left) std::swap(r.left, r.right);
  if (r.bottom < r.top) std::swap(r.top, r.bottom);
}
