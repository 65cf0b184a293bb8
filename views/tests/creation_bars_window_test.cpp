// The creation bars as real windows: each shows in Design mode in the views it serves (the
// gate bar and the drawn bars only while wanted), a click on a button sends its creation
// command and a drag off the bar its drag command, and the drawn bars paint the kinds'
// default pictures.
#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/settings.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "media/items/media_services.h"
#include "resources/strings/string_table.h"
#include "shell/parts/media_names.h"
#include "shell/tests/document/document_fixture.h"
#include "uikit/app/command_ids.h"
#include "uikit/testing/window_test.h"
#include "views/frame/creation_bar.h"

namespace {

using namespace korvane::testing;
using document_test::DocumentTest;

// Puts seven creation bars in one frame and records the id of each menu command that reaches it.
// The bars get the system and modes through a callback into this fixture, so a test changes the
// modes with SetModes instead of setting them on a bar.
class CreationBars : public DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    KorvaneInstallStringTable();
    // The earlier services are kept for TearDown to put back, because names_ is a member and goes
    // away with the fixture.
    previousNames_ = CaaSetMediaServices(&names_);
    ASSERT_TRUE(doc_.OnNewDocument());
    frame_ = new wxFrame(nullptr, wxID_ANY, "bars", wxPoint(10, 10), wxSize(1000, 700));
    // Command events travel up from a bar to its parent windows, so one handler on the frame
    // collects them for the whole row of bars.
    frame_->Bind(wxEVT_MENU, [this](wxCommandEvent& e) { commands_.push_back(e.GetId()); });
    // It takes every command, so every button has its handler.
    frame_->Bind(wxEVT_UPDATE_UI, [](wxUpdateUIEvent& e) { e.Enable(true); }, kCaaFirstCommandId,
                 kCaaLastCommandId);
    // The lambda captures this, not the values, so a bar that calls it later gets the modes as
    // they are then.
    auto modes = [this] { return CBarCreate::Modes{system_, runMode_, viewMode_}; };
    bars_.push_back(new CBarInput(0, modes));
    bars_.push_back(new CBarOutput(0, modes));
    bars_.push_back(new CBarLine(0, modes));
    bars_.push_back(new CBarGate(0, modes));
    bars_.push_back(new CBarSensor(0, modes));
    bars_.push_back(new CBarDevice(0, modes));
    bars_.push_back(new CBarModule(0, modes));
    for (CBarCreate* bar : bars_) ASSERT_TRUE(bar->CreateBar(frame_));
    // The line bar across the top, the others down the side, one after another.
    auto* rows = new wxBoxSizer(wxVERTICAL);
    rows->Add(Bar(CcvCreationBar::kLine), 0, wxEXPAND);
    auto* columns = new wxBoxSizer(wxHORIZONTAL);
    // The line bar is left out here because it already has its own row in the sizer above.
    for (CBarCreate* bar : bars_)
      if (bar->GetKind() != CcvCreationBar::kLine) columns->Add(bar, 0, wxEXPAND);
    rows->Add(columns, 1, wxEXPAND);
    frame_->SetSizer(rows);
    ASSERT_TRUE(ShowAndWait(frame_));
  }
  void TearDown() override {
    // Destroy puts off deleting a top-level window until events are handled, so the pump comes
    // before the services and the document fixture are taken down.
    frame_->Destroy();
    Pump();
    CaaSetMediaServices(previousNames_);
    DocumentTest::TearDown();
  }
  // Gives null for a kind that SetUp did not create; most callers use the result unchecked, so a
  // new kind in a test needs its bar added there.
  CBarCreate* Bar(CcvCreationBar kind) const {
    for (CBarCreate* bar : bars_)
      if (bar->GetKind() == kind) return bar;
    return nullptr;
  }
  // The three fields must be set before UpdateShow, since the bars read them back through the
  // callback. The layout then closes or opens the space of bars that were hidden or shown, and the
  // wait lets the resulting events run before a test looks at positions.
  void SetModes(CscSystem* system, int32_t run, int32_t view) {
    system_ = system;
    runMode_ = run;
    viewMode_ = view;
    for (CBarCreate* bar : bars_) bar->UpdateShow();
    frame_->Layout();
    WaitUntilHandled();
  }
  // The point is in the bar's own coordinates, as ClickAt and DragFromTo are given the bar along
  // with it. An empty rectangle would give no usable point, so wait for the button to be laid out
  // first.
  static wxPoint Centre(CWrenBar* bar, int32_t command) {
    const wxRect r = bar->GetButtonRect(command);
    return wxPoint(r.x + r.width / 2, r.y + r.height / 2);
  }

  CWrenDoc doc_;
  CcdResourceNameServices names_;
  CaaMediaServices* previousNames_ = nullptr;
  wxFrame* frame_ = nullptr;
  std::vector<CBarCreate*> bars_;
  std::vector<int> commands_;
  CscSystem* system_ = nullptr;
  int32_t runMode_ = 0;
  int32_t viewMode_ = 0;
};

