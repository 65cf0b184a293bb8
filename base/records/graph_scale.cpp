/*
 * Keeps and adjusts the two limits of an axis that may run either way. Methods that need an order
 * work on the sorted limits and then put the direction back or choose it by sign. Growing for new
 * data goes through AutoScale: a sorted copy takes in the data, gets a minimum span, is rounded
 * outwards, and is written back in the axis's own direction. Rounding and exponents go through
 * FloorTol and CeilTol, so floating-point noise near a whole number does not move a result by one.
 */
#include "base/records/graph_scale.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "base/files/class_version.h"
#include "base/persist/archive.h"
#include "base/persist/class_startup.h"
#include "base/routines/rounding.h"
#include "base/routines/scaled_numbers.h"

namespace {

constexpr const char* kClassName = "CaaGraphScaleMinMax";

bool IsMarker(double x) {
  return x == CaaGraphScaleMinMax::kNoValue || x == CaaGraphScaleMinMax::kNoValueToo;
}

bool Descends(double min, double max) {
  return min > max;
}

}  // namespace

void CaaGraphScaleMinMax::Serialize(CxxArchive& archive) {
  if (archive.IsStoring()) {
    CxxSerializeClassVersion(archive, kClassName);
    archive.PutDouble(m_min);
    archive.PutDouble(m_max);
    return;
  }
  if (CxxSerializeClassVersion(archive, kClassName) == 0) return;
  archive.GetDouble(m_min);
  archive.GetDouble(m_max);
}

bool CaaGraphScaleMinMax::IsEqual(const CaaGraphScaleMinMax& other) const {
  return m_min == other.m_min && m_max == other.m_max;
}

void CaaGraphScaleMinMax::Swap() {
  std::swap(m_min, m_max);
}

void CaaGraphScaleMinMax::Normalise() {
  if (m_min > m_max) Swap();
}

void CaaGraphScaleMinMax::OrientTo(double s) {
  // Negative only when the signs differ, so an empty scale or s = 0 changes nothing.
  if ((m_max - m_min) * s < 0) Swap();
}

bool CaaGraphScaleMinMax::Contains(double x) const {
  if (m_min <= m_max) return m_min <= x && x <= m_max;
  return m_max <= x && x <= m_min;
}

double CaaGraphScaleMinMax::Clamp(double x) const {
  if (IsMarker(x)) return x;
  // std::clamp needs its lower bound first, and a descending axis has the limits the other way
  // round.
  return std::clamp(x, std::min(m_min, m_max), std::max(m_min, m_max));
}

double CaaGraphScaleMinMax::Map(double x, const CaaGraphScaleMinMax& from) const {
  if (IsMarker(x)) return x;
  if (from.IsEmpty()) return m_min;
  // The division is why an empty `from` returned above. 2 on 0..10 mapped to 100..0 gives 100 + 2
  // * -100 / 10 = 80.
  return m_min + (x - from.m_min) * (m_max - m_min) / (from.m_max - from.m_min);
}

void CaaGraphScaleMinMax::ClampTo(const CaaGraphScaleMinMax& other) {
  const double lo = std::min(other.m_min, other.m_max), hi = std::max(other.m_min, other.m_max);
  // Each limit moves on its own, so 20..30 clamped to 0..10 collapses to 10..10; FitInside then
  // takes the other scale whole.
  m_min = std::clamp(m_min, lo, hi);
  m_max = std::clamp(m_max, lo, hi);
}

void CaaGraphScaleMinMax::Include(const CaaGraphScaleMinMax& other) {
  const double lo = std::min(other.m_min, other.m_max), hi = std::max(other.m_min, other.m_max);
  // An empty scale takes the second branch and comes out descending: 5..5 including 0..10 becomes
  // 10..0. IncludeOriented then turns it to the other's direction.
  if (m_max > m_min) {
    m_min = std::min(m_min, lo);
    m_max = std::max(m_max, hi);
  } else {
    m_max = std::min(m_max, lo);
    m_min = std::max(m_min, hi);
  }
}

void CaaGraphScaleMinMax::IncludeOriented(const CaaGraphScaleMinMax& other) {
  Include(other);
  if (GetRange() * other.GetRange() < 0) Swap();
}

void CaaGraphScaleMinMax::FitInside(const CaaGraphScaleMinMax& other) {
  ClampTo(other);
  if (IsEmpty()) {
    *this = other;
  } else if (GetRange() * other.GetRange() < 0) {
    Swap();
  }
}

void CaaGraphScaleMinMax::ScaleBy(int a, int b) {
  m_min = ScaleByFactor(m_min, a, b);
  m_max = ScaleByFactor(m_max, a, b);
}

