// SVG pictures as a media format: placement, drawing, the second box, bytes and archives.
#include <gtest/gtest.h>

#include <cairo.h>

#include <string>
#include <vector>

#include "base/persist/archive_error.h"
#include "base/persist/memory_archive.h"
#include "media/items/media.h"
#include "media/picture/drawing_context.h"
#include "media/svg/svg_picture.h"
#include "platform/gdi/gdi.h"

namespace {

// A white surface with a device context on it, both owned here and released together. A CaaDC
// built on dc() must not be used after this object is gone.
class ImageDC {
 public:
  ImageDC(int w, int h) : w_(w), h_(h) {
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    cairo_t* cr = cairo_create(surface_);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_destroy(cr);
    dc_ = GdiCreateSurfaceDC(surface_, 96, 0);
  }
  // The context goes first because it still refers to the surface.
  ~ImageDC() {
    DeleteDC(dc_);
    cairo_surface_destroy(surface_);
  }
  HDC dc() const { return dc_; }
  // Takes device pixels, not logical units, so a test that sets a mapping mode still addresses the
  // real surface.
  COLORREF Pixel(int x, int y) const { return GdiGetDevicePixel(dc_, x, y); }

 private:
  int w_, h_;
  cairo_surface_t* surface_;
  HDC dc_;
};

constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kRed = 0x0000FF;  // COLORREF byte order

// Loading reads from the current position, which stands at the end after the write; without the
// rewind no bytes would be left to read.
bool Load(CaaMFPicSVG& picture, const std::string& svg) {
  CxxMemFile file;
  file.Write(svg.data(), static_cast<uint32_t>(svg.size()));
  file.Seek(0);
  return picture.LoadFromMemFile(file, static_cast<uint32_t>(svg.size()));
}

const char kWide[] =
    "<svg width='200' height='100'><rect width='200' height='100' fill='red'/></svg>";

// The scale is 100/200, so the drawn height is 50 and the spare 50 is split into 25 above and 25
// below. Rows 10 and 90 lie in those margins, rows 30 and 70 inside the picture.
TEST(SvgPicture, WideSvgFillsTheTargetWidthCentredVertically) {
  CaaMFPicSVG picture;
  ASSERT_TRUE(Load(picture, kWide));
  EXPECT_TRUE(picture.IsVector());
  EXPECT_EQ(picture.GetBox().right, 200);
  EXPECT_EQ(picture.GetBox().bottom, 100);
  ImageDC image(100, 100);
  CaaDC dc(image.dc());
  const RECT target{0, 0, 100, 100};
  RECT out;
  ASSERT_TRUE(picture.GetDrawRect(out, dc, target, false, true));
  EXPECT_EQ(out.left, 0);
  EXPECT_EQ(out.top, 25);
  EXPECT_EQ(out.right, 100);
  EXPECT_EQ(out.bottom, 75);
  ASSERT_TRUE(picture.Draw(dc, target, false, true));
  // Finishes pending drawing before the pixels are read back.
  GdiFlush();
  EXPECT_EQ(image.Pixel(50, 10), kWhite);
  EXPECT_EQ(image.Pixel(50, 30), kRed);
  EXPECT_EQ(image.Pixel(50, 70), kRed);
  EXPECT_EQ(image.Pixel(50, 90), kWhite);
  // Without keeping the aspect the picture stretches over the whole target.
  ASSERT_TRUE(picture.GetDrawRect(out, dc, target, false, false));
  EXPECT_EQ(out.top, 0);
  EXPECT_EQ(out.bottom, 100);
}

TEST(SvgPicture, MetafileRecordsThePictureAtItsDrawnSize) {
  CaaMFPicSVG picture;
  ASSERT_TRUE(Load(picture, kWide));
  // A null name keeps the metafile in memory instead of on disk.
  HDC recording = CreateMetaFileA(nullptr);
  ASSERT_NE(recording, nullptr);
  ASSERT_EQ(GetDeviceCaps(recording, TECHNOLOGY), DT_METAFILE);
  CaaDC dc(recording);
  ASSERT_TRUE(picture.Draw(dc, RECT{0, 0, 100, 100}, false, true));
  // The items are rebuilt at the natural size afterwards.
  EXPECT_EQ(picture.GetDocument()->Image().GetWidth(), 200);
  EXPECT_EQ(picture.GetDocument()->Image().GetHeight(), 100);
  // Ends the recording and gives back the handle that can be played; the recording context is
  // finished from here on.
  HMETAFILE metafile = CloseMetaFile(recording);
  ASSERT_NE(metafile, nullptr);
  ImageDC image(100, 100);
  ASSERT_TRUE(PlayMetaFile(image.dc(), metafile));
  GdiFlush();
  // Played back, the picture fills rows 25 to 75, as a direct drawing would, so row 50 is red and
  // row 10 is still white.
  EXPECT_EQ(image.Pixel(50, 50), kRed);
  EXPECT_EQ(image.Pixel(50, 10), kWhite);
  DeleteMetaFile(metafile);
}

// The second box, 25 to 75, is stretched over the full 40 pixels. Had the whole picture been
// mapped instead, the square would cover only 10 to 30 and the pixels at 2 and 37 would stay
// white.
TEST(SvgPicture, SecondBoxMapsTheDrawnContentOntoTheTarget) {
  CaaMFPicSVG picture;
  ASSERT_TRUE(Load(picture,
                   "<svg width='100' height='100'><rect x='25' y='25' width='50' "
                   "height='50' fill='red'/></svg>"));
  EXPECT_EQ(picture.GetBox2().left, 25);
  EXPECT_EQ(picture.GetBox2().right, 75);
  ImageDC image(40, 40);
  CaaDC dc(image.dc());
  ASSERT_TRUE(picture.Draw(dc, RECT{0, 0, 40, 40}, true, true));
  GdiFlush();
  EXPECT_EQ(image.Pixel(2, 2), kRed);
  EXPECT_EQ(image.Pixel(37, 37), kRed);
}

// The comment puts 1107 bytes before the tag in the late case and 907 in the early one. A refused
// load leaves no document, and the same picture can still load afterwards.
TEST(SvgPicture, SvgTagMustAppearInTheFirst1023Bytes) {
  const std::string late = "<!--" + std::string(1100, 'x') + "-->" + kWide;
  CaaMFPicSVG picture;
  EXPECT_FALSE(Load(picture, late));
  EXPECT_EQ(picture.GetDocument(), nullptr);
  const std::string early = "<!--" + std::string(900, 'x') + "-->" + kWide;
  EXPECT_TRUE(Load(picture, early));
  EXPECT_FALSE(CaaSvgDocument::LooksLikeSvg(reinterpret_cast<const uint8_t*>("<html>"), 6));
}

TEST(SvgPicture, ShortMemFileIsRefusedAndPositionKept) {
  CxxMemFile file;
  const std::string svg = kWide;
  file.Write(svg.data(), static_cast<uint32_t>(svg.size()));
  // Three bytes in, the rest of the file is three bytes shorter than the length asked for.
  file.Seek(3);
  CaaMFPicSVG picture;
  EXPECT_FALSE(picture.LoadFromMemFile(file, static_cast<uint32_t>(svg.size())));
  EXPECT_EQ(file.Position(), 3u);
}

TEST(SvgPicture, IdenticalBytesAreTheSameMedia) {
  CaaMedia a, b, c;
  for (CaaMedia* m : {&a, &b, &c}) {
    // The kind has to be set before CreateFormat, which makes the format object for it; the casts
    // below rely on that object being a CaaMFPicSVG.
    ASSERT_TRUE(m->SetKind(kCaaKindSVG));
    ASSERT_TRUE(m->CreateFormat());
  }
  ASSERT_TRUE(Load(*dynamic_cast<CaaMFPicSVG*>(a.GetFormat()), kWide));
  ASSERT_TRUE(Load(*dynamic_cast<CaaMFPicSVG*>(b.GetFormat()), kWide));
  ASSERT_TRUE(Load(*dynamic_cast<CaaMFPicSVG*>(c.GetFormat()), "<svg width='1' height='1'/>"));
  // a and b were loaded separately, so the match comes from their content and not from a shared
  // document.
  EXPECT_TRUE(a.GetFormat()->IsSameMedia(&b));
  EXPECT_FALSE(a.GetFormat()->IsSameMedia(&c));
}

// The output is the markup alone, with no length or header in front, so a reader has to be told
// the size, as ReadFrom is here.
TEST(SvgPicture, ArchiveKeepsTheBytesUnchanged) {
  CaaMFPicSVG picture;
  ASSERT_TRUE(Load(picture, kWide));
  CxxMemoryArchive out;
  ASSERT_TRUE(picture.WriteTo(out));
  std::vector<uint8_t> bytes = out.GetBytes();
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), kWide);
  CxxMemoryArchive in(bytes);
  CaaMFPicSVG copy;
  ASSERT_TRUE(copy.ReadFrom(in, static_cast<uint32_t>(bytes.size())));
  EXPECT_TRUE(copy.GetDocument()->SameBytes(*picture.GetDocument()));
  // A length beyond the bytes left is refused before anything is allocated.
  CxxMemoryArchive short_in(bytes);
  CaaMFPicSVG refused;
  EXPECT_FALSE(refused.ReadFrom(short_in, 1u << 30));
}

