// What a click on a selected module's handles or a link dropped from them opens: every
// launcher asks the installed dialog table for its target code, and where the table has the
// dialog, that dialog opens on the part the click or drop made.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "app/tests/program_building_fixture.h"
#include "dialogs/instruction/counter_dialog.h"
#include "dialogs/instruction/edit_dialogs.h"
#include "editing/choice/creation_tables.h"
#include "flowchart/conditions/conditions.h"
#include "flowchart/module/module.h"
#include "flowchart/sentences/line.h"
#include "scene/devices/device.h"
#include "shell/parts/content_views.h"
#include "uikit/app/wx_text.h"

namespace {

using namespace program_building_test;

// The installed dialogs, with every target code they are asked for noted on the way.
class NotingDialogs final : public CcdEditDialogs {
 public:
  explicit NotingDialogs(CcdEditDialogs* real) : real_(real) {}
  CcdPropertyWindow* CreatePropertyWindow(CcdPropertyWindowClass windowClass, CsoObject* object,
                                          void* document) override {
    return real_->CreatePropertyWindow(windowClass, object, document);
  }
  void OpenNameDialog(CsvRoot* visual) override { real_->OpenNameDialog(visual); }
  void OpenInstructionDialog(int32_t targetKind, CsvRoot* visual) override {
    asked.push_back(targetKind);
    real_->OpenInstructionDialog(targetKind, visual);
  }
  bool HasPropertyWindow(CcdPropertyWindowClass windowClass) override {
    return real_->HasPropertyWindow(windowClass);
  }
  std::vector<int32_t> asked;

 private:
  CcdEditDialogs* real_;
};

class SentenceLaunchers : public ProgramBuilding {
 protected:
  void SetUp() override {
    ProgramBuilding::SetUp();
    noting_ = std::make_unique<NotingDialogs>(&CcdEditController::Dialogs());
    previous_ = CcdEditController::SetDialogs(noting_.get());
    button = PlaceFromTile(33087, kCreateInputs, 5, wxPoint(120, 140));
    ASSERT_NE(button, nullptr);
    module = dynamic_cast<CsmModule*>(PlaceFromTile(33088, kCreateInstructions, 0, wxPoint(460, 260)));
    ASSERT_NE(module, nullptr);
    ASSERT_TRUE(SelectModule(module));
  }
  void TearDown() override {
    CcdEditController::SetDialogs(previous_);
    ProgramBuilding::TearDown();
  }
  // The launcher asked the table for `code`; the table's dialog for it, when it has one,
  // is the one that opened.
  void ExpectOpened(int32_t code, const std::string& what) {
    ASSERT_TRUE(WaitFor([&] { return !noting_->asked.empty(); })) << what << ": nothing asked";
    EXPECT_EQ(noting_->asked.back(), code) << what;
    const CdgInstructionRow* row = CdgFindInstructionRow(code);
    ASSERT_NE(row, nullptr) << what;
    if (row->edit) {
      CdgIBase* dialog = WaitForDialog<CdgIBase>();
      ASSERT_NE(dialog, nullptr) << what << ": " << row->className << " did not open";
      EXPECT_NE(std::string(typeid(*dialog).name()).find(row->className), std::string::npos)
          << what << ": " << typeid(*dialog).name() << " opened, not " << row->className;
      ASSERT_TRUE(CloseDialogByEscape()) << what;
    } else {
      ASSERT_TRUE(WaitUntilHandled());
      EXPECT_EQ(OpenDialog<CdgIBase>(), nullptr) << what << ": no dialog is built for it";
    }
    noting_->asked.clear();
  }
  void ClickHandle(int32_t handle) { ClickAt(View(), PartOf(module, handle)); }
  void SetKind(int32_t kind) {
    module->SetEditLine(0);
    module->GetCurrentLine()->SetKind(kind, true);
    Doc().ApplyChange(module, 1);
    View()->Refresh();
    Pump();
  }

  CsoObject* button = nullptr;
  CsmModule* module = nullptr;
  std::unique_ptr<NotingDialogs> noting_;

