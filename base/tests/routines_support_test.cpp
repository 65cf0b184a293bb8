// The platform support routines: ticks, text copies, the reserve heap, string resources,
// message boxes, start-up, paths and the base folder, global blocks, OS version, wait cursor
// and memory check.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/app/ui_services.h"
#include "base/files/file_spec.h"
#include "base/routines/file_globals.h"
#include "base/routines/global_memory.h"
#include "base/routines/lib_startup.h"
#include "base/routines/memory_reserve.h"
#include "base/routines/message_box.h"
#include "base/routines/modules.h"
#include "base/routines/native_path.h"
#include "base/routines/program_paths.h"
#include "base/routines/system_support.h"
#include "base/routines/text_convert.h"
#include "base/routines/timing.h"
#include "base/tests/fake_ui_services.h"
#include "platform/folders.h"
#include "platform/mmtime.h"

namespace {

// A virtual clock: each read advances it by `step`.
uint32_t g_clock = 0;
// A step of 0 makes the clock stand still, and a test can then move g_clock by hand.
uint32_t g_step = 0;
// The step is added before the value is returned, so the first read gives start + step and not
// start.
uint32_t VirtualTick() {
  g_clock += g_step;
  return g_clock;
}

// Installs the virtual tick for its own lifetime and hands the source back with a null pointer.
// The clock lives in globals, so two of these must not overlap.
class VirtualClock {
 public:
  VirtualClock(uint32_t start, uint32_t step) {
    g_clock = start;
    g_step = step;
    PlatSetTickSource(VirtualTick);
  }
  ~VirtualClock() { PlatSetTickSource(nullptr); }
};

TEST(RoutinesTicks, DifferencesAndSumsWrapAroundTheThirtyTwoBitCircle) {
  struct Case {
    unsigned a, b, diff;
    int signedDiff;
  };
  // The difference is b - a modulo 2^32. From 0xFFFFFF00 to 256 there are 256 ticks up to the wrap
  // and 256 after it, which makes 512; the other way round gives 0xFFFFFE00, or -512 when read as
  // signed.
  const Case cases[] = {
      {0xFFFFFF00u, 256, 512, 512},
      {256, 0xFFFFFF00u, 0xFFFFFE00u, -512},
      {1000, 1500, 500, 500},
      {7, 7, 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AaTimeDiff(c.a, c.b), c.diff) << c.a << " " << c.b;
    EXPECT_EQ(AaTimeDiffSigned(c.a, c.b), c.signedDiff) << c.a << " " << c.b;
  }
  EXPECT_EQ(AaTimeAdd(0xFFFFFFF0u, 32), 16u);
  EXPECT_EQ(AaTimeAdd(16, -32), 0xFFFFFFF0u);
  EXPECT_DOUBLE_EQ(AaTimeDiffSeconds(0xFFFFFF00u, 256), 0.512);
}

TEST(RoutinesTicks, GetTimeReadsThePlatformTick) {
  VirtualClock clock(41, 1);
  EXPECT_EQ(AaGetTime(), 42u);
  EXPECT_EQ(AaGetTime(), 43u);
}

TEST(RoutinesTicks, WaitReturnsTheFirstElapsedValueAboveTheWait) {
  {
    // The reads are 0xFFFFFFFF and then 0, so this wait runs across the wrap and still measures 1.
    VirtualClock clock(0xFFFFFFFEu, 1);
    EXPECT_EQ(AaWaitMs(0), 1u);
  }
  {
    VirtualClock clock(100, 3);
    // Reads come at 103, 106 and 109. An elapsed time of 3 is too short, and 6 is the first above
    // 5. The comparison is strict: an elapsed time equal to the wait does not end it.
    EXPECT_EQ(AaWaitMs(5), 6u);
  }
}

unsigned g_min = 2, g_max = 5;
bool g_rangeWorks = true;
bool TestRange(unsigned* minimum, unsigned* maximum) {
  *minimum = g_min;
  *maximum = g_max;
  return g_rangeWorks;
}

TEST(RoutinesTicks, TimerPeriodIsTheWantedOneClampedToTheTimersRange) {
  AaSetTimerRangeSource(TestRange);
  struct Case {
    unsigned wanted, begun;
  };
  // The range is 2 to 5, so a wish for 1 is raised to 2 and one for 10 lowered to 5. Each pass
  // begins a new period without ending the previous one, and the single end after the loop still
  // brings the period to 0.
  for (const Case c : {Case{1, 2}, Case{3, 3}, Case{10, 5}}) {
    AaSetTimerResolution(c.wanted);
    EXPECT_TRUE(AaBeginTimerPeriod());
    EXPECT_EQ(AaGetTimerPeriod(), c.begun) << c.wanted;
  }
  AaEndTimerPeriod();
  EXPECT_EQ(AaGetTimerPeriod(), 0u);
  // When the timer's range cannot be read, no period is begun and the recorded one stays 0.
  g_rangeWorks = false;
  EXPECT_FALSE(AaBeginTimerPeriod());
  EXPECT_EQ(AaGetTimerPeriod(), 0u);
  g_rangeWorks = true;
  AaSetTimerRangeSource(nullptr);
  // The wanted resolution outlives the test. The start-up test further down expects a period of 1,
  // so it has to be put back.
  AaSetTimerResolution(1);
}

TEST(RoutinesText, CopyKeepsAtMostNCharactersAndTerminates) {
  struct Case {
    const char16_t* src;
    int n;
    const char16_t* expect;
  };
  // Here n does not count the terminator, so the target needs n + 1 characters. Zero, a negative n
  // and a null source all give an empty text.
  const Case cases[] = {{u"abcdef", 3, u"abc"},
                        {u"ab", 5, u"ab"},
                        {u"abc", 0, u""},
                        {u"abc", -1, u""},
                        {nullptr, 4, u""}};
  for (const auto& c : cases) {
    char16_t buf[8] = {u'x', u'x', u'x', u'x', u'x', u'x', u'x', u'x'};
    EXPECT_EQ(AaStrCopyN(buf, c.src, c.n), buf);
    EXPECT_EQ(std::u16string(buf), c.expect) << c.n;
  }
  char narrow[8];
  AaStrCopyNA(narrow, "abcdef", 4);
  EXPECT_STREQ(narrow, "abcd");
}

TEST(RoutinesText, CodePageConversionsIncludeTheTerminatorAndEmptyOnFailure) {
  char16_t wide[8];
  // The results count the terminator: the euro sign, the x and the final zero make 3.
  EXPECT_EQ(AaFromAnsi(wide, "\x80x", 8), 3);
  EXPECT_EQ(std::u16string(wide), u"\u20ACx");
  EXPECT_EQ(AaFromCodePage(wide, "\x80", 8, kAaCodePageThreadAnsi), 2);
  EXPECT_EQ(wide[0], u'\u20AC');
  EXPECT_EQ(AaFromUtf8(wide, "\xC3\xA9t\xC3\xA9", 8), 4);
  EXPECT_EQ(std::u16string(wide), u"\u00E9t\u00E9");

  // Too small for the text with its terminator, and an unknown code page.
  EXPECT_EQ(AaFromAnsi(wide, "abc", 3), 0);
  EXPECT_EQ(wide[0], 0);
  // Overwritten first, so that the check below proves that the failing call itself empties the
  // target.
  wide[0] = u'q';
  EXPECT_EQ(AaFromCodePage(wide, "abc", 8, 437), 0);
  EXPECT_EQ(wide[0], 0);

  char narrow[8];
  // The Cyrillic letter has no place in the code page and becomes a question mark; the conversion
  // still counts as a success.
  EXPECT_EQ(AaToAnsi(narrow, u"\u20AC\u0416", 8), 3);
  EXPECT_STREQ(narrow, "\x80?");
  EXPECT_EQ(AaToUtf8(narrow, u"\u00E9", 8), 3);
  EXPECT_STREQ(narrow, "\xC3\xA9");
  // Four letters of two bytes each need 9 bytes with the terminator. With only 8 the target is
  // left empty, not filled with a part of the text.
  EXPECT_EQ(AaToUtf8(narrow, u"\u00E9\u00E9\u00E9\u00E9", 8), 0);
  EXPECT_STREQ(narrow, "");
}

// A heap with a byte budget, so a test can make it refuse.
size_t g_budget = 0, g_used = 0;
// Stored just in front of each block so that BudgetRelease can tell how many bytes to give back to
// the budget.
struct Header {
  size_t size;
};
// Only the requested bytes count against the budget, not the header, so the figures in the tests
// below are exact. The negative check comes first because the sum is unsigned.
void* BudgetAllocate(int bytes) {
  if (bytes < 0 || g_used + bytes > g_budget) return nullptr;
  auto* h = static_cast<Header*>(std::malloc(sizeof(Header) + bytes));
  h->size = bytes;
  g_used += bytes;
  return h + 1;
}
// Expects a pointer that BudgetAllocate returned: it steps back over the header to find the size.
void BudgetRelease(void* p) {
  Header* h = static_cast<Header*>(p) - 1;
  g_used -= h->size;
  std::free(h);
}

TEST(RoutinesMemory, AllocationGivesUpTheReserveWhenTheHeapRefusesAndTakesItAgain) {
  const AaHeap heap{BudgetAllocate, BudgetRelease};
  // The budget is 5096. With 4096 in reserve a block of 2000 does not fit, so the reserve is
  // released and the block allocated. Afterwards 3096 bytes are free, which is too little for 4096
  // but enough for 2048.
  g_budget = 4096 + 1000;
  g_used = 0;
  AaSetHeapForTesting(&heap);
  AaMemInit(4096);
  EXPECT_EQ(AaMemReserveHeld(), 4096);

  void* block = nullptr;
  ASSERT_TRUE(AaAlloc(&block, 2000));
  EXPECT_NE(block, nullptr);
  // 4096 no longer fits beside the block; the halving stops at the first size that does.
  EXPECT_EQ(AaMemReserveHeld(), 2048);

  // The holder starts with a non-null value to show that a failed allocation clears it. 6000 is
  // above the whole budget, so giving up the reserve cannot help.
  void* second = reinterpret_cast<void*>(1);
  EXPECT_FALSE(AaAlloc(&second, 6000));
  EXPECT_EQ(second, nullptr);

  EXPECT_EQ(AaFree(&block), &block);
  EXPECT_EQ(block, nullptr);
  AaFree(&block);  // a second free of the cleared holder does nothing
  AaMemTerm();
  EXPECT_EQ(AaMemReserveHeld(), 0);
  EXPECT_EQ(g_used, 0u);
  // The normal heap comes back only after AaMemTerm, because the reserve has to be released to the
  // heap it came from.
  AaSetHeapForTesting(nullptr);
}

TEST(RoutinesMemory, ReserveHalvesDownToWhatTheHeapGives) {
  const AaHeap heap{BudgetAllocate, BudgetRelease};
  // From 4096 the request is halved to 2048, 1024 and 512, the first size within 700. A block of
  // 600 then pushes the reserve out and leaves 100 bytes, where 128 still fails and 64 fits.
  g_budget = 700;
  g_used = 0;
  AaSetHeapForTesting(&heap);
  AaMemInit(4096);
  EXPECT_EQ(AaMemReserveHeld(), 512);
  void* block = nullptr;
  ASSERT_TRUE(AaAlloc(&block, 600));
  EXPECT_EQ(AaMemReserveHeld(), 64);
  // A reserve is held, so freeing the block does not take a larger one.
  AaFreeAndReserve(&block);
  EXPECT_EQ(block, nullptr);
  EXPECT_EQ(AaMemReserveHeld(), 64);
  // Once the small reserve is gone, the next attempt starts from the full size again and ends at
  // 512, since the whole budget is free.
  AaMemFreeReserve();
  AaMemReserve();
  EXPECT_EQ(AaMemReserveHeld(), 512);
  AaMemTerm();
  AaSetHeapForTesting(nullptr);
}

class RoutinesModules : public ::testing::Test {
 protected:
  // Only the program module is registered. Tests that want resources_ searched must make it the
  // resource module themselves.
  void SetUp() override {
    AaResetModulesForTesting();
    program_ = AaModuleCreate(u"C:\\Prog\\Korvane.exe");
    resources_ = AaModuleCreate(u"C:\\Prog\\KorvaneR.so");
    AaSetProgramInstance(program_);
  }
  // The registrations are cleared before the modules are destroyed, so none is left pointing at a
  // destroyed one.
  void TearDown() override {
    AaResetModulesForTesting();
    AaModuleDestroy(program_);
    AaModuleDestroy(resources_);
  }
  HMODULE program_ = nullptr;
  HMODULE resources_ = nullptr;
};

TEST_F(RoutinesModules, StringsAreSearchedInTheGivenThenResourceThenProgramModule) {
  HMODULE other = AaModuleCreate(u"C:\\Other.so");
  AaModuleSetString(other, 1, u"other one");
  AaModuleSetString(resources_, 1, u"resource one");
  AaModuleSetString(resources_, 2, u"resource two");
  AaModuleSetString(program_, 3, u"program three");
  AaSetResourceInstance(resources_);
  struct Case {
    HMODULE module;
    unsigned id;
    const char16_t* expect;
  };
  // The search falls through one module at a time: id 2 is not in other but is found in the
  // resource module, and id 3 is found last, in the program module. If nothing is found, or the id
  // is 0, the result is a fixed text and not a null pointer.
  const Case cases[] = {
      {other, 1, u"other one"},
      {other, 2, u"resource two"},
      {nullptr, 1, u"resource one"},
      {nullptr, 3, u"program three"},
      {nullptr, 4, u"Missing string resource"},
      {other, 0, u"Missing string resource"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(std::u16string(AaLoadStringRes(c.module, c.id)), c.expect) << c.id;
  EXPECT_STREQ(AaLoadStringResA(nullptr, 99), "Missing string resource");
  EXPECT_STREQ(AaLoadStringResA(other, 2), "resource two");
  AaModuleDestroy(other);
}

TEST_F(RoutinesModules, StringResultsRotateThroughFourBuffers) {
  AaModuleSetString(program_, 1, u"one");
  AaModuleSetString(program_, 2, u"two");
  const char16_t* first = AaLoadStringRes(nullptr, 1);
  const char16_t* second = AaLoadStringRes(nullptr, 2);
  AaLoadStringRes(nullptr, 1);
  AaLoadStringRes(nullptr, 1);
  EXPECT_EQ(std::u16string(first), u"one");
  EXPECT_NE(first, second);
  // The fifth call writes into the buffer of the first, so a returned pointer keeps its text for
  // only three further calls. Copy the text if it is needed longer.
  const char16_t* fifth = AaLoadStringRes(nullptr, 2);
  EXPECT_EQ(fifth, first);
  EXPECT_EQ(std::u16string(first), u"two");
}

TEST_F(RoutinesModules, LongStringsAreCutTo255Characters) {
  AaModuleSetString(program_, 5, std::u16string(300, u'a'));
  EXPECT_EQ(std::u16string(AaLoadStringRes(nullptr, 5)), std::u16string(255, u'a'));
  EXPECT_EQ(std::strlen(AaLoadStringResA(nullptr, 5)), 255u);
}

TEST_F(RoutinesModules, ResourceModuleIsSetOnlyOnce) {
  // Undoes the registration made in SetUp, since the first module to be set is the one that stays.
  AaResetModulesForTesting();
  EXPECT_FALSE(AaSetResourceModule(nullptr));
  EXPECT_TRUE(AaSetResourceModule(program_));
  // The second call also answers true but changes nothing. True means that a module is set, not
  // that this one was taken.
  EXPECT_TRUE(AaSetResourceModule(resources_));
  EXPECT_EQ(AaGetProgramInstance(), program_);
  EXPECT_EQ(AaGetResourceInstance(), program_);
}

TEST_F(RoutinesModules, MissingResourceLibraryLeavesTheResourceModuleInUse) {
  AaSetResourceInstance(resources_);
  // Both a null name and a file that cannot be loaded answer false, and neither disturbs the
  // module in use.
  EXPECT_FALSE(AaLoadResourceDll(nullptr));
  EXPECT_FALSE(AaLoadResourceDll(u"\\nonexistent\\folder\\KorvaneR.so"));
  EXPECT_EQ(AaGetResourceInstance(), resources_);
}

TEST_F(RoutinesModules, LoadedResourceLibraryIsSearchedFirstUntilFreed) {
  // Any shared library will do: one without the resource entry points has no strings.
  const char* lib = "/lib/x86_64-linux-gnu/libm.so.6";
  if (::access(lib, R_OK) != 0) GTEST_SKIP() << "no " << lib;
  // Sets program_ as the resource module too, which is what AaFreeResourceModule has to bring back
  // at the end.
  AaSetResourceModule(program_);
  AaModuleSetString(program_, 7, u"program seven");
  ASSERT_TRUE(AaLoadResourceDll(AaSystemPath(lib).c_str()));
  HMODULE loaded = AaGetResourceInstance();
  EXPECT_NE(loaded, program_);
  EXPECT_EQ(AaModuleFileName(loaded), AaSystemPath(lib));
  EXPECT_EQ(std::u16string(AaLoadStringRes(nullptr, 7)), u"program seven");
  AaFreeResourceModule();
  EXPECT_EQ(AaGetResourceInstance(), program_);
}

TEST_F(RoutinesModules, ResourceDataComesLockedInABlockUntilFreed) {
  AaModuleSetResource(resources_, u"Beep", u"WAV", {1, 2, 3, 4});
  AaSetResourceInstance(resources_);
  HGLOBAL handle = nullptr;
  int size = -1;
  // Name and type are matched without regard to case, and a null module means the resource module.
  // The data belongs to the block in handle, so it must not be used after AaFreeResource.
  const void* data = AaLoadResourceData(nullptr, u"beep", u"wav", &handle, &size);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(size, 4);
  EXPECT_EQ(std::memcmp(data, "\x01\x02\x03\x04", 4), 0);
  EXPECT_EQ(AaResourceSize(resources_, u"Beep", u"WAV"), 4);
  AaFreeResource(handle);

  // Both outputs start with junk to show that a failed lookup clears them. Unlike strings, data is
  // looked for in the given module only: the resource module has "Beep", yet asking program_ finds
  // nothing.
  handle = reinterpret_cast<HGLOBAL>(1);
  size = 7;
  EXPECT_EQ(AaLoadResourceData(program_, u"Beep", u"WAV", &handle, &size), nullptr);
  EXPECT_EQ(handle, nullptr);
  EXPECT_EQ(size, 0);
  EXPECT_EQ(AaResourceId(26110), u"#26110");
}

TEST_F(RoutinesModules, ModulePathsAreTakenFromTheProgramFolder) {
  char16_t buf[1024];
  AaGetModuleFolder(buf);
  EXPECT_EQ(std::u16string(buf), u"C:\\Prog\\");
  // A null buffer asks for the size needed: 8 characters of folder, 7 of file name and the
  // terminator make 16. With a buffer the path is written and the result is 0.
  EXPECT_EQ(AaMakeModulePath(nullptr, u"new.wqs"), 16);
  EXPECT_EQ(AaMakeModulePath(buf, u"new.wqs"), 0);
  EXPECT_EQ(std::u16string(buf), u"C:\\Prog\\new.wqs");

  struct Case {
    const char16_t* path;
    const char16_t* rest;
  };
  // The program folder is compared without regard to case and has to match whole. "C:\Pro" is only
  // the beginning of it, so that path comes back unchanged, as does one on another drive.
  const Case cases[] = {
      {u"c:\\PROG\\Samples\\a.wqs", u"Samples\\a.wqs"},
      {u"C:\\Prog\\", u""},
      {u"D:\\Prog\\a.wqs", u"D:\\Prog\\a.wqs"},
      {u"C:\\Pro", u"C:\\Pro"},
  };
  for (const auto& c : cases) {
    const int n = AaMakeModuleRelative(buf, c.path);
    // The failure message narrows the first three characters of the path, so each path in the
    // table needs at least three.
    EXPECT_EQ(std::u16string(buf), c.rest) << std::string(c.path, c.path + 3);
    EXPECT_EQ(n, static_cast<int>(std::u16string(c.rest).size()) + 1);
    EXPECT_EQ(AaMakeModuleRelative(nullptr, c.path), n);
  }
}

TEST_F(RoutinesModules, BaseFolderFollowsTheProgramFolder) {
  char16_t buf[1024];
  ASSERT_TRUE(AaInitBaseFolder());
  // Until a name is set, the base folder is named after the program file without its extension. An
  // empty name selects the program folder itself.
  EXPECT_EQ(std::u16string(AaGetBaseFolder()), u"C:\\Prog\\Korvane\\");
  ASSERT_TRUE(AaSetBaseFolderName(u""));
  EXPECT_EQ(std::u16string(AaGetBaseFolder()), u"C:\\Prog\\");
  ASSERT_TRUE(AaSetBaseFolderName(u"Data"));
  EXPECT_EQ(std::u16string(AaGetBaseFolder()), u"C:\\Prog\\Data\\");
  AaMakeBasePath(u"x.txt", buf);
  EXPECT_EQ(std::u16string(buf), u"C:\\Prog\\Data\\x.txt");
  // A short source text is copied to its end, not as a whole buffer.
  const char16_t shortPath[] = u"E:\\w\\";
  AaSetBaseFolder(shortPath);
  EXPECT_EQ(std::u16string(AaGetBaseFolder()), u"E:\\w\\");
  AaSetBaseFolderName(u"");
}

TEST(RoutinesPaths, AppendPutsExactlyOneSeparatorBetweenTheParts) {
  struct Case {
    const char16_t* path;
    const char16_t* part;
    const char16_t* expect;
  };
  // A separator is added, kept or dropped so that one remains. An empty path is the exception: it
  // gets none, and the part loses its leading one.
  const Case cases[] = {
      {u"C:\\a", u"b", u"C:\\a\\b"},   {u"C:\\a\\", u"\\b", u"C:\\a\\b"}, {u"", u"\\b", u"b"},
      {u"C:\\a\\", u"b", u"C:\\a\\b"}, {u"C:\\a", u"\\b", u"C:\\a\\b"},   {u"", u"b", u"b"},
  };
  for (const auto& c : cases) {
    char16_t buf[1024];
    AaStrCopyN(buf, c.path, 1023);
    AaPathAppend(buf, c.part);
    EXPECT_EQ(std::u16string(buf), c.expect);
  }
  char16_t buf[1024];
  AaStrCopyN(buf, std::u16string(1000, u'a').c_str(), 1023);
  // The full result would be 1000 + 1 + 100 characters. It is cut to 1023, which fills a buffer of
  // 1024 together with the terminator; the function takes no size, so callers must provide that
  // much.
  AaPathAppend(buf, std::u16string(100, u'b').c_str());
  EXPECT_EQ(AaStrLen(buf), 1023);
}

TEST(RoutinesPaths, FolderAndFileNameCutsAtTheLastSeparator) {
  struct Case {
    const char16_t* path;
    const char16_t* keepFolder;
    const char16_t* removeName;
  };
  // The backslash, the slash and the colon all count as separators. AaPathKeepFolder cuts behind
  // the last one and AaPathRemoveFileName cuts it off too, which is why "C:b.txt" gives "C:" and
  // "C". Without a separator both leave nothing.
  const Case cases[] = {
      {u"C:\\a\\b.txt", u"C:\\a\\", u"C:\\a"},
      {u"C:b.txt", u"C:", u"C"},
      {u"a/b/c", u"a/b/", u"a/b"},
      {u"name", u"", u""},
  };
  for (const auto& c : cases) {
    char16_t a[64], b[64];
    AaStrCopyN(a, c.path, 63);
    AaStrCopyN(b, c.path, 63);
    AaPathKeepFolder(a);
    AaPathRemoveFileName(b);
    EXPECT_EQ(std::u16string(a), c.keepFolder);
    EXPECT_EQ(std::u16string(b), c.removeName);
  }
  const char16_t* p = u"ab";
  EXPECT_EQ(AaNextChar(p), p + 1);
}

TEST(RoutinesPaths, FullPathTakesOutDotsAndDoubleDots) {
  char16_t buf[1024];
  // The double dot removes the folder before it, here b, and the single dot simply disappears.
  ASSERT_TRUE(AaFullPath(buf, u"\\a\\b\\..\\.\\c.txt"));
  EXPECT_EQ(std::u16string(buf), u"\\a\\c.txt");
}

TEST(RoutinesGlobalMemory, BlocksCopyCompareAndReportTheirSize) {
  HGLOBAL a = AaGlobalFromBytes("abcdef", 6);
  HGLOBAL b = AaGlobalDuplicate(a);
  HGLOBAL c = AaGlobalFromBytes("abcxyz", 6);
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ(AaGlobalSize(b), 6u);
  struct Case {
    HGLOBAL x, y;
    int n;
    bool equal;
  };
  // A block equals itself for any length, even 100 with 6 bytes in it. For two different handles a
  // length beyond the block means unequal, as with 7. Length 0 makes even a missing block equal.
  const Case cases[] = {
      {a, b, 6, true},       {a, c, 3, true},        {a, c, 4, false}, {a, a, 100, true},
      {a, nullptr, 0, true}, {a, nullptr, 1, false}, {a, b, 7, false},
  };
  for (const auto& k : cases) {
    EXPECT_EQ(AaGlobalEqual(k.x, k.y, k.n), k.equal) << k.n;
    EXPECT_EQ(AaGlobalCompare(k.x, k.y, k.n), k.equal) << k.n;
  }
  HGLOBAL d = nullptr;
  void* p = AaGlobalAllocLock(&d, 10);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(AaGlobalSize(d), 10u);
  AaGlobalUnlockFree(d);
  EXPECT_EQ(AaGlobalSize(nullptr), 0u);
  for (HGLOBAL h : {a, b, c}) GlobalFree(h);
}

TEST(RoutinesMessageBoxes, CaptionIsCutTo39Characters) {
  const std::u16string sixty(60, u'c');
  AaSetMessageCaption(sixty.c_str());
  EXPECT_EQ(std::u16string(AaGetMessageCaption()), sixty.substr(0, 39));
  AaSetAppTitle(std::u16string(300, u't').c_str());
  EXPECT_EQ(std::u16string(AaGetAppTitle()), std::u16string(255, u't'));
}

TEST(RoutinesMessageBoxes, BoxUsesTheCaptionInForceAndAnswersTheButton) {
  FakeUiServices ui;
  ui.answers = {IDRETRY};
  AaSetMessageCaption(u"Korvane");
  // A null caption is replaced by the one set with AaSetMessageCaption; a caption given by the
  // caller wins, as the next call shows.
  EXPECT_EQ(AaMessageBox(nullptr, u"text", nullptr, MB_RETRYCANCEL), IDRETRY);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].caption, u"Korvane");
  EXPECT_EQ(ui.boxes[0].style, MB_RETRYCANCEL);
  AaMessageBoxTaskModal(u"t", u"Own", MB_OK);
  EXPECT_EQ(ui.boxes[1].caption, u"Own");
  EXPECT_EQ(ui.boxes[1].style, MB_OK | kAaMbTaskModal);
  AaShowMessageBox(nullptr, u"s", u"C", MB_YESNO);
  EXPECT_EQ(ui.boxes[2].style, MB_YESNO);
}

// Reports the box window through the hook the way the UI layer does.
class HookingUi final : public CxxUiServices {
 public:
  HookingUi() : previous_(CxxSetUiServices(this)) {}
  ~HookingUi() override { CxxSetUiServices(previous_); }
  // The tooltip comes with false and is not recorded; box is the first with true and is. A second
  // window neither replaces it nor clears it when it closes, and only the destruction of box
  // itself ends the record.
  int32_t DoMessageBox(std::u16string_view, std::u16string_view, uint32_t, uint32_t) override {
    AaMessageBoxHook(kAaHookCreateWindow, tooltip, false);
    AaMessageBoxHook(kAaHookCreateWindow, box, true);
    AaMessageBoxHook(kAaHookCreateWindow, other, true);
    seenWhileShown = AaGetActiveMessageBox();
    AaMessageBoxHook(kAaHookDestroyWindow, other, true);
    seenAfterOtherClosed = AaGetActiveMessageBox();
    AaMessageBoxHook(kAaHookDestroyWindow, box, true);
    return IDOK;
  }
  HWND box = reinterpret_cast<HWND>(0x100);
  HWND other = reinterpret_cast<HWND>(0x200);
  HWND tooltip = reinterpret_cast<HWND>(0x300);
  HWND seenWhileShown = nullptr;
  HWND seenAfterOtherClosed = nullptr;

