// The calculation, sound, assign and radio send dialogs opened by the edit controller in real
// views: real input changes the sentence at once, its text follows, the dialog holds its
// layout, and the one change it reports when it goes is one undo step.
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include <string>

#include "base/files/file_spec.h"
#include "dialogs/instruction/radio_send_dialog.h"
#include "dialogs/instruction/result_dialog.h"
#include "dialogs/instruction/setter_dialog.h"
#include "dialogs/instruction/sound_dialog.h"
#include "dialogs/instruction/tests/sentence_dialog_fixture.h"
#include "editing/tools/tool_view.h"
#include "flowchart/module/module.h"
#include "flowchart/sentences/line_output.h"
#include "media/items/media.h"
#include "scene/devices/device.h"
#include "scene/values/device_value.h"
#include "uikit/app/wx_text.h"
#include "uikit/media/media_button.h"
#include "uikit/menu/popup_menu.h"
#include "uikit/testing/dialog_layout.h"
#include "views/base/view_editing.h"

namespace {

using namespace sentence_dialog_test;

// Codes for creating the test's objects: the module codes go to EditNewModule, the other two to
// CreateObjectByCode. Those written as characters are plain integers too, so '@' is 64 and 'N' is
// 78.
constexpr int32_t kSoundModule = 8;
constexpr int32_t kCalculationModule = '@';
constexpr int32_t kSetterModule = 'N';
constexpr int32_t kLightLevel = 23;
constexpr int32_t kRadioSender = 'T';

using ValueDialogs = SentenceDialogs;

CcdEditController& Ctl() { return CcdEditController::Instance(); }

// Chooses entry `entry` of a list by its arrow and the keyboard.
void ChooseEntry(wxComboBox* list, int entry) {
  // A list without a selection counts as standing at entry 0, so reaching entry 2 takes two
  // presses down.
  const int from = list->GetSelection() < 0 ? 0 : list->GetSelection();
  // Ten pixels in from the right edge hits the arrow instead of the text field.
  ClickAt(list, wxPoint(list->GetSize().x - 10, list->GetSize().y / 2));
  // Keys sent before the list is open would go to the closed control. A failed assertion here
  // leaves this helper only; the calling test runs on.
  ASSERT_TRUE(WaitForListOpen(list));
  // One of the two loops runs at most: from 0 to 2 goes down twice, from 2 to 1 goes up once.
  for (int i = from; i < entry; ++i) PressKey(WXK_DOWN);
  for (int i = entry; i < from; ++i) PressKey(WXK_UP);
  PressKey(WXK_RETURN);
}

// Replaces the text of an entry field (a text control or a list's own field).
void Retype(wxWindow* field, const char* text) {
  // A click near the left edge lands in the text, clear of a list's arrow. Selecting everything
  // then makes the first typed key replace the old text.
  ClickAt(field, wxPoint(12, field->GetSize().y / 2));
  PressKey('a', wxMOD_CONTROL);
  TypeText(text);
}

struct ResultData {
  CsdDevice* first = nullptr;
  CsdDevice* second = nullptr;
  std::string firstText, secondText;
  // Starts at -1, which is no operator, so a read that fills nothing in cannot pass for operator
  // 0.
  int32_t op = -1;
};

// Reads the sentence through the edit controller and not from the dialog's controls, so a test
// that waits on it sees what was really written. The two viewer flags are fetched because the call
// needs them, and dropped.
ResultData ReadResult() {
  ResultData r;
  CxxTString a, b;
  int32_t shown = 0, hidden = 0;
  Ctl().GetResultData(r.first, r.second, a, b, r.op, shown, hidden);
  r.firstText = a.ToStdStringUtf8();
  r.secondText = b.ToStdStringUtf8();
  return r;
}

// The operator menu chooses item `n` when the button opens it; it records where it opened.
struct OperatorChoice {
  explicit OperatorChoice(int32_t item) {
    // The chooser keeps a pointer to this object, so the object has to stay where it is until its
    // destructor takes the chooser away.
    CaaPopupMenu::SetTestChooser([this, item](const CaaPopupMenu& menu) {
      items = menu.GetItemCount();
      at = wxPoint(menu.GetX(), menu.GetY());
      // `item` is a position in the menu, while the chooser has to answer with a command id.
      return menu.GetItemId(item);
    });
  }
  ~OperatorChoice() { CaaPopupMenu::SetTestChooser(nullptr); }
  int32_t items = 0;
  wxPoint at;
};

TEST_F(ValueDialogs, ACalculationTakesATypedNumberAndAnOperatorFromThePictureMenu) {
  CsmModule* edited = EditNewModule(kCalculationModule);
  ASSERT_NE(edited, nullptr);
  ASSERT_EQ(Line().GetKind(), 14);
  // Taken before the dialog opens, as the text that a single undo has to bring back at the end.
  const std::string before = Text();
  Ctl().EditResult(Visual(edited), Visual(edited));
  auto* dialog = WaitForDialog<CdgIResult>();
  ASSERT_NE(dialog, nullptr);
  auto* first = wxDynamicCast(dialog->FindWindow(CdgIResult::kIdFirst), wxComboBox);
  auto* second = wxDynamicCast(dialog->FindWindow(CdgIResult::kIdSecond), wxComboBox);
  auto* button = wxDynamicCast(dialog->FindWindow(CdgIResult::kIdOperator), wxButton);
  ASSERT_TRUE(first && second && button);
  EXPECT_TRUE(button->GetBitmap().IsOk()) << "the plus picture shows";
  EXPECT_TRUE(first->IsShown());
  Shot(dialog, "result_dialog_638");
  EXPECT_TRUE(DialogLayoutHolds(dialog));
  EXPECT_FALSE(dialog->Link().changed) << "opening changes nothing";

  Retype(second, "12");
  ASSERT_TRUE(WaitFor([] { return ReadResult().secondText == "12"; })) << ReadResult().secondText;
  // An operand that is a number has no object.
  EXPECT_EQ(ReadResult().second, nullptr);
  EXPECT_EQ(second->GetString(second->GetCount() - 1), "12") << "the number is the last entry";
  EXPECT_NE(Text().find("12"), std::string::npos) << Text();

  {
    // The block limits how long the chooser is installed. The next one is made after this one is
    // destroyed, since the destructor clears whatever chooser is set.
    OperatorChoice abs(4);
    // Worked out before the click, because choosing ABS hides the first operand and the new layout
    // may move the button. GetBottomLeft is the last pixel row inside the rectangle, so one more
    // is the first row below it: top 100 with height 30 gives 129, then 130.
    const wxPoint below = button->GetScreenRect().GetBottomLeft() + wxPoint(0, 1);
    ClickAt(button, Middle(button));
    ASSERT_TRUE(WaitFor([] { return ReadResult().op == 4; })) << ReadResult().op;
    EXPECT_EQ(abs.items, 10);
    EXPECT_EQ(abs.at, below) << "the menu opens below its button";
  }
  // Operator 4 is one of those for which TakesSecondOnly holds, so the first list has to go.
  ASSERT_TRUE(WaitFor([&] { return !first->IsShown(); })) << "ABS takes one operand";
  EXPECT_TRUE(DialogLayoutHolds(dialog));
  {
    OperatorChoice mod(7);
    ClickAt(button, Middle(button));
    ASSERT_TRUE(WaitFor([] { return ReadResult().op == 7; })) << ReadResult().op;
  }
  ASSERT_TRUE(WaitFor([&] { return first->IsShown(); })) << "MOD takes both";
  // The typed number has to survive both changes of operator.
  EXPECT_EQ(ReadResult().secondText, "12");
  // The dialog reports its change as it closes, so the undo check has to come after this.
  CloseWithEscape();
  ExpectOneUndoBringsBack(before);
}

TEST_F(ValueDialogs, ACalculationOperandIsAValueOrTheNumberInTheLastEntry) {
  auto* level = dynamic_cast<CsdDevice*>(doc.GetSystem()->CreateObjectByCode(kLightLevel));
  ASSERT_NE(level, nullptr);
  CsmModule* edited = EditNewModule(kCalculationModule);
  ASSERT_NE(edited, nullptr);
  // AddResultOperand takes the object's visual, which may appear some time after the object is
  // created.
  ASSERT_TRUE(WaitFor([&] { return Visual(level) != nullptr; }));
  // Both operands start as numbers, 3 and 4, so that one of them is then replaced by the light
  // level.
  ASSERT_TRUE(edited->SetResultSettings(nullptr, nullptr, CxxTString(u"3"), CxxTString(u"4"), 0,
                                        1, 0));
  ASSERT_TRUE(edited->AddResultOperand(Visual(level)));
  doc.ApplyChange(nullptr, 1);
  Ctl().EditResult(Visual(edited), Visual(edited));
  auto* dialog = WaitForDialog<CdgIResult>();
  ASSERT_NE(dialog, nullptr);
  // This snapshot records which operand took the light level. The test does not assume a side; the
  // later checks use `was` to keep looking at the same one, even after its object has become null.
  const ResultData was = ReadResult();
  wxComboBox* list = wxDynamicCast(
      dialog->FindWindow(was.first ? CdgIResult::kIdFirst : CdgIResult::kIdSecond), wxComboBox);
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(was.first == level || was.second == level);
  // At least the object and the number entry that closes the list.
  ASSERT_GE(list->GetCount(), 2u);
  EXPECT_TRUE(list->GetValue().IsSameAs(CaaToWx(level->GetName().Std()), false))
      << "the operand's object is chosen: " << list->GetValue();
  // The last entry: the number again.
  ChooseEntry(list, static_cast<int>(list->GetCount()) - 1);
  // Choosing the number entry has to drop the object, not just change the text.
  ASSERT_TRUE(WaitFor([&] { return (was.first ? ReadResult().first : ReadResult().second) == nullptr; }));
  EXPECT_EQ(was.first ? ReadResult().firstText : ReadResult().secondText,
            list->GetString(list->GetCount() - 1).ToStdString());
  // And back to the light level.
  int levelAt = -1;
  // The last entry is left out because it holds the number. Writing n + 1 < count also avoids the
  // unsigned wrap that count - 1 would have on an empty list.
  for (unsigned n = 0; n + 1 < list->GetCount(); ++n)
    if (list->GetString(n).IsSameAs(CaaToWx(level->GetName().Std()), false))
      levelAt = static_cast<int>(n);
  ASSERT_GE(levelAt, 0);
  ChooseEntry(list, levelAt);
  ASSERT_TRUE(WaitFor([&] { return (was.first ? ReadResult().first : ReadResult().second) == level; }));
  CloseWithEscape();
}

struct SoundData {
  int32_t repeat = -1;
  CaaMedia* media = nullptr;
};

SoundData ReadSound() {
  SoundData s;
  int32_t shown = 0, hidden = 0;
  Ctl().GetSoundData(s.repeat, s.media, shown, hidden);
  return s;
}

// Cuts after the last slash or backslash, so "a/b.wav" gives "b.wav"; a path with neither comes
// back whole. Comparing names leaves the folder out of the check.
std::string FileName(const CxxFileSpec& file) {
  const std::u16string path = file.Path();
  const size_t cut = path.find_last_of(u"\\/");
  return CxxTString(cut == std::u16string::npos ? path : path.substr(cut + 1)).ToStdStringUtf8();
}

TEST_F(ValueDialogs, ASoundChosenFromTheListIsTheSentencesUntilRemoved) {
  // The test uses sound 1, the second one, so a single sound would not be enough.
  ASSERT_GT(Ctl().LoadSounds(), 1) << "the program folder has its sounds";
  CxxFileSpec wanted;
  CxxTString wantedName;
  ASSERT_TRUE(Ctl().GetSound(1, wanted, wantedName));
  CsmModule* edited = EditNewModule(kSoundModule);
  ASSERT_NE(edited, nullptr);
  const std::string before = Text();
  Ctl().EditSound(Visual(edited), Visual(edited));
  auto* dialog = WaitForDialog<CdgISound>();
  ASSERT_NE(dialog, nullptr);
  auto* list = wxDynamicCast(dialog->FindWindow(CdgISound::kIdSounds), wxComboBox);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->GetStringSelection(), "Choose sound...");
  // The closed list has one entry more than there are sounds, for the placeholder.
  EXPECT_EQ(static_cast<int>(list->GetCount()), Ctl().LoadSounds() + 1);
  EXPECT_FALSE(dialog->FindWindow(CdgISound::kIdRemove)->IsEnabled()) << "nothing to remove";
  EXPECT_TRUE(dialog->FindWindow(CdgISound::kIdBrowse)->IsEnabled());
  Shot(dialog, "sound_dialog_629");
  EXPECT_TRUE(DialogLayoutHolds(dialog));
  EXPECT_FALSE(dialog->Link().changed) << "opening changes nothing";

