/*
 * Packs and unpacks little-endian integers and tune notes, and computes Fletcher-16 sums with
 * their closing check bytes. The functions hold no state and check no lengths, so callers supply
 * buffers large enough for the field, and two spare bytes after the data for the check bytes.
 */
#include "link/byte_routines.h"

uint16_t CmbGetU16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
int16_t CmbGetS16(const uint8_t* p) {
  return static_cast<int16_t>(CmbGetU16(p));
}
void CmbPutU16(uint8_t* p, uint32_t value) {
  p[0] = static_cast<uint8_t>(value);
  p[1] = static_cast<uint8_t>(value >> 8);
}
void CmbPutS16(uint8_t* p, int32_t value) {
  CmbPutU16(p, static_cast<uint32_t>(value));
}
uint32_t CmbGetU32(const uint8_t* p) {
  // Widened before shifting, as a byte of 128 or more shifted by 24 would not fit in an int.
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
void CmbPutU32(uint8_t* p, uint32_t value) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(value >> (8 * i));
}
uint16_t CmbMakeU16(uint8_t low, uint8_t high) {
  return static_cast<uint16_t>(low | (high << 8));
}
int16_t CmbMakeS16(uint8_t low, uint8_t high) {
  return static_cast<int16_t>(CmbMakeU16(low, high));
}

uint8_t CmbTuneNoteMake(int pitch, int lengthCode) {
  // Pitch 10 with length code 2 gives 82; a pitch over 31 loses its upper bits.
  return static_cast<uint8_t>(((pitch & 31) << 3) | (lengthCode & 7));
}
int CmbTuneNotePitch(uint8_t note) {
  return note >> 3;
}
int CmbTuneNoteLengthCode(uint8_t note) {
  return note & 7;
}

int CmbTuneLengthFromCode(int code) {
  static const int kLengths[8] = {1, 2, 3, 4, 6, 8, 12, 16};
  return kLengths[code & 7];
}

int CmbTuneCodeFromLength(int length) {
  if (length == 0) return 0;
  if (length >= 1 && length <= 4) return length - 1;
  if (length == 6) return 4;
  if (length > 16) return 7;
  // Lengths 8, 12 and 16 give 5, 6 and 7; a 9 gives 5 as well.
  return length / 4 + 3;
}

uint16_t CmbFletcher16(const uint8_t* data, size_t n) {
  uint32_t sum0 = 0, sum1 = 0;
  for (size_t i = 0; i < n; ++i) {
    sum0 = (sum0 + data[i]) % 255;
    sum1 = (sum1 + sum0) % 255;
  }
  return static_cast<uint16_t>(sum0 + 256 * sum1);
}

void CmbFletcherCheckBytes(uint8_t* data, size_t n) {
  uint16_t f = CmbFletcher16(data, n);
  uint32_t f0 = f & 0xFF, f1 = f >> 8;
  // Chosen so that both sums over all n + 2 bytes come to 0: data {1, 2} has sums 3 and 4, which
  // gives 248 and 4.
  uint8_t c0 = static_cast<uint8_t>(255 - ((f0 + f1) % 255));
  uint8_t c1 = static_cast<uint8_t>(255 - ((f0 + c0) % 255));
  data[n] = c0;
  data[n + 1] = c1;
}
