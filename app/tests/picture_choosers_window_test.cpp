// The picture, background and state-sound dialogs from the main window, driven by real
// input: each opens from its command, the choice made in it reaches the document, the
// Scene view shows it, and one Undo takes it back.
#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/image.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/logic/doc_commands.h"
#include "app/tests/main_window_fixture.h"
#include "base/routines/native_path.h"
#include "dialogs/object/picture_choosers.h"
#include "dialogs/object/sound_dialog.h"
#include "dialogs/object/thumb_dialog.h"
#include "shell/document/thumb.h"
#include "drawing/visuals/device_visuals.h"
#include "drawing/visuals/object_visuals.h"
#include "media/items/media.h"
#include "scene/devices/device.h"
#include "shell/parts/content_views.h"
#include "shell/system/entity.h"
#include "shell/system/system.h"
#include "uikit/app/command_ids.h"
#include "uikit/app/file_prompts.h"
#include "uikit/media/media_button.h"
#include "uikit/media/media_list_box.h"
#include "uikit/testing/window_test.h"
#include "views/base/graphic_view.h"
#include "views/frame/wren_split.h"

namespace fs = std::filesystem;
using namespace korvane::testing;

namespace {

// Checks the chooser dialogs from opening one to the change stored in the document. A test puts a
// selected lamp into the Scene view, builds a ModalDriver with the steps to make, and only then
// opens the dialog, because the driver hooks itself in on construction. While the dialog is modal
// the driver's timer runs the steps, and the test waits for the document or the view to show the
// result. Where a dialog prompts for a file, a PicturePrompt answers with a generated one. Undo
// replaces the system, so objects are looked up again afterwards.
constexpr int32_t kCmdUndo = 57643;
const wxColour kMagenta(255, 0, 255);

CscSystem& System() { return *Doc().GetSystem(); }
CcvRoot* View() { return Frame().GetSplit()->GetModeView(); }

// Runs the steps one after another from a timer while a modal dialog of the type shows: a
// step answers false until what it waits for holds. A dialog left open past the deadline is
// cancelled so that the test ends.
template <typename Dialog>
class ModalDriver {
 public:
  using Step = std::function<bool(Dialog&)>;
  // Installs the timer handler and the modal hook, both holding this, so the driver has to exist
  // before the dialog opens and outlive it. The clock starts only when the hook sees a dialog of
  // the wanted type.
  explicit ModalDriver(std::vector<Step> steps) : m_steps(std::move(steps)) {
    m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
      if (!m_shown || !m_shown->IsModal()) return;
      // Tested before visibility and before the steps, so a dialog that never appears or a step
      // that keeps answering false still ends in a cancel. With steps left over, Done then stays
      // false.
      if (std::chrono::steady_clock::now() > m_deadline) {
        m_shown->EndModal(wxID_CANCEL);
        return;
      }
      if (!m_shown->IsShownOnScreen() || m_at >= m_steps.size()) return;
      // A step that answers false runs again at the next tick, 50 ms later, so it has to check its
      // condition before it sends input; otherwise the click or key would be repeated.
      if (m_steps[m_at](*m_shown)) ++m_at;
    });
    CaaDialog::SetModalHook([this](CaaDialog& dialog) {
      // The cast gives null for a dialog of another type, and the timer then idles until a
      // matching one opens. m_at is not reset, so a second matching dialog carries on with the
      // steps that are left.
      m_shown = dynamic_cast<Dialog*>(&dialog);
      if (!m_shown) return;
      ++opened;
      m_shown->Bind(wxEVT_DESTROY, [this](wxWindowDestroyEvent& e) {
        e.Skip();
        // Destroy events of child windows propagate up to the dialog too, so only the dialog's own
        // event clears the pointer that the timer uses.
        if (e.GetEventObject() == m_shown) m_shown = nullptr;
      });
      m_deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
      m_timer.Start(50);
    });
  }
  ~ModalDriver() {
    m_timer.Stop();
    CaaDialog::SetModalHook({});
  }
  // Every step was done.
  bool Done() const { return m_at == m_steps.size(); }
  int opened = 0;

 private:
  std::vector<Step> m_steps;
  wxTimer m_timer;
  Dialog* m_shown = nullptr;
  size_t m_at = 0;
  std::chrono::steady_clock::time_point m_deadline;
};

