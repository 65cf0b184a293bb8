// The text type's archive form: the Unicode string record.
#include <cstring>
#include <vector>

#include "base/persist/archive.h"
#include "base/text/tstring.h"

void CxxTString::Write(CxxArchive& archive) const {
  archive.WriteStringLength(static_cast<uint32_t>(m_text.size()), true);
  // UTF-16 units go out little-endian in both byte orders.
  if (!m_text.empty()) archive.Write(m_text.data(), sizeof(char16_t), m_text.size());
}

void CxxTString::Read(CxxArchive& archive) {
  uint32_t length = 0;
  bool wide = false;
  archive.ReadStringLength(length, wide);
  uint64_t bytes = static_cast<uint64_t>(length) * (wide ? 2 : 1);
  // A length beyond the data is a short read; found before any allocation.
  if (bytes > archive.BytesLeft()) {
    archive.Fail(kArchiveTransfer);
    return;
  }
  if (wide) {
    std::u16string text(length, u'\0');
    if (length) archive.Read(text.data(), sizeof(char16_t), length);
    m_text = std::move(text);
  } else {
    std::string text(length, '\0');
    if (length) archive.Read(text.data(), 1, length);
    // Conversion stops at a zero byte, as it did for the zero-terminated original.
    AssignMultiByte(text.c_str());
  }
}

CxxArchive& operator<<(CxxArchive& archive, const CxxTString& text) {
  text.Write(archive);
  return archive;
}

CxxArchive& operator>>(CxxArchive& archive, CxxTString& text) {
  text.Read(archive);
  return archive;
}