 private:
  CxxUiServices* previous_;
};

TEST(RoutinesMessageBoxes, HookRecordsTheBoxOnlyWhileItIsShown) {
  HookingUi ui;
  EXPECT_EQ(AaMessageBox(nullptr, u"x", u"y", MB_OK), IDOK);
  EXPECT_EQ(ui.seenWhileShown, ui.box);
  EXPECT_EQ(ui.seenAfterOtherClosed, ui.box);
  EXPECT_EQ(AaGetActiveMessageBox(), nullptr);
  // Outside a box the hook is not installed.
  AaMessageBoxHook(kAaHookCreateWindow, ui.box, true);
  EXPECT_EQ(AaGetActiveMessageBox(), nullptr);
}

TEST(RoutinesMessageBoxes, FormattedBoxesAreTaskModalWithTheAppTitle) {
  FakeUiServices ui;
  AaSetAppTitle(u"Korvane");
  // The answers are used up in the order of the calls, one for each of the five boxes that follow.
  ui.answers = {IDOK, IDOK, IDOK, IDYES, IDNO};
  EXPECT_EQ(AaInfoBox(u"%d files in %s", 3, u"Samples"), IDOK);
  EXPECT_EQ(AaWarningBox(u"%.2f", 2.5), IDOK);
  // The result is 0 whichever button was answered; here the answer was IDOK.
  EXPECT_EQ(AaReportError(u"port %s", u"ttyACM0"), 0);
  EXPECT_TRUE(AaAskYesNo(u"Save?"));
  EXPECT_FALSE(AaAskYesNo(u"Save?"));
  ASSERT_EQ(ui.boxes.size(), 5u);
  EXPECT_EQ(ui.boxes[0].text, u"3 files in Samples");
  EXPECT_EQ(ui.boxes[0].caption, u"Korvane");
  EXPECT_EQ(ui.boxes[0].style, 0x10040u | kAaMbTaskModal);
  EXPECT_EQ(ui.boxes[1].text, u"2.50");
  EXPECT_EQ(ui.boxes[1].style, 0x10030u | kAaMbTaskModal);
  EXPECT_EQ(ui.boxes[2].style, 0x10030u | kAaMbTaskModal);
  EXPECT_EQ(ui.boxes[3].style, 0x10024u | kAaMbTaskModal);

  AaInfoBox(u"%s", std::u16string(2000, u'z').c_str());
  // Formatted text is cut to 1023 characters, so a long argument shortens the message and does not
  // make the call fail.
  EXPECT_EQ(ui.boxes.back().text.size(), 1023u);
}

int g_initCalls = 0, g_termCalls = 0;
bool g_initWorks = true;
// Counts each attempt, including the ones told to fail, so the test can see whether start-up ran
// again or returned early.
bool CommsInit() {
  ++g_initCalls;
  return g_initWorks;
}
void CommsTerm() {
  ++g_termCalls;
}
int Receive() {
  return 4096;
}
int Transmit() {
  return 512;
}
bool g_usb = false;
bool IsUsb() {
  return g_usb;
}

TEST(RoutinesStartup, StartupRunsOnceAndStopsAtTheFirstFailure) {
  AaCommsServices comms;
  comms.init = CommsInit;
  comms.term = CommsTerm;
  comms.receiveBufferSize = Receive;
  comms.transmitBufferSize = Transmit;
  comms.isUsb = IsUsb;
  AaSetCommsServices(&comms);
  AaResetLibStartupForTesting();
  g_initCalls = g_termCalls = 0;

  g_initWorks = false;
  EXPECT_FALSE(AaLibStartup());
  EXPECT_FALSE(AaLibStarted());
  g_initWorks = true;
  EXPECT_TRUE(AaLibStartup());
  EXPECT_TRUE(AaLibStarted());
  EXPECT_TRUE(AaLibStartup());
  // One call for the failed attempt and one for the successful one. The third start-up finds the
  // library started and returns true without calling init again.
  EXPECT_EQ(g_initCalls, 2);
  EXPECT_EQ(AaMemReserveHeld(), 4096);
  EXPECT_EQ(AaGetTimerPeriod(), 1u);

  EXPECT_EQ(AaSerialReceiveBufferSize(), 4096);
  EXPECT_EQ(AaSerialTransmitBufferSize(), 512);
  g_usb = true;
  // Over USB the transmit buffer size is reported as 0, whatever the comms service answers.
  EXPECT_EQ(AaSerialTransmitBufferSize(), 0);
  g_usb = false;

  AaSetMainWindow(reinterpret_cast<HWND>(0x10));
  AaLibShutdown();
  EXPECT_EQ(g_termCalls, 1);
  EXPECT_EQ(AaGetMainWindow(), nullptr);
  EXPECT_EQ(AaMemReserveHeld(), 0);
  EXPECT_EQ(AaGetTimerPeriod(), 0u);
  // Shutdown releases the resources but leaves the started flag set, so the flag needs the
  // separate reset below.
  EXPECT_TRUE(AaLibStarted());
  // comms is a local variable, so it is unregistered before the test returns.
  AaSetCommsServices(nullptr);
  AaResetLibStartupForTesting();
}

TEST(RoutinesSystem, VersionIsComparedMajorFirst) {
  struct Case {
    unsigned major, minor, sp;
    bool holds;
  };
  // The system counts as 10.0 without a service pack, and a request holds if it is not above that.
  // The first part that differs decides: 6.1 holds although its minor number is higher, while 10.0
  // with service pack 1 does not.
  const Case cases[] = {{6, 0, 0, true},   {6, 1, 0, true},   {10, 0, 0, true},
                        {10, 0, 1, false}, {10, 1, 0, false}, {11, 0, 0, false}};
  for (const auto& c : cases)
    EXPECT_EQ(AaVerifyOsVersion(c.major, c.minor, c.sp), c.holds) << c.major << "." << c.minor;
  // Cleared first so that the 1 below must come from the detection.
  AaModernSystem = 0;
  EXPECT_TRUE(AaDetectOsVersion());
  EXPECT_EQ(AaModernSystem, 1);
}

TEST(RoutinesSystem, WaitCursorEndBalancesEveryBegin) {
  FakeUiServices ui;
  AaWaitCursor cursor;
  cursor.Begin(0);
  EXPECT_EQ(ui.waitCursorBegins, 1);
  cursor.End();
  // A second End has nothing left to balance and does not reach the UI.
  cursor.End();
  EXPECT_EQ(ui.waitCursorEnds, 1);

  // With a non-zero argument Begin does not touch the cursor, and the matching End knows that:
  // both counts stay at 1.
  cursor.Begin(1);
  cursor.End();
  EXPECT_EQ(ui.waitCursorBegins, 1);
  EXPECT_EQ(ui.waitCursorEnds, 1);

  cursor.Begin(0);
  // Restore adds another begin to the one already open. When End returns, the begins and ends are
  // level again at 3.
  cursor.Restore();
  cursor.End();
  EXPECT_EQ(ui.waitCursorBegins, 3);
  EXPECT_EQ(ui.waitCursorEnds, 3);

  AaKickIdle();
  EXPECT_EQ(ui.idleKicks, 1);
}

int g_probes = 0;
// Requests of this size or more are refused: 0 refuses everything, and the largest value lets
// through every size below it.
uint32_t g_refuseFrom = 0xFFFFFFFFu;
bool TestProbe(uint32_t bytes) {
  ++g_probes;
  return bytes < g_refuseFrom;
}

TEST(RoutinesSystem, MemoryCheckWarnsOncePerRiseAndProbesAtMostEveryTenSeconds) {
  FakeUiServices ui;
  // With a step of 0, reading the time does not move it, so the ten-second limit can be tested to
  // the millisecond.
  VirtualClock clock(100000, 0);
  AaMemoryCheck::SetProbeForTesting(TestProbe);
  AaMemoryCheck check;
  g_probes = 0;

  g_refuseFrom = 300000;  // the 512 KiB probe fails
  EXPECT_EQ(check.Check(), 1);
  EXPECT_GT(g_probes, 0);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text,
            u"Available memory is low. Save your work and close other applications.");
  EXPECT_EQ(ui.boxes[0].style & MB_ICONMASK, MB_ICONEXCLAMATION);

