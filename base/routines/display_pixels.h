#pragma once
// Packed 5x5 images of the board's display: pixel (x, y) is bit x + 5y counted from the
// least significant bit of the first byte; one image takes 4 bytes (25 bits). y may run
// past 4 to address the following images of a run, so the caller sizes the buffer.
#include <cstdint>

bool CmbDisplayGetPixel(const uint8_t* image, int32_t x, int32_t y);
void CmbDisplaySetPixel(uint8_t* image, int32_t x, int32_t y, bool on);
// ORs one packed image (4 bytes) into another.
void CmbDisplayOr(uint8_t* into, const uint8_t* image);
