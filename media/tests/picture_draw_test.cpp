/*
 * Checks how Draw diagrams are walked, measured, fitted and painted. A diagram is a 40-byte header
 * followed by a chain of objects that carry their own size, so malformed chains are made by
 * overwriting a size word. TestDiagram builds the bytes, HeldDiagram holds them as the DrawDiag
 * that the functions take, and Record notes the offsets a walk reports. The picture tests go
 * through CaaMFPicAFF instead, loaded with LoadAff.
 */
#include <cairo.h>
#include <gtest/gtest.h>

#include <vector>

#include "base/files/mem_file.h"
#include "media/items/media.h"
#include "media/picture/draw_diagram.h"
#include "media/picture/drawing_context.h"
#include "media/picture/logical_palette.h"
#include "media/picture/picture_aff.h"
#include "platform/gdi/gdi.h"
#include "riscos/quillon/tests/draw_test_diagrams.h"

namespace {

struct Visit {
  std::vector<int32_t> offsets;
  // What Record returns for a group: 1 lets the walk go on to its children, 0 takes it past them.
  int32_t skipGroupsAnswer = 1;
};

int32_t Record(DrawDiag& d, int32_t offset, int32_t end, void* user) {
  auto* v = static_cast<Visit*>(user);
  v->offsets.push_back(offset);
  return CaaDrawFileObjectType(d, offset) == kDrawGroup ? v->skipGroupsAnswer : 1;
}

// A group holding two rectangles, then a tagged object around a third, then a fourth.
struct WalkDiagram {
  TestDiagram t;
  uint32_t group, child1, child2, tagged, last;
  WalkDiagram() {
    // The size word stays 0 until the children are in place; it then becomes 36 + 2 * 96 = 228.
    group = t.Add({kDrawGroup, 0, 0, 0, 0, 0, 0x20202020, 0x20202020, 0x20202020});
    child1 = t.AddRectangle(0, 0, 100, 100, 0, kDrawNone);
    child2 = t.AddRectangle(0, 0, 200, 200, 0, kDrawNone);
    t.Put(group + 4, static_cast<int32_t>(child2 + 96 - group));
    tagged = t.Add({kDrawTagged, 0, 0, 0, 10, 10, 1234});
    TestDiagram inner;
    // The nested rectangle is built in a diagram of its own and copied from its offset on, which
    // leaves that diagram's header behind. The tagged object then measures 28 + 96 = 124 bytes.
    const uint32_t r = inner.AddRectangle(0, 0, 10, 10, 0, kDrawNone);
    t.AddRaw(std::vector<uint8_t>(inner.bytes().begin() + r, inner.bytes().end()));
    t.Put(tagged + 4, static_cast<int32_t>(t.bytes().size() - tagged));
    last = t.AddRectangle(5, 5, 6, 6, kDrawNone, kDrawNone);
  }
};

TEST(PictureDrawWalk, GroupsAreEnteredUnlessSkippedAndTaggedObjectsAreNot) {
  WalkDiagram w;
  HeldDiagram d(w.t.bytes());
  Visit all;
  EXPECT_EQ(CaaDrawFileForEachObject(*d.get(), -1, -1, Record, &all), 1);
  EXPECT_EQ(all.offsets,
            (std::vector<int32_t>{int32_t(w.group), int32_t(w.child1), int32_t(w.child2),
                                  int32_t(w.tagged), int32_t(w.last)}));
  Visit skipped;
  skipped.skipGroupsAnswer = 0;
  CaaDrawFileForEachObject(*d.get(), -1, -1, Record, &skipped);
  EXPECT_EQ(skipped.offsets,
            (std::vector<int32_t>{int32_t(w.group), int32_t(w.tagged), int32_t(w.last)}));
}

TEST(PictureDrawWalk, MalformedObjectSizesEndTheWalk) {
  struct Case {
    const char* what;
    int32_t size;
  };
  // Object sizes of the second rectangle (the first one is 96 bytes at offset 40).
  const Case cases[] = {{"zero", 0},
                        {"below 8", 4},
                        {"boxed below 24", 16},
                        {"not a multiple of 4", 50},
                        {"past the end", 4000}};
  for (const Case& c : cases) {
    TestDiagram t;
    t.AddRectangle(0, 0, 10, 10, 0, kDrawNone);
    const uint32_t bad = t.AddRectangle(0, 0, 10, 10, 0, kDrawNone);
    t.Put(bad + 4, c.size);
    HeldDiagram d(t.bytes());
    Visit v;
    EXPECT_EQ(CaaDrawFileForEachObject(*d.get(), -1, -1, Record, &v), -1) << c.what;
    // The first rectangle is reported and the damaged one never is, so a size is checked before
    // the callback sees the object.
    EXPECT_EQ(v.offsets, std::vector<int32_t>{40}) << c.what;
  }
  // A child reaching past its group's end.
  WalkDiagram w;
  // A size of 124 is a multiple of 4 and stays inside the file; it is wrong only because it runs
  // 28 bytes past the group. The group and its first child are still reported.
  w.t.Put(w.child2 + 4, 96 + 28);
  HeldDiagram d(w.t.bytes());
  Visit v;
  EXPECT_EQ(CaaDrawFileForEachObject(*d.get(), -1, -1, Record, &v), -1);
  EXPECT_EQ(v.offsets.size(), 2u);
}

TEST(PictureDrawBoxes, VisibleBoxLeavesOutTransparentPathsAndEmptyGroupsAreEmpty) {
  TestDiagram t;
  t.AddRectangle(0, 0, 100, 100, kDrawNone, kDrawNone);
  HeldDiagram transparent(t.bytes());
  const DrawBox none = CaaDrawFileVisibleBox(*transparent.get(), -1, -2);
  EXPECT_EQ(none.x0, kDrawEmptyLow);
  EXPECT_EQ(none.x1, kDrawEmptyHigh);
  // Fill 0 is a colour, not the absence of one, so this rectangle alone sets the box; the larger
  // transparent one would have stretched it to 0..100.
  t.AddRectangle(10, 20, 30, 40, 0, kDrawNone);
  HeldDiagram visible(t.bytes());
  const DrawBox box = CaaDrawFileVisibleBox(*visible.get(), -1, -2);
  EXPECT_EQ(box.x0, 10);
  EXPECT_EQ(box.y1, 40);

  TestDiagram g;
  // The group starts with a box of 1, 2, 3, 4, so a recomputation that passed over childless
  // groups would leave the 1 behind.
  const uint32_t group = g.Add({kDrawGroup, 0, 1, 2, 3, 4, 0, 0, 0});
  DrawBox out;
  CaaDrawFileRecomputeBoxes(g.bytes().data(), int32_t(g.bytes().size()), 40,
                            int32_t(g.bytes().size()), out);
  EXPECT_EQ(out.x0, kDrawEmptyLow);
  EXPECT_EQ(g.Get(group + 8), kDrawEmptyLow);  // the group's own box is empty too
}

TEST(PictureDrawTransform, FitWithAspectPlacesTwoByOneInchesInASquare) {
  const DrawBox box{0, 0, 92160, 46080};
  DrawTransform t;
  // At 46080 units to the inch the box is 2 x 1 inches and becomes 200 x 100 pixels. Results are
  // in 1/256 pixel: a = 200 * 256 / 92160 * 65536 = 36409, rounded, and f = 150 * 256 puts the
  // bottom edge at 150. d is negative because diagram y runs upwards.
  CaaDrawFitTransform(box, RECT{0, 0, 200, 200}, 96, 96, 0x2210, 1, t);
  EXPECT_EQ(t.a, 36409);
  EXPECT_EQ(t.d, -36409);
  EXPECT_EQ(t.b, 0);
  EXPECT_EQ(t.c, 0);
  EXPECT_EQ(t.e, 0);
  EXPECT_EQ(t.f, 38400);
  RECT r;
  CaaDrawApplyTransform(t, box, r);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.right, 200);
  // (38400 - 46080 * 36409 / 65536) / 256 comes to 49.9997, and the fraction is cut off.
  EXPECT_EQ(r.top, 49);  // the 16.16 scale rounds a little below 200 / 92160
  EXPECT_EQ(r.bottom, 150);
  DrawTransform turned;
  CaaDrawRotatedFitTransform(box, RECT{0, 0, 200, 200}, 96, 96, 0x2210, 1, turned, 0);
  EXPECT_EQ(turned.a, t.a);
  EXPECT_EQ(turned.b, t.b);
  EXPECT_EQ(turned.c, t.c);
  EXPECT_EQ(turned.d, t.d);
  EXPECT_EQ(turned.e, t.e);
  EXPECT_EQ(turned.f, t.f);
}

