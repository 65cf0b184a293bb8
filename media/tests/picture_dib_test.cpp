/*
 * Writes small BMP files byte by byte and checks what CaaMFPicDIB makes of them: resolution, box,
 * equality and painted pixels. MakeBmp builds the bytes and Load passes them on through a rewound
 * memory file; the archive tests also watch where the read position ends, since the data behind a
 * picture has to stay readable. Loading from a file or a length-bound record reports failure by
 * its return value, while the legacy reader of CaaMFPicJPG throws an archive exception.
 */
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "base/files/mem_file.h"
#include "base/persist/archive_error.h"
#include "base/persist/memory_archive.h"
#include "media/items/media.h"
#include "media/picture/drawing_context.h"
#include "media/picture/picture_dib.h"
#include "media/picture/picture_jpg.h"
#include "platform/gdi/gdi.h"

namespace {

void Put32(std::vector<uint8_t>& v, uint32_t x) {
  for (int i = 0; i < 4; ++i) v.push_back(static_cast<uint8_t>(x >> (8 * i)));
}
void Put16(std::vector<uint8_t>& v, uint16_t x) {
  v.push_back(static_cast<uint8_t>(x));
  v.push_back(static_cast<uint8_t>(x >> 8));
}

// A 24-bit BMP file of w x h pixels, all one colour (B, G, R).
std::vector<uint8_t> MakeBmp(int32_t w, int32_t h, int32_t pelsPerMetre, uint8_t b = 0,
                             uint8_t g = 0, uint8_t r = 255) {
  // Rows are padded to whole groups of four bytes: 5 pixels take 15 bytes, and (120 + 31) / 32 * 4
  // gives 16.
  const uint32_t stride = ((w * 24 + 31) / 32) * 4;
  std::vector<uint8_t> v{'B', 'M'};
  Put32(v, 54 + stride * h);
  Put32(v, 0);
  // The pixels start at 54, behind the 14-byte file header and the 40-byte info header; the
  // positive height below means that rows run bottom-up.
  Put32(v, 54);
  Put32(v, 40);
  Put32(v, static_cast<uint32_t>(w));
  Put32(v, static_cast<uint32_t>(h));
  Put16(v, 1);
  Put16(v, 24);
  Put32(v, 0);
  Put32(v, stride * h);
  Put32(v, static_cast<uint32_t>(pelsPerMetre));
  Put32(v, static_cast<uint32_t>(pelsPerMetre));
  Put32(v, 0);
  Put32(v, 0);
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      v.push_back(b);
      v.push_back(g);
      v.push_back(r);
    }
    for (uint32_t k = w * 3; k < stride; ++k) v.push_back(0);
  }
  return v;
}

bool Load(CaaMFPicDIB& pic, const std::vector<uint8_t>& bytes) {
  CxxMemFile file;
  file.Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
  file.Seek(0);
  return pic.LoadFromMemFile(file, static_cast<uint32_t>(bytes.size()));
}

TEST(PictureDib, PixelsPerMetreBecomeAResolutionOfAtLeast96) {
  struct Case {
    int32_t ppm;
    double expected;
  };
  // 3779 pixels per metre count as 96, so 11811 gives 11811 * 96 / 3779 = 300.04. 2835 would come
  // to about 72 and 0 to nothing, and both are raised to 96.
  for (const Case c : {Case{3779, 96.0}, Case{11811, 300.04}, Case{0, 96.0}, Case{2835, 96.0}}) {
    CaaMFPicDIB pic;
    ASSERT_TRUE(Load(pic, MakeBmp(4, 2, c.ppm))) << c.ppm;
    EXPECT_NEAR(pic.GetResolutionX(), c.expected, 0.005) << c.ppm;
    EXPECT_NEAR(pic.GetResolutionY(), c.expected, 0.005) << c.ppm;
    EXPECT_EQ(pic.GetBox().right, 4);
    EXPECT_EQ(pic.GetBox().bottom, 2);
  }
  CaaMFPicDIB exact;
  ASSERT_TRUE(Load(exact, MakeBmp(4, 2, 3779)));
  EXPECT_EQ(exact.GetResolutionX(), 96.0);
}

TEST(PictureDib, ArchiveReadTakesExactlyTheStoredLength) {
  // The stored length covers the BMP and two bytes of padding after it; the int32 behind
  // them must be read as it was written.
  std::vector<uint8_t> bytes = MakeBmp(3, 3, 3779);
  // The 3 x 3 BMP takes 54 + 3 * 12 = 90 bytes, which makes the stored length 92. Reading on from
  // the end of the BMP instead would give 0x5678BBAA.
  const uint32_t stored = static_cast<uint32_t>(bytes.size() + 2);
  bytes.push_back(0xAA);
  bytes.push_back(0xBB);
  Put32(bytes, 0x12345678);
  CxxMemoryArchive archive(bytes);
  CaaMFPicDIB pic;
  ASSERT_TRUE(pic.ReadFrom(archive, stored));
  int32_t after = 0;
  archive.GetInt(after);
  EXPECT_EQ(after, 0x12345678);
}

TEST(PictureDib, AStoredLengthShorterThanTheDibIsRefused) {
  std::vector<uint8_t> bytes = MakeBmp(8, 8, 3779);
  // The headers are whole and the archive holds the missing 10 bytes, but the record ends before
  // them: 236 of 246 bytes.
  const uint32_t stored = static_cast<uint32_t>(bytes.size() - 10);
  CxxMemoryArchive archive(bytes);
  CaaMFPicDIB pic;
  EXPECT_FALSE(pic.ReadFrom(archive, stored));
  EXPECT_EQ(pic.GetDIB(), nullptr);
  EXPECT_EQ(archive.GetPosition(), stored);  // not a byte beyond what the record holds
}

