// The media button and list box without their windows: the use counts they hold, the
// companions they enable, the entries and selection of the list, and how each draws a
// picture item and a sound item, read back as pixels.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "media/items/media.h"
#include "media/items/media_manager.h"
#include "media/items/media_services.h"
#include "media/tests/media_test_support.h"
#include "uikit/media/media_button.h"
#include "uikit/media/media_draw.h"
#include "uikit/media/media_list_box.h"
#include "uikit/tests/button_test_support.h"

namespace {

using namespace button_test;

// Remembers every item handed back and each one's use count then; deletes its items.
class TestManager : public CaaMediaManager {
 public:
  ~TestManager() override { DeleteAll(); }
  void ReleaseMedia(CaaMedia*& item) override {
    // The base call takes the pointer by reference, so the item and its count are stored before it
    // can change either. A null item is recorded with -1.
    released.emplace_back(item, item ? item->GetUseCount() : -1);
    CaaMediaManager::ReleaseMedia(item);
  }
  CaaMedia* GetDefaultMedia() override { return fallback; }

  std::vector<std::pair<CaaMedia*, int32_t>> released;
  // Stays null, meaning no default picture, until a test sets it.
  CaaMedia* fallback = nullptr;
};

// Answers the open dialog with a file, or cancels it.
class Dialogs : public CaaMediaServices {
 public:
  // The services installed before are kept and put back by the destructor, so objects of this
  // class must end in the reverse order of their making.
  Dialogs() { m_before = CaaSetMediaServices(this); }
  ~Dialogs() override { CaaSetMediaServices(m_before); }
  bool PromptOpenFile(CxxFileSpec& out, const CxxTString&, void*,
                      const char16_t* initial) override {
    ++opened;
    // A null start folder is stored as an empty string, since a string cannot be built from null.
    startedAt = initial ? initial : u"";
    // An empty answer plays the user's cancel and leaves `out` untouched.
    if (answer.empty()) return false;
    out.SetPath(answer.c_str());
    return true;
  }
  std::u16string answer;
  std::u16string startedAt;
  int opened = 0;

 private:
  CaaMediaServices* m_before;
};

class MediaControls : public media_test::Classes {
 protected:
  // Writes a one-coloured bitmap, red by default, into the test's folder and adds it through the
  // manager. No use is taken, so the item's count is still 0 until a control shows it.
  CaaMedia* Picture(const std::string& name, int w, int h, uint8_t r = 255, uint8_t g = 0,
                    uint8_t b = 0) {
    folder.Write(name, MakeBmp(w, h, r, g, b));
    return manager.AddFromFile(folder.Spec(name), true, true);
  }
  CaaMedia* Sound(const std::string& name) {
    folder.Write(name, media_test::MakeWav({}));
    return manager.AddFromFile(folder.Spec(name), true, true);
  }
  // A slot on the manager whose companions are all named.
  void Named(CaaMediaSlot& slot) { slot.Init(&manager, nullptr); }

