#pragma once
// An archive over a standard byte stream, the bridge for documents loaded or saved
// through the framework's streams. Its failures raise CxxArchiveException; a write
// the stream refuses (a full disk) fails the save instead of passing unnoticed.
// Loading reads the stream ahead in blocks, as an archive reads a value at a time: the
// stream is left past what the archive used. Storing gathers the values into blocks too:
// Flush hands what is gathered to the stream and fails the save if the stream refuses
// it; the archive flushes when it goes, quietly, for whoever did not.
#include <istream>
#include <ostream>
#include <vector>

#include "base/persist/archive.h"

class CxxStreamArchive final : public CxxArchive {
 public:
  // Loading from `in`; counts and lengths are bounded by what the stream still holds
  // when it can tell (a seekable stream).
  explicit CxxStreamArchive(std::istream& in);
  // Storing into `out`.
  explicit CxxStreamArchive(std::ostream& out);
  ~CxxStreamArchive() override;

  // Writes what is gathered to the stream; raises CxxArchiveException if it is refused.
  void Flush();

  size_t TryRead(void* p, size_t size, size_t count) override;
  size_t TryWrite(const void* p, size_t size, size_t count) override;
  void Read(void* p, size_t size, size_t count) override;
  void Write(const void* p, size_t size, size_t count) override;
  [[noreturn]] void Fail(int32_t code) override;
  uint64_t BytesLeft() const override;

  static constexpr size_t kReadAhead = 64 * 1024;
  static constexpr size_t kWriteBlock = 64 * 1024;

 private:
  // Copies up to `size` bytes the stream still has (through the block), answering how many.
  size_t Take(char* p, size_t size);
  // Gathers `size` bytes, handing full blocks to the stream; answers false if it refused.
  bool Put(const char* p, size_t size);
  bool WriteGathered();

  std::istream* m_in = nullptr;
  std::ostream* m_out = nullptr;
  uint64_t m_left = kUnknownSize;
  std::vector<char> m_block;
  // Reading: the part of the block not yet handed out. Storing: the first m_end bytes are
  // gathered.
  size_t m_next = 0, m_end = 0;
};
