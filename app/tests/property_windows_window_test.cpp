// The property windows in the program, driven with the real mouse and keyboard: in a run a
// press on a level sensor opens its window and the level typed there drives the program;
// in Design mode a double click and Edit > Properties open each device's and caption's
// window, what is typed there goes straight into the model and the document records it as
// one undo step when the window closes; Edit Text rewrites a device's phrases.
#include <gtest/gtest.h>
#include <wx/stattext.h>
#include <wx/radiobut.h>
#include <wx/slider.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/tests/main_window_fixture.h"
#include "base/routines/native_path.h"
#include "dialogs/object/caption_window.h"
#include "dialogs/object/device_window.h"
#include "dialogs/object/io_panels.h"
#include "drawing/visuals/visual_base.h"
#include "editing/edit/edit_controller.h"
#include "editing/tools/tool_view.h"
#include "platform/folders.h"
#include "scene/devices/device.h"
#include "scene/devices/level_inputs.h"
#include "scene/objects/caption.h"
#include "shell/system/system.h"
#include "uikit/app/command_ids.h"
#include "uikit/dialog/dialog_base.h"
#include "uikit/dialog/item_place.h"
#include "uikit/edit/value_edit.h"
#include "uikit/testing/dialog_layout.h"
#include "uikit/testing/window_test.h"
#include "views/base/editing_view.h"
#include "views/base/view_editing.h"
#include "views/frame/tool_bar.h"
#include "views/frame/wren_split.h"

namespace fs = std::filesystem;
using namespace korvane::testing;

