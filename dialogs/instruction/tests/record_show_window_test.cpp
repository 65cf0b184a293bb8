// The memory, logger and message dialogs opened by the edit controller in real views: what a memory
// without a sensor shows, every keystroke of a message rewriting the sentence's text, and the
// viewer section storing the sentence's viewer flags.
#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/textctrl.h>

#include <string>
#include <utility>

#include "dialogs/instruction/logger_dialog.h"
#include "dialogs/instruction/memory_dialog.h"
#include "dialogs/instruction/message_dialog.h"
#include "dialogs/instruction/tests/sentence_dialog_fixture.h"
#include "flowchart/conditions/conditions.h"
#include "flowchart/module/module.h"

namespace {

using namespace sentence_dialog_test;

// Opens the message, memory and logger dialogs through the edit controller on a freshly made
// module, works them with real clicks and keys, and reads the result back from the controller, the
// module or the sentence text. Each test makes its module with EditNewModule, which also points
// the fixture's `module` at it, so that Text() follows the edited sentence. Input is handled by
// the event loop, so results are awaited with WaitFor before they are compared. Tests that check
// undo take the text before opening the dialog and compare it after closing.
constexpr int32_t kMemoryModule = 6;
constexpr int32_t kMessageModule = 7;
constexpr int32_t kLoggerModule = 9;

using RecordShowDialogs = SentenceDialogs;

struct MessageData {
  std::string text;
  int32_t shown = -1;
  int32_t hidden = -1;
};

// Reads through the controller, so it needs a dialog's target to be set. The flags start at -1,
// which lets a caller tell a flag that was stored from one that was never filled in.
MessageData ReadMessage() {
  MessageData data;
  CxxTString text;
  CcdEditController::Instance().GetMessageData(text, data.shown, data.hidden);
  data.text = text.ToStdStringUtf8();
  return data;
}

TEST_F(RecordShowDialogs, EveryKeystrokeRewritesTheMessageAndAnEmptyOneIsStoredEmpty) {
  CsmModule* edited = EditNewModule(kMessageModule);
  ASSERT_NE(edited, nullptr);
  CcdEditController::Instance().EditMessage(Visual(edited), Visual(edited));
  auto* dialog = WaitForDialog<CdgIMessage>();
  ASSERT_NE(dialog, nullptr);
  auto* edit = wxDynamicCast(dialog->FindWindow(CdgIMessage::kIdText), wxTextCtrl);
  ASSERT_NE(edit, nullptr);
  EXPECT_TRUE(dialog->FindWindow(kIdViewerArrow)->IsShown());
  Shot(dialog, "message_dialog_627");

  ClickAt(edit, Middle(edit));
  // The click may put the caret inside the text; End moves it behind the last character so that
  // each Backspace has one to remove.
  PressKey(WXK_END);
  // One Backspace a character.
  for (size_t left = edit->GetValue().length(); left > 0; --left) PressKey(WXK_BACK);
  ASSERT_TRUE(WaitFor([] { return ReadMessage().text.empty(); })) << ReadMessage().text;
  PressKey('h');
  ASSERT_TRUE(WaitFor([] { return ReadMessage().text == "h"; })) << ReadMessage().text;
  PressKey('i');
  ASSERT_TRUE(WaitFor([] { return ReadMessage().text == "hi"; })) << ReadMessage().text;
  EXPECT_NE(Text().find("\"hi\""), std::string::npos) << Text();
  PressKey(WXK_BACK);
  PressKey(WXK_BACK);
  ASSERT_TRUE(WaitFor([] { return ReadMessage().text.empty(); })) << ReadMessage().text;
  CloseWithEscape();
}

TEST_F(RecordShowDialogs, TheViewerSectionStoresTheMessagesViewerFlagsAsOneUndoStep) {
  CsmModule* edited = EditNewModule(kMessageModule);
  ASSERT_NE(edited, nullptr);
  CcdEditController::Instance().EditMessage(Visual(edited), Visual(edited));
  auto* dialog = WaitForDialog<CdgIMessage>();
  ASSERT_NE(dialog, nullptr);
  const MessageData was = ReadMessage();
  // Still -1 would mean the flags were not read, and the comparison with the check box below would
  // prove nothing.
  ASSERT_GE(was.shown, 0);
  const std::string before = Text();
  wxWindow* arrow = dialog->FindWindow(kIdViewerArrow);
  ClickAt(arrow, Middle(arrow));
  auto* visible = wxDynamicCast(dialog->FindWindow(kIdViewerVisible), wxCheckBox);
  ASSERT_NE(visible, nullptr);
  ASSERT_TRUE(WaitFor([&] { return visible->IsShownOnScreen(); }));
  EXPECT_EQ(visible->GetValue(), was.shown != 0);
  // Clicked near the left edge, where the box is, not in the middle of the label.
  ClickAt(visible, wxPoint(8, visible->GetSize().y / 2));
  ASSERT_TRUE(WaitFor([&] { return ReadMessage().shown == (was.shown ? 0 : 1); }));
  EXPECT_EQ(ReadMessage().text, was.text) << "the flags leave the text";
  CloseWithEscape();
  ExpectOneUndoBringsBack(before);
  // Read from `module`, which the undo check has just pointed at the restored object; `edited`
  // belongs to the document as it was before the undo.
  CxxTString text;
  int32_t shown = -1, hidden = -1;
  ASSERT_TRUE(module->GetMessageSettings(text, shown, hidden));
  EXPECT_EQ(shown, was.shown) << "one undo takes the flag back";
}

TEST_F(RecordShowDialogs, AMemoryWithoutASensorNamesTheMissingSensorAndShowsThePlaceholder) {
  CsmModule* edited = EditNewModule(kMemoryModule);
  ASSERT_NE(edited, nullptr);
  CcdEditController::Instance().EditMemory(Visual(edited), Visual(edited));
  auto* dialog = WaitForDialog<CdgIMemory>();
  ASSERT_NE(dialog, nullptr);
  Shot(dialog, "memory_dialog_636");
  CxxTString label;
  CaaDialog::GetItemText(dialog, CdgIMemory::kIdLabel, label);
  EXPECT_EQ(label.ToStdStringUtf8(), "Record event when the sensor?");
  auto* list = wxDynamicCast(dialog->FindWindow(CdgIMemory::kIdEvent), wxComboBox);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->GetStringSelection(), "condition?");
  EXPECT_TRUE(dialog->FindWindow(kIdViewerArrow)->IsShown());
  CloseWithEscape();
}

