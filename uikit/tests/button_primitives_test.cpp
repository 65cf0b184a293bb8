// The frame, arrow, bitmap and disabled-text primitives of the program's own buttons, and
// image lists cut from bitmap strips, drawn into images and read back as pixels.
#include "uikit/button/button_primitives.h"

#include <cairo.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/routines/bitmap.h"
#include "uikit/button/image_list.h"
#include "uikit/tests/button_test_support.h"

namespace {

using namespace button_test;

// The right and bottom of a RECT are exclusive, so a 10 x 8 frame has its last pixel at (9, 7).
// The two corners where a light and a dark side meet, (9, 0) and (0, 7), show which side is drawn
// over the other.
TEST(ButtonFrames, RaisedOneLeavesTheCornersToTheShadowAndTheTopLeftToTheHighlight) {
  ImageDC image(10, 8);
  CaaDrawFrameRaised1(image.dc(), RECT{0, 0, 10, 8});
  EXPECT_EQ(image.At(0, 0), Highlight());
  EXPECT_EQ(image.At(8, 0), Highlight());
  EXPECT_EQ(image.At(9, 0), Shadow());  // the right column starts at the top
  EXPECT_EQ(image.At(0, 6), Highlight());
  EXPECT_EQ(image.At(0, 7), Shadow());  // the bottom row is the whole width
  EXPECT_EQ(image.At(9, 7), Shadow());
  EXPECT_EQ(image.At(5, 4), kWhite);
  // The sunken frame is drawn over the raised one on the same image, so its colours have to
  // replace the earlier ones.
  CaaDrawFrameSunken1(image.dc(), RECT{0, 0, 10, 8});
  EXPECT_EQ(image.At(0, 0), Shadow());
  EXPECT_EQ(image.At(9, 7), Highlight());
}

// Raised has light outside highlight at the top left, and dark shadow outside shadow at the bottom
// right. Sunken is not a plain swap of the rings: its outer ring is shadow and highlight, its
// inner one dark shadow and light. Pixel (2, 2) is the first inside both rings and stays
// untouched.
TEST(ButtonFrames, TwoPixelFramesDrawTheirFourColoursRingInsideRing) {
  ImageDC image(10, 8);
  CaaDrawFrameRaised2(image.dc(), RECT{0, 0, 10, 8});
  EXPECT_EQ(image.At(0, 0), Light());
  EXPECT_EQ(image.At(1, 1), Highlight());
  EXPECT_EQ(image.At(9, 7), DarkShadow());
  EXPECT_EQ(image.At(8, 6), Shadow());
  EXPECT_EQ(image.At(2, 2), kWhite);
  CaaDrawFrameSunken2(image.dc(), RECT{0, 0, 10, 8});
  EXPECT_EQ(image.At(0, 0), Shadow());
  EXPECT_EQ(image.At(1, 1), DarkShadow());
  EXPECT_EQ(image.At(9, 7), Highlight());
  EXPECT_EQ(image.At(8, 6), Light());
}

TEST(ButtonFrames, TheDefaultFrameIsADarkOutlineRoundARaisedFrame) {
  ImageDC image(12, 10);
  CaaDrawFrameDefault(image.dc(), RECT{0, 0, 12, 10});
  for (POINT p : {POINT{0, 0}, POINT{11, 0}, POINT{0, 9}, POINT{11, 9}})
    EXPECT_EQ(image.At(p.x, p.y), DarkShadow()) << p.x << "," << p.y;
  // The raised two-pixel frame starts one pixel in, on {1, 1, 11, 9}. Its outer ring thus runs
  // from (1, 1) to (10, 8) and its inner one from (2, 2) to (9, 7).
  EXPECT_EQ(image.At(1, 1), Light());
  EXPECT_EQ(image.At(2, 2), Highlight());
  EXPECT_EQ(image.At(10, 8), DarkShadow());
  EXPECT_EQ(image.At(9, 7), Shadow());
}

TEST(ButtonFrames, FocusInsetsDotTheRectangleTwoOrFourPixelsIn) {
  // Each inset gets its own image, because the ink box of a shared one would show just the outer
  // rectangle.
  ImageDC two(20, 20), four(20, 20);
  CaaDrawFocusInset2(two.dc(), RECT{0, 0, 20, 20});
  CaaDrawFocusInset4(four.dc(), RECT{0, 0, 20, 20});
  RECT box;
  ASSERT_TRUE(two.InkBox(&box));
  EXPECT_EQ(box.left, 2);
  EXPECT_EQ(box.top, 2);
  // The ink box has exclusive right and bottom edges: 20 - 2 = 18 here, and 20 - 4 = 16 for the
  // deeper inset.
  EXPECT_EQ(box.right, 18);
  EXPECT_EQ(box.bottom, 18);
  ASSERT_TRUE(four.InkBox(&box));
  EXPECT_EQ(box.left, 4);
  EXPECT_EQ(box.right, 16);
  // Dotted: every second pixel of the top edge.
  EXPECT_NE(two.At(2, 2), two.At(3, 2));
}

TEST(ButtonArrows, ANineBySevenBoxHasRowsOfFiveThreeAndOne) {
  for (bool pressed : {false, true}) {
    ImageDC image(30, 20);
    CaaDrawArrow(image.dc(), RECT{10, 5, 19, 12}, pressed);
    // Pressing moves the arrow one pixel right and down, so each expected position below carries
    // `p`.
    const int p = pressed ? 1 : 0;
    int start = -1;
    // `Rows` stops at the first row without the colour, so it has to be started on the arrow's top
    // row. Starting one row higher would give an empty list.
    EXPECT_EQ(Rows(image, 30, 5 + 2 + p, ButtonText(), &start), (std::vector<int>{5, 3, 1}));
    EXPECT_EQ(start, 10 + 1 + p);
    EXPECT_EQ(image.At(10 + 1 + p, 5 + 1 + p), kWhite);  // nothing above the first row
  }
}

TEST(ButtonArrows, AFlatBoxHasTheWidthOfItsHeight) {
  ImageDC image(30, 10);
  CaaDrawArrow(image.dc(), RECT{0, 0, 20, 6}, false);
  int start = -1;
  // A height of 6 gives a first row of 7 pixels, and each further row loses two. The left edge is
  // (20 - 7 - 1) / 2 + 1 = 7.
  EXPECT_EQ(Rows(image, 30, 0, ButtonText(), &start), (std::vector<int>{7, 5, 3, 1}));
  EXPECT_EQ(start, 7);
}

TEST(ButtonArrows, TheDisabledArrowTurnsFlatTwoPixelsSooner) {
  ImageDC enabled(30, 12), disabled(30, 12);
  CaaDrawArrow(enabled.dc(), RECT{0, 0, 20, 10}, false);
  int start = -1;
  const std::vector<int> tall = Rows(enabled, 30, 0, ButtonText(), &start);
  // The calls to `front` below need at least one row, so an empty result ends the test here.
  ASSERT_FALSE(tall.empty());
  EXPECT_EQ(tall.front(), 17);
  EXPECT_EQ(start, 1);
  // The same 20 x 10 box that gives the enabled arrow a first row of 17 gives the disabled one 15.
  // The return value is the x position of the highlight copy, not the width or the end of the
  // arrow.
  const int right = CaaDrawArrowDisabled(disabled.dc(), RECT{0, 0, 20, 10});
  // Flat: n = 15 at x0 = (20 - 15 - 1) / 2 + 1 = 3, in shadow, with the highlight at x0 + 2.
  EXPECT_EQ(right, 5);
  // A full run of 15 shadow pixels, x 3 to 17, means that the shadow lies over the highlight copy.
  // The highlight therefore first shows at x = 18.
  EXPECT_EQ(Rows(disabled, 30, 0, Shadow(), &start).front(), 15);
  EXPECT_EQ(start, 3);
  EXPECT_EQ(disabled.At(3 + 15, 0), Highlight());  // the highlight copy shows at its right
  EXPECT_EQ(disabled.Count(ButtonText()), 0);
}

TEST(ButtonArrows, TheTriangleShrinksByTwoPerRowWhilePositive) {
  ImageDC image(20, 10);
  CaaDrawDownTriangle(image.dc(), 2, 1, 6, kRed);
  int start = -1;
  // An even width ends at 2, because the next row would be 0 wide. An odd one ends in a single
  // pixel, as the arrows above do.
  EXPECT_EQ(Rows(image, 20, 1, kRed, &start), (std::vector<int>{6, 4, 2}));
  EXPECT_EQ(start, 2);
}

TEST(ButtonBitmaps, TransparentPixelsLeaveTheTargetAsItWas) {
  ImageDC image(20, 20);
  // The red square is 6 x 6 = 36 pixels. Drawn at (5, 5), its corner (2, 2) lands on (7, 7), while
  // the key pixel (1, 1) falls on (6, 6) and leaves the white there.
  HBITMAP bitmap = MakeBitmap(10, 10, kGreen, RECT{2, 2, 8, 8}, kRed);
  CaaDrawTransparentBitmap(image.dc(), 5, 5, 10, 10, bitmap, 0, 0, kGreen, nullptr, false);
  EXPECT_EQ(image.Count(kGreen), 0);
  EXPECT_EQ(image.Count(kRed), 36);
  EXPECT_EQ(image.At(7, 7), kRed);
  EXPECT_EQ(image.At(6, 6), kWhite);
  DeleteObject(bitmap);
}

TEST(ButtonBitmaps, DitheringLeavesEverySecondPixelUnchanged) {
  ImageDC image(8, 8);
  HBITMAP bitmap = MakeBitmap(8, 8, kRed, RECT{0, 0, 0, 0}, kRed);
  // The key colour does not occur in this bitmap, so the missing half comes from the dithering
  // alone. The checks want a checkerboard, with direct neighbours different and diagonal ones
  // equal, but leave open which of the two phases is drawn.
  CaaDrawTransparentBitmap(image.dc(), 0, 0, 8, 8, bitmap, 0, 0, kGreen, nullptr, true);
  EXPECT_EQ(image.Count(kRed), 32);
  EXPECT_EQ(image.Count(kWhite), 32);
  EXPECT_NE(image.At(0, 0), image.At(1, 0));
  EXPECT_NE(image.At(0, 0), image.At(0, 1));
  EXPECT_EQ(image.At(0, 0), image.At(1, 1));
  DeleteObject(bitmap);
}

TEST(ButtonBitmaps, ALargerBitmapShowsItsMiddleAndStaysInside) {
  // 20 x 20: a red middle 10 x 10 on blue; drawn into 10 x 10 at (5, 5), only red shows.
  ImageDC image(30, 30);
  HBITMAP bitmap = MakeBitmap(20, 20, kBlue, RECT{5, 5, 15, 15}, kRed);
  // The cut starts at (20 - 10) / 2 = 5 in the bitmap, exactly where the red square begins. A
  // shift of one pixel either way would bring blue into the target.
  CaaDrawBitmapCentred(image.dc(), RECT{5, 5, 15, 15}, bitmap, false, false);
  EXPECT_EQ(image.Count(kRed), 100);
  EXPECT_EQ(image.Count(kBlue), 0);
  RECT box;
  ASSERT_TRUE(image.InkBox(&box));
  EXPECT_EQ(box.left, 5);
  EXPECT_EQ(box.bottom, 15);
  DeleteObject(bitmap);
}

TEST(ButtonBitmaps, ASmallerBitmapIsCentredOnItsCornerColourAndMovesWhenPressed) {
  HBITMAP bitmap = MakeBitmap(4, 4, kBlue, RECT{1, 1, 3, 3}, kRed);
  for (bool pressed : {false, true}) {
    ImageDC image(20, 20);
    // The picture starts at (10 - 4) / 2 = 3, so its red square begins at (4, 4). Pressing moves
    // the picture but not the fill, which still covers the whole rectangle from (0, 0) to (9, 9).
    CaaDrawBitmapCentred(image.dc(), RECT{0, 0, 10, 10}, bitmap, pressed, false);
    const int p = pressed ? 1 : 0;
    EXPECT_EQ(image.At(0, 0), kBlue);  // filled with the top-left pixel's colour
    EXPECT_EQ(image.At(9, 9), kBlue);
    EXPECT_EQ(image.At(4 + p, 4 + p), kRed);
    EXPECT_EQ(image.At(3 + p, 3 + p), kBlue);
    EXPECT_EQ(image.Count(kRed), 4);
    EXPECT_EQ(image.At(10, 10), kWhite);
  }
  ImageDC face(10, 10);
  // With the last argument set, the surround is filled with the button face colour and not with
  // the bitmap's corner pixel.
  CaaDrawBitmapCentred(face.dc(), RECT{0, 0, 10, 10}, bitmap, false, true);
  EXPECT_EQ(face.At(0, 0), Face());
  DeleteObject(bitmap);
}

TEST(ButtonBitmaps, TheEmbossedPictureIsItsShapeInShadowWithAHighlightBelowRight) {
  ImageDC image(10, 10);
  HBITMAP bitmap = MakeBitmap(4, 4, kBlue, RECT{1, 1, 3, 3}, kRed);
  CaaDrawBitmapEmbossed(image.dc(), RECT{0, 0, 10, 10}, bitmap, false);
  EXPECT_EQ(image.Count(kRed), 0);
  EXPECT_EQ(image.At(0, 0), Face());
  // Centred at 3, the red square covers 4 to 5 and its highlight copy 5 to 6. They overlap at (5,
  // 5), where the shadow wins, so the highlight shows at (6, 6). The blue of the corner pixel
  // counts as background, which is why (3, 3) has the face colour.
  EXPECT_EQ(image.At(4, 4), Shadow());
  EXPECT_EQ(image.At(5, 5), Shadow());
  EXPECT_EQ(image.At(6, 6), Highlight());
  EXPECT_EQ(image.At(3, 3), Face());
  DeleteObject(bitmap);
}

TEST(ButtonText, DisabledTextIsShadowOverAHighlightCopyOnTheFace) {
  ImageDC image(60, 20);
  CaaDrawDisabledText(image.dc(), u"Wide", RECT{0, 0, 60, 20}, DT_LEFT | DT_TOP | DT_SINGLELINE);
  // Glyph shapes depend on the installed font, so these are low bounds and not exact counts.
  EXPECT_GT(image.Count(Shadow()), 10);
  EXPECT_GT(image.Count(Highlight()), 5);
  EXPECT_EQ(image.Count(ButtonText()), 0);
  EXPECT_EQ(image.At(59, 19), Face());
  ImageDC empty(10, 10);
  // Empty text returns before the face is filled, so all 100 pixels keep their white.
  CaaDrawDisabledText(empty.dc(), u"", RECT{0, 0, 10, 10}, 0);
  EXPECT_EQ(empty.Count(kWhite), 100);
}

TEST(ButtonObjects, MovingAHandleLeavesTheSourceEmpty) {
  CxxBitmap from, to;
  from.Attach(MakeBitmap(3, 2, kRed, RECT{0, 0, 0, 0}, kRed));
  const HBITMAP handle = from.GetSafeHandle();
  // The handle changes owner without being copied: the same value is found in `to`, and `from` no
  // longer holds it, so one bitmap does not end up with two owners.
  EXPECT_TRUE(CaaMoveGdiObject(from, to));
  EXPECT_EQ(from.GetSafeHandle(), nullptr);
  EXPECT_EQ(to.GetSafeHandle(), handle);
  EXPECT_EQ(CaaBitmapSize(handle).cx, 3);
  EXPECT_EQ(CaaBitmapSize(handle).cy, 2);
}

TEST(ImageLists, ImagesAreCutFromTheStripAndDrawnWithoutTheirMaskColour) {
  CaaImageList list;
  ASSERT_TRUE(list.Create(4, 4, ILC_COLOR32 | ILC_MASK, 0, 3));
  // Three images: red, green, blue squares of 2 x 2 on the magenta key.
  HBITMAP strip = MakeBitmap(12, 4, RGB(255, 0, 255), RECT{1, 1, 3, 3}, kRed);
  // The images start at x = 0, 4 and 8, so the squares at 1, 5 and 9 each sit at (1, 1) inside
  // their own image.
  FillBitmap(strip, RECT{5, 1, 7, 3}, kGreen);
  FillBitmap(strip, RECT{9, 1, 11, 3}, kBlue);
  // The result is the index of the first image added, 0 for an empty list, and not the number of
  // images.
  EXPECT_EQ(list.AddMasked(strip, RGB(255, 0, 255)), 0);
  EXPECT_EQ(list.GetImageCount(), 3);
  RECT r;
  ASSERT_TRUE(list.GetImageRect(2, &r));
  EXPECT_EQ(r.right - r.left, 4);
  EXPECT_FALSE(list.GetImageRect(3, &r));
  ImageDC image(10, 10);
  // Image 1 drawn at (3, 3) puts its 2 x 2 square at (4, 4). Index 3 is one past the end and is
  // refused, both here and by `GetImageRect`.
  EXPECT_TRUE(list.Draw(image.dc(), 1, 3, 3));
  EXPECT_EQ(image.Count(kGreen), 4);
  EXPECT_EQ(image.At(4, 4), kGreen);
  EXPECT_EQ(image.Count(RGB(255, 0, 255)), 0);
  EXPECT_FALSE(list.Draw(image.dc(), 3, 0, 0));
  DeleteObject(strip);
}

// A program folder of its own while it lives, its RES/Bitmaps holding what the test writes.
class ProgramFolder {
 public:
  ProgramFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "korvane-bitmaps-XXXXXX").string();
    // `mkdtemp` writes the real name over the X characters in place, so it needs the string's own
    // mutable buffer.
    m_root = ::mkdtemp(pattern.data());
    std::filesystem::create_directories(m_root / "RES" / "Bitmaps");
    const char* old = std::getenv("KORVANE_PROGRAM_DIR");
    // An unset variable and one set to an empty string are different states, and the flag lets the
    // destructor restore the right one.
    m_hadOld = old != nullptr;
    if (old) m_old = old;
    ::setenv("KORVANE_PROGRAM_DIR", m_root.c_str(), 1);
  }
  ~ProgramFolder() {
    if (m_hadOld)
      ::setenv("KORVANE_PROGRAM_DIR", m_old.c_str(), 1);
    else
      ::unsetenv("KORVANE_PROGRAM_DIR");
    // The overload with an error code does not report failures by throwing, which matters because
    // an exception must not leave a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(m_root, ignored);
  }
  // A copy would restore the variable and delete the same folder a second time.
  ProgramFolder(const ProgramFolder&) = delete;
  ProgramFolder& operator=(const ProgramFolder&) = delete;

  // A w x h PNG bitmap `id` all in one colour (r, g, b).
  void WriteBitmap(int id, int w, int h, double r, double g, double b) const {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, r, g, b);
    cairo_paint(cr);
    // The context holds its own reference to the surface, so destroying it leaves the surface
    // valid for writing.
    cairo_destroy(cr);
    const std::string path = (m_root / "RES" / "Bitmaps" / (std::to_string(id) + ".png")).string();
    cairo_surface_write_to_png(surface, path.c_str());
    cairo_surface_destroy(surface);
  }

 private:
  std::filesystem::path m_root;
  std::string m_old;
  bool m_hadOld = false;
};

