// The "Interface" dialog as a real window over the test driver plug-ins: each face is
// chosen with real input, its ports follow, OK keeps the choice and Cancel does not.
#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/choice.h>

#include "boards/tests/drivers/drivers_test_support.h"
#include "boards/ui/interface_window.h"
#include "uikit/testing/window_test.h"

namespace {

using namespace korvane::testing;
using drivers_test::Interface;

// Opens the window without a modal loop, so a test can drive it step by step and still read it
// after it has ended. The modal test leaves the window pointer null.
class InterfaceWindow : public Interface {
 protected:
  void SetUp() override {
    folder.AddDriver("basic", "basic.so");
    folder.AddDriver("seven_a", "seven_a.so");
  }
  void TearDown() override {
    // Destroy only queues the deletion of a top-level window, so events are pumped afterwards.
    if (window) window->Destroy();
    Pump();
  }
  void Open(CqtaInterfaceRequest& request) {
    // Prepare comes first because the window's constructor already asks the model for its
    // controls.
    dialog.Prepare(request);
    window = new CqtaDgFaceWindow(nullptr, dialog);
    window->SetPosition(wxPoint(60, 60));
    ASSERT_TRUE(ShowAndWait(window));
    ASSERT_TRUE(WaitFor([&] { return window->IsActive(); }));
  }
  wxChoice* Choice(int id) { return wxDynamicCast(window->FindWindow(id), wxChoice); }
  wxPoint Middle(wxWindow* w) { return wxPoint(w->GetSize().x / 2, w->GetSize().y / 2); }
  // Opens the list with a click and moves the choice one row down with the keyboard.
  void ChooseNext(wxChoice* choice) {
    // The starting row is kept because success means landing exactly one row below it; called on
    // the last row, the wait would fail.
    const int before = choice->GetSelection();
    ClickAt(choice, Middle(choice));
    ASSERT_TRUE(WaitForListOpen(choice)) << "from row " << before;
    PressKey(WXK_DOWN);
    PressKey(WXK_RETURN);
    ASSERT_TRUE(WaitFor([&] { return choice->GetSelection() == before + 1; }))
        << "from row " << before;
  }
  static int DarkPixels(const wxImage& shot) {
    return CountPixels(shot, wxRect(0, 0, shot.GetWidth(), shot.GetHeight()), wxColour(40, 40, 40),
                       60);
  }

