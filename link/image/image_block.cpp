/*
 * Allocates a zeroed program block from a set of counts and reads such a block back. The counts
 * fix the layout: CmbImageAlloc writes them into the header, and a view derives the same table
 * offsets from them later. Fixed-size records are then found by multiplication, while text records
 * vary in length and are found by walking the table from its start.
 */
#include "link/image/image_block.h"

#include <cstring>

#include "link/byte_routines.h"

namespace {

// The bound that makes the casts to a header byte below lossless.
bool IsByteCount(int32_t n) {
  return n >= 0 && n <= kCmbImageMaxRecords;
}

}  // namespace

CmbImagePtr CmbImageAlloc(const CmbImageCounts& c) {
  const int32_t all[] = {c.outputs,     c.sentences,    c.modules,      c.devices,
                         c.ledOutputs,  c.textWords,    c.ledDisplays,  c.traceModules,
                         c.radioDevices, c.radioModules};
  for (int32_t n : all)
    if (!IsByteCount(n)) return nullptr;
  // The layout is computed only after the counts are checked, so a negative count cannot reach the
  // size.
  const size_t size = CmbImageLayout(c).size;
  CmbImagePtr block(static_cast<uint8_t*>(std::calloc(size, 1)));
  if (!block) return nullptr;
  uint8_t* h = block.get();
  CmbPutU32(h + kCmbHdrSize, static_cast<uint32_t>(size));
  h[kCmbHdrOutputs] = static_cast<uint8_t>(c.outputs);
  h[kCmbHdrSentences] = static_cast<uint8_t>(c.sentences);
  h[kCmbHdrModules] = static_cast<uint8_t>(c.modules);
  h[kCmbHdrDevices] = static_cast<uint8_t>(c.devices);
  h[kCmbHdrLedOutputs] = static_cast<uint8_t>(c.ledOutputs);
  h[kCmbHdrTextWords] = static_cast<uint8_t>(c.textWords);
  h[kCmbHdrLedDisplays] = static_cast<uint8_t>(c.ledDisplays);
  h[kCmbHdrTraceModules] = static_cast<uint8_t>(c.traceModules);
  h[kCmbHdrRadioDevices] = static_cast<uint8_t>(c.radioDevices);
  h[kCmbHdrRadioModules] = static_cast<uint8_t>(c.radioModules);
  return block;
}

uint32_t CmbImageSize(const uint8_t* block) {
  return CmbGetU32(block + kCmbHdrSize);
}

CmbImageCounts CmbImageHeaderCounts(const uint8_t* h) {
  CmbImageCounts c;
  c.outputs = h[kCmbHdrOutputs];
  c.sentences = h[kCmbHdrSentences];
  c.modules = h[kCmbHdrModules];
  c.devices = h[kCmbHdrDevices];
  c.ledOutputs = h[kCmbHdrLedOutputs];
  c.textWords = h[kCmbHdrTextWords];
  c.ledDisplays = h[kCmbHdrLedDisplays];
  c.traceModules = h[kCmbHdrTraceModules];
  c.radioDevices = h[kCmbHdrRadioDevices];
  c.radioModules = h[kCmbHdrRadioModules];
  return c;
}

int64_t CmbImageTextOffset(const uint8_t* table, size_t tableBytes, int32_t n) {
  if (n < 0 || n >= kCmbImageNone) return -1;
  size_t at = 0;
  for (int32_t k = 0;; ++k) {
    // Testing this first also keeps the subtraction below from wrapping. With records of 2 and 3
    // words, record 1 is found two words in, and record 2 would start five words in, which gives
    // -1 if the table ends there.
    if (at >= tableBytes) return -1;
    const size_t words = table[at];
    // A record of no words would keep the walk on the same spot, so it ends the search.
    if (words == 0 || words * kCmbImageWordSize > tableBytes - at) return -1;
    if (k == n) return static_cast<int64_t>(at);
    at += words * kCmbImageWordSize;
  }
}

CmbImageView::CmbImageView(const uint8_t* block)
    : m_block(block), m_counts(CmbImageHeaderCounts(block)), m_offsets(CmbImageLayout(m_counts)) {
  // The header keeps only the low 8 bits of the text words; the end of the table is the
  // size less the trailer.
  const size_t size = CmbImageSize(block);
  // A table of 300 words has 44 in its header byte, and the layout alone would end it after 44
  // words. A size too small for the texts and trailer leaves the computed offsets as they are.
  if (size >= m_offsets.texts + kCmbImageTrailerSize) {
    m_offsets.trailer = size - kCmbImageTrailerSize;
    m_offsets.size = size;
  }
}

// The pointer leads into the block itself, so it holds only as long as the block does.
const uint8_t* CmbImageView::Record(size_t start, size_t size, int32_t count, int32_t n) const {
  if (n < 0 || n >= count || n == kCmbImageNone) return nullptr;
  return m_block + start + size * static_cast<size_t>(n);
}

const uint8_t* CmbImageView::Device(int32_t n) const {
  return Record(m_offsets.devices, kCmbImageDeviceSize, m_counts.devices, n);
}
const uint8_t* CmbImageView::Module(int32_t n) const {
  return Record(m_offsets.modules, kCmbImageModuleSize, m_counts.modules, n);
}
const uint8_t* CmbImageView::Output(int32_t n) const {
  return Record(m_offsets.outputs, kCmbImageOutputSize, m_counts.outputs, n);
}
const uint8_t* CmbImageView::Sentence(int32_t n) const {
  return Record(m_offsets.sentences, kCmbImageSentenceSize, m_counts.sentences, n);
}
const uint8_t* CmbImageView::LedOutput(int32_t n) const {
  return Record(m_offsets.ledOutputs, kCmbImageLedOutputSize, m_counts.ledOutputs, n);
}
const uint8_t* CmbImageView::Text(int32_t n) const {
  // Each call walks the table from its start, so the cost grows with n.
  const int64_t at = CmbImageTextOffset(Texts(), TextBytes(), n);
  return at < 0 ? nullptr : Texts() + at;
}
