// The Create tiles as a real popup: opened by the edit controller as the main frame's
// create buttons open it, painted in their table's colour, paged by "More..." and
// "Back...", choosing by a real click, and kept inside the screen.
#include "app/create/ui/create_popup.h"

#include <gtest/gtest.h>
#include <wx/display.h>
#include <wx/frame.h>

#include <vector>

#include "editing/choice/creation_tables.h"
#include "editing/edit/edit_controller.h"
#include "resources/strings/string_table.h"
#include "uikit/testing/window_test.h"

namespace korvane::testing {
namespace {

// Installs itself for the fixture's lifetime and puts the previous views back. The count of
// openings lets a test tell a page turn, which opens a new popup, from the popup it has just
// clicked.
class PopupViews final : public CcdEditViews {
 public:
  PopupViews() { previous_ = CcdEditController::SetViews(this); }
  ~PopupViews() override { CcdEditController::SetViews(previous_); }
  bool ShowCreateMenu(const CcmCreateLayout& layout, POINT at, CcdMenuHandler handler) override {
    ++opened;
    return CcmShowCreatePopup(layout, wxPoint(at.x, at.y), std::move(handler));
  }
  int opened = 0;

 private:
  CcdEditViews* previous_ = nullptr;
};

class CreatePopupWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    KorvaneInstallStringTable();
    FlowMenuSetChoice(false, kCreateInputs);
    frame_ = new wxFrame(nullptr, wxID_ANY, "tiles", wxPoint(40, 40), wxSize(500, 400));
    wxTheApp->SetTopWindow(frame_);
    ASSERT_TRUE(ShowAndWait(frame_));
    // Records the chosen codes instead of creating objects, so a test can check the choice alone.
    CcdEditController::Instance().SetCreator(
        [this](CscSystem*, int32_t code) { created_.push_back(code); });
  }
  void TearDown() override {
    // The popup is owned by the frame, so it is closed and its queued destruction handled before
    // the frame goes. The creator is cleared because it captures the fixture.
    if (CcmCreatePopup* popup = CcmCreatePopup::Shown()) popup->Close();
    WaitUntilHandled();
    CcdEditController::Instance().SetCreator(nullptr);
    frame_->Destroy();
    Pump();
    FlowMenuSetChoice(false, kCreateInputs);
  }
  // Waits for a popup of `rows` entries to be on the screen with its tiles painted.
  CcmCreatePopup* AwaitPopup(int32_t rows, wxColour tile) {
    CcmCreatePopup* popup = nullptr;
    // Shown() is read again on each try, since a page turn replaces the popup with another object.
    EXPECT_TRUE(WaitFor([&] {
      popup = CcmCreatePopup::Shown();
      return popup && popup->IsShownOnScreen() && popup->GetEntryCount() == rows;
    })) << rows;
    if (!popup) return nullptr;
    // Entry 0 may be the paging entry "Back...", which has the tile colour only in its frame;
    // entry 1 is a filled tile.
    const wxRect first = popup->GetEntryRect(popup->GetEntryCount() > 1 ? 1 : 0);
    const wxImage shot = WaitForScreen(popup, [&](const wxImage& image) {
      // A quarter of the entry is enough to prove the fill and leaves room for the picture and the
      // name.
      return CountPixels(image, first, tile, 3) > first.width * first.height / 4;
    });
    EXPECT_GT(CountPixels(shot, first, tile, 3), first.width * first.height / 4);
    return popup;
  }
  void ClickEntry(CcmCreatePopup* popup, int32_t n) {
    const wxRect r = popup->GetEntryRect(n);
    // The move marks the entry as a user's pointer would; the choice itself comes from where the
    // button is released.
    MoveTo(popup, wxPoint(r.x + r.width / 2, r.y + r.height / 2));
    ClickAt(popup, wxPoint(r.x + r.width / 2, r.y + r.height / 2));
  }

  wxFrame* frame_ = nullptr;
  PopupViews views_;
  std::vector<int32_t> created_;
};

TEST_F(CreatePopupWindow, InputTilesTurnToPageBByMoreAndBackByBack) {
  const wxColour inputs(127, 190, 224);
  CcdEditController::Instance().OpenCreatePopup(kCreateInputs, 120, 120, nullptr);
  // Page A has rows 0 to 10, the last being "More...".
  CcmCreatePopup* popup = AwaitPopup(11, inputs);
  ASSERT_NE(popup, nullptr);
  SaveScreenshot(Screenshot(popup), "create_tiles_inputs_a");
  ClickEntry(popup, 10);  // More...
  // The clicked popup destroys itself, so its pointer must not be used again.
  popup = nullptr;
  // The handler runs from the event queue after the popup closes, so the second opening has to be
  // waited for.
  ASSERT_TRUE(WaitFor([&] { return views_.opened == 2; }));
  popup = AwaitPopup(10, inputs);
  ASSERT_NE(popup, nullptr);
  SaveScreenshot(Screenshot(popup), "create_tiles_inputs_b");
  ClickEntry(popup, 0);  // Back...
  ASSERT_TRUE(WaitFor([&] { return views_.opened == 3; }));
  popup = AwaitPopup(11, inputs);
  ASSERT_NE(popup, nullptr);
  // Two page turns have gone through the handler by now, and neither may count as a creation.
  EXPECT_TRUE(created_.empty());
  // Push Button creates its code.
  ClickEntry(popup, 5);
  ASSERT_TRUE(WaitFor([&] { return !created_.empty(); }));
  EXPECT_EQ(created_, std::vector<int32_t>{14});
  EXPECT_TRUE(WaitFor([] { return CcmCreatePopup::Shown() == nullptr; }));
}

