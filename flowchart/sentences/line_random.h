#pragma once
// The 15-bit pseudo-random generator the sentences draw from (0 to 32767 per draw, the
// range the program's random numbers were made for), independent of the C library's.
#include <cstdint>

class CsmRandom15 {
 public:
  static constexpr int32_t kMax = 32767;

  // One draw, 0 to kMax.
  static int32_t Draw();
  static void Seed(uint32_t seed);
  // A uniform whole number from 0 to n - 1 without modulo bias; 0 for n below 1. Ranges
  // wider than one draw combine several draws.
  static int64_t Uniform(int64_t n);
};
