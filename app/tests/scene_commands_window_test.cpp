// The Scene view's Movement and Create Object commands from the main window, driven by real
// input: a switch's movement is set by dragging it and follows its positions in Run, a
// picture object is made from a picture file, and each is one Undo step.
#include <gtest/gtest.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/logic/doc_commands.h"
#include "app/tests/main_window_fixture.h"
#include "base/routines/native_path.h"
#include "dialogs/object/move_dialog.h"
#include "drawing/visuals/device_visuals.h"
#include "drawing/visuals/object_visuals.h"
#include "media/items/media.h"
#include "scene/devices/device.h"
#include "shell/parts/content_views.h"
#include "shell/system/entity.h"
#include "shell/system/system.h"
#include "uikit/app/command_ids.h"
#include "uikit/app/file_prompts.h"
#include "uikit/testing/dialog_layout.h"
#include "uikit/testing/window_test.h"
#include "views/frame/wren_split.h"
#include "views/panes/scene_view.h"

namespace fs = std::filesystem;
using namespace korvane::testing;

namespace {

constexpr int32_t kCmdUndo = 57643;
constexpr int32_t kCmdRedo = 57644;
constexpr int32_t kCmdCreateObject = 33046;
constexpr int32_t kSwitchCode = 15;

CscSystem& System() {
  return *Doc().GetSystem();
}
CcvScene* Scene() {
  return dynamic_cast<CcvScene*>(Frame().GetSplit()->GetModeView());
}

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

RECT Offset(const RECT& r, int dx, int dy) {
  return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

std::string Text(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.right) +
         "," + std::to_string(r.bottom);
}

// The n-th object of the type (undo and reopening put new objects in place).
CsoObject* NthOfType(int32_t type, int n = 0) {
  const CsoObjectArray& objects = System().GetEntity().GetObjects();
  for (int32_t i = 0; i < objects.GetSize(); ++i)
    if (objects.GetAt(i)->GetObjectType() == type && n-- == 0) return objects.GetAt(i);
  return nullptr;
}

CsvDeviceVisual* SwitchInScene(int n = 0) {
  const CsoObjectArray& objects = System().GetEntity().GetObjects();
  for (int32_t i = 0; i < objects.GetSize(); ++i)
    if (dynamic_cast<CsdDevice*>(objects.GetAt(i)) && n-- == 0)
      return dynamic_cast<CsvDeviceVisual*>(System().GetScene().FindItem(objects.GetAt(i)));
  return nullptr;
}

// The centre of a logical rectangle in the Scene view's client coordinates.
wxPoint CentreInView(const RECT& r) {
  POINT centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  Scene()->LPtoDPPoint(centre);
  return wxPoint(centre.x, centre.y);
}

CdgMove* OpenMoveDialog() {
  return Doc().FindDialog<CdgMove>();
}

// Whether the Scene view shows a dark outline across the middle of a rectangle's right edge.
bool OutlineShown(const RECT& r) {
  POINT edge{r.right - 1, (r.top + r.bottom) / 2};
  Scene()->LPtoDPPoint(edge);
  const wxImage shot = Screenshot(Scene());
  return CountPixels(shot, wxRect(edge.x - 3, edge.y, 7, 1), *wxBLACK, 80) > 0;
}

class SceneCommands : public MainWindowTest {
 protected:
  void TearDown() override {
    CaaSetFilePromptHook({});
    CaaDialog::SetModalHook({});
    if (CdgMove* dialog = OpenMoveDialog()) dialog->DestroyDialogWindow();
    if (System().GetRunMode() != CscSystem::kDesign) Doc().SetModeDesign();
    Doc().SetModified(false);
    App().OnFileNew();
    Pump();
  }
  // The Scene view of a new document with `count` switches side by side, the first selected.
  void SceneWithSwitches(int count) {
    CWrenDocSetViewMode(Doc(), 1);
    Frame().RecalcLayout();
    for (int i = 0; i < count; ++i) {
      CsoObject* made = System().CreateObjectByCode(kSwitchCode);
      ASSERT_NE(made, nullptr);
      if (CsvRootVisual* v = CsvVisualOf(made->GetSceneVisual())) {
        const RECT r = v->GetRect();
        v->SetRect(Offset(r, 60 + 200 * i - r.left, 60 - r.top));
        v->CommitRect(nullptr);
      }
      Doc().ApplyChange(made, 141);
    }
    ASSERT_TRUE(WaitFor([&] {
      return Scene() && SwitchInScene(count - 1) &&
             Scene()->FindVisual(SwitchInScene(count - 1)->GetOwner());
    }));
    Scene()->SelectObject(SwitchInScene()->GetOwner(), false);
    Scene()->SetFocus();
    Pump();
  }
  // Edit > Movement..., by its keys; the dialog once it shows.
  CdgMove* MovementByKeys() {
    if (!OpenMenuByKey('E')) return nullptr;
    PressKey('M');
    if (!WaitFor([] { return OpenMoveDialog() && OpenMoveDialog()->IsShownOnScreen(); }))
      return nullptr;
    WaitUntilSettled(OpenMoveDialog());
    return OpenMoveDialog();
  }
  // Drags the switch from its centre by the device pixels; its rectangle once it has moved.
  RECT DragSwitch(int dx, int dy) {
    CsvDeviceVisual* visual = SwitchInScene();
    const RECT before = visual->GetRect();
    const wxPoint from = CentreInView(before);
    DragFromTo(Scene(), from, from + wxPoint(dx, dy));
    WaitFor([&] { return !SameRect(SwitchInScene()->GetRect(), before); });
    return SwitchInScene()->GetRect();
  }
};

// The places a visual stands at after each run step: a swing stands at its ends for one step
// only, which a look between pumps can miss on a loaded machine.
class PlacesSeen : public CWrenDocListener {
 public:
  explicit PlacesSeen(std::function<RECT()> where) : m_where(std::move(where)) {}
  void OnDocumentUpdate(const void*, int32_t hint, CsoObject*) override {
    if (hint >= CWrenDoc::kHintStepRun && hint <= CWrenDoc::kHintStepDesign)
      m_places.push_back(m_where());
  }
  bool Saw(const RECT& r) const {
    return std::any_of(m_places.begin(), m_places.end(),
                       [&](const RECT& p) { return SameRect(p, r); });
  }