 private:
  CcdEditDialogs* previous_ = nullptr;
};

TEST_F(SentenceLaunchers, TheKindLabelOpensTheDialogOfTheSentenceKind) {
  struct Case {
    int32_t kind;
    int32_t code;  // kTargetNone: the click opens nothing
    const char* what;
  };
  const Case cases[] = {
      {3, kTargetPulse, "pulse"},       {4, kTargetTimer, "timing"},
      {5, kTargetCounter, "counting"},  {9, kTargetMessage, "message"},
      {10, kTargetSound, "sound"},      {13, kTargetRepeat, "repeat"},
      {14, kTargetResult, "calculation"}, {15, kTargetSetter, "assign"},
      {7, kTargetNone, "memory"},       {8, kTargetNone, "logger"},
      {12, kTargetNone, "pause"},
  };
  for (const Case& c : cases) {
    SetKind(c.kind);
    ASSERT_EQ(CcvGetCurrentLineKind(module), c.kind) << c.what;
    CcdView* list = View()->GetVisualList();
    list->SetLinkMode(0);
    ClickHandle(kCsvPort4);
    if (c.code == kTargetNone) {
      ASSERT_TRUE(WaitUntilHandled());
      EXPECT_TRUE(noting_->asked.empty()) << c.what << " opens nothing";
      EXPECT_EQ(OpenDialog<CdgIBase>(), nullptr) << c.what;
      continue;
    }
    // The pulse label switches the outputs' link mode on and opens its dialog then.
    ASSERT_NO_FATAL_FAILURE(ExpectOpened(c.code, c.what));
    if (c.kind == 3) {
      EXPECT_EQ(list->GetLinkMode(), 3);
      // A click of its own, not the second half of a double click: the harness spaces two
      // presses on one spot by the double-click time, which the first click and its dialog
      // could take less than.
      ClickHandle(kCsvPort4);
      ASSERT_EQ(list->GetLinkMode(), 0);
      EXPECT_TRUE(noting_->asked.empty()) << "switching the mode off opens no dialog";
    }
  }
}

TEST_F(SentenceLaunchers, ALinkDroppedOnTheButtonOpensTheConditionOnItsNewPart) {
  struct Case {
    int32_t handle;
    bool endPair;
  };
  for (const Case c : {Case{kCsvPort1, false}, Case{kCsvPort2, true}}) {
    ASSERT_TRUE(SelectModule(module));
    Drag(PartOf(module, c.handle), CentreOf(button));
    ASSERT_NO_FATAL_FAILURE(ExpectOpened(kTargetDevicePart, c.endPair ? "Until" : "When"));
    CsmCondition* part = CcdEditController::Instance().GetPart();
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->GetDevice(), button);
    CsmLine* line = module->GetCurrentLine();
    const CsmBiCondition& pair = c.endPair ? line->EndCondition() : line->StartCondition();
    EXPECT_TRUE(part == pair.GetCondition(0) || part == pair.GetCondition(1)) << c.endPair;
  }
}

TEST_F(SentenceLaunchers, TheTimeLabelInTheWhenModeOpensTheConditionOnItsTimePart) {
  ClickHandle(kCsvPort1);
  ASSERT_TRUE(WaitFor([&] { return View()->GetVisualList()->GetLinkMode() == 1; }));
  ClickHandle(kCsvPort3);
  ASSERT_NO_FATAL_FAILURE(ExpectOpened(kTargetTimePart, "time label"));
  CsmCondition* part = CcdEditController::Instance().GetPart();
  ASSERT_NE(part, nullptr);
  EXPECT_EQ(part->GetKind(), CsmKindTime);
  const CsmBiCondition& when = module->GetCurrentLine()->StartCondition();
  EXPECT_TRUE(part == when.GetCondition(0) || part == when.GetCondition(1));
}

// A counting sentence without a sensor: its dialog's Help picture button tells how to
// choose one.
TEST_F(SentenceLaunchers, TheCountingDialogsHelpTellsHowToChooseTheSensor) {
  SetKind(5);
  ClickHandle(kCsvPort4);
  auto* dialog = WaitForDialog<CdgICounter>();
  ASSERT_NE(dialog, nullptr);
  wxWindow* help = dialog->FindWindow(CdgICounter::kIdHelp);
  ASSERT_NE(help, nullptr);
  ASSERT_TRUE(help->IsShownOnScreen());
  std::vector<std::string> boxes;
  App().SetMessageBoxHook([&](const std::u16string& text, uint32_t) {
    boxes.push_back(CaaToWx(text).utf8_string());
    return IDOK;
  });
  ClickAt(help, wxPoint(help->GetSize().x / 2, help->GetSize().y / 2));
  const bool asked = WaitFor([&] { return !boxes.empty(); });
  App().SetMessageBoxHook({});
  ASSERT_TRUE(asked);
  EXPECT_EQ(boxes.front(), "Drag a link from the module Counting tab to a sensor, device or value.");
  ASSERT_TRUE(CloseDialogByEscape());
}

TEST_F(SentenceLaunchers, ACountingSentencesTabDroppedOnTheButtonCountsItInTheCountingDialog) {
  SetKind(5);
  Drag(PartOf(module, kCsvPort4), CentreOf(button));
  ASSERT_NO_FATAL_FAILURE(ExpectOpened(kTargetCounter, "counted"));
  ASSERT_NE(module->GetCounterCondition(), nullptr);
  EXPECT_EQ(module->GetCounterCondition()->GetDevice(), button);
}

}  // namespace
