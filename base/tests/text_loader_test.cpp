/*
 * Checks the helpers that measure, convert, copy, load and save text streams, using streams in
 * memory, global memory blocks and files in a test folder. Most tests push known bytes through a
 * code page into a wide stream, or back, and compare the whole result. The converting loaders end
 * their output with one U+0000 that counts as content, while the byte-wise and narrow ones add
 * nothing, so expected values differ by that unit. The last tests load message maps through a
 * string table and install a shared URL fetcher that has to be removed again.
 */
#include "base/text/text_loader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/app/global.h"
#include "base/files/file_spec.h"
#include "base/files/mem_file.h"
#include "base/tests/test_folder.h"
#include "base/tests/test_string_table.h"
#include "base/text/msg_maps.h"

namespace {

CxxFileSpec SpecOf(const std::u16string& path) {
  CxxFileSpec spec;
  spec.SetPath(path.c_str());
  return spec;
}

}  // namespace

TEST(TextLoader, LengthCountsFromTheStartAndRewinds) {
  // The text has five UTF-16 units. One is read first, so a length counted from the current
  // position would come out as 4.
  CxxTStringStream wide(u"h\u00e9llo");
  wide.get();
  EXPECT_EQ(CxxStreamLength(wide), 5);
  EXPECT_EQ(wide.get(), u'h');
  CxxStringStream narrow("abc");
  // A stream with eofbit set refuses get(), so reading 'a' below also shows that measuring cleared
  // the state.
  narrow.setstate(std::ios::eofbit);
  EXPECT_EQ(CxxStreamLengthNarrow(narrow), 3);
  EXPECT_EQ(narrow.get(), 'a');
}

TEST(TextLoader, CodePageConversionsEndWithOneTerminator) {
  struct Case {
    std::string bytes;
    int32_t codePage;
    std::u16string wide;
  };
  // 65001 is the UTF-8 code page, where the two bytes C3 A9 become the single unit U+00E9. Code
  // page 0 is the ANSI one, where the single byte E9 gives the same letter and 80 gives U+20AC.
  const Case cases[] = {{"caf\xc3\xa9", 65001, u"caf\u00e9"},
                        {"caf\xe9 \x80", 0, u"caf\u00e9 \u20ac"},
                        {"cut\0here", 65001, u"cut"}};
  for (const auto& c : cases) {
    CxxStringStream source(c.bytes);
    CxxTStringStream target;
    EXPECT_TRUE(CxxStreamNarrowToWide(target, source, c.codePage));
    // The terminator is pushed on separately because a literal assigned to a string stops at its
    // first zero.
    std::u16string expected = c.wide;
    expected.push_back(u'\0');
    EXPECT_EQ(target.str(), expected);
    EXPECT_EQ(source.tellg(), 0);
  }
  CxxStringStream empty;
  CxxTStringStream untouched;
  // An empty source counts as success and writes nothing, not even the terminator.
  EXPECT_TRUE(CxxStreamNarrowToWide(untouched, empty, 65001));
  EXPECT_TRUE(untouched.str().empty());

  CxxTStringStream wide(u"\u20ac5 \U0001F600");
  CxxStringStream narrow;
  EXPECT_TRUE(CxxStreamWideToNarrow(wide, narrow, 65001));
  // Three bytes for U+20AC, two for "5 ", four for the surrogate pair and one terminator make 10.
  // The explicit length keeps that final zero. The literal is split because '5' is a hex digit and
  // would be read as part of \xac.
  EXPECT_EQ(narrow.str(), std::string("\xe2\x82\xac"
                                      "5 \xf0\x9f\x98\x80\0",
                                      10));
  CxxStringStream bogus("x");
  CxxTStringStream none;
  EXPECT_FALSE(CxxStreamNarrowToWide(none, bogus, 12345));  // an unknown code page
}

