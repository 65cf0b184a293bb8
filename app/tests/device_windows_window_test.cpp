// The property windows of the gesture, screen button, servo, motor and radio receiver in the
// running program: a double click on the device in Design opens its window at the mouse,
// a change made with the mouse or the keys reaches the device at once, Escape closes the
// window and one Undo takes the whole change back. In a simulated run the radio
// receiver's window hears a typed message, and the doorbell rings.
#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <filesystem>
#include <string>

#include "app/logic/doc_commands.h"
#include "app/tests/main_window_fixture.h"
#include "base/routines/native_path.h"
#include "dialogs/object/gesture_window.h"
#include "dialogs/object/motor_window.h"
#include "dialogs/object/property_rows.h"
#include "dialogs/object/radio_receiver_window.h"
#include "dialogs/object/servo_window.h"
#include "dialogs/object/user_switch_window.h"
#include "drawing/draw/radio_pattern.h"
#include "drawing/visuals/visual_base.h"
#include "editing/edit/edit_controller.h"
#include "editing/tools/tool_view.h"
#include "platform/folders.h"
#include "scene/devices/motors.h"
#include "scene/devices/radio.h"
#include "scene/devices/switch_inputs.h"
#include "shell/system/system.h"
#include "uikit/dialog/dialog_base.h"
#include "uikit/menu/popup_menu.h"
#include "uikit/testing/dialog_layout.h"
#include "uikit/testing/window_test.h"
#include "views/base/editing_view.h"
#include "views/base/view_editing.h"
#include "views/frame/wren_split.h"

namespace fs = std::filesystem;
using namespace korvane::testing;

namespace {

// Drives the main window with simulated mouse and keys and checks both sides of a property window:
// the controls it shows and the scene object it edits. A Design test makes a device with Make,
// opens its window with DoubleClick, acts on controls by id and waits until the object has
// changed, since input arrives through the event loop. CloseByEscape has to come before the undo,
// because the change is recorded when the window closes. After the undo the object is fetched
// again with ObjectAt. In a run the windows are opened through CcdEditController instead of by a
// double click.
constexpr int32_t kCodeMotor = 32;
constexpr int32_t kCodeServo = 'P';
constexpr int32_t kCodeScreenButton = 'Q';
constexpr int32_t kCodeGesture = 'R';
constexpr int32_t kCodeRadioReceiver = 'U';

// Looked up on each call and not kept, so after another document is opened, as in the doorbell
// test, the calls reach that document's system.
CscSystem& System() { return *Doc().GetSystem(); }
// Null when the split's mode view is missing or of another type, which is why the waits test
// View() before they use it.
CcvBase* View() { return dynamic_cast<CcvBase*>(Frame().GetSplit()->GetModeView()); }

// The shown window of a template, or null.
CdgPObject* OpenWindow(unsigned number) {
  // A destroyed top-level window can stay in this list until the event loop deletes it, so windows
  // being deleted are passed over. Without that, a closed window would still be found. The name to
  // match is the template number in decimal.
  for (wxWindow* top : wxTopLevelWindows)
    if (auto* window = dynamic_cast<CdgPObject*>(top);
        window && !window->IsBeingDeleted() && window->GetName() == std::to_string(number))
      return window;
  return nullptr;
}

// Relative to the window's own top left corner, as ClickAt is given it: a control of 100 by 24
// gives (50, 12).
wxPoint Middle(wxWindow* w) { return wxPoint(w->GetSize().x / 2, w->GetSize().y / 2); }

class DeviceWindows : public MainWindowTest {
 protected:
  // Runs after a failed ASSERT too. The hook and the chooser go first, because they capture locals
  // of the test body that no longer exist, and Pump could otherwise call them. The pump then lets
  // the window's deletion finish before the mode changes. The modified flag is cleared last, so
  // that no earlier step can set it again.
  void TearDown() override {
    CaaDialog::SetModalHook({});
    CaaPopupMenu::SetTestChooser(nullptr);
    if (CcdPropertyWindow* open = CcdEditController::Instance().GetObjectWindow())
      open->DestroyWindow();
    Pump();
    if (System().GetRunMode() != CscSystem::kDesign) Doc().SetModeDesign();
    Doc().SetModified(false);
  }

