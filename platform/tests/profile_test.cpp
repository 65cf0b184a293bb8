// The settings file: read once, kept in memory, written back whole in one piece.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/profile.h"
#include "platform/tests/file_events.h"
#include "platform/text_codec.h"

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A settings file of its own in a fresh folder, pointed at for the test's length.
class ProfileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/korvane-profile-XXXXXX";
    ASSERT_NE(::mkdtemp(name), nullptr);
    m_folder = name;
    m_file = m_folder / "Vostrand" / "settings.ini";
    fs::create_directories(m_file.parent_path());
    m_before = PlatProfile::Path();
  }
  void TearDown() override {
    PlatProfile::SetPath(m_before);
    std::error_code ignored;
    fs::remove_all(m_folder, ignored);
  }
  void Use(const std::string& text) {
    std::ofstream(m_file, std::ios::binary) << text;
    PlatProfile::SetPath(m_file.string());
  }
  mode_t ModeOfFile() const {
    struct stat info {};
    ::stat(m_file.c_str(), &info);
    return info.st_mode & 07777;
  }

  fs::path m_folder, m_file;
  std::string m_before;
};

TEST_F(ProfileTest, ManyQuestionsAndChangesReadTheFileOnceAndWriteItOnceAtTheFlush) {
  Use("[Options]\nDecimalPlaces=2\n; a comment kept\n\n[Paths]\nWQS=/home/pupil\n");
  FileEvents events(m_file);
  ASSERT_TRUE(events.IsWatching());
  for (int round = 0; round < 20; ++round) {
    EXPECT_EQ(PlatProfile::GetInt(u"Options", u"DecimalPlaces", 0), round == 0 ? 2 : round - 1);
    EXPECT_EQ(PlatProfile::GetString(u"paths", u"WQS", u""), u"/home/pupil");
    EXPECT_TRUE(PlatProfile::WriteInt(u"Options", u"DecimalPlaces", round));
    EXPECT_TRUE(PlatProfile::WriteString(u"Recent File List", u"File1", u"/a.wqs"));
  }
  EXPECT_TRUE(PlatProfile::Remove(u"Paths", u"WQS"));
  EXPECT_EQ(events.Reads(), 1);
  EXPECT_EQ(events.Writes(), 0);
  EXPECT_TRUE(PlatProfile::Flush());
  EXPECT_TRUE(PlatProfile::Flush());  // nothing changed since
  EXPECT_EQ(events.Reads(), 1);
  EXPECT_EQ(events.Writes(), 1);
  EXPECT_EQ(ReadAll(m_file),
            "[Options]\nDecimalPlaces=19\n; a comment kept\n\n[Paths]\n"
            "[Recent File List]\nFile1=/a.wqs\n");
}

TEST_F(ProfileTest, TheFileIsReplacedWholeWithTheUmasksModeOrTheModeItHad) {
  struct Case {
    mode_t umask;
    int existingMode;  // -1: no file yet
    mode_t expected;
  };
  const Case cases[] = {
      {022, -1, 0644}, {027, -1, 0640}, {077, -1, 0600}, {022, 0600, 0600}, {077, 0664, 0664}};
  for (const Case& c : cases) {
    fs::remove(m_file);
    fs::remove(m_folder / "kept.ini");
    if (c.existingMode >= 0) {
      Use("[Options]\nWhileDelta=1\n");
      ::chmod(m_file.c_str(), static_cast<mode_t>(c.existingMode));
      // A second name for the old file keeps the old bytes: the file is replaced, not
      // rewritten where it lies.
      fs::create_hard_link(m_file, m_folder / "kept.ini");
    }
    PlatProfile::SetPath(m_file.string());
    const mode_t before = ::umask(c.umask);
    EXPECT_TRUE(PlatProfile::WriteInt(u"Options", u"WhileDelta", 5));
    EXPECT_TRUE(PlatProfile::Flush());
    ::umask(before);
    EXPECT_EQ(ModeOfFile(), c.expected) << std::oct << c.umask << " " << c.existingMode;
    EXPECT_EQ(PlatProfile::GetInt(u"Options", u"WhileDelta", 0), 5);
    if (c.existingMode >= 0) {
      EXPECT_EQ(ReadAll(m_folder / "kept.ini"), "[Options]\nWhileDelta=1\n");
    }
    size_t files = 0;
    for (const auto& entry : fs::directory_iterator(m_file.parent_path()))
      files += entry.is_regular_file();
    EXPECT_EQ(files, 1u) << "a temporary was left";
  }
}

