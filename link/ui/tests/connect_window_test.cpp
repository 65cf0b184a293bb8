// "Choose a micro:bit" as a real window on the test's X server, driven by real clicks and
// keys, against the simulated board on its terminal.
#include <gtest/gtest.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include <wx/combobox.h>

#include "boards/drivers/board_table.h"
#include "link/connect/tests/connect_test_support.h"
#include "link/link_timers.h"
#include "link/ui/connect_window.h"
#include "scene/devices/switch_inputs.h"
#include "uikit/testing/dialog_layout.h"
#include "uikit/testing/window_test.h"

namespace {

using namespace korvane::testing;

class ConnectWindow : public ConnectDialogTest {
 protected:
  void SetUp() override {
    ConnectDialogTest::SetUp();
    dialog.SetClock({});  // the window's own timer drives the dialog on the real clock
  }
  void TearDown() override {
    if (window) window->Destroy();
    Pump();
    ConnectDialogTest::TearDown();
  }
  CdgMBConnectWindow* Open() {
    window = new CdgMBConnectWindow(nullptr, dialog);
    window->SetPosition(wxPoint(40, 40));
    // In front and active: the tests' keys and clicks go to it, and a loaded machine's window
    // manager may leave a new window without the focus.
    return ShowAndWait(window) && BringToFront(window) ? window : nullptr;
  }
  wxPoint Middle(wxWindow* w) { return wxPoint(w->GetSize().x / 2, w->GetSize().y / 2); }
  // Pixels of text (dark on the field's light background).
  static int DarkPixels(const wxImage& shot) {
    return CountPixels(shot, wxRect(0, 0, shot.GetWidth(), shot.GetHeight()), wxColour(40, 40, 40),
                       60);
  }

