// The device window on real devices of a system: the rows each kind shows in Design and in
// Run mode, and the state button and the start value, written into the device as they are
// clicked and typed.
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <set>
#include <string>
#include <vector>

#include "boards/tests/board_app_fixture.h"
#include "dialogs/object/device_window.h"
#include "resources/strings/string_table.h"
#include "scene/devices/led_display.h"
#include "scene/devices/level_inputs.h"
#include "scene/values/device_value.h"
#include "scene/values/led_pattern.h"
#include "shell/system/system.h"
#include "uikit/app/wx_text.h"
#include "uikit/menu/popup_menu.h"
#include "uikit/testing/window_test.h"

namespace {

using namespace korvane::testing;
using D = CdgDevice;

// Opens one device window at a time on a real system. Tests reach the device through the window's
// GetObject, act on the controls with simulated input and then wait for the device to change,
// since that input is handled by the event loop.
class DeviceWindow : public ::testing::Test {
 protected:
  void SetUp() override { KorvaneInstallStringTable(); }
  void TearDown() override {
    // The window goes first and its pending events are handled before the pause and the run mode
    // are reset, so it does not see the mode change under it. The pointer is null when no window
    // was opened or the test has already closed it.
    if (window) window->DestroyWindow();
    Pump();
    holder.system->SetPausedRaw(0);
    holder.system->SetRunMode(0);
  }
  // The window of a new device of the creation code, in the run mode.
  D* Open(int32_t code, int32_t mode, bool paused = false) {
    // The device is created before the mode is set, so it comes into being in the mode the system
    // was left in, which is why tests go back to 0. The result is null when the code creates no
    // object or the window does not open or show in time; `window` stays set in the latter cases,
    // so that TearDown still closes it.
    CsoObject* object = holder.system->CreateObjectByCode(code);
    if (!object) return nullptr;
    holder.system->SetRunMode(mode);
    if (paused) holder.system->SetPausedRaw(1);
    window = new D(object, nullptr);
    if (!window->Open() || !WaitFor([&] { return window->IsShownOnScreen(); })) return nullptr;
    return window;
  }
  // The ids of the rows' controls that show.
  std::set<int> ShownOf(const std::vector<int>& ids) const {
    // An id without a control counts as not shown, the same as a hidden one.
    std::set<int> shown;
    for (int id : ids)
      if (wxWindow* item = window->FindWindow(id); item && item->IsShown()) shown.insert(id);
    return shown;
  }

