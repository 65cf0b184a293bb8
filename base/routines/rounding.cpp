/*
 * Rounds a double by scaling its magnitude until the wanted digits stand before the point,
 * rounding that to an integer and scaling back. RoundToSignificant and RoundToDecimals differ only
 * in how they pick the exponent; both end in RoundMantissa, which applies the mode and the sign.
 */
#include "base/routines/rounding.h"

#include <cmath>

long double PowerOfTen(int n) {
  long double r = 1.0L;
  const bool negative = n < 0;
  // Widened before negating, since the smallest int has no positive int counterpart.
  long long left = negative ? -static_cast<long long>(n) : n;
  while (left >= 8) {
    r = negative ? r / 1e8L : r * 1e8L;
    left -= 8;
  }
  while (left-- > 0) r = negative ? r / 10.0L : r * 10.0L;
  return r;
}

namespace {
// m × 10^e, dividing for negative e so that exact powers keep decimal results exact.
long double Scale(long double m, int e) {
  return e >= 0 ? m * PowerOfTen(e) : m / PowerOfTen(-e);
}
}  // namespace

double RoundMantissa(double m, int mode, bool positive, int e) {
  constexpr double kTolerance = 1e-6;
  double r;
  switch (mode) {
    case kRoundAwayFromZero: {
      const double f = std::floor(m);
      r = m > f + kTolerance ? std::ceil(m) : f;
      break;
    }
    case kRoundTowardZero: {
      const double c = std::ceil(m);
      r = m < c - kTolerance ? std::floor(m) : c;
      break;
    }
    case kRoundUp: {
      // These two modes depend on the sign, so it goes in before rounding and the result returns
      // directly: -2.5 rounds up to -2.
      const double s = positive ? m : -m;
      return static_cast<double>(
          Scale(s > std::floor(s) + kTolerance ? std::ceil(s) : std::floor(s), e));
    }
    case kRoundDown: {
      const double s = positive ? m : -m;
      return static_cast<double>(
          Scale(s < std::ceil(s) - kTolerance ? std::floor(s) : std::ceil(s), e));
    }
    default:
      r = std::floor(m + 0.5);
      break;
  }
  const double v = static_cast<double>(Scale(r, e));
  return positive ? v : -v;
}

double RoundToSignificant(double x, int n, int mode) {
  // Infinity and NaN have no digits to round; scaling them would never settle.
  if (!std::isfinite(x)) return x;
  const double m = std::fabs(x);
  // This also keeps zero away from log10.
  if (m < 1e-10) return 0.0;
  const long double low = PowerOfTen(n - 1), high = PowerOfTen(n);
  // For 1234.5 and n = 3, e is 3 - 2 = 1 and scaled is 123.45, which rounds to 123 and returns as
  // 1230. The loops below correct an exponent that log10 put one off near a power of ten.
  int e = static_cast<int>(std::floor(std::log10(m))) - (n - 1);
  long double scaled = Scale(m, -e);
  while (scaled < low) scaled = Scale(m, -(--e));
  while (scaled > high) scaled = Scale(m, -(++e));
  return RoundMantissa(static_cast<double>(scaled), mode, x >= 0, e);
}

double RoundToDecimals(double x, int n, int mode) {
  if (!std::isfinite(x)) return x;
  const double m = std::fabs(x);
  if (m < 1e-10) return 0.0;
  return RoundMantissa(static_cast<double>(Scale(m, n)), mode, x >= 0, -n);
}

double RoundSignificantHalfUp(double x, int n) {
  return RoundToSignificant(x, n, kRoundNearest);
}

// By magnitude 0.05 gives 2, the first limit it reaches being 0.01; zero gives 9 there but 0 by
// remainder.
int DecimalsForValue(double x, bool byMagnitude) {
  x = std::fabs(x);
  if (byMagnitude) {
    double limit = 1.0;
    for (int i = 0; i <= 8; ++i, limit /= 10.0)
      if (x >= limit) return i;
    return 9;
  }
  for (int i = 0; i <= 8; ++i) {
    const double step = static_cast<double>(PowerOfTen(-i));
    const double r = std::fmod(x, step);
    // 0.25 is not an exact multiple of the double nearest 0.01: a remainder just short of
    // the step counts as none, too.
    if (r < 1e-9 || step - r < 1e-9) return i;
  }
  return 9;
}
