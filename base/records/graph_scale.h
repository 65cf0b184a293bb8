#pragma once
// The scale of one graph axis: two limits in either direction (min above max runs the axis
// downwards), with what a graph needs to map values onto it, clamp them, stretch it with
// the mouse, round its limits for display and grow it to round limits when new data falls
// outside. Persistent.
#include <cstdint>

class CxxArchive;
class CxxClassOffers;

class CaaGraphScaleMinMax {
 public:
  // Values that stand for "no value": mapping and clamping pass them through.
  static constexpr double kNoValue = -999999.0;
  static constexpr double kNoValueToo = -999999.9;
  // Within this of the next whole number a value counts as that number.
  static constexpr double kTolerance = 0.00001;

  CaaGraphScaleMinMax() = default;
  CaaGraphScaleMinMax(double min, double max) : m_min(min), m_max(max) {}
  virtual ~CaaGraphScaleMinMax() = default;
  CaaGraphScaleMinMax(const CaaGraphScaleMinMax&) = default;
  CaaGraphScaleMinMax& operator=(const CaaGraphScaleMinMax&) = default;

  // The class's version record, then min and max as 8-byte doubles.
  virtual void Serialize(CxxArchive& archive);

  double GetMin() const { return m_min; }
  double GetMax() const { return m_max; }
  void SetMin(double min) { m_min = min; }
  void SetMax(double max) { m_max = max; }
  double GetRange() const { return m_max - m_min; }
  bool IsEqual(const CaaGraphScaleMinMax& other) const;
  bool IsEmpty() const { return m_min == m_max; }
  void Swap();
  void Normalise();
  // Swaps so that the scale rises in the direction of the sign `s`.
  void OrientTo(double s);

  bool Contains(double x) const;
  double Clamp(double x) const;
  // `x` of the scale `from` at the same place on this one; this min when `from` is empty.
  double Map(double x, const CaaGraphScaleMinMax& from) const;

  void ClampTo(const CaaGraphScaleMinMax& other);
  void Include(const CaaGraphScaleMinMax& other);
  void IncludeOriented(const CaaGraphScaleMinMax& other);
  void FitInside(const CaaGraphScaleMinMax& other);
  // Each limit with the factors of the scaled numbers: times `a`, then divided by `b`.
  void ScaleBy(int a, int b);

  // Stretching an axis about the pivot `p`, its end dragged from `old` to `now`.
  static bool ScaleAbout(double& value, double p, double now, double old);
  bool Zoom(double p, double now, double old);
  bool ZoomMax(double now, double old);
  bool ZoomMin(double now, double old);

  static double FloorTol(double x);
  static double CeilTol(double x);
  static int ExponentFloor(double x);
  static int ExponentCeil(double x);
  static double PowerOfTen(int n);
  // Integer digits of `x` that do not fit a text field of `width` with `decimals`.
  static int OverflowDigits(double x, int width, int decimals);
  static int ExponentForDigits(double x, int digits);
  static double RoundValue(double x, int mode, int decimals, int digits);
  void RoundLimits(int mode, int decimals, int digits);
  // The power of ten the axis divides its numbers by so that they fit the field.
  double DisplayFactor(int width, int decimals) const;
  double MagnitudeFraction() const;
  double MinimumStep() const;

  bool EnsureMinimumSpan(int decimals);
  bool EnsureMinimumSpanPositive(int decimals);
  static void RoundUpToStep(double& value, double span);
  static void RoundDownToStep(double& value, double span);
  static double NextTick(double value, double span, bool upwards, int decimals);
  // Grows the scale to round limits that hold `data`; false when it held them already.
  bool AutoScale(const CaaGraphScaleMinMax& data, int decimals);

 private:
  double m_min = 0.0;
  double m_max = 1.0;
};

// Offers "CaaGraphScaleMinMax" to the start-up registration.
void CaaOfferGraphScaleClasses(CxxClassOffers& offers);