  // The drop-down holds the sounds only: the second sound is one row down from the first.
  ChooseEntry(list, 1);
  ASSERT_TRUE(WaitFor([] { return ReadSound().media != nullptr; }));
  EXPECT_EQ(FileName(ReadSound().media->GetFile()), FileName(wanted));
  EXPECT_EQ(list->GetStringSelection().ToStdString(), wantedName.ToStdStringUtf8());
  // The sentence's own text has to show the sound too, not only its stored data.
  EXPECT_NE(Text(), before) << Text();
  ASSERT_TRUE(WaitFor([&] { return dialog->FindWindow(CdgISound::kIdRemove)->IsEnabled(); }));

  auto* repeat = wxDynamicCast(dialog->FindWindow(CdgISound::kIdRepeat), wxCheckBox);
  ASSERT_NE(repeat, nullptr);
  // The check expects the opposite of whatever was stored, so it does not depend on the default
  // for repeating.
  const int32_t wasRepeat = ReadSound().repeat;
  EXPECT_EQ(repeat->GetValue(), wasRepeat != 0);
  // Eight pixels in from the left hits the box itself.
  ClickAt(repeat, wxPoint(8, repeat->GetSize().y / 2));
  ASSERT_TRUE(WaitFor([&] { return ReadSound().repeat == (wasRepeat ? 0 : 1); }));