TEST_F(CreationBars, EachBarShowsInDesignInTheViewsItServesAndTheWantedOnesOnlyWhenWanted) {
  using B = CcvCreationBar;
  struct Case {
    const char* what;
    bool system;
    int32_t run, view;
    std::vector<B> shown;
  };
  // The gate, sensor, device and module bars are missing from every row because nothing has called
  // SetWanted yet. The last row returns to the modes of the second, which shows that leaving
  // Design mode does not lose the bars.
  const Case cases[] = {
      {"no system", false, 0, 0, {}},
      {"System view", true, 0, 0, {B::kInput, B::kOutput, B::kLine}},
      {"Scene view", true, 0, 1, {B::kLine}},
      {"Connections view", true, 0, 2, {}},
      {"Run mode", true, 1, 0, {}},
      {"Design again", true, 0, 0, {B::kInput, B::kOutput, B::kLine}},
  };
  for (const Case& c : cases) {
    SetModes(c.system ? doc_.GetSystem() : nullptr, c.run, c.view);
    for (CBarCreate* bar : bars_) {
      const bool expected =
          std::find(c.shown.begin(), c.shown.end(), bar->GetKind()) != c.shown.end();
      EXPECT_EQ(bar->IsShown(), expected) << c.what << " bar " << static_cast<int>(bar->GetKind());
    }
  }
  // Wanted, the gate and drawn bars show where they serve; a mode change keeps the wish,
  // hiding the bar drops it.
  for (B kind : {B::kGate, B::kSensor, B::kModule}) Bar(kind)->SetWanted(true);
  // In view mode 1 the wanted sensor bar stays hidden but keeps its wish, so the switch to view
  // mode 0 below shows it without another SetWanted.
  SetModes(doc_.GetSystem(), 0, 1);
  EXPECT_TRUE(Bar(B::kGate)->IsShown());
  EXPECT_TRUE(Bar(B::kModule)->IsShown());
  EXPECT_FALSE(Bar(B::kSensor)->IsShown()) << "the System view only";
  EXPECT_TRUE(Bar(B::kSensor)->IsWanted());
  SetModes(doc_.GetSystem(), 0, 0);
  EXPECT_TRUE(Bar(B::kSensor)->IsShown());
  Bar(B::kGate)->ShowBar(false);
  EXPECT_FALSE(Bar(B::kGate)->IsWanted());
  // The modes are applied a second time to prove that an update does not bring back a bar whose
  // wish was dropped.
  SetModes(doc_.GetSystem(), 0, 0);
  EXPECT_FALSE(Bar(B::kGate)->IsShown());
}

