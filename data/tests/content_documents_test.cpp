// The documents and lists beside the program: File New's template and the background list.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "base/routines/native_path.h"
#include "media/picture/image_codec.h"
#include "shell/document/document.h"
#include "shell/options/option_data.h"
#include "shell/parts/option_part.h"
#include "shell/system/system.h"
#include "tools/samples/sample_set.h"

namespace {

namespace fs = std::filesystem;

// Without KORVANE_PROGRAM_DIR the fallback resolves against the working directory, so it depends
// on where the test is started.
fs::path ProgramFolder() {
  const char* dir = std::getenv("KORVANE_PROGRAM_DIR");
  return fs::path(dir ? dir : "../../build/test/bin");
}

// An unreadable file gives an empty vector, not an error, so callers must check the contents.
std::vector<uint8_t> ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

TEST(NewDocument, TheTemplateIsAnEmptySystemWithTheDefaultOptions) {
  // Declared before the document so that it is destroyed after it; its error list is read last,
  // covering the load as well.
  SampleEnvironment environment;
  CWrenDoc doc;
  ASSERT_TRUE(doc.OnOpenDocument(AaSystemPath((ProgramFolder() / "new.wqs").string())));
  CscSystem* system = doc.GetSystem();
  ASSERT_NE(system, nullptr);
  EXPECT_EQ(system->GetEntity().GetObjects().GetSize(), 0);
  EXPECT_EQ(system->GetEntity().GetModules().GetSize(), 0);
  CcdOptionData defaults;
  // Comparing with SetDefaults() rather than literals makes the test fail when the defaults change
  // but the template does not.
  defaults.SetDefaults();
  const CcdOptionData& options = system->GetOption().GetData();
  EXPECT_TRUE(options.SameFlags(defaults));
  EXPECT_EQ(options.m_toolBarSize, defaults.m_toolBarSize);
  EXPECT_EQ(options.m_whileDelta, defaults.m_whileDelta);
  EXPECT_EQ(options.m_decimalPlaces, defaults.m_decimalPlaces);
  EXPECT_EQ(options.m_construction, defaults.m_construction);
  EXPECT_TRUE(environment.Errors().empty());
}

TEST(OldDocuments, TheListStartsEmpty) {
  // Asserted first because file_size throws when the file is missing.
  ASSERT_TRUE(fs::exists(ProgramFolder() / "old.txt"));
  EXPECT_EQ(fs::file_size(ProgramFolder() / "old.txt"), 0u);
}

// Every line names a picture and a JPEG file of the scene's size that our codecs read.
TEST(Backgrounds, EveryListedBackgroundIsASceneSizedJpeg) {
  std::ifstream list(ProgramFolder() / "backs.txt");
  ASSERT_TRUE(list.good());
  std::string line;
  int listed = 0;
  while (std::getline(list, line)) {
    // getline strips only the line feed, so a CRLF list would leave a carriage return on the path
    // and make blank lines look filled.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    SCOPED_TRACE(line);
    // The first comma splits the line: "Sea,Backs\sea.jpg" gives comma 3 and path "Backs/sea.jpg".
    // Without one, comma + 1 would wrap to 0 and the whole line would pass as the path.
    const size_t comma = line.find(',');
    ASSERT_NE(comma, std::string::npos);
    EXPECT_GT(comma, 0u) << "no display name";
    std::string path = line.substr(comma + 1);
    for (char& c : path)
      if (c == '\\') c = '/';
    const std::vector<uint8_t> bytes = ReadAll(ProgramFolder() / path);
    ASSERT_TRUE(CaaIsJpegData(bytes.data(), bytes.size()));
    CaaImageInfo info;
    ASSERT_TRUE(CaaDecodeImage(bytes.data(), bytes.size(), info, nullptr));
    EXPECT_EQ(info.width, 672);
    EXPECT_EQ(info.height, 394);
    ++listed;
  }
  // An empty list would skip the loop and otherwise pass unchecked.
  EXPECT_GE(listed, 3);
}

}  // namespace