  // A new device of the creation code, recorded as made, on the screen.
  CsoObject* Make(int32_t code) {
    // A null result is handed on, and the ASSERT_NE in the calling test stops there.
    CsoObject* made = System().CreateObjectByCode(code);
    if (!made) return nullptr;
    Doc().ApplyChange(made, 141);
    // The device's visual turns up through the event loop, and CentreOf needs it to find the place
    // to click.
    WaitFor([&] { return View() && View()->IsShownOnScreen() && View()->FindVisual(made); });
    return made;
  }
  // The middle of the device's face, which a double click opens the window from.
  static wxPoint CentreOf(CsoObject* object) {
    auto* visual = View()->FindVisual(object);
    // When this part has an empty rectangle, the whole visual's rectangle is used. Its middle is
    // in logical coordinates: left 40 and right 80 give 60. LPtoDPPoint then turns the point into
    // the view's device pixels, which a click needs.
    RECT r = CcvEditingOf(*View()).GetPartRect(visual, 3);
    if (r.right <= r.left || r.bottom <= r.top) r = CsvVisualOf(visual)->GetRect();
    POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    View()->LPtoDPPoint(p);
    return wxPoint(p.x, p.y);
  }
  // A double click on the device, which opens its window; the window once it shows.
  CdgPObject* DoubleClick(CsoObject* object, unsigned number) {
    DoubleClickAt(View(), CentreOf(object));
    CdgPObject* window = nullptr;
    // Each try is stored in window, so after a timeout it holds the last one found, or null if
    // none opened. Settling comes before the return because callers work out click points from the
    // controls' current sizes and places.
    WaitFor([&] { return (window = OpenWindow(number)) && window->IsShownOnScreen(); });
    if (window) WaitUntilSettled(window);
    return window;
  }
  // A failed ASSERT leaves only this helper, not the test that called it. The WaitFor that follows
  // a Click in the tests is what stops them when the click had no effect.
  static void Click(wxWindow* window, int id) {
    wxWindow* item = window->FindWindow(id);
    ASSERT_NE(item, nullptr) << id;
    ASSERT_TRUE(item->IsShownOnScreen()) << id;
    ClickAt(item, Middle(item));
  }
  // Escape closes the window; the change is then one undo step.
  static void CloseByEscape(unsigned number) {
    // The key goes to whichever window has the focus, so the property window must be the active
    // one. Once this returns, pointers to the window and its controls must not be used again.
    PressKey(WXK_ESCAPE);
    ASSERT_TRUE(WaitFor([&] { return OpenWindow(number) == nullptr; }));
  }
  static CsoObject* ObjectAt(int32_t index) {
    return System().GetEntity().GetObjects().GetAt(index);
  }
  // The "(missing)" text makes a failed comparison tell an absent control from one with an empty
  // label.
  static std::string Text(wxWindow* window, int id) {
    wxWindow* item = window->FindWindow(id);
    return item ? item->GetLabel().utf8_string() : std::string("(missing)");
  }
  // Reads the control's own flag and not its parents', unlike IsShownOnScreen. An absent control
  // counts as not shown, so EXPECT_FALSE on this also passes for an id the window does not have.
  static bool Shown(wxWindow* window, int id) {
    wxWindow* item = window->FindWindow(id);
    return item && item->IsShown();
  }
};

TEST_F(DeviceWindows, GestureChosenFromTheListRenamesTheDeviceAsOneUndoStep) {
  auto* gesture = dynamic_cast<CsdGesture*>(Make(kCodeGesture));
  ASSERT_NE(gesture, nullptr);
  // Make has already applied a change, so the state is remembered here and compared later; a plain
  // "cannot undo" could be wrong from the start.
  const bool couldUndo = Doc().CanUndo();
  CdgPObject* window = DoubleClick(gesture, CdgIGesture::kTemplate);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->GetTitle().utf8_string(), "Face up") << "the caption names the gesture";
  auto* list = wxDynamicCast(window->FindWindow(CdgIGesture::kIdGesture), wxComboBox);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->GetSelection(), 0);
  SaveScreenshot(WaitForSteadyScreen(window, true), "device_windows/gesture");

  // The list's arrow opens it.
  ClickAt(list, wxPoint(list->GetSize().x - 10, list->GetSize().y / 2));
  ASSERT_TRUE(WaitForListOpen(list));
  // The list opens on entry 0, so one Down reaches entry 1 and Return takes it: the kind goes from
  // 79 to 80 and the title from "face up" to "face down".
  PressKey(WXK_DOWN);
  PressKey(WXK_RETURN);
  ASSERT_TRUE(WaitFor([&] { return gesture->GetKind() == 80; })) << gesture->GetKind();
  EXPECT_EQ(gesture->GetTitle().ToStdStringUtf8(), "face down") << "the title followed the name";
  EXPECT_EQ(Doc().CanUndo(), couldUndo) << "nothing is recorded while the window is open";

  CloseByEscape(CdgIGesture::kTemplate);
  ASSERT_TRUE(Doc().CanUndo());
  ASSERT_TRUE(Doc().OnUndo());
  auto* back = dynamic_cast<CsdGesture*>(ObjectAt(0));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetKind(), 79);
  EXPECT_EQ(back->GetTitle().ToStdStringUtf8(), "face up");
}