  wxWindow* remove = dialog->FindWindow(CdgISound::kIdRemove);
  ClickAt(remove, Middle(remove));
  ASSERT_TRUE(WaitFor([] { return ReadSound().media == nullptr; }));
  // With the media gone the list has to fall back to the placeholder, not keep the removed sound's
  // name.
  EXPECT_EQ(list->GetStringSelection(), "Choose sound...");
  CloseWithEscape();
  ExpectOneUndoBringsBack(before);
}

struct SetterData {
  CsdDevice* target = nullptr;
  CsdDevice* source = nullptr;
  int32_t action = -1, kind = -1, from = 0, to = 0;
  std::string text;
  double number = 0;
};

// Reads the settings straight from the module, past the dialog and the controller. Action and kind
// start at -1, which is a value of neither enum.
SetterData ReadSetter(CsmModule* module) {
  SetterData s;
  CxxTString text;
  int32_t shown = 0, hidden = 0;
  module->GetSetterSettings(s.target, s.action, s.kind, s.from, s.to, s.source, text, s.number,
                            shown, hidden);
  s.text = text.ToStdStringUtf8();
  return s;
}

TEST_F(ValueDialogs, AnAssignSetsATypedNumberOrTextAndIncreasesByOneFromNothing) {
  CsmModule* edited = EditNewModule(kSetterModule);
  ASSERT_NE(edited, nullptr);
  ASSERT_EQ(Line().GetKind(), 15);
  const std::string before = Text();
  Ctl().EditSetter(Visual(edited), Visual(edited));
  auto* dialog = WaitForDialog<CdgISetter>();
  ASSERT_NE(dialog, nullptr);
  auto* actions = wxDynamicCast(dialog->FindWindow(CdgISetter::kIdAction), wxComboBox);
  auto* kinds = wxDynamicCast(dialog->FindWindow(CdgISetter::kIdValueKind), wxComboBox);
  ASSERT_TRUE(actions && kinds);
  ASSERT_EQ(actions->GetCount(), 4u);
  // `module` is the fixture's module, where the setter's values are read; `edited` serves here to
  // find the visual to open. A missing target gives an empty name.
  const std::string name = ReadSetter(module).target
                               ? ReadSetter(module).target->GetName().ToStdStringUtf8()
                               : std::string();
  // Row 2 is the increase, although its action value is 1.
  EXPECT_EQ(actions->GetString(2).ToStdString(), "Increase " + name + " by");
  EXPECT_TRUE(kinds->IsShown());
  // A new sentence is neither random nor boolean, so both of those rows start hidden.
  EXPECT_FALSE(dialog->FindWindow(CdgISetter::kIdFrom)->IsShown());
  EXPECT_FALSE(dialog->FindWindow(CdgISetter::kIdTrue)->IsShown());
  Shot(dialog, "setter_dialog_642");
  EXPECT_TRUE(DialogLayoutHolds(dialog));
  EXPECT_FALSE(dialog->Link().changed) << "opening changes nothing";

  // "abc" does not parse as a number and makes the kind text; the "0" typed next turns it back
  // into a number and sets up the step rule checked below.
  Retype(kinds, "abc");
  ASSERT_TRUE(WaitFor([&] { return ReadSetter(module).text == "abc"; })) << ReadSetter(module).text;
  EXPECT_EQ(ReadSetter(module).kind, CdgISetter::kText);
  Retype(kinds, "0");
  ASSERT_TRUE(WaitFor([&] { return ReadSetter(module).kind == CdgISetter::kNumber; }));
  EXPECT_EQ(ReadSetter(module).number, 0);

  // Increasing by 0 would do nothing: it becomes 1.
  ChooseEntry(actions, 2);
  ASSERT_TRUE(WaitFor([&] { return ReadSetter(module).action == CdgISetter::kIncrease; }));
  // The number and its text are stored separately, so both are checked, and the field after them.
  EXPECT_EQ(ReadSetter(module).number, 1);
  EXPECT_EQ(ReadSetter(module).text, "1");
  ASSERT_TRUE(WaitFor([&] { return kinds->GetValue() == "1"; })) << kinds->GetValue();

  // A random number: the range row instead of the value row, stored in order.
  ChooseEntry(actions, 1);
  ASSERT_TRUE(WaitFor([&] { return ReadSetter(module).kind == CdgISetter::kRandom; }));
  // The row for a random number has action 3 in the dialog but reaches the module as kSet with
  // kind kRandom.
  EXPECT_EQ(ReadSetter(module).action, CdgISetter::kSet);
  // The row appears once the dialog has been laid out again; typing into it before that would miss
  // the field.
  ASSERT_TRUE(WaitFor([&] { return dialog->FindWindow(CdgISetter::kIdFrom)->IsShownOnScreen(); }));
  EXPECT_FALSE(kinds->IsShown());
  // Laid out at the size the window manager gave it for the new row.
  ASSERT_TRUE(WaitUntilSettled(dialog));
  EXPECT_TRUE(DialogLayoutHolds(dialog));
  Shot(dialog, "setter_dialog_642_random");
  Retype(dialog->FindWindow(CdgISetter::kIdFrom), "9");
  Retype(dialog->FindWindow(CdgISetter::kIdTo), "3");
  // The dialog passes on 9 and 3 as typed, and the module gives back 3 and 9, so the ordering is
  // done on the module's side.
  ASSERT_TRUE(WaitFor([&] { return ReadSetter(module).from == 3 && ReadSetter(module).to == 9; }))
      << ReadSetter(module).from << " " << ReadSetter(module).to;
  EXPECT_NE(Text().find("random"), std::string::npos) << Text();
  CloseWithEscape();
  ExpectOneUndoBringsBack(before);
}

