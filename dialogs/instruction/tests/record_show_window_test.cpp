// The message dialog opened by the edit controller for a module's Message sentence in real
// views: every keystroke rewrites the sentence's text, and its viewer section stores the
// sentence's viewer flags.
#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/textctrl.h>

#include <string>

#include "dialogs/instruction/message_dialog.h"
#include "dialogs/instruction/tests/sentence_dialog_fixture.h"
#include "flowchart/module/module.h"

namespace {

using namespace sentence_dialog_test;

constexpr int32_t kMessageModule = 7;

class RecordShowDialogs : public SentenceDialogs {
 protected:
  CsmModule* MakeModule(int32_t code) {
    auto* made = dynamic_cast<CsmModule*>(doc.GetSystem()->CreateObjectByCode(code));
    EXPECT_NE(made, nullptr) << code;
    if (!made) return nullptr;
    doc.ApplyChange(nullptr, 1);
    module = made;
    EXPECT_TRUE(WaitFor([&] { return Visual(made) != nullptr; }));
    return made;
  }
};

struct MessageData {
  std::string text;
  int32_t shown = -1;
  int32_t hidden = -1;
};

MessageData ReadMessage() {
  MessageData data;
  CxxTString text;
  CcdEditController::Instance().GetMessageData(text, data.shown, data.hidden);
  data.text = text.ToStdStringUtf8();
  return data;
}

TEST_F(RecordShowDialogs, EveryKeystrokeRewritesTheMessageAndAnEmptyOneIsStoredEmpty) {
  CsmModule* edited = MakeModule(kMessageModule);
  ASSERT_NE(edited, nullptr);
  CcdEditController::Instance().EditMessage(Visual(edited), Visual(edited));
  auto* dialog = WaitForDialog<CdgIMessage>();
  ASSERT_NE(dialog, nullptr);
  auto* edit = wxDynamicCast(dialog->FindWindow(CdgIMessage::kIdText), wxTextCtrl);
  ASSERT_NE(edit, nullptr);
  EXPECT_TRUE(dialog->FindWindow(kIdViewerArrow)->IsShown());
  Shot(dialog, "message_dialog_627");

  ClickAt(edit, Middle(edit));
  PressKey(WXK_END);
  while (!edit->GetValue().empty()) {
    PressKey(WXK_BACK);
    Pump(std::chrono::milliseconds(20));
    if (edit->GetValue().empty()) break;
  }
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
  CsmModule* edited = MakeModule(kMessageModule);
  ASSERT_NE(edited, nullptr);
  CcdEditController::Instance().EditMessage(Visual(edited), Visual(edited));
  auto* dialog = WaitForDialog<CdgIMessage>();
  ASSERT_NE(dialog, nullptr);
  const MessageData was = ReadMessage();
  ASSERT_GE(was.shown, 0);
  wxWindow* arrow = dialog->FindWindow(kIdViewerArrow);
  ClickAt(arrow, Middle(arrow));
  auto* visible = wxDynamicCast(dialog->FindWindow(kIdViewerVisible), wxCheckBox);
  ASSERT_NE(visible, nullptr);
  ASSERT_TRUE(WaitFor([&] { return visible->IsShownOnScreen(); }));
  EXPECT_EQ(visible->GetValue(), was.shown != 0);
  ClickAt(visible, wxPoint(8, visible->GetSize().y / 2));
  ASSERT_TRUE(WaitFor([&] { return ReadMessage().shown == (was.shown ? 0 : 1); }));
  EXPECT_EQ(ReadMessage().text, was.text) << "the flags leave the text";
  CloseWithEscape();
  ASSERT_TRUE(doc.OnUndo());
  module = nullptr;
  const CsoObjectArray& objects = doc.GetSystem()->GetEntity().GetObjects();
  for (int32_t i = 0; i < objects.GetSize(); ++i)
    if (auto* m = dynamic_cast<CsmModule*>(objects.GetAt(i)); m && m->GetCurrentLine() &&
                                                               m->GetCurrentLine()->GetKind() == 9)
      module = m;
  ASSERT_NE(module, nullptr);
  CxxTString text;
  int32_t shown = -1, hidden = -1;
  ASSERT_TRUE(module->GetMessageSettings(text, shown, hidden));
  EXPECT_EQ(shown, was.shown) << "one undo takes the flag back";
}

}  // namespace