TEST(PictureDrawVerify, ShortBlocksAndWrongSignaturesAreRefusedBeforeTheLibrary) {
  TestDiagram t;
  t.AddRectangle(0, 0, 10, 10, 0, kDrawNone);
  std::vector<uint8_t> shortBytes(t.bytes().begin(), t.bytes().begin() + 39);
  HeldDiagram tooShort(shortBytes);
  EXPECT_EQ(CaaDrawFileVerify(nullptr, *tooShort.get(), 1, 1, 1, 0), 0);
  // Neither case nor the last letter may differ: the four bytes are compared exactly.
  for (const char* magic : {"draw", "Drax", "DRAW"}) {
    std::vector<uint8_t> bytes = t.bytes();
    std::memcpy(bytes.data(), magic, 4);
    HeldDiagram d(bytes);
    EXPECT_EQ(CaaDrawFileVerify(nullptr, *d.get(), 1, 1, 1, 0), 0) << magic;
  }
}

bool LoadAff(CaaMFPicAFF& pic, const std::vector<uint8_t>& bytes) {
  CxxMemFile file;
  file.Write(bytes.data(), uint32_t(bytes.size()));
  file.Seek(0);
  return pic.LoadFromMemFile(file, uint32_t(bytes.size()));
}

TEST(PictureDrawFile, KeepingAspectDrawsTwoByOneInchesAcrossASquare) {
  TestDiagram t;
  t.AddRectangle(0, 0, 92160, 46080, 0x0000FF00 /* red */, kDrawNone);
  CaaMFPicAFF pic;
  ASSERT_TRUE(LoadAff(pic, t.bytes()));
  EXPECT_EQ(pic.GetBox().right, 92160);
  EXPECT_EQ(pic.GetBox2().bottom, 46080);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 200, 200);
  HDC hdc = GdiCreateSurfaceDC(surface, 96, 0);
  CaaDC dc(hdc);
  dc.FillRect(RECT{0, 0, 200, 200}, RGB(255, 255, 255));
  RECT r;
  pic.GetDrawRect(r, dc, RECT{0, 0, 200, 200}, false, true);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.right, 200);
  EXPECT_EQ(r.bottom, 150);
  ASSERT_TRUE(pic.Draw(dc, RECT{0, 0, 200, 200}, false, true));
  EXPECT_EQ(GdiGetDevicePixel(hdc, 100, 100) & 0xFFFFFF, RGB(255, 0, 0));
  // The picture covers rows 50 to 150; samples lie a few pixels inside and outside each edge,
  // clear of rounding.
  EXPECT_EQ(GdiGetDevicePixel(hdc, 100, 52) & 0xFFFFFF, RGB(255, 0, 0));
  EXPECT_EQ(GdiGetDevicePixel(hdc, 100, 147) & 0xFFFFFF, RGB(255, 0, 0));
  EXPECT_EQ(GdiGetDevicePixel(hdc, 100, 46) & 0xFFFFFF, RGB(255, 255, 255));
  EXPECT_EQ(GdiGetDevicePixel(hdc, 100, 153) & 0xFFFFFF, RGB(255, 255, 255));
  DeleteDC(hdc);
  cairo_surface_destroy(surface);

  CaaLogicalPalette palette;
  pic.CollectColours(palette);
  // The diagram's red is collected (and, being one of the default colours, is fixed).
  bool red = false;
  for (int32_t i = 0; i < palette.GetSize(); ++i) {
    const PALETTEENTRY& c = palette.GetAt(i)->m_colour;
    red = red || (c.peRed == 255 && c.peGreen == 0 && c.peBlue == 0);
  }
  EXPECT_TRUE(red);
  EXPECT_EQ(palette.GetSize(), 20);
}

TEST(PictureDrawFile, EmptyPicturesAreTheSameAndNotDrawFilesAreRefused) {
  CaaMedia a, b;
  ASSERT_TRUE(a.SetKind(kCaaKindAFF));
  ASSERT_TRUE(b.SetKind(kCaaKindAFF));
  EXPECT_TRUE(a.GetFormat()->IsSameMedia(&b));
  CaaMFPicAFF pic;
  // Long enough for a header but without the signature, and the refusal leaves no diagram handle
  // behind.
  EXPECT_FALSE(LoadAff(pic, std::vector<uint8_t>(100, 0)));
  EXPECT_EQ(pic.GetDiagram().handle, nullptr);
}

}  // namespace
