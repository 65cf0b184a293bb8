// Rectangles, moves and resizes, handle points and cursors, part rectangles and hit tests
// of the visual base, ports, captions and modules.
#include <gtest/gtest.h>

#include "drawing/tests/visual_fakes.h"
#include "drawing/visuals/device_visuals.h"
#include "drawing/visuals/object_visuals.h"
#include "scene/devices/switch_inputs.h"
#include "scene/objects/caption.h"

namespace {

// Joins the four edges into one string, so a failed comparison shows both rectangles in full.
std::string Str(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) +
         "," + std::to_string(r.bottom);
}

// Checks the two rectangles a visual keeps: track, the request after normalising and limiting, and
// effective, the one in force. The request at -3000..-2900 is 100 wide; its track stays, while the
// effective right edge is brought to 1 and the left follows to -99.
TEST(VisualRect, SetRectNormalisesLimitsAndKeepsTheVisualReachable) {
  struct Case {
    RECT before, asked, track, effective;
  };
  const Case cases[] = {
      {{0, 0, 1, 1}, {10, 20, 110, 70}, {10, 20, 110, 70}, {10, 20, 110, 70}},
      // Normalised.
      {{0, 0, 1, 1}, {110, 70, 10, 20}, {10, 20, 110, 70}, {10, 20, 110, 70}},
      // Far left: right edge stays at 1, size kept.
      {{0, 0, 1, 1}, {-3000, 10, -2900, 60}, {-3000, 10, -2900, 60}, {-99, 10, 1, 60}},
      // Beyond -4096 the requested rectangle itself is moved back.
      {{0, 0, 1, 1}, {-5000, 10, -4900, 60}, {-4096, 10, -3996, 60}, {-99, 10, 1, 60}},
      // Far right: right edge at 4096.
      {{0, 0, 1, 1}, {4050, 10, 4150, 60}, {3996, 10, 4096, 60}, {3996, 10, 4096, 60}},
      {{0, 0, 1, 1}, {4000, 4000, 4100, 4100}, {3996, 3996, 4096, 4096}, {3996, 3996, 4096, 4096}},
      // Width 0 grows away from the edge equal to the current left.
      {{50, 0, 60, 10}, {50, 10, 50, 20}, {50, 10, 50, 20}, {50, 10, 51, 20}},
      {{40, 0, 60, 10}, {50, 10, 50, 20}, {50, 10, 50, 20}, {49, 10, 50, 20}},
      // Height 0 likewise with the top.
      {{0, 30, 10, 40}, {5, 30, 15, 30}, {5, 30, 15, 30}, {5, 30, 15, 31}},
  };
  for (const Case& c : cases) {
    // A fresh visual for each case, given its before rectangle first, because the direction in
    // which a zero width or height grows depends on the rectangle held at that moment.
    CsvRootVisual v;
    v.SetRect(c.before);
    v.SetRect(c.asked);
    EXPECT_EQ(Str(v.GetTrackRect()), Str(c.track)) << Str(c.asked);
    EXPECT_EQ(Str(v.GetRect()), Str(c.effective)) << Str(c.asked);
  }
}

TEST(VisualRect, MoveToTheSameRectangleChangesNothing) {
  // The services are declared before the scene and the device, so they are destroyed after them
  // and still answer while the device is being detached.
  FakeSystem system;
  FakeShell shell;
  CscSystem scene;
  auto sw = MakeDevice<CsdSwitch>(&scene, CsoTypeSwitch, 4);
  CsvRootVisual v;
  // The qualified name calls the base class's SetOwner directly, whatever the derived visual
  // declares.
  v.CsvRoot::SetOwner(sw.get());
  v.SetRect({10, 10, 50, 50});
  v.MoveTo({10, 10, 50, 50}, nullptr);
  EXPECT_EQ(v.GetMoved(), 0);
  EXPECT_EQ(shell.repaints, 0);
  EXPECT_EQ(shell.modified, 0);

  v.MoveTo({20, 10, 60, 50}, nullptr);
  EXPECT_EQ(v.GetMoved(), 1);
  EXPECT_EQ(shell.repaints, 2);  // the old area and the new
  EXPECT_EQ(shell.modified, 1);
  EXPECT_EQ(Str(v.GetRect()), "20,10,60,50");
  // Committing accepts the new place: the flag drops without the rectangle going back.
  v.CommitRect(nullptr);
  EXPECT_EQ(v.GetMoved(), 0);
}

