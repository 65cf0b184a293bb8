#pragma once
// Moving text between files, memory files, URLs, global memory blocks and the in-memory
// text streams, converting between 8-bit code pages and UTF-16 on the way. Code pages are
// Windows numbers: 0 the ANSI code page, 65001 UTF-8. Every loader answers false on
// failure and never throws.
#include <cstdint>
#include <istream>
#include <ostream>

#include "base/files/mem_file.h"
#include "base/routines/global_memory.h"
#include "base/text/tstring.h"

class CxxFileSpec;

using CxxWideIn = std::basic_istream<char16_t>;
using CxxWideOut = std::basic_ostream<char16_t>;
using CxxWideStream = std::basic_iostream<char16_t>;

// Characters in the stream, counted from its start; the state is cleared and the read
// position left at the start.
int64_t CxxStreamLength(CxxWideIn& stream);
int64_t CxxStreamLengthNarrow(std::istream& stream);

// A new moveable block with the whole content and one terminating zero; null when the
// stream is empty or the block cannot be had.
HGLOBAL CxxStreamToHGlobalW(CxxWideIn& stream);
HGLOBAL CxxStreamToHGlobalA(std::istream& stream);

// Whole-content conversions. The wide results end with one U+0000, the narrow ones with
// one zero byte, as the stored files of the system do.
bool CxxStreamNarrowToWide(CxxWideOut& target, std::istream& source, int32_t codePage);
bool CxxStreamWideToNarrow(CxxWideIn& source, std::ostream& target, int32_t codePage);
bool CxxStreamFromMemFile(CxxWideOut& target, CxxMemFile& source, int32_t codePage);

bool CxxStreamLoadUrl(CxxWideOut& target, const char16_t* url, int32_t codePage,
                      CxxCancelFlag cancel = nullptr);
bool CxxStreamLoadUtf8(CxxWideOut& target, const char16_t* url, CxxCancelFlag cancel = nullptr);

// Copies the source from its start; its read position is restored.
bool CxxStreamCopy(CxxWideOut& target, CxxWideIn& source);
bool CxxStreamAssign(CxxTStringStream& target, CxxTStringStream& source);

// File loaders append the file to the target.
bool CxxStreamLoadFileBytes(CxxWideStream& target, const CxxFileSpec& spec);
bool CxxStreamLoadFileNarrow(std::ostream& target, const CxxFileSpec& spec);
bool CxxStreamLoadFile(CxxWideOut& target, const CxxFileSpec& spec, int32_t codePage);
bool CxxStreamLoadFileAnsi(CxxWideOut& target, const CxxFileSpec& spec);
bool CxxStreamLoadFileUtf8(CxxWideOut& target, const CxxFileSpec& spec);

// File savers write a new file that replaces the old one; false when it cannot be made
// or a write (including the final flush) fails, and the old file is then kept.
bool CxxStreamSaveFileBytes(CxxWideIn& source, const CxxFileSpec& spec);
bool CxxStreamSaveFileNarrow(std::istream& source, const CxxFileSpec& spec);
bool CxxStreamSaveFile(CxxWideIn& source, const CxxFileSpec& spec, int32_t codePage);
bool CxxStreamSaveFileAnsi(CxxWideIn& source, const CxxFileSpec& spec);
bool CxxStreamSaveFileUtf8(CxxWideIn& source, const CxxFileSpec& spec);

// The same loaders on the file named by a message (relative to the base folder).
bool CxxStreamLoadFileBytesFromMsg(CxxWideStream& target, uint32_t id);
bool CxxStreamLoadFileNarrowFromMsg(std::ostream& target, uint32_t id);
bool CxxStreamLoadFileFromMsg(CxxWideOut& target, uint32_t id, int32_t codePage);
bool CxxStreamLoadFileAnsiFromMsg(CxxWideOut& target, uint32_t id);
bool CxxStreamLoadFileUtf8FromMsg(CxxWideOut& target, uint32_t id);
