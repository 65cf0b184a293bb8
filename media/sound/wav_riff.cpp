/*
 * Reads and builds RIFF WAVE files held in memory. Parsing checks the RIFF header, then walks the
 * chunks separately for the format record, the title and the samples, each walk starting at byte
 * 12, behind the form type. Stored sizes may be wrong, so offsets are computed in 64 bits and each
 * visitor limits its own reads. Building goes the other way, from a format record and samples to a
 * complete file.
 */
#include "media/sound/wav_riff.h"

#include <algorithm>
#include <cstring>

namespace {

uint32_t Le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t Le16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
void Put32(std::vector<uint8_t>& v, uint32_t x) {
  for (int i = 0; i < 4; ++i) v.push_back(static_cast<uint8_t>(x >> (8 * i)));
}
void PutId(std::vector<uint8_t>& v, const char* id) {
  v.insert(v.end(), id, id + 4);
}

struct Chunk {
  uint32_t offset;  // of the chunk header
  uint32_t size;    // as stored
};

// Walks the chunks of [begin, end) in order; stops at the first chunk header that does
// not fit. Sizes are taken as stored; callers check their own reads against `end`.
template <class F>
void WalkChunks(const uint8_t* bytes, uint64_t begin, uint64_t end, F&& visit) {
  uint64_t at = begin;
  while (at + 8 <= end) {
    Chunk c{static_cast<uint32_t>(at), Le32(bytes + at + 4)};
    if (visit(bytes + at, c)) return;
    at += 8 + static_cast<uint64_t>(c.size) + (c.size & 1);
  }
}

// The RIFF contents after the form type, limited to the file.
bool RiffBounds(const uint8_t* bytes, uint32_t size, uint64_t& end) {
  if (size < 12 || std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0)
    return false;
  // The stored length counts from byte 8. In a file of 1000 bytes, 992 gives an end of 1000, and a
  // false 5000 is cut to 1000 too.
  end = std::min<uint64_t>(8 + static_cast<uint64_t>(Le32(bytes + 4)), size);
  return true;
}

constexpr uint16_t kTagPcm = 1;
constexpr uint16_t kTagExtensible = 0xFFFE;

// PCM samples, plain or extensible, have a size: a record with no channels, no bits per
// sample or no block would make every later division by them meaningless. An extensible
// record too short for its sub-format cannot say what its samples are. Other encodings
// define these fields their own way and are kept as they are.
bool SampleLayoutPossible(const uint8_t* format, uint16_t cbSize) {
  uint16_t tag = Le16(format);
  if (tag != kTagPcm && tag != kTagExtensible) return true;
  if (tag == kTagExtensible && cbSize < 22) return false;
  uint16_t channels = Le16(format + 2), blockAlign = Le16(format + 12), bits = Le16(format + 14);
  return channels != 0 && blockAlign != 0 && bits != 0;
}

// The first "fmt " chunk decides; if it is unusable the walk stops and no later one is tried. The
// record is brought to one shape: plain PCM gives 18 bytes with a cbSize of 0, whatever the chunk
// holds after its first 16, while an extensible one with a cbSize of 22 gives 40.
bool FindFormat(const uint8_t* bytes, uint32_t size, uint64_t end, std::vector<uint8_t>& record) {
  bool found = false, ok = false;
  WalkChunks(bytes, 12, end, [&](const uint8_t* p, const Chunk& c) {
    if (std::memcmp(p, "fmt ", 4) != 0) return false;
    found = true;
    uint64_t data = c.offset + 8ull;
    // Cannot wrap: the walk visits a chunk only when its header fits, so the data offset is at
    // most the file size.
    uint64_t avail = std::min<uint64_t>(c.size, size - data);
    if (c.size < 16 || avail < 16) return true;
    uint16_t tag = Le16(bytes + data);
    uint16_t cbSize = 0;
    if (tag != 1) {
      if (avail < 18) return true;
      cbSize = Le16(bytes + data + 16);
      if (avail < 18ull + cbSize) return true;
    }
    if (!SampleLayoutPossible(bytes + data, cbSize)) return true;
    record.assign(bytes + data, bytes + data + 16);
    record.push_back(static_cast<uint8_t>(cbSize));
    record.push_back(static_cast<uint8_t>(cbSize >> 8));
    record.insert(record.end(), bytes + data + 18, bytes + data + 18 + cbSize);
    ok = true;
    return true;
  });
  return found && ok;
}

void FindTitle(const uint8_t* bytes, uint64_t end, std::string& title) {
  title.clear();
  // A LIST chunk of another type, or an INFO list without a title, lets the search go on to the
  // next chunk.
  WalkChunks(bytes, 12, end, [&](const uint8_t* p, const Chunk& c) {
    if (std::memcmp(p, "LIST", 4) != 0 || c.size < 4) return false;
    uint64_t listEnd = std::min<uint64_t>(c.offset + 8ull + c.size, end);
    if (c.offset + 12ull > listEnd || std::memcmp(p + 8, "INFO", 4) != 0) return false;
    bool done = false;
    WalkChunks(bytes, c.offset + 12ull, listEnd, [&](const uint8_t* q, const Chunk& s) {
      if (std::memcmp(q, "INAM", 4) != 0 || s.size == 0) return false;
      // The entry may claim more bytes than its list has, so the text is cut at the list's end, as
      // well as at a zero byte or 255 bytes.
      uint64_t n = std::min<uint64_t>(s.size, listEnd - (s.offset + 8ull));
      const char* text = reinterpret_cast<const char*>(q + 8);
      size_t len = 0;
      while (len < n && len < 255 && text[len] != 0) ++len;
      title.assign(text, len);
      done = true;
      return true;
    });
    return done;
  });
}

}  // namespace

