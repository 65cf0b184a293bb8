// Every WAV file of the test data meets the expectation its provenance table gives.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "media/items/media.h"
#include "media/sound/sound_player.h"
#include "media/sound/wav_format.h"
#include "media/tests/media_test_support.h"

using namespace media_test;

namespace {

std::filesystem::path MediaData() {
  const char* root = std::getenv("KORVANE_TESTDATA");
  // Without the variable the path is relative, so it depends on the folder the test is run from.
  return std::filesystem::path(root ? root : "../../testdata") / "media";
}

// "wav/..." path -> expectation, from the rows of the WAV table.
std::map<std::string, std::string> Expectations() {
  std::map<std::string, std::string> out;
  std::ifstream in(MediaData() / "SOURCES.md");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("| `wav/", 0) != 0) continue;
    std::vector<std::string> cells;
    // Skips the leading bar, which would otherwise give an empty first cell and shift the columns.
    std::stringstream row(line.substr(1));
    std::string cell;
    while (std::getline(row, cell, '|')) {
      size_t a = cell.find_first_not_of(' '), b = cell.find_last_not_of(' ');
      cells.push_back(a == std::string::npos ? "" : cell.substr(a, b - a + 1));
    }
    // The seventh cell holds the expectation, so shorter rows cannot be used.
    if (cells.size() < 7) continue;
    // Takes off the backticks around the path: "`wav/a.wav`" becomes "wav/a.wav".
    std::string path = cells[0].substr(1, cells[0].size() - 2);
    std::string expect = cells[6];
    // An expectation may be set in bold, so "**refuse**" has to become "refuse".
    std::erase(expect, '*');
    out[path] = expect;
  }
  return out;
}

std::vector<uint8_t> ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  // Stream buffer iterators copy the bytes as they are, white space included. A file that cannot
  // be opened gives an empty vector.
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

class WavFiles : public Classes {};

TEST_F(WavFiles, EveryFileMeetsItsExpectation) {
  auto expectations = Expectations();
  ASSERT_FALSE(expectations.empty()) << "no WAV rows in SOURCES.md";
  Folder out;
  size_t walked = 0;
  for (auto& entry : std::filesystem::recursive_directory_iterator(MediaData() / "wav")) {
    if (!entry.is_regular_file() || entry.path().extension() != ".wav") continue;
    // Relative to the media folder and with forward slashes, to match the keys of the table.
    std::string rel = std::filesystem::relative(entry.path(), MediaData()).generic_string();
    SCOPED_TRACE(rel);
    auto it = expectations.find(rel);
    ASSERT_NE(it, expectations.end()) << "no expectation listed";
    const std::string& expect = it->second;
    // Each counted file has a row, so equal totals at the end mean that each row has its file as
    // well.
    ++walked;

    CxxFileSpec spec;
    spec.SetPath(AaSystemPath(entry.path().string()).c_str());
    CaaMedia media;
    bool loaded = media.LoadFromFile(spec, false, true);
    bool playable = false;
    if (loaded) {
      auto* wav = dynamic_cast<CaaMFSoundWAV*>(media.GetFormat());
      ASSERT_NE(wav, nullptr);
      // Whatever loads saves back unchanged.
      ASSERT_TRUE(media.SaveToFile(out.Spec("copy.wav")));
      // The copy has the same name for each file, so it must be compared before the next one
      // replaces it.
      EXPECT_EQ(out.Read("copy.wav"), ReadAll(entry.path()));
      CaaSoundWAVPlayer player;
      playable = player.Attach(&media, false);
      if (playable) {
        EXPECT_TRUE(player.Play(false));
      }
      player.Detach();
      // A file without samples may load well and still give the player nothing to play.
      if (expect == "decode" && wav->GetSampleSize() > 0) {
        EXPECT_TRUE(playable);
      }
    }
    // The result is judged by the word in the table. For "unsupported" it is enough that either
    // the loader or the player refuses. The last branch accepts "either" with any outcome and
    // fails on an unknown or misspelt word.
    if (expect == "decode")
      EXPECT_TRUE(loaded);
    else if (expect == "refuse")
      EXPECT_FALSE(loaded);
    else if (expect == "unsupported")
      EXPECT_FALSE(loaded && playable) << "an unsupported encoding is refused by load or player";
    else
      EXPECT_EQ(expect, "either");
  }
  EXPECT_EQ(walked, expectations.size()) << "a listed file is missing from the folder";
}

}  // namespace
