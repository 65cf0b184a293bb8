/*
 * Checks which window, dialog or name editor the edit controller opens for an object, and what the
 * document records afterwards. The first test calls CcdChooseProperties with plain values and
 * needs no document. The fixture tests go through the controller singleton, with FakeDialogs in
 * place of the real windows and its answerOk field deciding between OK and Cancel. Recorded
 * changes show up as numbers in document_.causes, which a test clears just before the action it
 * measures.
 */
#include "editing/edit/edit_controller.h"

#include <gtest/gtest.h>

#include "drawing/visuals/object_visuals.h"
#include "editing/edit/tests/edit_fakes.h"
#include "media/items/media.h"
#include "scene/devices/device.h"
#include "shell/tests/parts/parts_fixture.h"

namespace {

using A = CcdPropertiesAction;
using W = CcdPropertyWindowClass;

class EditController : public PartsTest {
 protected:
  void SetUp() override {
    PartsTest::SetUp();
    // Made after the base SetUp because the fake keeps the raw system pointer and hands it to the
    // windows it creates.
    dialogs_ = std::make_unique<FakeDialogs>(system_.get());
    CcdEditController::Instance().ResetTarget();
  }
  void TearDown() override {
    // Destroying the fake closes a window that is still open, which has to happen before the base
    // fixture is torn down.
    dialogs_.reset();
    PartsTest::TearDown();
  }
  CcdEditController& Edit() { return CcdEditController::Instance(); }
  CsvRoot* Item(CsoObject* object) { return object->GetSceneVisual(); }

  FakeViews views_;
  std::unique_ptr<FakeDialogs> dialogs_;
};

}  // namespace

TEST(PropertiesDispatch, EachObjectOpensItsWindowByModeAndPart) {
  // The first six fields are the arguments and the last two the expected answer. For example, a
  // switch in mode 0 gives kName for part 2 but kWindow for part 3, so mode and part have to be
  // read together.
  struct Case {
    int32_t type, kind, mode, part;
    bool device, construction;
    A action;
    W window;
  };
  const Case cases[] = {
      {CsoTypeCaption, 0, 1, 3, false, false, A::kCaption, W::kCaption},
      {CsoTypeModule, 0, 1, 3, false, false, A::kName, W::kDevice},
      // A switch's label in Design mode names it; in Run mode it opens the device window.
      {CsoTypeSwitch, 1, 0, 2, true, false, A::kName, W::kDevice},
      {CsoTypeSwitch, 1, 1, 2, true, false, A::kWindow, W::kDevice},
      {CsoTypeSwitch, 1, 0, 3, true, false, A::kWindow, W::kDevice},
      {CsoTypeUserSwitch, 94, 1, 3, true, false, A::kWindow, W::kUserSwitch},
      {CsoTypeGesture, 0, 0, 3, true, false, A::kWindow, W::kGesture},
      {CsoTypeRadioRX, 0, 0, 3, true, false, A::kWindow, W::kRadioRX},
      // A radio transmitter never gets a window; only its name.
      {CsoTypeRadioTX, 0, 0, 3, true, false, A::kName, W::kDevice},
      {CsoTypeRadioTX, 0, 1, 3, true, false, A::kName, W::kDevice},
      {CsoTypeServo, 76, 0, 3, true, false, A::kWindow, W::kServo},
      {CsoTypeMotor, 11, 1, 3, true, false, A::kWindow, W::kMotor},
      // Temperature: its own window in Design, the device window in Run, nothing else.
      {CsoTypeLevel, 18, 0, 3, true, false, A::kWindow, W::kTemp},
      {CsoTypeLevel, 75, 1, 3, true, false, A::kWindow, W::kDevice},
      {CsoTypeLevel, 18, 2, 3, true, false, A::kNothing, W::kDevice},
      {CsoTypeLevel, 18, 3, 3, true, false, A::kNothing, W::kDevice},
      {CsoTypeLevel, 66, 0, 3, true, false, A::kWindow, W::kTilt},
      {CsoTypeAcceleration, 0, 0, 3, true, false, A::kWindow, W::kAccel},
      {CsoTypeLevel, 2, 2, 3, true, false, A::kNothing, W::kDevice},
      {CsoTypeTimer, 0, 2, 3, true, false, A::kWindow, W::kDevice},
      {CsoTypeOutPort, 0, 0, 2, true, false, A::kName, W::kDevice},
      // A picture opens its chooser only in Design mode with Construction on.
      {CsoTypeImage, 0, 0, 3, false, true, A::kPictureChooser, W::kDevice},
      {CsoTypeImage, 0, 0, 3, false, false, A::kNothing, W::kDevice},
      {CsoTypeImage, 0, 1, 3, false, true, A::kNothing, W::kDevice},
      {CsoTypeObject, 0, 0, 2, false, false, A::kName, W::kDevice},
      {CsoTypeObject, 0, 0, 3, false, false, A::kNothing, W::kDevice},
  };
  for (const auto& c : cases) {
    CcdPropertiesChoice choice =
        CcdChooseProperties(c.type, c.kind, c.mode, c.part, c.device, c.construction);
    EXPECT_EQ(choice.action, c.action) << c.type << "/" << c.kind << " mode " << c.mode;
    // The window counts only when the action is kWindow; in the other rows that column is not
    // compared.
    if (c.action == A::kWindow) {
      EXPECT_EQ(choice.window, c.window) << c.type << "/" << c.kind << " mode " << c.mode;
    }
  }
}

