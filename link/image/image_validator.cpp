/*
 * Decides whether a byte block can be read as a program image, stopping at the first fault and
 * keeping its message. The checks build on each other: size, end marker and check bytes come
 * first, then the header counts give the table offsets, then the text table is walked to collect
 * where its records start. After that the device, module, sentence, output and LED output records
 * are checked against those counts and starts.
 */
#include "link/image/image_validator.h"

#include <vector>

#include "link/byte_routines.h"
#include "link/image/image_block.h"
#include "link/image/image_layout.h"

namespace {

// Holds one validation run over a block that it neither copies nor owns, so the block must outlive
// the object. Run is meant for one call per object, because the text starts are appended and not
// cleared.
class Check {
 public:
  Check(const uint8_t* block, size_t size) : m_block(block), m_size(size) {}

  bool Run() {
    // This has to come first: the reads at m_size - 2 and m_size - 1 below would otherwise wrap
    // around on a tiny block.
    if (!m_block || m_size < kCmbImageEmptySize) return Fault(u"image shorter than 20 bytes");
    if (CmbImageSize(m_block) != m_size) return Fault(u"image size does not match the block");
    if (m_block[m_size - 2] != 'Q' || m_block[m_size - 1] != 'V')
      return Fault(u"image has no end marker");
    // The sum runs over the check bytes as well, so an intact block comes to 0.
    if (CmbFletcher16(m_block, m_size - 2) != 0) return Fault(u"image check bytes are wrong");
    m_counts = CmbImageHeaderCounts(m_block);
    m_offsets = CmbImageLayout(m_counts);
    // The offsets are derived from counts inside the block, so no table may be addressed until
    // they add up to the real size.
    if (m_offsets.size != m_size) return Fault(u"image counts do not match its size");
    // Fills m_textStarts, which IsText and IsTune need in the table checks that follow.
    if (!WalkTexts()) return false;
    return Devices() && Modules() && Sentences() && Outputs() && LedOutputs();
  }

  const char16_t* Why() const { return m_why; }

 private:
  bool Fault(const char16_t* why) {
    m_why = why;
    return false;
  }

  const uint8_t* At(size_t start, size_t size, int32_t n) const {
    return m_block + start + size * static_cast<size_t>(n);
  }
  bool IsIndex(uint8_t i, int32_t count) const { return i == kCmbImageNone || i < count; }
  bool IsDevice(uint8_t i) const { return IsIndex(i, m_counts.devices); }
  // An index outside the device table gives code 0, which selects none of the type-specific
  // checks.
  uint8_t TypeCode(uint8_t device) const {
    return device < m_counts.devices ? At(m_offsets.devices, kCmbImageDeviceSize, device)[14] : 0;
  }

  // The table must be whole records of at least one word each, ending at the trailer.
  bool WalkTexts() {
    const size_t bytes = m_offsets.trailer - m_offsets.texts;
    const uint8_t* table = m_block + m_offsets.texts;
    size_t at = 0;
    while (at < bytes) {
      const size_t words = table[at];
      // A word count of 0 would keep the loop in place for good. Comparing with bytes - at cannot
      // wrap, because at is below bytes here.
      if (words == 0 || words * kCmbImageWordSize > bytes - at)
        return Fault(u"text record outside the text table");
      m_textStarts.push_back(at);
      at += words * kCmbImageWordSize;
    }
    return true;
  }

  // A text: its characters and the terminating 0 inside the record.
  bool IsText(uint8_t i) const {
    if (i == kCmbImageNone) return true;
    if (i >= m_textStarts.size()) return false;
    const uint8_t* r = m_block + m_offsets.texts + m_textStarts[i];
    const size_t length = r[1];
    // The 3 stands for the two header bytes and the closing 0: a length of 5 needs 8 bytes, so at
    // least 2 words.
    return 3 + length <= r[0] * kCmbImageWordSize && r[2 + length] == 0;
  }
  bool IsTune(uint8_t i) const {
    if (i == kCmbImageNone) return true;
    if (i >= m_textStarts.size()) return false;
    const uint8_t* r = m_block + m_offsets.texts + m_textStarts[i];
    return 3 + static_cast<size_t>(r[2]) <= r[0] * kCmbImageWordSize;
  }

  bool Devices() {
    int32_t displays = 0, radios = 0;
    for (int32_t n = 0; n < m_counts.devices; ++n) {
      const uint8_t* d = At(m_offsets.devices, kCmbImageDeviceSize, n);
      if (d[15] != n) return Fault(u"device record out of place");
      const uint8_t code = d[14];
      bool ok = true;
      if (code == 4) {
        ok = IsDevice(d[8]) && IsDevice(d[9]);
      } else if (code >= 13 && code <= 22) {
        ok = d[4] <= 8;
        // The eight link slots are checked whatever the link count in byte 4 says, so unused slots
        // must hold 255 or a valid index too.
        for (int k = 0; k < 8 && ok; ++k) ok = IsDevice(d[5 + k]);
      } else if (code == 92) {
        ++displays;
      } else if (code == 109) {
        ++radios;
      } else if (code == 110) {
        if (d[8] == 1) ++radios;
        ok = IsText(d[12]);
      }
      if (!ok) return Fault(u"device record index out of range");
    }
    // Each display needs two states, so 3 displays call for a count of at least 6.
    if (2 * displays > m_counts.ledDisplays) return Fault(u"too few LED display states");
    if (radios > m_counts.radioDevices) return Fault(u"too few radio buffers");
    return true;
  }

