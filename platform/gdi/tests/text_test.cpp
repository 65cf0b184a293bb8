// Fonts and text on the pinned test font at 96 dpi.
#include <cstring>
#include <iterator>
#include <vector>

#include "platform/gdi/tests/gdi_fixture.h"

namespace {

// Measures and draws text and checks metrics, extents and the box of the ink. The fixture
// registers one font file for a suite and offers helpers that build a font and measure a string;
// GdiTextBox reuses it for DrawTextW. A test selects its font, draws or measures, and selects the
// system font again before deleting its own. Exact values are expected where the pinned font fixes
// them, and ranges where rounding or the installed fonts have a say. Two tests register the font
// again to get answers that owe nothing to earlier calls.
class GdiText : public ::testing::Test {
 protected:
  // Runs once before the first test of a suite, and again for the derived fixture's suite, which
  // inherits it. The call returns the number of fonts added, so 1 means the file was found and
  // read.
  static void SetUpTestSuite() {
    ASSERT_EQ(AddFontResourceExA(TestDataPath("DejaVuSans.ttf").c_str(), FR_PRIVATE, nullptr), 1);
  }
  // A negative height is the em height and a positive one the cell height. Width 0 keeps the
  // natural proportions, and the escapement is in tenths of a degree. The caller owns the font and
  // must delete it.
  static HFONT Font(int height, int width = 0, int escapement = 0) {
    LOGFONTW lf{};
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfWeight = FW_NORMAL;
    const char16_t face[] = u"DejaVu Sans";
    // The size of the array includes the terminating zero, so the name is properly ended.
    std::memcpy(lf.lfFaceName, face, sizeof face);
    return CreateFontIndirectW(&lf);
  }
  // The length leaves out the terminating zero. A failed call is recorded, but the test goes on
  // with an extent of zero.
  static SIZE Extent(HDC dc, const char16_t* text) {
    SIZE s{};
    EXPECT_TRUE(GetTextExtentPoint32W(dc, text, int(std::char_traits<char16_t>::length(text)), &s));
    return s;
  }
};

TEST_F(GdiText, MetricsFollowTheFontHeight) {
  ImageDC image(10, 10);
  HFONT font = Font(-40);
  SelectObject(image.dc(), font);
  TEXTMETRICW tm;
  ASSERT_TRUE(GetTextMetricsW(image.dc(), &tm));
  // DejaVu Sans: win ascent 1901, descent 483 per 2048 units.
  EXPECT_EQ(tm.tmAscent, 37);
  // At 40 units per em the ascent is 1901 * 40 / 2048 = 37.1 and the descent 483 * 40 / 2048 =
  // 9.4, so the cell is 37 + 9 = 46 high. The positive height below asks for that same cell.
  EXPECT_EQ(tm.tmDescent, 9);
  EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
  char16_t face[32];
  GetTextFaceW(image.dc(), 32, face);
  EXPECT_EQ(std::u16string(face), u"DejaVu Sans");
  SelectObject(image.dc(), GetStockObject(SYSTEM_FONT));
  DeleteObject(font);
  // A positive height is the cell height.
  HFONT cell = Font(46);
  SelectObject(image.dc(), cell);
  GetTextMetricsW(image.dc(), &tm);
  EXPECT_EQ(tm.tmHeight, 46);
  SelectObject(image.dc(), GetStockObject(SYSTEM_FONT));
  DeleteObject(cell);
}

// The faces the options name resolve through fontconfig to installed faces: Arial to its
// metric twin, so that text measures as it would in Arial; a face that is not installed to
// fontconfig's choice, still measurable.
TEST_F(GdiText, NamedFacesResolveToInstalledFaces) {
  ImageDC image(10, 10);
  // Measures one fixed sentence in the named face. The font leaves the DC before it is deleted, so
  // the calls do not affect one another through the selection.
  const auto extent = [&image](const char16_t* name) {
    LOGFONTW lf{};
    lf.lfHeight = -20;
    lf.lfWeight = FW_NORMAL;
    std::memcpy(lf.lfFaceName, name,
                sizeof(char16_t) * (std::char_traits<char16_t>::length(name) + 1));
    HFONT font = CreateFontIndirectW(&lf);
    SelectObject(image.dc(), font);
    const SIZE s = Extent(image.dc(), u"When the button is pressed");
    SelectObject(image.dc(), GetStockObject(SYSTEM_FONT));
    DeleteObject(font);
    return s;
  };
  const SIZE arial = extent(u"Arial");
  const SIZE twin = extent(u"Liberation Sans");
  EXPECT_EQ(arial.cx, twin.cx);
  EXPECT_EQ(arial.cy, twin.cy);
  const char16_t* const others[] = {u"Tahoma", u"Times New Roman", u"No Such Face"};
  for (size_t i = 0; i < std::size(others); ++i) {
    const SIZE s = extent(others[i]);
    // Which face stands in depends on the machine, so the bounds are loose and only show that real
    // glyphs were measured.
    EXPECT_GT(s.cx, 100) << "face " << i;
    EXPECT_GT(s.cy, 15) << "face " << i;
  }
}

TEST_F(GdiText, ExtentGrowsWithTextAndWidth) {
  ImageDC image(10, 10);
  HFONT normal = Font(-20);
  SelectObject(image.dc(), normal);
  SIZE one = Extent(image.dc(), u"Draw");
  SIZE two = Extent(image.dc(), u"DrawDraw");
  EXPECT_GT(one.cx, 20);
  // One pixel of slack, since each extent is rounded to whole units on its own.
  EXPECT_NEAR(two.cx, 2 * one.cx, 1);
  TEXTMETRICW tm;
  // Read while the normal font is still selected: its average width is the base for the stretched
  // font.
  GetTextMetricsW(image.dc(), &tm);
  EXPECT_EQ(one.cy, tm.tmHeight);
  // Twice the average width stretches the text to about twice as wide.
  HFONT wide = Font(-20, 2 * tm.tmAveCharWidth);
  SelectObject(image.dc(), wide);
  SIZE stretched = Extent(image.dc(), u"Draw");
  // The average width is a whole number, so doubling it does not stretch the text by exactly two.
  EXPECT_NEAR(double(stretched.cx) / one.cx, 2.0, 0.15);
  SelectObject(image.dc(), GetStockObject(SYSTEM_FONT));
  // Selecting the wide font already took this one out of the DC, so a single return to the system
  // font covers both.
  DeleteObject(normal);
  DeleteObject(wide);
}

TEST_F(GdiText, TextOutDrawsAtTheAlignmentPoint) {
  struct Case {
    UINT align;
    bool ink_above_y;
  };
  // The same point (20, 50) is the top of the cell in the first case and the base line in the
  // second, so the letters fall below y = 50 or stand above it.
  const Case cases[] = {{TA_TOP | TA_LEFT, false}, {TA_BASELINE | TA_LEFT, true}};
  for (const Case& c : cases) {
    ImageDC image(200, 100);
    HFONT font = Font(-30);
    SelectObject(image.dc(), font);
    SetTextAlign(image.dc(), c.align);
    SetBkMode(image.dc(), TRANSPARENT);
    SetTextColor(image.dc(), kRed);
    ASSERT_TRUE(TextOutW(image.dc(), 20, 50, u"HH", 2));
    RECT box;
    ASSERT_TRUE(image.InkBox(&box));
    EXPECT_GE(box.left, 20);
    // Allows for the blank space at the left of the H, less than 6 pixels here.
    EXPECT_LT(box.left, 26);
    if (c.ink_above_y) {
      // The box leaves out its bottom row, so 50 means that the last ink is in row 49, directly
      // above the base line.
      EXPECT_EQ(box.bottom, 50) << "H sits on the base line";
      EXPECT_LT(box.top, 30);
    } else {
      // Capitals do not reach the top of the cell, so the ink starts some way below y.
      EXPECT_GT(box.top, 50);
    }
    EXPECT_GT(image.Count(kRed), 50);
    SelectObject(image.dc(), GetStockObject(SYSTEM_FONT));
    DeleteObject(font);
  }
}

// Measures and drawings are remembered by everything they depend on: asked again, in
// another order and at another place, each font answers as it did when nothing was
// remembered (adding a font forgets all), so fonts that differ in size, width or turn never
// answer for each other.
TEST_F(GdiText, RepeatedTextAnswersAsTheFirstTime) {
  struct Case {
    int height, width, escapement;
  };
  // Each later font differs from the first in one property: width, turn, size, then width again.
  // An answer stored without that property would come back for the wrong font.
  const Case cases[] = {{-20, 0, 0}, {-20, 14, 0}, {-20, 0, 900}, {-31, 0, 0}, {-20, 5, 0}};
  struct Seen {
    SIZE extent;
    RECT ink;
  };
  // Draws on a new image each time, so the ink box holds this text alone.
  auto look = [&](const Case& c, int x) {
    ImageDC image(300, 300);
    HFONT font = Font(c.height, c.width, c.escapement);
    SelectObject(image.dc(), font);
    SetBkMode(image.dc(), TRANSPARENT);
    SetTextColor(image.dc(), kRed);
    Seen seen{Extent(image.dc(), u"Wavy"), {}};
    EXPECT_TRUE(TextOutW(image.dc(), x, 150, u"Wavy", 4));
    EXPECT_TRUE(image.InkBox(&seen.ink));
    // Taking x off makes drawings at 100 and at 37 comparable. The y is 150 both times and needs
    // no shift.
    seen.ink.left -= x;
    seen.ink.right -= x;
    SelectObject(image.dc(), GetStockObject(SYSTEM_FONT));
    DeleteObject(font);
    return seen;
  };
  std::vector<Seen> fresh;
  for (const Case& c : cases) {
    // Registering the file again empties what is remembered, so each entry of fresh is worked out
    // anew.
    ASSERT_EQ(AddFontResourceExA(TestDataPath("DejaVuSans.ttf").c_str(), FR_PRIVATE, nullptr), 1);
    fresh.push_back(look(c, 100));
  }
  // Goes from the last font to the first and registers nothing, so what one font leaves behind is
  // still there when the next one asks. The test i-- > 0 stops the unsigned index after it has
  // reached 0.
  for (size_t i = std::size(cases); i-- > 0;) {
    const Seen again = look(cases[i], 37);
    EXPECT_EQ(again.extent.cx, fresh[i].extent.cx) << i;
    EXPECT_EQ(again.extent.cy, fresh[i].extent.cy) << i;
    EXPECT_EQ(again.ink.left, fresh[i].ink.left) << i;
    EXPECT_EQ(again.ink.right, fresh[i].ink.right) << i;
    EXPECT_EQ(again.ink.top, fresh[i].ink.top) << i;
    EXPECT_EQ(again.ink.bottom, fresh[i].ink.bottom) << i;
  }
}

// Fonts that differ only in name, weight or slant, asked for one after another in every
// order, measure as each does when asked for first.
TEST_F(GdiText, EachFontFindsItsOwnFace) {
  struct Case {
    const char16_t* name;
    int weight;
    bool italic;
  } const cases[] = {
      {u"DejaVu Sans", FW_NORMAL, false}, {u"DejaVu Sans", FW_BOLD, false},
      {u"DejaVu Sans", FW_NORMAL, true},  {u"Times New Roman", FW_NORMAL, false},
      {u"Courier New", FW_NORMAL, false},
  };
  ImageDC image(10, 10);
  // Returns just the width, which is what name and weight are expected to change.
  auto extent = [&](const Case& c) {
    LOGFONTW lf{};
    lf.lfHeight = -24;
    lf.lfWeight = c.weight;
    lf.lfItalic = c.italic;
    std::memcpy(lf.lfFaceName, c.name, sizeof(char16_t) * (std::char_traits<char16_t>::length(c.name) + 1));
    HFONT font = CreateFontIndirectW(&lf);
    SelectObject(image.dc(), font);
    const SIZE s = Extent(image.dc(), u"Wide glyphs WWW mmm iii");
    SelectObject(image.dc(), GetStockObject(SYSTEM_FONT));
    DeleteObject(font);
    return s.cx;
  };
  std::vector<LONG> alone;
  for (const Case& c : cases) {
    // Clears what the previous font left, so alone holds the width each font gives when it is the
    // first to be asked.
    ASSERT_EQ(AddFontResourceExA(TestDataPath("DejaVuSans.ttf").c_str(), FR_PRIVATE, nullptr), 1);
    alone.push_back(extent(c));
  }
  // If these widths were equal, the comparison of pairs below could not tell a mixed-up face from
  // the right one.
  EXPECT_NE(alone[0], alone[1]) << "bold is wider";
  EXPECT_NE(alone[0], alone[4]) << "a fixed-pitch face measures otherwise";
  for (size_t first = 0; first < std::size(cases); ++first)
    for (size_t then = 0; then < std::size(cases); ++then) {
      // The result is dropped; the call is made to leave the first font's face behind for the
      // second to stumble over. The loops cover 5 * 5 = 25 ordered pairs, a font followed by
      // itself among them.
      extent(cases[first]);
      EXPECT_EQ(extent(cases[then]), alone[then]) << first << " then " << then;
    }
}

TEST_F(GdiText, OpaqueBackgroundFillsTheCell) {
  ImageDC image(200, 60);
  HFONT font = Font(-20);
  SelectObject(image.dc(), font);
  SetBkColor(image.dc(), kBlue);
  SetBkMode(image.dc(), OPAQUE);
  TextOutW(image.dc(), 10, 10, u"ab", 2);
  SIZE s = Extent(image.dc(), u"ab");
  // The default alignment puts the cell's top left corner at (10, 10). Small letters leave that
  // corner free of ink, so the background shows.
  EXPECT_EQ(image.At(10, 10), kBlue);
  // The last pixel inside the cell is blue, and the check after it finds white past the right
  // edge, so the fill ends with the measured extent.
  EXPECT_EQ(image.At(10 + s.cx - 1, 10 + s.cy - 1), kBlue);
  EXPECT_EQ(image.At(10 + s.cx + 1, 10), kWhite);
  SelectObject(image.dc(), GetStockObject(SYSTEM_FONT));
  DeleteObject(font);
}

TEST_F(GdiText, EscapementTurnsTheText) {
  ImageDC image(100, 200);
  HFONT font = Font(-24, 0, 900);  // 90 degrees counter-clockwise: the text runs upwards
  SelectObject(image.dc(), font);
  SetBkMode(image.dc(), TRANSPARENT);
  // The base line through x = 50 becomes the right border of the turned letters, which the last
  // check relies on.
  SetTextAlign(image.dc(), TA_BASELINE | TA_LEFT);
  TextOutW(image.dc(), 50, 180, u"HHHHH", 5);
  RECT box;
  ASSERT_TRUE(image.InkBox(&box));
  // Five letters in a row are much longer than high, so a tall narrow box shows that the line
  // itself turned.
  EXPECT_GT(box.bottom - box.top, 3 * (box.right - box.left));
  EXPECT_LE(box.bottom, 181);
  EXPECT_LE(box.right, 51);  // the letters stand to the left of the upward base line
  SelectObject(image.dc(), GetStockObject(SYSTEM_FONT));
  DeleteObject(font);
}

TEST_F(GdiText, WorldTransformScalesText) {
  ImageDC image(300, 100);
  HDC dc = image.dc();
  HFONT font = Font(-20);
  SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  TextOutW(dc, 0, 0, u"HH", 2);
  RECT plain;
  ASSERT_TRUE(image.InkBox(&plain));
  RECT clear{0, 0, 300, 100};
  // Wipes the first text while the DC still has no transform, so the rectangle covers the whole
  // image and the next ink box holds the scaled text alone.
  FillRect(dc, &clear, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  SetGraphicsMode(dc, GM_ADVANCED);
  XFORM twice{2, 0, 0, 2, 0, 0};
  SetWorldTransform(dc, &twice);
  // Drawn at the origin, which scaling leaves in place, so only the size of the ink changes.
  TextOutW(dc, 0, 0, u"HH", 2);
  RECT scaled;
  ASSERT_TRUE(image.InkBox(&scaled));
  // The boxes are whole pixels and the glyphs are small, so the ratio can miss 2 by a little.
  EXPECT_NEAR(double(scaled.right - scaled.left) / (plain.right - plain.left), 2.0, 0.2);
  EXPECT_NEAR(double(scaled.bottom - scaled.top) / (plain.bottom - plain.top), 2.0, 0.2);
  ModifyWorldTransform(dc, nullptr, MWT_IDENTITY);
  SelectObject(dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(font);
}

TEST_F(GdiText, GlyphOutlineOfOHasTwoContours) {
  ImageDC image(10, 10);
  HFONT font = Font(-100);
  SelectObject(image.dc(), font);
  // Each entry is a fixed-point number with the fraction first, so {0, 1} is 1.0 and the diagonal
  // makes the identity.
  MAT2 identity{{0, 1}, {0, 0}, {0, 0}, {0, 1}};
  GLYPHMETRICS gm;
  // With no buffer the call returns the number of bytes needed; the second call must then fill
  // exactly that many.
  DWORD size = GetGlyphOutlineW(image.dc(), u'O', GGO_NATIVE, &gm, 0, nullptr, &identity);
  ASSERT_NE(size, GDI_ERROR);
  ASSERT_GT(size, 0u);
  std::vector<uint8_t> buffer(size);
  ASSERT_EQ(GetGlyphOutlineW(image.dc(), u'O', GGO_NATIVE, &gm, size, buffer.data(), &identity),
            size);
  int contours = 0;
  // Walks from one contour to the next. h.cb counts the header together with its curves, so adding
  // it lands on the following header.
  for (DWORD at = 0; at + sizeof(TTPOLYGONHEADER) <= size;) {
    TTPOLYGONHEADER h;
    // Copied out because the buffer is plain bytes, not header objects.
    std::memcpy(&h, buffer.data() + at, sizeof h);
    EXPECT_EQ(h.dwType, DWORD(TT_POLYGON_TYPE));
    // Stops the test at a length that holds no curves. A length of 0 would keep the loop on the
    // same header for ever.
    ASSERT_GT(h.cb, sizeof h);
    at += h.cb;
    ++contours;
  }
  // The O has an outer ring and an inner one.
  EXPECT_EQ(contours, 2);
  EXPECT_GT(gm.gmCellIncX, 50);
  EXPECT_GT(gm.gmptGlyphOrigin.y, 60);  // the top of the O, above the base line
  // A space has no outline, so its size is 0, which is a success and differs from GDI_ERROR.
  EXPECT_EQ(GetGlyphOutlineW(image.dc(), u' ', GGO_NATIVE, &gm, 0, nullptr, &identity), 0u);
  SelectObject(image.dc(), GetStockObject(SYSTEM_FONT));
  DeleteObject(font);
}

TEST_F(GdiText, TextInAPathBecomesOutlines) {
  ImageDC image(200, 100);
  HDC dc = image.dc();
  HFONT font = Font(-40);
  SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  BeginPath(dc);
  TextOutW(dc, 10, 10, u"I", 1);
  EndPath(dc);
  // An upright bar needs at least four corner points. The text went into the path, so these are
  // the points of its outline.
  EXPECT_GE(GetPath(dc, nullptr, nullptr, 0), 4);
  SolidFill fill(dc, kRed);
  FillPath(dc);
  // FillPath paints with the brush selected at that moment, so the letter is red although no text
  // colour was set.
  EXPECT_GT(image.Count(kRed), 50);
  SelectObject(dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(font);
}

}  // namespace

namespace {

// Gives the DrawTextW tests a suite name of their own while keeping the font registration and the
// helpers.
class GdiTextBox : public GdiText {};

TEST_F(GdiTextBox, CalcRectMeasuresAndCentringPlacesTheText) {
  ImageDC image(300, 60);
  HFONT font = Font(-20);
  SelectObject(image.dc(), font);
  SetBkMode(image.dc(), TRANSPARENT);
  RECT calc{0, 0, 300, 60};
  // DT_CALCRECT changes the rectangle and leaves the surface alone. The -1 means that the text
  // ends at its terminating zero, and the result is the height.
  int h = DrawTextW(image.dc(), u"Middle", -1, &calc, DT_SINGLELINE | DT_CALCRECT | DT_NOPREFIX);
  SIZE s = Extent(image.dc(), u"Middle");
  // The rectangle starts at 0, so its right edge is the width of the text.
  EXPECT_EQ(calc.right, s.cx);
  EXPECT_EQ(h, s.cy);
  RECT nothing;
  EXPECT_FALSE(image.InkBox(&nothing)) << "measuring draws nothing";
  RECT r{0, 0, 300, 60};
  DrawTextW(image.dc(), u"Middle", -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  RECT ink;
  ASSERT_TRUE(image.InkBox(&ink));
  EXPECT_NEAR((ink.left + ink.right) / 2.0, 150, 3);
  // Centring works on the whole cell, and the ink does not fill that evenly above and below, so
  // more slack is given here than across.
  EXPECT_NEAR((ink.top + ink.bottom) / 2.0, 30, 5);
  SelectObject(image.dc(), GetStockObject(SYSTEM_FONT));
  DeleteObject(font);
}

// A box measured for a text holds all of its ink at every zoom: the descenders of a name
// fitted into its band are not clipped when the logical unit is a fraction of a pixel.
TEST_F(GdiTextBox, AMeasuredBoxHoldsTheWholeTextAtAnyZoom) {
  struct Case {
    int window, viewport;  // the mapping's logical to device scale
    int height;            // the font's height in logical units
  };
  // Among them the heights whose rounded metrics once fell short of the glyphs.
  const Case cases[] = {{1, 1, 20}, {4, 5, 11}, {5, 9, 10}, {5, 8, 14}, {10, 23, 11}};
  for (const Case& c : cases) {
    int inked[2] = {0, 0};
    // The first pass draws with DT_NOCLIP and the second lets the box clip. If both leave the same
    // number of pixels, the box cut nothing off.
    for (int clipped = 0; clipped < 2; ++clipped) {
      ImageDC image(400, 200);
      SetMapMode(image.dc(), MM_ANISOTROPIC);
      SetWindowExtEx(image.dc(), c.window, c.window, nullptr);
      SetViewportExtEx(image.dc(), c.viewport, c.viewport, nullptr);
      HFONT font = Font(-c.height);
      SelectObject(image.dc(), font);
      SetBkMode(image.dc(), TRANSPARENT);
      // 140 device pixels are turned into logical units: at 9/5 that is 140 * 5 / 9 = 77, so the
      // box runs from 20 to 97. It starts with no height, and the measuring call sets the bottom.
      RECT box{20, 4, 20 + 140 * c.window / c.viewport, 4};
      DrawTextW(image.dc(), u"jiggy", -1, &box, DT_CALCRECT | DT_NOPREFIX | DT_WORDBREAK);
      // Side bearings may reach past the measured width; only the height is in question.
      box.left -= 16;
      // Both sides move by the same 16 units, so the middle that DT_CENTER uses stays where it
      // was.
      box.right += 16;
      DrawTextW(image.dc(), u"jiggy", -1, &box,
                DT_CENTER | DT_NOPREFIX | DT_WORDBREAK | (clipped ? 0 : DT_NOCLIP));
      // Counts whatever is not white, so the pale pixels at the glyph edges are included and a
      // slightly cut descender shows up.
      inked[clipped] = 400 * 200 - image.Count(0xFFFFFF);
      SelectObject(image.dc(), GetStockObject(SYSTEM_FONT));
      DeleteObject(font);
    }
    // Two empty drawings would agree as well, so the unclipped one must have ink.
    EXPECT_GT(inked[0], 0);
    EXPECT_EQ(inked[1], inked[0]) << "scale " << c.viewport << "/" << c.window << ", height "
                                  << c.height;
  }
}

TEST_F(GdiTextBox, PathEllipsisKeepsTheLastPartInsideTheBox) {
  ImageDC image(120, 30);
  HFONT font = Font(-14);
  SelectObject(image.dc(), font);
  SetBkMode(image.dc(), TRANSPARENT);
  RECT r{0, 0, 120, 30};
  // DT_PATH_ELLIPSIS puts dots in the middle of a path that is too long and keeps what follows the
  // last backslash, as far as it fits.
  DrawTextW(image.dc(), u"C:\\a\\very\\long\\folder\\name\\file.txt", -1, &r,
            DT_SINGLELINE | DT_NOPREFIX | DT_PATH_ELLIPSIS);
  RECT ink;
  ASSERT_TRUE(image.InkBox(&ink));
  EXPECT_LE(ink.right, 120);
  // Ink past the middle of the box shows that the text did not stop at the dots.
  EXPECT_GT(ink.right, 60) << "the file name is drawn after the dots";
  SelectObject(image.dc(), GetStockObject(SYSTEM_FONT));
  DeleteObject(font);
}

}  // namespace

namespace {

TEST_F(GdiText, MetafileRecordsText) {
  // Without a file name the metafile is kept in memory.
  HDC meta = CreateMetaFileA(nullptr);
  HFONT font = Font(-24);
  SelectObject(meta, font);
  SetBkMode(meta, TRANSPARENT);
  SetTextColor(meta, kRed);
  ASSERT_TRUE(TextOutW(meta, 10, 10, u"Hi", 2));
  SelectObject(meta, GetStockObject(SYSTEM_FONT));
  // The font is gone before the record is closed and played, so playback has to work from the
  // recorded description and not from this handle.
  DeleteObject(font);
  // Closing ends the recording DC and hands over the metafile, which the test then owns and
  // deletes after playing it.
  HMETAFILE mf = CloseMetaFile(meta);
  ImageDC image(100, 60);
  ASSERT_TRUE(PlayMetaFile(image.dc(), mf));
  DeleteMetaFile(mf);
  RECT ink;
  ASSERT_TRUE(image.InkBox(&ink));
  // The text was recorded at (10, 10) with the default top left alignment, so its ink starts at or
  // beyond that point.
  EXPECT_GE(ink.left, 10);
  EXPECT_GE(ink.top, 10);
}

}  // namespace

namespace {

// Texts given to PolyTextOutA land on exactly the pixels that one TextOutA each would
// give, whatever the font's width, turn or lines, the alignment, background or transform.
TEST_F(GdiText, PolyTextOutDrawsAsOneTextOutEach) {
  struct Case {
    const char* name;
    int height, width, escapement;
    UINT align;
    bool underline, opaque;
    float scale;
  };
  const Case cases[] = {
      {"plain", -20, 0, 0, TA_BASELINE, false, false, 1},
      {"narrowed", -20, 5, 0, TA_BASELINE, false, false, 1},
      {"widened", -17, 23, 0, TA_TOP, false, false, 1},
      {"turned", -20, 0, 300, TA_BASELINE | TA_CENTER, false, false, 1},
      {"underlined", -20, 0, 0, TA_BASELINE, true, false, 1},
      {"opaque", -20, 0, 0, TA_BOTTOM | TA_RIGHT, false, true, 1},
      {"world scaled", -13, 9, 0, TA_BASELINE, false, false, 1.7f},
  };
  // Single characters as Draw text places them, some touching, a space, two bytes of the
  // upper half and a pair that a shaper could join.
  const char* const texts[] = {"W", "a", " ", "\xE9", "\x80", "fi", "g", "W"};
  // One x for each text. The y goes through 40, 41 and 42 in turn, so the items of one call do not
  // share a single base line.
  const int xs[] = {20, 37, 49, 55, 68, 84, 101, 103};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Sets up the DC identically for both ways of drawing, so any difference in pixels comes from
    // the text calls.
    auto draw = [&](ImageDC& image, bool together) {
      HDC dc = image.dc();
      LOGFONTW lf{};
      lf.lfHeight = c.height;
      lf.lfWidth = c.width;
      lf.lfEscapement = c.escapement;
      lf.lfUnderline = c.underline;
      lf.lfWeight = FW_NORMAL;
      const char16_t face[] = u"DejaVu Sans";
      std::memcpy(lf.lfFaceName, face, sizeof face);
      HFONT font = CreateFontIndirectW(&lf);
      SelectObject(dc, font);
      SetTextAlign(dc, c.align);
      SetBkMode(dc, c.opaque ? OPAQUE : TRANSPARENT);
      SetBkColor(dc, kGreen);
      SetTextColor(dc, kBlue);
      if (c.scale != 1) {
        SetGraphicsMode(dc, GM_ADVANCED);
        // The shift of 0.25 and the scale of 1.7 put glyphs at fractions of a pixel, where
        // rounding each text differently would show. The last x lands at 103 * 1.7 + 0.25, about
        // 175, well inside the image.
        const XFORM scale{c.scale, 0, 0, c.scale, 0.25f, 0};
        SetWorldTransform(dc, &scale);
      }
      std::vector<POLYTEXTA> places;
      for (size_t i = 0; i < std::size(texts); ++i) {
        const UINT n = UINT(std::strlen(texts[i]));
        if (together) {
          // No flags, an empty rectangle and no advances: the plain form of an item, which the
          // next test shows to be the one accepted.
          places.push_back({xs[i], 40 + int(i % 3), n, texts[i], 0, {}, nullptr});
        } else {
          EXPECT_TRUE(TextOutA(dc, xs[i], 40 + int(i % 3), texts[i], int(n)));
        }
      }
      if (together) {
        EXPECT_TRUE(PolyTextOutA(dc, places.data(), int(places.size())));
      }
      SelectObject(dc, GetStockObject(SYSTEM_FONT));
      DeleteObject(font);
    };
    ImageDC apart(260, 90), together(260, 90);
    draw(apart, false);
    draw(together, true);
    int differing = 0, ink = 0;
    for (int y = 0; y < 90; ++y)
      for (int x = 0; x < 260; ++x) {
        differing += apart.At(x, y) != together.At(x, y);
        // Counted on one image only; with no differing pixels the other has the same ink.
        ink += apart.At(x, y) != kWhite;
      }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(ink, 100) << "the texts were drawn";
  }
}

TEST_F(GdiText, PolyTextOutRefusesWhatItDoesNotDraw) {
  ImageDC image(100, 60);
  HFONT font = Font(-20);
  SelectObject(image.dc(), font);
  const int advances[] = {10};
  // The first item could be drawn, but the flag on the second must refuse the whole call, so not
  // even the A may appear.
  const POLYTEXTA flagged[] = {{10, 40, 1, "A", 0, {}, nullptr}, {30, 40, 1, "B", 4 /* ETO_CLIPPED */, {}, nullptr}};
  // Spacing given by the caller is refused even when the flags are 0.
  const POLYTEXTA spaced[] = {{10, 40, 1, "A", 0, {}, advances}};
  const POLYTEXTA missing[] = {{10, 40, 1, nullptr, 0, {}, nullptr}};
  EXPECT_FALSE(PolyTextOutA(image.dc(), flagged, 2));
  EXPECT_FALSE(PolyTextOutA(image.dc(), spaced, 1));
  EXPECT_FALSE(PolyTextOutA(image.dc(), missing, 1));
  EXPECT_FALSE(PolyTextOutA(image.dc(), nullptr, 1));
  // With a count of 0 there is nothing to read, so a null array is a success here and a failure
  // with a count of 1.
  EXPECT_TRUE(PolyTextOutA(image.dc(), nullptr, 0));
  EXPECT_EQ(image.Count(kWhite), 100 * 60) << "nothing is drawn of a refused call";
  SelectObject(image.dc(), GetStockObject(SYSTEM_FONT));
  DeleteObject(font);
}

}  // namespace
