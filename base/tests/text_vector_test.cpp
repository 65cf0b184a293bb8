/*
 * Checks the stored form of text vectors and of single text records. Vectors are written to a
 * memory archive, their bytes inspected or rebuilt by hand, and read back through a second
 * archive. Damaged counts must end in an exception.
 */
#include "base/text/text_vector.h"

#include <gtest/gtest.h>

#include "base/persist/archive_error.h"
#include "base/persist/class_registry.h"
#include "base/persist/memory_archive.h"

TEST(TextVector, EmptyTailIsNotStoredButComesBack) {
  CxxDynamicCreator<CxxTStringVector> creator("CxxTStringVector", 1, 1);
  CxxTStringVector texts;
  texts.reserve(8);
  for (const char16_t* t : {u"a", u"", u"c", u"", u""}) texts.push_back(CxxTString(t));
  CxxMemoryArchive out;
  texts.Serialize(out);
  const std::vector<uint8_t>& bytes = out.GetBytes();
  // After the 20-byte class record: capacity, count and n.
  ASSERT_GE(bytes.size(), 32u);
  // The reserved 8, the five texts, and 3 for the texts up to the last non-empty one, "c". The
  // empty one between "a" and "c" is stored.
  EXPECT_EQ(bytes[20], 8);
  EXPECT_EQ(bytes[24], 5);
  EXPECT_EQ(bytes[28], 3);
  CxxMemoryArchive in(bytes);
  CxxTStringVector loaded;
  // Loading has to replace this text, not add to it.
  loaded.push_back(CxxTString(u"old"));
  loaded.Serialize(in);
  ASSERT_EQ(loaded.size(), 5u);
  EXPECT_EQ(loaded[0].Std(), u"a");
  EXPECT_EQ(loaded[1].Std(), u"");
  EXPECT_EQ(loaded[2].Std(), u"c");
  EXPECT_EQ(loaded[4].Std(), u"");
  EXPECT_EQ(in.GetPosition(), bytes.size());
  EXPECT_EQ(loaded.Find(CxxTString(u"c")), 2);
  EXPECT_EQ(loaded.Find(CxxTString(u"C")), -1);
}

TEST(TextVector, CountsThatTheStreamCannotHoldFail) {
  CxxDynamicCreator<CxxTStringVector> creator("CxxTStringVector", 1, 1);
  struct Case {
    int32_t capacity, count, used;
  };
  // More texts used than counted, a negative count, and counts with no text data behind them.
  const Case cases[] = {{0, 10, 20}, {0, -1, 0}, {0, 0x7FFFFFFF, 0}, {0, 100, 90}};
  for (const auto& c : cases) {
    CxxMemoryArchive out;
    CxxTStringVector().Serialize(out);
    // Keeps a genuine class record and appends the three numbers, low byte first.
    std::vector<uint8_t> bytes(out.GetBytes().begin(), out.GetBytes().begin() + 20);
    for (int32_t v : {c.capacity, c.count, c.used})
      for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(uint32_t(v) >> (8 * i)));
    CxxMemoryArchive in(bytes);
    CxxTStringVector loaded;
    EXPECT_THROW(loaded.Serialize(in), CxxArchiveException) << c.count;
  }
}

TEST(TextRecord, EightBitRecordsConvertAndAnEmptyOneKeepsTheText) {
  struct Case {
    std::vector<uint8_t> record;
    const char16_t* result;
  };
  // FF FE FF marks UTF-16 text, with the length after it. An empty 8-bit record keeps the old
  // text, but an empty UTF-16 one clears it.
  const Case cases[] = {{{0x02, 'h', 'i'}, u"hi"},
                        {{0x00}, u"before"},
                        {{0xFF, 0xFE, 0xFF, 0x01, 'w', 0}, u"w"},
                        {{0xFF, 0xFE, 0xFF, 0x00}, u""}};
  for (const auto& c : cases) {
    CxxMemoryArchive in(c.record);
    CxxTString text(u"before");
    text.Read(in);
    EXPECT_EQ(text.Std(), c.result);
  }
}
