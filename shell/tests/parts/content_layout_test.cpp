// Where the System and Scene windows put new objects and how groups are moved.
#include "flowchart/module/module.h"
#include "shell/parts/content_views.h"
#include "shell/tests/parts/parts_fixture.h"

namespace {

// Type codes as Create takes them; some are written as the character that has the code's value.
constexpr int32_t kSwitch = 14;
constexpr int32_t kModule = 1;
constexpr int32_t kCaption = '$';
constexpr int32_t kTimer = '%';
constexpr int32_t kInPort = 'B';
constexpr int32_t kOutPort = '>';
constexpr int32_t kBuggy = '!';

class ContentLayout : public PartsTest {};

// The objects stay in place from row to row, so the order of the rows matters: the second switch
// finds the first at 24 and goes 75 further down, to 99. The columns are 144 apart, at 24, 168 and
// 312, and each new visual is 96 by 48.
TEST_F(ContentLayout, NewObjectsOfTheSystemWindowGoToTheColumnOfTheirKind) {
  struct Case {
    int32_t code;
    RECT rect;
  };
  const Case cases[] = {
      {kSwitch, {24, 24, 120, 72}},
      {kSwitch, {24, 99, 120, 147}},
      {kModule, {168, 24, 264, 72}},
      {kTimer, {312, 24, 408, 72}},
      {kCaption, {0, 0, 96, 48}},
  };
  for (const Case& c : cases) {
    CsoObject* object = Create(c.code);
    ASSERT_NE(object, nullptr);
    EXPECT_TRUE(SameRect(RectOf(object->GetSystemVisual()), c.rect))
        << "code " << c.code << ": " << RectOf(object->GetSystemVisual());
  }
}

TEST_F(ContentLayout, AFullColumnPutsTheNextVisualAtTheTopOfTheSameColumn) {
  CcdSymbol& symbol = system_->GetSymbol();
  CsoObject* first = Create(kSwitch);
  // One tall visual fills the column from the default top to the canvas end.
  Visual(first->GetSystemVisual())->SetRect(RECT{24, 24, 120, 4096});
  CsoObject* next = Create(kSwitch);
  // The visual stays in its column and takes top 0, although it then overlaps the tall one from 24
  // to 48.
  EXPECT_TRUE(SameRect(RectOf(next->GetSystemVisual()), RECT{24, 0, 120, 48}))
      << RectOf(next->GetSystemVisual());
  EXPECT_EQ(symbol.FindItemIndex(next->GetSystemVisual()), 1);
}

// The second UpdateObject must not lay the visual out again, so a place set in the scene outlives
// later updates.
TEST_F(ContentLayout, TheSceneKeepsARectangleAVisualAlreadyHas) {
  CsoObject* object = Create(kSwitch);
  CsvRootVisual* scene = Visual(object->GetSceneVisual());
  ASSERT_NE(scene, nullptr);
  scene->SetRect(RECT{500, 600, 550, 650});
  system_->GetScene().UpdateObject(object);
  EXPECT_TRUE(SameRect(scene->GetRect(), RECT{500, 600, 550, 650}));
}

// Unlike in the scene, an update here resets the place but not the size: a visual of 200 by 100 at
// 900, 900 goes to 24, 24 and so ends at 224, 124.
TEST_F(ContentLayout, ASystemVisualWithASizeKeepsItAtItsDefaultPlace) {
  CsoObject* object = Create(kSwitch);
  Visual(object->GetSystemVisual())->SetRect(RECT{900, 900, 1100, 1000});
  system_->GetSymbol().UpdateObject(object);
  EXPECT_TRUE(SameRect(RectOf(object->GetSystemVisual()), RECT{24, 24, 224, 124}))
      << RectOf(object->GetSystemVisual());
}

TEST_F(ContentLayout, PlaceRightOfGoesFortyEightRightOfTheAnchorOrBelowWhatIsInTheWay) {
  CcdSymbol& symbol = system_->GetSymbol();
  CsoObject* anchor = Create(kSwitch);
  CsoObject* object = Create(kCaption);
  // The anchor ends at 120, and 120 + 48 gives the left edge of 168; the top is the anchor's own
  // 24.
  symbol.PlaceRightOf(anchor, object);
  EXPECT_TRUE(SameRect(RectOf(object->GetSystemVisual()), RECT{168, 24, 264, 72}))
      << RectOf(object->GetSystemVisual());

  // An obstacle there: the object goes 4 below it.
  CsoObject* blocker = Create(kCaption);
  Visual(blocker->GetSystemVisual())->SetRect(RECT{150, 20, 300, 100});
  // Moved away first, so that the rectangle checked below has to come from this call and not from
  // the one before.
  Visual(object->GetSystemVisual())->SetRect(RECT{0, 0, 96, 48});
  symbol.PlaceRightOf(anchor, object);
  // The blocker ends at 100, which gives a top of 104; the left edge stays at 168.
  EXPECT_TRUE(SameRect(RectOf(object->GetSystemVisual()), RECT{168, 104, 264, 152}))
      << RectOf(object->GetSystemVisual());

  // The column blocked to the canvas end: the first place after all.
  Visual(blocker->GetSystemVisual())->SetRect(RECT{150, 20, 300, 4096});
  symbol.PlaceRightOf(anchor, object);
  // With no room below the blocker, the object goes to the first place and overlaps it.
  EXPECT_TRUE(SameRect(RectOf(object->GetSystemVisual()), RECT{168, 24, 264, 72}))
      << RectOf(object->GetSystemVisual());
}

TEST_F(ContentLayout, APortStacksItsTargetsFromTheLastLinkToTheFirst) {
  CsoObject* port = Create(kOutPort);
  ASSERT_NE(port, nullptr);
  ASSERT_GE(port->GetLinkCount(), 3);
  CcdSymbol& symbol = system_->GetSymbol();
  const int32_t n = port->GetLinkCount();
  // Scatter the targets; the one highest up gives the start.
  for (int32_t i = 0; i < n; ++i)
    Visual(port->GetLinkTarget(i)->GetSystemVisual())
        ->SetRect(RECT{600, 1000 - 100 * i, 700, 1040 - 100 * i});
  // The tops fall by 100 per link, so the last target is the highest. With three links they are at
  // 1000, 900 and 800, and the stack starts at 800.
  const int32_t top = 1000 - 100 * (n - 1);
  symbol.ArrangeLinked(port);
  EXPECT_EQ(RectOf(port->GetSystemVisual()).top, top);
  // Each step is the target's height of 40 plus a gap of 27. With three links, link 2 goes to 800,
  // link 1 to 867 and link 0 to 934, all keeping their left edge of 600.
  for (int32_t k = 0; k < n; ++k) {
    const RECT r = RectOf(port->GetLinkTarget(n - 1 - k)->GetSystemVisual());
    EXPECT_TRUE(SameRect(r, RECT{600, top + 67 * k, 700, top + 40 + 67 * k}))
        << "link " << n - 1 - k << ": " << r;
  }
}

// The first reference lines up with the top of the buggy at 500. The second follows below it: 500
// plus a height of 48 plus the gap of 27 makes 575.
TEST_F(ContentLayout, ABuggyStacksItsMotorsBesideIt) {
  CsoObject* buggy = Create(kBuggy);
  ASSERT_NE(buggy, nullptr);
  ASSERT_GE(buggy->References().GetSize(), 2);
  CcdSymbol& symbol = system_->GetSymbol();
  Visual(buggy->GetSystemVisual())->SetRect(RECT{300, 500, 396, 548});
  symbol.ArrangeLinked(buggy);
  const RECT left = RectOf(buggy->References().GetAt(0)->GetSystemVisual());
  const RECT right = RectOf(buggy->References().GetAt(1)->GetSystemVisual());
  EXPECT_EQ(left.top, 500);
  EXPECT_EQ(right.top, 548 + 27);
}

// The two captions start at 0 and reach into the other one, which spans 40 to 100. At 75 they
// would still meet it, and 150 is the first multiple of 75 that is clear. Both end at the same
// top, so the group keeps its shape.
TEST_F(ContentLayout, MovingAGroupClearStepsItDownUntilNothingElseIsHit) {
  CcdSymbol& symbol = system_->GetSymbol();
  CsoObject* a = Create(kCaption);
  CsoObject* b = Create(kCaption);
  CsoObject* other = Create(kCaption);
  Visual(a->GetSystemVisual())->SetRect(RECT{0, 0, 96, 48});
  Visual(b->GetSystemVisual())->SetRect(RECT{100, 0, 196, 48});
  Visual(other->GetSystemVisual())->SetRect(RECT{0, 40, 200, 100});
  CsvRootArray group;
  group.Add(a->GetSystemVisual());
  group.Add(b->GetSystemVisual());
  symbol.MoveGroupClear(group);
  EXPECT_EQ(RectOf(a->GetSystemVisual()).top, 150);
  EXPECT_EQ(RectOf(b->GetSystemVisual()).top, 150);
}

TEST_F(ContentLayout, SeparatingAModuleGivesEachFurtherSentenceACopyBelowIt) {
  auto* module = dynamic_cast<CsmModule*>(Create(kModule));
  ASSERT_NE(module, nullptr);
  while (module->GetLineCount() < 3) module->AddLine();
  CsvRootVisual* visual = Visual(module->GetSystemVisual());
  visual->SetRect(RECT{168, 100, 264, 148});
  visual->CommitRect(nullptr);
  // Counted before the split and with the module itself included, so the two copies are found at
  // before and before + 1.
  const int32_t before = system_->GetEntity().GetModules().GetSize();
  ASSERT_TRUE(system_->GetSymbol().SeparateModule(visual));
  EXPECT_EQ(module->GetLineCount(), 1);
  const CsoObjectArray& modules = system_->GetEntity().GetModules();
  ASSERT_EQ(modules.GetSize(), before + 2);
  for (int32_t i = 1; i <= 2; ++i) {
    auto* copy = dynamic_cast<CsmModule*>(modules.GetAt(before - 1 + i));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetLineCount(), 1);
    // The copies follow at 178 and 256: each step is the height of 48 plus 30.
    EXPECT_EQ(RectOf(copy->GetSystemVisual()).top, 100 + 78 * i);
  }
  EXPECT_FALSE(system_->GetSymbol().SeparateModule(visual)) << "one sentence is left";
}

