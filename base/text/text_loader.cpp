/*
 * Moves whole texts between streams, files, downloads and global memory. Loaders with a code page
 * collect the raw bytes first and convert them in one go, so a multi-byte character cut by a block
 * boundary is still read whole; savers convert first and only then replace the file. The internal
 * templates serve both character widths, and the functions that call them catch exceptions and
 * answer false, null or 0. ReadWhole rewinds its source, so functions that must keep the caller's
 * position go through ReadSourceBlocks.
 */
#include "base/text/text_loader.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/files/file_spec.h"
#include "base/files/mem_file.h"
#include "base/routines/file_replace.h"
#include "base/routines/native_path.h"
#include "base/routines/text_convert.h"

namespace {

constexpr size_t kBlock = 1024;

FILE* OpenFile(const CxxFileSpec& spec, const char* mode) {
  if (spec.IsEmpty()) return nullptr;
  return std::fopen(AaNativePath(spec.Path()).c_str(), mode);
}

template <class Char>
int64_t Length(std::basic_istream<Char>& stream) {
  using Traits = typename std::basic_istream<Char>::traits_type;
  // A stream still marked as failed would ignore the seek, so the state is cleared first. Reading
  // to the end sets those marks again, hence the second clear below.
  stream.clear();
  stream.seekg(0);
  int64_t count = 0;
  while (!Traits::eq_int_type(stream.get(), Traits::eof())) ++count;
  stream.clear();
  stream.seekg(0);
  return count;
}

// The whole content of a stream from its start; the read position ends at the start.
template <class Char>
std::basic_string<Char> ReadWhole(std::basic_istream<Char>& stream) {
  int64_t n = Length(stream);
  std::basic_string<Char> content(static_cast<size_t>(n), Char{});
  if (n) stream.read(content.data(), n);
  // Shrinks the text to what the read delivered; an empty stream leaves a count of 0.
  content.resize(static_cast<size_t>(stream.gcount() > 0 ? stream.gcount() : 0));
  stream.clear();
  stream.seekg(0);
  return content;
}

template <class Char>
HGLOBAL ToGlobal(std::basic_istream<Char>& stream) {
  std::basic_string<Char> content = ReadWhole(stream);
  if (content.empty()) return nullptr;
  // Room for the terminating zero too: two wide characters take (2 + 1) * 2 = 6 bytes.
  size_t bytes = (content.size() + 1) * sizeof(Char);
  if (bytes > static_cast<size_t>(INT32_MAX)) return nullptr;
  HGLOBAL block = nullptr;
  void* p = AaGlobalAllocLock(&block, static_cast<int>(bytes));
  if (!p) return nullptr;
  std::memcpy(p, content.c_str(), bytes);
  // Only the lock ends here; the block itself passes to the caller.
  GlobalUnlock(block);
  return block;
}

bool NarrowToWide(CxxWideOut& target, const char* bytes, size_t n, int32_t codePage) {
  // An empty source succeeds without writing even the terminating zero.
  if (n == 0) return true;
  if (n + 1 > static_cast<size_t>(INT32_MAX)) return false;
  std::string source(bytes, n);
  // One unit per byte is enough for UTF-8, where the longest sequence, four bytes, becomes two
  // units. Shorter results leave zeros at the end, so the length is measured afresh before
  // writing.
  std::u16string wide(n + 1, u'\0');
  if (AaFromCodePage(wide.data(), source.c_str(), static_cast<int>(n + 1), codePage) == 0)
    return false;
  target.write(wide.c_str(), AaStrLen(wide.c_str()));
  target.put(u'\0');
  return !target.fail();
}

template <class Char>
bool WriteContent(const std::basic_string<Char>& content, FILE* file) {
  bool ok = true;
  // 2500 characters go out as blocks of 1024, 1024 and 452.
  for (size_t at = 0; ok && at < content.size(); at += kBlock) {
    size_t n = std::min(kBlock, content.size() - at);
    if constexpr (sizeof(Char) == 1) {
      ok = std::fwrite(content.data() + at, 1, n, file) == n;
    } else {
      char bytes[kBlock];
      for (size_t i = 0; i < n; ++i) {
        // A character beyond one byte cannot be written as one.
        if (content[at + i] > 0xFF) ok = false;
        bytes[i] = static_cast<char>(content[at + i]);
      }
      // A block with a character above 0xFF is not written at all, and the false result makes the
      // save fail.
      ok = ok && std::fwrite(bytes, 1, n, file) == n;
    }
  }
  return ok;
}

template <class Char>
bool SaveContent(const std::basic_string<Char>& content, const CxxFileSpec& spec) {
  if (spec.IsEmpty()) return false;
  return AaReplaceFile(AaNativePath(spec.Path()), [&](FILE* file) {
    return WriteContent(content, file);
  });
}

template <class Char>
std::basic_string<Char> ReadSourceBlocks(std::basic_istream<Char>& source) {
  // Taken before ReadWhole rewinds. A stream that has already failed reports -1 and stays at its
  // start afterwards.
  auto position = source.tellg();
  std::basic_string<Char> content = ReadWhole(source);
  source.clear();
  if (position != decltype(position)(-1)) source.seekg(position);
  return content;
}

CxxFileSpec SpecFromMsg(uint32_t id) {
  CxxFileSpec spec;
  spec.SetModuleFileFromMsg(id);
  return spec;
}

}  // namespace

