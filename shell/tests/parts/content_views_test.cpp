// The content views' selection, link mode, drawing states, order and bounds.
#include "drawing/visuals/object_visuals.h"
#include "media/items/media.h"
#include "shell/parts/content_views.h"
#include "shell/tests/parts/parts_fixture.h"

namespace {

// These are the kinds the tests hand to Create; the caption's kind is a character code.
constexpr int32_t kSwitch = 14;
constexpr int32_t kModule = 1;
constexpr int32_t kCaption = '$';
// Hint 57 is counted once for each change of the link mode, and hint 58 once for each visual that
// loses its mark.
constexpr int32_t kHintSelection = 57;
constexpr int32_t kHintUnmarked = 58;

class ContentViews : public PartsTest {};

TEST_F(ContentViews, OnlyALinkableVisualSelectedAloneIsTheSingleSelection) {
  CcdSymbol& symbol = system_->GetSymbol();
  CsoObject* device = Create(kSwitch);
  CsoObject* module = Create(kModule);
  symbol.MarkItem(device->GetSystemVisual());
  EXPECT_EQ(symbol.GetSingleSelection(), nullptr) << "a switch is not linkable";
  // The switch has to lose its mark first. Left marked, it would make the module one of two, and
  // GetSingleSelection would give null as it does further down.
  symbol.FlushMarked();
  symbol.MarkItem(module->GetSystemVisual());
  EXPECT_EQ(symbol.GetSingleSelection(), module->GetSystemVisual());
  // Null is accepted here, and the answer depends on the selected visual alone.
  EXPECT_TRUE(symbol.IsSingleSelectedModule(nullptr));
  EXPECT_TRUE(symbol.IsSelectedModuleObject(module));
  // The drawing state is 2 for the single selection, 1 for a marked visual that is not alone, and
  // 0 for an unmarked one. Marking the switch as well therefore takes the module from 2 down to 1.
  EXPECT_EQ(symbol.GetItemState(module->GetSystemVisual()), 2);
  symbol.MarkItem(device->GetSystemVisual());
  EXPECT_EQ(symbol.GetSingleSelection(), nullptr) << "two selected";
  EXPECT_EQ(symbol.GetItemState(module->GetSystemVisual()), 1);
  EXPECT_EQ(symbol.GetItemState(device->GetSystemVisual()), 1);
  symbol.UnmarkItem(device->GetSystemVisual());
  EXPECT_EQ(symbol.GetItemState(device->GetSystemVisual()), 0);
}

TEST_F(ContentViews, TheSelectedModuleLinksOnlyItsOwnHandlesAndObjectsItIsLinkedTo) {
  CcdSymbol& symbol = system_->GetSymbol();
  CsoObject* module = Create(kModule);
  CsoObject* device = Create(kSwitch);
  CsvRoot* m = module->GetSystemVisual();
  CsvRoot* d = device->GetSystemVisual();
  EXPECT_FALSE(symbol.CanLink(nullptr, nullptr, m, 14)) << "nothing selected";
  // CanLink works from the single selection, so the module must be marked before any part can be
  // accepted.
  symbol.MarkItem(m);
  // With the module as its own target every listed part is accepted except 0.
  const std::pair<int32_t, bool> parts[] = {{14, true}, {16, true}, {17, true}, {18, true},
                                            {4, true},  {2, true},  {15, true}, {0, false}};
  for (auto [part, expected] : parts)
    EXPECT_EQ(symbol.CanLink(nullptr, nullptr, m, part), expected) << "part " << part;
  // The refusals must hold in each link mode from 0 to 3, since the mode may not open a link to an
  // object that the module has no connection with.
  for (int32_t mode = 0; mode <= 3; ++mode) {
    symbol.SetLinkMode(mode);
    EXPECT_FALSE(symbol.CanLink(nullptr, nullptr, d, 3)) << "not linked, mode " << mode;
    EXPECT_FALSE(symbol.CanLink(d, d, nullptr, 3)) << "neither end is the module";
  }
  // In the pair d, m the selected module is one end, so the target is d. Part 14, accepted above
  // on the module itself, is refused for the switch.
  EXPECT_FALSE(symbol.CanLink(d, m, nullptr, 14)) << "the target of a pair is its other end";
}

TEST_F(ContentViews, TogglingTheCurrentLinkModeTurnsItOffWithOneHint) {
  CcdSymbol& symbol = system_->GetSymbol();
  // SetLinkMode returns whether the mode changed, and the hint goes out just with a change: the
  // first call counts 1, the repeated one leaves it at 1.
  EXPECT_TRUE(symbol.SetLinkMode(2));
  EXPECT_EQ(document_.CountHints(kHintSelection), 1);
  EXPECT_FALSE(symbol.SetLinkMode(2)) << "no change, no hint";
  EXPECT_EQ(document_.CountHints(kHintSelection), 1);
  // Mode 2 is current, so toggling it gives mode 0 and the second hint. Toggling 3 afterwards,
  // which is not current, switches it on.
  EXPECT_TRUE(symbol.ToggleLinkMode(2));
  EXPECT_EQ(symbol.GetLinkMode(), 0);
  EXPECT_EQ(document_.CountHints(kHintSelection), 2);
  EXPECT_TRUE(symbol.ToggleLinkMode(3));
  EXPECT_EQ(symbol.GetLinkMode(), 3);
}

TEST_F(ContentViews, DeselectAllUnmarksEveryVisualAndEndsTheLinkMode) {
  CcdSymbol& symbol = system_->GetSymbol();
  CsoObject* a = Create(kSwitch);
  CsoObject* b = Create(kModule);
  symbol.MarkItem(a->GetSystemVisual());
  symbol.MarkItem(b->GetSystemVisual());
  symbol.SetLinkMode(1);
  // Setting link mode 1 has already sent a selection hint. The record is emptied so that the
  // counts below belong to DeselectAll alone.
  document_.hints.clear();
  EXPECT_TRUE(symbol.DeselectAll());
  EXPECT_EQ(symbol.GetMarkedCount(), 0);
  EXPECT_EQ(symbol.GetLinkMode(), 0);
  // Two visuals lose their marks, which gives two unmarked hints, while ending the link mode adds
  // one selection hint.
  EXPECT_EQ(document_.CountHints(kHintUnmarked), 2);
  EXPECT_EQ(document_.CountHints(kHintSelection), 1);
}

TEST_F(ContentViews, SelectionGrowsByTheObjectsASelectedOneRefersTo) {
  CcdSymbol& symbol = system_->GetSymbol();
  // Creating a buggy brings its two motors along as objects of their own, to which it refers.
  CsoObject* buggy = Create('!');
  ASSERT_NE(buggy, nullptr);
  symbol.MarkItem(buggy->GetSystemVisual());
  // One marked visual plus two motors gives 3. The second call starts from all three and must find
  // their owners already in the selection.
  symbol.AddReferencedToSelection();
  EXPECT_EQ(symbol.GetMarkedCount(), 3) << "the buggy and its two motors";
  symbol.AddReferencedToSelection();
  EXPECT_EQ(symbol.GetMarkedCount(), 3) << "no owner twice";
}

TEST_F(ContentViews, FrontAndBackMoveTheSelectionKeepingEachSidesOrder) {
  CcdSymbol& symbol = system_->GetSymbol();
  CsoObject* o[4];
  // New visuals go to the end of the item array, so the captions start as 0, 1, 2, 3.
  for (auto& object : o) object = Create(kCaption);
  // Marked in the reverse of their array order, so that a move following the order of marking
  // would give a different result.
  symbol.MarkItem(o[2]->GetSystemVisual());
  symbol.MarkItem(o[0]->GetSystemVisual());
  symbol.BringSelectionToFront();
  // The front is the end of the array. From 0, 1, 2, 3 the marked 0 and 2 move behind 1 and 3,
  // each pair keeping its order, which gives 1, 3, 0, 2.
  const CsoObject* front[] = {o[1], o[3], o[0], o[2]};
  for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(symbol.GetItem(i)->GetOwner(), front[i]) << i;
  // The selection list is put in array order too: o[2] was marked first, yet o[0] is now its head.
  EXPECT_EQ(symbol.GetSelection().GetHead(), o[0]->GetSystemVisual()) << "array order";
  symbol.SendSelectionToBack();
  // Starting from 1, 3, 0, 2, the marked 0 and 2 go to the beginning, which gives 0, 2, 1, 3.
  const CsoObject* back[] = {o[0], o[2], o[1], o[3]};
  for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(symbol.GetItem(i)->GetOwner(), back[i]) << i;
}

TEST_F(ContentViews, BoundsUniteTheItemsAndGiveModulesRoomForTheirCaption) {
  CcdSymbol& symbol = system_->GetSymbol();
  RECT bounds;
  // A window without items gives an empty rectangle at the origin, so the caller need not set
  // bounds beforehand.
  symbol.GetBounds(bounds, false);
  EXPECT_TRUE(SameRect(bounds, RECT{0, 0, 0, 0})) << bounds;
  CsoObject* module = Create(kModule);
  CsoObject* device = Create(kSwitch);
  Visual(module->GetSystemVisual())->SetRect(RECT{100, 100, 200, 200});
  Visual(device->GetSystemVisual())->SetRect(RECT{10, 20, 50, 60});
  symbol.GetBounds(bounds, false);
  // Left 10 and top 20 come from the switch, right 200 from the module. The bottom is the module's
  // 200 plus 38 for its caption.
  EXPECT_TRUE(SameRect(bounds, RECT{10, 20, 200, 238})) << bounds;  // 0.4 x 100 -> 38
  // While running, a module gets no room for a caption, so the bottom falls back to 200.
  system_->SetRunModeRaw(1);
  symbol.GetBounds(bounds, false);
  EXPECT_TRUE(SameRect(bounds, RECT{10, 20, 200, 200})) << bounds;
  system_->SetRunModeRaw(0);
}

TEST_F(ContentViews, AJpegBackgroundIsTheSceneWhileRunning) {
  CcdScene& scene = system_->GetScene();
  auto* picture = new CaaMedia;
  picture->SetKind(kCaaKindJPG);
  // The list takes the new item in; the test does not delete it itself.
  document_.media.Attach(picture);
  scene.SetBackground(picture);
  CsoObject* device = Create(kSwitch);
  // Placed wholly outside the 672 by 394 background, so that it shows whether the items are
  // counted.
  Visual(device->GetSceneVisual())->SetRect(RECT{800, 800, 900, 900});
  RECT bounds;
  system_->SetRunModeRaw(1);
  // Without the second argument set, the background alone gives the bounds and the switch is left
  // out.
  scene.GetBounds(bounds, false);
  EXPECT_TRUE(SameRect(bounds, RECT{0, 0, 672, 394})) << bounds;
  // With it set the items are united with the background: the right edge is the larger of 672 and
  // 900, the bottom the larger of 394 and 900.
  scene.GetBounds(bounds, true);
  EXPECT_TRUE(SameRect(bounds, RECT{0, 0, 900, 900})) << bounds;
  system_->SetRunModeRaw(0);
  EXPECT_TRUE(scene.UsesMedia(picture));
  // The system answers for its scene, so a media item in use as background counts as used by the
  // whole system.
  EXPECT_TRUE(system_->UsesMedia(picture));
  // The scene must let go of its pointer before an item is deleted, or it would keep pointing at
  // freed memory.
  scene.ForgetMedia(picture);
  EXPECT_EQ(scene.GetBackground(), nullptr);
}

TEST_F(ContentViews, RemovingAnObjectTakesItsVisualOutOfTheWindowAndTheSelection) {
  CcdSymbol& symbol = system_->GetSymbol();
  CsoObject* device = Create(kSwitch);
  // Counted after Create, so the switch is already included.
  const int32_t n = symbol.GetItemCount();
  symbol.MarkItem(device->GetSystemVisual());
  symbol.RemoveObject(device);
  EXPECT_EQ(symbol.GetItemCount(), n - 1);
  EXPECT_EQ(symbol.GetMarkedCount(), 0) << "a removed object is deleted next";
  EXPECT_EQ(symbol.FindItemIndex(device->GetSystemVisual()), -1);
  // With n - 1 items left, index n lies past the end, which gives null instead of reading outside
  // the array.
  EXPECT_EQ(symbol.GetItem(n), nullptr);
  // The switch was taken out of this window but not deleted, so its visual is put back before the
  // test ends.
  symbol.AddObject(device);
}

TEST_F(ContentViews, TheSystemAndSceneWindowsKeepTheirVisualsAndTheBackgroundInTheArchive) {
  CsoObject* device = Create(kSwitch);
  CsoObject* module = Create(kModule);
  Visual(device->GetSceneVisual())->SetRect(RECT{300, 310, 396, 358});
  auto* picture = new CaaMedia;
  picture->SetKind(kCaaKindJPG);
  document_.media.Attach(picture);
  system_->GetScene().SetBackground(picture);

  CxxMemoryArchive out;
  out.SetStoring(true);
  out.SetContext(static_cast<CscSystemDocument*>(&document_));
  // The media list is written before the system and read back in the same order, so the
  // background's item already exists when the scene asks for it.
  document_.media.Serialize(out);
  ASSERT_TRUE(out.WriteCxObject(system_.get()));

  PartsDocument copy;
  CxxMemoryArchive in(out.GetBytes());
  in.SetContext(static_cast<CscSystemDocument*>(&copy));
  copy.media.Serialize(in);
  // The archive creates the system, and the test owns it from then on: it is reset and deleted
  // below, while the copy document is still alive.
  CscSystem* read = nullptr;
  ASSERT_TRUE(in.ReadObjectAs(read));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->GetSymbol().GetItemCount(), system_->GetSymbol().GetItemCount());
  EXPECT_EQ(read->GetScene().GetItemCount(), system_->GetScene().GetItemCount());
  ASSERT_EQ(copy.media.GetCount(), 1u);
  // The background must be the very item of the copied list, not a second picture with the same
  // content.
  EXPECT_EQ(read->GetScene().GetBackground(), copy.media.Items().front());
  const CsoObjectArray& objects = read->GetEntity().GetObjects();
  ASSERT_EQ(objects.GetSize(), system_->GetEntity().GetObjects().GetSize());
  // Objects keep their place in the entity's array, so the index of the switch here finds its
  // counterpart in the system that was read.
  const int32_t i = system_->GetEntity().GetObjects().IndexOf(device);
  EXPECT_TRUE(SameRect(RectOf(objects.GetAt(i)->GetSceneVisual()), RECT{300, 310, 396, 358}));
  // The place in the window's own item array, which is the drawing order, has to survive as well.
  EXPECT_EQ(read->GetSymbol().FindItemIndex(objects.GetAt(i)->GetSystemVisual()),
            system_->GetSymbol().FindItemIndex(device->GetSystemVisual()));
  (void)module;
  read->Reset();
  delete read;
  system_->GetScene().SetBackground(nullptr);
}

}  // namespace