  const int probesBefore = g_probes;
  // One millisecond short of ten seconds the old level is returned without probing, although by
  // now every probe would fail.
  g_clock += 9999;
  g_refuseFrom = 0;
  EXPECT_EQ(check.Check(), 1);
  EXPECT_EQ(g_probes, probesBefore);

  // Exactly 10000 ms after the last probe the check probes again. The level rises from 1 to 2 and
  // brings a second box.
  g_clock += 1;
  EXPECT_EQ(check.Check(), 2);
  ASSERT_EQ(ui.boxes.size(), 2u);
  EXPECT_EQ(ui.boxes[1].text,
            u"Available memory is very low. Save your work and close other applications.");
  // The level is still 2, and a level that does not rise brings no new box.
  g_clock += 10000;
  EXPECT_EQ(check.Check(), 2);
  EXPECT_EQ(ui.boxes.size(), 2u);

  g_clock += 10000;
  // Falling back to 0 shows no box but arms the warning again, so the next rise to 1 brings the
  // third one.
  g_refuseFrom = 0xFFFFFFFFu;
  EXPECT_EQ(check.Check(), 0);
  g_clock += 10000;
  g_refuseFrom = 300000;
  EXPECT_EQ(check.Check(), 1);
  EXPECT_EQ(ui.boxes.size(), 3u);