int64_t CxxStreamLength(CxxWideIn& stream) {
  // A stream can be set to throw when it reaches its end, which Length makes it do; the answer is
  // then 0.
  try {
    return Length(stream);
  } catch (...) {
    return 0;
  }
}

int64_t CxxStreamLengthNarrow(std::istream& stream) {
  try {
    return Length(stream);
  } catch (...) {
    return 0;
  }
}

HGLOBAL CxxStreamToHGlobalW(CxxWideIn& stream) {
  try {
    return ToGlobal(stream);
  } catch (...) {
    return nullptr;
  }
}

HGLOBAL CxxStreamToHGlobalA(std::istream& stream) {
  try {
    return ToGlobal(stream);
  } catch (...) {
    return nullptr;
  }
}

bool CxxStreamNarrowToWide(CxxWideOut& target, std::istream& source, int32_t codePage) {
  try {
    std::string content = ReadWhole(source);
    return NarrowToWide(target, content.data(), content.size(), codePage);
  } catch (...) {
    return false;
  }
}

bool CxxStreamFromMemFile(CxxWideOut& target, CxxMemFile& source, int32_t codePage) {
  try {
    return NarrowToWide(target, reinterpret_cast<const char*>(source.Data()), source.Length(),
                        codePage);
  } catch (...) {
    return false;
  }
}

bool CxxStreamWideToNarrow(CxxWideIn& source, std::ostream& target, int32_t codePage) {
  try {
    std::u16string content = ReadWhole(source);
    if (content.empty()) return true;
    // Four bytes a unit plus the zero: ten units reserve 41 bytes. UTF-8 needs at most three per
    // unit, so its output fits.
    size_t capacity = 4 * content.size() + 1;
    if (capacity > static_cast<size_t>(INT32_MAX)) return false;
    std::string narrow(capacity, '\0');
    if (AaToCodePage(narrow.data(), content.c_str(), static_cast<int>(capacity), codePage) == 0)
      return false;
    target.write(narrow.c_str(), static_cast<std::streamsize>(std::strlen(narrow.c_str())));
    target.put('\0');
    return !target.fail();
  } catch (...) {
    return false;
  }
}

bool CxxStreamLoadUrl(CxxWideOut& target, const char16_t* url, int32_t codePage,
                      CxxCancelFlag cancel) {
  try {
    CxxMemFile file;
    if (!file.LoadFromUrl(url, cancel)) return false;
    return CxxStreamFromMemFile(target, file, codePage);
  } catch (...) {
    return false;
  }
}

bool CxxStreamLoadUtf8(CxxWideOut& target, const char16_t* url, CxxCancelFlag cancel) {
  return CxxStreamLoadUrl(target, url, kAaCodePageUtf8, cancel);
}

bool CxxStreamCopy(CxxWideOut& target, CxxWideIn& source) {
  try {
    std::u16string content = ReadSourceBlocks(source);
    target.write(content.data(), static_cast<std::streamsize>(content.size()));
    return !target.fail();
  } catch (...) {
    return false;
  }
}

bool CxxStreamAssign(CxxTStringStream& target, CxxTStringStream& source) {
  try {
    // Takes the whole buffer, whatever the source's read position. Both positions of the target
    // return to the start, so a later write overwrites the copied text instead of extending it.
    target.str(source.str());
    target.clear();
    return true;
  } catch (...) {
    return false;
  }
}

