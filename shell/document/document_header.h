#pragma once
// The first twenty bytes of every ".wqs" file: the archive string "WREN", a header word of
// 0 and the schema the body was written by. The media readers learn the layout to expect
// from two process-wide flags that every header read or write sets.
#include <cstdint>
#include <string>

class CxxArchive;

inline constexpr char16_t kWrenDocSignature[] = u"WREN";
inline constexpr int32_t kWrenDocHeaderWord = 0;
inline constexpr int32_t kWrenDocSchemaCurrent = 143;
inline constexpr int32_t kWrenDocSchemaOldest = 78;
// Layout boundaries of the body.
inline constexpr int32_t kWrenDocSchemaLastOldLayout = 104;
inline constexpr int32_t kWrenDocSchemaFirstThumb = 119;
inline constexpr int32_t kWrenDocSchemaThumbFlags = 121;

// Writes the signature, the header word 0 and the current schema; sets the media flags.
void CcdWriteDocumentHeader(CxxArchive& archive);
// Reads the header and answers its schema; a wrong signature, header word or schema
// fails the archive with a bad-index error. Sets the media flags on success.
int32_t CcdReadDocumentHeader(CxxArchive& archive);
// The same without raising: true for "WREN", 0 and a schema of 78 to 143.
bool CcdPeekDocumentHeader(CxxArchive& archive, int32_t& schema);
void CcdSetMediaSchemaFlags(int32_t schema);
bool CcdIsReadableSchema(int32_t schema);

// True when the file opens, is not empty and starts with a valid header (whose schema then
// sets the media flags).
bool CcdIsDocumentFile(const std::u16string& path);
