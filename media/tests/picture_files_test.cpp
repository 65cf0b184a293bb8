// Every PNG, BMP, ICO and JPEG file of the test data against the expectation its
// SOURCES.md gives it. The folders are walked, so files added later are covered too.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "base/files/mem_file.h"
#include "media/picture/image_codec.h"
#include "media/picture/picture_dib.h"
#include "media/picture/picture_ico.h"
#include "media/picture/picture_jpg.h"

namespace {

namespace fs = std::filesystem;

// Without the variable the path is empty and SOURCES.md is looked for in the current directory;
// the first test asserts that it exists before walking the folders.
fs::path MediaData() {
  const char* d = std::getenv("KORVANE_TESTDATA");
  return d ? fs::path(d) / "media" : fs::path();
}

// A file that cannot be opened comes back as an empty vector, not as an error.
std::vector<uint8_t> ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::string Trim(std::string s) {
  const auto b = s.find_first_not_of(" *`");
  const auto e = s.find_last_not_of(" *`");
  return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

// File (relative to the media folder) -> expectation, from the tables of SOURCES.md.
std::map<std::string, std::string> Expectations() {
  std::map<std::string, std::string> out;
  std::ifstream in(MediaData() / "SOURCES.md");
  std::string line;
  while (std::getline(in, line)) {
    // Table rows count only when their first cell opens with a backtick, which passes over
    // headings and separator rows.
    if (line.rfind("| `", 0) != 0) continue;
    // A row starts with a bar, so the first cell is empty, the file name is at 1 and the
    // expectation at 7. A later row for the same file replaces an earlier one.
    std::vector<std::string> cells;
    std::stringstream ss(line);
    std::string cell;
    while (std::getline(ss, cell, '|')) cells.push_back(Trim(cell));
    // "", file, repository, path, commit, licence, bytes, expect, contents
    if (cells.size() >= 8) out[cells[1]] = cells[7];
  }
  return out;
}

struct Loaded {
  bool ok = false;
  int32_t width = 0, height = 0;
};

Loaded LoadPicture(const std::string& folder, const std::vector<uint8_t>& bytes) {
  Loaded r;
  CxxMemFile file;
  // An empty vector may have a null data pointer, so nothing is written for it.
  if (!bytes.empty()) file.Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
  file.Seek(0);
  const uint32_t n = static_cast<uint32_t>(bytes.size());
  if (folder == "png" || folder == "jpeg") {
    CaaMFPicJPG pic;
    r.ok = pic.LoadFromMemFile(file, n);
    // A picture stored turned or mirrored has to survive re-encoding too, and the width and height
    // read below are then those of the upright picture.
    if (r.ok && pic.GetOrientation() != 1) r.ok = pic.Reencode(false);
    r.width = pic.GetWidth();
    r.height = pic.GetHeight();
  } else if (folder == "bmp") {
    CaaMFPicDIB pic;
    r.ok = pic.LoadFromMemFile(file, n);
    r.width = pic.GetBox().right;
    r.height = pic.GetBox().bottom;
  } else if (folder == "ico") {
    HICON icon = CaaCreateIconFromFileBytes(bytes.data(), n);
    CaaMFPicICO pic;
    r.ok = icon && pic.AttachIcon(icon);
    r.width = pic.GetWidth();
    r.height = pic.GetHeight();
    // The size is read before this point, and the picture lets go of the icon before the handle,
    // which this function owns, is destroyed.
    pic.Clear();
    CaaDestroyIcon(icon);
  }
  return r;
}

bool IsInput(const fs::path& p) {
  static const char* const kExtensions[] = {".png", ".bmp", ".ico", ".jpg", ".jpeg", ".bin"};
  std::string ext = p.extension().string();
  // tolower is undefined for negative character values, hence the detour through unsigned char.
  for (auto& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const char* e : kExtensions)
    if (ext == e) return true;
  return false;
}

TEST(PictureFiles, EveryFileMeetsItsExpectation) {
  ASSERT_TRUE(fs::exists(MediaData() / "SOURCES.md")) << MediaData();
  const auto expectations = Expectations();
  int checked = 0;
  for (const char* folder : {"png", "bmp", "ico", "jpeg"}) {
    for (const auto& entry : fs::recursive_directory_iterator(MediaData() / folder)) {
      if (!entry.is_regular_file() || !IsInput(entry.path())) continue;
      // Forward slashes on every platform, to match the keys from the table.
      const std::string rel = fs::relative(entry.path(), MediaData()).generic_string();
      const auto it = expectations.find(rel);
      if (it == expectations.end()) {
        ADD_FAILURE() << rel << " has no expectation in SOURCES.md";
        continue;
      }
      const std::string& expect = it->second;
      if (expect == "reference") continue;
      const Loaded r = LoadPicture(folder, ReadFile(entry.path()));
      if (expect == "decode") {
        EXPECT_TRUE(r.ok) << rel << " should load";
        EXPECT_GT(r.width, 0) << rel;
        EXPECT_GT(r.height, 0) << rel;
      } else if (expect == "refuse" || expect == "unsupported") {
        EXPECT_FALSE(r.ok) << rel << " should be refused";
      } else {
        // Both outcomes are fine here, but the load has been run; a misspelt expectation also
        // lands here and fails.
        EXPECT_EQ(expect, "either") << rel;
      }
      ++checked;
    }
  }
  // Without this, folders holding no input files would pass with nothing tested.
  EXPECT_GT(checked, 0);
}

// The orientation set: the same photograph stored turned in eight ways. Turned upright,
// each matches the untouched one (orientation 1) closely at every sampled point.
TEST(PictureFiles, ExifOrientedPhotographsComeOutUpright) {
  auto decodeUpright = [](const std::string& name, CaaImagePixels& out) {
    CaaMFPicJPG pic;
    CxxMemFile file;
    const auto bytes = ReadFile(MediaData() / "jpeg/exif-orientation" / name);
    file.Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
    file.Seek(0);
    if (!pic.LoadFromMemFile(file, file.Length())) return false;
    // The result is not looked at here; a picture that is still turned fails the orientation check
    // at the end.
    pic.Reencode(false);
    const auto* p = static_cast<const uint8_t*>(GlobalLock(pic.GetData()));
    CaaImageInfo info;
    const bool ok = p && CaaDecodeImage(p, pic.GetSize(), info, &out);
    GlobalUnlock(pic.GetData());
    return ok && info.orientation == 1;
  };
  CaaImagePixels reference;
  ASSERT_TRUE(decodeUpright("Landscape_1.jpg", reference));
  ASSERT_EQ(reference.width, 1800);
  ASSERT_EQ(reference.height, 1200);
  for (int o = 0; o <= 8; ++o) {
    const std::string name = "Landscape_" + std::to_string(o) + ".jpg";
    CaaImagePixels image;
    ASSERT_TRUE(decodeUpright(name, image)) << name;
    // The sizes must agree before pixels are compared, because image.width also serves as the row
    // length of the reference.
    ASSERT_EQ(image.width, reference.width) << name;
    ASSERT_EQ(image.height, reference.height) << name;
    // Mean difference of 8 x 8 block averages over a grid: small when upright, large when
    // turned or mirrored.
    double total = 0;
    int blocks = 0;
    // Steps of 150 over 1800 x 1200 give 12 x 8 = 96 blocks.
    for (int by = 0; by + 8 <= image.height; by += 150)
      for (int bx = 0; bx + 8 <= image.width; bx += 150) {
        double a = 0, b = 0;
        for (int y = 0; y < 8; ++y)
          for (int x = 0; x < 8; ++x) {
            const uint32_t pa = image.pixels[size_t(by + y) * image.width + bx + x];
            const uint32_t pb = reference.pixels[size_t(by + y) * image.width + bx + x];
            a += ((pa >> 16) & 0xFF) + ((pa >> 8) & 0xFF) + (pa & 0xFF);
            b += ((pb >> 16) & 0xFF) + ((pb >> 8) & 0xFF) + (pb & 0xFF);
          }
        // Summing a block first lets small coding noise cancel out. Dividing by 64 pixels and 3
        // channels gives levels of 0 to 255: a block 10 brighter in each channel differs by 1920 /
        // 192 = 10.
        total += std::abs(a - b) / (64 * 3);
        ++blocks;
      }
    EXPECT_LT(total / blocks, 12.0) << name;
  }
}

}  // namespace