bool CaaWAVParse(const uint8_t* bytes, uint32_t size, CaaWAVLayout& out) {
  uint64_t end = 0;
  if (!bytes || !RiffBounds(bytes, size, end)) return false;
  CaaWAVLayout layout;
  if (!FindFormat(bytes, size, end, layout.formatRecord)) return false;
  FindTitle(bytes, end, layout.title);
  bool found = false, fits = false;
  WalkChunks(bytes, 12, end, [&](const uint8_t* p, const Chunk& c) {
    if (std::memcmp(p, "data", 4) != 0) return false;
    found = true;
    // Measured against the file, not the RIFF length, so samples running past a RIFF length that
    // is too small are still accepted.
    fits = c.offset + 8ull + c.size <= size;
    layout.dataOffset = c.offset + 8;
    layout.dataSize = c.size;
    return true;
  });
  if (!found || !fits) return false;
  // Assigned only on success; a failed parse leaves the caller's layout unchanged.
  out = std::move(layout);
  return true;
}

// Needs a usable format record but no "data" chunk, so it can give a title for a file that
// CaaWAVParse refuses.
bool CaaWAVParseTitle(const uint8_t* bytes, uint32_t size, std::string& title) {
  uint64_t end = 0;
  std::vector<uint8_t> record;
  if (!bytes || !RiffBounds(bytes, size, end) || !FindFormat(bytes, size, end, record))
    return false;
  FindTitle(bytes, end, title);
  return !title.empty();
}

bool CaaWAVBuild(const uint8_t* format, uint32_t formatSize, const uint8_t* samples,
                 uint32_t sampleSize, std::vector<uint8_t>& out) {
  if (formatSize < 16) return false;
  uint32_t fmtBytes = 16;
  if (Le16(format) != 1) {
    if (formatSize < 18) return false;
    // A record longer than it says is accepted, and the surplus is left out of the file.
    fmtBytes = 18u + Le16(format + 16);
    if (fmtBytes > formatSize) return false;
  }
  out.clear();
  PutId(out, "RIFF");
  Put32(out, 0);
  PutId(out, "WAVE");
  PutId(out, "fmt ");
  Put32(out, fmtBytes);
  out.insert(out.end(), format, format + fmtBytes);
  if (fmtBytes & 1) out.push_back(0);
  PutId(out, "fact");
  Put32(out, 4);
  Put32(out, 0);
  PutId(out, "data");
  Put32(out, sampleSize);
  out.insert(out.end(), samples, samples + sampleSize);
  if (sampleSize & 1) out.push_back(0);
  // The length written as 0 at the start is filled in once the total is known. PCM with 101 sample
  // bytes makes 56 + 101 + 1 pad = 158 bytes, so 150 is stored, while the "data" size stays 101.
  uint32_t riff = static_cast<uint32_t>(out.size() - 8);
  for (int i = 0; i < 4; ++i) out[4 + i] = static_cast<uint8_t>(riff >> (8 * i));
  return true;
}