TEST(TextLoader, MemFilesAndGlobalBlocksCarryTheWholeContent) {
  CxxMemFile file;
  file.Write("line1\nline2", 11);
  // The position is put inside the content: the conversion still has to take all 11 bytes and then
  // put the position back to 4.
  file.Seek(4);
  CxxTStringStream target;
  EXPECT_TRUE(CxxStreamFromMemFile(target, file, 65001));
  EXPECT_EQ(target.str(), std::u16string(u"line1\nline2") + u'\0');
  EXPECT_EQ(file.Position(), 4u);

  CxxTStringStream wide(u"ab");
  HGLOBAL block = CxxStreamToHGlobalW(wide);
  ASSERT_NE(block, nullptr);
  // Two characters and the terminator are three units of two bytes each.
  EXPECT_EQ(AaGlobalSize(block), 6u);
  EXPECT_EQ(std::u16string(static_cast<const char16_t*>(GlobalLock(block))), u"ab");
  AaGlobalUnlockFree(block);
  CxxStringStream narrow("xyz");
  block = CxxStreamToHGlobalA(narrow);
  ASSERT_NE(block, nullptr);
  EXPECT_STREQ(static_cast<const char*>(GlobalLock(block)), "xyz");
  AaGlobalUnlockFree(block);
  CxxTStringStream empty;
  // Null is also the answer for an empty stream, so a caller can't read it as a failed allocation
  // alone.
  EXPECT_EQ(CxxStreamToHGlobalW(empty), nullptr);
}

TEST(TextLoader, CopyAndAssignKeepTheSourcePosition) {
  CxxTStringStream source(u"copy me");
  // Leaves the source at position 1. Copying takes the text from its start, yet the next read
  // still gives 'o'.
  source.get();
  CxxTStringStream target;
  EXPECT_TRUE(CxxStreamCopy(target, source));
  EXPECT_EQ(target.str(), u"copy me");
  EXPECT_EQ(source.get(), u'o');
  // Assigning replaces the old text, where adding to it would give "oldcopy me".
  CxxTStringStream assigned(u"old");
  EXPECT_TRUE(CxxStreamAssign(assigned, source));
  EXPECT_EQ(assigned.str(), u"copy me");
}

TEST(TextLoader, FilesLoadAndSaveInEachEncoding) {
  TestFolder folder;
  folder.Write("utf8.txt", "caf\xc3\xa9\r\nline 2");
  folder.Write("ansi.txt", "caf\xe9");
  folder.Write("bytes.bin", "\xe9z");

  CxxTStringStream utf8;
  EXPECT_TRUE(CxxStreamLoadFileUtf8(utf8, SpecOf(folder.System("utf8.txt"))));
  EXPECT_EQ(utf8.str(), std::u16string(u"caf\u00e9\r\nline 2") + u'\0');
  CxxTStringStream ansi;
  EXPECT_TRUE(CxxStreamLoadFileAnsi(ansi, SpecOf(folder.System("ansi.txt"))));
  EXPECT_EQ(ansi.str(), std::u16string(u"caf\u00e9") + u'\0');
  // The byte loader appends to what the stream holds. Each byte becomes the unit of the same
  // value, so E9 is U+00E9 without a code page, and no terminator follows.
  CxxTStringStream bytes(u"pre");
  EXPECT_TRUE(CxxStreamLoadFileBytes(bytes, SpecOf(folder.System("bytes.bin"))));
  EXPECT_EQ(bytes.str(), u"pre\u00e9z");
  EXPECT_EQ(bytes.get(), u'p');  // rewound to the start
  CxxStringStream narrow;
  EXPECT_TRUE(CxxStreamLoadFileNarrow(narrow, SpecOf(folder.System("bytes.bin"))));
  EXPECT_EQ(narrow.str(), "\xe9z");
  CxxTStringStream missing;
  EXPECT_FALSE(CxxStreamLoadFileUtf8(missing, SpecOf(folder.System("none.txt"))));

  std::string big(5000, 'q');
  folder.Write("big.txt", big);
  CxxStringStream bigNarrow;
  EXPECT_TRUE(CxxStreamLoadFileNarrow(bigNarrow, SpecOf(folder.System("big.txt"))));
  EXPECT_EQ(bigNarrow.str(), big);

  CxxTStringStream text(u"\u20ac1");
  EXPECT_TRUE(CxxStreamSaveFileUtf8(text, SpecOf(folder.System("out8.txt"))));
  // The terminator of the conversion reaches the file: three bytes for U+20AC, one for '1' and the
  // zero make 5.
  EXPECT_EQ(folder.ReadBytes("out8.txt"), std::string("\xe2\x82\xac"
                                                      "1\0",
                                                      5));
  // The same stream is saved a second time, which works only if the first save left it readable
  // from the start.
  EXPECT_TRUE(CxxStreamSaveFileAnsi(text, SpecOf(folder.System("outa.txt"))));
  EXPECT_EQ(folder.ReadBytes("outa.txt"), std::string("\x80"
                                                      "1\0",
                                                      3));
  // Each unit up to U+00FF is written as one byte, with no terminator.
  CxxTStringStream latin(u"\u00e9t\u00e9");
  EXPECT_TRUE(CxxStreamSaveFileBytes(latin, SpecOf(folder.System("outb.bin"))));
  EXPECT_EQ(folder.ReadBytes("outb.bin"), "\xe9t\xe9");
  CxxStringStream raw("raw");
  EXPECT_TRUE(CxxStreamSaveFileNarrow(raw, SpecOf(folder.System("outn.bin"))));
  EXPECT_EQ(folder.ReadBytes("outn.bin"), "raw");

  CxxTStringStream empty;
  // An empty stream still creates the file, with no bytes in it.
  EXPECT_TRUE(CxxStreamSaveFile(empty, SpecOf(folder.System("empty.txt")), 65001));
  EXPECT_TRUE(SpecOf(folder.System("empty.txt")).FileExists());
  EXPECT_EQ(folder.ReadBytes("empty.txt"), "");
}