TEST(SvgPicture, LegacyReadFailureIsATransferError) {
  // The leading 10 equals the number of characters that follow, so the data is not cut short; the
  // text simply holds no svg tag.
  std::vector<uint8_t> bytes = {10, 0, 0, 0, 'n', 'o', 't', ' ', 's', 'v', 'g', '!', '!', '!'};
  CxxMemoryArchive in(bytes);
  CaaMFPicSVG picture;
  try {
    picture.ReadLegacyData(in);
    // Reached only when ReadLegacyData returns normally. The archive is declared outside the try
    // block so that its error code can still be read in the handler.
    FAIL() << "no failure raised";
  } catch (const CxxArchiveException&) {
    EXPECT_EQ(in.GetError(), kArchiveTransfer);
  }
}

// The square takes the shorter side and half of what is spare goes before it: 100 by 60 leaves 40,
// so it starts at 20. With an odd remainder the half is cut down: 20 by 41 leaves 21, so the top
// is 10 + 10 = 20.
TEST(SvgPicture, CentredSquareSitsInTheMiddleOfTheLongerSide) {
  RECT out;
  CaaCentredSquare(RECT{0, 0, 100, 60}, out);
  EXPECT_EQ(out.left, 20);
  EXPECT_EQ(out.right, 80);
  EXPECT_EQ(out.top, 0);
  EXPECT_EQ(out.bottom, 60);
  CaaCentredSquare(RECT{10, 10, 30, 51}, out);
  EXPECT_EQ(out.top, 20);
  EXPECT_EQ(out.bottom, 40);
}

