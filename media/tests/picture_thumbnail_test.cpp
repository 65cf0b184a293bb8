/*
 * Renders thumbnails and checks them by reading single pixels back out of the JPEG that comes out.
 * The source is an item without a format, a small encoded JPEG or a paint callback. Each
 * successful render hands back a new item through a pointer that starts as null; the test decodes
 * it, compares pixels within a tolerance, and must delete it itself.
 */
#include <gtest/gtest.h>

#include <vector>

#include "base/files/mem_file.h"
#include "media/items/media.h"
#include "media/picture/image_codec.h"
#include "media/picture/picture_jpg.h"
#include "media/picture/thumbnail_renderer.h"
#include "platform/gdi/gdi.h"

namespace {

CaaImagePixels Decode(CaaMedia* media) {
  CaaImagePixels out;
  auto* jpg = dynamic_cast<CaaMFPicJPG*>(media->GetFormat());
  if (!jpg) return out;
  const auto* p = static_cast<const uint8_t*>(GlobalLock(jpg->GetData()));
  CaaImageInfo info;
  if (p) CaaDecodeImage(p, jpg->GetSize(), info, &out);
  GlobalUnlock(jpg->GetData());
  return out;
}

// Does no bounds check, so x and y must lie inside the image. The top byte is masked off, which
// lets a plain RGB value be compared.
uint32_t At(const CaaImagePixels& image, int x, int y) {
  return image.pixels[size_t(y) * image.width + x] & 0xFFFFFF;
}

// JPEG is lossy, so each channel may be off by up to 24: 0xE7 still passes for 0xFF, 0xE6 does
// not.
bool Near(uint32_t pixel, uint32_t rgb) {
  for (int shift : {0, 8, 16}) {
    const int a = (pixel >> shift) & 0xFF, b = (rgb >> shift) & 0xFF;
    if (a - b > 24 || b - a > 24) return false;
  }
  return true;
}

TEST(PictureThumbnail, SizesBelowOneGiveTheDefault285By178) {
  CaaMediaThumbRenderer renderer;
  EXPECT_EQ(renderer.GetWidth(), 285);
  EXPECT_EQ(renderer.GetHeight(), 178);
  CaaMedia item;  // no format: a plain white picture
  CaaMedia* out = nullptr;
  ASSERT_TRUE(renderer.Render(out, 0, -5, &item));
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(out->GetKind(), kCaaKindJPG);
  const CaaImagePixels image = Decode(out);
  EXPECT_EQ(image.width, 285);
  EXPECT_EQ(image.height, 178);
  EXPECT_TRUE(Near(At(image, 140, 90), 0xFFFFFF));
  delete out;
  CaaMedia* none = nullptr;
  // Without an item the render fails and leaves the pointer null, so there is nothing to delete.
  EXPECT_FALSE(renderer.Render(none, 10, 10, nullptr));
  EXPECT_EQ(none, nullptr);
}

TEST(PictureThumbnail, ANarrowPictureIsCentredBetweenWhiteBands) {
  // A 10 x 20 blue JPEG in a 100 x 50 thumbnail: 25 pixels wide in the middle.
  CaaImagePixels blue;
  blue.width = 10;
  blue.height = 20;
  blue.pixels.assign(200, 0xFF0000FFu);
  const std::vector<uint8_t> bytes = CaaEncodeJpeg(blue, 95, nullptr);
  CaaMedia item;
  ASSERT_TRUE(item.SetKind(kCaaKindJPG));
  CxxMemFile file;
  file.Write(bytes.data(), uint32_t(bytes.size()));
  file.Seek(0);
  ASSERT_TRUE(item.GetFormat()->LoadFromMemFile(file, file.Length()));
  CaaMediaThumbRenderer renderer;
  CaaMedia* out = nullptr;
  ASSERT_TRUE(renderer.Render(out, 100, 50, &item));
  const CaaImagePixels image = Decode(out);
  ASSERT_EQ(image.width, 100);
  // The height sets the scale, 50 / 20 = 2.5, so the picture covers roughly columns 37 to 62; 10
  // and 90 fall in the bands.
  EXPECT_TRUE(Near(At(image, 50, 25), 0x0000FF)) << std::hex << At(image, 50, 25);
  EXPECT_TRUE(Near(At(image, 10, 25), 0xFFFFFF));
  EXPECT_TRUE(Near(At(image, 90, 25), 0xFFFFFF));
  delete out;
}

void PaintRed(intptr_t, HDC dc, int32_t w, int32_t h, intptr_t) {
  HBRUSH b = CreateSolidBrush(RGB(255, 0, 0));
  // Only the left half is painted: at 40 wide the red ends at column 20, and the right half shows
  // the white that was there before the callback.
  RECT r{0, 0, w / 2, h};
  FillRect(dc, &r, b);
  DeleteObject(b);
}

TEST(PictureThumbnail, ACallbackPaintsTheThumbnail) {
  CaaMediaThumbRenderer renderer;
  CaaMedia* out = nullptr;
  ASSERT_TRUE(CaaMediaThumbRenderer::RenderWithCallbackFwd(renderer, out, 40, 20, PaintRed, 0, 0));
  const CaaImagePixels image = Decode(out);
  EXPECT_TRUE(Near(At(image, 5, 10), 0xFF0000));
  EXPECT_TRUE(Near(At(image, 35, 10), 0xFFFFFF));
  delete out;
}

}  // namespace