  // Probe measures at once: the clock has not moved since the last check, yet it follows the probe
  // in force.
  EXPECT_EQ(check.Probe(), 1);
  AaMemoryCheck::SetProbeForTesting(nullptr);
  EXPECT_EQ(check.Probe(), 0);
}

class RoutinesFileGlobals : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id in the name keeps test programs that run at the same time out of each other's
    // files.
    dir_ = PlatTempDir() + "/routines_globals_" + std::to_string(::getpid());
    PlatMakeDirs(dir_);
  }
  void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }
  CxxFileSpec Spec(const char* name) {
    CxxFileSpec spec;
    spec.SetPath(AaSystemPath(dir_ + "/" + name).c_str());
    return spec;
  }
  std::string dir_;
};

TEST_F(RoutinesFileGlobals, PartsSavedInTurnLoadBackAsOneBlock) {
  HGLOBAL a = AaGlobalFromBytes("head", 4);
  HGLOBAL b = AaGlobalFromBytes("body-and-more", 13);
  const CxxFileSpec spec = Spec("parts.bin");
  // The null part is skipped in spite of its length of 100, and only the first 4 of the 13 bytes
  // of b are written, which makes the 8 bytes read back below.
  ASSERT_TRUE(AaSaveFileParts(spec, a, 4, nullptr, 100, b, 4));
  HGLOBAL loaded = nullptr;
  unsigned length = 0;
  // The pointer leads into the locked block that loaded receives. The caller owns that block and
  // gives it back with AaGlobalUnlockFree.
  const void* p = AaLoadFileGlobal(spec, &loaded, &length);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(length, 8u);
  EXPECT_EQ(std::memcmp(p, "headbody", 8), 0);
  AaGlobalUnlockFree(loaded);

  // A part longer than its block is refused rather than read past the block, and the
  // file saved before stays as it was.
  EXPECT_FALSE(AaSaveFileParts(spec, a, 5, nullptr, 0, nullptr, 0));
  p = AaLoadFileGlobal(spec, &loaded, &length);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(length, 8u);
  AaGlobalUnlockFree(loaded);
  GlobalFree(a);
  GlobalFree(b);
}