// A placed caption's or picture's rectangle, however the placing left it, is set again in
// order and inside the extent, and saved, so that restoring it gives the placed rectangle.
TEST_F(ContentViews, UpdateItemRectSetsAndSavesThePlacedRectangle) {
  struct Case {
    RECT placed, wanted;
  };
  // The size is kept and the rectangle moved. In the third case the right edge 4150 exceeds the
  // extent 4096 by 54, so 4050 becomes 3996. In the fourth, 100 wide and 50 high, right and bottom
  // come to 1, which puts left at -99 and top at -49.
  const Case cases[] = {
      {{30, 40, 130, 90}, {30, 40, 130, 90}},
      {{130, 90, 30, 40}, {30, 40, 130, 90}},
      {{4050, 10, 4150, 60}, {3996, 10, 4096, 60}},
      // Its right and bottom edges stay on the canvas.
      {{-4200, -4300, -4100, -4250}, {-99, -49, 1, 1}},
  };
  for (const bool scene : {true, false}) {
    // The casts give both branches of the conditional one common type, since the scene and the
    // symbol are different classes.
    CcdView* view = scene ? static_cast<CcdView*>(&system_->GetScene())
                          : static_cast<CcdView*>(&system_->GetSymbol());
    for (const Case& c : cases) {
      CsoObject* caption = scene ? system_->NewSceneCaption() : system_->NewSystemCaption();
      CsvRootVisual* visual = view->FindItem(caption);
      ASSERT_NE(visual, nullptr);
      visual->SetEffectiveRect(c.placed);
      ASSERT_TRUE(view->UpdateItemRect(caption));
      EXPECT_TRUE(CsvRectEqual(visual->GetRect(), c.wanted)) << c.placed.left;
      EXPECT_TRUE(CsvRectEqual(visual->GetTrackRect(), c.wanted)) << c.placed.left;
      // The rectangle is overwritten on purpose. RestoreRect can then give the wanted one back
      // just if UpdateItemRect had saved it.
      visual->SetEffectiveRect(RECT{0, 0, 1, 1});
      visual->RestoreRect(nullptr);
      EXPECT_TRUE(CsvRectEqual(visual->GetRect(), c.wanted)) << c.placed.left;
    }
  }
  // Null, like an object without a visual in this view, is answered with false.
  EXPECT_FALSE(system_->GetScene().UpdateItemRect(nullptr));
  // A caption of the System view has no visual in the scene.
  EXPECT_FALSE(system_->GetScene().UpdateItemRect(system_->NewSystemCaption()));
}
