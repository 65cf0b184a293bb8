/*
 * Tests how the edit controller reads and changes the parts of a flowchart sentence: device
 * conditions, time parts and outputs. The fixture makes one module, and its helpers put a part
 * into the current line and open it, which sets the controller's target. The accessors for texts,
 * values and choice lists work on that target, so a part has to be opened before they are called.
 * FakeDialogs records the instruction dialogs instead of showing them.
 */
#include <gtest/gtest.h>

#include "editing/choice/tests/editing_strings.h"
#include "editing/edit/edit_controller.h"
#include "editing/edit/tests/edit_fakes.h"
#include "flowchart/conditions/conditions.h"
#include "flowchart/sentences/line.h"
#include "scene/devices/device.h"
#include "shell/tests/parts/parts_fixture.h"

namespace {

// These two go to AddDeviceToLine as its last argument and decide whether the device lands in the
// start or the end pair of the sentence.
constexpr int32_t kStartPair = 12;
constexpr int32_t kEndPair = 13;

class SentenceEditing : public PartsTest {
 protected:
  void SetUp() override {
    PartsTest::SetUp();
    dialogs_ = std::make_unique<FakeDialogs>(system_.get());
    module_ = dynamic_cast<CsmModule*>(Create(1));
    // A fatal failure in SetUp makes gtest skip the test body, so the helpers can use module_
    // without checking it.
    ASSERT_NE(module_, nullptr);
    CcdEditController::Instance().ResetTarget();
  }
  void TearDown() override {
    // The target can refer to a part of the module's line, so it is dropped before the dialogs and
    // the base fixture go.
    CcdEditController::Instance().ResetTarget();
    dialogs_.reset();
    PartsTest::TearDown();
  }
  CcdEditController& Edit() { return CcdEditController::Instance(); }
  CsvRoot* Item(CsoObject* object) { return object->GetSceneVisual(); }
  // Looks up the current line at each call, so it follows the module if that line changes. The
  // module must have a current line.
  CsmLine& Line() { return *module_->GetCurrentLine(); }
  // Puts the device into a pair of the current sentence and edits that part.
  CsmCondition* Attach(CsoObject* device, int32_t pair) {
    CsmCondition* part = module_->AddDeviceToLine(Item(device), 0, pair);
    // EXPECT rather than ASSERT, because the bare return inside ASSERT does not compile in a
    // function that returns a value.
    EXPECT_NE(part, nullptr);
    Edit().OpenLinkProperties(Item(module_), part, Item(device));
    return part;
  }
  // A time part in the chosen pair of the current sentence, being edited.
  CsmCondition* TimePart(bool endPair, int32_t n) {
    CsmBiCondition& pair = endPair ? Line().EndCondition() : Line().StartCondition();
    CsmCondition* part = pair.GetCondition(n);
    // Set before the part is opened, so that the controller sees a time part and makes it a
    // kTargetTimePart. There is no device, hence the null below.
    part->SetKind(CsmKindTime);
    Edit().OpenLinkProperties(Item(module_), part, nullptr);
    return part;
  }

  EditingStrings strings_;
  FakeViews views_;
  std::unique_ptr<FakeDialogs> dialogs_;
  CsmModule* module_ = nullptr;
};

}  // namespace

TEST_F(SentenceEditing, ADevicePartOpensTheConditionEditorWithItsTestMarked) {
  CsoObject* button = Create(14);
  CsmCondition* part = Attach(button, kStartPair);
  part->SetTestKind(3);
  // Attach already opened the part, but before its test kind was set. Opening it again builds the
  // choices with test 3 marked.
  Edit().OpenLinkProperties(Item(module_), part, Item(button));
  EXPECT_EQ(Edit().GetTargetKind(), kTargetDevicePart);
  EXPECT_EQ(Edit().GetPart(), part);
  EXPECT_EQ(Edit().GetTargetModule(), module_);
  EXPECT_EQ(dialogs_->instructions.back(), kTargetDevicePart);
  ASSERT_FALSE(Edit().GetChoices().empty());
  int32_t marked = 0;
  for (const auto& item : Edit().GetChoices()) {
    if (item.marked) {
      ++marked;
      EXPECT_EQ(item.value, 3);
    }
  }
  // Counting the marks rules out both a list with none and a list with several.
  EXPECT_EQ(marked, 1);
}

