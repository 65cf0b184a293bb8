/*
 * Connects the edit controller to the dialogs that it can open. Two constant tables pair a target
 * code or a window class with the function that opens the matching dialog, and the lookups answer
 * null for a code or class without a row. The CdgEditDialogs methods either go through these
 * tables or hand their arguments straight to one dialog class. None of this is reachable through
 * the controller until CdgInstallEditDialogs has given it the one shared object.
 */
#include "dialogs/instruction/edit_dialogs.h"

#include <wx/app.h>

#include "dialogs/instruction/call_dialog.h"
#include "dialogs/instruction/condition_dialog.h"
#include "dialogs/instruction/counter_dialog.h"
#include "dialogs/instruction/leds_dialog.h"
#include "dialogs/instruction/logger_dialog.h"
#include "dialogs/instruction/memory_dialog.h"
#include "dialogs/instruction/message_dialog.h"
#include "dialogs/instruction/name_dialog.h"
#include "dialogs/instruction/out_motor_dialog.h"
#include "dialogs/instruction/out_servo_dialog.h"
#include "dialogs/instruction/pulse_dialog.h"
#include "dialogs/instruction/radio_send_dialog.h"
#include "dialogs/instruction/repeat_dialog.h"
#include "dialogs/instruction/reset_dialog.h"
#include "dialogs/instruction/result_dialog.h"
#include "dialogs/instruction/setter_dialog.h"
#include "dialogs/instruction/sound_dialog.h"
#include "dialogs/instruction/timer_dialog.h"
#include "dialogs/instruction/tune_dialog.h"
#include "dialogs/object/caption_window.h"
#include "dialogs/object/device_window.h"
#include "dialogs/object/gesture_window.h"
#include "dialogs/object/motor_window.h"
#include "dialogs/object/picture_choosers.h"
#include "dialogs/object/radio_receiver_window.h"
#include "dialogs/object/sensor_windows.h"
#include "dialogs/object/servo_window.h"
#include "dialogs/object/sound_dialog.h"
#include "dialogs/object/thumb_dialog.h"
#include "dialogs/object/user_switch_window.h"
#include "scene/objects/scene_object.h"
#include "shell/document/document.h"
#include "shell/system/system.h"

namespace {

// These small functions give every dialog the same plain signature, which the edit member of a
// table row requires. An Edit that returns its dialog, as those of CdgICondition and CdgICounter
// do, could not stand in the table itself; the result is dropped here. A new sentence dialog needs
// such a function and a row below.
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
void EditLEDs(CsvRoot* visual) { CdgILEDs::Edit(visual); }
void EditOutMotor(CsvRoot* visual) { CdgIOutMotor::Edit(visual); }
void EditOutServo180(CsvRoot* visual) { CdgIOutServo180::Edit(visual); }
void EditOutServo360(CsvRoot* visual) { CdgIOutServo360::Edit(visual); }
void EditRadioSend(CsvRoot* visual) { CdgIOutMRadioTX::Edit(visual); }
void EditResult(CsvRoot* visual) { CdgIResult::Edit(visual); }
void EditSetter(CsvRoot* visual) { CdgISetter::Edit(visual); }
void EditSound(CsvRoot* visual) { CdgISound::Edit(visual); }
void EditTune(CsvRoot* visual) { CdgITune::Edit(visual); }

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
    {"CdgIResult", 638, {kTargetResult}, EditResult},
    {"CdgISound", 629, {kTargetSound}, EditSound},
    {"CdgISetter", 642, {kTargetSetter}, EditSetter},
    {"CdgIOutMotor", 648, {kTargetOutMotor}, EditOutMotor},
    {"CdgIOutServo180", 652, {kTargetOutServo180}, EditOutServo180},
    {"CdgIOutServo360", 653, {kTargetOutServo360}, EditOutServo360},
    {"CdgIOutMRadioTX", 673, {kTargetOutRadioTX}, EditRadioSend},
    {"CdgILEDs", 641, {kTargetOutLEDs}, EditLEDs},
    {"CdgITune", 647, {kTargetOutTune}, EditTune},
};

// A property window of its class for the object, in the controller's document or, when the
// request came with none (a press in a run), the object's own.
template <typename Window>
CcdPropertyWindow* MakeWindow(CsoObject* object, void* document) {
  // The cast from void* checks nothing, so a caller must pass a pointer that was a CWrenDoc* when
  // it was converted. The object's own document is checked by dynamic_cast and may turn out null;
  // the window is then made with a null document.
  auto* doc = static_cast<CWrenDoc*>(document);
  if (!doc && object && object->GetOwner())
    doc = dynamic_cast<CWrenDoc*>(object->GetOwner()->GetDocument());
  // Every class used with this template needs a constructor taking the object and the document,
  // and must derive from CcdPropertyWindow to be returned as one. The new window is handed to the
  // caller.
  return new Window(object, doc);
}

