/*
 * Wraps C stdio streams behind UTF-16 names, which AaNativePath converts for the system. Block
 * reads and writes run in pieces of at most kFileChunkBytes and succeed only as a whole. The
 * functions that measure or read by name open and close the file themselves, while the chunk,
 * length and line functions leave the stream open. FileWriteAll goes through AaReplaceFile instead
 * of opening the target for writing.
 */
#include "base/routines/file_streams.h"

#include <climits>
#include <string>

#include "base/routines/file_replace.h"
#include "base/routines/native_path.h"
#include "base/routines/text_convert.h"

FILE* FileOpen(const char16_t* name, const char16_t* mode) {
  if (!name || !mode) return nullptr;
  std::string m;
  // Narrowing keeps just the low byte, so the mode has to be ASCII, as "rb" and "wb" are.
  for (const char16_t* p = mode; *p; ++p) m += static_cast<char>(*p);
  return std::fopen(AaNativePath(name).c_str(), m.c_str());
}

FILE* FileOpenRead(const char16_t* name) {
  return FileOpen(name, u"rb");
}

bool FileClose(FILE* file) {
  // Closing flushes buffered output, so false can mean that earlier writes were lost.
  return !file || std::fclose(file) == 0;
}

FILE* FileCreateNew(const char16_t* name) {
  if (FILE* existing = FileOpenRead(name)) {
    std::fclose(existing);
    if (!FileDelete(name)) return nullptr;
  }
  return FileOpen(name, u"wb");
}

bool FileDelete(const char16_t* name) {
  return name && std::remove(AaNativePath(name).c_str()) == 0;
}

int FileLength(FILE* file) {
  if (!file) return -1;
  // The position is saved and put back, so measuring does not disturb a read in progress.
  const long pos = std::ftell(file);
  if (pos < 0 || std::fseek(file, 0, SEEK_END) != 0) return -1;
  const long end = std::ftell(file);
  // The seek back comes first in the test, so it runs even when the length turns out unusable.
  if (std::fseek(file, pos, SEEK_SET) != 0 || end < 0 || end > INT_MAX) return -1;
  return static_cast<int>(end);
}

int FileLengthByName(const char16_t* name) {
  FILE* f = FileOpenRead(name);
  if (!f) return -1;
  const int n = FileLength(f);
  std::fclose(f);
  return n;
}

int FileReadAll(const char16_t* name, void* buf, int size) {
  FILE* f = FileOpenRead(name);
  if (!f) return -1;
  const int n = FileLength(f);
  int result = -1;
  // With size 100 only 100 bytes fit, with -100 anything from 0 to 100. Widening before the
  // negation keeps INT_MIN from overflowing.
  const bool fits = n >= 0 && (size >= 0 ? n == size : n <= -static_cast<long long>(size));
  if (fits && (n == 0 || (buf && FileReadChunks(f, buf, n)))) result = n;
  std::fclose(f);
  return result;
}

bool FileWriteAll(const char16_t* name, const void* data, int bytes) {
  if (bytes < 0 || (bytes > 0 && !data)) return false;
  if (!name) return false;
  return AaReplaceFile(AaNativePath(name),
                       [&](FILE* f) { return FileWriteChunks(f, data, bytes); });
}

bool FileWriteChunks(FILE* file, const void* data, int bytes) {
  if (!file || bytes < 0) return false;
  const auto* p = static_cast<const unsigned char*>(data);
  while (bytes > 0) {
    const int piece = bytes < kFileChunkBytes ? bytes : kFileChunkBytes;
    if (std::fwrite(p, 1, static_cast<size_t>(piece), file) != static_cast<size_t>(piece))
      return false;
    p += piece;
    bytes -= piece;
  }
  return true;
}

bool FileReadChunks(FILE* file, void* buf, int bytes) {
  if (!file || bytes < 0) return false;
  auto* p = static_cast<unsigned char*>(buf);
  while (bytes > 0) {
    const int piece = bytes < kFileChunkBytes ? bytes : kFileChunkBytes;
    // A short read fails, yet leaves the bytes it got in buf and the file position moved.
    if (std::fread(p, 1, static_cast<size_t>(piece), file) != static_cast<size_t>(piece))
      return false;
    p += piece;
    bytes -= piece;
  }
  return true;
}

bool FileReadLine(FILE* file, char* buf, int n) {
  if (!buf || n <= 0) return false;
  buf[0] = 0;
  if (!file || n < 2) return false;
  int stored = 0;
  bool readAny = false;
  // A line too long for buf continues on the next call: with n = 4, "abcdef" and its line end come
  // back as "abc", "def" and a lone LF.
  while (stored < n - 1) {
    const int c = std::fgetc(file);
    if (c == EOF) break;
    readAny = true;
    if (c == '\r' || c == '\n') {
      if (c == '\r') {
        const int next = std::fgetc(file);
        // The character after a lone CR belongs to the next line, so it is pushed back.
        if (next != '\n' && next != EOF) std::ungetc(next, file);
      }
      buf[stored++] = '\n';
      break;
    }
    buf[stored++] = static_cast<char>(c);
  }
  buf[stored] = 0;
  // A last line without a line end still counts; end of file before any character gives false.
  return !std::ferror(file) && readAny;
}

bool FileAtEnd(FILE* file) {
  return file && std::feof(file);
}
bool FileHasError(FILE* file) {
  return file && std::ferror(file);
}
void FileRewind(FILE* file) {
  if (file) std::rewind(file);
}
