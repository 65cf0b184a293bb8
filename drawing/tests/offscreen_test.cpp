// Off-screen pictures: the region of a picture drawn over the key colour, and a drawing
// whose alpha channel tells what was drawn.
#include <gtest/gtest.h>

#include <cstring>

#include "drawing/draw/offscreen.h"
#include "drawing/tests/draw_fixture.h"
#include "media/items/media.h"
#include "media/picture/picture_dib.h"
#include "platform/gdi/gdi.h"

namespace {

// A ".DIB" picture of w x h, white but for a black rectangle.
CaaMedia* PictureWithBlock(int32_t w, int32_t h, const RECT& block) {
  BITMAPINFOHEADER header{};
  header.biSize = sizeof header;
  header.biWidth = w;
  // A negative height stores the rows top-down, so pixel (x, y) is simply at y * w + x.
  header.biHeight = -h;
  header.biPlanes = 1;
  header.biBitCount = 32;
  header.biCompression = BI_RGB;
  const size_t bytes = size_t(w) * h * 4;
  HGLOBAL dib = GlobalAlloc(GHND, sizeof header + bytes);
  auto* p = static_cast<uint8_t*>(GlobalLock(dib));
  std::memcpy(p, &header, sizeof header);
  auto* pixels = reinterpret_cast<uint32_t*>(p + sizeof header);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      // Right and bottom are exclusive, so the block 0,0,0,0 holds no pixel at all.
      const bool in = x >= block.left && x < block.right && y >= block.top && y < block.bottom;
      pixels[size_t(y) * w + x] = in ? 0xFF000000u : 0xFFFFFFFFu;
    }
  GlobalUnlock(dib);
  auto* media = new CaaMedia;
  EXPECT_TRUE(media->SetKind(kCaaKindDIB));
  // The memory handle passes to the media's format and is not freed here; the caller deletes the
  // media.
  EXPECT_TRUE(media->GetFormat()->AttachDIB(dib));
  return media;
}

TEST(PictureRegion, CoversExactlyThePixelsThatDifferFromTheKey) {
  // A picture that is the key colour but for a block: the region is the block.
  struct Case {
    RECT block;
  };
  const Case cases[] = {{{2, 3, 9, 7}}, {{0, 0, 20, 1}}, {{0, 0, 0, 0}}};
  for (const auto& c : cases) {
    CaaMedia* picture = PictureWithBlock(20, 10, c.block);
    // Everything but the block in the key colour.
    auto* dib = dynamic_cast<CaaMFPicDIB*>(picture->GetFormat());
    ASSERT_NE(dib, nullptr);
    auto* p = static_cast<uint8_t*>(GlobalLock(dib->GetDIB()));
    auto* pixels = reinterpret_cast<uint32_t*>(p + sizeof(BITMAPINFOHEADER));
    // All 200 pixels of the 20 x 10 picture: white turns into the key colour, the black block
    // stays. Red and blue are both FE, so the key reads the same in DIB and COLORREF byte order.
    for (int i = 0; i < 200; ++i)
      if (pixels[i] == 0xFFFFFFFFu) pixels[i] = 0xFFFE01FEu;
    GlobalUnlock(dib->GetDIB());

    CdwPictureRegion maker;
    HRGN region = maker.RegionFromPicture(20, 10, picture, CdwRegionKeyColour());
    ASSERT_NE(region, nullptr);
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 20; ++x) {
        const bool in = x >= c.block.left && x < c.block.right && y >= c.block.top &&
                        y < c.block.bottom;
        // PtInRegion also leaves out the right and bottom edges, so both sides agree at the
        // borders.
        EXPECT_EQ(PtInRegion(region, x, y) != 0, in) << x << "," << y;
      }
    RECT box;
    const int kind = GetRgnBox(region, &box);
    if (c.block.right == 0) {
      EXPECT_EQ(kind, NULLREGION) << "an empty picture, an empty region";
    }
    DeleteObject(region);
    delete picture;
  }
  CdwPictureRegion maker;
  // No picture gives no region, whereas a picture wholly in the key colour gives an empty one.
  EXPECT_EQ(maker.RegionFromPicture(20, 10, nullptr, CdwRegionKeyColour()), nullptr);
}

TEST(Offscreen, AlphaTellsDrawnFromUntouchedPixels) {
  CdwOffscreen off;
  // A refused size leaves the object usable for the next call.
  EXPECT_FALSE(off.CreateSurface(0, 10));
  ASSERT_TRUE(off.CreateSurface(30, 20));
  HDC dc = off.GetHDC();
  CaaDC(dc).FillRect(RECT{5, 2, 15, 8}, RGB(255, 0, 0));
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
  HGDIOBJ old = SelectObject(dc, pen);
  MoveToEx(dc, 0, 15, nullptr);
  // LineTo leaves out its end point, so 30 fills columns 0 to 29.
  LineTo(dc, 30, 15);
  // GDI cannot delete a pen that is still selected, so the old one goes back first.
  SelectObject(dc, old);
  DeleteObject(pen);
  CaaMedia* picture = nullptr;
  ASSERT_TRUE(off.Finish(picture));
  ASSERT_NE(picture, nullptr);
  auto* dib = dynamic_cast<CaaMFPicDIB*>(picture->GetFormat());
  ASSERT_NE(dib, nullptr);
  const auto* p = static_cast<const uint8_t*>(GlobalLock(dib->GetDIB()));
  BITMAPINFOHEADER header;
  std::memcpy(&header, p, sizeof header);
  EXPECT_EQ(header.biWidth, 30);
  EXPECT_EQ(header.biHeight, 20) << "rows bottom-up";
  EXPECT_EQ(header.biBitCount, 32);
  const auto* pixels = reinterpret_cast<const uint32_t*>(p + sizeof header);
  // Rows are stored bottom-up: y = 5 is found in row 14.
  auto at = [&](int x, int y) { return pixels[size_t(19 - y) * 30 + x]; };
  EXPECT_EQ(at(10, 5), 0xFFFF0000u) << "the red block, opaque";
  // A COLORREF pen carries no alpha, so the opaque value must come from the surface's own tracking
  // of what was drawn.
  EXPECT_EQ(at(20, 15) >> 24, 0xFFu) << "the line, opaque";
  EXPECT_EQ(at(25, 5) >> 24, 0u) << "untouched, transparent";
  EXPECT_EQ(at(2, 18) >> 24, 0u);
  GlobalUnlock(dib->GetDIB());
  delete picture;
}

}  // namespace
