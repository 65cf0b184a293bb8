// WAV sounds: splitting RIFF files, byte-exact saving, the archive stream forms, players.
#include <signal.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <thread>

#include "base/files/mem_file.h"
#include "base/persist/memory_archive.h"
#include "media/items/media.h"
#include "media/sound/sound_player.h"
#include "media/sound/wav_format.h"
#include "media/sound/wav_riff.h"
#include "media/tests/media_test_support.h"

using namespace media_test;

namespace {

class Wav : public Classes {
 protected:
  Folder folder;

  // Goes through a real file, as a user's sound would. The result is null both when the load fails
  // and when the format is not WAV. The pointer comes from the media object and is used while that
  // object lives.
  CaaMFSoundWAV* Loaded(CaaMedia& media, const std::string& name, const std::vector<uint8_t>& bytes) {
    folder.Write(name, bytes);
    if (!media.LoadFromFile(folder.Spec(name), false, true)) return nullptr;
    return dynamic_cast<CaaMFSoundWAV*>(media.GetFormat());
  }
};


TEST_F(Wav, SavingALoadedSoundReproducesTheFileByteForByte) {
  WavParts parts;
  // Three bytes are an odd chunk length, which RIFF follows with a padding byte; saving must keep
  // that too.
  PutChunk(parts.before, "junk", {9, 9, 9});
  parts.after = InfoTitle("Birdsong");
  std::vector<uint8_t> bytes = MakeWav(parts);
  CaaMedia media;
  CaaMFSoundWAV* wav = Loaded(media, "in.wav", bytes);
  ASSERT_NE(wav, nullptr);
  EXPECT_EQ(media.GetKind(), kCaaKindWAV);
  EXPECT_EQ(wav->GetSampleSize(), parts.samples.size());
  // Head, samples and tail divide the file without gap or overlap, which is what makes an exact
  // copy possible.
  EXPECT_EQ(wav->GetHeadSize() + wav->GetSampleSize() + wav->GetTailSize(), bytes.size());
  CxxTString title;
  ASSERT_TRUE(wav->GetTitle(title));
  EXPECT_EQ(title, CxxTString(u"Birdsong"));
  ASSERT_TRUE(media.SaveToFile(folder.Spec("out.wav")));
  EXPECT_EQ(folder.Read("out.wav"), bytes);
}

TEST_F(Wav, AnEmbeddedSoundTravelsThroughAnArchiveUnchanged) {
  WavParts parts;
  parts.after = InfoTitle("x");
  std::vector<uint8_t> bytes = MakeWav(parts);
  Folder program;  // the base folder now lies elsewhere, so the sound is embedded
  CaaMedia media;
  ASSERT_NE(Loaded(media, "in.wav", bytes), nullptr);
  ASSERT_EQ(media.GetSource(), kCaaSourceEmbedded);
  // The stream puts three 32-bit values in front of the file, as in the hand-made { -1, 0, size }
  // streams further down.
  EXPECT_EQ(media.GetFormat()->GetDataSize(), bytes.size() + 12);

  CxxMemoryArchive out;
  out.SetStoring(true);
  ASSERT_TRUE(out.WriteCxObject(&media));
  CxxMemoryArchive in(out.GetBytes());
  CaaMedia* read = nullptr;
  // Reading creates a new object that the caller owns, hence the delete at the end.
  ASSERT_TRUE(in.ReadObjectAs(read));
  ASSERT_NE(read, nullptr);
  EXPECT_TRUE(read->IsSameMedia(&media));
  ASSERT_TRUE(read->SaveToFile(folder.Spec("back.wav")));
  EXPECT_EQ(folder.Read("back.wav"), bytes);
  delete read;
}

TEST_F(Wav, FilesThatAreNotWellFormedDoNotLoad) {
  WavParts shortFmt;
  // A PCM format record needs 16 bytes.
  shortFmt.fmt.resize(14);
  std::vector<uint8_t> notWave = MakeWav(WavParts{});
  // Bytes 8 to 11 name the form type, which must be "WAVE".
  std::memcpy(notWave.data() + 8, "AVI ", 4);
  std::vector<uint8_t> rifx = MakeWav(WavParts{});
  // RIFX marks the big-endian variant, whose sizes would be misread.
  std::memcpy(rifx.data(), "RIFX", 4);
  std::vector<uint8_t> cut = MakeWav(WavParts{});
  cut.resize(cut.size() - 3);  // the data chunk runs past the end
  WavParts noData;
  std::vector<uint8_t> missing = MakeWav(noData);
  // Takes away the whole data chunk, its 8 byte header and the samples, and leaves a complete
  // format record.
  missing.resize(missing.size() - 8 - noData.samples.size());
  std::vector<uint8_t> fmt14 = MakeWav(shortFmt);
  const std::vector<uint8_t>* cases[] = {&fmt14, &notWave, &rifx, &cut, &missing};
  int i = 0;
  for (const auto* bytes : cases) {
    CaaWAVLayout layout;
    // The parser is asked directly as well as through a load, so a refusal cannot come from the
    // file handling alone.
    EXPECT_FALSE(CaaWAVParse(bytes->data(), static_cast<uint32_t>(bytes->size()), layout)) << i;
    CaaMedia media;
    EXPECT_EQ(Loaded(media, "bad" + std::to_string(i) + ".wav", *bytes), nullptr) << i;
    ++i;
  }
}

// A WAVE_FORMAT_EXTENSIBLE record: the PCM fields, cbSize 22, valid bits, channel mask
// and the PCM sub-format GUID.
std::vector<uint8_t> ExtensibleFormat(uint16_t channels, uint16_t blockAlign, uint16_t bits,
                                      uint16_t cbSize = 22) {
  std::vector<uint8_t> f = PcmFormat(channels, 8000, bits);
  f[0] = 0xFE;
  f[1] = 0xFF;
  // Replaces the block size that PcmFormat worked out, so that a case can contradict its channels
  // and bits.
  f[12] = static_cast<uint8_t>(blockAlign);
  f[13] = static_cast<uint8_t>(blockAlign >> 8);
  Put16(f, cbSize);
  // With 22 extra bytes the record is 16 + 2 + 22 = 40 bytes long. With cbSize 0 it ends after 18
  // and has no sub-format to tell how the samples are coded.
  if (cbSize >= 22) {
    Put16(f, bits);
    Put32(f, 4);
    const uint8_t pcmGuid[16] = {1, 0, 0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71};
    f.insert(f.end(), pcmGuid, pcmGuid + 16);
  }
  return f;
}

TEST_F(Wav, PcmRecordsWithoutASampleSizeDoNotLoad) {
  struct Case {
    const char* what;
    std::vector<uint8_t> fmt;
    bool loads;
  };
  std::vector<uint8_t> pcmNoBits = PcmFormat(1, 8000, 16), pcmNoBlock = PcmFormat(1, 8000, 16),
                       pcmNoChannels = PcmFormat(1, 8000, 16);
  // Channels are at offset 2, the block size at 12 and the bits at 14, all little-endian. The
  // values are 1, 2 and 16, so their high bytes are 0 already and clearing the low byte clears the
  // field.
  pcmNoBits[14] = 0;
  pcmNoBlock[12] = 0;
  pcmNoChannels[2] = 0;
  const Case cases[] = {
      {"extensible, 16 bits", ExtensibleFormat(1, 2, 16), true},
      {"extensible, 0 bits, block 0", ExtensibleFormat(1, 0, 0), false},
      {"extensible, 16 bits, block 0", ExtensibleFormat(1, 0, 16), false},
      {"extensible, 0 bits, block 2", ExtensibleFormat(1, 2, 0), false},
      {"extensible, no channels", ExtensibleFormat(0, 2, 16), false},
      {"extensible without its sub-format", ExtensibleFormat(1, 2, 16, 0), false},
      {"PCM, 16 bits", PcmFormat(2, 8000, 16), true},
      {"PCM, 0 bits", pcmNoBits, false},
      {"PCM, block 0", pcmNoBlock, false},
      {"PCM, no channels", pcmNoChannels, false},
  };
  int i = 0;
  for (const auto& c : cases) {
    WavParts parts;
    parts.fmt = c.fmt;
    std::vector<uint8_t> bytes = MakeWav(parts);
    CaaWAVLayout layout;
    EXPECT_EQ(CaaWAVParse(bytes.data(), static_cast<uint32_t>(bytes.size()), layout), c.loads)
        << c.what;
    CaaMedia media;
    EXPECT_EQ(Loaded(media, "layout" + std::to_string(i++) + ".wav", bytes) != nullptr, c.loads)
        << c.what;
  }
}

TEST_F(Wav, ANonPcmRecordKeepsItsExtraBytes) {
  WavParts parts;
  parts.fmt = PcmFormat(1, 8000, 4);
  parts.fmt[0] = 0x11;  // IMA ADPCM
  // A cbSize of 2 announces the two extra bytes that follow, so the record is 16 + 2 + 2 = 20
  // bytes and must keep them all.
  Put16(parts.fmt, 2);
  Put16(parts.fmt, 0x01F9);
  CaaMedia media;
  CaaMFSoundWAV* wav = Loaded(media, "adpcm.wav", MakeWav(parts));
  ASSERT_NE(wav, nullptr);
  EXPECT_EQ(wav->GetFormatSize(), 20u);
  // PCM has no cbSize in the file; the record still carries it as 0.
  CaaMedia pcm;
  CaaMFSoundWAV* plain = Loaded(pcm, "pcm.wav", MakeWav(WavParts{}));
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->GetFormatSize(), 18u);
}

