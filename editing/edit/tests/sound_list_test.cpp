// The standard sound list of the sound dialogs: the files of the program folder's "Sounds",
// named by the titles the WAV files carry, and found again by their files.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "base/routines/modules.h"
#include "editing/edit/edit_controller.h"
#include "media/tests/media_test_support.h"

namespace {

// A program folder of the test's own: relative paths and the program's module both point
// at it while it lives, and the sound list starts empty.
class SoundList : public ::testing::Test {
 protected:
  void SetUp() override {
    previousProgram_ = AaGetProgramInstance();
    program_ = AaModuleCreate(folder_.System("korvane"));
    AaSetProgramInstance(program_);
    Ctl().ReleaseLists();
  }
  void TearDown() override {
    Ctl().ReleaseLists();
    AaSetProgramInstance(previousProgram_);
    AaModuleDestroy(program_);
  }
  static CcdEditController& Ctl() { return CcdEditController::Instance(); }

  void Sound(const std::string& name, const std::string& title) {
    media_test::WavParts parts;
    if (!title.empty()) parts.after = media_test::InfoTitle(title);
    folder_.Write("Sounds/" + name, media_test::MakeWav(parts));
  }
  // The names of the list in its order.
  std::vector<std::u16string> Names() {
    std::vector<std::u16string> names;
    const int32_t count = Ctl().LoadSounds();
    for (int32_t n = 0; n < count; ++n) {
      CxxFileSpec file;
      CxxTString name;
      EXPECT_TRUE(Ctl().GetSound(n, file, name));
      names.push_back(name.Std());
    }
    return names;
  }
  CxxFileSpec Spec(const std::string& path) const { return folder_.Spec(path); }

  media_test::Folder folder_;
  HMODULE program_ = nullptr;
  HMODULE previousProgram_ = nullptr;
};

TEST_F(SoundList, ListsEachSoundByItsTitleInTitleOrder) {
  Sound("Alrmring.wav", "Alarm bell");
  Sound("Cordswit.wav", "relay");
  Sound("Buzz.wav", "Buzzer");
  // No title, and not a wave at all: both still listed, by their display names.
  Sound("Plain.wav", "");
  folder_.Write("Sounds/More/Broken.wav", {'R', 'I', 'F', 'F', 1, 2});
  CxxFileSpec broken = Spec("Sounds/More/Broken.wav");
  CxxTString brokenName, plainName;
  broken.GetDisplayName(brokenName);
  CxxFileSpec plain = Spec("Sounds/Plain.wav");
  plain.GetDisplayName(plainName);

  std::vector<std::pair<std::u16string, std::u16string>> want = {
      {u"Alarm bell", u"Alrmring.wav"},
      {brokenName.Std(), u"Broken.wav"},
      {u"Buzzer", u"Buzz.wav"},
      {plainName.Std(), u"Plain.wav"},
      {u"relay", u"Cordswit.wav"},
  };
  const std::vector<std::u16string> names = Names();
  ASSERT_EQ(names.size(), want.size());
  for (size_t n = 0; n < want.size(); ++n) {
    EXPECT_EQ(names[n], want[n].first) << n;
    CxxFileSpec file;
    CxxTString name;
    ASSERT_TRUE(Ctl().GetSound(static_cast<int32_t>(n), file, name));
    const std::u16string path = file.Path();
    EXPECT_EQ(path.substr(path.size() - want[n].second.size()), want[n].second) << n;
  }
  // Out of range: false, the outputs as they were.
  CxxFileSpec file = Spec("untouched");
  CxxTString name(u"untouched");
  for (int32_t n : {-1, static_cast<int32_t>(want.size())}) {
    EXPECT_FALSE(Ctl().GetSound(n, file, name)) << n;
    EXPECT_EQ(name.Std(), u"untouched");
  }
}

TEST_F(SoundList, AnEmptyOrMissingFolderIsLookedAtAgainUntilItHasSounds) {
  EXPECT_EQ(Ctl().LoadSounds(), 0);
  std::filesystem::create_directories(folder_.Native("Sounds/Empty"));
  EXPECT_EQ(Ctl().LoadSounds(), 0);
  CxxFileSpec nothing;
  EXPECT_FALSE(Ctl().GetSound(0, nothing, nothing.Name));
  EXPECT_EQ(Ctl().FindSound(Spec("Sounds/Beep.wav")), -1);
  Sound("Beep.wav", "Beep");
  EXPECT_EQ(Names(), std::vector<std::u16string>{u"Beep"});
  // Once filled the list is kept: a sound added now waits for the next program run.
  Sound("Tick.wav", "Tick");
  EXPECT_EQ(Ctl().LoadSounds(), 1);
}

TEST_F(SoundList, FindSoundMatchesTheWholePathIgnoringCase) {
  Sound("Buzz.wav", "Buzzer");
  Sound("Old/buzz.wav", "Old buzzer");
  Sound("Chime.wav", "Chime");
  ASSERT_EQ(Names(), (std::vector<std::u16string>{u"Buzzer", u"Chime", u"Old buzzer"}));
  struct Case {
    CxxFileSpec file;
    int32_t index;
  };
  CxxFileSpec relative;
  relative.SetPath(u"SOUNDS\\old\\BUZZ.WAV");
  CxxFileSpec elsewhere;
  elsewhere.SetPath(AaSystemPath("/nowhere/Sounds/Buzz.wav").c_str());
  const Case cases[] = {
      {Spec("Sounds/Buzz.wav"), 0},
      {Spec("sounds/CHIME.wav"), 1},
      // The same name in a sub-folder is another sound.
      {Spec("Sounds/Old/Buzz.wav"), 2},
      // As a sound item keeps it, relative to the program folder.
      {relative, 2},
      {elsewhere, -1},
      {Spec("Sounds/Siren.wav"), -1},
  };
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(Ctl().FindSound(cases[i].file), cases[i].index) << "case " << i;
}

}  // namespace
