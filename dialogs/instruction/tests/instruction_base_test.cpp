// Where a sentence dialog opens beside the clicked place, and which dialog each of the edit
// controller's target codes opens.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "dialogs/instruction/edit_dialogs.h"
#include "dialogs/instruction/instruction_base.h"

namespace {

TEST(InstructionDialogPlace, GoesToTheSideOrEndWithTheMoreRoom) {
  // The parent 0..1000 x 0..600; a 200 x 100 dialog.
  const RECT parent{0, 0, 1000, 600};
  struct Case {
    const char* what;
    RECT anchor;
    POINT at;
  };
  const Case cases[] = {
      // 780 spare across against 480 up and down: beside it.
      {"near the right edge: left of it", {800, 300, 820, 320}, {600, 260}},
      {"near the left edge: right of it", {100, 300, 120, 320}, {120, 260}},
      {"equal room both sides: right of it", {490, 300, 510, 320}, {510, 260}},
      // A tall anchor leaves more room across than up and down.
      {"tall and near the bottom: beside it", {490, 100, 510, 560}, {510, 280}},
      // A wide anchor: more room up and down.
      {"wide, near the bottom: above it", {0, 500, 1000, 520}, {400, 400}},
      {"wide, near the top: below it", {0, 50, 1000, 70}, {400, 70}},
      {"wide, equal room above and below: below it", {0, 290, 1000, 310}, {400, 310}},
  };
  for (const Case& c : cases) {
    const POINT at = CdgPlaceNearAnchor(c.anchor, parent, 200, 100);
    EXPECT_EQ(at.x, c.at.x) << c.what;
    EXPECT_EQ(at.y, c.at.y) << c.what;
  }
  // Spare room across equal to that up and down goes above or below, here below: the
  // room above and below is equal too.
  const POINT tie = CdgPlaceNearAnchor(RECT{140, 140, 160, 160}, RECT{0, 0, 300, 300}, 100, 100);
  EXPECT_EQ(tie.y, 160);
  EXPECT_EQ(tie.x, 100);
}

TEST(InstructionDialogPlace, HalvesTruncateTowardZero) {
  // Room up and down wins by one; the centre (-11 + 0) / 2 is -5, not -6.
  const POINT at =
      CdgPlaceNearAnchor(RECT{-11, 0, 0, 10}, RECT{-1000, -1000, 1000, 1000}, 101, 101);
  EXPECT_EQ(at.y, -101) << "more room above than below";
  EXPECT_EQ(at.x, -5 - 50);
}

TEST(InstructionDialogTable, EveryTargetCodeOpensItsOwnTemplate) {
  struct Case {
    int32_t target;
    const char* className;
    unsigned templateId;
  };
  const Case cases[] = {
      {kTargetDevicePart, "CdgICondition", 634}, {kTargetTimePart, "CdgICondition", 634},
      {kTargetPulsePart, "CdgICondition", 634},  {kTargetCounter, "CdgICounter", 635},
      {kTargetTimer, "CdgITimer", 628},          {kTargetPulse, "CdgIPulse", 631},
      {kTargetMemory, "CdgIMemory", 636},        {kTargetLogger, "CdgILogger", 637},
      {kTargetMessage, "CdgIMessage", 627},      {kTargetCall, "CdgICall", 639},
      {kTargetRepeat, "CdgIRepeat", 630},        {kTargetReset, "CdgIReset", 640},
      {kTargetName, "CdgIName", 623},            {kTargetResult, "CdgIResult", 638},
      {kTargetSound, "CdgISound", 629},          {kTargetSetter, "CdgISetter", 642},
      {kTargetOutMotor, "CdgIOutMotor", 648},    {kTargetOutServo180, "CdgIOutServo180", 652},
      {kTargetOutServo360, "CdgIOutServo360", 653}, {kTargetOutRadioTX, "CdgIOutMRadioTX", 673},
      {kTargetOutLEDs, "CdgILEDs", 641},         {kTargetOutTune, "CdgITune", 647},
  };
  std::set<unsigned> templates;
  for (const Case& c : cases) {
    const CdgInstructionRow* row = CdgFindInstructionRow(c.target);
    ASSERT_NE(row, nullptr) << c.target;
    EXPECT_EQ(std::string(row->className), c.className) << c.target;
    EXPECT_EQ(row->templateId, c.templateId) << c.target;
    templates.insert(row->templateId);
  }
  EXPECT_EQ(templates.size(), 20u);
  for (int32_t other : {kTargetNone, kTargetModuleMenu, kTargetCreateMenu, kTargetPortMenu,
                        kTargetBoardMenu})
    EXPECT_EQ(CdgFindInstructionRow(other), nullptr) << other;
  EXPECT_NE(CdgFindInstructionRow(kTargetName)->edit, nullptr) << "the name dialog is built";
}

TEST(PropertyWindowTable, TenWindowsWithTheirTemplates) {
  using W = CcdPropertyWindowClass;
  struct Case {
    W windowClass;
    unsigned templateId;
  };
  const Case cases[] = {{W::kDevice, 608}, {W::kCaption, 618},  {W::kAccel, 643},
                        {W::kTilt, 644},   {W::kTemp, 646},     {W::kServo, 651},
                        {W::kMotor, 654},  {W::kUserSwitch, 655}, {W::kGesture, 672},
                        {W::kRadioRX, 674}};
  for (const Case& c : cases) {
    const CdgPropertyRow* row = CdgFindPropertyRow(c.windowClass);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->templateId, c.templateId);
    // The Properties command is enabled exactly where a window is there to open.
    CdgEditDialogs dialogs;
    EXPECT_EQ(dialogs.HasPropertyWindow(c.windowClass), row->make != nullptr) << c.templateId;
  }
}

}  // namespace