TEST_F(Wav, ATitleIsCutTo255Characters) {
  WavParts parts;
  // Put in front of the samples this time; the title is found on either side of the data.
  parts.before = InfoTitle(std::string(300, 'a'));
  CaaMedia media;
  CaaMFSoundWAV* wav = Loaded(media, "long.wav", MakeWav(parts));
  ASSERT_NE(wav, nullptr);
  CxxTString title;
  ASSERT_TRUE(wav->GetTitle(title));
  EXPECT_EQ(title.GetLength(), 255u);
  CxxTString fromFile;
  // Reads the title straight from the file, with the same limit of 255 characters, and reports a
  // missing file as false.
  EXPECT_TRUE(CaaWAVReadFile(folder.Spec("long.wav"), fromFile));
  EXPECT_EQ(fromFile, title);
  EXPECT_FALSE(CaaWAVReadFile(folder.Spec("missing.wav"), fromFile));
}

// Builds archive streams by hand from 32-bit values; a negative number is stored as its two's
// complement.
std::vector<uint8_t> Ints(std::initializer_list<int32_t> values) {
  std::vector<uint8_t> v;
  for (int32_t x : values) Put32(v, static_cast<uint32_t>(x));
  return v;
}

TEST_F(Wav, TheOlderStreamFormBuildsAFileFromItsRecordAndSamples) {
  std::vector<uint8_t> fmt = PcmFormat(1, 11025, 8);
  Put16(fmt, 0);
  // The older form starts with the size of the format record, where the current one has -1. The
  // record follows, then the number of sample bytes, then the samples.
  std::vector<uint8_t> stream = Ints({static_cast<int32_t>(fmt.size())});
  stream.insert(stream.end(), fmt.begin(), fmt.end());
  std::vector<uint8_t> tail = Ints({3});
  stream.insert(stream.end(), tail.begin(), tail.end());
  stream.insert(stream.end(), {0x80, 0x90, 0x70});
  CxxMemoryArchive in(stream);
  CaaMFSoundWAV wav;
  ASSERT_TRUE(wav.ReadFrom(in, 0));
  EXPECT_EQ(wav.GetSampleSize(), 3u);
  EXPECT_EQ(wav.GetFormatSize(), 18u);

  // Only one of the two records fails; neither gives an empty sound.
  std::vector<uint8_t> onlyFormat = Ints({static_cast<int32_t>(fmt.size())});
  onlyFormat.insert(onlyFormat.end(), fmt.begin(), fmt.end());
  // A format record followed by a sample size of 0.
  Put32(onlyFormat, 0);
  CxxMemoryArchive one(onlyFormat);
  EXPECT_FALSE(wav.ReadFrom(one, 0));
  // The same object is read into again, so the empty result also shows that the three samples of
  // the first read are gone.
  CxxMemoryArchive none(Ints({0, 0}));
  EXPECT_TRUE(wav.ReadFrom(none, 0));
  EXPECT_EQ(wav.GetSampleSize(), 0u);
}