TEST_F(RecordShowDialogs, AMemoryOfTheButtonRecordsTheChosenEventAsOneUndoStep) {
  CsmModule* edited = EditNewModule(kMemoryModule);
  ASSERT_NE(edited, nullptr);
  // The memory is given the push button as its input before the dialog opens, so that the list has
  // that button's events to offer.
  CsmLink link(button, 1, 0, 0);
  ASSERT_NE(edited->GetMemoryPart(), nullptr);
  ASSERT_TRUE(edited->GetMemoryPart()->PlaceObject(&link, CsmKindInput));
  // Applied before the text is taken, so that the single undo at the end stops with the button
  // still in place.
  doc.ApplyChange(nullptr, 1);
  const std::string before = Text();
  CcdEditController::Instance().EditMemory(Visual(edited), Visual(edited));
  auto* dialog = WaitForDialog<CdgIMemory>();
  ASSERT_NE(dialog, nullptr);
  CxxTString label;
  CaaDialog::GetItemText(dialog, CdgIMemory::kIdLabel, label);
  EXPECT_EQ(label.ToStdStringUtf8(), "Record event when the " + button->GetName().ToStdStringUtf8());
  auto* list = wxDynamicCast(dialog->FindWindow(CdgIMemory::kIdEvent), wxComboBox);
  ASSERT_NE(list, nullptr);
  // The row number doubles as the count of Down presses: the list starts on the placeholder in row
  // 0, so an event in row n is n steps away. A result of -1 means the event is not listed.
  int pressed = -1;
  for (unsigned i = 0; i < list->GetCount(); ++i)
    if (list->GetString(i) == "gets pressed") pressed = static_cast<int>(i);
  ASSERT_GT(pressed, 0) << "the button's events follow the placeholder";
  StepRows(list, pressed);
  ASSERT_TRUE(WaitFor([&] { return Text().find("gets pressed") != std::string::npos; })) << Text();
  EXPECT_EQ(list->GetStringSelection(), "gets pressed");
  CloseWithEscape();
  ExpectOneUndoBringsBack(before);
}

// The stored scale as numbers: minimum, maximum.
std::pair<double, double> ReadScale() {
  CxxTString minimum, maximum;
  int32_t shown = 0, hidden = 0;
  // A failed read gives 0 and 0, which matches none of the scales expected below. After a
  // successful one both texts must be numbers, since std::stod throws on an empty text.
  if (!CcdEditController::Instance().GetLoggerData(minimum, maximum, shown, hidden)) return {};
  return {std::stod(minimum.ToStdStringUtf8()), std::stod(maximum.ToStdStringUtf8())};
}

void TypeInto(wxWindow* edit, const char* text) {
  ClickAt(edit, Middle(edit));
  // Selecting everything first makes the typed text replace the old number instead of joining it.
  PressKey('a', wxMOD_CONTROL);
  TypeText(text);
}

TEST_F(RecordShowDialogs, TheLoggerScaleIsStoredInOrderAndNeverEmpty) {
  CsmModule* edited = EditNewModule(kLoggerModule);
  ASSERT_NE(edited, nullptr);
  // A known scale of 2 to 8 is stored first, so that merely opening the dialog can be shown to
  // leave it alone.
  ASSERT_TRUE(edited->SetLoggerSettings(CxxTString(u"2"), CxxTString(u"8"), 1, 0));
  doc.ApplyChange(nullptr, 1);
  CcdEditController::Instance().EditLogger(Visual(edited), Visual(edited));
  auto* dialog = WaitForDialog<CdgILogger>();
  ASSERT_NE(dialog, nullptr);
  Shot(dialog, "logger_dialog_637");
  EXPECT_EQ(ReadScale(), std::make_pair(2.0, 8.0)) << "opening keeps the stored scale";
  CxxTString label;
  CaaDialog::GetItemText(dialog, CdgILogger::kIdLabel, label);
  EXPECT_EQ(label.ToStdStringUtf8(), "Record data from sensor?");

  TypeInto(dialog->FindWindow(CdgILogger::kIdMaximum), "5");
  // The minimum edit now says 10 and the maximum edit 5; the pair is stored in order, as 5 to 10.
  TypeInto(dialog->FindWindow(CdgILogger::kIdMinimum), "10");
  ASSERT_TRUE(WaitFor([] { return ReadScale() == std::make_pair(5.0, 10.0); }))
      << ReadScale().first << " " << ReadScale().second;
  TypeInto(dialog->FindWindow(CdgILogger::kIdMaximum), "3");
  // Two equal bounds would leave a scale without extent, so 3 and 3 are stored as 3 to 4.
  TypeInto(dialog->FindWindow(CdgILogger::kIdMinimum), "3");
  ASSERT_TRUE(WaitFor([] { return ReadScale() == std::make_pair(3.0, 4.0); }))
      << ReadScale().first << " " << ReadScale().second;
  CloseWithEscape();
}

}  // namespace
