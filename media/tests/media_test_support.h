#pragma once
// Shared pieces of the media tests: the registered classes, a temporary base folder, and
// WAV and JPEG files built in code.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/files/file_spec.h"
#include "base/persist/class_startup.h"
#include "base/routines/native_path.h"
#include "base/routines/program_paths.h"
#include "media/items/media.h"
#include "media/picture/image_codec.h"

namespace media_test {

class Classes : public ::testing::Test {
 protected:
  void SetUp() override {
    CxxRegisterPersistentClasses({&CaaOfferMediaClasses});
    ArchiveSchemaBefore122 = false;
    ArchiveSchemaIs122 = false;
  }
  void TearDown() override {
    ArchiveSchemaBefore122 = false;
    ArchiveSchemaIs122 = false;
    CxxUnregisterPersistentClasses();
  }
};

// A temporary folder that is the base folder of relative paths while it lives.
class Folder {
 public:
  Folder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "korvane-media-XXXXXX").string();
    root_ = ::mkdtemp(pattern.data());
    previous_ = AaGetBaseFolder();
    AaSetBaseFolder((AaSystemPath(root_.string()) + u"\\").c_str());
  }
  ~Folder() {
    AaSetBaseFolder(previous_.c_str());
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;

  std::filesystem::path Native(const std::string& name) const { return root_ / name; }
  std::u16string System(const std::string& name) const {
    return AaSystemPath((root_ / name).string());
  }
  CxxFileSpec Spec(const std::string& name) const {
    CxxFileSpec spec;
    spec.SetPath(System(name).c_str());
    return spec;
  }
  void Write(const std::string& name, const std::vector<uint8_t>& bytes) const {
    std::filesystem::create_directories(Native(name).parent_path());
    std::ofstream out(Native(name), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  std::vector<uint8_t> Read(const std::string& name) const {
    std::ifstream in(Native(name), std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  }

 private:
  std::filesystem::path root_;
  std::u16string previous_;
};

inline void Put16(std::vector<uint8_t>& v, uint32_t x) {
  v.push_back(static_cast<uint8_t>(x));
  v.push_back(static_cast<uint8_t>(x >> 8));
}
inline void Put32(std::vector<uint8_t>& v, uint32_t x) {
  for (int i = 0; i < 4; ++i) v.push_back(static_cast<uint8_t>(x >> (8 * i)));
}
inline void PutId(std::vector<uint8_t>& v, const char* id) {
  v.insert(v.end(), id, id + 4);
}
inline void PutChunk(std::vector<uint8_t>& v, const char* id, const std::vector<uint8_t>& body) {
  PutId(v, id);
  Put32(v, static_cast<uint32_t>(body.size()));
  v.insert(v.end(), body.begin(), body.end());
  if (body.size() & 1) v.push_back(0);
}

// The 16 bytes of a PCM wave format record.
inline std::vector<uint8_t> PcmFormat(uint16_t channels, uint32_t rate, uint16_t bits) {
  std::vector<uint8_t> f;
  Put16(f, 1);
  Put16(f, channels);
  Put32(f, rate);
  Put32(f, rate * channels * bits / 8);
  Put16(f, static_cast<uint16_t>(channels * bits / 8));
  Put16(f, bits);
  return f;
}

struct WavParts {
  std::vector<uint8_t> fmt = PcmFormat(1, 8000, 16);
  std::vector<uint8_t> samples = {1, 0, 2, 0, 3, 0, 4, 0};
  std::vector<uint8_t> before;  // chunks between "fmt " and "data"
  std::vector<uint8_t> after;   // chunks after "data"
};

inline std::vector<uint8_t> MakeWav(const WavParts& p) {
  std::vector<uint8_t> body;
  PutId(body, "WAVE");
  PutChunk(body, "fmt ", p.fmt);
  body.insert(body.end(), p.before.begin(), p.before.end());
  PutChunk(body, "data", p.samples);
  body.insert(body.end(), p.after.begin(), p.after.end());
  std::vector<uint8_t> file;
  PutId(file, "RIFF");
  Put32(file, static_cast<uint32_t>(body.size()));
  file.insert(file.end(), body.begin(), body.end());
  return file;
}

// A "LIST"/"INFO" chunk holding one "INAM" entry.
inline std::vector<uint8_t> InfoTitle(const std::string& title) {
  std::vector<uint8_t> info;
  PutId(info, "INFO");
  std::vector<uint8_t> name(title.begin(), title.end());
  name.push_back(0);
  PutChunk(info, "INAM", name);
  std::vector<uint8_t> list;
  PutChunk(list, "LIST", info);
  return list;
}

// An EXIF block (an APP1 body) that gives both resolutions as numerator/1 per inch (unit 2)
// or per centimetre (unit 3): a crafted file can claim billions of pixels per inch.
inline std::vector<uint8_t> ExifResolution(uint32_t numerator, uint16_t unit) {
  std::vector<uint8_t> exif = {'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 42, 0, 8, 0, 0, 0};
  // IFD 0 at 8: three entries and no next IFD; the two rationals follow it, at 50 and 58.
  Put16(exif, 3);
  for (uint16_t tag : {0x011A, 0x011B}) {  // XResolution, YResolution
    Put16(exif, tag), Put16(exif, 5), Put32(exif, 1), Put32(exif, tag == 0x011A ? 50 : 58);
  }
  Put16(exif, 0x0128), Put16(exif, 3), Put32(exif, 1), Put16(exif, unit), Put16(exif, 0);
  Put32(exif, 0);
  for (int axis = 0; axis < 2; ++axis) Put32(exif, numerator), Put32(exif, 1);
  return exif;
}

// A JPEG of one colour, with the EXIF block when one is given.
inline std::vector<uint8_t> OneColourJpeg(int32_t width, int32_t height, uint32_t colour,
                                          const std::vector<uint8_t>* exif = nullptr) {
  CaaImagePixels image;
  image.width = width;
  image.height = height;
  image.pixels.assign(static_cast<size_t>(width) * height, colour);
  return CaaEncodeJpeg(image, 90, exif);
}

}  // namespace media_test
