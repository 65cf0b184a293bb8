// SVG pictures in drawable form: natural sizes, item building, bounds and transforms.
#include <gtest/gtest.h>

#include <cairo.h>

#include <string>

#include "media/svg/svg_items.h"
#include "media/svg/vellum.h"

namespace {

// Hands over exactly the string's bytes, without counting a terminator. With w and h left at 0 the
// size comes from the markup; a given pair takes its place.
bool Load(CvellumImage& image, const std::string& svg, int32_t w = 0, int32_t h = 0) {
  return image.Load(reinterpret_cast<const uint8_t*>(svg.data()), static_cast<uint32_t>(svg.size()),
                    w, h);
}

// Null when the item is of another type, while an index past the end throws from at(). The item
// stays in the image's list, so fetch it again after anything that rebuilds that list.
const CvellumPath* PathAt(const CvellumImage& image, size_t i) {
  return dynamic_cast<const CvellumPath*>(image.GetItems()->Items().at(i));
}

// A lone width is not enough: with width 10 and a viewBox of 24.9 by 12 the result is 24 by 12,
// the fraction being cut rather than rounded. With nothing usable the size is 1 by 1, not 0.
TEST(SvgItems, NaturalSizeComesFromTheRootOrItsViewBox) {
  struct Case {
    const char* svg;
    int32_t w, h;
  } cases[] = {
      {"<svg width='48' height='32'/>", 48, 32},
      {"<svg viewBox='0 0 24 24'/>", 24, 24},
      {"<svg width='10' viewBox='0 0 24.9 12'/>", 24, 12},  // both replaced
      {"<svg viewBox='0,0,24,24'/>", 1, 1},                 // commas: one token
      {"<svg/>", 1, 1},
  };
  for (const auto& c : cases) {
    CvellumImage image;
    ASSERT_TRUE(Load(image, c.svg)) << c.svg;
    EXPECT_EQ(image.GetWidth(), c.w) << c.svg;
    EXPECT_EQ(image.GetHeight(), c.h) << c.svg;
  }
}

// One image goes through all three refusals, so the final checks also show that none of them left
// a size or an item list behind.
TEST(SvgItems, UnreadableBytesLeaveTheImageEmpty) {
  CvellumImage image;
  EXPECT_FALSE(Load(image, "<html/>"));
  EXPECT_FALSE(Load(image, "<svg"));
  EXPECT_FALSE(image.Load(nullptr, 0, 0, 0));
  EXPECT_EQ(image.GetWidth(), 0);
  EXPECT_EQ(image.GetItems(), nullptr);
}

// Unlike refused bytes, this gives a successful load and a list that exists but is empty.
// GetBounds then returns false, so r is not read.
TEST(SvgItems, ConversionErrorLoadsWithNoItems) {
  CvellumImage image;
  ASSERT_TRUE(Load(image, "<svg width='10' height='10'><rect/><circle/></svg>"));
  EXPECT_TRUE(image.GetItems()->Items().empty());
  RECT r;
  EXPECT_FALSE(image.GetBounds(r, true));
}

// The 100% resolves against the given width of 100, and the given height of 50 wins over the
// root's 20. The rectangle spans -5 to 495 and is cut to 0 to 100, while its bottom stays at 5.
TEST(SvgItems, GivenSizeIsTheViewportAndBoundsAreClippedToIt) {
  CvellumImage image;
  ASSERT_TRUE(Load(
      image, "<svg width='100%' height='20'><rect x='-5' width='500' height='5'/></svg>", 100, 50));
  EXPECT_EQ(image.GetWidth(), 100);
  EXPECT_EQ(image.GetHeight(), 50);
  const RECT& b = image.GetItemBounds();
  EXPECT_EQ(b.left, 0);
  EXPECT_EQ(b.right, 100);
  EXPECT_EQ(b.bottom, 5);
}

TEST(SvgItems, TransformScalesCoordinatesAndStrokesUntilRebuilt) {
  CvellumImage image;
  ASSERT_TRUE(Load(image,
                   "<svg width='20' height='10'><rect x='2' y='3' width='4' height='5' "
                   "stroke='red' stroke-width='1'/></svg>"));
  // Going from 20 by 10 to 40 by 20 doubles both axes: the corner 2,3 becomes 4,6 and the stroke 1
  // becomes 2.
  image.Transform(40, 20, nullptr);
  const CvellumPath* p = PathAt(image, 0);
  ASSERT_NE(p, nullptr);
  EXPECT_FLOAT_EQ(p->GetElements()[0].pts[0], 4);
  EXPECT_FLOAT_EQ(p->GetElements()[0].pts[1], 6);
  EXPECT_FLOAT_EQ(p->GetStrokeWidth(), 2);
  EXPECT_EQ(image.GetWidth(), 40);
  image.SetSize(20, 10);
  // Looked up anew because SetSize rebuilds the items; the earlier pointer must not be used past
  // that call.
  p = PathAt(image, 0);
  EXPECT_FLOAT_EQ(p->GetElements()[0].pts[0], 2);
  EXPECT_FLOAT_EQ(p->GetStrokeWidth(), 1);
}

TEST(SvgItems, SubpathsJoinUnlessClosed) {
  CvellumImage image;
  ASSERT_TRUE(Load(image,
                   "<svg width='20' height='20'><path d='M0 0 L5 5 M10 10 L15 15'/>"
                   "<path d='M0 0 L5 5 Z M10 10 L15 15'/></svg>"));
  EXPECT_EQ(PathAt(image, 0)->FigureCount(), 1);
  EXPECT_EQ(PathAt(image, 1)->FigureCount(), 2);
}

// A rectangle with no fill and no stroke paints nothing. Alone, it makes the bounds fall back to
// the whole 30 by 20 picture; beside a visible one it is ignored, leaving 5,6 to 7,9.
TEST(SvgItems, InvisibleShapesAreLeftOutOfTheBounds) {
  CvellumImage only;
  ASSERT_TRUE(Load(only,
                   "<svg width='30' height='20'><rect x='5' y='5' width='2' height='2' "
                   "fill='none'/></svg>"));
  const RECT& whole = only.GetItemBounds();
  EXPECT_EQ(whole.right, 30);
  EXPECT_EQ(whole.bottom, 20);
  CvellumImage mixed;
  ASSERT_TRUE(Load(mixed,
                   "<svg width='30' height='20'><rect x='1' y='1' width='2' height='2' "
                   "fill='none'/><rect x='5' y='6' width='2' height='3'/></svg>"));
  const RECT& b = mixed.GetItemBounds();
  EXPECT_EQ(b.left, 5);
  EXPECT_EQ(b.top, 6);
  EXPECT_EQ(b.right, 7);
  EXPECT_EQ(b.bottom, 9);
}

TEST(SvgItems, ColoursBecomeOpaqueOrTransparent) {
  EXPECT_EQ(CvellumArgb(VELLUM_TRANSPARENT), 0u);
  EXPECT_EQ(CvellumArgb(0x123456), 0xFF123456u);
  EXPECT_EQ(CvellumArgb(VELLUM_LINEAR_GRADIENT), 0xFF000000u);
}

TEST(SvgItems, PathsDrawAndTextsDoNot) {
  CvellumImage image;
  ASSERT_TRUE(Load(image,
                   "<svg width='20' height='10'><rect width='10' height='10' fill='#ff0000'/>"
                   "<text x='12' y='8' font-size='20'>WW</text></svg>"));
  ASSERT_EQ(image.GetItems()->Items().size(), 2u);
  // A new ARGB32 surface starts fully transparent, so a pixel nobody painted reads as 0.
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 20, 10);
  cairo_t* cr = cairo_create(surface);
  EXPECT_TRUE(image.Draw(cr));
  cairo_surface_flush(surface);
  // The stride counts bytes, so the row offset is added before the cast and x then steps in whole
  // 32-bit pixels.
  auto pixel = [&](int x, int y) {
    return reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(surface) +
                                       y * cairo_image_surface_get_stride(surface))[x];
  };
  EXPECT_EQ(pixel(5, 5), 0xFFFF0000u);
  for (int x = 11; x < 20; ++x)
    for (int y = 0; y < 10; ++y) EXPECT_EQ(pixel(x, y), 0u) << x << "," << y;
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}

}  // namespace