TEST_F(EditController, ASecondWindowReplacesTheFirstAndItsChangeIsOneUndoStep) {
  CsoObject* button = Create(14);
  CsoObject* lamp = Create(27);
  Edit().OpenProperties(Item(button), 3);
  ASSERT_NE(Edit().GetObjectWindow(), nullptr);
  // The cast holds because FakeDialogs makes the property windows here. The mark is what turns the
  // closing of this window into an undo step.
  static_cast<FakePropertyWindow*>(Edit().GetObjectWindow())->SetChanged();
  document_.causes.clear();

  Edit().OpenProperties(Item(lamp), 3);
  ASSERT_EQ(dialogs_->destroyed.size(), 1u);
  // Opening the lamp's window destroys the button's window first, so the button is the one noted,
  // and its change is recorded before the lamp can be edited.
  EXPECT_EQ(dialogs_->destroyed[0], button);
  EXPECT_EQ(document_.causes, std::vector<int32_t>{154});
  ASSERT_EQ(dialogs_->opened.size(), 2u);
  EXPECT_EQ(dialogs_->opened[1].object, lamp);
  ASSERT_NE(Edit().GetObjectWindow(), nullptr);
  EXPECT_EQ(Edit().GetObjectWindow()->GetObject(), lamp);

  // Closed without a change, no undo step.
  Edit().CloseDialogs();
  // The lamp's window was never marked as changed, so the list still holds only the step left by
  // the button.
  EXPECT_EQ(Edit().GetObjectWindow(), nullptr);
  EXPECT_EQ(document_.causes, std::vector<int32_t>{154});
}

TEST_F(EditController, AWindowThatFailsToBuildOpensNothing) {
  CsoObject* button = Create(14);
  // The fake now throws from CreatePropertyWindow. OpenProperties has to absorb the exception and
  // leave no window behind.
  dialogs_->throwOnCreate = true;
  Edit().OpenProperties(Item(button), 3);
  EXPECT_EQ(Edit().GetObjectWindow(), nullptr);
  dialogs_->throwOnCreate = false;
  // The same object opens normally now, which shows that the failure left nothing that blocks a
  // later attempt.
  Edit().OpenProperties(Item(button), 3);
  EXPECT_NE(Edit().GetObjectWindow(), nullptr);
}

TEST_F(EditController, NamesAreEditedOnlyInDesignMode) {
  CsoObject* module = Create(1);
  // The properties of a module are its name, as its row in the dispatch table says, so this call
  // ends in OpenNameDialog and creates no property window.
  Edit().OpenProperties(Item(module), 3);
  ASSERT_EQ(dialogs_->names.size(), 1u);
  EXPECT_EQ(dialogs_->names[0], Item(module));
  EXPECT_EQ(Edit().GetTargetKind(), kTargetName);
  // A name target has a kind but no visual; the visual reaches the dialog as an argument instead.
  EXPECT_EQ(Edit().GetTargetVisual(), nullptr);
  EXPECT_EQ(Edit().GetSystem(), system_.get());

  system_->SetRunModeRaw(1);
  Edit().EditName(Item(module));
  EXPECT_EQ(dialogs_->names.size(), 1u);
  // The refused call also clears the name target that the first call had set.
  EXPECT_EQ(Edit().GetTargetKind(), kTargetNone);
}

