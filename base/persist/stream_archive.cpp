#include "base/persist/stream_archive.h"

#include <algorithm>
#include <exception>

CxxStreamArchive::CxxStreamArchive(std::istream& in) : m_in(&in) {
  SetStoring(false);
  std::istream::pos_type here = in.tellg();
  if (here != std::istream::pos_type(-1) && in.seekg(0, std::ios::end)) {
    std::istream::pos_type end = in.tellg();
    in.seekg(here);
    if (end != std::istream::pos_type(-1) && end >= here)
      m_left = static_cast<uint64_t>(end - here);
  }
  in.clear(in.rdstate() & ~std::ios::failbit);
}

CxxStreamArchive::CxxStreamArchive(std::ostream& out) : m_out(&out) {
  SetStoring(true);
}

size_t CxxStreamArchive::TryRead(void* p, size_t size, size_t count) {
  if (!m_in || size == 0) return 0;
  try {
    m_in->read(static_cast<char*>(p), static_cast<std::streamsize>(size * count));
    size_t got = static_cast<size_t>(m_in->gcount());
    if (m_left != kUnknownSize) m_left -= std::min<uint64_t>(m_left, got);
    return got / size;
  } catch (const std::exception&) {
    return 0;
  }
}

size_t CxxStreamArchive::TryWrite(const void* p, size_t size, size_t count) {
  if (!m_out) return 0;
  try {
    m_out->write(static_cast<const char*>(p), static_cast<std::streamsize>(size * count));
    return *m_out ? count : 0;
  } catch (const std::exception&) {
    return 0;
  }
}

void CxxStreamArchive::Read(void* p, size_t size, size_t count) {
  if (TryRead(p, size, count) != count) Fail(kArchiveTransfer);
}

void CxxStreamArchive::Write(const void* p, size_t size, size_t count) {
  if (!m_out) Fail(kArchiveTransfer);
  m_out->write(static_cast<const char*>(p), static_cast<std::streamsize>(size * count));
  if (!*m_out) Fail(kArchiveTransfer);
}

void CxxStreamArchive::Fail(int32_t code) {
  SetError(code);
  throw CxxArchiveException(code, GetFileName());
}

uint64_t CxxStreamArchive::BytesLeft() const {
  return m_in ? m_left : kUnknownSize;
}
