#pragma once
// Checks a received program image before anything reads it: its size word against the
// block, the check bytes and the "QV" end marker, the header counts against the size,
// every record index below its table's count (or 255), and every text and tune record
// inside the text table.
#include <cstddef>
#include <cstdint>

#include "base/text/tstring.h"

// True when the block is a whole image; otherwise false with the first fault in *why.
bool CmbImageValidate(const uint8_t* block, size_t blockSize, CxxTString* why = nullptr);