TEST_F(RoutinesFileGlobals, MissingOrEmptyFilesGiveNoBlock) {
  // Junk in both outputs shows that a failed load resets them to a null handle and length 0.
  HGLOBAL block = reinterpret_cast<HGLOBAL>(1);
  unsigned length = 9;
  EXPECT_EQ(AaLoadFileGlobal(Spec("missing.bin"), &block, &length), nullptr);
  EXPECT_EQ(block, nullptr);
  EXPECT_EQ(length, 0u);
  // Opening for writing and closing at once leaves a file of zero bytes, which has to be treated
  // like a missing one.
  std::fclose(std::fopen((dir_ + "/empty.bin").c_str(), "wb"));
  EXPECT_EQ(AaLoadFileGlobal(Spec("empty.bin"), &block, &length), nullptr);
  // Saving does not create missing folders; it answers false.
  EXPECT_FALSE(AaSaveFileParts(Spec("no/such/folder/x.bin"), nullptr, 0, nullptr, 0, nullptr, 0));
}

}  // namespace

namespace {

TEST_F(RoutinesFileGlobals, ShortcutsResolveToTheirTargets) {
  std::fclose(std::fopen((dir_ + "/target.txt").c_str(), "wb"));
  // The link holds a bare file name, so the target has to be looked up in the folder of the link
  // and not in the current one.
  ASSERT_EQ(::symlink("target.txt", (dir_ + "/link.txt").c_str()), 0);
  char16_t out[1024];
  ASSERT_TRUE(AaResolveShortcut(AaSystemPath(dir_ + "/link.txt").c_str(), out, 1024));
  EXPECT_EQ(std::u16string(out), AaSystemPath(dir_ + "/target.txt"));
  // A plain file is not a shortcut, so the answer is false.
  EXPECT_FALSE(AaResolveShortcut(AaSystemPath(dir_ + "/target.txt").c_str(), out, 1024));
  EXPECT_EQ(std::u16string(out), AaSystemPath(dir_ + "/target.txt"));
}

}  // namespace
