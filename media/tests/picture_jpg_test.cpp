/*
 * Loads JPEG and PNG data into the picture class and checks what it accepts, reports, saves and
 * draws. Input comes either from small JPEGs encoded in memory or from sample files below a
 * directory named by an environment variable, and both go through Load, which wraps the bytes in a
 * memory file. Later steps work on the data a successful load keeps: size and resolution, turning
 * upright, saving and drawing. A refused load has to leave the picture empty.
 */
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "base/files/mem_file.h"
#include "base/persist/memory_archive.h"
#include "media/items/media.h"
#include "media/picture/drawing_context.h"
#include "media/picture/image_codec.h"
#include "media/picture/picture_jpg.h"
#include "media/tests/media_test_support.h"
#include "platform/gdi/gdi.h"

namespace {

// Without the variable the path is empty, and the sample files are then looked for relative to the
// working directory.
std::filesystem::path TestData() {
  const char* d = std::getenv("KORVANE_TESTDATA");
  return d ? std::filesystem::path(d) / "media" : std::filesystem::path();
}

std::vector<uint8_t> ReadFile(const std::filesystem::path& p) {
  // A file that cannot be opened gives an empty vector here, not an error.
  std::ifstream in(p, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// A small JPEG built in code: left half red, right half blue.
std::vector<uint8_t> MakeJpeg(int w, int h, const std::vector<uint8_t>* exif = nullptr) {
  // Rows are added from the top, each from left to right. For an odd width the middle column is
  // blue: with w = 5, w / 2 is 2, so columns 0 and 1 are red.
  CaaImagePixels image;
  image.width = w;
  image.height = h;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image.pixels.push_back(x < w / 2 ? 0xFFFF0000u : 0xFF0000FFu);
  return CaaEncodeJpeg(image, 90, exif);
}

// Sets the JFIF density (units per inch) of a JPEG whose first segment is JFIF.
void SetJfifDpi(std::vector<uint8_t>& jpeg, uint16_t dpi) {
  // A failed ASSERT leaves only this helper; the calling test records the failure and carries on.
  ASSERT_EQ(jpeg[3], 0xE0);
  ASSERT_EQ(std::string(reinterpret_cast<char*>(&jpeg[6]), 4), "JFIF");
  // Unit 1 means dots per inch. The densities follow high byte first, across and then down: 300 is
  // 0x012C, stored as 0x01, 0x2C.
  jpeg[13] = 1;
  jpeg[14] = jpeg[16] = static_cast<uint8_t>(dpi >> 8);
  jpeg[15] = jpeg[17] = static_cast<uint8_t>(dpi);
}

bool Load(CaaMFPicJPG& pic, const std::vector<uint8_t>& bytes) {
  CxxMemFile file;
  // The data pointer of an empty vector may be null, so nothing is written in that case.
  if (!bytes.empty()) file.Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
  file.Seek(0);
  return pic.LoadFromMemFile(file, static_cast<uint32_t>(bytes.size()));
}

TEST(PictureJpg, EncodersAreFoundByTheirExactMimeType) {
  struct Case {
    const char16_t* mime;
    int32_t index;
  };
  const Case cases[] = {
      {u"image/jpeg", 0},   {u"image/png", -1}, {u"IMAGE/JPEG", -1},
      {u"image/jpeg ", -1}, {u"", -1},          {nullptr, -1},
  };
  for (const auto& c : cases) {
    // Starts as a value that is no encoder, so the second check shows that Jpeg is set on a match
    // and not otherwise. The comparison is exact: capitals or a trailing space are enough to miss,
    // and null counts as not found.
    CaaImageEncoder encoder = static_cast<CaaImageEncoder>(-1);
    EXPECT_EQ(CaaMFPicJPG::FindEncoder(c.mime, encoder), c.index) << (c.mime ? "text" : "null");
    EXPECT_EQ(encoder == CaaImageEncoder::Jpeg, c.index == 0);
  }
}

TEST(PictureJpg, SignaturesTellJpegAndPngApart) {
  const uint8_t jpeg[] = {0xFF, 0xD8, 0xFF};
  const uint8_t png[] = {0x89, 0x50, 0x4E, 0x47};
  const uint8_t gif[] = {'G', 'I', 'F', '8', '9', 'a'};
  // Three bytes are needed to recognise a JPEG and four for a PNG. One byte fewer is refused even
  // though the bytes present are right.
  EXPECT_TRUE(CaaMFPicJPG::IsImageData(jpeg, 3));
  EXPECT_FALSE(CaaMFPicJPG::IsImageData(jpeg, 2));
  EXPECT_TRUE(CaaMFPicJPG::IsImageData(png, 4));
  EXPECT_FALSE(CaaMFPicJPG::IsImageData(png, 3));
  EXPECT_FALSE(CaaMFPicJPG::IsImageData(gif, 6));
  CaaMFPicJPG pic;
  EXPECT_FALSE(Load(pic, std::vector<uint8_t>(gif, gif + 6)));
}

TEST(PictureJpg, PngDataKeepTheJpegKindAndReportPng) {
  CaaMFPicJPG png, jpeg;
  ASSERT_TRUE(Load(png, ReadFile(TestData() / "png/pngsuite/basn2c08.png")));
  ASSERT_TRUE(Load(jpeg, MakeJpeg(8, 8)));
  // PNG data are held by the same class under the JPEG kind, so the kind cannot tell the two apart
  // and IsPNG has to be asked.
  EXPECT_EQ(png.GetKind(), kCaaKindJPG);
  EXPECT_TRUE(png.IsPNG());
  EXPECT_FALSE(jpeg.IsPNG());
  EXPECT_EQ(png.GetWidth(), 32);
}

TEST(PictureJpg, ResolutionsBelow96AreRaisedTo96) {
  struct Case {
    uint16_t dpi;
    double expected;
  };
  // Only the resolution used for scaling is raised: 72 becomes 96, while GetImageResolutionX still
  // reports the file's 72. 300 passes through unchanged. The box stays at 16 x 8 pixels in both
  // cases.
  for (const Case c : {Case{72, 96.0}, Case{300, 300.0}}) {
    std::vector<uint8_t> bytes = MakeJpeg(16, 8);
    SetJfifDpi(bytes, c.dpi);
    CaaMFPicJPG pic;
    ASSERT_TRUE(Load(pic, bytes)) << c.dpi;
    EXPECT_DOUBLE_EQ(pic.GetResolutionX(), c.expected) << c.dpi;
    EXPECT_DOUBLE_EQ(pic.GetResolutionY(), c.expected) << c.dpi;
    EXPECT_FLOAT_EQ(pic.GetImageResolutionX(), c.dpi);
    EXPECT_EQ(pic.GetBox().right, 16);
    EXPECT_EQ(pic.GetBox().bottom, 8);
  }
}

TEST(PictureJpg, ImagesThatDoNotDecodeAreRefusedAtLoad) {
  std::vector<uint8_t> bytes = MakeJpeg(16, 16);
  bytes.resize(bytes.size() / 2);  // cut inside the scan
  CaaMFPicJPG pic;
  // The JPEG signature at the front is still intact, so recognising the format is not enough to
  // accept the data. After the refusal no data and no size may remain.
  EXPECT_FALSE(Load(pic, bytes));
  EXPECT_EQ(pic.GetData(), nullptr);
  EXPECT_EQ(pic.GetWidth(), 0);
}

TEST(PictureJpg, OrientationSixIsTurnedUprightSwappingWidthAndHeight) {
  CaaMFPicJPG pic;
  ASSERT_TRUE(Load(pic, ReadFile(TestData() / "jpeg/exif-orientation/Landscape_6.jpg")));
  EXPECT_EQ(pic.GetOrientation(), 6);
  // Loading reports the tag but does not apply it: these are the dimensions as stored, and
  // Reencode does the turning.
  EXPECT_EQ(pic.GetWidth(), 1200);
  EXPECT_EQ(pic.GetHeight(), 1800);
  // The turn happens without force, since orientation 6 is reason enough.
  EXPECT_TRUE(pic.Reencode(false));
  EXPECT_EQ(pic.GetWidth(), 1800);
  EXPECT_EQ(pic.GetHeight(), 1200);
  EXPECT_EQ(pic.GetOrientation(), 1);  // the tag no longer turns it a second time
  EXPECT_EQ(pic.GetBox().right, 1800);
}

TEST(PictureJpg, UprightPicturesAreNeverReencoded) {
  // Without an orientation tag, with orientation 1, and PNG data: the bytes stay as they
  // were, even when asked to force it (re-encoding would lose quality and transparency).
  const std::vector<std::vector<uint8_t>> inputs = {
      MakeJpeg(8, 8), ReadFile(TestData() / "jpeg/exif-orientation/Landscape_1.jpg"),
      ReadFile(TestData() / "png/pngsuite/basn6a08.png")};
  for (const auto& bytes : inputs) {
    for (bool force : {false, true}) {
      CaaMFPicJPG pic;
      ASSERT_TRUE(Load(pic, bytes));
      // Besides the size, the handle is compared: the same handle means that the data block was
      // not replaced. Force makes no difference for these three inputs.
      HGLOBAL before = pic.GetData();
      EXPECT_FALSE(pic.Reencode(force));
      EXPECT_EQ(pic.GetData(), before);
      EXPECT_EQ(pic.GetSize(), bytes.size());
    }
  }
}

TEST(PictureJpg, ArchiveFormsCarryTheBytesUnchanged) {
  const std::vector<uint8_t> bytes = MakeJpeg(8, 4);
  CaaMFPicJPG pic;
  ASSERT_TRUE(Load(pic, bytes));
  CxxMemFile saved;
  ASSERT_TRUE(pic.SaveToMemFile(saved));
  ASSERT_EQ(saved.Length(), bytes.size());
  // The saved form is the bare image data with no header or length in front, which is why both
  // length and content equal the input.
  EXPECT_EQ(std::vector<uint8_t>(saved.Data(), saved.Data() + saved.Length()), bytes);
  CaaMFPicJPG empty;
  CxxMemFile none;
  EXPECT_FALSE(empty.SaveToMemFile(none));
}

// Fitting does not depend on the resolution, also not on one far beyond any device's that a
// crafted file claims: such a picture places and draws as any other, and at its natural
// size takes next to nothing.
TEST(PictureJpg, DrawingFitsThePictureAndPaintsItsColours) {
  struct Case {
    const char* what;
    std::vector<uint8_t> exif;
    int32_t naturalWidth, naturalHeight;
  };
  // The second argument is the EXIF unit, 2 for inches and 3 for centimetres. 1e9 per centimetre
  // is 2.54e9 per inch, so like the other claimed values it exceeds a signed 32-bit integer.
  const Case cases[] = {
      {"no resolution", {}, 40, 20},
      {"2^32-1 per inch", media_test::ExifResolution(0xFFFFFFFFu, 2), 1, 1},
      {"2^32-1 per centimetre", media_test::ExifResolution(0xFFFFFFFFu, 3), 1, 1},
      {"3e9 per inch", media_test::ExifResolution(3000000000u, 2), 1, 1},
      {"1e9 per centimetre", media_test::ExifResolution(1000000000u, 3), 1, 1},
  };
  for (const Case& c : cases) {
    CaaMFPicJPG pic;
    ASSERT_TRUE(Load(pic, MakeJpeg(40, 20, c.exif.empty() ? nullptr : &c.exif))) << c.what;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 100, 100);
    HDC hdc = GdiCreateSurfaceDC(surface, 96, 0);
    CaaDC dc(hdc);
    dc.FillRect(RECT{0, 0, 100, 100}, RGB(255, 255, 255));
    RECT r;
    // With the proportions kept, 40 x 20 grows by 2.5 to 100 x 50 and is centred, which leaves 25
    // rows above and below.
    ASSERT_TRUE(pic.GetDrawRect(r, dc, RECT{0, 0, 100, 100}, false, true));
    EXPECT_EQ(r.left, 0) << c.what;
    EXPECT_EQ(r.top, 25) << c.what;
    EXPECT_EQ(r.right, 100) << c.what;
    EXPECT_EQ(r.bottom, 75) << c.what;
    ASSERT_TRUE(pic.GetDrawRect(r, dc, RECT{0, 0, 100, 100}, false, false));
    EXPECT_EQ(r.right - r.left, 100) << c.what << ": stretched it fills the target";
    ASSERT_TRUE(pic.Draw(dc, RECT{0, 0, 100, 100}, false, true));
    // One point in each half of the band. The limits are loose because JPEG is lossy and does not
    // return the exact red and blue.
    const COLORREF left = GdiGetDevicePixel(hdc, 20, 50), right = GdiGetDevicePixel(hdc, 80, 50);
    EXPECT_GT(GetRValue(left), 200) << c.what;
    EXPECT_LT(GetBValue(left), 60) << c.what;
    EXPECT_GT(GetBValue(right), 200) << c.what;
    // the band above stays white
    EXPECT_EQ(GdiGetDevicePixel(hdc, 50, 10) & 0xFFFFFF, 0xFFFFFFu) << c.what;
    // Without a stated resolution, 40 pixels at 96 per inch stay 40. At 2^32-1 per inch, 40 * 96 /
    // 4294967295 is almost zero, yet the result is 1, so the natural size does not vanish.
    EXPECT_EQ(pic.ScaleX1(96), c.naturalWidth) << c.what;
    EXPECT_EQ(pic.ScaleY1(96), c.naturalHeight) << c.what;
    DeleteDC(hdc);
    cairo_surface_destroy(surface);
  }
}

}  // namespace