TEST_F(CreationBars, AClickSendsTheCreationCommandAndADragOffTheBarItsDragCommand) {
  // The gate bar would stay hidden without this, and the wait for its button below would fail.
  Bar(CcvCreationBar::kGate)->SetWanted(true);
  SetModes(doc_.GetSystem(), 0, 0);
  struct Case {
    CcvCreationBar bar;
    int32_t command;
    int32_t drag;
  };
  const Case cases[] = {{CcvCreationBar::kInput, 51013, 51113},
                        {CcvCreationBar::kLine, 33065, 51138},
                        {CcvCreationBar::kGate, 33073, 51146}};
  for (const Case& c : cases) {
    CWrenBar* bar = Bar(c.bar);
    // Being shown is not enough: the button also needs a rectangle, because the click and the drag
    // both aim at its centre.
    ASSERT_TRUE(WaitFor([&] { return bar->IsShownOnScreen() && !bar->GetButtonRect(c.command).IsEmpty(); }))
        << c.command;
    commands_.clear();
    ClickAt(bar, Centre(bar, c.command));
    ASSERT_TRUE(WaitFor([&] { return !commands_.empty(); })) << c.command;
    // The whole list is compared, so a click that had also sent its drag command by now would
    // fail.
    EXPECT_EQ(commands_, std::vector<int>{c.command});
    // The click's command is cleared away, or the next wait would end at once on it and the drag
    // would go untested.
    commands_.clear();
    const wxPoint from = Centre(bar, c.command);
    // The drag leaves the bar across its short side: 120 pixels to the right from a vertical bar,
    // 120 down from a horizontal one. Moving along the bar could end on another of its buttons.
    DragFromTo(bar, from, from + wxPoint(bar->IsVertical() ? 120 : 0, bar->IsVertical() ? 0 : 120));
    ASSERT_TRUE(WaitFor([&] { return !commands_.empty(); })) << c.command;
    EXPECT_EQ(commands_, std::vector<int>{c.drag});
  }
}

TEST_F(CreationBars, TheDrawnBarsPaintTheKindsPicturesAtASideFittedToTheScreen) {
  Bar(CcvCreationBar::kSensor)->SetWanted(true);
  SetModes(doc_.GetSystem(), 0, 0);
  auto* sensor = dynamic_cast<CBarGenCreate*>(Bar(CcvCreationBar::kSensor));
  ASSERT_TRUE(WaitFor([&] { return sensor->IsShownOnScreen(); }));
  const CvwBarSizes& sizes = sensor->GetSizes();
  // The image is 7 pixels narrower than its button and a separator 7 wider than one, so a 39-pixel
  // button would go with a 32-pixel image and a 46-pixel separator.
  EXPECT_EQ(sizes.imageW, sizes.buttonW - 7);
  EXPECT_EQ(sensor->GetSeparatorWidth(), sizes.buttonW + 7);
  // The push button's picture is a red button on a dark base.
  const wxRect button = sensor->GetButtonRect(51013);
  ASSERT_FALSE(button.IsEmpty());
  const wxImage shot = WaitForScreen(sensor, [&](const wxImage& image) {
    return CountPixels(image, button, wxColour(220, 50, 30), 60) > 20;
  });
  SaveScreenshot(shot, "creation_bar_sensor");
  // The count is repeated on the returned image because nothing above checks how the wait ended.
  EXPECT_GT(CountPixels(shot, button, wxColour(220, 50, 30), 60), 20);
  // The bitmap bars take their images from the creation strip.
  CWrenBar* input = Bar(CcvCreationBar::kInput);
  const wxRect first = input->GetButtonRect(51013);
  const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
  const wxImage strip = WaitForScreen(input, [&](const wxImage& image) {
    // A button without an image would be plain face colour all over; for 23 x 23 pixels that is a
    // count of 529, and a drawn image must bring it below that.
    return CountPixels(image, first, face, 4) < first.width * first.height;
  });
  EXPECT_LT(CountPixels(strip, first, face, 4), first.width * first.height) << "an image is drawn";
}

