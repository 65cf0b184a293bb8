// The Sounds folder: the sounds the devices start with are there, each a PCM sound our WAV
// reader splits, named in its information list, and not silent.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "base/persist/class_startup.h"
#include "base/routines/native_path.h"
#include "media/items/media.h"
#include "media/sound/wav_format.h"
#include "platform/global_memory.h"

namespace {

namespace fs = std::filesystem;

struct DefaultSound {
  const char* file;
  const char16_t* title;
};

// The goes-on, goes-off and is-on sounds that new devices are given.
const DefaultSound kDefaultSounds[] = {
    {"Pushbut3.wav", u"Push button"}, {"Click.wav", u"Click"},          {"Switch.wav", u"Switch"},
    {"Buzz.wav", u"Buzzer"},          {"Cordswit.wav", u"Relay"},       {"flapup.wav", u"Solenoid up"},
    {"flapdown.wav", u"Solenoid down"}, {"Fan.wav", u"Motor"},          {"Alrmring.wav", u"Alarm bell"},
};

fs::path SoundsFolder() {
  const char* dir = std::getenv("KORVANE_PROGRAM_DIR");
  return fs::path(dir ? dir : "../../build/test/bin") / "Sounds";
}

class Sounds : public ::testing::Test {
 protected:
  void SetUp() override { CxxRegisterPersistentClasses({&CaaOfferMediaClasses}); }
  void TearDown() override { CxxUnregisterPersistentClasses(); }
};

// The loudest sample of 16-bit mono PCM data.
int Peak(const CaaMFSoundWAV& wav) {
  const int16_t* samples = static_cast<const int16_t*>(GlobalLock(wav.GetSampleBlock()));
  int peak = 0;
  for (uint32_t i = 0; samples && i < wav.GetSampleSize() / 2; ++i)
    peak = std::max(peak, std::abs(int(samples[i])));
  GlobalUnlock(wav.GetSampleBlock());
  return peak;
}

TEST_F(Sounds, EveryDefaultSoundIsANamedAudibleWave) {
  for (const DefaultSound& s : kDefaultSounds) {
    SCOPED_TRACE(s.file);
    CxxFileSpec spec;
    spec.SetPath(AaSystemPath((SoundsFolder() / s.file).string()).c_str());
    CaaMedia* item = CaaMedia::NewFromFile(spec, false, true);
    ASSERT_NE(item, nullptr);
    auto* wav = dynamic_cast<CaaMFSoundWAV*>(item->GetFormat());
    ASSERT_NE(wav, nullptr);
    CxxTString title;
    EXPECT_TRUE(wav->GetTitle(title));
    EXPECT_EQ(std::u16string(title.c_str()), std::u16string(s.title));
    EXPECT_GT(wav->GetSampleSize(), 100u);
    EXPECT_GT(Peak(*wav), 3000);
    delete item;
  }
}

TEST(SoundFiles, EveryFileOfTheFolderIsAShortWave) {
  int files = 0;
  for (const auto& e : fs::directory_iterator(SoundsFolder())) {
    SCOPED_TRACE(e.path().string());
    EXPECT_EQ(e.path().extension(), ".wav");
    EXPECT_LT(fs::file_size(e.path()), 200u * 1024u);  // short sounds keep the data small
    ++files;
  }
  EXPECT_GE(files, int(std::size(kDefaultSounds)));
}

}  // namespace
