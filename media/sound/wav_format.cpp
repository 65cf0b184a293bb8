/*
 * Keeps a WAV file in memory as global blocks for the bytes before the samples, the samples and
 * the bytes after them, with a separate copy of its wave format record. Loading from a file, a
 * resource or either archive form ends in Split, which parses the whole file and replaces the
 * parts only on success. Saving writes the three parts back in order, which gives the file's bytes
 * again. For playback the format makes a player, which reads the format and sample blocks when it
 * builds its buffer.
 */
#include "media/sound/wav_format.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "base/files/file_spec.h"
#include "base/files/mem_file.h"
#include "base/persist/archive.h"
#include "base/routines/file_globals.h"
#include "media/items/media.h"
#include "media/sound/sound_player.h"
#include "media/sound/wav_riff.h"

namespace {

CaaMediaFormatRegistrar<CaaMFSoundWAV> s_register(kCaaKindWAV);

const uint8_t* Bytes(HGLOBAL h) {
  return h ? static_cast<const uint8_t*>(GlobalLock(h)) : nullptr;
}
void Done(HGLOBAL h) {
  if (h) GlobalUnlock(h);
}
void Free(HGLOBAL& h) {
  if (h) GlobalFree(h);
  h = nullptr;
}
// Null means either that there was nothing to copy or that memory ran out; callers tell the two
// apart by the size, as Split does.
HGLOBAL Copy(const uint8_t* p, uint32_t n) {
  if (n == 0) return nullptr;
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, n);
  if (!h) return nullptr;
  std::memcpy(GlobalLock(h), p, n);
  GlobalUnlock(h);
  return h;
}
// Two empty parts are the same without a lock; a block that cannot be locked makes the parts
// differ.
bool SameBytes(HGLOBAL a, uint32_t na, HGLOBAL b, uint32_t nb) {
  if (na != nb) return false;
  if (na == 0) return true;
  const uint8_t* pa = Bytes(a);
  const uint8_t* pb = Bytes(b);
  bool same = pa && pb && std::memcmp(pa, pb, na) == 0;
  Done(a);
  Done(b);
  return same;
}
// The low byte comes first whatever the machine's own order: 24 04 00 00 reads as 0x424, or 1060.
bool TryGetInt(CxxArchive& archive, int32_t& value) {
  uint8_t b[4];
  if (archive.TryRead(b, 1, 4) != 4) return false;
  value = static_cast<int32_t>(static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
                               (static_cast<uint32_t>(b[2]) << 16) |
                               (static_cast<uint32_t>(b[3]) << 24));
  return true;
}
bool TryPutInt(CxxArchive& archive, int32_t value) {
  auto v = static_cast<uint32_t>(value);
  const uint8_t b[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8),
                        static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 24)};
  return archive.TryWrite(b, 1, 4) == 4;
}
// Asked before memory is allocated, so that a damaged length cannot request more than the archive
// still holds. When the archive does not know its size, the later read has to find the shortfall.
bool FitsLeft(CxxArchive& archive, uint64_t n) {
  uint64_t left = archive.BytesLeft();
  return left == CxxArchive::kUnknownSize || n <= left;
}

}  // namespace

// --- CaaMFSound ---

void CaaMFSound::Play() {
  // The player is flagged for deletion, so nobody here keeps it. If it fails to start, the next
  // line deletes it at once; otherwise it stays until a later ReleaseFinished finds it no longer
  // playing.
  if (CaaSoundPlayer* player = GetSoundPlayer(true)) player->Play(false);
  CaaSoundDevice::Get().ReleaseFinished();
}

CaaSoundPlayer* CaaMFSound::GetSoundPlayer(bool deleteWhenFinished) {
  CaaSoundPlayer* player = nullptr;
  try {
    player = NewSoundPlayer();
    if (player && player->Attach(m_owner, deleteWhenFinished)) return player;
  } catch (...) {
  }
  // Reached with null, with a player whose Attach failed, or after an exception. Its destructor
  // also takes it off the device's list, where Attach may already have put it.
  delete player;
  return nullptr;
}

CaaSoundPlayer* CaaMFSound::NewSoundPlayer() {
  return new (std::nothrow) CaaSoundPlayer;
}

// --- CaaMFSoundWAV ---

CaaMFSoundWAV::~CaaMFSoundWAV() {
  Clear();
}

void CaaMFSoundWAV::Clear() {
  Free(m_head);
  Free(m_samples);
  Free(m_tail);
  Free(m_format);
  m_headSize = m_sampleSize = m_tailSize = m_formatSize = 0;
}