TEST_F(SentenceEditing, TriggerTextsNameThePairAndTheDevice) {
  CsoObject* button = Create(14);
  Attach(button, kStartPair);
  CxxTString text;
  ASSERT_TRUE(Edit().GetPartText(0, text));
  EXPECT_EQ(text.Std(), u"Start when the " +
                            dynamic_cast<CsdDevice*>(button)->GetSubjectName().Std());

  // Two devices of one subject name are named in full, without "the".
  auto* first = dynamic_cast<CsoEntity*>(Create(14));
  auto* second = dynamic_cast<CsoEntity*>(Create(14));
  first->SetName(u"button");
  second->SetName(u"button");
  Line().SetKind(12, true);  // Pause
  // Both devices go into the end pair: the first becomes part 0 and the second part 1, which are
  // the numbers given to GetPartText below.
  module_->AddDeviceToLine(Item(first), 0, kEndPair);
  CsmCondition* part = module_->AddDeviceToLine(Item(second), 0, kEndPair);
  ASSERT_NE(part, nullptr);
  Edit().OpenLinkProperties(Item(module_), part, Item(second));
  ASSERT_TRUE(Edit().GetPartText(0, text));
  // The shared subject name could not tell the two apart, so the display names are used. The
  // opening words belong to part 0 only; part 1 is the bare name.
  EXPECT_EQ(text.Std(), u"Wait until " + first->GetDisplayName().Std());
  ASSERT_TRUE(Edit().GetPartText(1, text));
  EXPECT_EQ(text.Std(), second->GetDisplayName().Std());
}

TEST_F(SentenceEditing, TimePartsReadByWhereTheySit) {
  struct Case {
    int32_t kind;
    bool endPair;
    int32_t n;
    const char16_t* prefix;
    const char16_t* suffix;
  };
  // Only part 0 of a pair carries opening words, so the rows with n = 1 expect an empty prefix.
  // The Pause row has wording of its own on both sides of the number.
  const Case cases[] = {
      {1, false, 0, u"Start when", u"seconds have elapsed"},
      {1, false, 1, u"", u"seconds have elapsed"},
      {1, true, 0, u"Continue until", u"seconds have elapsed"},
      {1, true, 1, u"", u"seconds have elapsed"},
      {12, true, 0, u"Wait for", u"seconds"},
  };
  for (const auto& c : cases) {
    // The rows share one line, so each sets the sentence kind before it fetches its part.
    Line().SetKind(c.kind, true);
    CsmCondition* part = TimePart(c.endPair, c.n);
    // Set on the part after it was opened, so reading 2500 back shows that the controller looks at
    // the part itself and not at a copy taken on opening. The 4000 written below travels the other
    // way.
    part->SetTime(2500);
    EXPECT_EQ(Edit().GetTargetKind(), kTargetTimePart);
    CxxTString prefix, suffix;
    EXPECT_EQ(Edit().GetPartValue4(c.n, prefix, suffix), 2500u) << c.kind << c.endPair << c.n;
    EXPECT_EQ(prefix.Std(), c.prefix) << c.kind << c.endPair << c.n;
    EXPECT_EQ(suffix.Std(), c.suffix) << c.kind << c.endPair << c.n;
    EXPECT_TRUE(Edit().SetPartValue4(c.n, 4000));
    EXPECT_EQ(part->GetTime(), 4000u);
    // A time part is no pulse part.
    EXPECT_EQ(Edit().GetPartValue6(c.n), 1u);
    EXPECT_FALSE(Edit().SetPartValue6(c.n, 3));
  }
}

TEST_F(SentenceEditing, WithoutATargetEveryAccessorAnswersItsDefault) {
  Edit().ResetTarget();
  CxxTString prefix, suffix, text;
  EXPECT_EQ(Edit().GetTargetModule(), nullptr);
  // The defaults are not zero: 1000 for this value and 1 for the next. The setters refuse with
  // false instead of storing anything for later.
  EXPECT_EQ(Edit().GetPartValue4(0, prefix, suffix), 1000u);
  EXPECT_EQ(Edit().GetPartValue6(0), 1u);
  EXPECT_FALSE(Edit().SetPartValue4(0, 10));
  EXPECT_FALSE(Edit().GetPartText(0, text));
  EXPECT_FALSE(Edit().CommitValueDevice());
  CxxTString message;
  int32_t shown = 0, only = 0;
  EXPECT_FALSE(Edit().GetMessageData(message, shown, only));
  // These two texts have no way to report failure, so they come back whole and end in a question
  // mark.
  EXPECT_EQ(Edit().GetCountText().Std(), u"Count events when the sensor?");
  EXPECT_EQ(Edit().GetRecordDataText().Std(), u"Record data from sensor?");
}

