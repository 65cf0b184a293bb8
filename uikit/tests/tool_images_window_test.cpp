// The tool bar image store over bitmap files of a program folder made for each test: lists
// cut from strips, the key colour made clear, the tool bar's own lists remembered and put
// back, and strips built from numbered single-button bitmaps.
#include "uikit/bars/tool_images.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Strip writes the same bytes as 0xFC, 0x41, 0xFC. Red and blue are equal, so the value reads the
// same in either byte order.
constexpr uint32_t kKey = 0xFC41FC;

// A tool-bar control that keeps the lists it is given and notes every one.
struct RecordingBar final : CaaToolBarControl {
  // The answer is the list the bar had until now, which is what the image store remembers and
  // later gives back. A state outside the array makes at() throw.
  wxImageList* SetStateImageList(int state, wxImageList* list) override {
    sent.emplace_back(state, list);
    return std::exchange(lists.at(static_cast<size_t>(state)), list);
  }
  std::array<wxImageList*, kAaStateCount> lists{};
  // Kept in the order of the calls. Tests clear it between steps so that only the sends of the
  // next step are counted.
  std::vector<std::pair<int, wxImageList*>> sent;
};

// Number 1 gives (40, 170, 107). From 7 on the green falls below zero and wraps in the cast, -10
// becoming 246, but the numbers used here still get colours of their own, and none of them is
// black.
wxColour SlotColour(int n) {
  return wxColour(static_cast<unsigned char>(40 * n % 256),
                  static_cast<unsigned char>(200 - 30 * n),
                  static_cast<unsigned char>(90 + 17 * n));
}

wxColour At(const wxImage& image, int x, int y) {
  return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

// The store finds its files through KORVANE_PROGRAM_DIR, so each test points that at a folder of
// its own. The process id in the name keeps test programs running side by side apart.
class ToolImages : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("korvane-toolimages-" + std::to_string(getpid()));
    fs::create_directories(folder_ / "RES" / "Bitmaps");
    // Copied into a string, because the pointer from getenv need not stay valid after the setenv
    // below.
    if (const char* was = std::getenv("KORVANE_PROGRAM_DIR")) previous_ = was;
    setenv("KORVANE_PROGRAM_DIR", folder_.c_str(), 1);
  }
  void TearDown() override {
    // A variable that was not set has to be removed again, which is not the same as setting it to
    // an empty value; the optional keeps the two apart.
    if (previous_)
      setenv("KORVANE_PROGRAM_DIR", previous_->c_str(), 1);
    else
      unsetenv("KORVANE_PROGRAM_DIR");
    fs::remove_all(folder_);
  }
  // The format is PNG whatever the name's ending, and it is lossless, so colours can be compared
  // exactly after loading.
  void Write(const std::string& name, const wxImage& image) {
    ASSERT_TRUE(image.SaveFile(wxString::FromUTF8((folder_ / "RES" / "Bitmaps" / name).string()),
                               wxBITMAP_TYPE_PNG));
  }
  // A strip of slots `slot` wide, each of its own colour with a key-coloured top-left pixel.
  static wxImage Strip(int width, int slot, int height) {
    wxImage image(width, height);
    // The width need not be a multiple of the slot: at 170 and 16 the last ten columns begin an
    // eleventh slot that stays incomplete.
    for (int x = 0; x < width; ++x) {
      const wxColour c = SlotColour(x / slot);
      for (int y = 0; y < height; ++y) image.SetRGB(x, y, c.Red(), c.Green(), c.Blue());
      if (x % slot == 0) image.SetRGB(x, 0, 0xFC, 0x41, 0xFC);
    }
    return image;
  }
  static wxImage Solid(int w, int h, const wxColour& c) {
    wxImage image(w, h);
    image.SetRGB(wxRect(0, 0, w, h), c.Red(), c.Green(), c.Blue());
    return image;
  }

  fs::path folder_;
  std::optional<std::string> previous_;
};

TEST_F(ToolImages, AMissingBitmapLeavesItsStateEmptyAndAttachingSendsNothingForIt) {
  // The file is named by the bitmap's number, 640, while no file exists for 9999.
  Write("640.png", Strip(64, 16, 16));
  CaaToolImages images;
  images.LoadState(kAaStateNormal, 16, kAaListColour32, 9999, kKey);
  images.LoadState(kAaStateHot, 16, kAaListColour32, 640, kKey);
  EXPECT_FALSE(images.IsReady(kAaStateNormal));
  EXPECT_EQ(images.GetImageList(kAaStateNormal), nullptr);
  EXPECT_FALSE(images.GetBitmap(kAaStateNormal).IsOk());
  ASSERT_TRUE(images.IsReady(kAaStateHot));
  RecordingBar bar;
  images.AttachAll(bar);
  using Sent = std::vector<std::pair<int, wxImageList*>>;
  // The whole record is compared, so a null sent for the empty state would fail the test too.
  EXPECT_EQ(bar.sent, (Sent{{kAaStateHot, images.GetImageList(kAaStateHot)}}));
}