TEST(ImageLists, AStripOf160PixelsInTenImagesGivesImagesOf16) {
  ProgramFolder folder;
  folder.WriteBitmap(29001, 160, 16, 1, 0, 0);
  // Both ways of loading have to give the same list. The width of an image is worked out as 160 /
  // 10 = 16, and the height is the bitmap's own.
  for (bool viaResource : {true, false}) {
    CaaImageList list;
    CxxBitmap bitmap;
    ASSERT_TRUE(CaaCreateImageListFromResource(list, bitmap, 29001, 10, kGreen, viaResource));
    EXPECT_EQ(list.GetImageSize().cx, 16);
    EXPECT_EQ(list.GetImageSize().cy, 16);
    EXPECT_EQ(list.GetImageCount(), 10);
    EXPECT_NE(bitmap.GetSafeHandle(), nullptr);
    ImageDC image(20, 20);
    // The last image is drawn because a wrong width or count would show there first. Green does
    // not occur in the strip, so all 16 x 16 = 256 pixels are red.
    list.Draw(image.dc(), 9, 0, 0);
    EXPECT_EQ(image.Count(kRed), 256);
  }
}

TEST(ImageLists, AMissingBitmapLeavesNoListAndNoBitmap) {
  ProgramFolder folder;
  CaaImageList list;
  CxxBitmap bitmap;
  EXPECT_FALSE(CaaCreateImageListFromResource(list, bitmap, 29002, 1, kGreen, true));
  EXPECT_FALSE(list.IsCreated());
  EXPECT_EQ(bitmap.GetSafeHandle(), nullptr);
  // A strip narrower than its image count has no images to give.
  folder.WriteBitmap(29003, 4, 4, 0, 0, 1);
  // Four pixels over ten images give a width of 0 in whole numbers. The file does exist this time,
  // so failing also has to leave `bitmap` empty after a picture was there to load.
  EXPECT_FALSE(CaaCreateImageListFromResource(list, bitmap, 29003, 10, kGreen, true));
  EXPECT_FALSE(list.IsCreated());
  EXPECT_EQ(bitmap.GetSafeHandle(), nullptr);
}

}  // namespace