TEST_F(Wav, SizesBeyondTheBytesLeftFailBeforeAnyAllocation) {
  // The sizes are claims of the stream and must be compared with the bytes that are left. Trusting
  // 0x7FFFFFF0 would ask for about 2 GB. In the third case a 16 byte record of zeros is complete
  // and the sample size after it is the false one. A negative size must fail too, not turn into a
  // huge unsigned one.
  const std::vector<uint8_t> cases[] = {
      Ints({-1, 0, 0x7FFFFFF0}),  // current form, huge file
      Ints({0x7FFFFFF0}),         // older form, huge record
      Ints({16, 0, 0, 0, 0, 0x7FFFFFF0}),
      Ints({-1, 0, -5}),
  };
  for (const auto& bytes : cases) {
    CxxMemoryArchive in(bytes);
    CaaMFSoundWAV wav;
    EXPECT_FALSE(wav.ReadFrom(in, 0));
  }
}

TEST_F(Wav, AFailedLegacyReadEndsTheArchiveWithError3) {
  // Announces 10 bytes but holds 8.
  CxxMemoryArchive in(Ints({-1, 0, 10, 1, 2}));
  CaaMFSoundWAV wav;
  try {
    // ReadFrom reports such a stream by returning false, while this entry point throws.
    wav.ReadLegacyData(in);
    FAIL() << "the read should end the archive";
  } catch (const CxxArchiveException& e) {
    EXPECT_EQ(e.GetError(), 3);
  }
}