TEST_F(ToolImages, AStripIsCutLeftToRightAtTheImageWidthWithTheKeyColourClear) {
  struct Case {
    int stripWidth, imageWidth, images;
  };
  // Only whole images count: 170 / 16 gives 10 and drops the ten columns left over, and 15 / 16
  // gives none, which leaves the state not ready.
  const Case cases[] = {{160, 16, 10}, {170, 16, 10}, {48, 48, 1}, {15, 16, 0}};
  for (const Case& c : cases) {
    Write("641.png", Strip(c.stripWidth, c.imageWidth, 12));
    CaaToolImages images;
    images.LoadState(kAaStateNormal, c.imageWidth, kAaListColour32, 641, kKey);
    EXPECT_EQ(images.IsReady(kAaStateNormal), c.images > 0) << c.stripWidth;
    if (c.images == 0) continue;
    // The mask flag was not asked for; it is added to the flags passed in.
    EXPECT_EQ(images.GetListFlags(kAaStateNormal), kAaListColour32 | kAaListMask);
    const wxImageList* list = images.GetImageList(kAaStateNormal);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetImageCount(), c.images) << c.stripWidth;
    for (int k = 0; k < c.images; ++k) {
      const wxImage image = list->GetBitmap(k).ConvertToImage();
      ASSERT_EQ(image.GetSize(), wxSize(c.imageWidth, 12)) << k;
      // The sample is taken from the middle of the image, well away from the key-coloured corner.
      EXPECT_EQ(At(image, c.imageWidth / 2, 6), SlotColour(k)) << "image " << k;
      ASSERT_TRUE(image.HasAlpha());
      EXPECT_EQ(image.GetAlpha(0, 0), 0) << "the key colour is clear";
      EXPECT_EQ(image.GetAlpha(1, 0), 255);
    }
  }
}

TEST_F(ToolImages, AttachingRemembersTheBarsListAndDetachingPutsBackWhatItHad) {
  CaaToolImages images;
  images.SetStateBitmap(kAaStateNormal, 8, kAaListColour32, wxBitmap(Strip(32, 8, 8)), kKey);
  images.SetStateBitmap(kAaStateHot, 8, kAaListColour32, wxBitmap(Strip(16, 8, 8)), kKey);
  // The bar's own list lives on the stack, so the store may remember it and hand it back but must
  // not delete it.
  wxImageList theirs(8, 8);
  RecordingBar bar;
  bar.lists[kAaStateNormal] = &theirs;
  wxImageList* const ours = images.GetImageList(kAaStateNormal);
  wxImageList* const hot = images.GetImageList(kAaStateHot);

  EXPECT_EQ(images.AttachToToolbar(kAaStateNormal, bar), &theirs);
  EXPECT_EQ(images.AttachToToolbar(kAaStateDisabled, bar), nullptr) << "not ready";
  EXPECT_EQ(images.AttachToToolbar(kAaStateHot, bar), nullptr) << "the bar had none";
  // Attached again, the bar answers our own list; what it had before is still remembered.
  EXPECT_EQ(images.AttachToToolbar(kAaStateNormal, bar), ours);
  // The second attach was answered with our own list. Had that replaced the remembered one,
  // detaching would give the bar our list back instead of its own.
  EXPECT_EQ(images.GetRemembered(kAaStateNormal), &theirs);
  EXPECT_EQ(bar.lists[kAaStateNormal], ours);
  EXPECT_EQ(bar.lists[kAaStateHot], hot);

  bar.sent.clear();
  images.DetachAll(bar);
  EXPECT_EQ(bar.lists[kAaStateNormal], &theirs);
  // The bar had no hot list: it is left with none rather than one about to be deleted.
  EXPECT_EQ(bar.lists[kAaStateHot], nullptr);
  // One send for each attached state. The disabled state was never attached, so the bar hears
  // nothing about it.
  EXPECT_EQ(bar.sent.size(), 2u);
  EXPECT_FALSE(images.IsAttached(kAaStateNormal));
  bar.sent.clear();
  images.DetachAll(bar);
  EXPECT_TRUE(bar.sent.empty()) << "nothing left to give back";
}

TEST_F(ToolImages, ClearingAStateForgetsItsRememberedListWithoutTellingTheBar) {
  CaaToolImages images;
  images.SetStateBitmap(kAaStateNormal, 8, kAaListColour32, wxBitmap(Strip(32, 8, 8)), kKey);
  wxImageList theirs(8, 8);
  RecordingBar bar;
  bar.lists[kAaStateNormal] = &theirs;
  images.AttachAll(bar);
  bar.sent.clear();
  // Both the state's own list and the memory of the bar's list go, so the DetachAll below finds
  // nothing to give back.
  images.ClearState(kAaStateNormal);
  EXPECT_TRUE(bar.sent.empty());
  EXPECT_FALSE(images.IsReady(kAaStateNormal));
  EXPECT_EQ(images.GetImageList(kAaStateNormal), nullptr);
  EXPECT_EQ(images.GetRemembered(kAaStateNormal), nullptr);
  images.DetachAll(bar);
  EXPECT_TRUE(bar.sent.empty());
}