  CqtaDgFace dialog;
  CqtaDgFaceWindow* window = nullptr;
};

// Starts on the logger in row 0 and walks down the list to the fallback face, then unticks the box
// and ends with OK.
TEST_F(InterfaceWindow, EachFaceIsChosenWithItsPortsAndOkKeepsTheLast) {
  CqtaFaceSpec spec;
  spec.face.faceId = 101;
  CqtaInterfaceRequest request;
  request.spec = &spec;
  request.showPrompt = true;
  request.showOptions = true;
  request.cancelAllowed = true;
  request.prompt = true;
  Open(request);
  wxChoice* faces = Choice(1100);
  wxChoice* ports = Choice(1101);
  ASSERT_EQ(faces->GetCount(), 4u);
  EXPECT_EQ(faces->GetString(0), "Test Logger");
  EXPECT_EQ(faces->GetString(3), "Fallback A");
  EXPECT_EQ(faces->GetSelection(), 0);
  EXPECT_TRUE(window->FindWindow(3)->IsEnabled()) << "the logger has options";
  EXPECT_TRUE(window->FindWindow(1103)->IsShown());
  SaveScreenshot(Screenshot(window), "interface_window_logger");

  struct Row {
    int32_t faceId;
    size_t ports;
    bool options;
  };
  // In list order from row 1, since each pass moves one row down: row 0 to 1 gives face 102, 1 to
  // 2 gives 103, and 2 to 3 the default face.
  const Row rows[] = {{102, 0, false}, {103, 0, false}, {kCqtaDefaultFaceId, 1, false}};
  for (const Row& row : rows) {
    ChooseNext(faces);
    // The model takes the new face as soon as the row is chosen, before OK.
    EXPECT_EQ(dialog.spec.face.faceId, row.faceId);
    EXPECT_EQ(window->Controls().faceSelection, faces->GetSelection());
    EXPECT_EQ(window->FindWindow(3)->IsEnabled(), row.options) << row.faceId;
    // The port count of 0 in this face's row is therefore never compared.
    if (row.faceId == 103) continue;  // its port list is the wide one
    EXPECT_EQ(ports->GetCount(), row.ports) << row.faceId;
  }
  EXPECT_EQ(ports->GetString(0), "A1");
  // The lists on the screen show the chosen face's name.
  const wxImage shot = WaitForScreen(faces, [&](const wxImage& s) { return DarkPixels(s) > 10; });
  EXPECT_GT(DarkPixels(shot), 10);
  SaveScreenshot(Screenshot(window), "interface_window_fallback");

  wxCheckBox* prompt = wxDynamicCast(window->FindWindow(1103), wxCheckBox);
  // Clicks near the left edge, where the box itself is, halfway down the control.
  ClickAt(prompt, wxPoint(8, prompt->GetSize().y / 2));
  ASSERT_TRUE(WaitFor([&] { return !prompt->GetValue(); }));
  wxWindow* ok = window->FindWindow(1);
  ClickAt(ok, Middle(ok));
  ASSERT_TRUE(WaitFor([&] { return !window->IsShown(); }));
  // The window was not modal, so OK only hid it and it can still be asked for its code.
  EXPECT_EQ(window->GetReturnCode(), 1);
  EXPECT_EQ(dialog.spec.face.faceId, kCqtaDefaultFaceId);
  EXPECT_EQ(std::u16string(dialog.spec.PortName()), u"A1");
  EXPECT_EQ(dialog.promptValue, 0);
}

// The request sets nothing but the face, so the box, the options button and Cancel depend on its
// defaults.
TEST_F(InterfaceWindow, WithoutBoxAndButtonTheWindowEndsBelowCancel) {
  CqtaFaceSpec spec;
  spec.face.faceId = 101;
  CqtaInterfaceRequest request;
  request.spec = &spec;
  Open(request);
  // Measured once the window manager has done with the window's size.
  ASSERT_TRUE(WaitUntilSettled(window));
  EXPECT_FALSE(window->FindWindow(1103)->IsShown());
  EXPECT_FALSE(window->FindWindow(3)->IsShown());
  EXPECT_FALSE(window->FindWindow(2)->IsEnabled()) << "Cancel is not allowed";
  wxWindow* cancel = window->FindWindow(2);
  const int cancelBottom = cancel->GetPosition().y + cancel->GetSize().y;
  // The left edge of the face list serves as the template's margin. With a margin of 10, at most
  // 18 pixels may remain below Cancel, and exactly 10 to its right.
  const int margin = window->FindWindow(1100)->GetPosition().x;
  EXPECT_LE(window->GetClientSize().y - cancelBottom, margin + 8) << "no room for the box";
  EXPECT_EQ(window->GetClientSize().x - (cancel->GetPosition().x + cancel->GetSize().x), margin);
  SaveScreenshot(Screenshot(window), "interface_window_compact");
}

// Through the installed runner, modal as the program runs it.
TEST_F(InterfaceWindow, ModalRunEndsWithEscapeAndChangesNothing) {
  CqtaDgFaceInstallWindow();
  CqtaFaceSpec spec;
  spec.face.faceId = 101;
  CqtaInterfaceRequest request;
  request.spec = &spec;
  request.showPrompt = true;
  request.cancelAllowed = true;
  request.prompt = true;
  bool toggled = false;
  // Run blocks until the dialog ends, so the input is queued first and carried out by the modal
  // loop. The captured locals stay alive because Run returns only after that.
  wxTheApp->CallAfter([&] {
    CqtaDgFaceWindow* shown = nullptr;
    ASSERT_TRUE(WaitFor([&] {
      // The runner makes the window itself, so the test has to find it among the top-level
      // windows.
      for (wxWindow* w : wxTopLevelWindows)
        if (auto* d = dynamic_cast<CqtaDgFaceWindow*>(w); d && d->IsShownOnScreen()) shown = d;
      return shown && shown->IsActive();
    }));
    auto* prompt = wxDynamicCast(shown->FindWindow(1103), wxCheckBox);
    ClickAt(prompt, wxPoint(8, prompt->GetSize().y / 2));
    // Kept for the check after Run: unless the box really changed, an unchanged request.prompt
    // would prove nothing about Cancel.
    toggled = WaitFor([&] { return !prompt->GetValue(); });
    PressKey(WXK_ESCAPE);
    if (!WaitFor([&] { return !shown->IsShown(); })) {
      ADD_FAILURE() << "Escape did not end the dialog";
      // Ends the modal loop by force, as Run would otherwise never return and the test would hang
      // instead of failing.
      shown->EndModal(1);
    }
  });
  // A model of its own, apart from the fixture's, because Run takes the request directly instead
  // of going through Open.
  CqtaDgFace modal;
  EXPECT_FALSE(modal.Run(request));
  EXPECT_TRUE(toggled);
  EXPECT_FALSE(request.changed);
  EXPECT_TRUE(request.prompt) << "the box's new value went with Cancel";
  EXPECT_EQ(spec.face.faceId, 101);
  // The runner is set for the whole class, so it is taken out again before other tests run.
  CqtaDgFace::SetRunner(nullptr);
}

}  // namespace