// Only the effective rectangle is displaced here; the track rectangle still holds 20,10,60,50 from
// MoveTo, and that is what RestoreRect brings back.
TEST(VisualRect, RestoreRectTakesTheSavedRectangleBackAndClearsTheMovedFlag) {
  FakeShell shell;
  CsvRootVisual v;
  v.SetRect({10, 10, 50, 50});
  v.MoveTo({20, 10, 60, 50}, nullptr);
  // Where a movement has taken it meanwhile.
  v.SetEffectiveRect({300, 300, 340, 340});
  // Counted from this point, so that repaints caused by the MoveTo above do not enter the result.
  const int repaints = shell.repaints;
  v.RestoreRect(nullptr);
  EXPECT_EQ(Str(v.GetRect()), "20,10,60,50");
  EXPECT_EQ(Str(v.GetTrackRect()), "20,10,60,50");
  EXPECT_EQ(v.GetMoved(), 0);
  EXPECT_EQ(shell.repaints, repaints + 2);  // where it was and where it is back
}

TEST(VisualRect, OffsetMovesTheRequestedRectangleAndZeroDoesNothing) {
  FakeShell shell;
  CsvRootVisual v;
  v.SetRect({-3000, 0, -2900, 50});
  v.Offset({0, 0}, nullptr);
  EXPECT_EQ(v.GetMoved(), 0);
  // Moves start from trackRect, not from the clamped effective rectangle.
  v.Offset({2950, 0}, nullptr);
  EXPECT_EQ(Str(v.GetTrackRect()), "-50,0,50,50");
  EXPECT_EQ(Str(v.GetRect()), "-50,0,50,50");
}

// Codes 4 to 11 run clockwise from the top-left corner: even codes are corners and move two edges,
// odd codes are sides and move one. A side ignores the other coordinate, so code 5 with x 0
// changes just the top. Code 3 keeps the size of 100 and moves the visual to 10,20,110,120.
TEST(VisualRect, ResizeByHandleMovesTheEdgesOfTheHandle) {
  struct Case {
    int32_t code;
    POINT to;
    RECT expected;
  };
  const Case cases[] = {
      {4, {90, 80}, {90, 80, 200, 200}},   {5, {0, 80}, {100, 80, 200, 200}},
      {6, {250, 80}, {100, 80, 250, 200}}, {7, {250, 0}, {100, 100, 250, 200}},
      {8, {250, 260}, {100, 100, 250, 260}}, {9, {0, 260}, {100, 100, 200, 260}},
      {10, {90, 260}, {90, 100, 200, 260}}, {11, {90, 0}, {90, 100, 200, 200}},
      // Dragged across the opposite edge the rectangle flips.
      {7, {60, 0}, {60, 100, 100, 200}},
      // Any other code moves the top-left corner.
      {3, {10, 20}, {10, 20, 110, 120}},
  };
  FakeShell shell;
  for (const Case& c : cases) {
    CsvRootVisual v;
    v.SetRect({100, 100, 200, 200});
    v.ResizeByHandle(c.code, c.to.x, c.to.y, nullptr);
    EXPECT_EQ(Str(v.GetRect()), Str(c.expected)) << c.code;
  }
}

// Same handles, but with distances instead of positions. Sides drop the delta of the other axis:
// code 9 with 5, 6 moves the bottom to 206 and leaves the width alone. Code 0 shifts all four
// edges.
TEST(VisualRect, ResizeByHandleDeltaMovesTheEdgesByTheDelta) {
  struct Case {
    int32_t code, dx, dy;
    RECT expected;
  };
  const Case cases[] = {{4, -5, -6, {95, 94, 200, 200}}, {8, 5, 6, {100, 100, 205, 206}},
                        {9, 5, 6, {100, 100, 200, 206}}, {11, 5, 6, {105, 100, 200, 200}},
                        {0, 5, 6, {105, 106, 205, 206}}, {8, 0, 0, {100, 100, 200, 200}}};
  FakeShell shell;
  for (const Case& c : cases) {
    CsvRootVisual v;
    v.SetRect({100, 100, 200, 200});
    v.ResizeByHandleDelta(c.code, c.dx, c.dy, nullptr);
    EXPECT_EQ(Str(v.GetRect()), Str(c.expected)) << c.code;
  }
}