TEST_F(Wav, AFailedSaveLeavesWhatWasThere) {
  CaaMedia media;
  ASSERT_NE(Loaded(media, "in.wav", MakeWav(WavParts{})), nullptr);
  // The target is a folder with a file inside: the rename fails and both survive.
  folder.Write("taken.wav/keep.txt", {'k'});
  // A file cannot be renamed onto a folder that is not empty.
  EXPECT_FALSE(media.SaveToFile(folder.Spec("taken.wav")));
  EXPECT_EQ(folder.Read("taken.wav/keep.txt"), std::vector<uint8_t>{'k'});
  size_t files = 0;
  // The dot after the name matters: it leaves out the folder "taken.wav" itself and counts names
  // such as "taken.wav.x".
  for (auto& e : std::filesystem::directory_iterator(folder.Native("")))
    files += e.path().filename().string().rfind("taken.wav.", 0) == 0;
  EXPECT_EQ(files, 0u) << "no temporary file is left behind";
}

TEST_F(Wav, EqualFilesAreTheSameMediaAndOtherKindsNever) {
  std::vector<uint8_t> bytes = MakeWav(WavParts{});
  CaaMedia a, b, c;
  ASSERT_NE(Loaded(a, "a.wav", bytes), nullptr);
  ASSERT_NE(Loaded(b, "b.wav", bytes), nullptr);
  WavParts other;
  // One changed byte is enough to make it a different sound.
  other.samples[0] = 7;
  ASSERT_NE(Loaded(c, "c.wav", MakeWav(other)), nullptr);
  EXPECT_TRUE(a.IsSameMedia(&b));
  EXPECT_FALSE(a.IsSameMedia(&c));
  CaaMedia none;
  EXPECT_FALSE(a.IsSameMedia(&none));
}

// One second of quiet 16-bit mono samples.
std::vector<uint8_t> SecondOfSound() {
  WavParts parts;
  // 16000 bytes are 8000 samples of two bytes each.
  parts.samples.assign(16000, 0);
  return MakeWav(parts);
}