TEST_F(ContentLayout, MergingTakesTheTopmostModuleAsTheTarget) {
  auto* upper = dynamic_cast<CsmModule*>(Create(kModule));
  auto* lower = dynamic_cast<CsmModule*>(Create(kModule));
  ASSERT_TRUE(upper && lower);
  CcdSymbol& symbol = system_->GetSymbol();
  Visual(upper->GetSystemVisual())->SetRect(RECT{168, 50, 264, 98});
  Visual(lower->GetSystemVisual())->SetRect(RECT{168, 300, 264, 348});
  // Has to be added up before the merge, which removes the lower module.
  const int32_t lines = upper->GetLineCount() + lower->GetLineCount();
  EXPECT_FALSE(symbol.MergeSelectedModules()) << "nothing selected";
  // The lower module is marked first, so the order of marking can't be what makes the upper one
  // the target.
  symbol.MarkItem(lower->GetSystemVisual());
  symbol.MarkItem(upper->GetSystemVisual());
  ASSERT_TRUE(symbol.MergeSelectedModules());
  EXPECT_EQ(upper->GetLineCount(), lines);
  EXPECT_EQ(system_->GetEntity().GetModules().IndexOf(upper), 0);
  EXPECT_EQ(system_->GetEntity().GetModules().GetSize(), 1);
  EXPECT_EQ(symbol.GetMarkedCount(), 1) << "the removed module left the selection";
}

