/*
 * Draws icons onto red in-memory surfaces and reads single pixels back to see what was painted and
 * what was left alone. A drawing test loads a two-pixel picture, gives it to an icon with
 * SetMedia, and then calls Draw, DrawTurned or Update; the icon renders into a cache that later
 * requests may reuse. The tests delete the media themselves. The turning arithmetic is also tested
 * on its own, with plain arrays of numbers and no surface.
 */
#include <cairo.h>
#include <gtest/gtest.h>

#include <vector>

#include "base/files/mem_file.h"
#include "media/items/media.h"
#include "media/picture/drawing_context.h"
#include "media/picture/picture_icon.h"
#include "platform/gdi/gdi.h"

namespace {

// BMP headers store numbers low byte first: 62 becomes 62, 0, 0, 0.
void Put32(std::vector<uint8_t>& v, uint32_t x) {
  for (int i = 0; i < 4; ++i) v.push_back(static_cast<uint8_t>(x >> (8 * i)));
}

// A 2 x 1 BMP: a white and a black pixel of the picture's own.
CaaMedia* WhiteAndBlack() {
  std::vector<uint8_t> v{'B', 'M'};
  // The file size: 14 bytes of file header, 40 of info header and 8 of pixels. The 54 below is
  // where the pixels start, and the 40 is the info header's own size.
  Put32(v, 62);
  Put32(v, 0);
  Put32(v, 54);
  Put32(v, 40);
  Put32(v, 2);
  Put32(v, 1);
  // Two 16-bit fields, one plane and 24 bits per pixel.
  v.insert(v.end(), {1, 0, 24, 0});
  Put32(v, 0);
  Put32(v, 8);
  Put32(v, 3779);
  Put32(v, 3779);
  Put32(v, 0);
  Put32(v, 0);
  // Two pixels take 6 bytes, and the two zeros at the end pad the row to a multiple of four, as
  // BMP requires.
  v.insert(v.end(), {255, 255, 255, 0, 0, 0, 0, 0});
  auto* media = new CaaMedia;
  media->SetKind(kCaaKindDIB);
  CxxMemFile file;
  file.Write(v.data(), uint32_t(v.size()));
  // Writing leaves the position behind the data, so it goes back to the header before the load.
  file.Seek(0);
  EXPECT_TRUE(media->GetFormat()->LoadFromMemFile(file, file.Length()));
  return media;
}

// A surface filled with red, a colour the test picture does not contain, so a red pixel means that
// the icon did not paint there.
class Screen {
 public:
  Screen(int w, int h) {
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    dc_ = GdiCreateSurfaceDC(surface_, 96, 0);
    CaaDC(dc_).FillRect(RECT{0, 0, w, h}, RGB(255, 0, 0));
  }
  ~Screen() {
    // The DC draws on the surface, so it goes first.
    DeleteDC(dc_);
    cairo_surface_destroy(surface_);
  }
  HDC dc() const { return dc_; }
  // The mask drops the top byte, which RGB() leaves zero, so that the colours compare equal.
  COLORREF At(int x, int y) const { return GdiGetDevicePixel(dc_, x, y) & 0xFFFFFF; }