// A transparent picture on a zoomed view is drawn as sharply as the device allows: the edge
// of a circle crosses at most two part-covered pixels, not an enlarged block of them.
TEST(SvgPicture, TransparentDrawingIsRasterisedAtTheDeviceSize) {
  const char circle[] =
      "<svg width='100' height='100'><circle cx='50' cy='50' r='40' fill='red'/></svg>";
  CaaMFPicSVG picture;
  ASSERT_TRUE(Load(picture, circle));
  struct Case {
    int zoom;
  };
  for (const Case c : {Case{1}, Case{4}, Case{8}}) {
    // The target stays 25 logical units wide while the surface grows to 25, 100 and 200 pixels.
    const int side = 25 * c.zoom;
    ImageDC image(side, side);
    // Must come before the two extents, which are ignored in the fixed mapping modes such as the
    // default one.
    SetMapMode(image.dc(), MM_ANISOTROPIC);
    SetWindowExtEx(image.dc(), 25, 25, nullptr);
    SetViewportExtEx(image.dc(), side, side, nullptr);
    CaaDC dc(image.dc());
    ASSERT_TRUE(picture.DrawTransparent(dc, RECT{0, 0, 25, 25}, false, true, kWhite));
    GdiFlush();
    int partial = 0, red = 0;
    for (int x = 0; x < side; ++x) {
      // The middle row crosses the circle's edge twice, hence the limit of 4 part-covered pixels.
      // A 25-pixel drawing enlarged 8 times would turn a single one into a run of 8.
      const COLORREF p = image.Pixel(x, side / 2);
      if (p == kRed) {
        ++red;
      } else if (p != kWhite) {
        ++partial;
      }
    }
    EXPECT_LE(partial, 4) << "zoom " << c.zoom;
    // The diameter is 80 of the picture's 100 units, so at zoom 4 about 80 of the 100 pixels are
    // red.
    EXPECT_NEAR(red, side * 8 / 10, 3) << "zoom " << c.zoom;
    // The picture's background colour stays the view's own.
    EXPECT_EQ(image.Pixel(1, 1), kWhite);
  }
}

