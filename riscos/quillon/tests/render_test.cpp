/*
 * Checks the rendering of whole diagrams: clip boxes, colour mapping, object ranges, nesting,
 * device context state and failures. A test builds a TestDiagram, puts its bytes in a HeldDiagram,
 * either itself or through the fixture's Render, and probes pixels of a RenderSurface. The view
 * has y growing upwards, so positions go through X and Y, which turn pixels counted from the top
 * left into draw units. The colour mapping outlives a render, so it is set beforehand and put back
 * after each test.
 */
#include <gtest/gtest.h>

#include "riscos/quillon/tests/draw_test_diagrams.h"
#include "riscos/quillon/tests/render_surface.h"

namespace {
constexpr uint32_t kRed = 0x0000FF00u;   // colour words: 0xBBGGRR00
constexpr uint32_t kBlue = 0xFF000000u;
// The same colours as the words above, as they are read back from pixels: 0x00BBGGRR, without the
// low zero byte.
constexpr COLORREF kRedRef = 0x0000FF, kBlueRef = 0xFF0000, kWhiteRef = 0xFFFFFF, kBlackRef = 0;
// 256 draw units to a pixel, y up from the bottom of a 100-pixel surface.
constexpr DrawTransform kView{0x10000, 0, 0, -0x10000, 0, 100 * 256};
constexpr int32_t kPx = 256;

// Device pixels (x, y from the top) to draw units.
int32_t X(int x) { return x * kPx; }
// Undoes the flip in kView: row 10 gives 90 * 256 = 23040 units, and the view maps that to 25600 -
// 23040 = 2560, which is pixel 10.
int32_t Y(int y) { return (100 - y) * kPx; }

class DrawRender : public ::testing::Test {
 protected:
  // Keeps a mapping set in one test from colouring the next.
  void TearDown() override { Draw_SetColourMapping(kDrawMapNone, 0); }
  // A diagram with one filled rectangle over pixels 10..50 and its header box.
  static TestDiagram Rectangle(uint32_t fill, uint32_t outline = kDrawNone) {
    TestDiagram t;
    // Y(50) comes before Y(10) because it is the smaller value in draw units (12800 against
    // 23040), so the box runs from low to high.
    t.AddRectangle(X(10), Y(50), X(50), Y(10), fill, outline);
    t.SetBox(X(10), Y(50), X(50), Y(10));
    return t;
  }
  BOOL Render(TestDiagram& t, RenderSurface& s) {
    HeldDiagram d(t.bytes());
    DrawError error{};
    return Draw_RenderDiag(d.get(), s.dc(), s.Clip(), &kView, &error);
  }
};

TEST_F(DrawRender, AFilledRectangleRendersToAnImageSurface) {
  TestDiagram t = Rectangle(kRed);
  RenderSurface s(100, 100);
  ASSERT_TRUE(Render(t, s));
  EXPECT_EQ(s.Pixel(30, 30), kRedRef);
  EXPECT_EQ(s.Pixel(12, 48), kRedRef);
  EXPECT_EQ(s.Pixel(80, 80), kWhiteRef);
  EXPECT_EQ(s.Pixel(5, 30), kWhiteRef);
}

TEST_F(DrawRender, AClipBoxOutsideTheDiagramDrawsNothingAndSucceeds) {
  TestDiagram t = Rectangle(kRed);
  HeldDiagram d(t.bytes());
  RenderSurface s(100, 100);
  // The rectangle ends at pixel 50 on both axes, so this box shares nothing with it.
  const int32_t clip[4] = {60, 60, 90, 90};
  DrawError error{};
  ASSERT_TRUE(Draw_RenderDiag(d.get(), s.dc(), clip, &kView, &error));
  EXPECT_EQ(s.Pixel(30, 30), kWhiteRef);
}

TEST_F(DrawRender, ASingularViewClipsWithTheIdentityAsItsInverse) {
  TestDiagram t = Rectangle(kRed);
  HeldDiagram d(t.bytes());
  RenderSurface s(100, 100);
  const DrawTransform singular{0, 0, 0, 0, 0, 0};
  DrawError error{};
  // The clip box in pixels times 256 meets the rectangle's draw units, so it is drawn (to a
  // point) and the render succeeds; a clip box beyond it draws nothing, also successfully.
  EXPECT_TRUE(Draw_RenderDiag(d.get(), s.dc(), s.Clip(), &singular, &error));
  // 1000 * 256 = 256000 units, far above the rectangle's largest coordinate of 23040.
  const int32_t far[4] = {1000, 1000, 2000, 2000};
  EXPECT_TRUE(Draw_RenderDiag(d.get(), s.dc(), far, &singular, &error));
  EXPECT_EQ(s.Pixel(30, 30), kWhiteRef);
}

TEST_F(DrawRender, ColourMappingChangesFillsAsTheFlagsSay) {
  struct Case { const char* what; uint32_t fill; int32_t flags; COLORREF colour, expected; };
  const Case cases[] = {
      {"no mapping", kRed, kDrawMapNone, 0, kRedRef},
      {"single colour", kRed, kDrawMapSingleColour, kBlackRef, kBlackRef},
      {"no fills", kRed, kDrawMapNoFill, 0, kWhiteRef},
      {"transparent fill stays out", kDrawNone, kDrawMapNone, 0, kWhiteRef},
      {"transparent fill drawn in the single colour", kDrawNone,
       kDrawMapSingleColour | kDrawMapDrawTransparent, kBlueRef, kBlueRef},
  };
  for (auto& c : cases) {
    // Set anew for each case, so no case depends on the flags of the one before.
    Draw_SetColourMapping(c.flags, c.colour);
    TestDiagram t = Rectangle(c.fill);
    RenderSurface s(100, 100);
    ASSERT_TRUE(Render(t, s)) << c.what;
    EXPECT_EQ(s.Pixel(30, 30), c.expected) << c.what;
  }
}

TEST_F(DrawRender, RangesDrawOnlyTheirObjects) {
  TestDiagram t;
  t.AddRectangle(X(10), Y(50), X(40), Y(10), kRed, kDrawNone);
  t.AddRectangle(X(60), Y(50), X(90), Y(10), kBlue, kDrawNone);
  t.SetBox(X(10), Y(50), X(90), Y(10));
  HeldDiagram d(t.bytes());
  ASSERT_TRUE(Draw_SetFontTables(d.get()));
  struct Case { int32_t first, last; COLORREF left, right; };
  // In this diagram of two objects -1 selects the first and -2 the last, so (-1, -2) draws both
  // and equal values draw one. In the last pair the start lies after the end, which draws nothing
  // and still succeeds.
  const Case cases[] = {{-1, -2, kRedRef, kBlueRef}, {-2, -2, kWhiteRef, kBlueRef},
                        {-1, -1, kRedRef, kWhiteRef}, {200, 40, kWhiteRef, kWhiteRef}};
  for (auto& c : cases) {
    RenderSurface s(100, 100);
    DrawError error{};
    ASSERT_TRUE(Draw_RenderRange(d.get(), s.dc(), s.Clip(), &kView, c.first, c.last, &error));
    EXPECT_EQ(s.Pixel(25, 30), c.left) << c.first << ".." << c.last;
    EXPECT_EQ(s.Pixel(75, 30), c.right) << c.first << ".." << c.last;
  }
}

TEST_F(DrawRender, GroupsAndTaggedObjectsDrawWhatTheyHold) {
  TestDiagram inner = Rectangle(kRed);
  // Skips the 40-byte diagram header, which leaves the rectangle object alone.
  std::vector<uint8_t> rect(inner.bytes().begin() + 40, inner.bytes().end());
  TestDiagram t;
  std::vector<int32_t> group = {kDrawGroup, 0, X(10), Y(50), X(50), Y(10), 0, 0, 0};
  std::vector<uint8_t> g(group.size() * 4);
  std::memcpy(g.data(), group.data(), g.size());
  g.insert(g.end(), rect.begin(), rect.end());
  int32_t gsize = static_cast<int32_t>(g.size());
  // The size stands 4 bytes into the object and counts the contents too, so it is written after
  // the rectangle has been appended. The tagged object around the group gets the same treatment.
  std::memcpy(g.data() + 4, &gsize, 4);
  // Seven words come before the object it holds; 99 is the last of them, and the group follows
  // directly.
  std::vector<int32_t> tag = {kDrawTagged, 0, X(10), Y(50), X(50), Y(10), 99};
  std::vector<uint8_t> tg(tag.size() * 4);
  std::memcpy(tg.data(), tag.data(), tg.size());
  tg.insert(tg.end(), g.begin(), g.end());
  int32_t tsize = static_cast<int32_t>(tg.size());
  std::memcpy(tg.data() + 4, &tsize, 4);
  t.AddRaw(tg);
  t.SetBox(X(10), Y(50), X(50), Y(10));
  RenderSurface s(100, 100);
  ASSERT_TRUE(Render(t, s));
  EXPECT_EQ(s.Pixel(30, 30), kRedRef);
}

// Whether a column of pixels around row y at x holds anything but white.
bool InkNear(RenderSurface& s, int x, int y) {
  // The line lies exactly on the edge between two pixel rows, so a few rows to either side are
  // accepted.
  for (int dy = -2; dy <= 2; ++dy)
    if (s.Pixel(x, y + dy) != kWhiteRef) return true;
  return false;
}

TEST_F(DrawRender, GroupDashMappingDashesOnlyPathsInsideGroups) {
  // A thin horizontal line across the surface at row 30, inside a group or not.
  std::vector<int32_t> line = {kDrawPath, 0, X(0), Y(31), X(100), Y(29), -1,
                               static_cast<int32_t>(kRed), 0, 0, kDrawPathMove, X(0), Y(30),
                               kDrawPathLine, X(100), Y(30), kDrawPathEnd};
  line[1] = static_cast<int32_t>(line.size() * 4);
  auto diagram = [&](bool grouped) {
    TestDiagram t;
    std::vector<int32_t> words;
    if (grouped) words = {kDrawGroup, 0, X(0), Y(31), X(100), Y(29), 0, 0, 0};
    // The line's words are the same with and without the group, so a difference in the dashes can
    // only come from the group or the flags.
    words.insert(words.end(), line.begin(), line.end());
    if (grouped) words[1] = static_cast<int32_t>(words.size() * 4);
    std::vector<uint8_t> raw(words.size() * 4);
    std::memcpy(raw.data(), words.data(), raw.size());
    t.AddRaw(raw);
    t.SetBox(X(0), Y(31), X(100), Y(29));
    return t;
  };
  // Pixel 5 falls in the first dash and is inked in all three cases; pixel 20 falls in the gap,
  // which exists only for the grouped line with the flag set.
  struct Case { bool grouped; int32_t flags; bool ink_in_gap; };
  // The built-in dash is 3000 units drawn, 4000 left out: pixels 0-11 drawn, 12-27 not.
  const Case cases[] = {{true, kDrawMapGroupDash, false}, {true, kDrawMapNone, true},
                        {false, kDrawMapGroupDash, true}};
  for (auto& c : cases) {
    Draw_SetColourMapping(c.flags, 0);
    TestDiagram t = diagram(c.grouped);
    RenderSurface s(100, 100);
    ASSERT_TRUE(Render(t, s));
    EXPECT_TRUE(InkNear(s, 5, 30)) << c.grouped << " " << c.flags;
    EXPECT_EQ(InkNear(s, 20, 30), c.ink_in_gap) << c.grouped << " " << c.flags;
  }
}

TEST_F(DrawRender, DeeplyNestedGroupsAreSurvived) {
  TestDiagram inner = Rectangle(kRed);
  std::vector<uint8_t> body(inner.bytes().begin() + 40, inner.bytes().end());
  // Each round wraps the body so far in another 36-byte group header, whose size covers all that
  // is inside. After 2000 rounds the headers alone take 72000 bytes.
  for (int i = 0; i < 2000; ++i) {
    std::vector<int32_t> head = {kDrawGroup, 0, X(10), Y(50), X(50), Y(10), 0, 0, 0};
    std::vector<uint8_t> g(head.size() * 4);
    std::memcpy(g.data(), head.data(), g.size());
    g.insert(g.end(), body.begin(), body.end());
    int32_t size = static_cast<int32_t>(g.size());
    std::memcpy(g.data() + 4, &size, 4);
    body.swap(g);
  }
  TestDiagram t;
  t.AddRaw(body);
  t.SetBox(X(10), Y(50), X(50), Y(10));
  RenderSurface s(100, 100);
  // Only the success of the render is checked here, not what was drawn; the verifier below rejects
  // the same diagram.
  EXPECT_TRUE(Render(t, s));
  HeldDiagram d(t.bytes());
  EXPECT_FALSE(Draw_VerifyDiag(nullptr, d.get(), 0, TRUE, TRUE, 0));
}

TEST_F(DrawRender, TheCallersMappingModeAndExtentsComeBack) {
  TestDiagram t = Rectangle(kRed);
  RenderSurface s(100, 100);
  SetMapMode(s.dc(), MM_ANISOTROPIC);
  // A window of 200 over a viewport of 100 makes two logical units to a pixel. The render has to
  // use this scale and still leave both extents as they were.
  SetWindowExtEx(s.dc(), 200, 200, nullptr);
  SetViewportExtEx(s.dc(), 100, 100, nullptr);
  ASSERT_TRUE(Render(t, s));
  EXPECT_EQ(GetMapMode(s.dc()), MM_ANISOTROPIC);
  SIZE window{}, viewport{};
  GetWindowExtEx(s.dc(), &window);
  GetViewportExtEx(s.dc(), &viewport);
  EXPECT_EQ(window.cx, 200);
  EXPECT_EQ(window.cy, 200);
  EXPECT_EQ(viewport.cx, 100);
  EXPECT_EQ(viewport.cy, 100);
  // The view maps to logical units, two to a pixel here: the rectangle comes out halved.
  EXPECT_EQ(s.Pixel(15, 15), kRedRef);
  EXPECT_EQ(s.Pixel(30, 30), kWhiteRef);
}

TEST_F(DrawRender, AMetafileRenderLeavesTheCallersColourMapping) {
  // The single colour differs from the rectangle's own red, so a mapping reset by the metafile
  // render would show as red in the later render.
  Draw_SetColourMapping(kDrawMapSingleColour, kBlackRef);
  TestDiagram t = Rectangle(kRed);
  HeldDiagram d(t.bytes());
  RenderSurface s(100, 100);
  HMETAFILE mf = Draw_RenderDiagInMetaFile(d.get(), s.Clip(), &kView);
  ASSERT_NE(mf, nullptr);
  DeleteMetaFile(mf);
  ASSERT_TRUE(Render(t, s));
  EXPECT_EQ(s.Pixel(30, 30), kBlackRef);
}

TEST_F(DrawRender, LockedBytesRenderTheSameAndNullDrawsNothing) {
  TestDiagram t = Rectangle(kRed);
  RenderSurface s(100, 100);
  DrawError error{};
  // A null pointer with size 0 counts as success. The surface stays white for the second call,
  // which passes the bytes directly and not through a handle.
  EXPECT_TRUE(Draw_Render(s.dc(), nullptr, 0, s.Clip(), &kView, &error));
  ASSERT_TRUE(Draw_Render(s.dc(), t.bytes().data(), static_cast<uint32_t>(t.bytes().size()),
                          s.Clip(), &kView, &error));
  EXPECT_EQ(s.Pixel(30, 30), kRedRef);
}

TEST_F(DrawRender, ADiagramThatCannotBeLockedFailsWithItsMessage) {
  RenderSurface s(100, 100);
  // A record without a block: the size claims 40 bytes, but there is no handle to lock.
  DrawDiag none{nullptr, 40};
  DrawError error{};
  EXPECT_FALSE(Draw_RenderDiag(&none, s.dc(), s.Clip(), &kView, &error));
  EXPECT_STREQ(error.message, "Draw_RenderDiag: Out of memory");
  // A fresh record, so the second message cannot be left over from the first call. Both messages
  // start with the name of the function that was called.
  DrawError range_error{};
  EXPECT_FALSE(Draw_RenderRange(&none, s.dc(), s.Clip(), &kView, -1, -2, &range_error));
  EXPECT_STREQ(range_error.message, "Draw_RenderRange: Out of memory");
}
}  // namespace
