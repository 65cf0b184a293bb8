#pragma once
// 16.16 arithmetic shared by the Quillon files.
#include <cstdint>

// The product of a 16.16 matrix entry and a coordinate, formed from the 16-bit halves of
// their magnitudes; a product too large for the result counts as 0.
int32_t DrawFixMul(int32_t m, int32_t v);
// A real number truncated toward zero into 32 bits, saturating (NaN gives 0).
int32_t DrawTruncate(double x);
