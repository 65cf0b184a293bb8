/*
 * Edits a device's state sounds one condition at a time, on a working copy that the caller gets
 * back only on OK. The chosen condition decides which entry of the copy the threshold field and
 * the media button stand for, and DoDataExchangeEx moves that entry to and from the controls. A
 * change of condition therefore saves the old entry before it loads the new one. LoadSounds has to
 * run before the dialog opens, because OnInitDialog takes the media manager from the device it
 * sets.
 */
#include "dialogs/object/sound_dialog.h"

#include <wx/choice.h>

#include "base/files/file_spec.h"
#include "base/routines/program_paths.h"
#include "dialogs/object/dialog_exchange.h"
#include "dialogs/object/object_templates.h"
#include "dialogs/object/picture_choosers.h"
#include "editing/edit/edit_controller.h"
#include "media/items/media.h"
#include "media/items/media_format.h"
#include "scene/devices/device.h"
#include "shell/parts/media_list.h"
#include "shell/system/system.h"
#include "uikit/app/wx_text.h"
#include "uikit/media/media_button.h"

namespace {

// The controls are found by these numbers, so they have to agree with the ids in the dialog's
// template.
enum : int {
  kIdConditionLabel = 1545,
  kIdCondition = 1546,
  kIdThresholdLabel = 1547,
  kIdThreshold = 1548,
  kIdUnit = 1549,
  kIdFile = 1551,
  kIdBrowse = 1552,
  kIdPlay = 1553,
  kIdSave = 1554,
  kIdRemove = 1555,
  kIdPrefix = 1683,
  kIdStandard = 1734,
};

// The tests that compare with a threshold: greater than, less than, equals.
bool Compares(int32_t test) { return test >= 7 && test <= 9; }

}  // namespace

CdgSound::CdgSound(wxWindow* parent) : m_file(new CaaMediaButton) {
  CdgLoadObjectTemplates();
  LoadTemplate(parent, kTemplate);
  m_file->SetAllowed(false, true);
  Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnCondition(); }, kIdCondition);
  Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnStandardSound(); }, kIdStandard);
  // The condition list is filled from the operands of tests 7, 8 and 9, so a typed threshold is
  // saved first and the list is then filled again and its selection restored. While the dialog is
  // not shown, a text change saves nothing.
  Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
    if (!IsShown() || !TransferDataFromWindow()) return;
    CdgFillComboForObject(this, kIdCondition, m_device, m_sounds.SoundForTest(7).Operand(),
                          m_sounds.SoundForTest(8).Operand(), m_sounds.SoundForTest(9).Operand(),
                          m_flags);
    SelectComboByData(this, kIdCondition, m_condition);
  }, kIdThreshold);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    if (m_file->Browse()) ComboSetCurSel(this, kIdStandard, 0);
  }, kIdBrowse);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    m_file->ClearMedia();
    ComboSetCurSel(this, kIdStandard, 0);
  }, kIdRemove);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_file->SaveAs(); }, kIdSave);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    if (CaaMedia* sound = m_file->GetMedia())
      if (CaaMediaFormat* format = sound->GetFormat()) format->Play();
  }, kIdPlay);
}

// The button is created with the dialog but attached only in OnInitDialog, so a dialog that never
// got that far still has it to dispose of.
CdgSound::~CdgSound() { CdgDeleteUnattached(m_file); }

CaaMediaManager* CdgSound::Manager() const {
  CscSystem* system = m_device ? m_device->GetOwner() : nullptr;
  return system ? system->GetDocumentPart() : nullptr;
}

void CdgSound::LoadSounds(CsdDevice* device) {
  m_device = device;
  // The old sounds give up their uses before the assignment overwrites the entries that name them.
  // The new copy then takes uses of its own, which Edit gives back at its end.
  m_sounds.ReleaseSounds();
  m_sounds.StopSounds();
  if (device) m_sounds = device->StateSounds();
  m_sounds.AddSoundUses();
}