namespace {

constexpr int32_t kCmdRun = 32809;
constexpr int32_t kCmdProperties = 33028;
constexpr int32_t kCmdEditText = 32997;
constexpr int32_t kCmdInputs = 32780;

CscSystem& System() { return *Doc().GetSystem(); }
CcvBase* View() { return dynamic_cast<CcvBase*>(Frame().GetSplit()->GetModeView()); }

// The shown window of a template, or null.
wxTopLevelWindow* Shown(int number) {
  for (wxWindow* window : wxTopLevelWindows)
    if (window->GetName() == std::to_string(number) && window->IsShown() && !window->IsBeingDeleted())
      return dynamic_cast<wxTopLevelWindow*>(window);
  return nullptr;
}
bool NoneOpen(int number) {
  for (wxWindow* window : wxTopLevelWindows)
    if (window->GetName() == std::to_string(number) && !window->IsBeingDeleted()) return false;
  return true;
}

CsoObject* Named(const char16_t* title) {
  const CsoObjectArray& objects = System().GetEntity().GetObjects();
  for (int32_t i = 0; i < objects.GetSize(); ++i)
    if (auto* entity = dynamic_cast<CsoEntity*>(objects.GetAt(i)); entity && entity->GetTitle() == title)
      return entity;
  return nullptr;
}

double Number(CsoObject* object) {
  CsdDeviceValue value;
  if (auto* device = dynamic_cast<CsdDevice*>(object)) device->GetValue(value);
  double number = -1;
  value.GetNumber(number);
  return number;
}

wxPoint CentreOf(CsoObject* object) {
  const RECT r = CsvVisualOf(View()->FindVisual(object))->GetRect();
  POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  View()->LPtoDPPoint(p);
  return wxPoint(p.x, p.y);
}

// Replaces the text of a window's edit by typing, as a user would.
void TypeInto(wxTopLevelWindow* window, int id, const char* text) {
  auto* edit = wxDynamicCast(window->FindWindow(id), wxTextCtrl);
  ASSERT_NE(edit, nullptr) << id;
  ASSERT_TRUE(edit->IsShownOnScreen()) << id;
  window->Raise();
  edit->SetFocus();
  ASSERT_TRUE(WaitFor([&] { return wxWindow::FindFocus() == edit; })) << id;
  edit->SelectAll();
  TypeText(text);
}

class PropertyWindows : public MainWindowTest {
 protected:
  void TearDown() override {
    CcdEditController::Instance().CloseDialogs();
    CaaDialog::SetModalHook({});
    WaitUntilHandled();
    if (System().GetRunMode() != CscSystem::kDesign) Doc().SetModeDesign();
    Doc().SetModified(false);
  }
  void OpenSample(const char* folder, const char* name) {
    const fs::path sample = fs::path(PlatProgramDir()) / "Samples" / folder / name;
    ASSERT_TRUE(fs::exists(sample)) << sample;
    ASSERT_TRUE(App().OpenDocumentFile(AaSystemPath(sample.string())));
  }
  void Press(int32_t command) { ClickToolBarButton(command); }
  // A fresh document with one object of the creation code, shown in the view.
  CsoObject* Fresh(int32_t code) {
    App().OnFileNew();
    Pump();
    CsoObject* object = System().CreateObjectByCode(code);
    if (!object) return nullptr;
    Doc().ApplyChange(nullptr, 1);
    WaitFor([&] { return View() && View()->IsShownOnScreen() && View()->FindVisual(object); });
    return object;
  }
  static void DoubleClick(CsoObject* object) {
    DoubleClickAt(View(), CentreOf(object));
  }
  static void EditProperties(CsoObject* object) {
    View()->SelectVisual(View()->FindVisual(object), false);
    Pump();
    wxCommandEvent event(wxEVT_MENU, CaaWxId(kCmdProperties));
    wxPostEvent(&Frame(), event);
  }
  static wxTopLevelWindow* AwaitWindow(int number) {
    wxTopLevelWindow* window = nullptr;
    WaitFor([&] { return (window = Shown(number)) && window->IsShownOnScreen(); });
    return window;
  }
  // Escape, the window gone.
  static bool CloseByEscape(wxTopLevelWindow* window) {
    const int number = std::stoi(window->GetName().ToStdString());
    window->Raise();
    PressKey(WXK_ESCAPE);
    return WaitFor([&] { return NoneOpen(number); });
  }
};

// A press on the sensor in the run opens its window; the level typed there reaches the
// program, which switches the output as the sample's sentences say.
TEST_F(PropertyWindows, InARunTheLevelTypedInTheSensorsWindowDrivesTheProgram) {
  struct Step {
    const char* typed;
    const char16_t* output;
    bool on;  // or, for a logger, the number it logs
    double logged;
  };
  struct Case {
    const char* folder;
    const char* file;
    const char16_t* sensor;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      {"Tutorials", "Night light.wqs", u"daylight",
       {{"10", u"night light", true, 0}, {"80", u"night light", false, 0}, {"20", u"night light", true, 0}}},
      {"Exercises", "Greenhouse fan.wqs", u"greenhouse",
       {{"30", u"fan", true, 0}, {"15", u"fan", false, 0}}},
      {"Experiments", "Temperature logger.wqs", u"classroom",
       {{"21", u"temperature log", true, 21}, {"24", u"temperature log", true, 24}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    ASSERT_NO_FATAL_FAILURE(OpenSample(c.folder, c.file));
    CsoObject* sensor = Named(c.sensor);
    ASSERT_NE(sensor, nullptr);
    Press(kCmdRun);
    ASSERT_TRUE(WaitFor([] { return System().IsSimulating(); }));
    ASSERT_TRUE(WaitFor([&] { return View() && View()->IsShownOnScreen() && View()->FindVisual(sensor); }));
    ClickAt(View(), CentreOf(sensor));
    wxTopLevelWindow* window = AwaitWindow(CdgDevice::kTemplate);
    ASSERT_NE(window, nullptr) << "a press on the sensor opens its window";
    EXPECT_TRUE(window->FindWindow(CdgDevice::kIdSlider)->IsShown()) << "the slider shows while it runs";
    EXPECT_FALSE(window->FindWindow(CdgDevice::kIdName)->IsShown()) << "the name is not edited in a run";
    for (const Step& s : c.steps) {
      SCOPED_TRACE(s.typed);
      ASSERT_NO_FATAL_FAILURE(TypeInto(window, CdgDevice::kIdValue, s.typed));
      PressKey(WXK_RETURN);
      ASSERT_TRUE(WaitFor([&] { return Number(sensor) == std::stod(s.typed); })) << Number(sensor);
      CsoObject* output = Named(s.output);
      ASSERT_NE(output, nullptr);
      auto* device = dynamic_cast<CsdDevice*>(output);
      if (s.logged)
        EXPECT_TRUE(WaitFor([&] { return Number(output) == s.logged; })) << Number(output);
      else
        EXPECT_TRUE(WaitFor([&] { return device->IsOn() == s.on; }));
    }
    if (std::string(c.file) == "Night light.wqs")
      SaveScreenshot(WaitForSteadyScreen(window, true), "property_window_run_level");
    ASSERT_TRUE(CloseByEscape(window));
    Doc().SetModeDesign();
    ASSERT_TRUE(WaitFor([] { return System().GetRunMode() == CscSystem::kDesign; }));
  }
}

// In a run a level typed key by key into the sensor's window or into its row of View >
// Inputs reaches the program only once the typing is done: "22" typed over 26 never lets the
// greenhouse fan see the "2" below 20 that would switch it off for good. Enter, Tab and a
// pause end the typing; a click on the spin applies its step at once.
TEST_F(PropertyWindows, InARunATypedLevelReachesTheProgramWhenTheTypingIsDone) {
  enum Done { kEnter, kTab, kPause, kSpin };
  struct Case {
    Done done;
    const char* typed;
    double applied;
  };
  const Case cases[] = {{kEnter, "22", 22}, {kTab, "21", 21}, {kPause, "24", 24}, {kSpin, "22", 23}};
  ASSERT_NO_FATAL_FAILURE(OpenSample("Exercises", "Greenhouse fan.wqs"));
  CsoObject* sensor = Named(u"greenhouse");
  auto* fan = dynamic_cast<CsdDevice*>(Named(u"fan"));
  ASSERT_TRUE(sensor && fan);
  Press(kCmdRun);
  ASSERT_TRUE(WaitFor([] { return System().IsSimulating(); }));
  ASSERT_TRUE(WaitFor([&] { return View() && View()->IsShownOnScreen() && View()->FindVisual(sensor); }));
  // This test types slower than any pupil may, so only the pause it sets short again ends
  // its typing.
  struct SlowTyping {
    int before = CucValueEdit::SetTypingPause(10 * static_cast<int>(kHangGuard.count()));
    ~SlowTyping() { CucValueEdit::SetTypingPause(before); }
  } slow;
  const auto reached = [&](double level) {
    return Number(sensor) == level && !dynamic_cast<CsdDevice*>(sensor)->GetPending();
  };
  // A click into the edit, Ctrl+A, the text key by key; nothing reaches the program while
  // keys are still coming.
  const auto typeOver = [&](wxWindow* edit, const std::string& keys, bool pauseEnds) {
    ClickMiddleOf(edit);
    ASSERT_TRUE(WaitFor([&] { return wxWindow::FindFocus() == edit; }));
    PressKey('A', wxMOD_CONTROL);
    const double before = Number(sensor);
    for (size_t i = 0; i < keys.size(); ++i) {
      const bool last = i + 1 == keys.size();
      if (last && pauseEnds) CucValueEdit::SetTypingPause(CucValueEdit::kTypingPauseMs);
      TypeText(keys.substr(i, 1).c_str());
      if (!(last && pauseEnds)) {
        EXPECT_TRUE(reached(before)) << "after " << keys.substr(0, i + 1) << " the sensor reads " << Number(sensor);
      }
    }
  };
  const auto typeCases = [&](wxTopLevelWindow* place, wxWindow* edit, wxWindow* spin) {
    ASSERT_TRUE(edit && spin && edit->IsShownOnScreen() && spin->IsShownOnScreen());
    for (const Case& c : cases) {
      SCOPED_TRACE(c.typed);
      ASSERT_TRUE(BringToFront(place));
      ASSERT_NO_FATAL_FAILURE(typeOver(edit, "26", false));
      PressKey(WXK_RETURN);
      ASSERT_TRUE(WaitFor([&] { return reached(26) && fan->IsOn(); })) << Number(sensor);
      ASSERT_NO_FATAL_FAILURE(typeOver(edit, c.typed, c.done == kPause));
      switch (c.done) {
        case kEnter: PressKey(WXK_RETURN); break;
        case kTab: PressKey(WXK_TAB); break;
        case kPause: break;
        case kSpin: ASSERT_NO_FATAL_FAILURE(ClickSpinArrow(spin, true)); break;
      }
      ASSERT_TRUE(WaitFor([&] { return reached(c.applied); })) << Number(sensor);
      CucValueEdit::SetTypingPause(10 * static_cast<int>(kHangGuard.count()));
      const int32_t from = System().GetElapsed();
      ASSERT_TRUE(WaitFor([&] { return System().GetElapsed() > from + 300; }));
      EXPECT_TRUE(fan->IsOn()) << "between 20 and 25 the fan keeps running";
    }
  };

  {
    SCOPED_TRACE("the sensor's window");
    ClickAt(View(), CentreOf(sensor));
    wxTopLevelWindow* window = AwaitWindow(CdgDevice::kTemplate);
    ASSERT_NE(window, nullptr);
    ASSERT_NO_FATAL_FAILURE(
        typeCases(window, window->FindWindow(CdgDevice::kIdValue), window->FindWindow(CdgDevice::kIdValueSpin)));
    ASSERT_TRUE(CloseByEscape(window));
  }
  {
    SCOPED_TRACE("View > Inputs");
    ChooseCommand(kCmdInputs);
    CdgInputs* inputs = nullptr;
    ASSERT_TRUE(WaitFor([&] {
      inputs = Doc().FindDialog<CdgInputs>();
      return inputs && inputs->IsShownOnScreen() && inputs->GetRowData(0)->object == sensor &&
             !inputs->IsThresholdMode();
    }));
    const CdgRowControls row = inputs->RowControls(0);
    ASSERT_NO_FATAL_FAILURE(typeCases(inputs, CaaFindItem(inputs, row.valueEdit), CaaFindItem(inputs, row.spin)));
    inputs->DestroyDialogWindow();
  }
}

// Each window by both ways of opening it, with its name field (or a caption's text) and
// its layout.
// The shown labels whose text starts a word with the underscore that marks a template's
// mnemonic: a text set at run time in the template's spelling shows it.
std::string MnemonicsShown(wxWindow* window) {
  std::string found;
  for (wxWindow* child : window->GetChildren()) {
    if (child->IsTopLevel()) continue;
    found += MnemonicsShown(child);
    auto* label = dynamic_cast<wxStaticText*>(child);
    if (!label || !label->IsShown()) continue;
    const std::string text = label->GetLabelText().utf8_string();
    for (size_t i = 0; i < text.size(); ++i)
      if (text[i] == '_' && (i == 0 || text[i - 1] == ' ')) {
        found += "\"" + text + "\" ";
        break;
      }
  }
  return found;
}

TEST_F(PropertyWindows, DoubleClickAndEditPropertiesOpenEachWindow) {
  struct Case {
    int32_t code;
    int number;
    const char* shows;
  };
  const Case cases[] = {
      {23, 608, "a light level"},   {14, 608, "a push button"}, {22, 646, "a temperature"},
      {'E', 643, "an accelerometer"}, {'F', 644, "a pitch"},     {'$', 618, "a caption"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shows);
    CsoObject* object = Fresh(c.code);
    ASSERT_NE(object, nullptr);
    DoubleClick(object);
    wxTopLevelWindow* window = AwaitWindow(c.number);
    ASSERT_NE(window, nullptr) << "a double click opens it";
    // A loaded machine shows the window while it still arranges its rows (radio buttons 1x1):
    // the check waits until they have their room, and reports what stays wrong.
    WaitFor([&] { return LayoutFaultsNow(window, {}).empty(); });
    EXPECT_TRUE(DialogLayoutHolds(window));
    EXPECT_EQ(MnemonicsShown(window), "") << "a label shows a template's mnemonic mark";
    ASSERT_TRUE(CloseByEscape(window));
    EditProperties(object);
    window = AwaitWindow(c.number);
    ASSERT_NE(window, nullptr) << "Edit > Properties opens it";
    // Enter keeps it open.
    PressKey(WXK_RETURN);
    ASSERT_TRUE(WaitUntilHandled());
    EXPECT_EQ(Shown(c.number), window);
    ASSERT_TRUE(CloseByEscape(window));
  }
}

// A click into the view hides the window and the next idle pass removes it, with nothing
// recorded.
TEST_F(PropertyWindows, AClickIntoTheViewHidesTheWindowAndTheIdlePassRemovesIt) {
  CsoObject* object = Fresh(23);
  ASSERT_NE(object, nullptr);
  const bool couldUndo = Doc().CanUndo();
  DoubleClick(object);
  wxTopLevelWindow* window = AwaitWindow(CdgDevice::kTemplate);
  ASSERT_NE(window, nullptr);
  ClickAt(View(), wxPoint(View()->GetClientSize().x - 20, View()->GetClientSize().y - 20));
  EXPECT_TRUE(WaitFor([] { return NoneOpen(CdgDevice::kTemplate); }));
  EXPECT_EQ(CcdEditController::Instance().GetObjectWindow(), nullptr);
  EXPECT_EQ(Doc().CanUndo(), couldUndo);
}

// What is typed goes into the model (a number once the typing is done); closing the window
// records it as one step.
TEST_F(PropertyWindows, ANameAThresholdAndACaptionEachComeBackWithOneUndo) {
  struct Case {
    int32_t code;
    int number;
    int field;
    const char* typed;
    std::function<std::string(CsoObject*)> read;
  };
  auto title = [](CsoObject* o) { return dynamic_cast<CsoEntity*>(o)->GetTitle().ToStdStringUtf8(); };
  auto threshold = [](CsoObject* o) {
    return wxString::Format("%g", dynamic_cast<CsdLevel*>(o)->GetThreshold()).utf8_string();
  };
  auto text = [](CsoObject* o) { return dynamic_cast<CsoCaption*>(o)->GetText().ToStdStringUtf8(); };
  const Case cases[] = {
      {23, 608, CdgDevice::kIdName, "porch light", title},
      {22, 646, CdgDevice::kIdName, "porch", title},
      {22, 646, CdgDevice::kIdThreshold, "25", threshold},
      {'E', 643, CdgDevice::kIdName, "wobble", title},
      {'$', 618, CdgCaption::kIdText, "Press the button", text},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    CsoObject* object = Fresh(c.code);
    ASSERT_NE(object, nullptr);
    const std::string before = c.read(object);
    const bool couldUndo = Doc().CanUndo();
    DoubleClick(object);
    wxTopLevelWindow* window = AwaitWindow(c.number);
    ASSERT_NE(window, nullptr);
    ASSERT_NO_FATAL_FAILURE(TypeInto(window, c.field, c.typed));
    const std::string wanted = c.typed;
    ASSERT_TRUE(WaitFor([&] { return c.read(object) == wanted; })) << "written once typed";
    EXPECT_EQ(Doc().CanUndo(), couldUndo) << "nothing recorded while the window is open";
    ASSERT_TRUE(CloseByEscape(window));
    EXPECT_EQ(c.read(object), wanted) << "Escape keeps what was written";
    ASSERT_TRUE(Doc().CanUndo());
    ASSERT_TRUE(Doc().OnUndo());
    object = System().GetEntity().GetObjects().GetAt(0);
    EXPECT_EQ(c.read(object), before) << "one undo takes it back";
  }
}

// A new axis renames a pitch that kept its own name; the temperature's source shows or
// hides its socket.
TEST_F(PropertyWindows, TheMeasureChoiceRenamesTheTiltAndMovesTheTemperature) {
  CsoObject* pitch = Fresh('F');
  ASSERT_NE(pitch, nullptr);
  auto* tilt = dynamic_cast<CsdAcceleration*>(pitch);
  ASSERT_EQ(tilt->GetAxis(), CsdAxisPitch);
  DoubleClick(pitch);
  wxTopLevelWindow* window = AwaitWindow(644);
  ASSERT_NE(window, nullptr);
  wxWindow* roll = window->FindWindow(1893);
  ClickAt(roll, wxPoint(6, roll->GetSize().y / 2));
  ASSERT_TRUE(WaitFor([&] { return tilt->GetAxis() == CsdAxisRoll; }));
  EXPECT_EQ(tilt->GetTitle().Std(), u"roll");
  SaveScreenshot(WaitForSteadyScreen(window, true), "property_window_tilt");
  ASSERT_TRUE(CloseByEscape(window));

  CsoObject* sensor = Fresh(22);
  ASSERT_NE(sensor, nullptr);
  DoubleClick(sensor);
  window = AwaitWindow(646);
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->FindWindow(CdgDevice::kIdPinText)->IsShown()) << "a sensor on a pin";
  wxWindow* internal = window->FindWindow(1892);
  ClickAt(internal, wxPoint(6, internal->GetSize().y / 2));
  ASSERT_TRUE(WaitFor([&] { return sensor->GetKind() == 75; }));
  EXPECT_TRUE(WaitFor([&] { return !window->FindWindow(CdgDevice::kIdPinText)->IsShown(); }))
      << "the micro:bit's own sensor has no socket";
  ASSERT_TRUE(CloseByEscape(window));
}

// A caption placed from a view opens its window at once, and what is typed there is its
// text.
TEST_F(PropertyWindows, APlacedCaptionOpensItsWindow) {
  App().OnFileNew();
  Pump();
  ASSERT_TRUE(WaitFor([] { return View() && View()->IsShownOnScreen(); }));
  const wxPoint drop(View()->GetClientSize().x / 2, View()->GetClientSize().y / 2);
  MoveTo(View(), drop);
  ASSERT_TRUE(CcvEditingOf(*View()).StartCreate('$'));
  wxUIActionSimulator sim;
  MoveTo(View(), drop + wxPoint(20, 10));
  sim.MouseClick();
  wxTopLevelWindow* window = AwaitWindow(CdgCaption::kTemplate);
  ASSERT_NE(window, nullptr) << "the caption's window opens where it was dropped";
  auto* caption = dynamic_cast<CsoCaption*>(System().GetEntity().GetObjects().GetAt(0));
  ASSERT_NE(caption, nullptr);
  ASSERT_NO_FATAL_FAILURE(TypeInto(window, CdgCaption::kIdText, "Doors open"));
  EXPECT_TRUE(WaitFor([&] { return caption->GetText().ToStdStringUtf8() == "Doors open"; }));
  ASSERT_TRUE(CloseByEscape(window));
}

// Edit Text: the phrases typed in "Condition Text" are the device's on OK, and none on
// Cancel.
TEST_F(PropertyWindows, EditTextRewritesTheDevicesPhrasesOnOkOnly) {
  auto* device = dynamic_cast<CsdDevice*>(Fresh(23));
  ASSERT_NE(device, nullptr);
  const std::u16string before = device->GetPhraseText(1).Std();
  const std::u16string staysOn = device->GetPhraseText(5).Std();
  for (int key : {WXK_ESCAPE, WXK_RETURN}) {
    SCOPED_TRACE(key == WXK_RETURN ? "OK" : "Cancel");
    bool shown = false;
    CaaDialog::SetModalHook([&](CaaDialog& dialog) {
      shown = WaitFor([&] { return dialog.IsShownOnScreen(); });
      EXPECT_TRUE(DialogLayoutHolds(&dialog));
      TypeInto(&dialog, 1274, "is bright");
      PressKey(key);
    });
    View()->SelectVisual(View()->FindVisual(device), false);
    wxCommandEvent event(wxEVT_MENU, CaaWxId(kCmdEditText));
    wxPostEvent(&Frame(), event);
    ASSERT_TRUE(WaitFor([&] { return shown && NoneOpen(CdgCText::kTemplate); }));
    EXPECT_EQ(device->GetPhraseText(1).Std(), key == WXK_RETURN ? u"is bright" : before);
    EXPECT_EQ(device->GetPhraseText(5).Std(), staysOn);
  }
}

}  // namespace
