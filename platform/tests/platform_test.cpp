/*
 * Checks the platform layer's clock, text conversions, settings, folder lookup and library loading
 * through their public functions. The clock source, the settings path and the environment
 * variables belong to the whole process, so the tests that change them restore or clear them
 * before they end. Tests that need files work in a new folder from MakeTempDir. The conversion
 * tests run tables of cases through both directions.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/dynlib.h"
#include "platform/folders.h"
#include "platform/mmtime.h"
#include "platform/profile.h"
#include "platform/text_codec.h"

namespace {

// FakeTick takes no arguments, so the value it is to report has to live outside it.
uint32_t g_fake_tick = 0;
uint32_t FakeTick() { return g_fake_tick; }

// mkdtemp writes over the X's in place, so the name must be a writable array and not a pointer to
// a literal. Failure gives an empty string, which callers check before they build paths from it.
std::string MakeTempDir() {
  char name[] = "/tmp/korvane-platform-XXXXXX";
  const char* dir = mkdtemp(name);
  return dir ? dir : "";
}

TEST(Tick, InjectedSourceReplacesSteadyClockAndWraps) {
  PlatSetTickSource(FakeTick);
  // This is 16 below the end of the 32-bit range, so adding 32 goes past it: 0xFFFFFFF0 + 0x20
  // leaves 0x10.
  g_fake_tick = 0xFFFFFFF0u;
  EXPECT_EQ(timeGetTime(), 0xFFFFFFF0u);
  g_fake_tick += 0x20;  // wraps
  EXPECT_EQ(timeGetTime(), 0x10u);
  // Null brings the steady clock back; the rest of this test measures it.
  PlatSetTickSource(nullptr);
  // The ticks are milliseconds of the steady clock: what they count lies within the steady
  // clock's readings around them, however long the sleep took.
  using std::chrono::steady_clock;
  // The outer readings enclose both tick reads and the inner ones lie between them, so the tick
  // difference is bounded from both sides. The one millisecond of slack is for dropped fractions:
  // reads at 10.9 and 31.1 ms count 31 - 10 = 21 whole ticks though only 20.2 ms passed.
  const auto outerStart = steady_clock::now();
  uint32_t a = timeGetTime();
  const auto innerStart = steady_clock::now();
  usleep(20000);
  const auto innerEnd = steady_clock::now();
  uint32_t b = timeGetTime();
  const auto outerEnd = steady_clock::now();
  auto ms = [](steady_clock::duration d) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(d).count();
  };
  EXPECT_GE(b - a, 15u);
  // The difference is taken in unsigned 32 bits, so it stays right if the counter wraps between
  // the reads, and is widened only afterwards.
  EXPECT_GE(int64_t{b - a} + 1, ms(innerEnd - innerStart));
  EXPECT_LE(int64_t{b - a}, ms(outerEnd - outerStart) + 1);
}

TEST(TextCodec, RoundTripsAndReplacesBadSequences) {
  struct Case {
    std::u16string utf16;
    std::string utf8;
  };
  // Besides the empty text there is a case for each UTF-8 length from one to four bytes; the last
  // needs a surrogate pair in UTF-16.
  const Case cases[] = {
      {u"", ""},
      {u"abc", "abc"},
      {u"\u00B2\u00B3", "\xC2\xB2\xC2\xB3"},
      {u"\u20AC", "\xE2\x82\xAC"},
      {u"\U0001F600", "\xF0\x9F\x98\x80"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PlatUtf16ToUtf8(c.utf16), c.utf8);
    EXPECT_EQ(PlatUtf8ToUtf16(c.utf8), c.utf16);
  }
  EXPECT_EQ(PlatUtf16ToUtf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
  EXPECT_EQ(PlatUtf8ToUtf16("a\xC3"), u"a\uFFFD");          // truncated sequence
  // The lead byte and its continuation bytes are judged together, so a bad sequence of two or
  // three bytes gives one U+FFFD and not one for each byte.
  EXPECT_EQ(PlatUtf8ToUtf16("\xC0\xAF"), u"\uFFFD");        // overlong
  EXPECT_EQ(PlatUtf8ToUtf16("\xED\xA0\x80"), u"\uFFFD");    // encoded surrogate
  // The literals are split because b is a hex digit and would otherwise be read as part of the
  // escape before it.
  EXPECT_EQ(PlatUtf8ToUtf16("\xFF" "b"), u"\uFFFD" u"b");
}

// File names are bytes: whatever a name holds comes back from UTF-16 exactly, and the
// part of it that is UTF-8 reads as the text it is.
TEST(TextCodec, BytesThatAreNoUtf8SurviveTheWayThroughUtf16) {
  struct Case {
    std::string bytes;
    std::u16string utf16;
  };
  // Here each bad byte gets its own surrogate: C0 AF becomes two units, where the plain text
  // conversion gives a single U+FFFD.
  const Case cases[] = {
      {"caf\xC3\xA9.wqs", u"caf\u00E9.wqs"},
      {"caf\xE9.wqs", u"caf\xDCE9.wqs"},                       // Latin-1
      {"a\xC3", u"a\xDCC3"},                                   // cut short
      {"\xC0\xAF", u"\xDCC0\xDCAF"},                          // overlong
      {"\xED\xA0\x80", u"\xDCED\xDCA0\xDC80"},               // an encoded surrogate
      {"\xFF\xFE" "b\xF0\x9F\x98\x80", u"\xDCFF\xDCFE" u"b\U0001F600"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PlatBytesToUtf16(c.bytes), c.utf16) << c.bytes;
    EXPECT_EQ(PlatUtf16ToBytes(c.utf16), c.bytes) << c.bytes;
  }
  // Other unpaired surrogates stand for no byte.
  EXPECT_EQ(PlatUtf16ToBytes(u"\xDC41\xD800"), "\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(TextCodec, Windows1252HighRangeBothWays) {
  // Byte 81 has no character in the code page and comes through as U+0081. On the way back U+4E00
  // has no byte and becomes a question mark.
  EXPECT_EQ(PlatCp1252ToUtf16("\x80\x93\xE9\x81"), u"\u20AC\u201C\u00E9\u0081");
  EXPECT_EQ(PlatUtf16ToCp1252(u"\u20AC\u201C\u00E9\u4E00"), "\x80\x93\xE9?");
}

TEST(Profile, WritesReadsAndRemovesKeysInSections) {
  std::string dir = MakeTempDir();
  ASSERT_FALSE(dir.empty());
  PlatProfile::SetPath(dir + "/Vostrand/settings.ini");
  // Nothing exists at this path yet, so the fallback comes back; the flush below also has to make
  // the Vostrand folder.
  EXPECT_EQ(PlatProfile::GetString(u"Paths", u"WQS", u"none"), u"none");
  EXPECT_TRUE(PlatProfile::WriteString(u"Paths", u"WQS", u"/home/pupil/Korvane"));
  EXPECT_TRUE(PlatProfile::WriteInt(u"Options", u"DecimalPlaces", 2));
  // A line break would end the value's line in the file, so it is stored as a space.
  EXPECT_TRUE(PlatProfile::WriteString(u"Paths", u"Other", u"x\ny"));
  EXPECT_TRUE(PlatProfile::WriteInt(u"Options", u"DecimalPlaces", -3));
  EXPECT_EQ(PlatProfile::GetString(u"paths", u"wqs", u""), u"/home/pupil/Korvane");
  EXPECT_EQ(PlatProfile::GetString(u"Paths", u"Other", u""), u"x y");
  EXPECT_EQ(PlatProfile::GetInt(u"Options", u"DecimalPlaces", 0), -3);
  EXPECT_EQ(PlatProfile::GetInt(u"Paths", u"WQS", 7), 7);  // not a number
  // In the file this would read a=b=1, where the key could not be told from the value.
  EXPECT_FALSE(PlatProfile::WriteString(u"Paths", u"a=b", u"1"));

  // Changes reach the file only at the flush. Sections and keys appear in the order they were
  // first written, and the second DecimalPlaces replaced the first instead of adding a line.
  EXPECT_TRUE(PlatProfile::Flush());
  std::ifstream in(dir + "/Vostrand/settings.ini");
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(all, "[Paths]\nWQS=/home/pupil/Korvane\nOther=x y\n[Options]\nDecimalPlaces=-3\n");

  EXPECT_TRUE(PlatProfile::Remove(u"Paths", u"WQS"));
  EXPECT_EQ(PlatProfile::GetString(u"Paths", u"WQS", u"gone"), u"gone");
  EXPECT_TRUE(PlatProfile::Remove(u"Options", u""));
  EXPECT_EQ(PlatProfile::GetInt(u"Options", u"DecimalPlaces", 9), 9);
  PlatProfile::SetPath("");
}

TEST(Folders, FindsDataFilesIgnoringCaseAndMakesFolders) {
  std::string dir = MakeTempDir();
  ASSERT_FALSE(dir.empty());
  std::ofstream(dir + "/Backs.TXT") << "x";
  // The match ignores case, but the result carries the spelling on disk, which a case-sensitive
  // file system needs to open the file.
  EXPECT_EQ(PlatFindNoCase(dir, "backs.txt"), dir + "/Backs.TXT");
  EXPECT_EQ(PlatFindNoCase(dir, "missing.txt"), "");
  EXPECT_EQ(PlatFindNoCase(dir, "../etc"), "");
  EXPECT_TRUE(PlatMakeDirs(dir + "/a/b/c"));
  struct stat st;
  EXPECT_EQ(stat((dir + "/a/b/c").c_str(), &st), 0);
  EXPECT_FALSE(PlatMakeDirs(dir + "/Backs.TXT/sub"));

  // The trailing slash is given on purpose: the folder must come back without it.
  setenv("KORVANE_PROGRAM_DIR", (dir + "/").c_str(), 1);
  EXPECT_EQ(PlatProgramDir(), dir);
  unsetenv("KORVANE_PROGRAM_DIR");
  EXPECT_FALSE(PlatProgramDir().empty());
  setenv("XDG_CONFIG_HOME", "relative/path", 1);  // relative values are ignored
  EXPECT_NE(PlatConfigHome(), "relative/path");
  unsetenv("XDG_CONFIG_HOME");
  // The pointer from getenv may go stale once the variable is changed, so the value is copied
  // first; afterwards the pointer only tells set from unset.
  const char* oldCache = getenv("XDG_CACHE_HOME");
  const std::string keptCache = oldCache ? oldCache : "";
  setenv("XDG_CACHE_HOME", (dir + "/cache/").c_str(), 1);
  EXPECT_EQ(PlatCacheHome(), dir + "/cache");
  setenv("XDG_CACHE_HOME", "relative/cache", 1);
  EXPECT_NE(PlatCacheHome(), "relative/cache");
  if (oldCache) setenv("XDG_CACHE_HOME", keptCache.c_str(), 1);
  else unsetenv("XDG_CACHE_HOME");
}

TEST(DynLib, RefusesRelativePathsAndReportsMissingEntryPoints) {
  EXPECT_EQ(PlatLoadLibrary("libm.so.6"), nullptr);
  EXPECT_NE(PlatLibraryError().find("absolute"), std::string::npos);
  PlatLibrary lib = PlatLoadLibrary("/lib/x86_64-linux-gnu/libm.so.6");
  // Where this machine keeps the library elsewhere there is nothing to look up, so the test is
  // skipped.
  if (!lib) GTEST_SKIP() << PlatLibraryError();
  EXPECT_NE(PlatGetProc(lib, "cos"), nullptr);
  EXPECT_EQ(PlatGetProc(lib, "no_such_entry_point"), nullptr);
  EXPECT_FALSE(PlatLibraryError().empty());
  PlatFreeLibrary(lib);
}

TEST(DynLib, SystemLibrariesLoadByTheirNameAlone) {
  struct Case {
    const char* name;
    bool loads;
  };
  // The rule is the reverse of PlatLoadLibrary's: a bare name loads and a path is refused. The
  // last name is well formed and fails because there is no such library.
  const Case cases[] = {{"libm.so.6", true},
                        {"/lib/x86_64-linux-gnu/libm.so.6", false},
                        {"../libm.so.6", false},
                        {"", false},
                        {"libno-such-korvane-library.so.9", false}};
  for (const Case& c : cases) {
    PlatLibrary lib = PlatLoadSystemLibrary(c.name);
    EXPECT_EQ(lib != nullptr, c.loads) << c.name;
    if (!lib) {
      EXPECT_FALSE(PlatLibraryError().empty()) << c.name;
      continue;
    }
    // This form of PlatGetProc fills a typed pointer and returns whether the entry was found.
    double (*cosine)(double) = nullptr;
    EXPECT_TRUE(PlatGetProc(lib, "cos", cosine));
    EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);
    int (*missing)() = nullptr;
    EXPECT_FALSE(PlatGetProc(lib, "no_such_entry_point", missing));
    PlatFreeLibrary(lib);
  }
}

}  // namespace