CaaSoundPlayer* CaaMFSoundWAV::NewSoundPlayer() {
  return new (std::nothrow) CaaSoundWAVPlayer;
}

bool CaaMFSoundWAV::GetTitle(CxxTString& out) const {
  if (m_title.IsEmpty()) return false;
  out = m_title;
  return true;
}

// Compares the stored file bytes part by part. Format record and title are derived from those
// bytes, so they need no test of their own.
bool CaaMFSoundWAV::IsSameMedia(const CaaMedia* other) {
  if (!other || other->GetKind() != kCaaKindWAV) return false;
  auto* wav = dynamic_cast<CaaMFSoundWAV*>(other->GetFormat());
  if (!wav) return false;
  return SameBytes(m_head, m_headSize, wav->m_head, wav->m_headSize) &&
         SameBytes(m_samples, m_sampleSize, wav->m_samples, wav->m_sampleSize) &&
         SameBytes(m_tail, m_tailSize, wav->m_tail, wav->m_tailSize);
}

// With data at offset 44, 1000 bytes long, in a file of 1060, the head gets bytes 0 to 43, the
// samples 44 to 1043 and the tail the last 16. Head, tail and format are copied out before the
// samples move, because the move overwrites the front of the block.
bool CaaMFSoundWAV::Split(HGLOBAL block, uint32_t size) {
  const uint8_t* p = Bytes(block);
  CaaWAVLayout layout;
  bool ok = p && size <= GlobalSize(block) && CaaWAVParse(p, size, layout);
  HGLOBAL head = nullptr, tail = nullptr, format = nullptr, samples = nullptr;
  uint32_t tailStart = layout.dataOffset + layout.dataSize;
  if (ok) {
    head = Copy(p, layout.dataOffset);
    tail = Copy(p + tailStart, size - tailStart);
    format = Copy(layout.formatRecord.data(), static_cast<uint32_t>(layout.formatRecord.size()));
    ok = (head || layout.dataOffset == 0) && (tail || size == tailStart) && format;
  }
  Done(block);
  if (ok && layout.dataSize > 0) {
    // The samples move to the front of the given block, which shrinks to them.
    auto* q = static_cast<uint8_t*>(GlobalLock(block));
    std::memmove(q, q + layout.dataOffset, layout.dataSize);
    GlobalUnlock(block);
    samples = GlobalReAlloc(block, layout.dataSize, GMEM_MOVEABLE);
    ok = samples != nullptr;
  }
  // The block is still ours to free in two cases: something failed, where a failed GlobalReAlloc
  // leaves the old block valid, or the file has no sample bytes and nothing took the block over.
  if (!ok || !samples) {
    if (block && block != samples) GlobalFree(block);
  }
  if (!ok) {
    Free(head);
    Free(tail);
    Free(format);
    Free(samples);
    return false;
  }
  // The old parts go only now, so a failed split leaves the previous sound as it was.
  Clear();
  m_head = head;
  m_headSize = layout.dataOffset;
  m_samples = samples;
  m_sampleSize = layout.dataSize;
  m_tail = tail;
  m_tailSize = size - tailStart;
  m_format = format;
  m_formatSize = static_cast<uint32_t>(layout.formatRecord.size());
  m_title.AssignAnsi(layout.title.c_str());
  return true;
}

bool CaaWAVSplit(CaaMFSoundWAV& format, HGLOBAL block, uint32_t size) {
  return format.Split(block, size);
}

// The 12 bytes are the three integers WriteTo puts first: parts of 44, 1000 and 16 bytes give
// 1072.
uint32_t CaaMFSoundWAV::GetDataSize() {
  return m_headSize + m_sampleSize + m_tailSize + 12;
}

bool CaaMFSoundWAV::WriteTo(CxxArchive& archive) {
  int32_t header[3] = {-1, 0, static_cast<int32_t>(m_headSize + m_sampleSize + m_tailSize)};
  for (int32_t v : header)
    if (!TryPutInt(archive, v)) return false;
  const std::pair<HGLOBAL, uint32_t> parts[] = {
      {m_head, m_headSize}, {m_samples, m_sampleSize}, {m_tail, m_tailSize}};
  for (const auto& [block, n] : parts) {
    if (n == 0) continue;
    const uint8_t* p = Bytes(block);
    size_t written = p ? archive.TryWrite(p, 1, n) : 0;
    Done(block);
    if (written != n) return false;
  }
  return true;
}

