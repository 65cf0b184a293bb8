// The gallery: pages, copying into it and back, deleting, copying whole galleries and
// its archive form.
#include "shell/parts/gallery.h"
#include "shell/parts/window_selection.h"
#include "shell/tests/parts/parts_fixture.h"

namespace {

constexpr int32_t kSwitch = 14;
constexpr int32_t kModule = 1;
constexpr int32_t kInPort = 'B';
constexpr int32_t kLEDs = 'G';
constexpr int32_t kImage = '#';
constexpr int32_t kSign = '"';

class Gallery : public PartsTest {};

// Takes the place of a window and records what the gallery asks of it. Deselecting empties the
// list, so selected holds what was chosen since the last DeselectAll; the add flag is not
// recorded.
class RecordedSelection final : public CcdWindowSelection {
 public:
  void DeselectAll() override {
    ++deselects;
    selected.clear();
  }
  void SelectObject(CsoObject* object, bool add) override { selected.push_back(object); }
  int32_t deselects = 0;
  std::vector<CsoObject*> selected;
};

TEST_F(Gallery, EachPageShowsItsOwnKindsOfObjects) {
  CcdGallery& gallery = system_->GetGallery();
  // CopyToGallery returns the gallery's copy, not the object made by Create, so the later lookups
  // use the copies.
  CsoObject* sensor = gallery.CopyToGallery(Create(kSwitch));
  CsoObject* device = gallery.CopyToGallery(Create(kSign));
  CsoObject* picture = gallery.CopyToGallery(Create(kImage));
  ASSERT_TRUE(sensor && device && picture);
  struct Case {
    int32_t page;
    CsoObject* shown;
  };
  // None of the three objects belongs to page 3, so it must report itself empty.
  const Case cases[] = {{0, sensor}, {1, device}, {2, picture}, {3, nullptr}};
  for (const Case& c : cases) {
    gallery.SetPage(c.page);
    for (CsoObject* o : {sensor, device, picture})
      EXPECT_EQ(gallery.IsItemShown(gallery.FindItem(o)), o == c.shown) << "page " << c.page;
    EXPECT_EQ(gallery.HasItemsOfPage(c.page), c.shown != nullptr) << "page " << c.page;
  }
  // Four calls of SetPage give three hints: page 0 is the one a new gallery already shows, and
  // setting it again changes nothing.
  EXPECT_EQ(document_.CountHints(44), 3);
  EXPECT_EQ(system_->GetEntity().GetObjects().IndexOf(sensor), -1) << "gallery objects stay out";
}

TEST_F(Gallery, CopyingASelectionTakesThePortsAndTheirTargetsAlong) {
  CcdGallery& gallery = system_->GetGallery();
  CcdSymbol& symbol = system_->GetSymbol();
  CsoObject* module = Create(kModule);
  symbol.MarkItem(module->GetSystemVisual());
  EXPECT_FALSE(gallery.CopySelectionToGallery(symbol)) << "modules are not copied";
  EXPECT_EQ(gallery.GetItemCount(), 0);

  CsoObject* port = Create(kInPort);
  ASSERT_NE(port, nullptr);
  const int32_t targets = port->GetLinkCount();
  // More than one target is needed, or the test could not show that the targets left unselected
  // come along.
  ASSERT_GT(targets, 1);
  symbol.FlushMarked();
  // A single target is marked, not the port. The copy finds the port from it and then the port's
  // other targets, which gives one port plus all targets.
  symbol.MarkItem(port->GetLinkTarget(0)->GetSystemVisual());
  EXPECT_TRUE(gallery.CopySelectionToGallery(symbol));
  EXPECT_EQ(gallery.GetItemCount(), 1 + targets);
}

TEST_F(Gallery, CreatingFromTheGalleryInsertsCopiesAndSelectsThem) {
  CcdGallery& gallery = system_->GetGallery();
  CsoObject* leds = gallery.CopyToGallery(Create(kLEDs));
  ASSERT_NE(leds, nullptr);
  RecordedSelection window;
  CsoObjectArray copies;
  // The code chooses the kind wanted: 71 finds the LEDs, 72 finds nothing in this gallery, and 70
  // is not one of these codes at all. The refusal must come before the window's selection is
  // touched.
  EXPECT_FALSE(gallery.CreateFromGalleryByCode(70, &window, &copies));
  EXPECT_EQ(window.deselects, 0) << "another code touches nothing";
  EXPECT_FALSE(gallery.CreateFromGalleryByCode(72, &window, &copies)) << "no button in the gallery";

  const int32_t before = system_->GetEntity().GetObjects().GetSize();
  ASSERT_TRUE(gallery.CreateFromGalleryByCode(71, &window, &copies));
  ASSERT_EQ(copies.GetSize(), 1);
  EXPECT_NE(copies.GetAt(0), leds);
  EXPECT_EQ(system_->GetEntity().GetObjects().GetSize(), before + 1);
  // The copy is appended, so its index equals the number of objects there were before.
  EXPECT_EQ(system_->GetEntity().GetObjects().IndexOf(copies.GetAt(0)), before);
  ASSERT_EQ(window.selected.size(), 1u);
  EXPECT_EQ(window.selected[0], copies.GetAt(0));
}

TEST_F(Gallery, DeletingTheSelectionRemovesItemsAndReportsTheChange) {
  CcdGallery& gallery = system_->GetGallery();
  // With nothing marked the call returns false and sends no hint.
  EXPECT_FALSE(gallery.DeleteSelection());
  EXPECT_EQ(document_.CountHints(45), 0);
  CsoObject* a = gallery.CopyToGallery(Create(kSwitch));
  CsoObject* b = gallery.CopyToGallery(Create(kSign));
  // One of the two items is marked. The other must survive and move up to index 0.
  gallery.MarkItem(gallery.FindItem(a));
  EXPECT_TRUE(gallery.DeleteSelection());
  EXPECT_EQ(gallery.GetItemCount(), 1);
  EXPECT_EQ(gallery.GetItem(0)->GetOwner(), b);
  // One deletion sends each of the hints 43, 45 and 46 once and leaves 142 as the last recorded
  // cause.
  EXPECT_EQ(document_.CountHints(43), 1);
  EXPECT_EQ(document_.CountHints(45), 1);
  EXPECT_EQ(document_.CountHints(46), 1);
  ASSERT_FALSE(document_.causes.empty());
  EXPECT_EQ(document_.causes.back(), 142);
}

TEST_F(Gallery, CopyingAGalleryCopiesItsItemsRectanglePageAndSelection) {
  CcdGallery& gallery = system_->GetGallery();
  gallery.CopyToGallery(Create(kSwitch));
  // The sign is added second, so it is item 1 in the source and must be item 1 in the copy.
  CsoObject* sign = gallery.CopyToGallery(Create(kSign));
  gallery.SetPage(1);
  gallery.SetRect(RECT{1, 2, 3, 4});
  gallery.MarkItem(gallery.FindItem(sign));
  CscSystem other;
  // GetGallery returns a reference, so this assigns into the other system's own gallery.
  other.GetGallery() = gallery;
  CcdGallery& copy = other.GetGallery();
  ASSERT_EQ(copy.GetItemCount(), 2);
  EXPECT_EQ(copy.GetPage(), 1);
  EXPECT_TRUE(SameRect(copy.GetRect(), RECT{1, 2, 3, 4}));
  // The copy holds a new object of the same type, not a pointer to the one in the source.
  EXPECT_NE(copy.GetItem(1)->GetOwner(), sign);
  EXPECT_EQ(copy.GetItem(1)->GetOwner()->GetObjectType(), sign->GetObjectType());
  ASSERT_EQ(copy.GetMarkedCount(), 1);
  // The marks have to be carried over to the copy's own visuals. Pointers to the source's visuals
  // would dangle once that gallery is gone.
  EXPECT_EQ(copy.GetSelection().GetHead(), copy.GetItem(1));
}

TEST_F(Gallery, TheArchiveHoldsTheItemsThenTheSixteenBitPageAndTheRectangle) {
  CcdGallery& gallery = system_->GetGallery();
  gallery.SetPage(2);
  gallery.SetRect(RECT{-5, 6, 70, 80});
  CxxMemoryArchive out;
  out.SetStoring(true);
  gallery.Serialize(out);
  // For an empty gallery this is 22 bytes: 4 for the count, 2 for the page and four 32-bit values
  // for the rectangle.
  EXPECT_EQ(out.GetBytes().size(), 4u + 2u + 16u) << "a 32-bit count of items first";
  CxxMemoryArchive in(out.GetBytes());
  CcdGallery read;
  read.Serialize(in);
  EXPECT_EQ(read.GetPage(), 2);
  EXPECT_TRUE(SameRect(read.GetRect(), RECT{-5, 6, 70, 80}));
  EXPECT_EQ(read.GetItemCount(), 0);
}

}  // namespace
