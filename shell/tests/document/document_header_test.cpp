/*
 * Checks the header at the start of a saved document: a signature string, a word that must be zero
 * and the schema number. One test pins the exact bytes written, while others pass headers built by
 * HeaderBytes to the peeking call, which answers with a bool, and to the reading call, which
 * throws CxxArchiveException. Reading also sets two global flags from the schema, so two of the
 * tests finish by clearing both.
 */
#include <gtest/gtest.h>

#include <vector>

#include "base/persist/archive_error.h"
#include "base/persist/memory_archive.h"
#include "media/items/media.h"
#include "shell/document/document_header.h"
#include "shell/tests/document/document_test_support.h"

namespace {

using document_test::Folder;
using document_test::HeaderBytes;

TEST(DocumentHeader, WritesWrenZeroAndTheCurrentSchema) {
  CxxMemoryArchive out;
  CcdWriteDocumentHeader(out);
  // The signature is stored as FF FE FF, a length of 4 and four UTF-16 letters, low byte first.
  // Four zero bytes follow, then 143 as a 32-bit little-endian number, 20 bytes in all.
  const std::vector<uint8_t> expected = {0xFF, 0xFE, 0xFF, 0x04, 'W', 0, 'R', 0, 'E', 0,
                                         'N',  0,    0,    0,    0,   0, 143, 0, 0,   0};
  EXPECT_EQ(out.GetBytes(), expected);
}

TEST(DocumentHeader, AcceptsOnlySchemasFrom78To143) {
  struct Case {
    int32_t schema;
    bool accepted;
  };
  // Both edges of the range are tried from each side, 77 against 78 and 143 against 144.
  const Case cases[] = {{0, false},  {77, false},  {78, true}, {104, true},
                        {143, true}, {144, false}, {-1, false}};
  for (const Case& c : cases) {
    const std::vector<uint8_t> bytes = HeaderBytes(c.schema);
    CxxMemoryArchive peek(bytes);
    int32_t schema = 0;
    EXPECT_EQ(CcdPeekDocumentHeader(peek, schema), c.accepted) << c.schema;
    if (c.accepted) {
      EXPECT_EQ(schema, c.schema);
    }
    // A second archive over the same bytes lets the read start at the beginning, whatever the peek
    // consumed.
    CxxMemoryArchive read(bytes);
    if (c.accepted) {
      EXPECT_EQ(CcdReadDocumentHeader(read), c.schema);
    } else {
      try {
        CcdReadDocumentHeader(read);
        ADD_FAILURE() << "schema " << c.schema << " was read";
      } catch (const CxxArchiveException& e) {
        EXPECT_EQ(e.GetCause(), CxxArchiveException::kBadIndex) << c.schema;
      }
    }
  }
}

TEST(DocumentHeader, RefusesAWrongSignatureOrHeaderWordAsABadIndex) {
  // In turn: one wrong letter at the right length, one letter too many, and a header word of 1
  // instead of 0.
  const std::vector<uint8_t> inputs[] = {HeaderBytes(143, u"WRAN"), HeaderBytes(143, u"WRENS"),
                                         HeaderBytes(143, u"WREN", 1)};
  for (const auto& bytes : inputs) {
    CxxMemoryArchive in(bytes);
    try {
      CcdReadDocumentHeader(in);
      ADD_FAILURE() << "header was read";
    } catch (const CxxArchiveException& e) {
      EXPECT_EQ(e.GetCause(), CxxArchiveException::kBadIndex);
    }
  }
}

TEST(DocumentHeader, TruncatedHeaderIsRefusedAtEveryLength) {
  const std::vector<uint8_t> whole = HeaderBytes(143);
  // Runs from an empty archive to one byte short of the whole header.
  for (size_t n = 0; n < whole.size(); ++n) {
    CxxMemoryArchive in(whole.data(), n);
    int32_t schema = 0;
    EXPECT_FALSE(CcdPeekDocumentHeader(in, schema)) << n;
  }
}

TEST(DocumentHeader, ReadingSetsTheTwoMediaFlagsFromTheSchema) {
  struct Case {
    int32_t schema;
    bool before122;
    bool is122;
  };
  const Case cases[] = {{78, true, false},
                        {121, true, false},
                        {122, false, true},
                        {123, false, false},
                        {143, false, false}};
  for (const Case& c : cases) {
    // Each flag starts as the opposite of what is expected, so a read that left one alone would
    // fail. For schema 123 both start true and must both be cleared.
    ArchiveSchemaBefore122 = !c.before122;
    ArchiveSchemaIs122 = !c.is122;
    CxxMemoryArchive in(HeaderBytes(c.schema));
    CcdReadDocumentHeader(in);
    EXPECT_EQ(ArchiveSchemaBefore122, c.before122) << c.schema;
    EXPECT_EQ(ArchiveSchemaIs122, c.is122) << c.schema;
  }
  ArchiveSchemaBefore122 = ArchiveSchemaIs122 = false;
}

TEST(DocumentHeader, IsDocumentFileNeedsANonEmptyFileWithAValidHeader) {
  Folder folder;
  folder.Write("empty.wqs", {});
  folder.Write("good.wqs", HeaderBytes(130));
  folder.Write("old.wqs", HeaderBytes(77));
  // A JPEG also starts with FF, and its third byte is FF as in a document, but the second is D8
  // where the signature has FE.
  folder.Write("picture.jpg", {0xFF, 0xD8, 0xFF, 0xE0, 0, 0x10, 'J', 'F', 'I', 'F'});
  EXPECT_FALSE(CcdIsDocumentFile(folder.System("missing.wqs")));
  EXPECT_FALSE(CcdIsDocumentFile(folder.System("empty.wqs")));
  EXPECT_TRUE(CcdIsDocumentFile(folder.System("good.wqs")));
  EXPECT_FALSE(CcdIsDocumentFile(folder.System("old.wqs")));
  EXPECT_FALSE(CcdIsDocumentFile(folder.System("picture.jpg")));
  EXPECT_FALSE(CcdIsDocumentFile(folder.System("")));
  ArchiveSchemaBefore122 = ArchiveSchemaIs122 = false;
}

}  // namespace