// The odd size of 51 shows the rounding: the middle is 10 + 51 / 2 = 35 across and 20 + 25 = 45
// down. Right and bottom handles sit on the edge values 61 and 71 themselves, not one unit inside.
TEST(VisualHandles, HandlePointsAndCursorsFollowTheCode) {
  struct Case {
    int32_t code;
    POINT point;
    int32_t cursor;
  };
  const Case cases[] = {
      {4, {10, 20}, kCsvCursorSizeNWSE}, {5, {35, 20}, kCsvCursorSizeNS},
      {6, {61, 20}, kCsvCursorSizeNESW}, {7, {61, 45}, kCsvCursorSizeWE},
      {8, {61, 71}, kCsvCursorSizeNWSE}, {9, {35, 71}, kCsvCursorSizeNS},
      {10, {10, 71}, kCsvCursorSizeNESW}, {11, {10, 45}, kCsvCursorSizeWE},
      {3, {10, 20}, kCsvCursorArrow},    {0, {10, 20}, kCsvCursorArrow},
  };
  CsvRootVisual v;
  v.SetRect({10, 20, 61, 71});
  for (const Case& c : cases) {
    const POINT p = v.GetHandlePoint(c.code);
    EXPECT_EQ(p.x, c.point.x) << c.code;
    EXPECT_EQ(p.y, c.point.y) << c.code;
    EXPECT_EQ(v.GetHandleCursor(c.code), c.cursor) << c.code;
  }
  EXPECT_EQ(v.GetHandleCount(), 19);
  // The checks stand at the borders of the code ranges: 2 and 3 move, 4 to 11 size, and 12 does
  // neither.
  EXPECT_TRUE(v.IsMoveCode(2));
  EXPECT_TRUE(v.IsMoveCode(3));
  EXPECT_FALSE(v.IsMoveCode(4));
  EXPECT_TRUE(v.IsSizeHandle(4));
  EXPECT_TRUE(v.IsSizeHandle(11));
  EXPECT_FALSE(v.IsSizeHandle(12));
}

// A switch with both of its visuals, laid over the same rectangle so that differing answers come
// from the visuals and not from their position. The device is declared after the services, the
// factory and the scene, so it is destroyed before them.
class DeviceHitTest : public ::testing::Test {
 protected:
  // The factory member already exists when this runs, which it must, since the visuals are fetched
  // from the device right after it is made. A failed ASSERT here keeps the test body from running
  // on null pointers.
  void SetUp() override {
    device = MakeDevice<CsdSwitch>(&scene, CsoTypeSwitch, 4);
    sceneVisual = CsvVisualOf(device->GetSceneVisual());
    systemVisual = CsvVisualOf(device->GetSystemVisual());
    ASSERT_NE(sceneVisual, nullptr);
    ASSERT_NE(systemVisual, nullptr);
    sceneVisual->SetRect({100, 100, 200, 200});
    systemVisual->SetRect({100, 100, 200, 200});
  }
  FakeSystem system;
  FakeShell shell;
  VisualFactoryInstalled factory;
  CscSystem scene;
  DevicePtr<CsdSwitch> device;
  CsvRootVisual* sceneVisual = nullptr;
  CsvRootVisual* systemVisual = nullptr;
  FakeDrawer drawer;
};

