// A document built through the model saves to the same bytes every time: saved twice in a
// row, and saved again after it was read back.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/routines/native_path.h"
#include "shell/document/document.h"
#include "shell/system/system.h"
#include "tools/samples/sample_builder.h"
#include "tools/samples/sample_set.h"

namespace fs = std::filesystem;

namespace {

class SaveAgain : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = fs::temp_directory_path() / ("korvane-save-again-" + std::to_string(::getpid()));
    fs::create_directories(folder);
  }
  void TearDown() override { fs::remove_all(folder); }

  std::vector<uint8_t> Save(CWrenDoc& doc, const std::string& name) {
    const fs::path path = folder / name;
    EXPECT_TRUE(doc.OnSaveDocument(AaSystemPath(path.string()))) << name;
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  }
  std::u16string Path(const std::string& name) const {
    return AaSystemPath((folder / name).string());
  }

  SampleEnvironment environment;
  fs::path folder;
};

// Where two saves part, for the failure message.
std::string FirstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  const auto at = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
  return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size()) +
         ", first difference at byte " + std::to_string(at.first - a.begin());
}

TEST_F(SaveAgain, EverySampleTogetherSavesTheSameBytesTwiceAndAfterReading) {
  CWrenDoc doc;
  ASSERT_TRUE(doc.OnNewDocument());
  SampleBuilder builder(doc);
  for (const KorvaneSample& sample : KorvaneSamples()) {
    sample.build(builder);
    builder.Note(sample.note);
  }
  ASSERT_FALSE(builder.Failed());
  ASSERT_GT(doc.GetSystem()->GetEntity().GetObjects().GetSize(), 40);

  // An idle step clears the objects' changed marks, as reading does.
  doc.StepSystem();
  const std::vector<uint8_t> first = Save(doc, "first.wqs");
  const std::vector<uint8_t> second = Save(doc, "second.wqs");
  EXPECT_TRUE(first == second) << "two saves in a row: " << FirstDifference(first, second);

  CWrenDoc read;
  ASSERT_TRUE(read.OnOpenDocument(Path("first.wqs")));
  const std::vector<uint8_t> again = Save(read, "again.wqs");
  EXPECT_TRUE(first == again) << "saved after reading: " << FirstDifference(first, again);
}

}  // namespace
