#include <cairo.h>
#include <gtest/gtest.h>

#include <vector>

#include "base/files/mem_file.h"
#include "media/items/media.h"
#include "media/picture/drawing_context.h"
#include "media/picture/picture_icon.h"
#include "platform/gdi/gdi.h"

namespace {

void Put32(std::vector<uint8_t>& v, uint32_t x) {
  for (int i = 0; i < 4; ++i) v.push_back(static_cast<uint8_t>(x >> (8 * i)));
}

// A 2 x 1 BMP: a white and a black pixel of the picture's own.
CaaMedia* WhiteAndBlack() {
  std::vector<uint8_t> v{'B', 'M'};
  Put32(v, 62);
  Put32(v, 0);
  Put32(v, 54);
  Put32(v, 40);
  Put32(v, 2);
  Put32(v, 1);
  v.insert(v.end(), {1, 0, 24, 0});
  Put32(v, 0);
  Put32(v, 8);
  Put32(v, 3779);
  Put32(v, 3779);
  Put32(v, 0);
  Put32(v, 0);
  v.insert(v.end(), {255, 255, 255, 0, 0, 0, 0, 0});
  auto* media = new CaaMedia;
  media->SetKind(kCaaKindDIB);
  CxxMemFile file;
  file.Write(v.data(), uint32_t(v.size()));
  file.Seek(0);
  EXPECT_TRUE(media->GetFormat()->LoadFromMemFile(file, file.Length()));
  return media;
}

class Screen {
 public:
  Screen(int w, int h) {
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    dc_ = GdiCreateSurfaceDC(surface_, 96, 0);
    CaaDC(dc_).FillRect(RECT{0, 0, w, h}, RGB(255, 0, 0));
  }
  ~Screen() {
    DeleteDC(dc_);
    cairo_surface_destroy(surface_);
  }
  HDC dc() const { return dc_; }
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
  EXPECT_EQ(screen.At(20, 50), RGB(255, 255, 255));
  EXPECT_EQ(screen.At(80, 50), RGB(0, 0, 0));
  EXPECT_EQ(screen.At(50, 10), RGB(255, 0, 0));
  EXPECT_EQ(screen.At(50, 90), RGB(255, 0, 0));
  icon.SetMedia(media);  // the same picture again keeps the cache
  EXPECT_TRUE(icon.IsCacheValid());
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
  for (const Case c : {Case{40, 30, false}, Case{41, 30, false}, Case{41, 31, false},
                       Case{42, 30, true}, Case{39, 30, true}}) {
    EXPECT_EQ(icon.MatchesRequest(true, c.w, c.h, true, false, true), !c.rebuilds)
        << c.w << "x" << c.h;
  }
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
  for (int x = 2; x < 18; ++x) {
    const COLORREF c = screen.At(x, 20);
    red += c == RGB(255, 0, 0);
    picture += c == RGB(255, 255, 255);
  }
  EXPECT_GT(red, 5);
  EXPECT_GT(picture, 5);
  delete media;
}

}  // namespace
