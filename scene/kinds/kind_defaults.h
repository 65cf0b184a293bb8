#pragma once
// What a new device of some kinds starts with: default state sounds and on-thresholds.
#include <cstdint>

// File names of the default sounds of a kind (in the program's "Sounds" folder); null
// where the kind has no default for that entry.
struct CsdKindSounds {
  const char16_t* goesOn = nullptr;
  const char16_t* goesOff = nullptr;
  const char16_t* isOn = nullptr;
};

// The default sounds of a kind; all null for kinds without any.
CsdKindSounds CsdKindDefaultSounds(int32_t kind);

// The class default on-threshold of level inputs and accelerometers.
inline constexpr double CsdLevelDefaultThreshold = 10.0;

// The on-threshold a new object of this type and kind starts with (only level inputs,
// type 2, and accelerometers, type 23, differ by kind).
double CsdKindDefaultThreshold(int32_t objectType, int32_t kind);