 private:
  std::function<RECT()> m_where;
  std::vector<RECT> m_places;
};

TEST_F(SceneCommands, AMovementSetByDraggingIsFollowedInRunAndIsOneUndoStepThatIsSaved) {
  ASSERT_NO_FATAL_FAILURE(SceneWithSwitches(1));
  const RECT rest = SwitchInScene()->GetRect();
  const int32_t causeBefore = System().GetChangeCause();
  CdgMove* dialog = MovementByKeys();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(DialogLayoutHolds(dialog));
  {
    // Above the view's top right corner, as far as the screen lets it.
    const wxRect d = dialog->GetScreenRect(), v = Scene()->GetScreenRect();
    EXPECT_LE(d.GetRight(), v.GetRight());
    EXPECT_GT(d.GetRight(), v.x + v.width / 2);
    EXPECT_LT(d.GetBottom(), v.y + v.height / 2);
  }
  EXPECT_EQ(dialog->GetVisual(), SwitchInScene());
  EXPECT_EQ(wxDynamicCast(dialog->FindWindow(CdgMove::kIdDuration), wxTextCtrl)->GetValue(), "5");
  EXPECT_FALSE(Scene()->CanDefineMovement()) << "one dialog at a time";

  // Forwards: dragged to the right, set, and the switch is back where it rests.
  const RECT forward = DragSwitch(160, 0);
  ASSERT_FALSE(SameRect(forward, rest));
  ASSERT_EQ(OpenMoveDialog(), dialog) << "the dialog stays open while the switch is dragged";
  EXPECT_EQ(System().GetChangeCause(), causeBefore) << "the drag is no undo step of its own";
  ClickMiddleOf(dialog->FindWindow(CdgMove::kIdSetForward));
  ASSERT_TRUE(WaitFor([&] { return SameRect(SwitchInScene()->GetRect(), rest); }))
      << Text(SwitchInScene()->GetRect());
  EXPECT_TRUE(SameRect(dialog->GetMovementShape().forwardRect, forward))
      << Text(dialog->GetMovementShape().forwardRect);
  EXPECT_TRUE(WaitFor([&] { return OutlineShown(forward); })) << "the forward position is drawn";

  // Backwards: dragged down.
  const RECT backward = DragSwitch(0, 120);
  ClickMiddleOf(dialog->FindWindow(CdgMove::kIdSetBackward));
  ASSERT_TRUE(WaitFor([&] { return SameRect(SwitchInScene()->GetRect(), rest); }));
  EXPECT_TRUE(SameRect(dialog->GetMovementShape().backRect, backward));
  EXPECT_TRUE(SameRect(dialog->GetMovementShape().restRect, rest));

  // One second, to and fro, and straight back to rest when switched off.
  wxWindow* duration = dialog->FindWindow(CdgMove::kIdDuration);
  ClickMiddleOf(duration);
  PressKey('A', wxMOD_CONTROL);
  TypeText("1");
  ClickMiddleOf(dialog->FindWindow(1532));  // "Oscillate"
  ClickMiddleOf(dialog->FindWindow(1538));  // "Jump"
  ASSERT_TRUE(WaitFor([&] {
    return wxDynamicCast(dialog->FindWindow(1538), wxRadioButton)->GetValue() &&
           wxDynamicCast(dialog->FindWindow(1532), wxRadioButton)->GetValue();
  }));
  SaveScreenshot(WaitForSteadyScreen(dialog, true), "movement_dialog");
  SaveScreenshot(WaitForSteadyScreen(Scene()), "movement_marks");
  // Enter in the duration is OK.
  ClickMiddleOf(duration);
  PressKey(WXK_RETURN);
  ASSERT_TRUE(WaitFor([] { return OpenMoveDialog() == nullptr; }));
  EXPECT_TRUE(WaitFor([&] { return !OutlineShown(forward); }))
      << "the positions go with the dialog";

  auto stored = [&] {
    const CsvMovementShape& shape = SwitchInScene()->Movement().shape;
    return SameRect(shape.forwardRect, forward) && SameRect(shape.backRect, backward) &&
           SameRect(shape.restRect, rest) && shape.interval == 1000 &&
           shape.mode == kCsvModeBounce && shape.stopMode == kCsvStopJump;
  };
  EXPECT_TRUE(stored());
  EXPECT_EQ(System().GetChangeCause(), 143);
  EXPECT_TRUE(SameRect(SwitchInScene()->GetRect(), rest));

  // Switched on in Run, the switch swings to its forward and its backward position; off, it
  // jumps back to rest.
  Doc().SetModeRun();
  ASSERT_TRUE(WaitFor([] { return System().GetRunMode() == CscSystem::kRun; }));
  // A run fits the scene to the view again: the click goes where the switch is drawn then.
  WaitForSteadyScreen(Scene());
  PlacesSeen places([] { return SwitchInScene()->GetRect(); });
  Doc().AddListener(&places);
  ClickAt(Scene(), CentreInView(rest));
  EXPECT_TRUE(WaitFor([&] { return places.Saw(forward); }))
      << Text(SwitchInScene()->GetRect());
  SaveScreenshot(Screenshot(Scene()), "movement_forward_in_run");
  EXPECT_TRUE(WaitFor([&] { return places.Saw(backward); }))
      << Text(SwitchInScene()->GetRect());
  Doc().RemoveListener(&places);
  ClickAt(Scene(), CentreInView(SwitchInScene()->GetRect()));
  EXPECT_TRUE(WaitFor([&] { return SameRect(SwitchInScene()->GetRect(), rest); }))
      << Text(SwitchInScene()->GetRect());
  Doc().SetModeDesign();
  ASSERT_TRUE(WaitFor([] { return System().GetRunMode() == CscSystem::kDesign; }));
  EXPECT_TRUE(SameRect(SwitchInScene()->GetRect(), rest));

  // One Undo takes the movement away, Redo brings it back.
  ChooseCommand(kCmdUndo);
  ASSERT_TRUE(
      WaitFor([] { return SwitchInScene() && SwitchInScene()->Movement().shape.HasNoMovement(); }));
  ChooseCommand(kCmdRedo);
  ASSERT_TRUE(WaitFor([&] { return SwitchInScene() && stored(); }));

  // Saved and opened again, the switch keeps it.
  const fs::path path =
      fs::temp_directory_path() / ("korvane-movement-" + std::to_string(getpid()) + ".wqs");
  ASSERT_TRUE(Doc().OnSaveDocument(AaSystemPath(path.string())));
  Doc().SetModified(false);
  App().OnFileNew();
  Pump();
  ASSERT_TRUE(App().OpenDocumentFile(AaSystemPath(path.string())));
  ASSERT_TRUE(WaitFor([] { return SwitchInScene() != nullptr; }));
  EXPECT_TRUE(stored()) << Text(SwitchInScene()->Movement().shape.forwardRect);
  std::error_code error;
  fs::remove(path, error);
}

TEST_F(SceneCommands, SelectingAnotherObjectClosesTheMovementDialogAndCancelKeepsNone) {
  ASSERT_NO_FATAL_FAILURE(SceneWithSwitches(2));
  const RECT rest = SwitchInScene()->GetRect();
  CdgMove* dialog = MovementByKeys();
  ASSERT_NE(dialog, nullptr);
  DragSwitch(120, 0);
  ClickMiddleOf(dialog->FindWindow(CdgMove::kIdSetForward));
  ASSERT_TRUE(WaitFor([&] { return SameRect(SwitchInScene()->GetRect(), rest); }));

  // A click on the other switch selects it and closes the dialog; nothing was stored.
  ClickAt(Scene(), CentreInView(SwitchInScene(1)->GetRect()));
  ASSERT_TRUE(WaitFor([] { return OpenMoveDialog() == nullptr; }));
  EXPECT_TRUE(SwitchInScene()->Movement().shape.HasNoMovement());
  EXPECT_TRUE(SameRect(SwitchInScene()->GetRect(), rest));

  // Dragged away with the dialog open, Escape puts the switch back where it rests.
  dialog = MovementByKeys();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->GetVisual(), SwitchInScene(1));
  const RECT secondRest = SwitchInScene(1)->GetRect();
  const wxPoint from = CentreInView(secondRest);
  DragFromTo(Scene(), from, from + wxPoint(0, 100));
  ASSERT_TRUE(WaitFor([&] { return !SameRect(SwitchInScene(1)->GetRect(), secondRest); }));
  dialog->Raise();
  dialog->FindWindow(CdgMove::kIdDuration)->SetFocus();
  PressKey(WXK_ESCAPE);
  ASSERT_TRUE(WaitFor([] { return OpenMoveDialog() == nullptr; }));
  EXPECT_TRUE(SameRect(SwitchInScene(1)->GetRect(), secondRest));
  EXPECT_TRUE(SwitchInScene(1)->Movement().shape.HasNoMovement());

