#pragma once
// An archive over bytes in memory: reads a copy of the given bytes, or writes into a
// growing buffer. Its failures raise CxxArchiveException. Undo copies, the clipboard
// and the tests use it; a document is read or written through it as a whole.
#include <cstdint>
#include <vector>

#include "base/persist/archive.h"

class CxxMemoryArchive final : public CxxArchive {
 public:
  // An archive for storing.
  CxxMemoryArchive();
  // An archive for loading the bytes.
  CxxMemoryArchive(const uint8_t* data, size_t size);
  explicit CxxMemoryArchive(std::vector<uint8_t> bytes);

  const std::vector<uint8_t>& GetBytes() const { return m_bytes; }
  size_t GetPosition() const { return m_position; }

  size_t TryRead(void* p, size_t size, size_t count) override;
  size_t TryWrite(const void* p, size_t size, size_t count) override;
  void Read(void* p, size_t size, size_t count) override;
  void Write(const void* p, size_t size, size_t count) override;
  [[noreturn]] void Fail(int32_t code) override;
  uint64_t BytesLeft() const override;

 private:
  std::vector<uint8_t> m_bytes;
  size_t m_position = 0;
};
