#pragma once
// Little-endian fields, packed 5x5 images, tune note bytes and Fletcher check bytes shared
// by the frames, the faces and the program image.
#include <cstddef>
#include <cstdint>

#include "base/routines/display_pixels.h"

uint16_t CmbGetU16(const uint8_t* p);
int16_t CmbGetS16(const uint8_t* p);
void CmbPutU16(uint8_t* p, uint32_t value);
void CmbPutS16(uint8_t* p, int32_t value);
uint32_t CmbGetU32(const uint8_t* p);
void CmbPutU32(uint8_t* p, uint32_t value);
uint16_t CmbMakeU16(uint8_t low, uint8_t high);
int16_t CmbMakeS16(uint8_t low, uint8_t high);


uint8_t CmbTuneNoteMake(int pitch, int lengthCode);
int CmbTuneNotePitch(uint8_t note);
int CmbTuneNoteLengthCode(uint8_t note);
int CmbTuneLengthFromCode(int code);
int CmbTuneCodeFromLength(int length);

// sum0 + 256 * sum1, both modulo 255.
uint16_t CmbFletcher16(const uint8_t* data, size_t n);
// Writes the two ISO 8473 check bytes at data[n] and data[n + 1].
void CmbFletcherCheckBytes(uint8_t* data, size_t n);