// A picture file of one colour, answered to the next open-file prompt.
class PicturePrompt {
 public:
  // Writes a 64 by 48 PNG named after the process id, then answers each file prompt with its path
  // for as long as the object lives. The count in asked tells a dialog that never prompted from
  // one that did.
  explicit PicturePrompt(const wxColour& colour)
      : m_file(fs::temp_directory_path() / ("korvane-choosers-" + std::to_string(getpid()) + ".png")) {
    wxImage image(64, 48);
    image.SetRGB(wxRect(0, 0, 64, 48), colour.Red(), colour.Green(), colour.Blue());
    image.SaveFile(wxString::FromUTF8(m_file.string()), wxBITMAP_TYPE_PNG);
    CaaSetFilePromptHook([this](CaaFilePrompt& prompt) {
      ++asked;
      prompt.file = AaSystemPath(m_file.string());
      return true;
    });
  }
  ~PicturePrompt() {
    CaaSetFilePromptHook({});
    std::error_code error;
    fs::remove(m_file, error);
  }
  int asked = 0;

 private:
  fs::path m_file;
};

class PictureChoosers : public MainWindowTest {
 protected:
  void TearDown() override {
    Doc().SetModified(false);
    App().OnFileNew();
    Pump();
  }
  // The Scene view of a new document with one lamp, selected.
  CsoObject* SceneWithLamp() {
    Doc().GetOptionPart()->GetData().m_construction = 1;
    CWrenDocSetViewMode(Doc(), 1);
    Frame().RecalcLayout();
    CsoObject* lamp = System().CreateObjectByCode(27);
    if (!lamp) return nullptr;
    Doc().ApplyChange(lamp, 141);
    // Selecting has to wait until the view has a visual for the lamp. The selection and focus then
    // give the commands an object to act on, since ChooseCommand is passed nothing but a command
    // id.
    WaitFor([&] { return View() && View()->FindVisual(lamp) != nullptr; });
    View()->SelectObject(lamp, false);
    View()->SetFocus();
    Pump();
    return lamp;
  }
  // The document's first device (undo puts a copy of the system in place).
  CsdDevice* Lamp() {
    const CsoObjectArray& objects = System().GetEntity().GetObjects();
    for (int32_t i = 0; i < objects.GetSize(); ++i)
      if (auto* device = dynamic_cast<CsdDevice*>(objects.GetAt(i))) return device;
    return nullptr;
  }
  CsvDeviceVisual* LampInScene() {
    CsdDevice* lamp = Lamp();
    return lamp ? dynamic_cast<CsvDeviceVisual*>(System().GetScene().FindItem(lamp)) : nullptr;
  }
  int SceneCount(const wxColour& colour) {
    const wxImage shot = Screenshot(View());
    return CountPixels(shot, wxRect(wxPoint(0, 0), shot.GetSize()), colour, 12);
  }
};

TEST_F(PictureChoosers, ABackgroundFromTheListShowsInTheSceneAndOneUndoTakesItAway) {
  ASSERT_NE(SceneWithLamp(), nullptr);
  const wxImage before = Screenshot(View());
  const wxColour plain = before.GetRed(2, 2) == before.GetRed(2, 2)
                             ? wxColour(before.GetRed(2, 2), before.GetGreen(2, 2), before.GetBlue(2, 2))
                             : *wxWHITE;
  // The colour at pixel (2, 2) stands for the empty scene. Its count before the change is the
  // measure later: from 100000 plain pixels, fewer than 50000 may remain for the picture to count
  // as painted.
  const int plainBefore = SceneCount(plain);
  bool offered = false;
  ModalDriver<CdgCBack> driver({
      [&](CdgCBack& d) {
        offered = d.List().GetPictureCount() > 0 && d.Picture().GetMedia() == nullptr;
        ClickMiddleOf(&d.List());
        return true;
      },
      [](CdgCBack& d) {
        // The step repeats until the click has opened the popup. The point 20 pixels down is meant
        // for its first row, which the next step confirms by waiting for selection 0.
        if (!d.List().IsPopupShown()) return false;
        wxWindow* popup = d.List().GetPopupControl()->GetControl();
        SaveScreenshot(WaitForSteadyScreen(popup), "background_list_open");
        ClickAt(popup, wxPoint(popup->GetClientSize().x / 2, 20));
        return true;
      },
      [](CdgCBack& d) {
        if (!d.Picture().GetMedia() || d.List().GetSelection() != 0) return false;
        SaveScreenshot(WaitForSteadyScreen(&d, true), "background_chosen");
        ClickMiddleOf(d.FindWindow(wxID_OK));
        return true;
      },
  });
  // Edit > Background..., by its keys.
  ASSERT_TRUE(OpenMenuByKey('E'));
  PressKey('B');
  // Polls the scene and not driver.Done(), since the last step counts as done when OK is clicked,
  // before the change is known to have reached the document.
  ASSERT_TRUE(WaitFor([&] { return System().GetScene().GetBackground() != nullptr; },
                      std::chrono::seconds(60)))
      << "dialogs opened: " << driver.opened;
  EXPECT_TRUE(driver.Done());
  EXPECT_TRUE(offered) << "the list offers the program's backgrounds, the button starts empty";
  EXPECT_EQ(System().GetChangeCause(), 155);
  // The Scene view paints the picture where it was plain.
  ASSERT_TRUE(WaitFor([&] { return SceneCount(plain) < plainBefore / 2; }))
      << SceneCount(plain) << " of " << plainBefore << " pixels still plain";
  SaveScreenshot(Screenshot(View()), "background_in_scene");
  ChooseCommand(kCmdUndo);
  EXPECT_TRUE(WaitFor([&] { return System().GetScene().GetBackground() == nullptr; }));
}