bool CaaGraphScaleMinMax::ScaleAbout(double& value, double p, double now, double old) {
  if (value == p) return true;
  // now == p would collapse the axis and old == p would divide by zero. With p = 0, dragging 5 to
  // 4 takes a limit of 10 to 8.
  if (now == p || old == p) return false;
  const double e = p + (value - p) * (now - p) / (old - p);
  // Infinite or not a number: the drag would leave the axis nowhere.
  if (!(std::fabs(e) <= DBL_MAX)) return false;
  value = e;
  return true;
}

bool CaaGraphScaleMinMax::Zoom(double p, double now, double old) {
  return ScaleAbout(m_max, p, now, old) && ScaleAbout(m_min, p, now, old);
}

bool CaaGraphScaleMinMax::ZoomMax(double now, double old) {
  return ScaleAbout(m_max, m_min, now, old);
}

bool CaaGraphScaleMinMax::ZoomMin(double now, double old) {
  return ScaleAbout(m_min, m_max, now, old);
}

double CaaGraphScaleMinMax::FloorTol(double x) {
  const double up = std::ceil(x);
  return std::fabs(x - up) <= kTolerance ? up : std::floor(x);
}

double CaaGraphScaleMinMax::CeilTol(double x) {
  const double down = std::floor(x);
  return std::fabs(x - down) <= kTolerance ? down : std::ceil(x);
}

int CaaGraphScaleMinMax::ExponentFloor(double x) {
  // Zero has no logarithm, so the callers here rule it out first.
  return static_cast<int>(FloorTol(std::log10(std::fabs(x))));
}

int CaaGraphScaleMinMax::ExponentCeil(double x) {
  return static_cast<int>(CeilTol(std::log10(std::fabs(x))));
}

double CaaGraphScaleMinMax::PowerOfTen(int n) {
  return static_cast<double>(::PowerOfTen(n));
}

int CaaGraphScaleMinMax::OverflowDigits(double x, int width, int decimals) {
  if (x == 0) return 0;
  // The decimal point takes a place too. 123456 in width 6 with 2 decimals has 3 places for 6
  // digits, so the answer is 3; a minus sign makes it 4. A negative answer is spare room.
  int available = decimals != 0 ? width - decimals - 1 : width;
  if (x < 0) --available;
  return ExponentFloor(x) + 1 - available;
}

int CaaGraphScaleMinMax::ExponentForDigits(double x, int digits) {
  if (x == 0) return 0;
  return ExponentCeil(x) + std::max(digits - 2, 0) - 1;
}

double CaaGraphScaleMinMax::RoundValue(double x, int mode, int decimals, int digits) {
  return RoundToDecimals(RoundToSignificant(x, digits, mode), decimals, mode);
}

void CaaGraphScaleMinMax::RoundLimits(int mode, int decimals, int digits) {
  if (mode > 4) return;
  int maxMode = mode, minMode = mode;
  // On a descending axis m_max is the lower end, so outwards means rounding it down.
  const bool ascending = m_max - m_min >= 0;
  if (mode == kRoundAwayFromZero) {  // outwards
    maxMode = ascending ? kRoundUp : kRoundDown;
    minMode = ascending ? kRoundDown : kRoundUp;
  } else if (mode == kRoundTowardZero) {  // inwards
    maxMode = ascending ? kRoundDown : kRoundUp;
    minMode = ascending ? kRoundUp : kRoundDown;
  }
  m_max = RoundValue(m_max, maxMode, decimals, digits);
  m_min = RoundValue(m_min, minMode, decimals, digits);
}

double CaaGraphScaleMinMax::DisplayFactor(int width, int decimals) const {
  // The span always keeps room for a sign.
  const int over =
      std::max({OverflowDigits(m_min, width, decimals), OverflowDigits(m_max, width, decimals),
                OverflowDigits(-std::fabs(m_max - m_min), width, decimals)});
  // 1 to 3 digits too many give 1000, 4 give 1000000.
  if (over <= 0) return 1.0;
  // In engineering steps: thousands, millions ...
  return PowerOfTen((over + 2) / 3 * 3);
}

double CaaGraphScaleMinMax::MagnitudeFraction() const {
  return std::max(std::fabs(m_min), std::fabs(m_max)) / 10000.0;
}

double CaaGraphScaleMinMax::MinimumStep() const {
  const double fraction = MagnitudeFraction();
  if (fraction == 0) return static_cast<double>(0.001f);
  // Limits 0..250 give a fraction of 0.025, whose rounded-up exponent is -1: a step of 0.1.
  return PowerOfTen(ExponentCeil(fraction));
}

bool CaaGraphScaleMinMax::EnsureMinimumSpan(int decimals) {
  const double u = PowerOfTen(-decimals);
  const bool descending = Descends(m_min, m_max);
  double lo = std::min(m_min, m_max), hi = std::max(m_min, m_max);
  // Rounding the difference keeps noise from making a span of exactly u look too small. With u =
  // 0.01, 5..5 becomes 4.99..5.01, while a limit at zero stays: 0..0.001 becomes 0..0.01.
  if (RoundToDecimals(hi - lo, 6, kRoundNearest) < u) {
    if (lo == 0 && hi == 0) {
      lo = -u;
      hi = u;
    } else if (lo == 0) {
      hi = u;
    } else if (hi == 0) {
      lo = -u;
    } else {
      hi = lo + u;
      lo = lo - u;
    }
  }
  m_min = descending ? hi : lo;
  m_max = descending ? lo : hi;
  return true;
}