 private:
  cairo_surface_t* surface_;
  HDC dc_;
};

TEST(PictureIcon, OwnWhiteAndBlackStayOpaqueAndOnlyUntouchedPixelsAreTransparent) {
  CaaMedia* media = WhiteAndBlack();
  Screen screen(100, 100);
  CaaDC dc(screen.dc());
  CaaPicIcon icon;
  icon.SetMedia(media);
  // 2 x 1 fitted into 100 x 100: a 100 x 50 band in the middle; red shows above and below.
  ASSERT_TRUE(icon.Draw(dc, RECT{0, 0, 100, 100}, true, false, true));
  EXPECT_TRUE(icon.IsCacheValid());
  // The band covers rows 25 to 74, with white in columns 0 to 49 and black in 50 to 99. Both must
  // arrive as painted colours; only the rows outside the band let the red through.
  EXPECT_EQ(screen.At(20, 50), RGB(255, 255, 255));
  EXPECT_EQ(screen.At(80, 50), RGB(0, 0, 0));
  EXPECT_EQ(screen.At(50, 10), RGB(255, 0, 0));
  EXPECT_EQ(screen.At(50, 90), RGB(255, 0, 0));
  icon.SetMedia(media);  // the same picture again keeps the cache
  EXPECT_TRUE(icon.IsCacheValid());
  // The same pixels in another object: the cache belongs to the media object, not to its contents,
  // so it is dropped here.
  CaaMedia* other = WhiteAndBlack();
  icon.SetMedia(other);
  EXPECT_FALSE(icon.IsCacheValid());
  EXPECT_TRUE(icon.IsDirty());
  delete other;
  delete media;
}

TEST(PictureIcon, ATolerantCacheServesRequestsOnePixelLarger) {
  CaaMedia* media = WhiteAndBlack();
  Screen screen(10, 10);
  CaaDC dc(screen.dc());
  CaaPicIcon icon;
  icon.m_tolerant = true;
  icon.SetMedia(media);
  icon.Update(dc, 40, 30, true, false, true);
  ASSERT_TRUE(icon.IsCacheValid());
  const int32_t renders = icon.GetRenderCount();
  struct Case {
    int32_t w, h;
    bool rebuilds;
  };
  // The cache is 40 x 30. One pixel more in either or both directions is accepted, 42 is two too
  // wide, and 39 is refused because the tolerance does not extend to smaller sizes.
  for (const Case c : {Case{40, 30, false}, Case{41, 30, false}, Case{41, 31, false},
                       Case{42, 30, true}, Case{39, 30, true}}) {
    EXPECT_EQ(icon.MatchesRequest(true, c.w, c.h, true, false, true), !c.rebuilds)
        << c.w << "x" << c.h;
  }
  // 41 x 31 is served from the cache and leaves the render count alone; 42 x 30 then adds exactly
  // one.
  icon.Update(dc, 41, 31, true, false, true);
  EXPECT_EQ(icon.GetRenderCount(), renders);
  icon.Update(dc, 42, 30, true, false, true);
  EXPECT_EQ(icon.GetRenderCount(), renders + 1);
  delete media;
}

TEST(PictureIcon, GhostedIconsShowEveryOtherPixel) {
  CaaMedia* media = WhiteAndBlack();
  Screen screen(40, 40);
  GdiSetTechnology(screen.dc(), DT_RASPRINTER);  // ghosted icons use the cache on any DC
  CaaDC dc(screen.dc());
  CaaPicIcon icon;
  icon.m_ghosted = true;
  icon.SetMedia(media);
  ASSERT_TRUE(icon.Draw(dc, RECT{0, 0, 40, 40}, true, false, true));
  int red = 0, picture = 0;
  // The band covers rows 10 to 29 and its left half is white, so these 16 pixels of row 20 should
  // split into about 8 red and 8 white. Asking for more than 5 of each leaves room at the edges.
  for (int x = 2; x < 18; ++x) {
    const COLORREF c = screen.At(x, 20);
    red += c == RGB(255, 0, 0);
    picture += c == RGB(255, 255, 255);
  }
  EXPECT_GT(red, 5);
  EXPECT_GT(picture, 5);
  delete media;
}

TEST(PictureIcon, TurningMovesEveryPixelToItsTurnedPlace) {
  // 1 2 3
  // 4 5 6
  const std::vector<uint32_t> source{1, 2, 3, 4, 5, 6};
  struct Case {
    float angle;
    int32_t width, height;
    std::vector<uint32_t> turned;
  };
  // The turn is clockwise: at 90 degrees the left column 1, 4 becomes the top row 4, 1, and 3 x 2
  // becomes 2 x 3.
  const Case cases[] = {
      {0, 3, 2, {1, 2, 3, 4, 5, 6}},
      {90, 2, 3, {4, 1, 5, 2, 6, 3}},
      {180, 3, 2, {6, 5, 4, 3, 2, 1}},
      {270, 2, 3, {3, 6, 2, 5, 1, 4}},
  };
  for (const Case& c : cases) {
    // TurnBitmap takes the source size in these variables and returns the turned size in them, so
    // they are set anew for each case.
    int32_t w = 3, h = 2;
    std::vector<uint32_t> out;
    ASSERT_TRUE(CaaPicIcon::TurnBitmap(c.angle, source, 0, w, h, out)) << c.angle;
    EXPECT_EQ(w, c.width) << c.angle;
    EXPECT_EQ(h, c.height) << c.angle;
    EXPECT_EQ(out, c.turned) << c.angle;
  }
}

TEST(PictureIcon, TurningByAnOddAngleFillsTheCornersWithTheBackground) {
  const std::vector<uint32_t> source(10 * 10, 7);
  int32_t w = 10, h = 10;
  std::vector<uint32_t> out;
  ASSERT_TRUE(CaaPicIcon::TurnBitmap(45, source, 99, w, h, out));
  EXPECT_EQ(w, 14);  // trunc(10 * sqrt 2)
  EXPECT_EQ(h, 14);
  // The first pixel lies outside the turned square and gets the background, 99. Row 7, column 7 is
  // the middle of the 14 x 14 result and keeps the source's 7.
  EXPECT_EQ(out[0], 99u);
  EXPECT_EQ(out[size_t(7) * 14 + 7], 7u);
  std::vector<uint32_t> none;
  // A source without width has no pixels to turn and is refused.
  int32_t zero = 0, one = 1;
  EXPECT_FALSE(CaaPicIcon::TurnBitmap(90, {}, 0, zero, one, none));
}

TEST(PictureIcon, TurnedIconsAreBlitCentredOnTheUnturnedPlace) {
  // Target 40 x 20 at (20, 20). A turned picture is fitted so that any turn stays inside:
  // the cache is the 17 x 8 fit rectangle at (31, 25) grown by a pixel, 19 x 10 at
  // (30, 24), white on the left half and black on the right.
  struct Probe {
    int x, y;
    COLORREF colour;
  };
  struct Case {
    float angle;
    std::vector<Probe> probes;
  };
  const COLORREF kRed = RGB(255, 0, 0), kWhite = RGB(255, 255, 255), kBlack = RGB(0, 0, 0);
  const Case cases[] = {
      // 10 x 19 at (34, 20): the left half turns to the top.
      {90, {{39, 22, kWhite}, {39, 37, kBlack}, {32, 30, kRed}, {46, 30, kRed}, {39, 18, kRed}}},
      // 19 x 10 at (30, 24), the halves swapped.
      {180, {{33, 29, kBlack}, {45, 29, kWhite}, {39, 21, kRed}, {39, 36, kRed}}},
  };
  CaaMedia* media = WhiteAndBlack();
  for (const Case& c : cases) {
    Screen screen(100, 100);
    CaaDC dc(screen.dc());
    CaaPicIcon icon;
    icon.SetMedia(media);
    ASSERT_TRUE(icon.DrawTurned(dc, RECT{20, 20, 60, 40}, true, false, true, c.angle));
    EXPECT_TRUE(icon.IsCacheValid()) << c.angle;  // drawn from the cache, not by the format
    // The cache keeps the unturned picture, so its size is 19 x 10 even at 90 degrees, where the
    // drawn result is 10 x 19. The turn is applied when it is blitted.
    EXPECT_EQ(icon.GetWidth(), 19) << c.angle;
    EXPECT_EQ(icon.GetHeight(), 10) << c.angle;
    for (const Probe& p : c.probes)
      EXPECT_EQ(screen.At(p.x, p.y), p.colour) << c.angle << " at " << p.x << "," << p.y;
  }
  delete media;
}

}  // namespace