TEST_F(ContentLayout, MergingBreaksTiesOfTheTopByBottomThenLeft) {
  struct Case {
    RECT a, b;
    bool aIsTarget;
  };
  // The first row has equal tops, and the bottom of 90 beats 98. The second has equal tops and
  // bottoms, and the left of 168 beats 300. In the third the top of 50 wins over 60, although the
  // other module ends higher up.
  const Case cases[] = {
      {{168, 50, 264, 90}, {168, 50, 264, 98}, true},
      {{300, 50, 396, 98}, {168, 50, 264, 98}, false},
      {{168, 60, 264, 70}, {168, 50, 264, 98}, false},
  };
  for (const Case& c : cases) {
    auto* a = dynamic_cast<CsmModule*>(Create(kModule));
    auto* b = dynamic_cast<CsmModule*>(Create(kModule));
    ASSERT_TRUE(a && b);
    Visual(a->GetSystemVisual())->SetRect(c.a);
    Visual(b->GetSystemVisual())->SetRect(c.b);
    CcdSymbol& symbol = system_->GetSymbol();
    symbol.FlushMarked();
    symbol.MarkItem(a->GetSystemVisual());
    symbol.MarkItem(b->GetSystemVisual());
    ASSERT_TRUE(symbol.MergeSelectedModules());
    CsmModule* target = c.aIsTarget ? a : b;
    EXPECT_EQ(system_->GetEntity().GetModules().IndexOf(target), 0) << c.a;
    // The target is the one module left after the merge. Without removing it, the next round would
    // no longer find its own target at index 0.
    system_->RemoveObject(target);
  }
}