// Looks every 10 ms and once more at the end, so a condition met during the last sleep still
// counts. The limit is approximate, because a sleep may take longer than asked.
bool WaitUntil(const std::function<bool()>& done, int ms) {
  for (int i = 0; i < ms / 10; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return done();
}

TEST_F(Wav, FireAndForgetPlayersStayListedUntilTheyFinish) {
  CaaMedia media;
  ASSERT_NE(Loaded(media, "s.wav", SecondOfSound()), nullptr);
  CaaSoundDevice& device = CaaSoundDevice::Get();
  // The device is shared by the whole process, so players left by an earlier test would spoil the
  // counts.
  device.StopAll();
  ASSERT_TRUE(device.GetPlayers().empty());
  media.Play();
  media.Play();
  // Each call gets a player of its own, so the same sound can overlap itself.
  EXPECT_EQ(device.GetPlayers().size(), 2u);
  EXPECT_TRUE(device.HasOutput());
  // Players that have finished stay in the list until ReleaseFinished removes them, so the wait
  // looks at their state and not at the size of the list.
  ASSERT_TRUE(WaitUntil(
      [&] {
        for (CaaSoundPlayer* p : device.GetPlayers())
          if (p->IsPlaying()) return false;
        return true;
      },
      30000));
  device.ReleaseFinished();
  EXPECT_TRUE(device.GetPlayers().empty());
  // The last released player gives back its use of the device.
  EXPECT_EQ(device.GetUseCount(), 0);
}

TEST_F(Wav, StopThenPlayBuildsANewBufferAndPauseResumes) {
  CaaMedia media;
  ASSERT_NE(Loaded(media, "s.wav", SecondOfSound()), nullptr);
  CaaSoundWAVPlayer player;
  ASSERT_TRUE(player.Attach(&media, false));
  ASSERT_TRUE(player.Play(true));
  EXPECT_TRUE(player.IsPlaying());
  ASSERT_TRUE(player.Pause(true));
  EXPECT_TRUE(player.IsPaused());
  // A paused player does not count as playing, although its buffer is kept for resuming.
  EXPECT_FALSE(player.IsPlaying());
  ASSERT_TRUE(player.Pause(false));
  EXPECT_TRUE(player.IsPlaying());
  player.Stop();
  // Stopping drops the buffer, unlike pausing, so the next Play has to build one. Setting
  // audibility in between must work without it.
  EXPECT_FALSE(player.HasBuffer());
  EXPECT_TRUE(player.SetAudible(false));
  ASSERT_TRUE(player.Play(false));
  EXPECT_TRUE(player.HasBuffer());
  player.Detach();
  // Detaching gives back the player's use of the device.
  EXPECT_EQ(CaaSoundDevice::Get().GetUseCount(), 0);
}

TEST_F(Wav, AFailedFirstUseOfTheSoundDeviceIsTriedAgain) {
  CaaSoundDevice& device = CaaSoundDevice::Get();
  device.StopAll();
  // The device is opened by the first use, so the count must be 0 for the driver setting below to
  // take effect.
  ASSERT_EQ(device.GetUseCount(), 0);
  const char* before = std::getenv("SDL_AUDIODRIVER");
  // Copied, because setenv may invalidate the text that getenv returned.
  std::string saved = before ? before : "";
  ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  EXPECT_FALSE(device.AddRef());
  ::setenv("SDL_AUDIODRIVER", saved.empty() ? "dummy" : saved.c_str(), 1);
  EXPECT_TRUE(device.AddRef()) << "the next use tries again";
  // One AddRef failed and one succeeded, yet there are two releases; the count must end at 0 and
  // not fall below it.
  device.Release();
  device.Release();
  EXPECT_EQ(device.GetUseCount(), 0);
  EXPECT_FALSE(device.HasOutput());
}

TEST_F(Wav, TheSoundDeviceLeavesTheStopSignalsAlone) {
  CaaSoundDevice& device = CaaSoundDevice::Get();
  device.StopAll();
  // Were the device already open, AddRef would start nothing and the comparison would prove
  // nothing.
  ASSERT_EQ(device.GetUseCount(), 0);
  // SDL can install handlers of its own for these two signals when it starts, which would replace
  // the program's way of shutting down.
  const int signals[] = {SIGTERM, SIGINT};
  struct sigaction before[2] {};
  // With a null new action, sigaction reports the current one without changing it.
  for (int i = 0; i < 2; ++i) ASSERT_EQ(::sigaction(signals[i], nullptr, &before[i]), 0);
  ASSERT_TRUE(device.AddRef());
  for (int i = 0; i < 2; ++i) {
    struct sigaction now {};
    ASSERT_EQ(::sigaction(signals[i], nullptr, &now), 0);
    EXPECT_EQ(now.sa_handler, before[i].sa_handler) << "signal " << signals[i];
  }
  device.Release();
}

TEST_F(Wav, APlayerWithoutWavDataDoesNotAttach) {
  CaaMedia empty;
  CaaSoundWAVPlayer player;
  EXPECT_FALSE(player.Attach(&empty, false));
  // After a refused Attach the player has no sound, and Play must report that by returning false.
  EXPECT_FALSE(player.Play(false));
}

}  // namespace