// A picture is rasterised once for each size it is shown at and copied after that; new
// bytes bring a new picture and no old copy.
TEST(SvgPicture, CopiesAreMadeOncePerSizeAndGoWithThePicture) {
  CaaMFPicSVG picture;
  ASSERT_TRUE(Load(picture, kWide));
  ImageDC image(120, 120);
  CaaDC dc(image.dc());
  // Asks the picture for its document on each call, because loading new bytes replaces the
  // document and its count with it.
  const auto renders = [&picture] { return picture.GetDocument()->Copies().GetRenderCount(); };
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(picture.Draw(dc, RECT{0, 0, 100, 100}, false, true));
  EXPECT_EQ(renders(), 1);
  // Moved by whole pixels, the copy serves; another size makes its own.
  ASSERT_TRUE(picture.Draw(dc, RECT{7, 3, 107, 103}, false, true));
  EXPECT_EQ(renders(), 1);
  ASSERT_TRUE(picture.Draw(dc, RECT{0, 0, 60, 60}, false, true));
  ASSERT_TRUE(picture.Draw(dc, RECT{0, 0, 100, 100}, false, true));
  // Two rather than three: the copy for 100 by 100 was kept while the 60 by 60 one was made, and
  // it serves again.
  EXPECT_EQ(renders(), 2);
  ASSERT_TRUE(Load(picture, "<svg width='200' height='100'><rect width='200' height='100' "
                            "fill='blue'/></svg>"));
  ASSERT_TRUE(picture.Draw(dc, RECT{0, 0, 100, 100}, false, true));
  GdiFlush();
  EXPECT_EQ(image.Pixel(50, 50), 0xFF0000u) << "the new picture's blue";
  // The new document counts from zero, so its first drawing makes this 1.
  EXPECT_EQ(renders(), 1);
}

// Where a copy would not give the pixels of the picture drawn there, none is made: on a
// printer's page, turned by a world transform, or on a surface moved by half a pixel.
TEST(SvgPicture, NoCopyWhereItWouldNotMatch) {
  // One picture serves all three cases and its count only adds up, so a copy made in any of them
  // would show in the last check too.
  CaaMFPicSVG picture;
  ASSERT_TRUE(Load(picture, kWide));
  const RECT target{0, 0, 100, 100};
  {
    HDC page = GdiCreatePageDC(400, 400, 300);
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(GetDeviceCaps(page, TECHNOLOGY), DT_RASPRINTER);
    CaaDC dc(page);
    ASSERT_TRUE(picture.Draw(dc, target, false, true));
    DeleteDC(page);
  }
  EXPECT_EQ(picture.GetDocument()->Copies().GetRenderCount(), 0) << "printer";
  {
    ImageDC image(200, 200);
    // SetWorldTransform fails unless the context is in advanced mode first.
    SetGraphicsMode(image.dc(), GM_ADVANCED);
    // A pure rotation, since 0.8 and 0.6 squared add up to 1. The shift of 100 keeps the turned
    // target on the surface: its corner 0,100 lands at x = 100 - 60 = 40.
    const XFORM turn{0.8f, 0.6f, -0.6f, 0.8f, 100, 0};
    ASSERT_TRUE(SetWorldTransform(image.dc(), &turn));
    CaaDC dc(image.dc());
    ASSERT_TRUE(picture.Draw(dc, target, false, true));
  }
  EXPECT_EQ(picture.GetDocument()->Copies().GetRenderCount(), 0) << "turned";
  {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 200, 200);
    // The half-pixel offset puts the whole-numbered edges of the target between device pixels,
    // where a copy aligned to whole pixels would differ from a straight drawing.
    cairo_surface_set_device_offset(surface, 0.5, 0);
    HDC shifted = GdiCreateSurfaceDC(surface, 96, 0);
    CaaDC dc(shifted);
    ASSERT_TRUE(picture.Draw(dc, target, false, true));
    DeleteDC(shifted);
    cairo_surface_destroy(surface);
  }
  EXPECT_EQ(picture.GetDocument()->Copies().GetRenderCount(), 0);
}

}  // namespace