TEST_F(DeviceWindows, ScreenButtonBecomesASwitchWithAnotherPictureAsOneUndoStep) {
  auto* button = dynamic_cast<CsdUserSwitch*>(Make(kCodeScreenButton));
  ASSERT_NE(button, nullptr);
  auto* window = dynamic_cast<CdgIUserSwitch*>(DoubleClick(button, CdgIUserSwitch::kTemplate));
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->GetTitle().utf8_string(), "Screen button");
  for (int32_t style = 0; style < CdgIUserSwitch::kStyles; ++style)
    EXPECT_NE(window->ShownPicture(style), nullptr) << "style " << style << " has its picture";

  Click(window, CdgIUserSwitch::kIdSwitch);
  ASSERT_TRUE(WaitFor([&] { return button->GetKind() == CsdKindScreenSwitch; }));
  EXPECT_EQ(button->GetTitle().ToStdStringUtf8(), "screen switch");
  // The fourth style's button.
  Click(window, CdgIUserSwitch::kIdFirstStyle + 3);
  // Styles count from 0, so the fourth button has the id kIdFirstStyle + 3 and sets style 3.
  ASSERT_TRUE(WaitFor([&] { return button->GetStyle() == 3; }));
  const wxImage shot = WaitForSteadyScreen(window, true);
  SaveScreenshot(shot, "device_windows/screen_switch");
  EXPECT_NE(window->ShownPicture(3), window->ShownPicture(0));

  CloseByEscape(CdgIUserSwitch::kTemplate);
  // A single undo has to bring back both the kind and the style, though they were set by two
  // separate clicks.
  ASSERT_TRUE(Doc().OnUndo());
  auto* back = dynamic_cast<CsdUserSwitch*>(ObjectAt(0));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetKind(), CsdKindScreenButton);
  EXPECT_EQ(back->GetStyle(), 0);
}