TEST_F(CreatePopupWindow, EveryTableStaysInsideTheWorkArea) {
  const wxRect area = wxDisplay(0u).GetClientArea();
  const int32_t tables[] = {kCreateInputs, kCreateOutputs, kCreateInstructions, kCreateGates};
  // In the order of the tables above; the loop pairs the two arrays by index.
  const wxColour colours[] = {{127, 190, 224}, {232, 147, 164}, {192, 220, 192}, {192, 192, 192}};
  for (int i = 0; i < 4; ++i) {
    // Opened near the bottom right corner, as a button low on the screen would.
    CcdEditController::Instance().OpenCreatePopup(tables[i], area.GetRight() - 20,
                                                  area.GetBottom() - 20, nullptr);
    // The last 11 is the row count of the instruction tiles.
    CcmCreatePopup* popup = AwaitPopup(tables[i] == kCreateInputs   ? 11
                                       : tables[i] == kCreateOutputs ? 12
                                       : tables[i] == kCreateGates   ? 8
                                                                     : 11,
                                       colours[i]);
    ASSERT_NE(popup, nullptr);
    const wxRect shown = popup->GetScreenRect();
    // Contains asks for the whole rectangle, border included, which is why GetScreenRect is used
    // and not the client size.
    EXPECT_TRUE(area.Contains(shown)) << tables[i] << " " << shown.x << "," << shown.y << " "
                                      << shown.width << "x" << shown.height;
    // A click outside closes the tiles without a choice.
    ClickAt(frame_, wxPoint(100, 100));
    EXPECT_TRUE(WaitFor([] { return CcmCreatePopup::Shown() == nullptr; }));
    // Lets the queued destruction finish before the next table opens its popup.
    WaitUntilHandled();
  }
  EXPECT_TRUE(created_.empty());
}

TEST_F(CreatePopupWindow, TheTwelveOutputsOpenBelowThePointNotOverTheWindowAbove) {
  const wxRect area = wxDisplay(0u).GetClientArea();
  // A third of the way down: a column a twelfth of the work area a tile would not fit.
  const wxPoint at(area.x + 200, area.y + area.height / 3);
  // In a work area of 900 rows the point is at 300 and 598 rows remain below it. Twelve entries
  // then have to average under 50 each, while a twelfth of the whole area would be 75.
  CcdEditController::Instance().OpenCreatePopup(kCreateOutputs, at.x, at.y, nullptr);
  CcmCreatePopup* popup = AwaitPopup(12, wxColour(232, 147, 164));
  ASSERT_NE(popup, nullptr);
  SaveScreenshot(Screenshot(popup), "create_tiles_outputs_low");
  const wxRect shown = popup->GetScreenRect();
  // OpenAt moves a column up when it is too tall for the room, so an unchanged top shows that the
  // entries were measured to fit.
  EXPECT_EQ(shown.y, at.y) << "top at the point, not pushed up";
  EXPECT_LE(shown.GetBottom(), area.GetBottom()) << shown.height;
  EXPECT_LT(popup->GetEntryRect(0).height, area.height / 12) << "the tiles shrank to fit";
  popup->Close();
  EXPECT_TRUE(WaitFor([] { return CcmCreatePopup::Shown() == nullptr; }));
}

TEST_F(CreatePopupWindow, TheKeysMoveTheMarkReturnChoosesAndEscapeClosesWithNoChoice) {
  const wxColour outputs(232, 147, 164);
  CcdEditController::Instance().OpenCreatePopup(kCreateOutputs, 120, 120, nullptr);
  CcmCreatePopup* popup = AwaitPopup(12, outputs);
  ASSERT_NE(popup, nullptr);
  // No entry is marked yet; Escape has to close the tiles without reaching the handler.
  PressKey(WXK_ESCAPE);
  ASSERT_TRUE(WaitFor([] { return CcmCreatePopup::Shown() == nullptr; }));
  EXPECT_TRUE(created_.empty());
  WaitUntilHandled();
  // This is a new popup, so it starts again without a mark.
  CcdEditController::Instance().OpenCreatePopup(kCreateOutputs, 120, 120, nullptr);
  popup = AwaitPopup(12, outputs);
  ASSERT_NE(popup, nullptr);
  // Two presses are needed for the second entry: from -1 to 0, then to 1.
  PressKey(WXK_DOWN);
  PressKey(WXK_DOWN);
  // The simulated keys arrive through the event queue, so the mark is awaited before Return
  // chooses it.
  ASSERT_TRUE(WaitFor([&] { return popup->GetSelected() == 1; }));
  PressKey(WXK_RETURN);
  ASSERT_TRUE(WaitFor([&] { return !created_.empty(); }));
  EXPECT_EQ(created_, std::vector<int32_t>{77}) << "the LED, second of the outputs";
}

}  // namespace
}  // namespace korvane::testing