TEST_F(CreationBars, EveryStateOfEveryBarsImagesHasItsImageSizeAtEveryOption) {
  using B = CcvCreationBar;
  for (int32_t option = 0; option <= 5; ++option)
    for (B kind : {B::kInput, B::kOutput, B::kLine, B::kGate}) {
      CBarCreate* bar = Bar(kind);
      // The option is set first, then the images are loaded and the buttons laid out again, so
      // that the sizes read below belong to this option and not to the previous round.
      bar->SetLargeToolBars(option);
      ASSERT_TRUE(bar->LoadImages());
      ASSERT_TRUE(bar->LayoutButtons());
      const CvwBarSizes& sizes = bar->GetSizes();
      // The bitmap bars number their images by the table.
      const int32_t first = CcvCreationBarOf(kind).buttons[0];
      // The list entry is an index into kCreationCommands, so the first entry of each bar tested
      // here must be a button and not a negative gap entry.
      const int32_t image = bar->GetButtonImage(kCreationCommands[first].command);
      EXPECT_EQ(image, first);
      for (int state : {kAaStateNormal, kAaStateDisabled, kAaStateHot}) {
        const wxBitmap shown = bar->GetStateImage(state, image);
        ASSERT_TRUE(shown.IsOk()) << "option " << option << " state " << state;
        EXPECT_EQ(shown.GetSize(), wxSize(sizes.imageW, sizes.imageH))
            << "option " << option << " bar " << static_cast<int>(kind) << " state " << state;
      }
      // A fully transparent pixel passes whatever colour it holds; any other must have equal red,
      // green and blue, such as 128, 128, 128.
      const wxImage disabled = bar->GetStateImage(kAaStateDisabled, image).ConvertToImage();
      for (int y = 0; y < disabled.GetHeight(); ++y)
        for (int x = 0; x < disabled.GetWidth(); ++x)
          ASSERT_TRUE(disabled.GetAlpha(x, y) == 0 ||
                      (disabled.GetRed(x, y) == disabled.GetGreen(x, y) &&
                       disabled.GetGreen(x, y) == disabled.GetBlue(x, y)))
              << "disabled is grey: option " << option << " at " << x << "," << y;
    }
}

TEST_F(CreationBars, DrawnImagesAreNumberedInListOrderAndTheStandInStripByTheTable) {
  CBarGenCreate* sensor = dynamic_cast<CBarGenCreate*>(Bar(CcvCreationBar::kSensor));
  ASSERT_NE(sensor, nullptr);
  // 51014 is the second button of the bar and the fourteenth of the table.
  SetModes(nullptr, 0, 0);
  ASSERT_TRUE(sensor->LoadImages());
  ASSERT_TRUE(sensor->LayoutButtons());
  EXPECT_EQ(sensor->GetButtonImage(51014), 14);
  EXPECT_EQ(sensor->GetStateImage(kAaStateNormal, 14).GetSize(), wxSize(32, 32));
  SetModes(doc_.GetSystem(), 0, 0);
  ASSERT_TRUE(sensor->LoadImages());
  ASSERT_TRUE(sensor->LayoutButtons());
  // With a system the numbers run from 0 in the order of the bar's own list, which makes the
  // second button 1.
  EXPECT_EQ(sensor->GetButtonImage(51014), 1);
  const CvwBarSizes& sizes = sensor->GetSizes();
  const wxImageList* list = sensor->GetToolImages().GetImageList(kAaStateNormal);
  ASSERT_NE(list, nullptr);
  int32_t buttons = 0;
  // Negative entries are gaps and have no image, so the image list must hold exactly as many
  // images as there are entries from 0 up.
  for (int32_t entry : CcvCreationBarOf(CcvCreationBar::kSensor).buttons) buttons += entry >= 0;
  EXPECT_EQ(list->GetImageCount(), buttons);
  EXPECT_EQ(list->GetSize(), wxSize(sizes.imageW, sizes.imageH));
}

}  // namespace
