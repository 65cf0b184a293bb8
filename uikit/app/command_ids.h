#pragma once
// The program's command ids (32768 and above) as wx window and menu ids. wx accepts menu
// ids only below 0x7FFF, so every command travels through wx shifted down by a fixed
// offset; the shifted range 2768-32767 leaves wx's own ids (4999-5999) to the commands
// 34999-35999, which the program does not use.
#include <cstdint>

inline constexpr int32_t kCaaCommandIdOffset = 30000;
inline constexpr int32_t kCaaFirstCommandId = 32768;
inline constexpr int32_t kCaaLastCommandId = 32767 + kCaaCommandIdOffset;

constexpr int CaaWxId(int32_t command) { return static_cast<int>(command - kCaaCommandIdOffset); }
constexpr int32_t CaaCommandId(int wxId) { return wxId + kCaaCommandIdOffset; }
constexpr bool CaaIsCommandWxId(int wxId) {
  return wxId >= CaaWxId(kCaaFirstCommandId) && wxId <= CaaWxId(kCaaLastCommandId) &&
         !(wxId >= 4999 && wxId <= 5999);
}