TEST_F(ProfileTest, AFileOverTheLimitIsNotReadAndNotWrittenOver) {
  const std::string head = "[Options]\nDecimalPlaces=4\n[Filler]\n";
  struct Case {
    size_t size;
    bool tooLarge;
  };
  const Case cases[] = {{static_cast<size_t>(PlatProfile::kMaxFileBytes), false},
                        {static_cast<size_t>(PlatProfile::kMaxFileBytes) + 1, true},
                        {34u << 20, true}};
  for (const Case& c : cases) {
    std::string text = head;
    while (text.size() + 12 <= c.size) text += "Junk=0000000\n";
    text.append(c.size - text.size(), ';');
    Use(text);
    EXPECT_EQ(PlatProfile::IsTooLarge(), c.tooLarge) << c.size;
    EXPECT_EQ(PlatProfile::GetInt(u"Options", u"DecimalPlaces", 9), c.tooLarge ? 9 : 4) << c.size;
    // Changes live on in memory, but the file that was not read stays as it is.
    EXPECT_TRUE(PlatProfile::WriteInt(u"Options", u"DecimalPlaces", 3));
    EXPECT_EQ(PlatProfile::GetInt(u"Options", u"DecimalPlaces", 9), 3);
    EXPECT_EQ(PlatProfile::Flush(), !c.tooLarge) << c.size;
    if (c.tooLarge) {
      EXPECT_EQ(ReadAll(m_file), text) << c.size;
    }
  }
}

// Another program wrote the file while this one ran (a second window of the program, say):
// what it wrote stays, and this program's changes are made over it.
TEST_F(ProfileTest, ChangesAreMadeOverWhatAnotherProgramWroteMeanwhile) {
  Use("[Options]\nDecimalPlaces=2\nWhileDelta=1\n[Recent File List]\nFile1=/a.wqs\n");
  EXPECT_EQ(PlatProfile::GetInt(u"Options", u"DecimalPlaces", 0), 2);
  EXPECT_TRUE(PlatProfile::WriteInt(u"Options", u"DecimalPlaces", 5));
  EXPECT_TRUE(PlatProfile::Remove(u"Recent File List", u"File1"));
  std::ofstream(m_file, std::ios::binary)
      << "[Options]\nDecimalPlaces=3\nWhileDelta=7\n[Recent File List]\nFile1=/a.wqs\n"
         "File2=/b.wqs\n[Interface]\nPortNum=4\n";
  EXPECT_TRUE(PlatProfile::Flush());
  EXPECT_EQ(ReadAll(m_file),
            "[Options]\nDecimalPlaces=5\nWhileDelta=7\n[Recent File List]\nFile2=/b.wqs\n"
            "[Interface]\nPortNum=4\n");
  // This program goes on with the file as written.
  EXPECT_EQ(PlatProfile::GetInt(u"Interface", u"PortNum", 0), 4);
}

// A settings file near the limit answers the start-up's questions from memory: it is read
// and parsed once, not once per key, and written once at the flush. Its speed is
// bench/settings_bench's figure.
TEST_F(ProfileTest, AFileNearTheLimitIsReadOnceForManyKeys) {
  std::string text;
  for (int i = 0; text.size() < 900 * 1024; ++i)
    text += "[Section" + std::to_string(i) + "]\nKey=" + std::to_string(i) + "\n";
  text += "[Options]\nDecimalPlaces=2\n";
  Use(text);
  FileEvents events(m_file);
  ASSERT_TRUE(events.IsWatching());
  for (int i = 0; i < 50; ++i) {
    EXPECT_EQ(PlatProfile::GetInt(u"Options", u"DecimalPlaces", 0), 2);
    EXPECT_EQ(PlatProfile::GetInt(u"Section" + PlatUtf8ToUtf16(std::to_string(i * 97)), u"key", -1),
              i * 97);
    PlatProfile::WriteInt(u"Options", u"Key" + PlatUtf8ToUtf16(std::to_string(i)), i);
    EXPECT_EQ(events.Reads(), 1) << "question " << i;
  }
  EXPECT_EQ(events.Writes(), 0);
  EXPECT_TRUE(PlatProfile::Flush());
  EXPECT_EQ(events.Reads(), 1);
  EXPECT_EQ(events.Writes(), 1);
}

// Values keep their bytes: a recent file whose name is no UTF-8 comes back as it went.
TEST_F(ProfileTest, ValuesThatAreNoUtf8KeepTheirBytes) {
  Use("[Recent File List]\nFile1=/home/pupil/caf\xE9.wqs\n");
  const std::u16string name = PlatProfile::GetString(u"Recent File List", u"File1", u"");
  EXPECT_EQ(PlatUtf16ToBytes(name), "/home/pupil/caf\xE9.wqs");
  EXPECT_TRUE(PlatProfile::WriteString(u"Recent File List", u"File2", name));
  EXPECT_TRUE(PlatProfile::Flush());
  EXPECT_EQ(ReadAll(m_file),
            "[Recent File List]\nFile1=/home/pupil/caf\xE9.wqs\nFile2=/home/pupil/caf\xE9.wqs\n");
}

}  // namespace