  // Two selected, or a caption, have no movement to define.
  Scene()->SelectObject(SwitchInScene()->GetOwner(), false);
  Scene()->SelectObject(SwitchInScene(1)->GetOwner(), true);
  EXPECT_FALSE(Scene()->CanDefineMovement());
  CsoObject* caption = System().NewSceneCaption();
  ASSERT_NE(caption, nullptr);
  Doc().ApplyChange(caption, 141);
  ASSERT_TRUE(WaitFor([&] { return Scene()->FindVisual(caption) != nullptr; }));
  Scene()->SelectObject(caption, false);
  EXPECT_FALSE(Scene()->CanDefineMovement());
  Scene()->SelectObject(SwitchInScene()->GetOwner(), false);
  EXPECT_TRUE(Scene()->CanDefineMovement());

  // An Undo puts another system in place: the dialog goes before its switch does.
  ASSERT_NE(MovementByKeys(), nullptr);
  ChooseCommand(kCmdUndo);
  EXPECT_TRUE(WaitFor([] { return OpenMoveDialog() == nullptr && !Scene()->GetMoveDialog(); }));
  EXPECT_TRUE(WaitFor([] { return NthOfType(CsoTypeCaption) == nullptr; }));
}

TEST_F(SceneCommands, TheMovementDialogClosesOnAChangeOfTheModelButNotOnTheIdlePass) {
  ASSERT_NO_FATAL_FAILURE(SceneWithSwitches(2));
  CsoObject* edited = SwitchInScene()->GetOwner();
  CsoObject* other = SwitchInScene(1)->GetOwner();
  struct Case {
    int32_t hint;
    CsoObject* object;
    bool staysOpen;
  };
  const Case cases[] = {
      {3, nullptr, true},  {27, nullptr, true}, {52, nullptr, true}, {57, edited, true},
      {20, other, true},   {20, edited, false}, {7, nullptr, false}, {50, other, false},
      {29, edited, false}, {1, nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("hint " + std::to_string(c.hint));
    Scene()->SelectObject(edited, false);
    Pump();
    CdgMove* dialog = MovementByKeys();
    ASSERT_NE(dialog, nullptr);
    Doc().UpdateDialogs(nullptr, c.hint, c.object);
    Pump();
    EXPECT_EQ(OpenMoveDialog() != nullptr, c.staysOpen);
    EXPECT_EQ(Scene()->GetMoveDialog() != nullptr, c.staysOpen);
    if (CdgMove* open = OpenMoveDialog()) open->DestroyDialogWindow();
    ASSERT_TRUE(WaitFor([] { return OpenMoveDialog() == nullptr && !Scene()->GetMoveDialog(); }));
  }

  // Switched to the other switch, the open dialog edits that one's movement.
  Scene()->SelectObject(edited, false);
  CdgMove* dialog = MovementByKeys();
  ASSERT_NE(dialog, nullptr);
  dialog->SetObject(SwitchInScene(1));
  EXPECT_EQ(dialog->GetVisual(), SwitchInScene(1));
  EXPECT_TRUE(SameRect(dialog->GetMovementShape().restRect, SwitchInScene(1)->GetRect()));
  EXPECT_TRUE(SameRect(dialog->GetMovementShape().forwardRect, SwitchInScene(1)->GetRect()));
}

// A picture file of the test data, answered to the next open-file prompt.
class TestPicturePrompt {
 public:
  explicit TestPicturePrompt(bool answer) {
    const char* root = std::getenv("KORVANE_TESTDATA");
    file = fs::path(root ? root : "testdata") / "media" / "png" / "pngsuite" / "basn2c08.png";
    CaaSetFilePromptHook([this, answer](CaaFilePrompt& prompt) {
      ++asked;
      prompt.file = AaSystemPath(file.string());
      return answer;
    });
  }
  ~TestPicturePrompt() { CaaSetFilePromptHook({}); }
  fs::path file;
  int asked = 0;
};

TEST_F(SceneCommands, CreateObjectMakesAPictureFromAFileAtTheTopLeftAsOneUndoStep) {
  CWrenDocSetViewMode(Doc(), 1);
  Frame().RecalcLayout();
  ASSERT_TRUE(WaitFor([] { return Scene() != nullptr; }));
  Pump();
  {
    // Cancelled, the prompt makes nothing.
    TestPicturePrompt prompt(false);
    ChooseCommand(kCmdCreateObject);
    EXPECT_EQ(prompt.asked, 1);
    Pump();
    EXPECT_EQ(System().GetEntity().GetObjects().GetSize(), 0);
  }
  POINT corner{0, 0};
  Scene()->DPtoLPPoint(corner);
  TestPicturePrompt prompt(true);
  ChooseCommand(kCmdCreateObject);
  ASSERT_TRUE(WaitFor([] { return NthOfType(CsoTypeImage) != nullptr; }));
  EXPECT_EQ(prompt.asked, 1);
  auto* picture = dynamic_cast<CsvImage*>(System().GetScene().FindItem(NthOfType(CsoTypeImage)));
  ASSERT_NE(picture, nullptr);
  ASSERT_NE(picture->GetMedia(), nullptr);
  EXPECT_NE(std::u16string(picture->GetMedia()->GetFile().Path()).find(u"basn2c08.png"),
            std::u16string::npos);
  const RECT r = picture->GetRect();
  EXPECT_EQ(r.left, corner.x);
  EXPECT_EQ(r.top, corner.y);
  SIZE size{0, 0};
  picture->GetDefaultSize(size, 96);
  EXPECT_EQ(r.right - r.left, size.cx);
  EXPECT_EQ(r.bottom - r.top, size.cy);
  EXPECT_EQ(System().GetChangeCause(), 141);
  SaveScreenshot(WaitForSteadyScreen(Scene()), "create_object");
  ChooseCommand(kCmdUndo);
  EXPECT_TRUE(WaitFor([] { return NthOfType(CsoTypeImage) == nullptr; }));
}

}  // namespace

namespace {

// The document's create command shows as chosen while the view's own one places its object.
TEST_F(SceneCommands, ACreateCommandIsCheckedWhileItsObjectIsBeingPlaced) {
  constexpr int32_t kCreateLight = 51026, kCreateBuzzer = 51027, kPlaceLight = 51126;
  CWrenDocSetViewMode(Doc(), 1);
  Frame().RecalcLayout();
  ASSERT_TRUE(WaitFor([] { return Scene() != nullptr; }));
  Scene()->SetFocus();
  Pump();
  auto checked = [](int32_t id) {
    CWrenCommandState state;
    return App().OnUpdateCommand(id, state) && state.check == 1;
  };
  EXPECT_FALSE(checked(kCreateLight));
  ChooseCommand(kPlaceLight);
  ASSERT_TRUE(WaitFor([&] { return checked(kCreateLight); }));
  EXPECT_FALSE(checked(kCreateBuzzer));
  ClickAt(Scene(), wxPoint(200, 200));
  EXPECT_TRUE(WaitFor([&] { return !checked(kCreateLight); }));
  EXPECT_EQ(System().GetEntity().GetObjects().GetSize(), 1);
}

}  // namespace
