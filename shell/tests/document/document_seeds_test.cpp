// The seed files of the document reader's fuzz target are made here: small documents
// saved by the document itself, and damaged forms of them. With KORVANE_WRITE_SEEDS set
// to a folder the test writes them there; it always checks that each reads as expected.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "base/persist/memory_archive.h"
#include "shell/document/document.h"
#include "shell/system/system.h"
#include "shell/tests/document/document_fixture.h"

namespace {

using document_test::DocumentTest;
using document_test::HeaderBytes;

using DocumentSeeds = DocumentTest;

TEST_F(DocumentSeeds, SeedsReadAsTheyShouldAndAreWrittenOnRequest) {
  struct Seed {
    std::string name;
    std::vector<uint8_t> bytes;
    bool loads;
  };
  std::vector<Seed> seeds;
  // Every call uses the same file name, so the bytes are read back before the next document
  // overwrites them.
  auto saved = [&](CWrenDoc& doc) {
    const std::u16string path = folder.System("seed.wqs");
    EXPECT_TRUE(doc.OnSaveDocument(path));
    return folder.Read("seed.wqs");
  };

  CWrenDoc empty;
  ASSERT_TRUE(empty.OnNewDocument());
  const std::vector<uint8_t> emptyBytes = saved(empty);
  seeds.push_back({"empty-system.wqs", emptyBytes, true});

  CWrenDoc small;
  ASSERT_TRUE(small.OnNewDocument());
  // The element type is spelled out because a braced list that mixes int and char has no single
  // type to deduce.
  for (int32_t code : std::initializer_list<int32_t>{14, 27, 1, '%', '$'})
    ASSERT_NE(small.GetSystem()->CreateObjectByCode(code), nullptr) << code;
  const std::vector<uint8_t> smallBytes = saved(small);
  seeds.push_back({"button-light-module.wqs", smallBytes, true});

  std::vector<uint8_t> cut = smallBytes;
  cut.resize(cut.size() / 2);
  seeds.push_back({"truncated.wqs", cut, false});
  seeds.push_back({"header-only.wqs", HeaderBytes(143), false});
  // Makes sure that the byte patched below lies inside the vector.
  ASSERT_GT(emptyBytes.size(), 20u);
  std::vector<uint8_t> old = emptyBytes;
  // In the header the schema comes after the signature and the word, here at byte 16. The new
  // number is below 256, so changing one byte is enough.
  old[16] = 104;
  seeds.push_back({"schema-104.wqs", old, false});

  seeds.push_back({"system-as-media.wqs", document_test::SystemAsMediaBytes(small), false});

  for (const Seed& seed : seeds) {
    CWrenDoc doc;
    bool loaded = false;
    // Damage may show as an exception or as a document without a system; both count as not loaded.
    // Each seed gets a new document, so nothing is left over from the one before.
    try {
      CxxMemoryArchive in(seed.bytes);
      doc.Serialize(in);
      loaded = doc.GetSystem() != nullptr;
    } catch (...) {
      loaded = false;
    }
    EXPECT_EQ(loaded, seed.loads) << seed.name;
  }

  // A failed EXPECT above does not end the test, so the files are written even then. Binary mode
  // keeps line-end translation from changing the bytes.
  if (const char* dir = std::getenv("KORVANE_WRITE_SEEDS")) {
    std::filesystem::create_directories(dir);
    for (const Seed& seed : seeds)
      std::ofstream(std::filesystem::path(dir) / seed.name, std::ios::binary)
          .write(reinterpret_cast<const char*>(seed.bytes.data()),
                 static_cast<std::streamsize>(seed.bytes.size()));
  }
}

}  // namespace
