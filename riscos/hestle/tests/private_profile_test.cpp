/*
 * Checks the profile functions against real files in a temporary folder that each test gets for
 * itself. Most tests write through the library and read back through it; the last also changes the
 * file directly, to see that cached keys are dropped when the file changes.
 */
#include "riscos/hestle/private_profile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {
class PrivateProfileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("profile_test_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
    // The "sub" folder is not created here, so the first write has to make it.
    file_ = (dir_ / "sub" / "test.ini").string();
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  // Reads the file directly, past the library's cache and parser, so the exact layout can be
  // compared.
  std::string Text() {
    std::ifstream in(file_);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::filesystem::path dir_;
  std::string file_;
};

TEST_F(PrivateProfileTest, MissingFileGivesTheFallbacks) {
  EXPECT_EQ(PrivateProfileGetString(file_, "Fonts", "Font1", "none"), "none");
  EXPECT_EQ(PrivateProfileGetInt(file_, "Fonts", "nFonts", 0), 0);
}

TEST_F(PrivateProfileTest, WrittenKeysReadBackIgnoringCase) {
  ASSERT_TRUE(PrivateProfileWriteString(file_, "Fonts", "nFonts", "2"));
  ASSERT_TRUE(PrivateProfileWriteString(file_, "Fonts", "Font1", "Trinity,400,0,0,0,0,0,Serif"));
  ASSERT_TRUE(PrivateProfileWriteString(file_, "Other", "Key", "v"));
  // Both names differ in case from those in the file, so this must change the existing line, not
  // add one; the text below keeps the spelling "nFonts".
  ASSERT_TRUE(PrivateProfileWriteString(file_, "fonts", "NFONTS", "3"));
  EXPECT_EQ(PrivateProfileGetInt(file_, "FONTS", "nfonts", 0), 3);
  EXPECT_EQ(PrivateProfileGetString(file_, "Fonts", "font1", ""), "Trinity,400,0,0,0,0,0,Serif");
  EXPECT_EQ(PrivateProfileGetString(file_, "Other", "Key", ""), "v");
  // The blank line comes from adding a new section after a last line that was not blank.
  EXPECT_EQ(Text(), "[Fonts]\nnFonts=3\nFont1=Trinity,400,0,0,0,0,0,Serif\n\n[Other]\nKey=v\n");
}

TEST_F(PrivateProfileTest, ValuesAreCutToTheBuffer) {
  ASSERT_TRUE(PrivateProfileWriteString(file_, "S", "K", std::string(300, 'a')));
  // The default buffer of 256 leaves 255 characters beside the terminator.
  EXPECT_EQ(PrivateProfileGetString(file_, "S", "K", "").size(), 255u);
  EXPECT_EQ(PrivateProfileGetString(file_, "S", "K", "", 128).size(), 127u);
}

TEST_F(PrivateProfileTest, IntegersReadTheirLeadingDigits) {
  struct Case { const char* value; int32_t expected; };
  const Case cases[] = {{"12", 12}, {"-4", -4}, {"7x", 7}, {"x7", 0}, {" 9 ", 9},
                        {"99999999999", 2147483647}};
  for (auto& c : cases) {
    ASSERT_TRUE(PrivateProfileWriteString(file_, "S", "K", c.value));
    // The fallback of -1 matches no expected value, so the 0 for "x7" must come from a key that
    // was found but has no leading digits.
    EXPECT_EQ(PrivateProfileGetInt(file_, "S", "K", -1), c.expected) << c.value;
  }
}

TEST_F(PrivateProfileTest, TextsThatWouldBreakTheFileAreRefused) {
  EXPECT_FALSE(PrivateProfileWriteString(file_, "S", "K", "a\n[Evil]\nx=1"));
  EXPECT_FALSE(PrivateProfileWriteString(file_, "S", "K=1", "v"));
  EXPECT_FALSE(PrivateProfileWriteString(file_, "S]x", "K", "v"));
  EXPECT_FALSE(PrivateProfileWriteString(file_, "S", "[K", "v"));
  // Names and values are checked before the disk is touched, so a refused write leaves no file
  // behind.
  EXPECT_FALSE(std::filesystem::exists(file_));
}
// Keys are kept between reads; a file changed behind the reader's back, by another program or
// by a write of ours, must still read as it now is.
TEST_F(PrivateProfileTest, ReadsFollowTheFileAsItChanges) {
  auto write = [this](const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(file_).parent_path());
    std::ofstream(file_, std::ios::binary | std::ios::trunc) << text;
  };
  // Sections "A" and "a" count as one name: k is answered by the first, while j is found although
  // it stands only in the second.
  write("[A]\nk=1\n[B]\nk=2\n[a]\nk=3\nj=4\n");
  EXPECT_EQ(PrivateProfileGetString(file_, "a", "K", ""), "1");  // the first section of the name
  EXPECT_EQ(PrivateProfileGetString(file_, "A", "j", ""), "4");  // a later section of the name
  EXPECT_EQ(PrivateProfileGetString(file_, "B", "k", ""), "2");

  // The same size, another text and another time: a new file in its place.
  const auto before = std::filesystem::last_write_time(file_);
  write("[A]\nk=5\n[B]\nk=6\n[a]\nk=7\nj=8\n");
  // The rewrite has the same length and truncating keeps the inode, so the modification time is
  // what tells the two apart. Moving it by two seconds spares the test from relying on the clock's
  // resolution.
  std::filesystem::last_write_time(file_, before + std::chrono::seconds(2));
  EXPECT_EQ(PrivateProfileGetString(file_, "A", "k", ""), "5");

  ASSERT_TRUE(PrivateProfileWriteString(file_, "B", "k", "9"));
  EXPECT_EQ(PrivateProfileGetString(file_, "B", "k", ""), "9");

  std::filesystem::remove(file_);
  EXPECT_EQ(PrivateProfileGetString(file_, "B", "k", "gone"), "gone");
  // The lookup before this cached the file as missing; its return must be noticed as well.
  write("[B]\nk=10\n");
  EXPECT_EQ(PrivateProfileGetString(file_, "B", "k", ""), "10");
}
}  // namespace
