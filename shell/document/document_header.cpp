/*
 * Writes, reads and probes the header that precedes the document body. Reading and probing share
 * one routine, so both apply the same checks in file order: signature, header word, schema. The
 * media flags are process-wide, so the last valid header handled decides them, even one that was
 * only probed.
 */
#include "shell/document/document_header.h"

#include <fstream>

#include "base/persist/archive.h"
#include "base/persist/stream_archive.h"
#include "base/routines/native_path.h"
#include "base/text/tstring.h"
#include "media/items/media.h"

// Schema 121 sets the first flag alone, 122 the second alone, and 143 clears both.
void CcdSetMediaSchemaFlags(int32_t schema) {
  ArchiveSchemaBefore122 = schema < 122;
  ArchiveSchemaIs122 = schema == 122;
}

bool CcdIsReadableSchema(int32_t schema) {
  return schema >= kWrenDocSchemaOldest && schema <= kWrenDocSchemaCurrent;
}

void CcdWriteDocumentHeader(CxxArchive& archive) {
  archive << CxxTString(kWrenDocSignature);
  archive.PutInt(kWrenDocHeaderWord);
  archive.PutInt(kWrenDocSchemaCurrent);
  CcdSetMediaSchemaFlags(kWrenDocSchemaCurrent);
}

int32_t CcdReadDocumentHeader(CxxArchive& archive) {
  CxxTString signature;
  archive >> signature;
  if (!(signature == kWrenDocSignature)) archive.Fail(kArchiveEmptyObject);
  // Starts at -1 so that a value left unread cannot pass for the expected 0.
  int32_t word = -1;
  archive.GetInt(word);
  if (word != kWrenDocHeaderWord) archive.Fail(kArchiveEmptyObject);
  int32_t schema = 0;
  archive.GetInt(schema);
  if (!CcdIsReadableSchema(schema)) archive.Fail(kArchiveEmptyObject);
  CcdSetMediaSchemaFlags(schema);
  return schema;
}

bool CcdPeekDocumentHeader(CxxArchive& archive, int32_t& schema) {
  try {
    schema = CcdReadDocumentHeader(archive);
    return true;
  } catch (...) {
    // The assignment was not reached, so the caller's schema keeps its old value.
    return false;
  }
}

bool CcdIsDocumentFile(const std::u16string& path) {
  std::ifstream in(AaNativePath(path), std::ios::binary);
  if (!in) return false;
  if (in.peek() == std::ifstream::traits_type::eof()) return false;
  CxxStreamArchive archive(in);
  int32_t schema = 0;
  return CcdPeekDocumentHeader(archive, schema);
}