TEST_F(PictureChoosers, CancelInBackgroundChangesNothing) {
  ASSERT_NE(SceneWithLamp(), nullptr);
  ModalDriver<CdgCBack> driver({[](CdgCBack& d) {
    PressKey(WXK_ESCAPE);
    return true;
  }});
  ChooseCommand(33025);
  ASSERT_TRUE(WaitFor([&] { return driver.Done() && driver.opened == 1; }));
  // Done holds as soon as Escape is sent, so the pending events are handled before the checks that
  // nothing changed.
  Pump();
  EXPECT_EQ(System().GetScene().GetBackground(), nullptr);
  // Adding the lamp can itself leave something to undo, so CanUndo alone proves nothing; the pair
  // would hold only if a background change, cause 155, had been recorded.
  EXPECT_FALSE(Doc().CanUndo() && System().GetChangeCause() == 155);
}

TEST_F(PictureChoosers, APictureSetForDesignModeShowsOnTheLampAndOneUndoTakesItBack) {
  ASSERT_NE(SceneWithLamp(), nullptr);
  // Magenta already in the view is counted first. With 30 such pixels, the picture counts as shown
  // from 231 on and as undone at 50 or fewer; the gap keeps a few stray pixels from deciding
  // either way.
  const int magentaBefore = SceneCount(kMagenta);
  PicturePrompt prompt(kMagenta);
  ModalDriver<CdgCMedia> driver({
      [](CdgCMedia& d) {
        ClickMiddleOf(d.FindWindow(1265));  // the design picture's "Set..."
        return true;
      },
      [](CdgCMedia& d) {
        CaaMedia* picture = d.Design().GetMedia();
        // A picture without a file is not enough; a non-empty path is what shows that the prompt's
        // file has arrived, and only then is OK clicked.
        if (!picture || picture->GetFile().Path()[0] == 0) return false;
        SaveScreenshot(WaitForSteadyScreen(&d, true), "pictures_design_set");
        ClickMiddleOf(d.FindWindow(wxID_OK));
        return true;
      },
  });
  ChooseCommand(32996);
  ASSERT_TRUE(WaitFor([&] { return driver.Done() && SceneCount(kMagenta) > magentaBefore + 200; },
                      std::chrono::seconds(60)))
      << "dialogs opened: " << driver.opened << ", prompts " << prompt.asked;
  SaveScreenshot(Screenshot(View()), "pictures_on_lamp");
  EXPECT_EQ(System().GetChangeCause(), 157);
  ChooseCommand(kCmdUndo);
  EXPECT_TRUE(WaitFor([&] { return SceneCount(kMagenta) <= magentaBefore + 20; }));
}