TEST(PictureDib, WritingAndReadingBackGivesAnEqualPicture) {
  CaaMFPicDIB a;
  ASSERT_TRUE(Load(a, MakeBmp(5, 3, 3779, 1, 2, 3)));
  CxxMemFile saved;
  ASSERT_TRUE(a.SaveToMemFile(saved));
  saved.Seek(0);
  CaaMedia item;
  ASSERT_TRUE(item.SetKind(kCaaKindDIB));
  ASSERT_TRUE(item.GetFormat()->LoadFromMemFile(saved, saved.Length()));
  EXPECT_TRUE(a.IsSameMedia(&item));
  CaaMedia jpeg;
  ASSERT_TRUE(jpeg.SetKind(kCaaKindJPG));
  EXPECT_FALSE(a.IsSameMedia(&jpeg));
}

TEST(PictureDib, EmptyPictureDrawsTheBrushAndAFullOneItsPixels) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 60, 60);
  HDC hdc = GdiCreateSurfaceDC(surface, 96, 0);
  CaaDC dc(hdc);
  dc.FillRect(RECT{0, 0, 60, 60}, RGB(255, 255, 255));
  HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
  // An empty picture is painted with whichever brush the context has selected, so a colour unlike
  // the white ground is chosen.
  HGDIOBJ old = SelectObject(hdc, green);
  CaaMFPicDIB empty;
  EXPECT_TRUE(empty.Draw(dc, RECT{0, 0, 10, 10}, false, true));
  EXPECT_EQ(GdiGetDevicePixel(hdc, 5, 5) & 0xFFFFFF, RGB(0, 255, 0));
  CaaMFPicDIB red;
  ASSERT_TRUE(Load(red, MakeBmp(10, 10, 3779)));
  EXPECT_TRUE(red.Draw(dc, RECT{20, 20, 60, 60}, false, true));
  EXPECT_EQ(GdiGetDevicePixel(hdc, 40, 40) & 0xFFFFFF, RGB(255, 0, 0));
  SelectObject(hdc, old);
  DeleteObject(green);
  DeleteDC(hdc);
  cairo_surface_destroy(surface);
}

TEST(PictureDib, TransparentDrawingKeysOutTheTopLeftColourWhenAllCornersDiffer) {
  // 2 x 2, bottom-up rows: blue, white / red, black (top-left red).
  std::vector<uint8_t> v = MakeBmp(2, 2, 3779);
  // Blue, green, red per pixel, and two zero bytes to fill each row to eight.
  const uint8_t pixels[] = {255, 0, 0, 255, 255, 255, 0, 0, 0, 0, 255, 0, 0, 0, 0, 0};
  std::memcpy(v.data() + 54, pixels, sizeof pixels);
  CaaMFPicDIB pic;
  ASSERT_TRUE(Load(pic, v));
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 20, 20);
  HDC hdc = GdiCreateSurfaceDC(surface, 96, 0);
  CaaDC dc(hdc);
  dc.FillRect(RECT{0, 0, 20, 20}, RGB(0, 255, 0));
  // Each source pixel covers a 10 x 10 block. Blue is passed as the colour, yet the blue pixel is
  // still painted at (5, 15): the key comes from the corner.
  EXPECT_TRUE(pic.DrawTransparent(dc, RECT{0, 0, 20, 20}, false, true, RGB(0, 0, 255)));
  EXPECT_EQ(GdiGetDevicePixel(hdc, 5, 5) & 0xFFFFFF, RGB(0, 255, 0));  // red keyed out
  EXPECT_EQ(GdiGetDevicePixel(hdc, 15, 5) & 0xFFFFFF, RGB(0, 0, 0));
  EXPECT_EQ(GdiGetDevicePixel(hdc, 5, 15) & 0xFFFFFF, RGB(0, 0, 255));
  EXPECT_EQ(GdiGetDevicePixel(hdc, 15, 15) & 0xFFFFFF, RGB(255, 255, 255));
  DeleteDC(hdc);
  cairo_surface_destroy(surface);
}

// Legacy layouts: a count and then the bytes; a picture that cannot be read is a read
// failure of the archive (3), whatever the document's age.
TEST(PictureLegacy, UnreadablePicturesFailTheArchiveWithReadError) {
  for (bool before122 : {true, false}) {
    ArchiveSchemaBefore122 = before122;
    std::vector<uint8_t> bytes;
    Put32(bytes, 6);
    // The count matches the six bytes, so the failure comes from the picture data, which begins
    // like a JPEG but holds no image, and not from the archive running out.
    for (uint8_t b : {0xFF, 0xD8, 0xFF, 0x00, 0x00, 0x00}) bytes.push_back(b);
    CxxMemoryArchive archive(bytes);
    CaaMFPicJPG pic;
    try {
      pic.ReadLegacyData(archive);
      ADD_FAILURE() << "no failure";
    } catch (const CxxArchiveException& e) {
      EXPECT_EQ(e.GetError(), kArchiveTransfer) << before122;
    }
  }
  ArchiveSchemaBefore122 = false;
}

TEST(PictureLegacy, ACountOfZeroLeavesThePictureEmpty) {
  std::vector<uint8_t> bytes;
  Put32(bytes, 0);
  CxxMemoryArchive archive(bytes);
  CaaMFPicJPG pic;
  pic.ReadLegacyData(archive);
  EXPECT_EQ(pic.GetData(), nullptr);
}

}  // namespace