using W = CcdPropertyWindowClass;
// Each row has its own instance of MakeWindow, so a further window takes only its class and a row
// here. The lookups below go by windowClass alone and use the first row that matches.
constexpr CdgPropertyRow kPropertyRows[] = {
    {W::kDevice, "CdgDevice", 608, MakeWindow<CdgDevice>},
    {W::kCaption, "CdgCaption", 618, MakeWindow<CdgCaption>},
    {W::kAccel, "CdgIAccel", 643, MakeWindow<CdgIAccel>},
    {W::kTilt, "CdgITilt", 644, MakeWindow<CdgITilt>},
    {W::kTemp, "CdgITemp", 646, MakeWindow<CdgITemp>},
    {W::kServo, "CdgIServo", 651, MakeWindow<CdgIServo>},
    {W::kMotor, "CdgIMotor", 654, MakeWindow<CdgIMotor>},
    {W::kUserSwitch, "CdgIUserSwitch", 655, MakeWindow<CdgIUserSwitch>},
    {W::kGesture, "CdgIGesture", 672, MakeWindow<CdgIGesture>},
    {W::kRadioRX, "CdgIMRadioRX", 674, MakeWindow<CdgIMRadioRX>},
};

}  // namespace

// A condition has three target codes, one for each kind of part, and all of them lead to the same
// dialog. The result points into the constant table: it stays valid for the whole run and must not
// be deleted.
const CdgInstructionRow* CdgFindInstructionRow(int32_t targetKind) {
  // Rows that name fewer than three codes hold 0 in the remaining places. A search for 0 would
  // therefore stop at the first row with a spare place, so 0 cannot serve as the code of a dialog.
  if (targetKind == kTargetNone) return nullptr;
  for (const CdgInstructionRow& row : kInstructionRows)
    for (int32_t target : row.targets)
      if (target == targetKind) return &row;
  return nullptr;
}

// Answers null for a class without a row, so callers have to test the result before using it.
const CdgPropertyRow* CdgFindPropertyRow(CcdPropertyWindowClass windowClass) {
  for (const CdgPropertyRow& row : kPropertyRows)
    if (row.windowClass == windowClass) return &row;
  return nullptr;
}

// Answers null both when the class has no row and when its row has no maker, so the caller cannot
// tell the two apart.
CcdPropertyWindow* CdgEditDialogs::CreatePropertyWindow(CcdPropertyWindowClass windowClass,
                                                        CsoObject* object, void* document) {
  const CdgPropertyRow* row = CdgFindPropertyRow(windowClass);
  return row && row->make ? row->make(object, document) : nullptr;
}

// Makes the same test as CreatePropertyWindow but builds nothing. The two must stay in step, or a
// window would be offered that cannot be made.
bool CdgEditDialogs::HasPropertyWindow(CcdPropertyWindowClass windowClass) {
  const CdgPropertyRow* row = CdgFindPropertyRow(windowClass);
  return row && row->make;
}

// Opens the name dialog without a target code; the kTargetName row leads to the same dialog
// through OpenInstructionDialog.
void CdgEditDialogs::OpenNameDialog(CsvRoot* visual) {
  CdgIName::Edit(visual);
}

// A code without a dialog is passed over silently, and the caller gets no sign that nothing was
// opened.
void CdgEditDialogs::OpenInstructionDialog(int32_t targetKind, CsvRoot* visual) {
  const CdgInstructionRow* row = CdgFindInstructionRow(targetKind);
  if (row && row->edit) row->edit(visual);
}

// The device serves only as a condition here: when it is null the dialog is not run and the answer
// is false. The phrases are the caller's own array, not a copy. Before there is an application
// object the dialog gets no parent.
bool CdgEditDialogs::RunDeviceTexts(CsdDevice* device, CxxTString (&phrases)[17]) {
  CdgCText dialog(wxTheApp ? wxTheApp->GetTopWindow() : nullptr);
  return device && dialog.Run(phrases);
}

bool CdgEditDialogs::RunObjectSound(CsdDevice* device, CsdStateSounds& sounds) {
  return CdgSound::Edit(device, sounds);
}

bool CdgEditDialogs::RunPictures(CsvMedia& pictures) { return CdgCMedia::Edit(pictures); }

// The picture, its kind and the size choice come in as references to the caller's variables and
// are handed on to the chooser; the result is the chooser's own answer.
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

// The object is made at the first call and lasts until the program ends, as it must, since the
// controller is given only its address. A second call hands over the same object again.
CcdEditDialogs* CdgInstallEditDialogs() {
  static CdgEditDialogs dialogs;
  return CcdEditController::SetDialogs(&dialogs);
}