TEST_F(PictureChoosers, ARunPictureAddedWithAddIsStoredAfterTheLampsOwn) {
  ASSERT_NE(SceneWithLamp(), nullptr);
  ASSERT_NE(LampInScene(), nullptr);
  const int32_t framesBefore = LampInScene()->Media().GetFrameCount();
  PicturePrompt prompt(kMagenta);
  int32_t listed = -1;
  ModalDriver<CdgCMedia> driver({
      [&](CdgCMedia& d) {
        listed = d.Run().GetMediaCount();
        ClickMiddleOf(d.FindWindow(1273));  // "Add..."
        return true;
      },
      [&](CdgCMedia& d) {
        if (d.Run().GetMediaCount() != listed + 1) return false;
        ClickMiddleOf(d.FindWindow(wxID_OK));
        return true;
      },
  });
  ChooseCommand(32996);
  ASSERT_TRUE(WaitFor([&] { return driver.Done() && LampInScene() &&
                                   LampInScene()->Media().GetFrameCount() == framesBefore + 1; },
                      std::chrono::seconds(60)));
  // The list leaves out one of the lamp's frames: with 3 frames it shows 2. With none it shows 0,
  // and max keeps the expected value from falling to -1.
  EXPECT_EQ(listed, std::max(framesBefore - 1, 0)) << "the list shows the run pictures";
  // Frames count from 0, so the old count is the index of the frame put at the end: after 3 frames
  // the new one is GetFrame(3).
  CaaMedia* added = LampInScene()->Media().GetFrame(framesBefore);
  ASSERT_NE(added, nullptr);
  ChooseCommand(kCmdUndo);
  EXPECT_TRUE(WaitFor([&] { return LampInScene() && LampInScene()->Media().GetFrameCount() == framesBefore; }));
}

TEST_F(PictureChoosers, AStandardSoundChosenForTheLampIsStoredAndOneUndoTakesItBack) {
  ASSERT_NE(SceneWithLamp(), nullptr);
  wxString title;
  ModalDriver<CdgSound> driver({
      [&](CdgSound& d) {
        title = d.GetTitle();
        // The standard sounds' list, by its keys: the first sound after "Choose sound...".
        d.FindWindow(1734)->SetFocus();
        PressKey(WXK_DOWN);
        return true;
      },
      [](CdgSound& d) {
        if (!d.File().GetMedia()) return false;
        ClickMiddleOf(d.FindWindow(1553));  // "Play", through the dummy audio driver
        SaveScreenshot(WaitForSteadyScreen(&d, true), "sound_chosen");
        ClickMiddleOf(d.FindWindow(wxID_OK));
        return true;
      },
  });
  ChooseCommand(33045);
  ASSERT_TRUE(WaitFor([&] { return driver.Done() && Lamp() && Lamp()->StateSounds().SoundForTest(1).GetSound(); },
                      std::chrono::seconds(60)))
      << "dialogs opened: " << driver.opened;
  EXPECT_EQ(title.utf8_string().rfind("Sound - ", 0), 0u) << title;
  EXPECT_EQ(System().GetChangeCause(), 158);
  ChooseCommand(kCmdUndo);
  EXPECT_TRUE(WaitFor([&] { return Lamp() && !Lamp()->StateSounds().SoundForTest(1).GetSound(); }));
}

TEST_F(PictureChoosers, PropertiesOnAPictureChoosesItsPictureAndKind) {
  ASSERT_NE(SceneWithLamp(), nullptr);
  // Pictures open their chooser in Construction mode.
  System().GetOption().GetData().m_construction = 1;
  CsoObject* object = System().CreateObjectByCode('#');
  ASSERT_NE(object, nullptr);
  if (CsvRootVisual* visual = CsvVisualOf(object->GetSceneVisual())) visual->SetRect(RECT{40, 40, 240, 190});
  Doc().ApplyChange(object, 141);
  ASSERT_TRUE(WaitFor([&] { return View()->FindVisual(object) != nullptr; }));
  Pump();
  // Searches anew on each call, so it also finds the picture in the system that Undo puts in
  // place.
  auto picture = [] {
    const CsoObjectArray& objects = System().GetEntity().GetObjects();
    for (int32_t i = 0; i < objects.GetSize(); ++i)
      if (objects.GetAt(i)->GetObjectType() == CsoTypeImage)
        return dynamic_cast<CsvImage*>(System().GetScene().FindItem(objects.GetAt(i)));
    return static_cast<CsvImage*>(nullptr);
  };
  ASSERT_NE(picture(), nullptr);
  PicturePrompt prompt(kMagenta);
  ModalDriver<CdgCImage> driver({
      [](CdgCImage& d) {
        // "Note", by the kind list's keys.
        d.FindWindow(1734)->SetFocus();
        PressKey(WXK_DOWN);
        return true;
      },
      [](CdgCImage& d) {
        if (d.m_kind != 2) return false;
        ClickMiddleOf(d.FindWindow(1259));  // "Browse..."
        return true;
      },
      [](CdgCImage& d) {
        if (!d.Picture().GetMedia()) return false;
        SaveScreenshot(WaitForSteadyScreen(&d, true), "object_picture_chosen");
        ClickMiddleOf(d.FindWindow(wxID_OK));
        return true;
      },
  });
  // A double click on the picture, as its properties open.
  const RECT r = picture()->GetRect();
  // The middle in the view's logical units, (140, 115) if the rectangle is still the one set
  // above; LPtoDPPoint turns it into the window pixels that the mouse input needs.
  POINT centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  View()->LPtoDPPoint(centre);
  DoubleClickAt(View(), wxPoint(centre.x, centre.y));
  ASSERT_TRUE(WaitFor([&] { return driver.Done() && picture() && picture()->GetMedia(); },
                      std::chrono::seconds(60)))
      << "dialogs opened: " << driver.opened;
  EXPECT_EQ(picture()->GetKind(), kCsvNote);
  EXPECT_EQ(System().GetChangeCause(), 157);
  ChooseCommand(kCmdUndo);
  // Adding the picture object was a change of its own, so one Undo has to empty the picture and
  // leave the object in place.
  EXPECT_TRUE(WaitFor([&] { return picture() && !picture()->GetMedia(); }));
}