  bool Modules() {
    for (int32_t n = 0; n < m_counts.modules; ++n) {
      const uint8_t* m = At(m_offsets.modules, kCmbImageModuleSize, n);
      if (m[3] != n) return Fault(u"module record out of place");
      // The bytes are added as int, so 200 + 100 gives 300 and does not wrap past the limit.
      if (m[1] + m[2] > m_counts.sentences) return Fault(u"module sentences out of range");
    }
    return true;
  }

  bool Condition(const uint8_t* c) const { return IsDevice(c[1]) && IsDevice(c[3]); }

  bool Sentences() {
    for (int32_t n = 0; n < m_counts.sentences; ++n) {
      const uint8_t* s = At(m_offsets.sentences, kCmbImageSentenceSize, n);
      const uint8_t kind = s[kCmbSentKind];
      bool ok = Condition(s + kCmbSentStartFirst) && Condition(s + kCmbSentStartSecond) &&
                Condition(s + kCmbSentEndFirst) && Condition(s + kCmbSentEndSecond);
      // For kind 6 the target is a module index; for the other kinds it is a device index.
      ok = ok && (kind == 6 ? IsIndex(s[kCmbSentTarget], m_counts.modules)
                            : IsDevice(s[kCmbSentTarget]));
      switch (kind) {
        case 1: case 2: case 3:
          ok = ok && s[6] + s[7] <= m_counts.outputs;
          break;
        case 5: case 7:
          ok = ok && Condition(s + kCmbSentOwnCondition);
          break;
        case 14:
          ok = ok && IsDevice(s[8]) && IsDevice(s[9]);
          break;
        case 15:
          // What byte 0 means depends on byte 9: a text index for 3, a device index for 4, and
          // unchecked otherwise.
          if (s[9] == 3) ok = ok && IsText(s[0]);
          if (s[9] == 4) ok = ok && IsDevice(s[0]);
          break;
        default:
          break;
      }
      if (!ok) return Fault(u"sentence record index out of range");
    }
    return true;
  }

  bool Outputs() {
    for (int32_t n = 0; n < m_counts.outputs; ++n) {
      const uint8_t* o = At(m_offsets.outputs, kCmbImageOutputSize, n);
      bool ok = IsDevice(o[0]);
      // The meaning of an output's other bytes hangs on the type of its target device, so that
      // type is looked up first.
      const uint8_t code = o[0] == kCmbImageNone ? 0 : TypeCode(o[0]);
      if (code == 109)
        ok = ok && IsDevice(o[1]) && IsText(o[2]) && IsIndex(o[3], m_counts.radioModules);
      else if (code == 92)
        ok = ok && IsIndex(o[1], m_counts.ledOutputs) && IsIndex(o[2], m_counts.traceModules);
      else if (code == 78)
        ok = ok && IsTune(o[1]);
      else if (code == 21 || code == 22)
        ok = ok && IsDevice(o[2]);
      else if (code == 4 || (code >= 79 && code <= 95))
        ok = ok && IsDevice(o[3]);
      if (!ok) return Fault(u"output record index out of range");
    }
    return true;
  }

  bool LedOutputs() {
    for (int32_t n = 0; n < m_counts.ledOutputs; ++n) {
      const uint8_t* l = At(m_offsets.ledOutputs, kCmbImageLedOutputSize, n);
      bool ok = IsDevice(l[2]) && IsDevice(l[3]);
      for (size_t k = 0; k < 5 && ok; ++k) ok = IsDevice(l[kCmbLedSources + k]);
      if (!ok) return Fault(u"LED output record index out of range");
      // The message field has a fixed length, so a 0 in its last byte bounds a read that runs up
      // to the terminator.
      if (l[kCmbLedMessage + kCmbLedMessageBytes - 1] != 0)
        return Fault(u"LED output message not terminated");
    }
    return true;
  }

  const uint8_t* m_block;
  size_t m_size;
  CmbImageCounts m_counts;
  CmbImageOffsets m_offsets;
  std::vector<size_t> m_textStarts;
  const char16_t* m_why = u"";
};

}  // namespace

bool CmbImageValidate(const uint8_t* block, size_t blockSize, CxxTString* why) {
  Check check(block, blockSize);
  const bool ok = check.Run();
  if (why) *why = ok ? u"" : check.Why();
  return ok;
}