TEST_F(ContentLayout, TheSearchAmongATypeStepsOnlyOverVisualsOfThatType) {
  CcdSymbol& symbol = system_->GetSymbol();
  CsoObject* caption = Create(kCaption);
  Visual(caption->GetSystemVisual())->SetRect(RECT{0, 0, 400, 400});
  CsoObject* device = Create(kSwitch);
  Visual(device->GetSystemVisual())->SetRect(RECT{24, 24, 120, 72});
  // The caption covers the device completely but is of another type, so this search leaves the
  // device where it is.
  symbol.PlaceFreeAmongType(device);
  EXPECT_TRUE(SameRect(RectOf(device->GetSystemVisual()), RECT{24, 24, 120, 72}));
  symbol.PlaceFreeInColumn(device);
  // Five steps give 24 + 375 = 399, still one short of the caption's end at 400; the sixth gives
  // 474.
  EXPECT_EQ(RectOf(device->GetSystemVisual()).top, 24 + 75 * 6) << "first clear of the caption";
  // The column search has moved the device below the caption, so it must go back for the row
  // search to meet the caption again.
  Visual(device->GetSystemVisual())->SetRect(RECT{24, 24, 120, 72});
  symbol.PlaceFreeInRow(device);
  // Two steps of 144 give 312, still inside the caption; the third gives 456.
  EXPECT_EQ(RectOf(device->GetSystemVisual()).left, 24 + 144 * 3);
}

TEST_F(ContentLayout, DuplicatingPutsCopiesBesideTheirSources) {
  CcdSymbol& symbol = system_->GetSymbol();
  CsoObject* object = Create(kSwitch);
  symbol.MarkItem(object->GetSystemVisual());
  const int32_t before = system_->GetEntity().GetObjects().GetSize();
  symbol.DuplicateSelection(nullptr);
  const CsoObjectArray& objects = system_->GetEntity().GetObjects();
  ASSERT_EQ(objects.GetSize(), before + 1);
  CsoObject* copy = objects.GetAt(before);
  // The copy starts at the lower right corner of its source, 120, 72, shifted by the source's own
  // width of 96 and height of 48.
  EXPECT_TRUE(SameRect(RectOf(copy->GetSystemVisual()), RECT{120, 72, 216, 120}))
      << RectOf(copy->GetSystemVisual());
}

}  // namespace