// The pupil's way in: the module chosen with a click, then a click on its kind label.
class ValueDialogsByClick : public ValueDialogs {
 protected:
  // Turns the centre of a rectangle in the view's logical units into a device point to click: left
  // 10 and right 30 give 20 before the conversion, which changes the point in place.
  wxPoint Client(RECT r) const {
    POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    View()->LPtoDPPoint(p);
    return wxPoint(p.x, p.y);
  }
  template <typename T>
  bool OpensOnItsKindLabel(int32_t code) {
    CsmModule* edited = EditNewModule(code);
    // Failures are returned as false, because an ASSERT macro can be used only in a function that
    // returns void.
    if (!edited) return false;
    CsvRoot* visual = Visual(edited);
    // The first click chooses the module. The label's rectangle is asked for after that, so it is
    // the one that holds for the chosen module.
    ClickAt(View(), Client(CsvVisualOf(visual)->GetRect()));
    ClickAt(View(), Client(CcvEditingOf(*View()).GetPartRect(CsvVisualOf(visual), kCsvPort4)));
    T* dialog = WaitForDialog<T>();
    if (!dialog) return false;
    CloseWithEscape();
    return true;
  }
};

TEST_F(ValueDialogsByClick, EachOpensFromItsModulesKindLabel) {
  // EXPECT lets the other dialogs be tried even when one does not open.
  EXPECT_TRUE(OpensOnItsKindLabel<CdgIResult>(kCalculationModule));
  EXPECT_TRUE(OpensOnItsKindLabel<CdgISound>(kSoundModule));
  EXPECT_TRUE(OpensOnItsKindLabel<CdgISetter>(kSetterModule));
}

