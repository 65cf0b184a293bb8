/*
 * Exercises the helper library through its public calls, for the most part linked into the test
 * and once through the built shared object. The fixture installs a recording handler before each
 * test, so messages land in g_shown, where their number, kind, caption and text can be checked,
 * and questions get g_answer back. It also makes a temporary folder per test and removes it
 * afterwards. The table test needs an environment variable that names the folder of the built
 * library.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "riscos/hestle/hestle.h"

namespace {
// Holds copies of the strings, so they can be checked after the reporting call has returned.
struct Shown {
  int32_t kind;
  std::string caption;
  std::string text;
};
std::vector<Shown> g_shown;
// SetUp does not reset this, so a test that relies on a particular answer sets it first.
int32_t g_answer = IDNO;

int32_t Record(int32_t kind, const char* caption, const char* text) {
  g_shown.push_back({kind, caption, text});
  return g_answer;
}

class HestleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_shown.clear();
    Hestle_SetMessageHandler(&Record);
    // Process id and test name together keep parallel runs out of each other's folders.
    dir_ = std::filesystem::temp_directory_path() /
           ("hestle_test_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    Hestle_SetMessageHandler(nullptr);
    std::filesystem::remove_all(dir_);
  }
  std::filesystem::path dir_;
};

TEST_F(HestleTest, WordAlignedLengthsRoundUp) {
  struct Case { int32_t n, expected; };
  // Lengths go up to the next multiple of 4: 5 becomes 8, while 8 and 0 stay.
  const Case cases[] = {{5, 8}, {8, 8}, {0, 0}, {1, 4}, {3, 4}};
  for (auto& c : cases) EXPECT_EQ(WALen(c.n), c.expected) << c.n;
}

TEST_F(HestleTest, NextTokenTriesSeparatorsInTheirOwnOrder) {
  char text[] = "a;b,c";
  char* cursor = text;
  // The length leaves out the terminator. The comma is looked for first, so the earlier ';' stays
  // inside the token.
  char* first = NextToken(text, sizeof text - 1, &cursor, ",;");
  ASSERT_NE(first, nullptr);
  EXPECT_STREQ(first, "a;b");
  char* second = NextToken(text, sizeof text - 1, &cursor, ",;");
  ASSERT_NE(second, nullptr);
  EXPECT_STREQ(second, "c");
  // The last token left the cursor at buffer + length, which ends the walk.
  EXPECT_EQ(NextToken(text, sizeof text - 1, &cursor, ",;"), nullptr);
}

TEST_F(HestleTest, NextTokenNeverLooksPastTheGivenLength) {
  char text[] = {'a', 'b', ',', 'c'};  // no terminator inside the length
  char* cursor = text;
  char* first = NextToken(text, 2, &cursor, ",");
  ASSERT_NE(first, nullptr);
  // No separator lies within the two bytes, so nothing is written and the token has no terminator
  // of its own. The cursor shows where it ended; a string compare would run on.
  EXPECT_EQ(cursor, text + 2);
  EXPECT_EQ(text[2], ',');  // the separator beyond the length stays
  EXPECT_EQ(NextToken(text, 2, &cursor, ","), nullptr);
}

TEST_F(HestleTest, LeafAndParentOfPaths) {
  EXPECT_STREQ(GetLeafName("dir\\file.txt"), "file.txt");
  EXPECT_STREQ(GetLeafName("a/b:c"), "c");
  EXPECT_STREQ(GetLeafName("plain"), "plain");
  char out[64];
  EXPECT_TRUE(GetParentDir("dir/sub/file", out, sizeof out));
  EXPECT_STREQ(out, "dir/sub/");
  // A trailing separator is taken off before the search, so the parent of "dir/sub/" is "dir/" and
  // not the path itself.
  EXPECT_TRUE(GetParentDir("dir/sub/", out, sizeof out));
  EXPECT_STREQ(out, "dir/");
  EXPECT_FALSE(GetParentDir("/file", out, sizeof out));
  EXPECT_FALSE(GetParentDir("plain", out, sizeof out));
  char small[4];
  // The whole path is copied before it is cut, so out must hold all 12 characters and the
  // terminator, even though the parent is shorter.
  EXPECT_FALSE(GetParentDir("dir/sub/file", small, sizeof small));
}

TEST_F(HestleTest, BoxesUnionOverlapAndNormalise) {
  int32_t box[4];
  // The invalid box acts as the empty start of a union: the first box joined to it comes out
  // unchanged.
  SetInvalidBBox(box);
  const int32_t a[4] = {10, 20, 30, 40};
  BoxUnion(box, a);
  EXPECT_EQ(std::vector<int32_t>(box, box + 4), (std::vector<int32_t>{10, 20, 30, 40}));
  // Shares only the corner (30, 40) with a; edges count as part of a box, so this overlaps. The
  // next box starts at x = 31, one past the edge, and does not, although its y range covers that
  // of a.
  const int32_t touching[4] = {30, 40, 50, 60};
  const int32_t apart[4] = {31, 0, 50, 60};
  EXPECT_TRUE(BoxesOverlap(a, touching));
  EXPECT_FALSE(BoxesOverlap(a, apart));
  EXPECT_TRUE(BoxInBox(a, a));
  // The corners are given in reverse, so normalising has to swap both pairs: 5 with 1 and 9 with
  // 2.
  int32_t swapped[4] = {5, 9, 1, 2};
  NormaliseBox(swapped);
  EXPECT_EQ(std::vector<int32_t>(swapped, swapped + 4), (std::vector<int32_t>{1, 2, 5, 9}));
  const int32_t corner[2] = {30, 40};
  EXPECT_TRUE(PointInBox(corner, a));
  DrawTransform m{};
  SetIdentityMatrix(&m);
  EXPECT_EQ(m.a, 0x10000);
  EXPECT_EQ(m.d, 0x10000);
  EXPECT_NEAR(RadToDeg(DegToRad(90.0)), 90.0, 1e-9);
}

TEST_F(HestleTest, LengthPrefixedBlocksKeepTheirLength) {
  void* p = AllocB(4);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(AllocLen(p), 4);
  EXPECT_EQ(AllocEnd(p), static_cast<char*>(p) + 4);
  std::memcpy(p, "abcd", 4);
  // The result replaces p because a resize may move the block. The first four bytes must survive
  // the move.
  p = ReAllocB(p, 8);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(AllocLen(p), 8);
  EXPECT_EQ(std::memcmp(p, "abcd", 4), 0);
  EXPECT_EQ(Free(p), nullptr);
  EXPECT_EQ(AllocLen(nullptr), 0);
  EXPECT_EQ(AllocEnd(nullptr), nullptr);
  void* s = AllocCopyZS("hi");
  ASSERT_NE(s, nullptr);
  // The stored length counts the terminator: two letters and the null make 3.
  EXPECT_EQ(AllocLen(s), 3);
  EXPECT_STREQ(static_cast<char*>(s), "hi");
  Free(s);
  void* fresh = ReAllocB(nullptr, 6);
  ASSERT_NE(fresh, nullptr);
  // Growing from null acts as a fresh allocation, and its bytes are expected to be zero.
  EXPECT_EQ(std::memcmp(fresh, "\0\0\0\0\0\0", 6), 0);
  Free(fresh);
  EXPECT_EQ(Alloc(-1), nullptr);
}

TEST_F(HestleTest, MessagesGoToTheHostHandler) {
  ReportError("Cap", "value %d", 5);
  Say("Info", "%s", "text");
  g_answer = IDNO;
  EXPECT_EQ(Ask("Q", "sure?"), IDNO);
  ASSERT_EQ(g_shown.size(), 3u);
  EXPECT_EQ(g_shown[0].kind, kHestleError);
  EXPECT_EQ(g_shown[0].caption, "Cap");
  EXPECT_EQ(g_shown[0].text, "value 5");
  EXPECT_EQ(g_shown[1].kind, kHestleInformation);
  EXPECT_EQ(g_shown[2].kind, kHestleQuestion);
}

TEST_F(HestleTest, WithoutAHandlerNothingIsShownAndAskTakesTheDefault) {
  Hestle_SetMessageHandler(nullptr);
  ReportError("Cap", "x");
  // The handler's answer is IDNO at this point, so IDYES can only come from the library's own
  // default.
  EXPECT_EQ(Ask("Q", "sure?"), IDYES);
  EXPECT_TRUE(g_shown.empty());
}

TEST_F(HestleTest, LongMessagesAreCutAtTheBuffer) {
  std::string big(5000, 'x');
  ReportError("Cap", "%s", big.c_str());
  ASSERT_EQ(g_shown.size(), 1u);
  // The text stops at 1023 characters, as a 1024-byte buffer with its terminator would hold.
  EXPECT_EQ(g_shown[0].text.size(), 1023u);
}

TEST_F(HestleTest, LoadStringFormatsKnownIdsAndCopiesTheDefaultOtherwise) {
  static const HestleStringEntry entries[] = {{7, "seven %d"}};
  static const HestleStringTable table = {entries, 1};
  char buffer[16];
  EXPECT_STREQ(LoadStringV(&table, 7, buffer, sizeof buffer, "none %d", 3), "seven 3");
  // An unknown id copies the default as it stands: the %d remains and the 3 is not used.
  EXPECT_STREQ(LoadStringV(&table, 8, buffer, sizeof buffer, "none %d", 3), "none %d");
  char tiny[5];
  EXPECT_STREQ(LoadStringV(&table, 7, tiny, sizeof tiny, ""), "seve");
}

TEST_F(HestleTest, MissingLibraryShowsOneBoxWithTheReason) {
  // A non-null start value shows that a failed load clears the handle rather than leaving it
  // alone.
  HMODULE module = reinterpret_cast<HMODULE>(1);
  EXPECT_FALSE(LoadDLL("Loomfen-does-not-exist.so", &module));
  EXPECT_EQ(module, nullptr);
  ASSERT_EQ(g_shown.size(), 1u);
  EXPECT_EQ(g_shown[0].caption, "Error");
  EXPECT_NE(g_shown[0].text.find("An error has occured:\n\nError loading library "
                                  "Loomfen-does-not-exist.so\n\nReason:\n\n"),
            std::string::npos)
      << g_shown[0].text;
}

TEST_F(HestleTest, LibraryNamesWithAFolderPartAreRefused) {
  HMODULE module = nullptr;
  EXPECT_FALSE(LoadDLL("../Hestle.so", &module));
  EXPECT_EQ(module, nullptr);
  EXPECT_EQ(g_shown.size(), 1u);
}

TEST_F(HestleTest, HestleBindsItsOwnTableInOrder) {
  const char* dir = std::getenv("KORVANE_PROGRAM_DIR");
  ASSERT_NE(dir, nullptr);
  // RTLD_LOCAL keeps the library's symbols out of the global scope, so the lookups below go
  // through this handle.
  void* hestle = dlopen((std::string(dir) + "/Hestle.so").c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(hestle, nullptr) << dlerror();
  auto load = reinterpret_cast<HestleLoadFNsFn>(dlsym(hestle, "LoadFNs"));
  ASSERT_NE(load, nullptr);
  void* table[kHestleTableSize] = {};
  ASSERT_TRUE(load(hestle, table));
  for (int i = 0; i < kHestleTableSize; ++i) {
    EXPECT_NE(table[i], nullptr) << kHestleTableNames[i];
    // Comparing each slot with a lookup of the name at the same index checks the order, which a
    // test for null alone would miss.
    EXPECT_EQ(table[i], dlsym(hestle, kHestleTableNames[i])) << kHestleTableNames[i];
  }
  // Slot 25 is called as the word-aligned length, so 5 gives 8. Reordering the table means
  // changing this index.
  auto walen = reinterpret_cast<int32_t (*)(int32_t)>(table[25]);
  EXPECT_EQ(walen(5), 8);
  // Only the listed names leave the library.
  EXPECT_EQ(dlsym(hestle, "_Z15HestleOwnFolderB5cxx11v"), nullptr);
  dlclose(hestle);
}

TEST_F(HestleTest, MissingEntryPointIsReportedWithItsName) {
  // A null name gives a handle for the running program itself, which is enough for a lookup that
  // must fail.
  void* self = dlopen(nullptr, RTLD_NOW);
  FARPROC entry = reinterpret_cast<FARPROC>(1);
  EXPECT_FALSE(LoadFN("NoSuchEntryPoint", &entry, self));
  EXPECT_EQ(entry, nullptr);
  ASSERT_EQ(g_shown.size(), 1u);
  EXPECT_NE(g_shown[0].text.find("Error loading function \"NoSuchEntryPoint\""),
            std::string::npos);
}

TEST_F(HestleTest, SavedFilesLoadBackWhole) {
  std::string name = (dir_ / "data.bin").string();
  // The null in the middle makes the array 12 bytes with its terminator, so code that treated the
  // data as a string would lose the second half.
  const char bytes[] = "hello\0world";
  ASSERT_TRUE(SaveMem(bytes, sizeof bytes, name.c_str()));
  EXPECT_TRUE(FileExists(name.c_str()));
  void* block = AllocLoad(name.c_str());
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(AllocLen(block), static_cast<int32_t>(sizeof bytes));
  EXPECT_EQ(std::memcmp(block, bytes, sizeof bytes), 0);
  Free(block);
  int32_t size = -1;
  HGLOBAL handle = GlobalAllocLoad(name.c_str(), &size);
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(size, static_cast<int32_t>(sizeof bytes));
  GlobalFree0(&handle);
  EXPECT_EQ(handle, nullptr);
  EXPECT_EQ(GlobalAllocLoad((dir_ / "missing").c_str(), &size), nullptr);
  // A failed load sets the size to 0; the 12 from the load before must not remain.
  EXPECT_EQ(size, 0);
  EXPECT_EQ(AllocLoad((dir_ / "missing").c_str()), nullptr);
}

TEST_F(HestleTest, SaveIntoAMissingFolderReportsTheFileName) {
  std::string name = (dir_ / "no" / "such" / "file").string();
  // Saving does not create missing folders, so the failure is reported once, with the path in the
  // text.
  EXPECT_FALSE(SaveMem("x", 1, name.c_str()));
  ASSERT_EQ(g_shown.size(), 1u);
  EXPECT_EQ(g_shown[0].caption, "Unable to create file");
  EXPECT_NE(g_shown[0].text.find(name), std::string::npos);
}

TEST_F(HestleTest, UniqueFileNameTakesTheNextFreeNumber) {
  // The temporary stream closes at the end of the statement, so the file is on disk before the
  // next name is sought.
  std::ofstream(dir_ / "pic0001.dat") << "x";
  std::ofstream(dir_ / "pic0002.dat") << "x";
  char out[512];
  ASSERT_TRUE(MakeUniqueFileName(dir_.c_str(), "pic", "dat", out, sizeof out));
  EXPECT_EQ(std::string(out), (dir_ / "pic0003.dat").string());
  char tiny[8];
  EXPECT_FALSE(MakeUniqueFileName(dir_.c_str(), "pic", "dat", tiny, sizeof tiny));
  ASSERT_EQ(g_shown.size(), 1u);
  EXPECT_EQ(g_shown[0].text, "Filename buffer is too small");
}

TEST_F(HestleTest, SecondInstanceOfANameIsAlreadyRunning) {
  std::string name = "hestle-test-" + std::to_string(::getpid());
  // The first call claims the name, and a second call sees the claim even within the same process.
  // The process id in the name keeps parallel test runs apart.
  EXPECT_FALSE(AlreadyRunning(name.c_str()));
  EXPECT_TRUE(AlreadyRunning(name.c_str()));
  EXPECT_FALSE(AlreadyRunning(("other-" + name).c_str()));
}

TEST_F(HestleTest, PauseWaitsAtLeastTheTime) {
  auto start = std::chrono::steady_clock::now();
  Pause(20);
  // Only the lower bound is checked, since a loaded machine may wake the thread late. The steady
  // clock is not moved by changes to the system time.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(20));
}

TEST_F(HestleTest, TracesGoToTheHostAsTraceKind) {
  tracef("n=%d", 4);
  ASSERT_EQ(g_shown.size(), 1u);
  EXPECT_EQ(g_shown[0].kind, kHestleTrace);
  EXPECT_EQ(g_shown[0].text, "n=4");
}

}  // namespace