TEST_F(DeviceWindows, ServoTurnsToRotationAndItsPulseStepsAsOneUndoStep) {
  auto* servo = dynamic_cast<CsdServo*>(Make(kCodeServo));
  ASSERT_NE(servo, nullptr);
  ASSERT_TRUE(servo->IsPositionServo());
  CdgPObject* window = DoubleClick(servo, CdgIServo::kTemplate);
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(Shown(window, CdgIServo::kIdDrive)) << "the drive block is Check mode's";
  EXPECT_FALSE(Shown(window, CdgIServo::kIdPulses)) << "calibration starts closed";

  // The kind changes on the same object, so the servo pointer stays good until the undo.
  Click(window, CdgIServo::kIdRotation);
  ASSERT_TRUE(WaitFor([&] { return servo->GetKind() == CsdKindRotationServo; }));
  Click(window, CdgIServo::kIdCalibration);
  ASSERT_TRUE(WaitFor([&] { return window->FindWindow(CdgIServo::kIdPulses)->IsShownOnScreen(); }));
  // The window grows for the rows it shows: the spin is clicked where it stands after that,
  // with the window active (a loaded window manager may leave a new window without focus).
  ASSERT_TRUE(WaitUntilSettled(window));
  ASSERT_TRUE(BringToFront(window));
  EXPECT_EQ(Text(window, CdgIServo::kIdLowLabel), "Speed -100");
  EXPECT_EQ(Text(window, CdgIServo::kIdHighLabel), "100");
  const int32_t low = servo->GetLowPulse();
  // The up arrow of the first pulse's spin.
  wxWindow* spin = window->FindWindow(CdgIServo::kIdSpin1);
  // A quarter of the way down lies in the upper half, where the up arrow is: on a spin 24 high, y
  // is 6.
  ClickAt(spin, wxPoint(spin->GetSize().x / 2, spin->GetSize().y / 4));
  // One click is one step of 5, so a low pulse of 600 would have to become 605. The text box must
  // show the same number.
  ASSERT_TRUE(WaitFor([&] { return servo->GetLowPulse() == low + 5; })) << servo->GetLowPulse();
  auto* text = wxDynamicCast(window->FindWindow(CdgIServo::kIdPulse1), wxTextCtrl);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->GetValue().utf8_string(), std::to_string(low + 5));
  SaveScreenshot(WaitForSteadyScreen(window, true), "device_windows/servo_calibration");
  EXPECT_TRUE(DialogLayoutHolds(window)) << "with the calibration open";

  CloseByEscape(CdgIServo::kTemplate);
  ASSERT_TRUE(Doc().OnUndo());
  auto* back = dynamic_cast<CsdServo*>(ObjectAt(0));
  ASSERT_NE(back, nullptr);
  EXPECT_TRUE(back->IsPositionServo());
}

