/*
 * Draws 15-bit numbers from one linear congruential state shared by the whole process, and makes
 * uniform ranges from them by drawing again past the last whole multiple of the range.
 */
#include "flowchart/sentences/line_random.h"

#include <chrono>

namespace {

uint32_t& State() {
  // Runs on the first call; a Seed made before any draw overwrites this clock value.
  static uint32_t state =
      static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  return state;
}

}  // namespace

int32_t CsmRandom15::Draw() {
  uint32_t& s = State();
  s = s * 214013u + 2531011u;
  return static_cast<int32_t>((s >> 16) & 0x7FFFu);
}

void CsmRandom15::Seed(uint32_t seed) {
  State() = seed;
}

int64_t CsmRandom15::Uniform(int64_t n) {
  if (n < 1) return 0;
  if (n == kMax + 1) return Draw();
  if (n <= kMax) {
    // The largest multiple of n not above 32767: for n = 10 it is 32760, so draws of 32760 and up
    // are repeated.
    const int32_t limit = static_cast<int32_t>(n) * (kMax / static_cast<int32_t>(n));
    int32_t v;
    do v = Draw();
    while (v >= limit);
    return v % n;
  }
  // One draw cannot cover the range (its limit would be 0 and the loop endless): take
  // 45 bits from three draws.
  const uint64_t span = uint64_t{1} << 45;
  const uint64_t un = static_cast<uint64_t>(n);
  const uint64_t limit = un >= span ? span : un * (span / un);
  uint64_t v;
  do {
    v = (static_cast<uint64_t>(Draw()) << 30) | (static_cast<uint64_t>(Draw()) << 15) |
        static_cast<uint64_t>(Draw());
  } while (v >= limit);
  return static_cast<int64_t>(v % un);
}