TEST_F(EditController, ConditionTextsComeBackOnlyOnOKAndSoundsReportTheirChange) {
  auto* button = dynamic_cast<CsdDevice*>(Create(14));
  ASSERT_NE(button, nullptr);
  const CxxTString before = button->GetPhraseText(2);
  dialogs_->phraseToEdit = 2;
  dialogs_->editedPhrase = CxxTString(u"is squeezed");

  // answerOk starts as false, so the fake notes the phrases and returns before it writes the
  // edited one.
  EXPECT_FALSE(Edit().EditDeviceTexts(button)) << "Cancel";
  EXPECT_EQ(button->GetPhraseText(2), before);
  ASSERT_EQ(dialogs_->shownPhrases.size(), 17u) << "phrases 1 to 17 are offered";
  // Phrases are numbered from 1 and the noted list from 0, so phrase 2 is at index 1.
  EXPECT_EQ(dialogs_->shownPhrases[1], before);

  dialogs_->answerOk = true;
  EXPECT_TRUE(Edit().EditDeviceTexts(button));
  EXPECT_EQ(button->GetPhraseText(2), CxxTString(u"is squeezed"));

  document_.causes.clear();
  dialogs_->answerOk = false;
  EXPECT_FALSE(Edit().EditObjectSound(button));
  EXPECT_TRUE(document_.causes.empty());
  // The fake changes nothing in the sounds; the OK answer alone is enough for the change to be
  // reported.
  dialogs_->answerOk = true;
  EXPECT_TRUE(Edit().EditObjectSound(button));
  EXPECT_EQ(document_.causes, std::vector<int32_t>{158});
  EXPECT_FALSE(Edit().EditObjectSound(nullptr));
}

TEST_F(EditController, APictureObjectsKindIsChosenAndEveryOtherArtPictureBecomesAnImage) {
  // Makes a picture object with a media item of its own and the given kind. It returns null if the
  // object or its visual is missing, so the caller asserts all three results before using them.
  auto picture = [&](int32_t kind) {
    CsoObject* object = Create('#');
    auto* visual = object ? dynamic_cast<CsvImage*>(object->GetSceneVisual()) : nullptr;
    EXPECT_NE(visual, nullptr);
    if (!visual) return visual;
    auto* item = new CaaMedia;
    document_.media.Attach(item);
    visual->SetMedia(item);
    visual->SetKind(kind);
    return visual;
  };
  CsvImage* art1 = picture(kCsvArt);
  CsvImage* art2 = picture(kCsvArt);
  CsvImage* chosen = picture(kCsvImage);
  ASSERT_TRUE(art1 && art2 && chosen);
  ASSERT_TRUE(art1->IsArt() && art2->IsArt());

  // Cleared because building the pictures may have left causes of its own.
  document_.causes.clear();
  dialogs_->chosenKind = kCsvNote;
  EXPECT_FALSE(Edit().EditImage(chosen)) << "Cancel";
  EXPECT_TRUE(art1->IsArt() && art2->IsArt());
  EXPECT_EQ(chosen->GetKind(), kCsvImage);
  EXPECT_TRUE(document_.causes.empty());

  dialogs_->answerOk = true;
  EXPECT_TRUE(Edit().EditImage(chosen));
  // Both runs were offered kCsvImage, so the kind chosen in the cancelled run did not reach the
  // picture.
  EXPECT_EQ(dialogs_->shownKinds, (std::vector<int32_t>{kCsvImage, kCsvImage}));
  EXPECT_EQ(chosen->GetKind(), kCsvNote);
  // The two art pictures were not edited themselves, yet the OK turns them into images. All three
  // changes together make one recorded step.
  EXPECT_EQ(art1->GetKind(), kCsvImage);
  EXPECT_EQ(art2->GetKind(), kCsvImage);
  EXPECT_EQ(document_.causes, std::vector<int32_t>{157});
  // Properties on a picture in Construction mode reaches the same chooser.
  system_->GetOption().GetData().m_construction = 1;
  EXPECT_TRUE(CcdEditController::CanOpenProperties(chosen->GetOwner(), 3));
  Edit().OpenProperties(chosen, 3);
  // The chooser ran twice before, so a third entry shows that OpenProperties reached it.
  EXPECT_EQ(dialogs_->shownKinds.size(), 3u);
}