TEST_F(PictureChoosers, AThumbnailFromAPictureFileIsTheUsersAndDefaultGoesBackToTheScene) {
  ASSERT_NE(SceneWithLamp(), nullptr);
  PicturePrompt prompt(kMagenta);
  // Both pointers are compared as addresses only and not followed, since they are used after the
  // dialog that supplied them has closed.
  CaaMedia* shownFirst = nullptr;
  CaaMedia* fromFile = nullptr;
  ModalDriver<CdgThumb> fromFileDriver({
      [&](CdgThumb& d) {
        shownFirst = d.Picture().GetMedia();
        ClickMiddleOf(d.FindWindow(1259));  // "Set from file..."
        return true;
      },
      [&](CdgThumb& d) {
        // A picture of the scene is expected from the start, so having one is not enough; an
        // address other than the first shows that the file's picture has replaced it.
        if (!d.Picture().GetMedia() || d.Picture().GetMedia() == shownFirst) return false;
        fromFile = d.Picture().GetMedia();
        SaveScreenshot(WaitForSteadyScreen(&d, true), "thumbnail_from_file");
        ClickMiddleOf(d.FindWindow(wxID_OK));
        return true;
      },
  });
  ChooseCommand(33084);
  ASSERT_TRUE(WaitFor([&] { return fromFileDriver.Done() && Doc().GetThumb().IsUserChosen(); },
                      std::chrono::seconds(60)));
  EXPECT_NE(shownFirst, nullptr) << "the scene's picture is brought up to date first";
  EXPECT_EQ(Doc().GetThumb().GetPicture(), fromFile);
  EXPECT_EQ(Doc().GetThumb().GetPicture()->GetSource(), kCaaSourceEmbedded);
  EXPECT_EQ(Doc().GetThumb().GetType(), CcdThumb::kTypeJPG);
  EXPECT_TRUE(Doc().IsModified());
}

TEST_F(PictureChoosers, DefaultInThumbnailClearsTheUsersChoiceAndShowsTheSceneAtTheDefaultSize) {
  ASSERT_NE(SceneWithLamp(), nullptr);
  Doc().GetThumb().SetUserChosen(true);
  ModalDriver<CdgThumb> driver({
      [](CdgThumb& d) {
        ClickMiddleOf(d.FindWindow(1712));
        // Selects the whole field so that 40 replaces the old value. It differs from 286, so
        // finding 286 later proves that Default rewrote the field.
        PressKey('A', wxMOD_CONTROL);
        TypeText("40");
        ClickMiddleOf(d.FindWindow(1261));  // "Default"
        return true;
      },
      [](CdgThumb& d) {
        if (!d.Picture().GetMedia() || d.m_userThumbnail != 0) return false;
        EXPECT_EQ(wxDynamicCast(d.FindWindow(1712), wxTextCtrl)->GetValue(), "286");
        ClickMiddleOf(d.FindWindow(wxID_OK));
        return true;
      },
  });
  ChooseCommand(33084);
  ASSERT_TRUE(WaitFor([&] { return driver.Done() && !Doc().GetThumb().IsUserChosen(); },
                      std::chrono::seconds(60)));
  ASSERT_NE(Doc().GetThumb().GetPicture(), nullptr);
}

}  // namespace