TEST(TextLoader, SaversReportFailedWrites) {
  TestFolder folder;
  CxxTStringStream text(u"content");
  // On Linux this device can be opened but refuses data with a "no space" error, so a saver has to
  // check the write and not just the open.
  EXPECT_FALSE(CxxStreamSaveFileUtf8(text, SpecOf(u"\\dev\\full")));
  CxxStringStream raw("raw");
  EXPECT_FALSE(CxxStreamSaveFileNarrow(raw, SpecOf(u"\\dev\\full")));
  EXPECT_FALSE(CxxStreamSaveFileUtf8(text, SpecOf(folder.System("no/folder/x.txt"))));
  // U+0100 doesn't fit in one byte, so the byte saver reports failure instead of cutting the
  // value.
  CxxTStringStream wide(u"a\u0100b");
  EXPECT_FALSE(CxxStreamSaveFileBytes(wide, SpecOf(folder.System("wide.bin"))));
  EXPECT_EQ(text.get(), u'c');  // sources keep their place
}

TEST(TextLoader, LastLineWithoutALineEndIsRead) {
  TestFolder folder;
  folder.Write("msgs.txt", "27001,first\r\n27002,\"with, comma\"\r\n27003,last");
  // The id 27400 stands for the file name, and 27401 has no entry, so loading by that id fails
  // below.
  TestStringTable table({{27400, u"msgs.txt"}});
  CxxGlobal global;
  CxxMapUnsText map;
  EXPECT_TRUE(map.LoadFile(27400));
  ASSERT_EQ(map.Count(), 3u);
  EXPECT_EQ(map.Find(27002)->Std(), u"with, comma");
  EXPECT_EQ(map.Find(27003)->Std(), u"last");
  CxxMultiMapUnsText multi;
  EXPECT_TRUE(multi.LoadFile(27400));
  EXPECT_EQ(multi.Count(), 3u);
  CxxMapUnsText none;
  EXPECT_FALSE(none.LoadFile(27401));

  // Line by line through the loop helper: every line, the last one included.
  CxxTStringStream lines;
  ASSERT_TRUE(CxxStreamLoadFileUtf8FromMsg(lines, 27400));
  std::vector<std::u16string> got;
  CxxTString line;
  while (CxxStreamReadLineWhole(lines, line)) got.push_back(line.Std());
  // The last line comes without a trailing U+0000, and no empty line follows it.
  EXPECT_EQ(got,
            (std::vector<std::u16string>{u"27001,first", u"27002,\"with, comma\"", u"27003,last"}));
}

TEST(TextLoader, DownloadsGoThroughTheFetcher) {
  CxxTStringStream target;
  // With no fetcher installed a URL can't be loaded, so this check has to come before the next
  // statement.
  EXPECT_FALSE(CxxStreamLoadUtf8(target, u"https://example.invalid/index.txt"));
  CxxMemFileSetUrlFetcher([](const char16_t*, CxxMemFile& file, CxxCancelFlag) {
    return file.Write("PelmoraIndex\n1.01", 17) == 17;
  });
  EXPECT_TRUE(CxxStreamLoadUtf8(target, u"https://example.invalid/index.txt"));
  EXPECT_EQ(target.str(), std::u16string(u"PelmoraIndex\n1.01") + u'\0');
  // The fetcher outlives the test, so it is removed to keep later tests independent of it.
  CxxMemFileSetUrlFetcher(nullptr);
}