TEST_F(DeviceWindows, MotorIsRenamedInDesignAndShowsItsStateInARun) {
  CsoObject* motor = Make(kCodeMotor);
  ASSERT_NE(motor, nullptr);
  // Kept as a copy of the text, since the title is overwritten below and the undo is checked
  // against the old one.
  const std::string before = dynamic_cast<CsoEntity*>(motor)->GetTitle().ToStdStringUtf8();
  CdgPObject* window = DoubleClick(motor, CdgIMotor::kTemplate);
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(Shown(window, CdgIMotor::kIdSocket));
  EXPECT_FALSE(Shown(window, CdgIMotor::kIdState)) << "Design mode shows no state";
  auto* name = wxDynamicCast(window->FindWindow(kCdgIdNameEdit), wxTextCtrl);
  ASSERT_NE(name, nullptr);
  // With the whole name selected, the typed "fan" replaces it instead of being added to it.
  name->SetFocus();
  name->SelectAll();
  wxUIActionSimulator sim;
  sim.Text("fan");
  ASSERT_TRUE(WaitFor([&] { return dynamic_cast<CsoEntity*>(motor)->GetTitle() == u"fan"; }));
  SaveScreenshot(WaitForSteadyScreen(window, true), "device_windows/motor_design");

  // A right click on the socket offers the board's sockets, the present one checked; the
  // menu answers the first other one, and the motor moves there.
  auto* device = dynamic_cast<CsoEntity*>(motor);
  const int32_t pinBefore = device->GetPinNumber();
  int32_t offered = 0;
  // Stands in for the user's choice: it returns the first id within the menu's command range whose
  // item is not checked. Items with ids outside that range are skipped, and 0 is returned when
  // none fits. It writes to offered by reference, so it is removed as soon as the socket has
  // changed.
  CaaPopupMenu::SetTestChooser([&](const CaaPopupMenu& menu) {
    offered = menu.GetItemCount();
    for (int32_t i = 0; i < menu.GetItemCount(); ++i)
      if (menu.GetItemId(i) >= CaaPopupMenu::kFirstId && menu.GetItemId(i) <= CaaPopupMenu::kLastId &&
          !(menu.GetItemFlags(i) & MF_CHECKED))
        return menu.GetItemId(i);
    return 0;
  });
  wxWindow* socket = window->FindWindow(CdgIMotor::kIdSocket);
  ClickAt(socket, Middle(socket), wxMOUSE_BTN_RIGHT);
  ASSERT_TRUE(WaitFor([&] { return device->GetPinNumber() != pinBefore; })) << offered;
  CaaPopupMenu::SetTestChooser(nullptr);
  // The count takes in every item, the separator too.
  EXPECT_GE(offered, 3) << "sockets, a separator and Reset all";
  EXPECT_EQ(Text(window, CdgIMotor::kIdSocket), device->GetPinText().ToStdStringUtf8())
      << "the window shows the new socket";
  CloseByEscape(CdgIMotor::kTemplate);

  // In Run the name is plain text and the state and speed are shown, not chosen.
  Doc().SetModeRun();
  CcdEditController& edit = CcdEditController::Instance();
  edit.SetDocument(&Doc());
  // The part number 3 is the one CentreOf clicks on in Design, so this asks for the same window as
  // the double click does.
  edit.OpenProperties(View()->FindVisual(motor), 3);
  CdgPObject* running = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (running = OpenWindow(CdgIMotor::kTemplate)) && running->IsShownOnScreen(); }));
  EXPECT_EQ(Text(running, kCdgIdNameText), "fan");
  EXPECT_TRUE(Shown(running, CdgIMotor::kIdState));
  EXPECT_TRUE(Shown(running, CdgIMotor::kIdSpeedText));
  EXPECT_FALSE(Shown(running, CdgIMotor::kIdSpeed)) << "the speed list is Check mode's";
  SaveScreenshot(WaitForSteadyScreen(running, true), "device_windows/motor_run");
  // The gallery checks the Design layouts; these are the run's.
  EXPECT_TRUE(DialogLayoutHolds(running));
  // The run's window is closed and Design is restored before the undo, which is then checked on
  // the design's own device.
  running->DestroyWindow();
  Doc().SetModeDesign();

  // Name and socket were one change.
  ASSERT_TRUE(Doc().OnUndo());
  EXPECT_EQ(dynamic_cast<CsoEntity*>(ObjectAt(0))->GetTitle().ToStdStringUtf8(), before);
  EXPECT_EQ(dynamic_cast<CsoEntity*>(ObjectAt(0))->GetPinNumber(), pinBefore);
}