bool CdgSound::OnInitDialog() {
  char16_t folder[CxxFileSpec::kPathSize];
  AaMakeModulePath(folder, u"Sounds");
  m_file->SetBrowseFolder(CxxTString(folder));
  m_file->Init(Manager(), nullptr);
  // The order counts here, not the numbers: remove (1555) stands before save (1554) and play
  // (1553).
  const int32_t ids[CaaMediaSlot::kCompanionCount] = {kIdFile, kIdBrowse, kIdRemove, kIdSave, kIdPlay};
  m_file->Attach(this, ids);
  // The standard sounds: "Choose sound..." for none, then the program's sounds.
  ComboReset(this, kIdStandard);
  ComboAddStringData(this, kIdStandard, "Choose sound...", -1);
  CcdEditController& edit = CcdEditController::Instance();
  const int32_t count = edit.LoadSounds();
  for (int32_t n = 0; n < count; ++n) {
    CxxFileSpec file;
    CxxTString name;
    if (edit.GetSound(n, file, name)) ComboAddStringData(this, kIdStandard, CaaToWx(name.c_str()), n);
  }
  ComboSetCurSel(this, kIdStandard, 0);
  const bool ok = CaaDialog::OnInitDialog();
  Fit();
  return ok;
}

bool CdgSound::DoDataExchangeEx(bool save) {
  CsdStateSound& entry = m_sounds.SoundForTest(m_condition);
  if (save) {
    if (entry.GetSound() != m_file->GetMedia()) {
      // The old sound's use is dropped while the entry still names it; the new one is counted once
      // it is set. An unchanged sound skips all three steps, so its count stays put.
      entry.DropSoundUse();
      entry.SetSound(m_file->GetMedia());
      entry.AddSoundUse();
    }
  } else {
    wxString title = GetTitle();
    const int dash = title.Find('-');
    // Cutting after the first dash keeps repeated loads from piling up names: "Sound - Lamp"
    // becomes "Sound -" before the name is added again.
    if (dash != wxNOT_FOUND) title = title.Left(static_cast<size_t>(dash) + 1);
    const CxxTString name = m_device ? m_device->GetDisplayName() : CxxTString();
    SetTitle(title + " " + CaaToWx(name.c_str()));
    ComboReset(this, kIdCondition);
    CdgFillComboForObject(this, kIdCondition, m_device, m_sounds.SoundForTest(7).Operand(),
                          m_sounds.SoundForTest(8).Operand(), m_sounds.SoundForTest(9).Operand(),
                          m_flags);
    SelectComboByData(this, kIdCondition, m_condition);
    const bool compares = Compares(m_condition);
    for (int id : {kIdThresholdLabel, kIdThreshold, kIdUnit, kIdPrefix})
      if (wxWindow* w = FindWindow(id)) w->Show(compares);
    if (compares) {
      SetItemText(this, kIdUnit, CxxTString());
      DDX_PortNumberBase(false, this, kIdPrefix, m_device);
    }
    m_file->SetMedia(entry.GetSound());
    SelectStandardSound();
  }
  if (Compares(m_condition) && !DDX_ValueText(save, this, kIdThreshold, entry.Operand(), m_device))
    return false;
  if (!save) Layout();
  return true;
}

void CdgSound::SelectStandardSound() {
  CaaMedia* sound = m_file->GetMedia();
  // Without a sound n is -1, the data of the "Choose sound..." line; a failed selection falls back
  // to that line too.
  const int32_t n = sound ? CcdEditController::Instance().FindSound(sound->GetFile()) : -1;
  if (SelectComboByData(this, kIdStandard, n) < 0) ComboSetCurSel(this, kIdStandard, 0);
}

void CdgSound::OnCondition() {
  const int32_t chosen = GetComboSelData(this, kIdCondition);
  const int32_t old = m_condition;
  // m_condition still holds the old test here, so the save goes into the old entry. Going from 7
  // to 8 stores the threshold under 7, then loads 8. A refused text puts the old selection back.
  if (!TransferDataFromWindow()) {
    SelectComboByData(this, kIdCondition, old);
    return;
  }
  if (chosen >= 0) m_condition = chosen;
  TransferDataToWindow();
}

void CdgSound::OnStandardSound() {
  const int32_t n = GetComboSelData(this, kIdStandard);
  if (!TransferDataFromWindow()) return;
  CxxFileSpec file;
  CxxTString name;
  if (n < 0 || !CcdEditController::Instance().GetSound(n, file, name))
    m_file->ClearMedia();
  else
    m_file->LoadFile(file);
}

bool CdgSound::Edit(CsdDevice* device, CsdStateSounds& sounds) {
  CdgSound dialog(nullptr);
  dialog.LoadSounds(device);
  const bool ok = dialog.DoModal() == 1;
  if (ok) dialog.StoreSounds(sounds);
  // The release runs on Cancel as well, to balance the uses LoadSounds added; on OK the result is
  // copied out before it.
  dialog.m_sounds.ReleaseSounds();
  return ok;
}
