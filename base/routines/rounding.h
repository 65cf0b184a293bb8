#pragma once
// Rounding of values to significant digits or decimals under a rounding mode.

// Rounding modes: 0 nearest (halves away from zero), 1 away from zero, 2 toward zero,
// 3 toward +infinity, 4 toward -infinity. Modes 1-4 treat a value less than 1e-6 beyond an
// integer as that integer.
enum RoundingMode : int {
  kRoundNearest = 0,
  kRoundAwayFromZero = 1,
  kRoundTowardZero = 2,
  kRoundUp = 3,
  kRoundDown = 4,
};

long double PowerOfTen(int n);
double RoundToSignificant(double x, int n, int mode);
double RoundToDecimals(double x, int n, int mode);
double RoundSignificantHalfUp(double x, int n);
double RoundMantissa(double m, int mode, bool positive, int e);
// Decimals a value needs: by magnitude, or the fewest that leave no remainder (at most 9).
int DecimalsForValue(double x, bool byMagnitude);
