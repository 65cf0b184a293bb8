#pragma once
// A program image block: allocated in one piece with malloc (the link and the board
// firmware take it as plain bytes, and a caller that takes it over frees it with free),
// zero-filled, its size and counts in the header. A view reads the tables and records of
// a block by the offsets its header gives.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "link/image/image_layout.h"

struct CmbImageFreer {
  void operator()(uint8_t* block) const { std::free(block); }
};
using CmbImagePtr = std::unique_ptr<uint8_t, CmbImageFreer>;

// Null when a count lies outside 0..255 or there is no memory. Header bytes 12 and 14
// (radio group and flags) are left 0 for the compiler.
CmbImagePtr CmbImageAlloc(const CmbImageCounts& counts);

// The u32 size word of a block.
uint32_t CmbImageSize(const uint8_t* block);
// The counts that the header of a block holds.
CmbImageCounts CmbImageHeaderCounts(const uint8_t* block);

// Offset within the text table of record n, found by skipping n records by their word
// counts; -1 when the walk leaves the table or meets a record of no words.
int64_t CmbImageTextOffset(const uint8_t* table, size_t tableBytes, int32_t n);

// The records of a block that is known to be whole (compiled here or validated). A record
// index of 255, or one past its table, gives none.
class CmbImageView {
 public:
  explicit CmbImageView(const uint8_t* block);

  const uint8_t* Block() const { return m_block; }
  const CmbImageCounts& Counts() const { return m_counts; }
  const CmbImageOffsets& Offsets() const { return m_offsets; }

  const uint8_t* Devices() const { return m_block + m_offsets.devices; }
  const uint8_t* Modules() const { return m_block + m_offsets.modules; }
  const uint8_t* Outputs() const { return m_block + m_offsets.outputs; }
  const uint8_t* Sentences() const { return m_block + m_offsets.sentences; }
  const uint8_t* LedOutputs() const { return m_block + m_offsets.ledOutputs; }
  const uint8_t* Texts() const { return m_block + m_offsets.texts; }
  size_t TextBytes() const { return m_offsets.trailer - m_offsets.texts; }

  const uint8_t* Device(int32_t n) const;
  const uint8_t* Module(int32_t n) const;
  const uint8_t* Output(int32_t n) const;
  const uint8_t* Sentence(int32_t n) const;
  const uint8_t* LedOutput(int32_t n) const;
  const uint8_t* Text(int32_t n) const;

 private:
  const uint8_t* Record(size_t start, size_t size, int32_t count, int32_t n) const;

  const uint8_t* m_block;
  CmbImageCounts m_counts;
  CmbImageOffsets m_offsets;
};