TEST_F(DeviceWindows, RadioReceiverFiltersAndItsSenderDrawnInSenderAsOneUndoStep) {
  auto* receiver = dynamic_cast<CsdMRadioRX*>(Make(kCodeRadioReceiver));
  ASSERT_NE(receiver, nullptr);
  // A click on the top cell of the first column raises that column's digit to 4.
  const int32_t before = receiver->GetRadioGroup();
  // The group is read as base 5 digits, with the first column as the lowest one. Taking off before
  // % 5 and adding 4 changes that digit alone: 1232 becomes 1230 + 4 = 1234. A group that already
  // ends in 4 stays the same.
  const int32_t after = before - before % 5 + 4;
  const std::string afterWord = CsdRadioGroupToWord(after).ToStdStringUtf8();
  auto* window = dynamic_cast<CdgIMRadioRX*>(DoubleClick(receiver, CdgIMRadioRX::kTemplate));
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->GetTitle().utf8_string(), "Radio signal");
  EXPECT_FALSE(window->FindWindow(CdgIMRadioRX::kIdSender)->IsEnabled())
      << "the group is greyed while the sender filter is off";
  EXPECT_TRUE(Shown(window, CdgIMRadioRX::kIdLabel));
  EXPECT_FALSE(Shown(window, CdgIMRadioRX::kIdReceive)) << "a message is received in a run";
  SaveScreenshot(WaitForSteadyScreen(window, true), "device_windows/radio_receiver");

  Click(window, CdgIMRadioRX::kIdText);
  ASSERT_TRUE(WaitFor([&] { return receiver->IsTextMode(); }));
  EXPECT_FALSE(Shown(window, CdgIMRadioRX::kIdLabelFilter)) << "texts carry no label";
  EXPECT_FALSE(Shown(window, CdgIMRadioRX::kIdLabel));
  Click(window, CdgIMRadioRX::kIdSenderFilter);
  ASSERT_TRUE(WaitFor([&] { return receiver->IsOwnGroupOnly(); }));
  // The receiver changes first and the control may follow later, so the enabling gets a wait of
  // its own before the Sender button is clicked.
  ASSERT_TRUE(WaitFor([&] { return window->FindWindow(CdgIMRadioRX::kIdSender)->IsEnabled(); }));

  // "Sender": a click on the top cell of the first column raises its bar to the top.
  std::string word;
  // Set before the click on Sender, because the modal dialog holds up the code that follows until
  // it closes. The hook works the dialog from inside that loop.
  CaaDialog::SetModalHook([&](CaaDialog& dialog) {
    // An ASSERT returns from the function it stands in. Inside this inner lambda, called on the
    // spot, a failure skips only the remaining dialog steps, and the code after it still runs to
    // end the loop.
    [&] {
      ASSERT_TRUE(WaitFor([&] { return dialog.IsShownOnScreen(); }));
      WaitUntilSettled(&dialog);
      wxWindow* grid = dialog.FindWindow(CdgIMRadioSender::kIdGrid);
      ASSERT_NE(grid, nullptr);
      const wxSize size = grid->GetClientSize();
      // The cells are laid out in the client area less 8 pixels on each side: a client size of 216
      // by 136 gives the rectangle from (8, 8) to (208, 128). Cell 0, 0 is then the top of the
      // first column.
      const CdwRadioGrid cells = CdwRadioGridIn(RECT{8, 8, size.x - 8, size.y - 8});
      const RECT top = CdwRadioCellRect(cells, 0, 0);
      ClickAt(grid, wxPoint((top.left + top.right) / 2, (top.top + top.bottom) / 2));
      // The word has to change before OK is pressed, so that the group accepted is the one
      // clicked.
      ASSERT_TRUE(WaitFor([&] { return Text(&dialog, CdgIMRadioSender::kIdWord) == afterWord; }))
          << Text(&dialog, CdgIMRadioSender::kIdWord);
      word = Text(&dialog, CdgIMRadioSender::kIdWord);
      EXPECT_TRUE(DialogLayoutHolds(&dialog));
      SaveScreenshot(WaitForSteadyScreen(&dialog, true), "device_windows/radio_sender");
      Click(&dialog, wxID_OK);
    }();
    // Whatever happened above, the modal loop ends.
    if (!WaitFor([&] { return !dialog.IsModal(); }))
      dialog.EndModal(wxID_CANCEL);
  });

  Click(window, CdgIMRadioRX::kIdSender);
  ASSERT_TRUE(WaitFor([&] { return receiver->GetRadioGroup() == after; }))
      << receiver->GetRadioGroup();
  // The word stays empty if the dialog steps stopped early, so this also shows that the hook ran
  // as far as reading it.
  EXPECT_EQ(word, afterWord);
  ASSERT_NE(OpenWindow(CdgIMRadioRX::kTemplate), nullptr) << "the window stayed open over Sender";
  // The button keeps a pattern of its own, which must have been renewed from the group chosen in
  // the dialog.
  EXPECT_EQ(window->GetPatternButton()->GetPattern(), CsdRadioGroupToPattern(after));

  // The Sender dialog had the focus until it closed; without this, Escape might go to another
  // window.
  ASSERT_TRUE(BringToFront(window));
  CloseByEscape(CdgIMRadioRX::kTemplate);
  // One undo covers three edits: the switch to texts, the sender filter and the group picked in
  // the dialog.
  ASSERT_TRUE(Doc().OnUndo());
  auto* back = dynamic_cast<CsdMRadioRX*>(ObjectAt(0));
  ASSERT_NE(back, nullptr);
  EXPECT_FALSE(back->IsTextMode());
  EXPECT_FALSE(back->IsOwnGroupOnly());
  EXPECT_EQ(back->GetRadioGroup(), before);
}

