// The general utility routines: path parts, the folder walk, file streams, legacy streams,
// rounding and scaled numbers.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "base/routines/dib_stream.h"
#include "base/routines/file_streams.h"
#include "base/routines/folder_walk.h"
#include "base/routines/modules.h"
#include "base/routines/native_path.h"
#include "base/routines/path_parts.h"
#include "base/routines/rounding.h"
#include "base/routines/scaled_numbers.h"
#include "base/routines/text_convert.h"
#include "platform/folders.h"

namespace {

// The process id and a running counter form the name, so test processes running side by side and
// several folders within one process stay apart.
class TempFolder {
 public:
  TempFolder() {
    native = PlatTempDir() + "/routines_utility_" + std::to_string(::getpid()) + "_" +
             std::to_string(counter_++);
    PlatMakeDirs(native);
    path = AaSystemPath(native);
  }
  ~TempFolder() { std::system(("rm -rf '" + native + "'").c_str()); }
  // Opening with "wb" replaces an existing file but creates no folders, so a name such as
  // "sub/b.wav" needs its folder made beforehand.
  void Write(const std::string& name, const std::string& bytes) const {
    FILE* f = std::fopen((native + "/" + name).c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  // Only forms the path and doesn't touch the disk, so tests also use it to name files that don't
  // exist.
  std::u16string File(const std::string& name) const { return AaSystemPath(native + "/" + name); }
  std::string native;
  std::u16string path;

 private:
  static inline int counter_ = 0;
};

TEST(RoutinesPathParts, ConcatCutsAtTheBufferOfTheFirstPart) {
  char16_t buf[1024];
  PathConcat(u"C:\\a\\", u"b.txt", buf);
  EXPECT_EQ(std::u16string(buf), u"C:\\a\\b.txt");
  // Together the parts have 1100 characters. The buffer of 1024 holds 1023 and the terminator, so
  // 23 of the second part remain after the 1000 of the first.
  const std::u16string longA(1000, u'a'), longB(100, u'b');
  PathConcat(longA.c_str(), longB.c_str(), buf);
  EXPECT_EQ(std::u16string(buf), longA + std::u16string(23, u'b'));
}

TEST(RoutinesPathParts, FileNamePartFollowsTheLastSeparator) {
  struct Case {
    const char16_t* path;
    const char16_t* name;
  };
  const Case cases[] = {{u"C:\\a\\b.txt", u"b.txt"},
                        {u"a/b", u"b"},
                        {u"C:x", u"x"},
                        {u"plain", u"plain"},
                        {u"C:\\a\\", u""}};
  for (const auto& c : cases) {
    char16_t buf[64];
    // Without a buffer the result is the size needed, terminator included: 6 for "b.txt" and 1 for
    // the empty name after a trailing separator. With a large enough buffer it is 0.
    EXPECT_EQ(GetFileNamePart(c.path, nullptr, 0), AaStrLen(c.name) + 1);
    EXPECT_EQ(GetFileNamePart(c.path, buf, 64), 0);
    EXPECT_EQ(std::u16string(buf), c.name);
    EXPECT_EQ(GetFileTitleText(c.path, buf, 64), 0);
    EXPECT_EQ(std::u16string(buf), c.name);
  }
  // Four units hold three characters and the terminator, so the name is cut to "abc" and still
  // terminated.
  char16_t small[4];
  GetFileNamePart(u"C:\\abcdef", small, 4);
  EXPECT_EQ(std::u16string(small), u"abc");
}

TEST(RoutinesPathParts, ModuleRelativePathUsesTheModulesFolderAndName) {
  HMODULE m = AaModuleCreate(u"C:\\Prog\\Korvane.exe");
  struct Case {
    const char16_t* name;
    const char16_t* expect;
  };
  // Null and empty differ: null stands for the module's own name without its extension, while
  // empty gives just the module's folder. Each result ends in a separator, ready for a file name.
  const Case cases[] = {{nullptr, u"C:\\Prog\\Korvane\\"},
                        {u"", u"C:\\Prog\\"},
                        {u"Drivers", u"C:\\Prog\\Drivers\\"}};
  for (const auto& c : cases) {
    char16_t buf[1024];
    ASSERT_TRUE(GetModuleRelativePath(m, c.name, buf));
    EXPECT_EQ(std::u16string(buf), c.expect);
  }
  AaModuleDestroy(m);
  // The extension starts at the last dot and keeps it, so "y.tar.gz" splits into "y.tar" and
  // ".gz". The folder keeps its separators at both ends and the drive its colon.
  const AaPathSplit s = AaSplitPath(u"D:\\x\\y.tar.gz");
  EXPECT_EQ(s.drive, u"D:");
  EXPECT_EQ(s.folder, u"\\x\\");
  EXPECT_EQ(s.name, u"y.tar");
  EXPECT_EQ(s.extension, u".gz");
}

TEST(RoutinesPathParts, ShortenedPathKeepsItsTailBehindThreeDots) {
  const std::u16string thirty = u"C:\\folder\\sub\\deeper\\files.txt";
  ASSERT_EQ(thirty.size(), 30u);
  struct Case {
    std::u16string path;
    int n;
    std::u16string expect;
  };
  // The limit n counts the terminator. With n = 20 there is room for 19 characters: three dots and
  // the last 16 of the path. With n = 10 the last 9 remain, which here is exactly "files.txt".
  const Case cases[] = {
      {thirty, 20, u"..." + thirty.substr(30 - 16)},
      {thirty, 40, thirty},
      {thirty, 31, u"..." + thirty.substr(3)},  // exactly n - 1 characters: shortened too
      {thirty, 10, thirty.substr(30 - 9)},      // below 17 the tail alone
  };
  for (const auto& c : cases) {
    char16_t buf[64];
    ShortenPathTail(buf, c.path.c_str(), c.n);
    EXPECT_EQ(std::u16string(buf), c.expect) << c.n;
    EXPECT_LE(AaStrLen(buf), c.n - 1);
  }
  char16_t text[4] = u"abc";
  ClearText(text);
  EXPECT_EQ(text[0], 0);
}

std::vector<std::u16string> g_seen;
// Marks each entry by its flags: "/" for a folder that may be entered, "!" for a folder that may
// not, nothing for a file. It never asks for a subfolder, so the walk stays in one folder.
void Collect(FileEnumRecord* r) {
  g_seen.push_back(std::u16string(r->name) + (r->descend ? u"/" : u"") +
                   (r->isFolder && !r->descend ? u"!" : u""));
}
void CollectFiles(FileEnumRecord* r) {
  // The walk goes deeper only because the callback asks for it here, passing itself on. A
  // subfolder's entries are therefore handled before the folder's own entry is counted below.
  if (r->descend) EnumFilesInSubdir(r, CollectFiles);
  if (!r->isFolder) g_seen.push_back(r->fullPath);
  // The walk's user value carries the address of the caller's counter. It has to reach the records
  // of subfolders unchanged for the total to cover all levels.
  auto* count = reinterpret_cast<int*>(r->userData);
  ++*count;
}

TEST(RoutinesFolderWalk, ListsDotEntriesWithoutDescending) {
  TempFolder dir;
  dir.Write("a.txt", "a");
  PlatMakeDirs(dir.native + "/sub");
  g_seen.clear();
  EnumFiles(dir.path.c_str(), Collect, 0);
  // Sorting makes the comparison independent of the order in which the folder is listed.
  std::sort(g_seen.begin(), g_seen.end());
  // The dot entries are reported as folders with descend unset. A callback that follows descend
  // thus can't loop back into the same folder or climb to its parent.
  EXPECT_EQ(g_seen, (std::vector<std::u16string>{u".!", u"..!", u"a.txt", u"sub/"}));
}

TEST(RoutinesFolderWalk, RecursiveWalkFindsFilesInSubFolders) {
  TempFolder dir;
  dir.Write("a.txt", "a");
  PlatMakeDirs(dir.native + "/sub/deeper");
  dir.Write("sub/b.wav", "bb");
  dir.Write("sub/deeper/c", "ccc");
  g_seen.clear();
  int count = 0;
  EnumFiles(dir.path.c_str(), CollectFiles, reinterpret_cast<intptr_t>(&count));
  std::sort(g_seen.begin(), g_seen.end());
  EXPECT_EQ(g_seen, (std::vector<std::u16string>{dir.path + u"\\a.txt", dir.path + u"\\sub\\b.wav",
                                                 dir.path + u"\\sub\\deeper\\c"}));
  // Three files, three pairs of dot entries and the two folders "sub" and "deeper" make 11 calls.
  EXPECT_EQ(count, 3 + 2 * 3 + 2);  // entries of three folders, with their dot entries
}

TEST(RoutinesFolderWalk, PatternsMatchLikeTheSystemsWildcards) {
  struct Case {
    const char16_t* name;
    const char16_t* pattern;
    bool match;
  };
  // A final ".*" also matches a name without a dot, so "*.*" takes "noext" and "new.*" takes
  // "new". Case is ignored, and the "?" in "a?" stands for one character, which leaves "abc"
  // unmatched.
  const Case cases[] = {
      {u"a.txt", u"*.*", true},    {u"noext", u"*.*", true}, {u"A.TXT", u"*.txt", true},
      {u"a.wav", u"*.txt", false}, {u"ab", u"a?", true},     {u"abc", u"a?", false},
      {u"new", u"new.*", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(AaMatchPattern(c.name, c.pattern), c.match)
        << std::string(c.name, c.name + AaStrLen(c.name));
}

TEST(RoutinesFileStreams, ReadLineEndsAtAnyLineEndAndKeepsItAsLf) {
  struct Case {
    std::string text;
    int n;
    std::vector<std::string> lines;  // what successive reads give until false
  };
  // The limit n includes the terminator, so n = 5 returns at most four characters and the rest of
  // the line comes with the next read. CR LF counts as one line end, and a last line without a
  // line end is still returned, without an added LF.
  const Case cases[] = {
      {"abcdef", 5, {"abcd", "ef"}},
      {"", 5, {}},
      {"ab\r\ncd\rx\ny", 16, {"ab\n", "cd\n", "x\n", "y"}},
      {"\n\n", 4, {"\n", "\n"}},
  };
  for (const auto& c : cases) {
    TempFolder dir;
    dir.Write("t.txt", c.text);
    FILE* f = FileOpenRead(dir.File("t.txt").c_str());
    ASSERT_NE(f, nullptr);
    std::vector<std::string> got;
    char buf[32];
    while (FileReadLine(f, buf, c.n)) got.push_back(buf);
    EXPECT_EQ(got, c.lines) << c.text;
    // The read that returns false also empties the buffer, so the text of the previous line
    // doesn't linger. For the empty file this is the only write to buf.
    EXPECT_STREQ(buf, "");
    // Running out of data sets the end state but not the error state, which lets a caller tell the
    // two apart after the loop.
    EXPECT_TRUE(FileAtEnd(f));
    EXPECT_FALSE(FileHasError(f));
    EXPECT_TRUE(FileClose(f));
  }
}

TEST(RoutinesFileStreams, ReadAllChecksTheLengthItWasGiven) {
  TempFolder dir;
  dir.Write("sixty", std::string(60, 'x'));
  char buf[200];
  const std::u16string name = dir.File("sixty");
  // A negative length is a capacity: -100 accepts any file of up to 100 bytes and returns its real
  // size, while -59 refuses 60 bytes. A positive length must equal the file's size, so 100 fails
  // and 60 succeeds.
  EXPECT_EQ(FileReadAll(name.c_str(), buf, -100), 60);
  EXPECT_EQ(FileReadAll(name.c_str(), buf, 100), -1);
  EXPECT_EQ(FileReadAll(name.c_str(), buf, 60), 60);
  EXPECT_EQ(FileReadAll(name.c_str(), buf, -59), -1);
  EXPECT_EQ(FileReadAll(dir.File("missing").c_str(), buf, -100), -1);
  EXPECT_EQ(FileLengthByName(name.c_str()), 60);
  EXPECT_EQ(FileLengthByName(dir.File("missing").c_str()), -1);
  // A null stream has no length, yet closing it counts as success, so cleanup code needs no check
  // of its own.
  EXPECT_EQ(FileLength(nullptr), -1);
  EXPECT_TRUE(FileClose(nullptr));
}

TEST(RoutinesFileStreams, WrittenChunksReadBackAndNewFilesReplaceOldOnes) {
  TempFolder dir;
  std::string big(100000, 0);
  // As 7 is odd, the pattern runs through all 256 byte values before repeating. Zero, CR and LF
  // bytes are among them, so any text translation would show up in the comparison.
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7);
  const std::u16string name = dir.File("big.bin");
  ASSERT_TRUE(FileWriteAll(name.c_str(), big.data(), static_cast<int>(big.size())));
  std::string back(big.size(), 0);
  FILE* f = FileOpenRead(name.c_str());
  ASSERT_TRUE(FileReadChunks(f, back.data(), static_cast<int>(back.size())));
  EXPECT_EQ(back, big);
  // The previous read consumed the whole file, so even a single further byte can't be delivered.
  EXPECT_FALSE(FileReadChunks(f, back.data(), 1));
  FileRewind(f);
  EXPECT_EQ(FileLength(f), 100000);
  FileClose(f);

  // Creating over an existing name empties the old file, hence the length of 0 after closing. The
  // first delete then succeeds, and the second fails because the name is gone.
  FILE* fresh = FileCreateNew(name.c_str());
  ASSERT_NE(fresh, nullptr);
  FileClose(fresh);
  EXPECT_EQ(FileLengthByName(name.c_str()), 0);
  EXPECT_TRUE(FileDelete(name.c_str()));
  EXPECT_FALSE(FileDelete(name.c_str()));
}

TEST(RoutinesStreams, LegacyFileMovesWholeBlocksOrNothing) {
  TempFolder dir;
  const std::string path = dir.native + "/legacy.bin";
  std::string data(70000, 'q');
  int fd = ::open(path.c_str(), O_CREAT | O_RDWR | O_TRUNC, 0600);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(LegacyFileWrite(fd, data.data(), 70000), 70000u);
  ::lseek(fd, 0, SEEK_SET);
  std::string back(70000, 0);
  EXPECT_EQ(LegacyFileRead(fd, back.data(), 70000), 70000u);
  EXPECT_EQ(back, data);
  ::lseek(fd, 69000, SEEK_SET);
  // Only 1000 bytes follow offset 69000. The result is 0 and not 1000, so a caller can't learn
  // from it how much was left.
  EXPECT_EQ(LegacyFileRead(fd, back.data(), 2000), 0u);  // short: nothing counts

  DibStream s;
  ::lseek(fd, 0, SEEK_SET);
  StreamInitLegacyFile(&s, fd);
  char four[4];
  EXPECT_EQ(StreamRead(&s, four, 4), 4);
  // This kind of stream is set up with the address of a descriptor and not its value, so the
  // variable stays alive until the read is done.
  int held = fd;
  StreamInitFile(&s, &held);
  ::lseek(fd, 69998, SEEK_SET);
  // Two bytes remain after offset 69998. Unlike LegacyFileRead, this read reports the partial
  // count.
  EXPECT_EQ(StreamRead(&s, four, 4), 2);
  ::close(fd);
}

TEST(RoutinesRounding, DecimalsAndSignificantDigitsFollowTheMode) {
  struct Case {
    double x;
    // The meaning of n depends on significant: decimals after the point when false, significant
    // digits when true.
    int n, mode;
    double expect;
    bool significant;
  };
  // Mode 0 rounds to nearest with halves away from zero, 1 away from zero, 2 toward zero, 3 upward
  // and 4 downward. Values within a tiny distance of a step count as being on it: 2.0000004 stays
  // 2 under mode 1, and 2.9999999 becomes 3 under mode 2.
  const Case cases[] = {
      {2.0000004, 0, 1, 2.0, false},
      {2.1, 0, 1, 3.0, false},
      {-2.1, 0, 3, -2.0, false},
      {-2.5, 0, 0, -3.0, false},
      {2.5, 0, 0, 3.0, false},
      {-2.1, 0, 4, -3.0, false},
      {2.9, 0, 2, 2.0, false},
      {2.9999999, 0, 2, 3.0, false},
      {1.2345, 2, 0, 1.23, false},
      {-1.2355, 3, 1, -1.236, false},
      {5e-11, 3, 0, 0.0, false},
      {123456, 3, 0, 123000, true},
      {0.00001234, 2, 0, 0.000012, true},
      {-987.6, 2, 0, -990, true},
      {1001, 2, 1, 1100, true},
      {999.7, 3, 0, 1000, true},
      {-0.0456, 1, 3, -0.04, true},
      {-0.0456, 1, 4, -0.05, true},
  };
  for (const auto& c : cases) {
    const double got =
        c.significant ? RoundToSignificant(c.x, c.n, c.mode) : RoundToDecimals(c.x, c.n, c.mode);
    EXPECT_DOUBLE_EQ(got, c.expect) << c.x << " n=" << c.n << " mode=" << c.mode;
  }
  EXPECT_DOUBLE_EQ(RoundSignificantHalfUp(0.0123456, 3), 0.0123);
  EXPECT_EQ(PowerOfTen(0), 1.0L);
  EXPECT_EQ(PowerOfTen(12), 1e12L);
  // 0.001 has no exact binary form, so this power is compared with a tolerance, unlike the whole
  // ones above.
  EXPECT_DOUBLE_EQ(static_cast<double>(PowerOfTen(-3)), 0.001);
  // 12.34 becomes 12, then 120, then -120. The mantissa passed in is positive, so the sign comes
  // from the other arguments.
  EXPECT_DOUBLE_EQ(RoundMantissa(12.34, 0, false, 1), -120.0);
}

TEST(RoutinesRounding, ValuesWithoutDigitsComeBackUnchanged) {
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(RoundToSignificant(inf, 3, 0), inf);
  EXPECT_EQ(RoundToDecimals(-inf, 2, 0), -inf);
  // NaN is unequal even to itself, so an equality check could not pass here.
  EXPECT_TRUE(std::isnan(RoundToSignificant(std::nan(""), 3, 0)));
}

TEST(RoutinesRounding, DecimalsForValueByMagnitudeOrByRemainder) {
  struct Case {
    double x;
    bool byMagnitude;
    int decimals;
  };
  // By magnitude, the position of the leading digit decides: 0.012 needs 2. By remainder, decimals
  // are added until nothing notable is left: 1.125 needs 3, and 0.1 + 0.2 needs 1 despite its
  // binary error. Both stop at 9, as 1e-12 and one third show.
  const Case cases[] = {
      {5, true, 0},      {0.5, true, 1},        {0.012, true, 2},      {2e-8, true, 8},
      {1e-12, true, 9},  {3, false, 0},         {0.5, false, 1},       {0.25, false, 2},
      {1.125, false, 3}, {0.1 + 0.2, false, 1}, {1.0 / 3.0, false, 9},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DecimalsForValue(c.x, c.byMagnitude), c.decimals) << c.x << " " << c.byMagnitude;
}

TEST(RoutinesScaledNumbers, ConversionsBetweenFactors) {
  struct Case {
    int a, from, to, expect;
    bool exact;
  };
  // A positive factor multiplies and a negative one divides by its size: 1500 at -1000 is 1.5,
  // which is 15 at -10. Fractions are cut toward zero, so -1501 gives -15. Two thousand million in
  // tenths exceeds an int and is clamped to the largest one.
  const Case cases[] = {
      {1500, -1000, -10, 15, true},
      {15, -10, -1000, 1500, true},
      {1234, -1000, -10, 12, false},
      {7, 1, 10, 0, false},
      {7, 10, 1, 70, true},
      {3, 10, -10, 300, true},
      {250, -100, 5, 0, false},
      {2000, -100, 5, 4, true},
      {-1501, -1000, -10, -15, false},
      {5, 1, 1, 5, true},
      {2000000000, 1, -10, 2147483647, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ConvertScaledInt(c.a, c.from, c.to), c.expect) << c.a << " " << c.from << " " << c.to;
    int out = 0;
    EXPECT_EQ(ConvertScaledIntExact(c.a, c.from, c.to, &out), c.exact) << c.a;
    // The out value matches the plain conversion even when the result is reported as inexact.
    EXPECT_EQ(out, c.expect);
  }
  EXPECT_DOUBLE_EQ(ApplyFactor(15, -10), 1.5);
  EXPECT_DOUBLE_EQ(ApplyFactor(15, 10), 150);
  EXPECT_DOUBLE_EQ(RemoveFactor(1.5, -10), 15);
  EXPECT_DOUBLE_EQ(ScaleByFactor(15, -10, -1000), 1500);
  // Inverting flips the sign of the factor, except for 1, which is its own inverse.
  EXPECT_EQ(InverseFactor(1), 1);
  EXPECT_EQ(InverseFactor(-10), 10);
  EXPECT_EQ(InverseFactor(100), -100);
}

TEST(RoutinesScaledNumbers, ComparisonsAcrossFactors) {
  struct Case {
    int a, fa, c, fc, expect;
  };
  // The values are compared, not the raw integers: 2 at 1 exceeds 19 at -10 because 1.9 is less
  // than 2. For 1 at -3 and 1 at -7, a third is compared with a seventh.
  const Case cases[] = {
      {15, -10, 1500, -1000, 0}, {15, -10, 1501, -1000, -1}, {2, 1, 19, -10, 1},
      {3, 7, 21, 1, 0},          {1, -3, 1, -7, 1},          {5, 5, 4, 5, 1},
  };
  for (const auto& k : cases) {
    EXPECT_EQ(CompareScaledInt(k.a, k.fa, k.c, k.fc), k.expect) << k.a << " " << k.c;
    EXPECT_EQ(CompareScaled(k.a, k.fa, k.c, k.fc), k.expect) << k.a << " " << k.c;
  }
}

TEST(RoutinesScaledNumbers, ClampedProductsAndExactDivisions) {
  int out = 0;
  EXPECT_TRUE(MulClamp(1000, &out, 1000));
  EXPECT_EQ(out, 1000000);
  EXPECT_FALSE(MulClamp(100000, &out, 100000));
  EXPECT_EQ(out, 2147483647);
  EXPECT_FALSE(MulClamp(-100000, &out, 100000));
  // Written as a subtraction because 2147483648 itself doesn't fit an int.
  EXPECT_EQ(out, -2147483647 - 1);
  EXPECT_TRUE(MulDivExact(30, &out, 10, 4));
  EXPECT_EQ(out, 75);
  EXPECT_FALSE(MulDivExact(3, &out, 10, 4));
  // 30 / 4 leaves a remainder, so the call fails and out holds the undivided product, not a
  // rounded quotient.
  EXPECT_EQ(out, 30);
  EXPECT_FALSE(MulDivExact(100000, &out, 100000, 2));
  EXPECT_EQ(out, 2147483647);
  EXPECT_FALSE(MulDivExact(3, &out, 10, 0));
}

TEST(RoutinesScaledNumbers, MulDivRoundsHalvesAwayFromZeroAndSaysWhenItCannot) {
  constexpr int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
  struct Case {
    int a, b, c, expect;
  };
  // The failure value -1 is also a valid quotient, as for -4 x 1 / 3, so the result alone doesn't
  // tell a caller which it was.
  const Case cases[] = {
      {96, 100, 720, 13},          // 13.33: down
      {96, 105, 720, 14},          // 14.0 exactly
      {1, 1, 2, 1},       {-1, 1, 2, -1},     {1, -1, 2, -1},  {-1, -1, 2, 1},
      {3, 1, -2, -2},     {-3, 1, -2, 2},     {5, 1, 3, 2},    {4, 1, 3, 1},
      {-5, 1, 3, -2},     {-4, 1, 3, -1},
      {100000, 100000, 100000, 100000},  // the product needs 64 bits, the quotient does not
      {kMin, 1, 1, kMin}, {kMax, 1, 1, kMax}, {kMax, kMax, kMax, kMax},
      {3, 10, 0, -1},                    // no divisor
      {kMax, 2, 1, -1},   {kMin, 1, -1, -1}, {kMin, -1, 1, -1},  // quotients past an int
  };
  for (const auto& k : cases)
    EXPECT_EQ(MulDiv(k.a, k.b, k.c), k.expect) << k.a << " x " << k.b << " / " << k.c;
}

TEST(RoutinesScaledNumbers, DecimalsOfScaledIntegers) {
  struct Case {
    int a, f, decimals;
  };
  const Case cases[] = {{1500, -1000, 1},    {1000, -1000, 0}, {1234, -1000, 3},
                        {5, 10, 0},          {120, -100, 1},   {7, -1000000, 6},
                        {3, -1000000000, 9}, {1, -4, 2},       {50, -1000, 2}};
  for (const auto& c : cases) {
    EXPECT_EQ(DecimalsForScaledInt(c.a, c.f, false), c.decimals) << c.a << " " << c.f;
    // The flag matters only for the factor -4, the one here that isn't a power of ten: 0.25 then
    // gets one decimal instead of two.
    EXPECT_EQ(DecimalsForScaledInt(c.a, c.f, true), c.f == -4 ? 1 : c.decimals);
  }
}

}  // namespace
