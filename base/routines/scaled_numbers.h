#pragma once
// Scaled numbers: an integer or double with a power-of-ten factor. A positive factor k means
// value = number × k, a negative factor −k value = number ÷ k, 1 the number itself.
// 0 is no factor; the routines treat it as 1.

double ApplyFactor(double x, int f);
double RemoveFactor(double x, int f);
double ScaleByFactor(double x, int from, int to);
int InverseFactor(int f);
int ConvertScaledInt(int a, int from, int to);
bool MulClamp(int a, int* out, int b);
bool MulDivExact(int a, int* out, int b, int c);
// a × b ÷ c to the nearest integer, halves away from zero, with a 64-bit product; -1 when c is
// 0 or the quotient does not fit an int.
int MulDiv(int a, int b, int c);
bool ConvertScaledIntExact(int a, int from, int to, int* out);
int CompareScaled(double a, int fa, double c, int fc);
int CompareScaledInt(int a, int fa, int c, int fc);
int DecimalsForScaledInt(int a, int f, bool byMagnitude);