bool CaaMFSoundWAV::ReadFrom(CxxArchive& archive, uint32_t) {
  int32_t first = 0;
  if (!TryGetInt(archive, first)) return false;
  // WriteTo starts with -1, which can't be a record length, so the first integer tells the two
  // forms apart.
  if (first == -1) {
    int32_t ignored = 0, n = 0;
    if (!TryGetInt(archive, ignored) || !TryGetInt(archive, n))
      return false;
    // An empty format is written with a total of 0 and must read back as empty; Split would reject
    // it as no WAV file.
    if (n == 0) {
      Clear();
      return true;
    }
    if (n < 0 || !FitsLeft(archive, static_cast<uint32_t>(n))) return false;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, static_cast<uint32_t>(n));
    if (!block) return false;
    size_t got = archive.TryRead(GlobalLock(block), 1, static_cast<uint32_t>(n));
    GlobalUnlock(block);
    if (got != static_cast<uint32_t>(n)) {
      GlobalFree(block);
      return false;
    }
    return Split(block, static_cast<uint32_t>(n));
  }
  // The older form: a wave format record, then the samples.
  if (first < 0 || !FitsLeft(archive, static_cast<uint32_t>(first))) return false;
  std::vector<uint8_t> record(static_cast<uint32_t>(first));
  if (first > 0 && archive.TryRead(record.data(), 1, record.size()) != record.size()) return false;
  int32_t d = 0;
  if (!TryGetInt(archive, d)) return false;
  if (d < 0 || !FitsLeft(archive, static_cast<uint32_t>(d))) return false;
  std::vector<uint8_t> samples(static_cast<uint32_t>(d));
  if (d > 0 && archive.TryRead(samples.data(), 1, samples.size()) != samples.size()) return false;
  if (first == 0 && d == 0) {
    Clear();
    return true;
  }
  // A record without samples, or samples without a record, is refused; only both missing together
  // means an empty sound.
  if (first == 0 || d == 0) return false;
  std::vector<uint8_t> file;
  if (!CaaWAVBuild(record.data(), static_cast<uint32_t>(first), samples.data(),
                   static_cast<uint32_t>(d), file))
    return false;
  HGLOBAL block = Copy(file.data(), static_cast<uint32_t>(file.size()));
  return block && Split(block, static_cast<uint32_t>(file.size()));
}

// This path returns nothing, so a failed read is reported through the archive, with the format
// left empty.
void CaaMFSoundWAV::ReadLegacyData(CxxArchive& archive) {
  Clear();
  if (!ReadFrom(archive, 0)) {
    Clear();
    archive.Fail(kArchiveTransfer);
  }
}

bool CaaMFSoundWAV::SaveToFile(const CxxFileSpec& spec) {
  // The three parts as they were read, through the documents' own save.
  constexpr uint32_t kLargest = INT32_MAX;
  const bool ok = m_headSize <= kLargest && m_sampleSize <= kLargest && m_tailSize <= kLargest &&
                  AaSaveFileParts(spec, m_head, static_cast<int>(m_headSize), m_samples,
                                  static_cast<int>(m_sampleSize), m_tail, static_cast<int>(m_tailSize));
  if (!ok) return spec.ReportWriteError();
  return true;
}

bool CaaMFSoundWAV::LoadFromFile(CxxFileSpec& spec, CxxMemFile&) {
  HGLOBAL block = nullptr;
  unsigned length = 0;
  bool ok = CaaMediaFileAcceptable(spec) && AaLoadFileGlobal(spec, &block, &length) != nullptr;
  if (ok) {
    GlobalUnlock(block);
    ok = Split(block, length);  // takes the block over
  } else if (block) {
    GlobalFree(block);
  }
  if (!ok) spec.ReportReadError();
  return ok;
}

// Clears first, so a failure leaves the format empty, unlike LoadFromFile, where a failed load
// keeps the former sound. The resource's bytes are copied because Split shrinks and keeps the
// block it gets.
bool CaaMFSoundWAV::LoadFromNamedResource(HMODULE module, const char16_t* name, CxxMemFile&) {
  Clear();
  HGLOBAL handle = nullptr;
  int32_t size = 0;
  const void* data = CxxMemFileLoadResourceData(module, name, u"WAV", &handle, &size);
  if (!data || size <= 0) return false;
  HGLOBAL block = Copy(static_cast<const uint8_t*>(data), static_cast<uint32_t>(size));
  CxxMemFileFreeResource(handle);
  return block && Split(block, static_cast<uint32_t>(size));
}

bool CaaWAVReadFile(const CxxFileSpec& spec, CxxTString& title) {
  CxxMemFile file;
  if (!CaaMediaFileAcceptable(spec) || !file.LoadFromFileSpec(spec)) return false;
  std::string text;
  if (!CaaWAVParseTitle(file.Data(), file.Length(), text)) return false;
  title.AssignAnsi(text.c_str());
  return true;
}