  media_test::Folder folder;
  // Declared after the folder and so destroyed before it. Slots and lists that are local to a test
  // end earlier still, while the manager can take back their items.
  TestManager manager;
};

// The drawing record an owner-drawn control would get. The context is borrowed from `image`, which
// must outlive the record. List entries carry their item in itemData; the button tests leave it
// null and pass the item as an argument of its own.
DRAWITEMSTRUCT Record(const ImageDC& image, int w, int h, UINT action = ODA_DRAWENTIRE,
                      UINT state = 0, CaaMedia* media = nullptr) {
  DRAWITEMSTRUCT item;
  item.itemAction = action;
  item.itemState = state;
  item.hDC = image.dc();
  item.rcItem = RECT{0, 0, w, h};
  item.itemData = reinterpret_cast<uintptr_t>(media);
  return item;
}

// --- The button ----------------------------------------------------------------------

TEST_F(MediaControls, AButtonWithoutAnItemEnablesOnlyItsAlwaysEnabledCompanion) {
  CaaMediaSlot slot;
  Named(slot);
  EXPECT_FALSE(slot.CompanionEnabled(0));
  EXPECT_TRUE(slot.CompanionEnabled(1));
  // Companion 1 is the one that needs no item, so the check goes on from 2.
  for (int i = 2; i < CaaMediaSlot::kCompanionCount; ++i) EXPECT_FALSE(slot.CompanionEnabled(i));
  slot.SetMedia(Picture("a.bmp", 4, 4));
  for (int i = 0; i < CaaMediaSlot::kCompanionCount; ++i) EXPECT_TRUE(slot.CompanionEnabled(i));
}

TEST_F(MediaControls, SettingTheSameItemAgainKeepsItsUseCount) {
  CaaMedia* a = Picture("a.bmp", 4, 4);
  CaaMedia* b = Picture("b.bmp", 4, 4, 0, 255);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  {
    CaaMediaSlot slot;
    // Init takes a use of the item it is given, just as SetMedia does.
    slot.Init(&manager, a);
    EXPECT_EQ(a->GetUseCount(), 1);
    slot.SetMedia(a);
    EXPECT_EQ(a->GetUseCount(), 1);
    // The old item was handed back while the new one already held its use.
    ASSERT_EQ(manager.released.size(), 1u);
    // The count on arrival is 1 + 1 - 1: the new use was added before the old one was dropped. In
    // the other order the item would have come back at 0 although it is still wanted.
    EXPECT_EQ(manager.released[0].second, 1);
    slot.SetMedia(b);
    EXPECT_EQ(a->GetUseCount(), 0);
    EXPECT_EQ(b->GetUseCount(), 1);
    EXPECT_EQ(manager.released.back().first, a);
    slot.ClearMedia();
    EXPECT_EQ(b->GetUseCount(), 0);
    EXPECT_EQ(slot.GetMedia(), nullptr);
    // Leaves the slot holding an item at the end of the scope, so that its destructor has
    // something to hand back.
    slot.SetMedia(a);
  }
  // The slot lets go of its item when it goes.
  EXPECT_EQ(a->GetUseCount(), 0);
  EXPECT_EQ(manager.released.back().first, a);
  // A use count never goes below 0.
  a->RemoveUse();
  EXPECT_EQ(a->GetUseCount(), 0);
}

TEST_F(MediaControls, LoadingAFileReplacesTheItemAndAFileThatGivesNothingChangesNothing) {
  CaaMediaSlot slot;
  Named(slot);
  folder.Write("pic.bmp", MakeBmp(6, 6, 0, 0, 255));
  EXPECT_TRUE(slot.LoadFile(folder.Spec("pic.bmp")));
  ASSERT_NE(slot.GetMedia(), nullptr);
  CaaMedia* loaded = slot.GetMedia();
  EXPECT_TRUE(loaded->IsPicture());
  EXPECT_EQ(loaded->GetUseCount(), 1);
  // The result is true even for a file that does not exist, so it does not tell whether an item
  // was loaded. GetMedia does.
  EXPECT_TRUE(slot.LoadFile(folder.Spec("missing.bmp")));
  EXPECT_EQ(slot.GetMedia(), loaded);
  // Sounds not allowed: a sound file gives nothing.
  folder.Write("s.wav", media_test::MakeWav({}));
  // Pictures stay allowed and sounds do not.
  slot.SetAllowed(true, false);
  EXPECT_TRUE(slot.LoadFile(folder.Spec("s.wav")));
  EXPECT_EQ(slot.GetMedia(), loaded);
}

TEST_F(MediaControls, BrowsingTakesTheChosenFileAndACancelLeavesTheButtonAsItWas) {
  Dialogs dialogs;
  CaaMediaSlot slot;
  Named(slot);
  // `answer` is still empty, so the dialog is opened once and cancelled. No browse folder has been
  // set, which shows as an empty start.
  EXPECT_FALSE(slot.Browse());
  EXPECT_EQ(dialogs.opened, 1);
  EXPECT_EQ(dialogs.startedAt, u"");
  folder.Write("chosen.bmp", MakeBmp(3, 3, 0, 255, 0));
  dialogs.answer = folder.System("chosen.bmp");
  // The folder set here reaches the dialog as its starting place.
  slot.SetBrowseFolder(folder.System(""));
  EXPECT_TRUE(slot.Browse());
  EXPECT_EQ(dialogs.startedAt, folder.System(""));
  ASSERT_NE(slot.GetMedia(), nullptr);
  EXPECT_EQ(slot.GetMedia()->GetUseCount(), 1);
  CaaMedia* chosen = slot.GetMedia();
  // With the answer empty again the next Browse is a cancel, and the item chosen before must
  // survive it.
  dialogs.answer.clear();
  EXPECT_FALSE(slot.Browse());
  EXPECT_EQ(slot.GetMedia(), chosen);
  // Saving goes through the save dialog, which the test's services cancel.
  EXPECT_FALSE(slot.SaveAs());
  slot.ClearMedia();
  // Without an item there is nothing to save, and the result is the same false as for a cancel.
  EXPECT_FALSE(slot.SaveAs());
}

TEST_F(MediaControls, APictureFillsTheButtonOrKeepsItsNaturalSizeCentred) {
  CaaMedia* picture = Picture("p.bmp", 10, 10);
  ASSERT_NE(picture, nullptr);
  CaaMediaButtonLook look;
  look.useBackground = true;
  look.background = kBlue;
  {
    ImageDC image(40, 30);
    CaaDrawMediaButton(Record(image, 40, 30), look, picture, &manager);
    // Fit: as large as the button holds it, keeping its shape.
    EXPECT_EQ(image.Count(kRed), 30 * 30);
    EXPECT_EQ(image.At(5, 0), kRed);
    EXPECT_EQ(image.At(4, 0), kBlue);
  }
  look.shrinkOnly = true;
  {
    ImageDC image(40, 30);
    CaaDrawMediaButton(Record(image, 40, 30), look, picture, &manager);
    // A picture smaller than the button is not enlarged. It starts at (40 - 10) / 2 = 15 and (30 -
    // 10) / 2 = 10, and its last pixel is (24, 19).
    EXPECT_EQ(image.Count(kRed), 100);
    EXPECT_EQ(image.At(15, 10), kRed);
    EXPECT_EQ(image.At(24, 19), kRed);
    EXPECT_EQ(image.At(14, 10), kBlue);
    EXPECT_EQ(image.At(25, 19), kBlue);
  }
  // Without fit a picture larger than the button keeps its size and stands out round it.
  CaaMedia* large = Picture("large.bmp", 60, 60, 0, 255, 0);
  look.fit = false;
  {
    ImageDC image(40, 30);
    const RECT r = CaaMediaButtonPictureRect(image.dc(), RECT{0, 0, 40, 30}, look, large);
    // Centring a larger picture gives negative edges: (40 - 60) / 2 = -10 and (30 - 60) / 2 = -15.
    // The far edges are 60 further on, at 50 and 45.
    EXPECT_EQ(r.left, -10);
    EXPECT_EQ(r.top, -15);
    EXPECT_EQ(r.right, 50);
    EXPECT_EQ(r.bottom, 45);
    CaaDrawMediaButton(Record(image, 40, 30), look, large, &manager);
    // The part that stands out is cut off by the image, so every pixel of the button is green.
    EXPECT_EQ(image.Count(kGreen), 40 * 30);
  }
  // With fit and shrinking only, the larger picture fills the button.
  look.fit = true;
  ImageDC image(40, 30);
  const RECT r = CaaMediaButtonPictureRect(image.dc(), RECT{0, 0, 40, 30}, look, large);
  // The rectangle is the whole button, 40 x 30, although the picture is square.
  EXPECT_EQ(r.right - r.left, 40);
  EXPECT_EQ(r.bottom - r.top, 30);
}

TEST_F(MediaControls, TheButtonIsFilledWithTheContextsBackgroundUnlessItHasItsOwn) {
  ImageDC image(20, 20);
  SetBkColor(image.dc(), kGreen);
  CaaMediaButtonLook look;
  // There is neither an item nor a default picture here, so the fill is all that is drawn.
  CaaDrawMediaButton(Record(image, 20, 20), look, nullptr, &manager);
  EXPECT_EQ(image.Count(kGreen), 400);
  EXPECT_EQ(GetBkColor(image.dc()), kGreen);  // the state is put back
  look.useBackground = true;
  look.background = kRed;
  // The look's own colour wins over the context's, which is still green.
  CaaDrawMediaButton(Record(image, 20, 20), look, nullptr, &manager);
  EXPECT_EQ(image.Count(kRed), 400);
  EXPECT_EQ(GetBkColor(image.dc()), kGreen);
}

TEST_F(MediaControls, WithoutAnItemTheManagersDefaultPictureShows) {
  manager.fallback = Picture("default.bmp", 4, 4, 0, 0, 255);
  ImageDC image(20, 20);
  CaaMediaButtonLook look;
  CaaDrawMediaButton(Record(image, 20, 20), look, nullptr, &manager);
  // The square default picture is enlarged to the whole square button, 20 * 20 = 400 pixels.
  EXPECT_EQ(image.Count(kBlue), 400);
  // A sound is no default picture.
  manager.fallback = Sound("default.wav");
  ImageDC other(20, 20);
  CaaDrawMediaButton(Record(other, 20, 20), look, nullptr, &manager);
  // The sound is passed over and the fill remains, in the white background of a new context.
  EXPECT_EQ(other.Count(kWhite), 400);
}

TEST_F(MediaControls, ASoundItemShowsItsName) {
  CaaMedia* sound = Sound("bell.wav");
  ASSERT_NE(sound, nullptr);
  ASSERT_TRUE(sound->IsSound());
  ImageDC image(120, 30);
  // The name is drawn in the context's text colour; black makes it countable against the white
  // fill.
  SetTextColor(image.dc(), kBlack);
  CaaMediaButtonLook look;
  CaaDrawMediaButton(Record(image, 120, 30), look, sound, &manager);
  RECT box;
  ASSERT_TRUE(image.InkBox(&box));
  EXPECT_GT(image.Count(kBlack), 10);
  // Centred on one line.
  EXPECT_NEAR((box.left + box.right) / 2, 60, 3);
  // A second line of text would make the ink taller than this.
  EXPECT_LT(box.bottom - box.top, 20);
}

TEST_F(MediaControls, TheFrameIsARectangleWithItsDiagonalsAtTheFractions) {
  CaaMediaButtonLook look;
  look.showFrame = true;
  {
    // Without an item: round the whole button.
    ImageDC image(21, 21);
    // The side is odd so that the diagonals meet on a single pixel, (10, 10).
    CaaDrawMediaButton(Record(image, 21, 21), look, nullptr, &manager);
    EXPECT_EQ(image.At(0, 0), kBlack);
    EXPECT_EQ(image.At(20, 0), kBlack);
    EXPECT_EQ(image.At(20, 20), kBlack);
    EXPECT_EQ(image.At(0, 20), kBlack);
    EXPECT_EQ(image.At(10, 10), kBlack);  // where the diagonals cross
    EXPECT_EQ(image.At(10, 1), kWhite);
  }
  look.frameLeft = 0.5f;
  look.frameTop = 0.25f;
  {
    // L = 0 + trunc(0.5 * 20) = 10, T = 0 + trunc(0.25 * 20) = 5.
    ImageDC image(20, 20);
    CaaDrawMediaButton(Record(image, 20, 20), look, nullptr, &manager);
    // The right and bottom edges stay at the button's last pixels, so the frame runs from (10, 5)
    // to (19, 19). (9, 5) and (10, 4) lie just outside it.
    EXPECT_EQ(image.At(10, 5), kBlack);
    EXPECT_EQ(image.At(19, 5), kBlack);
    EXPECT_EQ(image.At(10, 19), kBlack);
    EXPECT_EQ(image.At(9, 5), kWhite);
    EXPECT_EQ(image.At(10, 4), kWhite);
  }
  // With a picture shrunk to its size the frame goes round the picture.
  CaaMedia* picture = Picture("f.bmp", 10, 10);
  look.frameLeft = look.frameTop = 0.0f;
  look.shrinkOnly = true;
  ImageDC image(40, 40);
  CaaDrawMediaButton(Record(image, 40, 40), look, picture, &manager);
  // The picture lies centred at 15 to 24 both ways, and these are two corners of the frame on its
  // outermost pixels. (16, 20) lies inside, clear of the diagonals, and shows the picture.
  EXPECT_EQ(image.At(15, 15), kBlack);
  EXPECT_EQ(image.At(24, 24), kBlack);
  EXPECT_EQ(image.At(16, 20), kRed);
  EXPECT_EQ(image.At(14, 15), kWhite);
}

TEST_F(MediaControls, TransparentDrawingKeysOutTheCornerColour) {
  // 2 x 2, bottom-up rows: blue, white / red, black (top-left red), all corners differing.
  std::vector<uint8_t> v = MakeBmp(2, 2, 0, 0, 0);
  // The bytes go blue, green, red, and each row of six bytes is filled up with two zeros, because
  // bitmap rows are a multiple of four bytes long.
  const uint8_t pixels[] = {255, 0, 0, 255, 255, 255, 0, 0, 0, 0, 255, 0, 0, 0, 0, 0};
  // The pixels start after a file header of 14 bytes and an info header of 40.
  std::copy(pixels, pixels + sizeof pixels, v.begin() + 54);
  folder.Write("t.bmp", v);
  CaaMedia* picture = manager.AddFromFile(folder.Spec("t.bmp"), true, true);
  ASSERT_NE(picture, nullptr);
  CaaMediaButtonLook look;
  look.useBackground = true;
  look.background = kGreen;
  look.transparent = true;
  look.transparentBackground = kGreen;
  ImageDC image(20, 20);
  CaaDrawMediaButton(Record(image, 20, 20), look, picture, &manager);
  // Each picture pixel covers 10 x 10 here, so the probes at 5 and 15 fall in the middle of one.
  // The top left pixel's red is the key colour, and green shows in its place.
  EXPECT_EQ(image.At(5, 5), kGreen);  // the red corner keyed out
  EXPECT_EQ(image.At(15, 15), kWhite);
  EXPECT_EQ(image.At(5, 15), kBlue);
}

// --- The list box ----------------------------------------------------------------------

TEST(MediaListDrawing, EntriesShareTheClientHeightAtLeastOnePixelEach) {
  EXPECT_EQ(CaaMediaListItemHeight(100, 3), 33);
  EXPECT_EQ(CaaMediaListItemHeight(100, 1), 100);
  // 2 / 3 is 0 in whole numbers and is raised to 1, as is 0 / 4 below.
  EXPECT_EQ(CaaMediaListItemHeight(2, 3), 1);
  EXPECT_EQ(CaaMediaListItemHeight(0, 4), 1);
}

TEST(MediaListDrawing, TheInsideIsTwoPixelsInAtTheSidesAndFourAtTopAndBottom) {
  const RECT inner = CaaMediaListInnerRect(RECT{0, 10, 50, 43});
  // Left 0 + 2, top 10 + 4, right 50 - 2, bottom 43 - 4.
  EXPECT_EQ(inner.left, 2);
  EXPECT_EQ(inner.top, 14);
  EXPECT_EQ(inner.right, 48);
  EXPECT_EQ(inner.bottom, 39);
  // An entry of 3 x 6 is too small for the margins: its right edge would be 13 - 2 = 11, left of
  // 12, and its bottom 26 - 4 = 22, above 24. The lower limits keep an inside of one pixel.
  const RECT tiny = CaaMediaListInnerRect(RECT{10, 20, 13, 26});
  EXPECT_EQ(tiny.left, 12);
  EXPECT_EQ(tiny.right, 13);  // left + 3 of the entry
  EXPECT_EQ(tiny.top, 24);
  EXPECT_EQ(tiny.bottom, 25);  // top + 5 of the entry
}

TEST_F(MediaControls, AnEntryIsWhiteWithItsPictureInsideAndAGreyBandWhenSelected) {
  CaaMedia* picture = Picture("e.bmp", 8, 8);
  const COLORREF grey = RGB(192, 192, 192);
  for (bool selected : {false, true}) {
    SCOPED_TRACE(selected);
    ImageDC image(40, 30);
    CaaDrawMediaListItem(
        Record(image, 40, 30, ODA_DRAWENTIRE, selected ? ODS_SELECTED : 0, picture), &manager);
    const COLORREF band = selected ? grey : kWhite;
    // These five probes lie in the margin round the inside: above, below, and at the left and
    // right.
    EXPECT_EQ(image.At(0, 0), band);
    EXPECT_EQ(image.At(1, 15), band);
    EXPECT_EQ(image.At(20, 3), band);
    EXPECT_EQ(image.At(39, 29), band);
    EXPECT_EQ(image.At(20, 27), band);
    // The picture keeps its shape in the inside (2, 4, 38, 26): a square in the middle.
    EXPECT_EQ(image.At(20, 15), kRed);
    // The inside stays white even when the entry is selected. The picture is 22 pixels square and
    // centred in a width of 36, so it does not reach this corner.
    EXPECT_EQ(image.At(2, 4), kWhite);
    EXPECT_EQ(image.Count(kRed, 0, 0, 40, 4), 0);
    // The full square is 22 * 22 = 484 pixels; the lower bound leaves room for soft edges.
    EXPECT_GT(image.Count(kRed), 300);
  }
}

TEST_F(MediaControls, ASelectionChangeRedrawsOnlyTheBand) {
  CaaMedia* picture = Picture("s.bmp", 8, 8);
  for (bool selected : {false, true}) {
    ImageDC image(40, 30);
    // Teal is a colour the entry does not use, so a pixel that is still teal was not drawn on.
    HBRUSH teal = CreateSolidBrush(RGB(0, 128, 128));
    const RECT all{0, 0, 40, 30};
    FillRect(image.dc(), &all, teal);
    DeleteObject(teal);
    CaaDrawMediaListItem(Record(image, 40, 30, ODA_SELECT, selected ? ODS_SELECTED : 0, picture),
                         &manager);
    EXPECT_EQ(image.At(0, 0), selected ? RGB(192, 192, 192) : kWhite);
    EXPECT_EQ(image.At(20, 15), RGB(0, 128, 128));  // the inside as it was
    EXPECT_EQ(image.Count(kRed), 0);
  }
  // A focus change alone draws nothing.
  ImageDC image(40, 30);
  CaaDrawMediaListItem(Record(image, 40, 30, ODA_FOCUS, ODS_FOCUS, picture), &manager);
  // A new image is white, so all of it must still be.
  EXPECT_EQ(image.Count(kWhite), 40 * 30);
}

TEST_F(MediaControls, ASoundEntryShowsItsName) {
  CaaMedia* sound = Sound("ping.wav");
  ImageDC image(120, 30);
  CaaDrawMediaListItem(Record(image, 120, 30, ODA_DRAWENTIRE, 0, sound), &manager);
  // Counted within the inside of the entry, (2, 4) to (118, 26); the next check finds no text in
  // the top margin.
  EXPECT_GT(image.Count(kBlack, 2, 4, 118, 26), 10);
  EXPECT_EQ(image.Count(kBlack, 0, 0, 120, 4), 0);
}

TEST_F(MediaControls, TheListHoldsOneUseOfEachItemItShows) {
  CaaMedia* a = Picture("a.bmp", 4, 4);
  CaaMedia* b = Picture("b.bmp", 4, 4, 0, 255);
  CaaMedia* c = Sound("c.wav");
  {
    CaaMediaEntries list;
    list.SetManager(&manager);
    EXPECT_TRUE(list.IsAllEmpty());
    list.Append(a);
    // A null item still makes an entry, which is why the count below is 3.
    list.Append(nullptr);
    list.InsertAt(0, b);
    EXPECT_FALSE(list.IsAllEmpty());
    ASSERT_EQ(list.GetMediaCount(), 3);
    EXPECT_EQ(list.GetMediaAt(0), b);
    EXPECT_EQ(list.GetMediaAt(1), a);
    EXPECT_EQ(list.GetMediaAt(2), nullptr);
    // An index past the end answers null just as the empty entry at 2 does, so only the count
    // tells them apart.
    EXPECT_EQ(list.GetMediaAt(3), nullptr);
    EXPECT_EQ(a->GetUseCount(), 1);
    EXPECT_EQ(b->GetUseCount(), 1);
    list.ReplaceAt(2, c);
    EXPECT_EQ(c->GetUseCount(), 1);
    list.ReplaceAt(1, b);  // b twice, a gone
    EXPECT_EQ(a->GetUseCount(), 0);
    EXPECT_EQ(b->GetUseCount(), 2);
    EXPECT_EQ(manager.released.back().first, a);
    // Drops one of the two uses; the other entry with `b` keeps its own.
    list.RemoveAt(0);
    EXPECT_EQ(b->GetUseCount(), 1);
    EXPECT_EQ(list.GetMediaCount(), 2);
    // Entries alone change no use.
    list.AppendEntry(a);
    EXPECT_EQ(a->GetUseCount(), 0);
    // The counterpart of AppendEntry. RemoveAt would be wrong here, as it gives up a use that this
    // entry never took.
    list.RemoveEntry(2);
    EXPECT_EQ(list.GetMediaCount(), 2);
  }
  EXPECT_EQ(b->GetUseCount(), 0);
  EXPECT_EQ(c->GetUseCount(), 0);
}

TEST_F(MediaControls, ShowingAnOverlappingRangeNeverLetsAShownItemReachZero) {
  CaaMedia* a = Picture("a.bmp", 4, 4);
  CaaMedia* b = Picture("b.bmp", 4, 4, 0, 255);
  CaaMedia* c = Sound("c.wav");
  CaaMediaArray items;
  items.Add(a);
  items.Add(b);
  items.Add(c);
  CaaMediaEntries list;
  list.SetManager(&manager);
  list.SetMediaRange(items, 0, 2);  // a, b
  EXPECT_EQ(a->GetUseCount(), 1);
  EXPECT_EQ(b->GetUseCount(), 1);
  // Forget the earlier hand-backs, so that the loop below sees those of the second range alone.
  manager.released.clear();
  // The range reaches past the three items and is cut at the last one.
  list.SetMediaRange(items, 1, 10);  // b, c
  ASSERT_EQ(list.GetMediaCount(), 2);
  EXPECT_EQ(list.GetMediaAt(0), b);
  EXPECT_EQ(list.GetMediaAt(1), c);
  EXPECT_EQ(a->GetUseCount(), 0);
  EXPECT_EQ(b->GetUseCount(), 1);
  EXPECT_EQ(c->GetUseCount(), 1);
  for (const auto& [item, count] : manager.released) {
    if (item == b) {
      // `b` is in both ranges. The new uses have to be taken before the old ones are dropped, or
      // its count would pass through 0 on the way.
      EXPECT_GE(count, 1);
    }
  }
  // A first below 0 counts from 0; the list's own entries can be shown again.
  CaaMediaArray shown;
  shown.Add(b);
  shown.Add(c);
  list.SetMediaRange(shown, -3, 1);
  ASSERT_EQ(list.GetMediaCount(), 1);
  EXPECT_EQ(b->GetUseCount(), 1);
  EXPECT_EQ(c->GetUseCount(), 0);
}

TEST_F(MediaControls, CompanionsFollowTheEntriesAndTheChosenOne) {
  CaaMedia* a = Picture("a.bmp", 4, 4);
  CaaMediaEntries list;
  list.SetManager(&manager);
  auto enabled = [&] {
    std::vector<bool> on;
    for (int i = 0; i < CaaMediaEntries::kCompanionCount; ++i)
      on.push_back(list.CompanionEnabled(i));
    return on;
  };
  // Without entries only the last companion is on. The first needs at least one entry; the four
  // between need a chosen entry that has an item.
  EXPECT_EQ(enabled(), (std::vector<bool>{false, false, false, false, false, true}));
  list.Append(a);
  list.Append(nullptr);
  EXPECT_EQ(enabled(), (std::vector<bool>{true, false, false, false, false, true}));
  list.SetCurSel(0);
  EXPECT_EQ(enabled(), (std::vector<bool>{true, true, true, true, true, true}));
  list.SetCurSel(1);  // an entry without an item
  EXPECT_EQ(enabled(), (std::vector<bool>{true, false, false, false, false, true}));
}

TEST_F(MediaControls, TheSelectionFollowsItsEntryAndRefillChoosesTheRememberedOne) {
  CaaMedia* a = Picture("a.bmp", 4, 4);
  CaaMedia* b = Picture("b.bmp", 4, 4, 0, 255);
  CaaMediaEntries list;
  list.SetManager(&manager);
  list.Append(a);
  list.Append(b);
  // -1 stands for no selection; inserting at it or replacing it is then refused with false.
  EXPECT_EQ(list.GetCurSel(), -1);
  EXPECT_EQ(list.GetSelectedMedia(), nullptr);
  EXPECT_FALSE(list.InsertAtSelection());
  EXPECT_FALSE(list.ReplaceSelected());
  list.SetCurSel(1);
  EXPECT_EQ(list.GetSelectedMedia(), b);
  // An entry put in before the chosen one moves the selection from 1 to 2, so it stays on `b`;
  // taking it out moves it back.
  list.InsertEntry(0, nullptr);
  EXPECT_EQ(list.GetCurSel(), 2);
  EXPECT_EQ(list.GetSelectedMedia(), b);
  list.RemoveEntry(0);
  EXPECT_EQ(list.GetCurSel(), 1);
  list.RemoveSelected();
  // The selection does not pass to a neighbour when its own entry is removed.
  EXPECT_EQ(list.GetCurSel(), -1);
  EXPECT_EQ(list.GetMediaCount(), 1);
  EXPECT_EQ(b->GetUseCount(), 0);
  // The last selection read is what Refill chooses again.
  list.Append(b);
  list.SetCurSel(1);
  // This read is part of the set-up as well as a check: it is what gives Refill the 1 to choose
  // again.
  EXPECT_EQ(list.GetCurSel(), 1);
  list.Refill();
  EXPECT_EQ(list.GetCurSel(), 1);
  list.SetCurSel(5);  // outside: nothing chosen
  EXPECT_EQ(list.GetCurSel(), -1);
}

TEST_F(MediaControls, TheListAddsInsertsAndReplacesFromTheOpenDialog) {
  Dialogs dialogs;
  CaaMediaEntries list;
  list.SetManager(&manager);
  EXPECT_TRUE(list.AddFromDialog());  // cancelled: nothing added, still true
  EXPECT_EQ(list.GetMediaCount(), 0);
  folder.Write("one.bmp", MakeBmp(2, 2, 1, 2, 3));
  folder.Write("two.bmp", MakeBmp(2, 2, 4, 5, 6));
  dialogs.answer = folder.System("one.bmp");
  EXPECT_TRUE(list.AddFromDialog());
  ASSERT_EQ(list.GetMediaCount(), 1);
  CaaMedia* one = list.GetMediaAt(0);
  EXPECT_EQ(one->GetUseCount(), 1);
  // InsertAtSelection and ReplaceSelected need a chosen entry.
  list.SetCurSel(0);
  dialogs.answer = folder.System("two.bmp");
  EXPECT_TRUE(list.InsertAtSelection());
  ASSERT_EQ(list.GetMediaCount(), 2);
  // The new item takes the chosen entry's place at 0 and pushes it to 1.
  CaaMedia* two = list.GetMediaAt(0);
  EXPECT_NE(two, one);
  EXPECT_EQ(list.GetCurSel(), 1);  // still on "one", which moved down
  dialogs.answer = folder.System("two.bmp");
  EXPECT_TRUE(list.ReplaceSelected());
  EXPECT_EQ(list.GetMediaAt(1), two);  // the manager's item for the same file
  // The same item now stands in both entries, with one use for each; "one" has lost its only
  // entry.
  EXPECT_EQ(two->GetUseCount(), 2);
  EXPECT_EQ(one->GetUseCount(), 0);
  EXPECT_FALSE(list.SaveSelectedAs());  // the test's save dialog cancels
  list.PlaySelected();                  // a picture plays nothing
}

}  // namespace
