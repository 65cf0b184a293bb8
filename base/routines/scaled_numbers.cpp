/*
 * Converts, multiplies and compares numbers that carry a factor. Integer conversion goes through
 * an exact fraction in 128-bit arithmetic, and reports whether anything was truncated or clamped.
 * Comparison relies on that report: it stays in integers while one side converts exactly and falls
 * back to doubles otherwise.
 */
#include "base/routines/scaled_numbers.h"

#include <cstdint>
#include <limits>

#include "base/routines/rounding.h"

namespace {
constexpr int64_t kIntMin = std::numeric_limits<int32_t>::min();
constexpr int64_t kIntMax = std::numeric_limits<int32_t>::max();

// The factor as the fraction num / den of one unit.
struct Fraction {
  __int128 num, den;
};

Fraction FactorFraction(int f) {
  if (f == 0) f = 1;
  if (f > 0) return {f, 1};
  // Widened before negating, so the smallest int is a valid factor.
  return {1, -static_cast<__int128>(f)};
}

__int128 Gcd(__int128 a, __int128 b) {
  while (b != 0) {
    const __int128 t = a % b;
    a = b;
    b = t;
  }
  return a < 0 ? -a : a;
}

// a with factor `from` as a number with factor `to`: a × ratio, truncated toward zero.
// `exact` tells whether nothing was lost; `clamped` whether it left the int32 range.
int Convert(int a, int from, int to, bool* exact, bool* clamped) {
  const Fraction f = FactorFraction(from), t = FactorFraction(to);
  // From -100 to -1000 the ratio is 1000 / 100, reduced to 10 / 1, so 5 becomes 50. From 1 to 1000
  // it is 1 / 1000, and 1500 becomes 1, inexact.
  __int128 num = f.num * t.den, den = f.den * t.num;
  const __int128 g = Gcd(num, den);
  num /= g;
  den /= g;
  const __int128 product = static_cast<__int128>(a) * num;
  __int128 q = product / den;
  *exact = product % den == 0;
  *clamped = q < kIntMin || q > kIntMax;
  if (q < kIntMin) q = kIntMin;
  if (q > kIntMax) q = kIntMax;
  return static_cast<int>(q);
}

int Sign(double d) {
  return d > 0 ? 1 : (d < 0 ? -1 : 0);
}
}  // namespace

double ApplyFactor(double x, int f) {
  if (f > 0) return x * f;
  if (f < 0) return x / -static_cast<double>(f);
  return x;
}

double RemoveFactor(double x, int f) {
  if (f > 0) return x / f;
  if (f < 0) return x * -static_cast<double>(f);
  return x;
}

double ScaleByFactor(double x, int from, int to) {
  return RemoveFactor(ApplyFactor(x, from), to);
}

int InverseFactor(int f) {
  return f == 1 ? 1 : -f;
}

int ConvertScaledInt(int a, int from, int to) {
  if (from == to) return a;
  bool exact, clamped;
  return Convert(a, from, to, &exact, &clamped);
}

// Stores the nearer int limit on overflow and answers false: 100000 × 100000 stores 2147483647.
bool MulClamp(int a, int* out, int b) {
  int64_t p = static_cast<int64_t>(a) * b;
  const bool clamped = p < kIntMin || p > kIntMax;
  if (p < kIntMin) p = kIntMin;
  if (p > kIntMax) p = kIntMax;
  if (out) *out = static_cast<int>(p);
  return !clamped;
}

// When the division leaves a remainder, out receives the undivided product: 7 × 1 ÷ 2 stores 7 and
// answers false. A product beyond int fails even where the quotient would fit.
bool MulDivExact(int a, int* out, int b, int c) {
  int p = 0;
  if (!MulClamp(a, &p, b)) {
    if (out) *out = p;
    return false;
  }
  // The tests before the remainder must stay in front: dividing by 0, or the smallest int by -1,
  // is undefined.
  if (c != 0 && !(c == -1 && p == kIntMin) && p % c == 0) {
    if (out) *out = p / c;
    return true;
  }
  if (out) *out = p;
  return false;
}

int MulDiv(int a, int b, int c) {
  if (c == 0) return -1;
  const int64_t product = static_cast<int64_t>(a) * b;
  // With the divisor made positive, the dividend's sign alone decides which way the half is added:
  // -7 ÷ 2 becomes (-7 - 1) ÷ 2 = -4.
  const int64_t divisor = c < 0 ? -static_cast<int64_t>(c) : c;
  const int64_t dividend = c < 0 ? -product : product;
  // Truncating division rounds halves away from zero once half the divisor is added to
  // the magnitude.
  const int64_t q = (dividend + (dividend < 0 ? -divisor / 2 : divisor / 2)) / divisor;
  return q < kIntMin || q > kIntMax ? -1 : static_cast<int>(q);
}

bool ConvertScaledIntExact(int a, int from, int to, int* out) {
  bool exact = true, clamped = false;
  const int r = from == to ? a : Convert(a, from, to, &exact, &clamped);
  if (out) *out = r;
  return exact && !clamped;
}

// The side with the smaller factor is brought to the larger one: 2500 with factor 1 against 2 with
// factor 1000 compares 2.5 with 2.
int CompareScaled(double a, int fa, double c, int fc) {
  if (fa == 0) fa = 1;
  if (fc == 0) fc = 1;
  if (fa == fc) return Sign(a - c);
  if (fa < fc)
    a = ScaleByFactor(a, fa, fc);
  else
    c = ScaleByFactor(c, fc, fa);
  return a > c ? 1 : (a < c ? -1 : 0);
}

// 1500 with factor 1 does not convert exactly to factor 1000, but 1 with factor 1000 becomes 1000,
// so 1500 is the greater without using doubles.
int CompareScaledInt(int a, int fa, int c, int fc) {
  if (fa == fc) return a > c ? 1 : (a < c ? -1 : 0);
  int converted = 0;
  if (ConvertScaledIntExact(a, fa, fc, &converted))
    return converted > c ? 1 : (converted < c ? -1 : 0);
  if (ConvertScaledIntExact(c, fc, fa, &converted))
    return a > converted ? 1 : (a < converted ? -1 : 0);
  return CompareScaled(a, fa, c, fc);
}

int DecimalsForScaledInt(int a, int f, bool byMagnitude) {
  if (f > 0) return 0;
  int decimals;
  switch (f) {
    case -10:
      decimals = 1;
      break;
    case -100:
      decimals = 2;
      break;
    case -1000:
      decimals = 3;
      break;
    case -1000000:
      decimals = 6;
      break;
    case -1000000000:
      decimals = 9;
      break;
    default:
      return DecimalsForValue(ApplyFactor(a, f), byMagnitude);
  }
  // Each trailing zero saves one decimal: 1250 with factor -1000 is 1.25 and drops from 3 to 2.
  // The power is 64-bit because after nine rounds it reaches 10^10.
  int64_t power = 10;
  const int start = decimals;
  for (int i = 0; i < start; ++i, power *= 10)
    if (a % power == 0) --decimals;
  return decimals;
}