TEST(AssignRange, TheArrowsWrapAtBothEnds) {
  EXPECT_EQ(CdgISetter::StepRange(CdgISetter::kRangeTop, true), 0);
  EXPECT_EQ(CdgISetter::StepRange(0, false), CdgISetter::kRangeTop);
  EXPECT_EQ(CdgISetter::StepRange(4, true), 5);
  EXPECT_EQ(CdgISetter::StepRange(4, false), 3);
  // A value below the range also goes to the top when stepped down.
  EXPECT_EQ(CdgISetter::StepRange(-3, false), CdgISetter::kRangeTop);
}

struct RadioData {
  CsoObject* source = nullptr;
  std::string label, message;
};

// Splits the output's value into its source object, label and message; a null source means the
// message was typed.
RadioData ReadRadio(CsmLineOutput* action) {
  RadioData r;
  CxxTString label, message;
  action->Value().GetTextParts(r.source, label, message);
  r.label = label.ToStdStringUtf8();
  r.message = message.ToStdStringUtf8();
  return r;
}

TEST_F(ValueDialogs, ARadioSendTakesATypedMessageCutToNineteenAndALabelForNumbers) {
  auto* sender = dynamic_cast<CsdDevice*>(doc.GetSystem()->CreateObjectByCode(kRadioSender));
  auto* level = dynamic_cast<CsdDevice*>(doc.GetSystem()->CreateObjectByCode(kLightLevel));
  ASSERT_TRUE(sender && level);
  doc.ApplyChange(nullptr, 1);
  // Both visuals are needed: the sender's to add the output, the light level's for the object to
  // be there as a source.
  ASSERT_TRUE(WaitFor([&] { return Visual(sender) && Visual(level); }));
  bool added = false;
  CsmLineOutput* action = module->AddOutputToLine(Visual(sender), added);
  ASSERT_NE(action, nullptr);
  doc.ApplyChange(nullptr, 1);
  // Taken after the output has been added, so the undo at the end has to bring back the new line
  // and not the empty one.
  const std::string before = Text();
  Ctl().OpenOutput(Visual(module), action, Visual(sender));
  auto* dialog = WaitForDialog<CdgIOutMRadioTX>();
  ASSERT_NE(dialog, nullptr);
  auto* list = wxDynamicCast(dialog->FindWindow(CdgIOutMRadioTX::kIdMessage), wxComboBox);
  wxWindow* label = dialog->FindWindow(CdgIOutMRadioTX::kIdLabel);
  ASSERT_TRUE(list && label);
  EXPECT_FALSE(dialog->FindWindow(CdgIOutMRadioTX::kIdSendSerial)->IsShown());
  EXPECT_FALSE(dialog->FindWindow(CdgIOutMRadioTX::kIdGroup)->IsShown());
  // Sources are listed by their name in brackets, which sets them apart from a typed message of
  // the same name.
  const std::string levelEntry = "(" + level->GetName().ToStdStringUtf8() + ")";
  int levelAt = -1;
  for (unsigned n = 0; n < list->GetCount(); ++n)
    if (list->GetString(n).ToStdString() == levelEntry) levelAt = static_cast<int>(n);
  ASSERT_GE(levelAt, 0) << "the light level is a source";
  Shot(dialog, "radio_send_dialog_673");
  EXPECT_TRUE(DialogLayoutHolds(dialog));
  EXPECT_FALSE(dialog->Link().changed) << "opening changes nothing";

  Retype(list, "hello");
  ASSERT_TRUE(WaitFor([&] { return ReadRadio(action).message == "hello"; }))
      << ReadRadio(action).message;
  EXPECT_EQ(ReadRadio(action).source, nullptr);
  // The label follows the kind of message: off for a word, on for a number such as 12, and on
  // again for a sensor's value.
  EXPECT_FALSE(label->IsEnabled()) << "a word needs no label";
  EXPECT_NE(Text().find("hello"), std::string::npos) << Text();

  Retype(list, "12");
  ASSERT_TRUE(WaitFor([&] { return ReadRadio(action).message == "12"; }));
  EXPECT_TRUE(label->IsEnabled()) << "a number gets a label";
  Retype(label, "temp");
  ASSERT_TRUE(WaitFor([&] { return ReadRadio(action).label == "temp"; }));

  // The 25 letters a to y are typed; the first 19 end at s. The sentence and the field are both
  // checked, since the field has to show the cut as well.
  Retype(list, "abcdefghijklmnopqrstuvwxy");
  ASSERT_TRUE(WaitFor([&] { return ReadRadio(action).message == "abcdefghijklmnopqrs"; }))
      << ReadRadio(action).message;
  EXPECT_EQ(list->GetValue(), "abcdefghijklmnopqrs");

  // levelAt was found before the typing, so this also needs the typed messages to have left the
  // source at its place.
  ChooseEntry(list, levelAt);
  ASSERT_TRUE(WaitFor([&] { return ReadRadio(action).source == level; }));
  EXPECT_TRUE(label->IsEnabled()) << "a sensor's value gets a label";
  CloseWithEscape();
  ExpectOneUndoBringsBack(before);
}

TEST(RadioSendEntry, TheLastEntryIsTheMessageWithoutItsQuotes) {
  EXPECT_EQ(CdgIOutMRadioTX::MessageOfEntry(CxxTString(u"\"hello\"")).ToStdStringUtf8(), "hello");
  // Blanks before the opening quote and whatever follows the closing one are dropped, line break
  // included, while the blank inside the quotes stays.
  EXPECT_EQ(CdgIOutMRadioTX::MessageOfEntry(CxxTString(u"  \"a b\" \nmore")).ToStdStringUtf8(),
            "a b");
  // Text without quotes is taken as it is and still cut: 26 letters become 19.
  EXPECT_EQ(CdgIOutMRadioTX::MessageOfEntry(CxxTString(u"abcdefghijklmnopqrstuvwxyz"))
                .ToStdStringUtf8(),
            "abcdefghijklmnopqrs");
}

}  // namespace
