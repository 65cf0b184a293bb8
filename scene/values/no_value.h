#pragma once
// The marker of an empty number: any arithmetic or comparison that meets it gives no
// value (or false).
#include <bit>
#include <cstdint>

inline constexpr double CsdNoValue = std::bit_cast<double>(uint64_t{0xFFEE42C58605AD0Eull});

inline constexpr bool CsdIsNoValue(double x) {
  return x == CsdNoValue;
}
