#include "media/picture/fit_transform.h"

#include <algorithm>

namespace {
int32_t Trunc(double v) {
  return static_cast<int32_t>(v);
}
}  // namespace

void CaaFitTransform::Compute(const RECT& s, double a, double b, const RECT& t, double c, double d,
                              CaaFitMode mode, double k, CaaFitTransform& out) {
  const double sw = s.right - s.left, sh = s.bottom - s.top;
  const double tw = t.right - t.left, th = t.bottom - t.top;
  double xs, ys;
  const int rule = mode & kCaaFitScaleMask;
  if (rule == kCaaFitNatural) {
    xs = c / a;
    ys = d / b;
  } else if (rule == kCaaFitStretch) {
    xs = tw / sw;
    ys = th / sh;
  } else {
    const double u = (tw / sw) / (c / a);
    const double v = (th / sh) / (d / b);
    double r = v;
    if (rule == kCaaFitFit) r = u < v ? u : v;
    if (rule == kCaaFitFill) r = u > v ? u : v;
    xs = r * k * c / a;
    ys = r * k * d / b;
  }
  out.m[0] = xs;
  out.m[1] = 0;
  out.m[2] = 0;
  out.m[3] = ys;
  const double x1 = t.left - Trunc(s.left * xs), x2 = t.right - Trunc(s.right * xs);
  const double y1 = t.top - Trunc(s.top * ys), y2 = t.bottom - Trunc(s.bottom * ys);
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