bool CaaGraphScaleMinMax::EnsureMinimumSpanPositive(int decimals) {
  CaaGraphScaleMinMax copy(*this);
  copy.EnsureMinimumSpan(decimals);
  copy.Normalise();
  if (copy.m_min < 0) {
    // Shifts rather than cuts, keeping the span: -1..4 becomes 0..5.
    copy.m_max -= copy.m_min;
    copy.m_min = 0;
  }
  const bool changed = !IsEqual(copy);
  *this = copy;
  return changed;
}

namespace {

// The unit that leaves between 2 and 20 units in `b`: whole units from 2 up, fractions
// below.
void RoundToStep(double& v, double span, bool up) {
  double b = std::fabs(v);
  // A value near zero gives no useful size, so the span picks the unit. 37 falls under 20 * 10, so
  // its unit is 10 and it rounds to 40 or 30.
  if (b < 0.00001 || b > span) b = span;
  if (b >= 2) {
    double unit = 100000;
    for (double u : {1.0, 10.0, 100.0, 1000.0, 10000.0})
      if (20 * u > b) {
        unit = u;
        break;
      }
    v = (up ? CaaGraphScaleMinMax::CeilTol(v / unit) : CaaGraphScaleMinMax::FloorTol(v / unit)) *
        unit;
    return;
  }
  // Here unit is the inverse, 10 for tenths: 0.37 becomes 3.7, then 0.4 or 0.3.
  const double unit = b >= 0.2 ? 10 : (b >= 0.02 ? 100 : 1000);
  v = (up ? CaaGraphScaleMinMax::CeilTol(v * unit) : CaaGraphScaleMinMax::FloorTol(v * unit)) /
      unit;
}

}  // namespace

void CaaGraphScaleMinMax::RoundUpToStep(double& value, double span) {
  RoundToStep(value, span, true);
}

void CaaGraphScaleMinMax::RoundDownToStep(double& value, double span) {
  RoundToStep(value, span, false);
}

double CaaGraphScaleMinMax::NextTick(double value, double span, bool upwards, int decimals) {
  const double u = PowerOfTen(-decimals);
  const double m = std::max(std::fabs(span), u);
  const int e = ExponentFloor(m);
  const double lead = FloorTol(m / PowerOfTen(e));
  // Steps are 1, 2 or 5 times a power of ten, about a tenth of the span: a span of 50 gives 5, so
  // upwards from 12 comes 15.
  const double k = lead >= 4 ? 5 : (lead >= 2 ? 2 : 1);
  const double step = std::max(k * PowerOfTen(e - 1), u);
  const double t = value / step;
  double w = std::trunc(t);
  const double away = t >= 0 ? w + 1 : w - 1;
  // A value a hair short of a tick counts as on it, so the next tick is a full step on.
  if (std::fabs(away - t) <= kTolerance) w = away;
  const int direction = upwards ? 1 : -1;
  double b = (w + direction) * step;
  if (std::fabs(b - value) < u / 2) b = (w + 2 * direction) * step;
  return RoundToDecimals(b, decimals, upwards ? kRoundUp : kRoundDown);
}

bool CaaGraphScaleMinMax::AutoScale(const CaaGraphScaleMinMax& data, int decimals) {
  if (Contains(data.m_min) && Contains(data.m_max)) return false;
  CaaGraphScaleMinMax copy(*this);
  copy.Normalise();
  copy.Include(data);
  copy.EnsureMinimumSpan(decimals);
  const double s = copy.m_max - copy.m_min;
  RoundUpToStep(copy.m_max, s);
  RoundDownToStep(copy.m_min, s);
  double newMin = copy.m_min, newMax = copy.m_max;
  if (m_max > 0 && m_min < 0) {
    // Zero stays where it was on the axis.
    const double h = m_max * copy.m_min / m_min;
    // h is the maximum that fits the new minimum. -10..10 with data up to 37 rounds to -10..40; h
    // is 10, so the minimum grows to -10 * 40 / 10 = -40.
    if (copy.m_max <= h) {
      newMax = h;
    } else {
      newMin = m_min * copy.m_max / m_max;
    }
  }
  // The copy was ascending; a descending axis gets its direction back.
  if ((m_max - m_min) * (newMax - newMin) < 0) std::swap(newMin, newMax);
  m_min = newMin;
  m_max = newMax;
  return true;
}

void CaaOfferGraphScaleClasses(CxxClassOffers& offers) {
  offers.Offer<CaaGraphScaleMinMax>(kClassName);
}