bool CxxStreamLoadFileBytes(CxxWideStream& target, const CxxFileSpec& spec) {
  try {
    FILE* file = OpenFile(spec, "rb");
    if (!file) return false;
    unsigned char bytes[kBlock];
    char16_t wide[kBlock];
    size_t n = 0;
    // Moves to the end so that existing content is kept and the file follows it.
    target.seekp(0, std::ios::end);
    do {
      n = std::fread(bytes, 1, kBlock, file);
      // Each byte becomes the unit of the same value, 0xE9 giving U+00E9; no code page is applied.
      for (size_t i = 0; i < n; ++i) wide[i] = bytes[i];
      target.write(wide, static_cast<std::streamsize>(n));
    } while (n == kBlock);
    // A short block ends the loop at the end of the file and on a read error alike; only ferror
    // tells them apart. A file of exactly 1024 bytes takes a second, empty read.
    bool ok = !std::ferror(file);
    std::fclose(file);
    // The read position goes to the start of the whole target, not of the appended part.
    target.seekg(0);
    return ok && !target.fail();
  } catch (...) {
    return false;
  }
}

bool CxxStreamLoadFileNarrow(std::ostream& target, const CxxFileSpec& spec) {
  try {
    FILE* file = OpenFile(spec, "rb");
    if (!file) return false;
    char bytes[kBlock];
    size_t n = 0;
    target.seekp(0, std::ios::end);
    do {
      n = std::fread(bytes, 1, kBlock, file);
      target.write(bytes, static_cast<std::streamsize>(n));
    } while (n == kBlock);
    bool ok = !std::ferror(file);
    std::fclose(file);
    return ok && !target.fail();
  } catch (...) {
    return false;
  }
}

bool CxxStreamLoadFile(CxxWideOut& target, const CxxFileSpec& spec, int32_t codePage) {
  CxxStringStream bytes;
  if (!CxxStreamLoadFileNarrow(bytes, spec)) return false;
  return CxxStreamNarrowToWide(target, bytes, codePage);
}

bool CxxStreamLoadFileAnsi(CxxWideOut& target, const CxxFileSpec& spec) {
  return CxxStreamLoadFile(target, spec, kAaCodePageAnsi);
}

bool CxxStreamLoadFileUtf8(CxxWideOut& target, const CxxFileSpec& spec) {
  return CxxStreamLoadFile(target, spec, kAaCodePageUtf8);
}

bool CxxStreamSaveFileBytes(CxxWideIn& source, const CxxFileSpec& spec) {
  try {
    return SaveContent(ReadSourceBlocks(source), spec);
  } catch (...) {
    return false;
  }
}

bool CxxStreamSaveFileNarrow(std::istream& source, const CxxFileSpec& spec) {
  try {
    return SaveContent(ReadSourceBlocks(source), spec);
  } catch (...) {
    return false;
  }
}

bool CxxStreamSaveFile(CxxWideIn& source, const CxxFileSpec& spec, int32_t codePage) {
  CxxStringStream bytes;
  // Converting first means that a text which cannot be converted leaves the file untouched. The
  // bytes include the closing zero, so the saved file ends in one unless the source was empty.
  if (!CxxStreamWideToNarrow(source, bytes, codePage)) return false;
  return CxxStreamSaveFileNarrow(bytes, spec);
}

bool CxxStreamSaveFileAnsi(CxxWideIn& source, const CxxFileSpec& spec) {
  return CxxStreamSaveFile(source, spec, kAaCodePageAnsi);
}

bool CxxStreamSaveFileUtf8(CxxWideIn& source, const CxxFileSpec& spec) {
  return CxxStreamSaveFile(source, spec, kAaCodePageUtf8);
}

bool CxxStreamLoadFileBytesFromMsg(CxxWideStream& target, uint32_t id) {
  return CxxStreamLoadFileBytes(target, SpecFromMsg(id));
}
bool CxxStreamLoadFileNarrowFromMsg(std::ostream& target, uint32_t id) {
  return CxxStreamLoadFileNarrow(target, SpecFromMsg(id));
}
bool CxxStreamLoadFileFromMsg(CxxWideOut& target, uint32_t id, int32_t codePage) {
  return CxxStreamLoadFile(target, SpecFromMsg(id), codePage);
}
bool CxxStreamLoadFileAnsiFromMsg(CxxWideOut& target, uint32_t id) {
  return CxxStreamLoadFileAnsi(target, SpecFromMsg(id));
}
bool CxxStreamLoadFileUtf8FromMsg(CxxWideOut& target, uint32_t id) {
  return CxxStreamLoadFileUtf8(target, SpecFromMsg(id));
}
