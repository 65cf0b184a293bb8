#pragma once
// Millisecond tick in the shape of the multimedia timer: 32 bits, wraps after ~49.7 days.
#include <cstdint>

// Milliseconds of the steady clock, truncated to 32 bits.
uint32_t timeGetTime();

// Tests replace the tick source with a virtual clock; nullptr restores the steady clock.
using PlatTickSource = uint32_t (*)();
void PlatSetTickSource(PlatTickSource source);