TEST_F(SentenceEditing, OutputsOpenTheirDialogByDeviceKind) {
  struct Case {
    int32_t code;
    int32_t target;
  };
  // The last row is the opposite case: code 27, a lamp, opens no dialog and leaves no target.
  const Case cases[] = {{32, kTargetOutMotor}, {71, kTargetOutLEDs}, {80, kTargetOutServo180},
                        {84, kTargetOutRadioTX}, {27, kTargetNone}};
  for (const auto& c : cases) {
    CsoObject* device = Create(c.code);
    bool added = false;
    Line().SetKind(1, true);
    CsmLineOutput* action = module_->AddOutputToLine(Item(device), added);
    ASSERT_NE(action, nullptr) << c.code;
    // Cleared after the setup, so what is found below comes from OpenOutput. Without this the
    // lamp's row would still see the target and the dialog of the row before it.
    Edit().ResetTarget();
    dialogs_->instructions.clear();
    Edit().OpenOutput(Item(module_), action, Item(device));
    EXPECT_EQ(Edit().GetTargetKind(), c.target) << c.code;
    if (c.target == kTargetNone) {
      EXPECT_TRUE(dialogs_->instructions.empty()) << c.code;
    } else {
      EXPECT_EQ(Edit().GetOutputPart(), action);
    }
  }
}

TEST_F(SentenceEditing, ObjectListsSkipTheEditedDeviceAndOfferNoneFirst) {
  CsoObject* lamp = Create(27);
  Create(14);
  bool added = false;
  CsmLineOutput* action = module_->AddOutputToLine(Item(lamp), added);
  ASSERT_NE(action, nullptr);
  Edit().OpenOutput(Item(module_), action, Item(lamp));
  // The lamp is a plain output, so no dialog opens; record the target by another output.
  CsoObject* motor = Create(32);
  CsmLineOutput* motorAction = module_->AddOutputToLine(Item(motor), added);
  Edit().OpenOutput(Item(module_), motorAction, Item(motor));
  ASSERT_EQ(Edit().GetTargetKind(), kTargetOutMotor);

  CcdChoiceList list;
  CsoObject* object = motor;
  // Neither a valid index nor the expected -1, so the check below proves that the call wrote it.
  int32_t index = -5;
  ASSERT_TRUE(Edit().FillObjectChoice(&list, object, index, true));
  ASSERT_FALSE(list.empty());
  EXPECT_EQ(list[0].text.Std(), u"(none)");
  EXPECT_EQ(index, -1);  // the edited device is never listed
  for (const auto& item : list)
    EXPECT_NE(item.text.Std(), dynamic_cast<CsoEntity*>(motor)->GetDisplayName().Std());
  // Without a list to fill, the call turns the index into an object. Index 0 is the "(none)"
  // entry, so the lamp set here must be replaced by null.
  index = 0;
  object = lamp;
  ASSERT_TRUE(Edit().FillObjectChoice(nullptr, object, index, false));
  EXPECT_EQ(object, nullptr);
}

TEST_F(SentenceEditing, AConditionTextNamesTheComparedObjectAndWhetherTheTestCompares) {
  CsoObject* button = Create(14);
  CsoObject* other = Create(14);
  CsmCondition* part = Attach(button, kStartPair);
  part->SetTestKind(3);
  int32_t op = 0, test = 0;
  // object and compares start out as the opposite of what is expected, so the checks pass only if
  // the call writes both.
  CsoObject* object = other;
  CxxTString operand, text;
  bool compares = true;
  ASSERT_TRUE(Edit().GetConditionText(0, op, test, object, operand, compares, text));
  EXPECT_EQ(test, 3);
  EXPECT_EQ(object, nullptr);
  EXPECT_FALSE(compares) << "test 3 compares with nothing";
  ASSERT_FALSE(text.Std().empty());
  EXPECT_EQ(text.Std().back(), u'.');
  // Test 7 compares with an operand; the operand set through the pair part comes back.
  ASSERT_TRUE(Edit().SetLinePart(0, 4, 7, other, CxxTString(u"3")));
  ASSERT_TRUE(Edit().GetConditionText(0, op, test, object, operand, compares, text));
  EXPECT_EQ(test, 7);
  EXPECT_TRUE(compares);
  EXPECT_EQ(object, other);
  // Even with the part still in the sentence, the text cannot be had once the controller has no
  // target.
  Edit().ResetTarget();
  EXPECT_FALSE(Edit().GetConditionText(0, op, test, object, operand, compares, text));
}