  CdgMBConnectWindow* window = nullptr;
};

TEST_F(ConnectWindow, UsbChoiceListsTheSimulatedBoardAndChooseConnectsAndCloses) {
  PlugUsb(sim, "ttyACM0", "1-2");
  auto* button = dynamic_cast<CsdSwitch*>(system->CreateObjectByCode(14));
  ASSERT_NE(button, nullptr);
  button->SetPin(0, CxxTString(u"0"), 1);
  // An earlier session chose a Bluetooth board, which is not there now.
  CmbDeviceVItem earlier;
  earlier.path = u"/org/bluez/hci0/dev_C4_00_00_00_00_01";
  earlier.name = u"BBC micro:bit [vazup]";
  CmbioPort::Instance().SetDevice(earlier);
  dialog.Setup(system, u"Check", false, true, false);
  ASSERT_NE(Open(), nullptr);
  ASSERT_TRUE(dialog.Bluetooth());
  wxWindow* field = window->FindWindow(kMbcFound);
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(static_cast<wxTextCtrl*>(field)->GetValue(), "None found");
  // The measure to compare the found board's text with: "None found" drawn in full.
  WaitForScreen(field, [](const wxImage& s) { return DarkPixels(s) > 0; });
  const int noneFound = DarkPixels(WaitForSteadyScreen(field));
  SaveScreenshot(Screenshot(window), "connect_window_bluetooth");

  wxWindow* usb = window->FindWindow(kMbcUsb);
  ClickAt(usb, wxPoint(8, usb->GetSize().y / 2));
  ASSERT_TRUE(WaitFor([&] { return !dialog.Bluetooth(); }));
  EXPECT_TRUE(static_cast<wxRadioButton*>(usb)->GetValue());
  EXPECT_EQ(dialog.UsbIndex(), 0);
  const wxString found = "Found at " + wxString::FromUTF8((root / "dev" / "ttyACM0").string());
  EXPECT_EQ(static_cast<wxTextCtrl*>(field)->GetValue(), found);
  // The longer text of the found board reaches the screen.
  const wxImage shot = WaitForScreen(field, [&](const wxImage& s) { return DarkPixels(s) > noneFound * 3 / 2; });
  SaveScreenshot(Screenshot(window), "connect_window_usb_found");
  EXPECT_GT(DarkPixels(shot), noneFound * 3 / 2);
  EXPECT_FALSE(window->FindWindow(kMbcPair)->IsShown()) << "pairing is for Bluetooth";
  EXPECT_TRUE(DialogLayoutHolds(window)) << "the choose page with a board found";

  wxWindow* choose = window->FindWindow(kMbcChoose);
  ClickAt(choose, Middle(choose));
  ASSERT_TRUE(WaitFor([&] { return window->Result() == IDOK; }));
  EXPECT_FALSE(window->IsShown());
  EXPECT_TRUE(ui.boxes.empty());
  ASSERT_TRUE(CmbLink::Instance().IsOpen());
  EXPECT_EQ(sim.Phase(), SimBoardPhase::Running);

  // Check mode on the open link mirrors a press made on the board.
  system->SetRunMode(2);
  ASSERT_TRUE(system->IsRunning());
  sim.SetPinValue(0, 1);
  EXPECT_TRUE(WaitFor([&] {
    CmbTimers::Instance().RunDue();
    system->Step();
    return button->GetState() == 1;
  }));
  system->StopRun();
}

TEST_F(ConnectWindow, ASilentBoardKeepsTheConnectPageUntilEscapeCancels) {
  SimBoardOptions silent;
  silent.silent = true;
  sim.SetOptions(silent);
  PlugUsb(sim, "ttyACM0", "1-2");
  RememberUsb("ttyACM0");
  dialog.Setup(system, u"Control", false, false, false);
  ASSERT_NE(Open(), nullptr);
  ASSERT_TRUE(WaitFor([&] { return dialog.Connecting(); }));
  EXPECT_EQ(window->GetTitle(), "Control");
  wxWindow* status = window->FindWindow(kMbcConnectStatus);
  wxWindow* gauge = window->FindWindow(kMbcProgress);
  ASSERT_TRUE(status->IsShown());
  ASSERT_TRUE(gauge->IsShown());
  EXPECT_FALSE(window->FindWindow(kMbcChoose)->IsShownOnScreen());
  // The wait can be cancelled with a button, not only with Escape.
  wxWindow* cancel = window->FindWindow(kMbcCancelConnect);
  ASSERT_NE(cancel, nullptr);
  EXPECT_TRUE(WaitFor([&] { return cancel->IsShownOnScreen() && cancel->IsEnabled(); }));
  const wxImage text = WaitForScreen(status, [&](const wxImage& s) { return DarkPixels(s) > 20; });
  EXPECT_GT(DarkPixels(text), 20) << "\"Please wait. Connecting...\" is on the screen";
  SaveScreenshot(Screenshot(window), "connect_window_connecting");
  EXPECT_TRUE(DialogLayoutHolds(window)) << "the connect page";

  ASSERT_TRUE(WaitFor([&] { return window->IsActive(); }));
  PressKey(WXK_ESCAPE);
  ASSERT_TRUE(WaitFor([&] { return window->Result() == IDCANCEL; }));
  EXPECT_FALSE(CmbLink::Instance().IsOpen());
  EXPECT_TRUE(ui.boxes.empty());
}

// Every board of the table chosen with real input; Choose applies it to the board object.
TEST_F(ConnectWindow, EachBoardIsChosenFromTheListAndAppliedByChoose) {
  dialog.Setup(system, u"Check", false, true, false);
  ASSERT_NE(Open(), nullptr);
  auto* boards = wxDynamicCast(window->FindWindow(kMbcBoards), wxComboBox);
  wxWindow* choose = window->FindWindow(kMbcChoose);
  ASSERT_NE(boards, nullptr);
  ASSERT_EQ(boards->GetCount(), 8u);
  const int32_t ids[] = {53, 54, 55, 60, 57, 58, 61, 59};
  for (int row = 1; row < 8; ++row) {
    SCOPED_TRACE(row);
    // The click gives the list's field the keyboard; the arrow key moves the choice.
    ClickAt(boards, Middle(boards));
    ASSERT_TRUE(WaitFor([&] { return wxWindow::FindFocus() == boards; }));
    PressKey(WXK_DOWN);
    PressKey(WXK_RETURN);
    ASSERT_TRUE(WaitFor([&] { return boards->GetSelection() == row; }));
    EXPECT_EQ(app.board.GetBoard(), ids[row - 1]) << "the list alone changes nothing";
    ClickAt(choose, Middle(choose));
    ASSERT_TRUE(WaitFor([&] { return app.board.GetBoard() == ids[row]; }));
    EXPECT_EQ(boards->GetStringSelection(), wxString::FromUTF8(CqtaBoards::NameAt(row)));
    // No micro:bit is there: Choose says so, and the choice stays.
    ASSERT_TRUE(WaitFor([&] { return ui.boxes.size() == size_t(row); }));
    EXPECT_EQ(ui.boxes.back(), "No micro:bits were found.\n\nPlease reconnect your micro:bit and try again.");
    EXPECT_TRUE(dialog.OnChoosePage() && choose->IsShownOnScreen());
  }
  SaveScreenshot(Screenshot(window), "connect_window_last_board");
}

}  // namespace