TEST_F(ToolImages, AStripFromNumberedBitmapsTakesEachNumbersSlot) {
  struct Case {
    const char* what;
    std::vector<int> present;
    int count;
    std::vector<int> slots;  // the number each slot shows, 0 for black; empty for no strip
  };
  // A strip needs number 1, and without it there is none. Other gaps up to the count become black
  // slots, and numbers beyond the count are ignored: with {1, 3, 4} and a count of 3, slot 2 is
  // black and bitmap 4 is not used.
  const Case cases[] = {
      {"a gap", {1, 3, 4}, 3, {1, 0, 3}},
      {"one image", {1, 2}, 1, {1}},
      {"all there", {1, 2, 3}, 3, {1, 2, 3}},
      {"the first missing", {2, 3}, 2, {}},
      {"a number past the gap far on", {1, 40}, 2, {1, 0}},
  };
  for (const Case& c : cases) {
    // The folder is emptied for each case, otherwise bitmaps of the case before would fill the
    // gaps.
    fs::remove_all(folder_ / "RES" / "Bitmaps");
    fs::create_directories(folder_ / "RES" / "Bitmaps");
    // Names are found ignoring case.
    for (int n : c.present) Write("Pad_" + std::to_string(n) + ".PNG", Solid(8, 6, SlotColour(n)));
    unsigned char* bits = nullptr;
    const wxImage strip = CaaToolImages::BuildStripBitmap(&bits, c.count, "pad");
    ASSERT_EQ(strip.IsOk(), !c.slots.empty()) << c.what;
    if (c.slots.empty()) {
      EXPECT_EQ(bits, nullptr) << c.what;
      continue;
    }
    // The pointer leads into the strip's own pixels and is no separate copy, so it is good only as
    // long as the image's data.
    EXPECT_EQ(bits, strip.GetData()) << c.what;
    ASSERT_EQ(strip.GetSize(), wxSize(8 * c.count, 6)) << c.what;
    for (size_t k = 0; k < c.slots.size(); ++k) {
      const wxColour expected = c.slots[k] ? SlotColour(c.slots[k]) : *wxBLACK;
      // Each slot is 8 wide and 6 high, so its middle is at k * 8 + 4, row 3; slot 2 is sampled at
      // x = 20.
      EXPECT_EQ(At(strip, static_cast<int>(k) * 8 + 4, 3), expected) << c.what << " slot " << k;
    }
  }
}

TEST_F(ToolImages, AStripOfBitmapsWithAlphaHasColourOnly) {
  wxImage first = Solid(6, 6, SlotColour(1));
  first.InitAlpha();
  // One nearly clear pixel is enough to see whether alpha is blended in. The strip has to show the
  // full colour at (2, 2).
  first.SetAlpha(2, 2, 10);
  Write("deep_1.png", first);
  Write("deep_2.png", Solid(6, 6, SlotColour(2)));
  const wxImage strip = CaaToolImages::BuildStripBitmap(nullptr, 2, "deep");
  ASSERT_TRUE(strip.IsOk());
  EXPECT_FALSE(strip.HasAlpha());
  EXPECT_EQ(At(strip, 2, 2), SlotColour(1));
  // The second bitmap begins at x = 6, so x = 9 is its fourth column.
  EXPECT_EQ(At(strip, 9, 2), SlotColour(2));
}

TEST_F(ToolImages, AStateFromNumberedBitmapsCutsTheStripByTheirCount) {
  for (int n : {1, 2, 3}) Write("tip_" + std::to_string(n) + ".png", Solid(10, 7, SlotColour(n)));
  CaaToolImages images;
  // No image width is passed. Three bitmaps of 10 make a strip of 30, and 30 / 3 gives the width
  // back.
  images.LoadStateStrip(kAaStateDisabled, kAaListColour32, 3, "tip", kKey);
  ASSERT_TRUE(images.IsReady(kAaStateDisabled));
  const wxImageList* list = images.GetImageList(kAaStateDisabled);
  ASSERT_EQ(list->GetImageCount(), 3);
  EXPECT_EQ(list->GetSize(), wxSize(10, 7));
  EXPECT_EQ(At(list->GetBitmap(2).ConvertToImage(), 5, 3), SlotColour(3));
  // Loading a prefix without files into a state that was ready must empty it, not leave the
  // earlier images in place.
  images.LoadStateStrip(kAaStateDisabled, kAaListColour32, 3, "none", kKey);
  EXPECT_FALSE(images.IsReady(kAaStateDisabled));
  EXPECT_FALSE(images.GetBitmap(kAaStateDisabled).IsOk());
}

}  // namespace
