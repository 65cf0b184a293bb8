/*
 * Drives the linking gestures through a view without a window and checks both the model and the
 * undo history. A fixture places a push button, a light and a control module, and the tests then
 * press, drag and release on the module's tabs, on devices or on a link line. What a gesture did
 * is read from the module's used objects, the list's link mode and the recorded causes. Steps made
 * while preparing stay in the history, so a test that checks causes resets it just before the
 * gesture it measures.
 */
#include <gtest/gtest.h>

#include <string>

#include "editing/tools/tests/tool_fixture.h"
#include "flowchart/module/module.h"

namespace {

constexpr int32_t kPushButton = 14;
constexpr int32_t kLight = 27;
constexpr int32_t kSimpleControl = 1;

std::string Utf8(const CxxTString& text) {
  std::string out;
  // Writes one byte per UTF-16 unit, with '?' for anything beyond ASCII, so an offset found in the
  // result is the same offset in the module's text.
  for (char16_t c : std::u16string(text.c_str())) out += static_cast<char>(c < 128 ? c : '?');
  return out;
}

class LinkDrops : public ToolTest {
 protected:
  void SetUp() override {
    ToolTest::SetUp();
    button_ = Place(kPushButton, POINT{150, 150});
    light_ = Place(kLight, POINT{150, 450});
    module_ = dynamic_cast<CsmModule*>(Place(kSimpleControl, POINT{500, 300}));
    // Place can return null and the cast can fail. A fatal failure here keeps the test body from
    // running with a null module.
    ASSERT_NE(module_, nullptr);
    // Placing leaves its object selected, so the selection is emptied to give every test the same
    // start.
    view_->SelectVisual(nullptr, false);
  }
  std::string Sentence() {
    CxxTString text;
    module_->GetCurrentLineText(text);
    return Utf8(text);
  }
  CsoObject* button_ = nullptr;
  CsoObject* light_ = nullptr;
  CsmModule* module_ = nullptr;
};

TEST_F(LinkDrops, DraggingTheModuleTabsOntoDevicesWritesTheSentence) {
  view_->Click(view_->CentreOf(module_));
  ASSERT_TRUE(List().IsSingleSelectedModule(nullptr));
  doc_.ResetUndo();
  view_->DragTo(view_->PartPoint(module_, kCsvPort1), view_->CentreOf(button_));
  EXPECT_EQ(List().GetLinkMode(), 1);
  EXPECT_TRUE(module_->UsesObject(button_));
  view_->DragTo(view_->PartPoint(module_, kCsvPort4), view_->CentreOf(light_));
  EXPECT_EQ(List().GetLinkMode(), 3);
  EXPECT_TRUE(module_->UsesObject(light_));
  EXPECT_EQ(Sentence().find("When the button"), 0u) << Sentence();
  EXPECT_NE(Sentence().find("switch on the light for 2 seconds."), std::string::npos)
      << Sentence();
  // Two drags, two entries: each link that is written is a step of its own with cause 146.
  EXPECT_EQ(Causes(), (std::vector<int32_t>{146, 146}));
  // The module is still the single selection: the drags did not select the devices.
  EXPECT_TRUE(List().IsSingleSelectedModule(VisualOf(module_)));
}

TEST_F(LinkDrops, ClickingTheWhenTabTwiceSwitchesItsLinkModeOnAndOff) {
  view_->Click(view_->CentreOf(module_));
  const POINT when = view_->PartPoint(module_, kCsvPort1);
  view_->Click(when);
  EXPECT_EQ(List().GetLinkMode(), 1);
  view_->Click(when);
  EXPECT_EQ(List().GetLinkMode(), 0);
  EXPECT_TRUE(List().IsSingleSelectedModule(VisualOf(module_)));
}

TEST_F(LinkDrops, LinkCommandLinksTheSelectedPairsAndAPressOutsideTheLinkModeEndsIt) {
  view_->SelectObject(module_, false);
  view_->SelectObject(button_, true);
  doc_.ResetUndo();
  // The two calls differ in their first argument and both must succeed, yet a single 146 is
  // expected after the pair.
  ASSERT_TRUE(view_->LinkSelectedPairs(false, true));
  ASSERT_TRUE(view_->LinkSelectedPairs(true, true));
  EXPECT_TRUE(module_->IsLinked(button_));
  EXPECT_EQ(Causes(), std::vector<int32_t>{146});
  view_->Click(view_->CentreOf(module_));
  view_->Click(view_->PartPoint(module_, kCsvPort1));
  ASSERT_EQ(List().GetLinkMode(), 1);
  // The lamp is nothing the "When" pair can take: the press ends the link editing and
  // the click selects the lamp.
  view_->Click(view_->CentreOf(light_));
  EXPECT_EQ(List().GetLinkMode(), 0);
  EXPECT_TRUE(List().IsMarked(VisualOf(light_)));
  EXPECT_FALSE(List().IsMarked(VisualOf(module_)));
}

TEST_F(LinkDrops, DroppingTheWhenTabOnNothingClearsTheCondition) {
  view_->Click(view_->CentreOf(module_));
  view_->DragTo(view_->PartPoint(module_, kCsvPort1), view_->CentreOf(button_));
  ASSERT_TRUE(module_->UsesObject(button_));
  doc_.ResetUndo();
  // This point is inside the 1000 by 800 client area but far from the three placed objects, so the
  // drop meets no device.
  view_->DragTo(view_->PartPoint(module_, kCsvPort1), POINT{950, 50});
  EXPECT_FALSE(module_->UsesObject(button_));
  EXPECT_EQ(Causes(), std::vector<int32_t>{147});
}

TEST_F(LinkDrops, PressAndReleaseOnALinkLineRemovesItButReleasingElsewhereDoesNothing) {
  view_->Click(view_->CentreOf(module_));
  view_->DragTo(view_->PartPoint(module_, kCsvPort1), view_->CentreOf(button_));
  view_->SelectVisual(nullptr, false);
  ASSERT_TRUE(module_->UsesObject(button_));
  // The middle of the line between the two visuals' facing edges.
  const POINT a = view_->CentreOf(button_), b = view_->CentreOf(module_);
  POINT onLine{0, 0};
  // Walks along the line between the centres in steps of one percent. With centres at (150, 150)
  // and (500, 300), t = 50 gives (325, 225). An x of 0 means that no hit was found yet, so the
  // first hit ends the loop.
  for (int32_t t = 30; t <= 70 && onLine.x == 0; ++t) {
    const POINT p{a.x + (b.x - a.x) * t / 100, a.y + (b.y - a.y) * t / 100};
    POINT logical;
    CsvRootVisual* second = nullptr;
    int32_t flag = 0;
    if (view_->HitTestLinks(p, logical, &second, &flag)) onLine = p;
  }
  ASSERT_NE(onLine.x, 0);
  doc_.ResetUndo();
  view_->Press(onLine);
  // The release is away from the line, so the link must survive. The single 147 expected at the
  // end also proves that this attempt recorded nothing.
  view_->Release(POINT{950, 750});
  EXPECT_TRUE(module_->UsesObject(button_));
  view_->Click(onLine);
  EXPECT_FALSE(module_->UsesObject(button_));
  EXPECT_EQ(Causes(), std::vector<int32_t>{147});
}

}  // namespace
