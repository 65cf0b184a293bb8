/*
 * Moves archive values between a standard stream and a 64 KiB block. Loading hands out the bytes
 * from m_next to m_end and refills when they meet; storing appends at m_end and writes the block
 * out when the next value would not fit. TryRead and TryWrite answer how many elements went
 * through, while Read and Write turn a shortfall into Fail, which throws.
 */
#include "base/persist/stream_archive.h"

#include <algorithm>
#include <cstring>
#include <exception>

namespace {

// Copies of a known size are a move or two, where the general one is a call.
void CopyBytes(char* to, const char* from, size_t n) {
  switch (n) {
    case 1: std::memcpy(to, from, 1); break;
    case 2: std::memcpy(to, from, 2); break;
    case 4: std::memcpy(to, from, 4); break;
    case 8: std::memcpy(to, from, 8); break;
    default: std::memcpy(to, from, n); break;
  }
}

}  // namespace

CxxStreamArchive::CxxStreamArchive(std::istream& in) : m_in(&in) {
  SetStoring(false);
  std::istream::pos_type here = in.tellg();
  // Measures what remains by seeking to the end and back; a stream that cannot tell keeps m_left
  // at kUnknownSize.
  if (here != std::istream::pos_type(-1) && in.seekg(0, std::ios::end)) {
    std::istream::pos_type end = in.tellg();
    in.seekg(here);
    if (end != std::istream::pos_type(-1) && end >= here)
      m_left = static_cast<uint64_t>(end - here);
  }
  // A failed seek sets failbit, which would make every later read fail; the other state bits stay.
  in.clear(in.rdstate() & ~std::ios::failbit);
}

CxxStreamArchive::CxxStreamArchive(std::ostream& out) : m_out(&out) {
  SetStoring(true);
  m_block.resize(kWriteBlock);
}

CxxStreamArchive::~CxxStreamArchive() {
  if (!m_out) return;
  // An exception leaving a destructor would end the program, so a late failure is dropped here;
  // call Flush first to learn of it.
  try {
    WriteGathered();
  } catch (const std::exception&) {
  }
}

bool CxxStreamArchive::WriteGathered() {
  if (m_end == 0) return static_cast<bool>(*m_out);
  m_out->write(m_block.data(), static_cast<std::streamsize>(m_end));
  m_end = 0;
  return static_cast<bool>(*m_out);
}

bool CxxStreamArchive::Put(const char* p, size_t size) {
  // A stream already refusing takes nothing more, so the failure shows at once.
  if (!*m_out) return false;
  // Subtracting cannot overflow, since m_end never passes kWriteBlock. With 65,530 bytes gathered,
  // 6 are free, so an 8-byte value sends the block out first, which keeps the bytes in order.
  if (size > kWriteBlock - m_end) {
    if (!WriteGathered()) return false;
    // A value as large as a block goes straight out.
    if (size >= kWriteBlock) {
      m_out->write(p, static_cast<std::streamsize>(size));
      return static_cast<bool>(*m_out);
    }
  }
  CopyBytes(m_block.data() + m_end, p, size);
  m_end += size;
  return true;
}

void CxxStreamArchive::Flush() {
  if (!m_out) return;
  bool ok = false;
  try {
    ok = WriteGathered();
  } catch (const std::exception&) {
    ok = false;
  }
  if (!ok) Fail(kArchiveTransfer);
  m_out->flush();
  if (!*m_out) Fail(kArchiveTransfer);
}

size_t CxxStreamArchive::Take(char* p, size_t size) {
  size_t got = 0;
  while (got < size) {
    if (m_next == m_end) {
      // A read as large as a block goes straight to its place.
      if (size - got >= kReadAhead) {
        m_in->read(p + got, static_cast<std::streamsize>(size - got));
        return got + static_cast<size_t>(m_in->gcount());
      }
      m_block.resize(kReadAhead);
      m_in->read(m_block.data(), static_cast<std::streamsize>(m_block.size()));
      m_next = 0;
      m_end = static_cast<size_t>(m_in->gcount());
      // Nothing more came, so the caller gets a short count.
      if (m_end == 0) break;
    }
    const size_t n = std::min(size - got, m_end - m_next);
    std::memcpy(p + got, m_block.data() + m_next, n);
    m_next += n;
    got += n;
  }
  return got;
}

size_t CxxStreamArchive::TryRead(void* p, size_t size, size_t count) {
  if (!m_in || size == 0) return 0;
  // Most values are a few bytes the block already holds.
  const size_t bytes = size * count;
  if (bytes <= m_end - m_next) {
    CopyBytes(static_cast<char*>(p), m_block.data() + m_next, bytes);
    m_next += bytes;
    if (m_left != kUnknownSize) m_left -= std::min<uint64_t>(m_left, bytes);
    return count;
  }
  size_t got = 0;
  try {
    got = Take(static_cast<char*>(p), size * count);
  } catch (const std::exception&) {
    return 0;
  }
  // Stops at zero should the stream have grown since it was measured.
  if (m_left != kUnknownSize) m_left -= std::min<uint64_t>(m_left, got);
  // Counts whole elements only: 10 bytes of 4-byte elements answer 2, though all 10 are consumed.
  return got / size;
}

size_t CxxStreamArchive::TryWrite(const void* p, size_t size, size_t count) {
  if (!m_out) return 0;
  try {
    return Put(static_cast<const char*>(p), size * count) ? count : 0;
  } catch (const std::exception&) {
    return 0;
  }
}

void CxxStreamArchive::Read(void* p, size_t size, size_t count) {
  if (TryRead(p, size, count) != count) Fail(kArchiveTransfer);
}

void CxxStreamArchive::Write(const void* p, size_t size, size_t count) {
  if (!m_out) Fail(kArchiveTransfer);
  bool ok = false;
  try {
    ok = Put(static_cast<const char*>(p), size * count);
  } catch (const std::exception&) {
    ok = false;
  }
  if (!ok) Fail(kArchiveTransfer);
}

void CxxStreamArchive::Fail(int32_t code) {
  // Set before the throw, so the archive keeps the code after the exception has left.
  SetError(code);
  throw CxxArchiveException(code, GetFileName());
}

uint64_t CxxStreamArchive::BytesLeft() const {
  return m_in ? m_left : kUnknownSize;
}
