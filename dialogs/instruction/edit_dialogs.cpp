#include "dialogs/instruction/edit_dialogs.h"

#include "dialogs/instruction/call_dialog.h"
#include "dialogs/instruction/condition_dialog.h"
#include "dialogs/instruction/counter_dialog.h"
#include "dialogs/instruction/logger_dialog.h"
#include "dialogs/instruction/memory_dialog.h"
#include "dialogs/instruction/message_dialog.h"
#include "dialogs/instruction/name_dialog.h"
#include "dialogs/instruction/pulse_dialog.h"
#include "dialogs/instruction/repeat_dialog.h"
#include "dialogs/instruction/reset_dialog.h"
#include "dialogs/instruction/timer_dialog.h"
#include "dialogs/object/picture_choosers.h"
#include "dialogs/object/sound_dialog.h"
#include "dialogs/object/thumb_dialog.h"

namespace {

void EditName(CsvRoot* visual) {
  CdgIName::Edit(visual);
}
void EditCondition(CsvRoot* visual) { CdgICondition::Edit(visual); }
void EditCounter(CsvRoot* visual) { CdgICounter::Edit(visual); }
void EditTimer(CsvRoot* visual) { CdgITimer::Edit(visual); }
void EditPulse(CsvRoot* visual) { CdgIPulse::Edit(visual); }
void EditLogger(CsvRoot* visual) { CdgILogger::Edit(visual); }
void EditMemory(CsvRoot* visual) { CdgIMemory::Edit(visual); }
void EditMessage(CsvRoot* visual) { CdgIMessage::Edit(visual); }
void EditCall(CsvRoot* visual) { CdgICall::Edit(visual); }
void EditRepeat(CsvRoot* visual) { CdgIRepeat::Edit(visual); }
void EditReset(CsvRoot* visual) { CdgIReset::Edit(visual); }

// Every sentence and condition dialog with the controller's target codes that open it.
constexpr CdgInstructionRow kInstructionRows[] = {
    {"CdgICondition", 634, {kTargetDevicePart, kTargetTimePart, kTargetPulsePart}, EditCondition},
    {"CdgICounter", 635, {kTargetCounter}, EditCounter},
    {"CdgITimer", 628, {kTargetTimer}, EditTimer},
    {"CdgIPulse", 631, {kTargetPulse}, EditPulse},
    {"CdgIMemory", 636, {kTargetMemory}, EditMemory},
    {"CdgILogger", 637, {kTargetLogger}, EditLogger},
    {"CdgIMessage", 627, {kTargetMessage}, EditMessage},
    {"CdgICall", 639, {kTargetCall}, EditCall},
    {"CdgIRepeat", 630, {kTargetRepeat}, EditRepeat},
    {"CdgIReset", 640, {kTargetReset}, EditReset},
    {"CdgIName", 623, {kTargetName}, EditName},
    {"CdgIResult", 638, {kTargetResult}, nullptr},
    {"CdgISound", 629, {kTargetSound}, nullptr},
    {"CdgISetter", 642, {kTargetSetter}, nullptr},
    {"CdgIOutMotor", 648, {kTargetOutMotor}, nullptr},
    {"CdgIOutServo180", 652, {kTargetOutServo180}, nullptr},
    {"CdgIOutServo360", 653, {kTargetOutServo360}, nullptr},
    {"CdgIOutMRadioTX", 673, {kTargetOutRadioTX}, nullptr},
    {"CdgILEDs", 641, {kTargetOutLEDs}, nullptr},
    {"CdgITune", 647, {kTargetOutTune}, nullptr},
};

using W = CcdPropertyWindowClass;
constexpr CdgPropertyRow kPropertyRows[] = {
    {W::kDevice, "CdgDevice", 608, nullptr},
    {W::kCaption, "CdgCaption", 618, nullptr},
    {W::kAccel, "CdgIAccel", 643, nullptr},
    {W::kTilt, "CdgITilt", 644, nullptr},
    {W::kTemp, "CdgITemp", 646, nullptr},
    {W::kServo, "CdgIServo", 651, nullptr},
    {W::kMotor, "CdgIMotor", 654, nullptr},
    {W::kUserSwitch, "CdgIUserSwitch", 655, nullptr},
    {W::kGesture, "CdgIGesture", 672, nullptr},
    {W::kRadioRX, "CdgIMRadioRX", 674, nullptr},
};

}  // namespace

const CdgInstructionRow* CdgFindInstructionRow(int32_t targetKind) {
  if (targetKind == kTargetNone) return nullptr;
  for (const CdgInstructionRow& row : kInstructionRows)
    for (int32_t target : row.targets)
      if (target == targetKind) return &row;
  return nullptr;
}

const CdgPropertyRow* CdgFindPropertyRow(CcdPropertyWindowClass windowClass) {
  for (const CdgPropertyRow& row : kPropertyRows)
    if (row.windowClass == windowClass) return &row;
  return nullptr;
}

CcdPropertyWindow* CdgEditDialogs::CreatePropertyWindow(CcdPropertyWindowClass windowClass,
                                                        CsoObject* object, void* document) {
  const CdgPropertyRow* row = CdgFindPropertyRow(windowClass);
  return row && row->make ? row->make(object, document) : nullptr;
}

bool CdgEditDialogs::HasPropertyWindow(CcdPropertyWindowClass windowClass) {
  const CdgPropertyRow* row = CdgFindPropertyRow(windowClass);
  return row && row->make;
}

void CdgEditDialogs::OpenNameDialog(CsvRoot* visual) {
  CdgIName::Edit(visual);
}

void CdgEditDialogs::OpenInstructionDialog(int32_t targetKind, CsvRoot* visual) {
  const CdgInstructionRow* row = CdgFindInstructionRow(targetKind);
  if (row && row->edit) row->edit(visual);
}

bool CdgEditDialogs::RunObjectSound(CsdDevice* device, CsdStateSounds& sounds) {
  return CdgSound::Edit(device, sounds);
}

bool CdgEditDialogs::RunPictures(CsvMedia& pictures) { return CdgCMedia::Edit(pictures); }

bool CdgEditDialogs::RunImage(CaaMediaManager* manager, CaaMedia*& picture, int32_t& kind,
                              bool& sizeToFit) {
  return CdgCImage::Choose(manager, picture, kind, sizeToFit);
}

bool CdgEditDialogs::RunBackground(CaaMediaManager* manager, CaaMedia*& picture) {
  return CdgCBack::Choose(manager, picture);
}

bool CdgEditDialogs::RunThumbnail(CWrenDoc* document, CaaMediaManager* manager, CaaMedia*& picture,
                                  bool& userChosen) {
  return CdgThumb::Edit(document, manager, picture, userChosen);
}

CcdEditDialogs* CdgInstallEditDialogs() {
  static CdgEditDialogs dialogs;
  return CcdEditController::SetDialogs(&dialogs);
}