TEST_F(DeviceWindows, RadioDoorbellRingsForAMessageTypedIntoTheReceiversWindowInARun) {
  const fs::path sample =
      fs::path(PlatProgramDir()) / "Samples" / "Examples" / "Radio doorbell bell.wqs";
  // Opening the sample changes the document, so the receiver and the bell are looked up only after
  // this.
  ASSERT_TRUE(App().OpenDocumentFile(AaSystemPath(sample.string())));
  CsdMRadioRX* receiver = nullptr;
  CsdDevice* bell = nullptr;
  const CsoObjectArray& objects = System().GetEntity().GetObjects();
  // The whole list is walked and a later match replaces an earlier one. The bell is known by its
  // title, and the receiver by its type.
  for (int32_t i = 0; i < objects.GetSize(); ++i) {
    if (auto* r = dynamic_cast<CsdMRadioRX*>(objects.GetAt(i))) receiver = r;
    auto* device = dynamic_cast<CsdDevice*>(objects.GetAt(i));
    if (device && device->GetTitle() == u"bell") bell = device;
  }
  ASSERT_NE(receiver, nullptr);
  ASSERT_NE(bell, nullptr);
  ASSERT_TRUE(App().OnCommand(kCmdRun));
  ASSERT_TRUE(WaitFor([] { return System().IsSimulating(); }));
  // OpenProperties is given the receiver's visual, so the run's view must have it first.
  ASSERT_TRUE(WaitFor([&] { return View() && View()->FindVisual(receiver); }));
  // The starting point for the checks below: the bell is off, so its turning on can be put down to
  // the message.
  EXPECT_FALSE(bell->IsOn());

  // The press on the receiver in a run opens its window through the controller.
  CcdEditController& edit = CcdEditController::Instance();
  edit.SetDocument(&Doc());
  edit.OpenProperties(View()->FindVisual(receiver), 3);
  CdgPObject* window = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (window = OpenWindow(CdgIMRadioRX::kTemplate)) && window->IsShownOnScreen(); }));
  ASSERT_TRUE(BringToFront(window));
  auto* message = wxDynamicCast(window->FindWindow(CdgIMRadioRX::kIdReceive), wxTextCtrl);
  ASSERT_NE(message, nullptr);
  ASSERT_TRUE(message->IsShownOnScreen());
  EXPECT_FALSE(window->FindWindow(CdgIMRadioRX::kIdNumber)->IsEnabled()) << "filters are Design's";
  ClickAt(message, Middle(message));
  // Keys typed before the box has the focus would go elsewhere.
  ASSERT_TRUE(WaitFor([&] { return message->HasFocus(); }));
  // The sample's receiver takes numbers or texts as it was set.
  const char* typed = receiver->IsTextMode() ? "ding" : "7";
  TypeText(typed);
  // Waits for the whole text to arrive, so that Return cannot send part of it and the check on the
  // bell comes after the last key.
  ASSERT_TRUE(WaitFor([&] { return message->GetValue() == typed; }));
  EXPECT_FALSE(bell->IsOn()) << "typing alone sends nothing";
  PressKey(WXK_RETURN);
  ASSERT_TRUE(WaitFor([&] { return bell->IsOn(); })) << "the bell rings";
  SaveScreenshot(WaitForSteadyScreen(window, true), "device_windows/radio_receiver_run");
  EXPECT_TRUE(DialogLayoutHolds(window));
  Doc().SetModeDesign();
}

}  // namespace
