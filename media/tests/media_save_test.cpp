// Saving a picture or a sound takes the documents' own save (base/routines/file_replace.h,
// whose cases base/tests/file_replace_test.cpp shows in full): here, that each media save
// gets what it gives.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "media/items/media.h"
#include "media/tests/media_test_support.h"

using namespace media_test;

namespace {

struct Saver {
  const char* what;
  const char* name;             // the file loaded
  std::vector<uint8_t> bytes;  // what it holds, and what its save writes
};

class MediaSave : public Classes {
 protected:
  // Loads the saver's file into a media item and saves it as `target`.
  bool Save(const Saver& s, const std::string& target) {
    folder.Write(s.name, s.bytes);
    CaaMedia media;
    const bool picture = s.name == std::string("in.jpg");
    EXPECT_TRUE(media.LoadFromFile(folder.Spec(s.name), picture, !picture)) << s.name;
    return media.SaveToFile(folder.Spec(target));
  }
  // The names in the folder other than the given ones.
  std::vector<std::string> Others(const std::vector<std::string>& known) {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(folder.Native(""))) {
      const std::string n = e.path().filename().string();
      if (std::find(known.begin(), known.end(), n) == known.end()) out.push_back(n);
    }
    return out;
  }
  std::vector<Saver> Savers() {
    return {{"picture", "in.jpg", OneColourJpeg(8, 6, 0x336699)},
            {"sound", "in.wav", MakeWav(WavParts{})}};
  }
  Folder folder;
};

TEST_F(MediaSave, ThroughALinkTheFileItNamesIsReplacedAndTheLinkStays) {
  for (const Saver& s : Savers()) {
    SCOPED_TRACE(s.what);
    folder.Write("real.out", {'o', 'l', 'd'});
    std::filesystem::create_symlink("real.out", folder.Native("alias.out"));
    ASSERT_TRUE(Save(s, "alias.out"));
    EXPECT_TRUE(std::filesystem::is_symlink(folder.Native("alias.out")));
    EXPECT_EQ(folder.Read("real.out"), s.bytes);
    std::filesystem::remove(folder.Native("alias.out"));
    std::filesystem::remove(folder.Native("real.out"));
  }
}

TEST_F(MediaSave, ANewFileTakesTheUmasksModeAndAReplacedOneKeepsItsOwn) {
  struct Case {
    mode_t umask;
    int oldMode;  // -1: a new file
    mode_t expected;
  };
  const Case cases[] = {{077, -1, 0600}, {002, -1, 0664}, {077, 0664, 0664}};
  for (const Saver& s : Savers()) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(s.what) + ", umask " + std::to_string(c.umask));
      std::filesystem::remove(folder.Native("out.bin"));
      if (c.oldMode >= 0) {
        folder.Write("out.bin", {'o'});
        ::chmod(folder.Native("out.bin").c_str(), static_cast<mode_t>(c.oldMode));
      }
      const mode_t before = ::umask(c.umask);
      const bool saved = Save(s, "out.bin");
      ::umask(before);
      ASSERT_TRUE(saved);
      struct stat info;
      ASSERT_EQ(::stat(folder.Native("out.bin").c_str(), &info), 0);
      EXPECT_EQ(info.st_mode & 07777, c.expected);
    }
  }
}

// A name as long as the folder holds saves, replaces itself, and what a killed save of the
// same file left beside it is cleared; nothing else is left.
TEST_F(MediaSave, TheLongestNameSavesAndLeavesNoTemporaries) {
  for (const Saver& s : Savers()) {
    SCOPED_TRACE(s.what);
    const std::string name = std::string(251, 'n') + ".out";
    ASSERT_TRUE(Save(s, name));
    const std::string stale = std::string(name).substr(0, 255 - 15) + ".korvane-ABCDEF";
    folder.Write(stale, {'h', 'a', 'l', 'f'});
    ASSERT_TRUE(Save(s, name));
    EXPECT_EQ(folder.Read(name), s.bytes);
    EXPECT_EQ(Others({s.name, name}), std::vector<std::string>{});
    std::filesystem::remove(folder.Native(name));
    std::filesystem::remove(folder.Native(s.name));
  }
}

}  // namespace
