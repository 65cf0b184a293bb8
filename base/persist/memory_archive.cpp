/*
 * Moves raw bytes between callers and one vector, in the direction set at construction. TryRead
 * and TryWrite report how many whole elements went through; Read and Write turn a shortfall into
 * Fail, which throws. Loading advances m_position, while storing appends and leaves it alone.
 */
#include "base/persist/memory_archive.h"

#include <cstring>

CxxMemoryArchive::CxxMemoryArchive() {
  SetStoring(true);
}

CxxMemoryArchive::CxxMemoryArchive(const uint8_t* data, size_t size) : m_bytes(data, data + size) {}

CxxMemoryArchive::CxxMemoryArchive(std::vector<uint8_t> bytes) : m_bytes(std::move(bytes)) {}

size_t CxxMemoryArchive::TryRead(void* p, size_t size, size_t count) {
  if (size == 0 || IsStoring()) return 0;
  size_t left = m_bytes.size() - m_position;
  // Dividing keeps size * count from overflowing. With 10 bytes left, 3 elements of 4 give want
  // 10, and the call returns 2 with the position at the end.
  size_t want = count > left / size ? left : size * count;
  // Like a file: whatever is there is taken, also a part of the last element.
  if (want) std::memcpy(p, m_bytes.data() + m_position, want);
  m_position += want;
  return want / size;
}

size_t CxxMemoryArchive::TryWrite(const void* p, size_t size, size_t count) {
  if (!IsStoring()) return 0;
  const auto* bytes = static_cast<const uint8_t*>(p);
  m_bytes.insert(m_bytes.end(), bytes, bytes + size * count);
  return count;
}

void CxxMemoryArchive::Read(void* p, size_t size, size_t count) {
  if (TryRead(p, size, count) != count) Fail(kArchiveTransfer);
}

void CxxMemoryArchive::Write(const void* p, size_t size, size_t count) {
  if (TryWrite(p, size, count) != count) Fail(kArchiveTransfer);
}

void CxxMemoryArchive::Fail(int32_t code) {
  SetError(code);
  throw CxxArchiveException(code, GetFileName());
}

uint64_t CxxMemoryArchive::BytesLeft() const {
  return IsStoring() ? kUnknownSize : m_bytes.size() - m_position;
}