  // Members are built in this order and destroyed in reverse, so the application is there before
  // the system and outlives it.
  BoardApplication app;
  BoardSystemHolder holder;
  D* window = nullptr;
};

TEST_F(DeviceWindow, EachKindShowsItsRowsForTheRunMode) {
  // Each case is compared with this whole list, so its set also says which rows must be absent: a
  // lamp in Design must not show kIdState. A control missing from the list is not checked at all.
  const std::vector<int> rows = {
      D::kIdName,          D::kIdNameText,     D::kIdPinText,       D::kIdState,
      D::kIdStartValueLabel, D::kIdValueLabel, D::kIdValue,         D::kIdValueText,
      D::kIdSlider,        D::kIdThreshold,    D::kIdSignText,      D::kIdSignTextShown,
      D::kIdFormat,        D::kIdPortText,     D::kIdLevelText,     D::kIdPortValue};
  struct Case {
    int32_t code;
    int32_t mode;
    const char* shows;
    std::set<int> shown;
    bool paused = false;
  };
  // Some creation codes are written as characters and stand for their character values, so '%' is
  // code 37. The two Run cases of code 23 differ only in the pause, which turns the editable value
  // into plain text and takes the slider away.
  const Case cases[] = {
      {14, 0, "a push button in Design", {D::kIdName, D::kIdPinText, D::kIdState}},
      {14, 1, "a push button in Run", {D::kIdNameText, D::kIdPinText, D::kIdState}},
      {27, 0, "a lamp in Design", {D::kIdName, D::kIdPinText}},
      {27, 1, "a lamp in Run", {D::kIdNameText, D::kIdPinText, D::kIdState}},
      {23, 0, "a light level in Design",
       {D::kIdName, D::kIdPinText, D::kIdStartValueLabel, D::kIdValue, D::kIdThreshold}},
      {23, 1, "a light level in Run",
       {D::kIdNameText, D::kIdPinText, D::kIdValueLabel, D::kIdValue, D::kIdSlider}},
      {23, 1, "a light level in Run, paused",
       {D::kIdNameText, D::kIdPinText, D::kIdValueLabel, D::kIdValueText}, true},
      {'%', 0, "a timer in Design", {D::kIdName, D::kIdThreshold}},
      {'%', 1, "a timer in Run", {D::kIdNameText, D::kIdValueLabel, D::kIdValueText}},
      {'"', 0, "a sign in Design", {D::kIdName, D::kIdPinText, D::kIdSignText}},
      {'"', 1, "a sign in Run", {D::kIdNameText, D::kIdPinText, D::kIdState, D::kIdSignTextShown}},
      {'>', 0, "an out port in Design", {D::kIdName, D::kIdPinText, D::kIdFormat}},
      {'>', 1, "an out port in Run", {D::kIdNameText, D::kIdPinText, D::kIdPortText}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shows);
    ASSERT_NE(Open(c.code, c.mode, c.paused), nullptr);
    EXPECT_EQ(ShownOf(rows), c.shown);
    window->DestroyWindow();
    // Clearing the pointer keeps TearDown from destroying the window a second time. The pause and
    // mode are reset so that the next case creates its device in Design again.
    window = nullptr;
    Pump();
    holder.system->SetPausedRaw(0);
    holder.system->SetRunMode(0);
  }
}

TEST_F(DeviceWindow, TheStateButtonSetsASwitchsInitialState) {
  ASSERT_NE(Open(14, 0), nullptr);
  auto* sw = dynamic_cast<CsdDevice*>(window->GetObject());
  auto* button = wxDynamicCast(window->FindWindow(D::kIdState), wxButton);
  ASSERT_NE(button, nullptr);
  // Two clicks, there and back: the first has to give 1, the second 0. The setting is read afresh
  // on each poll of the wait, and the label must then show the same digit.
  for (int expected : {1, 0}) {
    ClickAt(button, wxPoint(button->GetSize().x / 2, button->GetSize().y / 2));
    ASSERT_TRUE(WaitFor([&] {
      CsdDeviceValue setting;
      sw->GetSetting(setting);
      return setting.GetState() == expected;
    }));
    EXPECT_EQ(button->GetLabel(), std::to_string(expected));
  }
  EXPECT_TRUE(window->IsChanged());
}

// In Check mode a press on the display's state lights every one of its 25 lights, so that
// the board shows it is there.
TEST_F(DeviceWindow, TheStateButtonLightsTheWholeDisplayInCheck) {
  ASSERT_NE(Open('G', CscSystem::kCheck), nullptr);
  auto* leds = dynamic_cast<CsdLEDs*>(window->GetObject());
  ASSERT_NE(leds, nullptr);
  auto* button = wxDynamicCast(window->FindWindow(D::kIdState), wxButton);
  ASSERT_NE(button, nullptr);
  // A click on a hidden or disabled button would do nothing and show up only as a timeout below,
  // so this is checked first.
  ASSERT_TRUE(button->IsShown() && button->IsEnabled());
  ClickAt(button, wxPoint(button->GetSize().x / 2, button->GetSize().y / 2));
  // The content is read only after the pending state has become 1, since the click is handled
  // later than it is sent.
  ASSERT_TRUE(WaitFor([&] { return leds->GetPendingState() == 1; }));
  const CsdDeviceValueLEDs& shown = leds->GetPendingContent();
  EXPECT_EQ(shown.m_mode, CsdLedsImage);
  // The mask has a bit for each light, so equality means that none is left dark. A failure prints
  // the image in hexadecimal, where a missing bit is easier to find.
  EXPECT_EQ(shown.m_image, CsdDeviceValueLEDs::kPatternMask) << std::hex << shown.m_image;
  EXPECT_EQ(shown.m_shownPattern, CsdDeviceValueLEDs::kPatternMask);
  EXPECT_EQ(button->GetLabel(), "1");
  EXPECT_TRUE(window->IsChanged());
}

TEST_F(DeviceWindow, AStartValueSetsTheDecimalPlacesAndRefusedTextsChangeNothing) {
  ASSERT_NE(Open(23, 0), nullptr);
  auto* level = dynamic_cast<CsdLevel*>(window->GetObject());
  auto* edit = wxDynamicCast(window->FindWindow(D::kIdValue), wxTextCtrl);
  ASSERT_NE(edit, nullptr);
  edit->SetFocus();
  // Typed keys go to whichever window has the focus, so typing has to wait until the field really
  // has it.
  ASSERT_TRUE(WaitFor([&] { return wxWindow::FindFocus() == edit; }));
  edit->SelectAll();
  TypeText("12.50");
  ASSERT_TRUE(WaitFor([&] { return level->GetInitialLevel() == 12.5; })) << level->GetInitialLevel();
  // The trailing zero counts: "12.50" is the number 12.5 with two decimal places.
  EXPECT_EQ(level->GetDecimalPlaces(), 2);
  // Letters do not get in; a lone sign means no value and leaves the start value alone.
  edit->SelectAll();
  TypeText("ab-");
  PressKey(WXK_RETURN);
  // Nothing is expected to change here, so there is no value to wait for; the test waits until the
  // input has been handled and then checks that 12.5 is still there.
  ASSERT_TRUE(WaitUntilHandled());
  EXPECT_EQ(edit->GetValue(), "-");
  EXPECT_EQ(level->GetInitialLevel(), 12.5);
  EXPECT_TRUE(window->IsChanged());
}

TEST_F(DeviceWindow, ARightClickOnTheSocketMovesTheDeviceToTheChosenOne) {
  ASSERT_NE(Open(14, 0), nullptr);
  auto* button = dynamic_cast<CsdDevice*>(window->GetObject());
  const int32_t before = button->GetPinNumber();
  // The menu answers with the first socket other than the present one.
  int offered = 0;
  // The chooser answers in place of a user. It passes over ids below kFirstId and the checked
  // entry, which is the present socket, and returns 0 when nothing else is offered. The entry
  // count is kept for the failure message.
  CaaPopupMenu::SetTestChooser([&](const CaaPopupMenu& menu) {
    offered = menu.GetItemCount();
    for (int32_t i = 0; i < menu.GetItemCount(); ++i)
      if (menu.GetItemId(i) >= CaaPopupMenu::kFirstId && !(menu.GetItemFlags(i) & MF_CHECKED))
        return menu.GetItemId(i);
    return 0;
  });
  wxWindow* pin = window->FindWindow(D::kIdPinText);
  ClickAt(pin, wxPoint(2, pin->GetSize().y / 2), wxMOUSE_BTN_RIGHT);
  const bool moved = WaitFor([&] { return button->GetPinNumber() != before; });
  // The chooser holds a reference to the local `offered`, and a failing ASSERT leaves the test at
  // once, so it has to be removed before the assertion.
  CaaPopupMenu::SetTestChooser(nullptr);
  ASSERT_TRUE(moved) << offered << " entries offered";
  // The window must show the new socket as well, not just the device.
  EXPECT_EQ(window->FindWindow(D::kIdPinText)->GetLabel(), CaaToWx(button->GetPinText().Std()));
  EXPECT_TRUE(window->IsChanged());
}

}  // namespace