// The left and top edges belong to the visual, the right and bottom do not: 199 hits and 200
// misses. At y 195 the point is on the drawer's label strip, yet the scene visual still answers 3.
TEST_F(DeviceHitTest, SceneVisualAnswersTheMoveCodeInsideAndNothingOutside) {
  struct Case {
    POINT p;
    int32_t code;
  };
  const Case cases[] = {{{150, 150}, 3}, {{100, 100}, 3}, {{199, 199}, 3}, {{150, 195}, 3},
                        {{200, 150}, 0}, {{99, 150}, 0},  {{150, 250}, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(sceneVisual->HitTestHandle(c.p.x, c.p.y, 0, drawer), c.code)
        << c.p.x << "," << c.p.y;
}

// Unselected, the strip from y 190 answers 2 and the face above it 3. Selected, the size handles
// are tried ahead of both: (150, 199) lies on the label but gives 9. The point (98, 98) is outside
// the rectangle and counts only through the handle of a selected visual.
TEST_F(DeviceHitTest, SystemVisualAnswersLabelAndFaceAndSizeHandlesWhenSelected) {
  struct Case {
    POINT p;
    int32_t selected, code;
  };
  const Case cases[] = {
      {{150, 150}, 0, 3}, {{150, 195}, 0, 2}, {{101, 101}, 0, 3},
      // Selected: the corner squares win over the body.
      {{101, 101}, 1, 4}, {{150, 101}, 1, 5}, {{199, 101}, 1, 6}, {{199, 150}, 1, 7},
      {{199, 199}, 1, 8}, {{150, 199}, 1, 9}, {{101, 199}, 1, 10}, {{101, 150}, 1, 11},
      // The handle squares reach 3 units outside.
      {{98, 98}, 1, 4},   {{98, 98}, 0, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(systemVisual->HitTestHandle(c.p.x, c.p.y, c.selected, drawer), c.code)
        << c.p.x << "," << c.p.y << " selected " << c.selected;
}

// Being inside the rectangle and hitting a painted pixel are separate answers. With only the upper
// left quarter painted, (180, 180) returns true with exact 0, and (120, 120) returns true with
// exact 1.
TEST_F(DeviceHitTest, TransparentPixelsOfTheScenePictureAreInsideButNotExact) {
  drawer.covered = {{100, 100, 150, 150}};
  int32_t handle = -1, exact = -1;
  double distance = -1;
  EXPECT_TRUE(sceneVisual->HitTestExact(180, 180, 0, drawer, true, &handle, &distance, &exact));
  EXPECT_EQ(exact, 0);
  EXPECT_EQ(handle, 3);
  // The distance is squared, with no root taken, and measured from the centre (150, 150): 900 +
  // 900 = 1800.
  EXPECT_DOUBLE_EQ(distance, 30.0 * 30 + 30.0 * 30);
  EXPECT_TRUE(sceneVisual->HitTestExact(120, 120, 0, drawer, true, &handle, &distance, &exact));
  EXPECT_EQ(exact, 1);
  // The system visual is exact without drawing.
  const int32_t draws = drawer.probeDraws;
  EXPECT_TRUE(systemVisual->HitTestExact(180, 180, 0, drawer, true, &handle, &distance, &exact));
  EXPECT_EQ(exact, 1);
  EXPECT_EQ(drawer.probeDraws, draws);
  // Outside: not inside and not exact.
  EXPECT_FALSE(sceneVisual->HitTestExact(300, 300, 0, drawer, true, &handle, &distance, &exact));
  EXPECT_EQ(exact, 0);
  // Without the probe flag the caller's exact value stays.
  exact = 7;
  // Null is accepted for the outputs a caller does not want.
  EXPECT_TRUE(sceneVisual->HitTestExact(180, 180, 0, drawer, false, nullptr, nullptr, &exact));
  EXPECT_EQ(exact, 7);
}

// The label index and the link handle go together: index 2 pairs with code 14 and index 3 with
// code 15. The plain root visual has neither.
TEST(PortVisuals, LabelsAndLinkHandlesByClass) {
  struct Case {
    CsvRootVisual* visual;
    int32_t label;  // index 0-3 of the one non-empty label, -1 none
    const char16_t* text;
    int32_t linkCode;
  };
  CsvRootVisual root;
  CsvCaption caption;
  CsvOutPort out;
  CsvInPort in;
  CsvGate gate;
  const Case cases[] = {{&root, -1, u"", -1},
                        {&caption, 3, u"Pointer", 15},
                        {&out, 3, u"Outputs", 15},
                        {&in, 2, u"Inputs", 14},
                        {&gate, 2, u"Inputs", 14}};
  for (const Case& c : cases) {
    CsvPortLabels labels;
    c.visual->DefaultPortLabels(labels);
    // The three other labels are compared with an empty string, so a stray extra label fails as
    // well.
    for (int32_t i = 0; i < 4; ++i)
      EXPECT_EQ(labels.text[i].Std(), i == c.label ? std::u16string(c.text) : u"")
          << typeid(*c.visual).name() << " label " << i;
    // A linkCode of -1 equals none of the codes 0 to 18, so the root visual has to deny them all.
    for (int32_t code = 0; code < 19; ++code)
      EXPECT_EQ(c.visual->IsLinkHandle(code), code == c.linkCode) << typeid(*c.visual).name();
  }
  // A caption's pointer is a shown handle even when the caption is not selected.
  EXPECT_TRUE(caption.IsHandleShown(15, 0, nullptr));
  EXPECT_FALSE(root.IsHandleShown(15, 1, nullptr));
  EXPECT_FALSE(caption.IsHandleShown(4, 0, nullptr));
}

// The label lies left of the rectangle. HitTestHandle finds it regardless, whereas HitTestExact
// accepts it only for the visual the shell names as the single selection.
TEST(PortVisuals, TheSingleSelectionIsHitOnItsPortLabel) {
  FakeSystem system;
  FakeShell shell;
  VisualFactoryInstalled factory;
  CscSystem scene;
  // Built by hand because MakeDevice has no parameter for the scene flag. The caption is not
  // entered in the scene's object list.
  DevicePtr<CsoCaption> caption(new CsoCaption);
  CsoCreateInfo info;
  info.system = &scene;
  info.objectType = CsoTypeCaption;
  info.sceneFlag = 1;
  caption->Initialise(info);
  auto* visual = CsvVisualOf(caption->GetSceneVisual());
  ASSERT_NE(visual, nullptr);
  visual->SetRect({100, 100, 200, 150});
  FakeDrawer drawer;
  // The pointer label lies at (60..100, 130..140).
  EXPECT_EQ(visual->HitTestHandle(80, 135, 0, drawer), 15);
  EXPECT_FALSE(visual->HitTestExact(80, 135, 0, drawer, false, nullptr, nullptr, nullptr));
  // The selected argument is 0 in the calls before and after, so this answer from the shell is
  // what changes the result. At y 105 the point falls in row 0, whose label is empty, and misses
  // even now.
  shell.single = visual;
  EXPECT_TRUE(visual->HitTestExact(80, 135, 0, drawer, false, nullptr, nullptr, nullptr));
  EXPECT_FALSE(visual->HitTestExact(80, 105, 0, drawer, false, nullptr, nullptr, nullptr));
}

}  // namespace
