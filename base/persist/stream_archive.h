#pragma once
// An archive over a standard byte stream, the bridge for documents loaded or saved
// through the framework's streams. Its failures raise CxxArchiveException; a write
// the stream refuses (a full disk) fails the save instead of passing unnoticed.
#include <istream>
#include <ostream>

#include "base/persist/archive.h"

class CxxStreamArchive final : public CxxArchive {
 public:
  // Loading from `in`; counts and lengths are bounded by what the stream still holds
  // when it can tell (a seekable stream).
  explicit CxxStreamArchive(std::istream& in);
  // Storing into `out`.
  explicit CxxStreamArchive(std::ostream& out);

  size_t TryRead(void* p, size_t size, size_t count) override;
  size_t TryWrite(const void* p, size_t size, size_t count) override;
  void Read(void* p, size_t size, size_t count) override;
  void Write(const void* p, size_t size, size_t count) override;
  [[noreturn]] void Fail(int32_t code) override;
  uint64_t BytesLeft() const override;

 private:
  std::istream* m_in = nullptr;
  std::ostream* m_out = nullptr;
  uint64_t m_left = kUnknownSize;
};
