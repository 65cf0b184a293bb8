/*
 * Edits the sound of one Music sentence and lets the user listen to it. The media button holds the
 * chosen sound; the list is a second way to load a file into it, and the list's selection is
 * worked out again from the button's file. Handlers that change the sentence take over the
 * window's state, change the button or the flag, then write everything through the edit controller
 * and mark the dialog changed. A single player is kept between calls and is stopped before the
 * sound changes and when the dialog goes.
 */
#include "dialogs/instruction/sound_dialog.h"

#include <wx/checkbox.h>

#include <utility>

#include "base/files/file_spec.h"
#include "base/routines/program_paths.h"
#include "drawing/visuals/visual_services.h"
#include "editing/edit/edit_controller.h"
#include "media/items/media.h"
#include "scene/services/media_services.h"
#include "uikit/app/wx_text.h"
#include "uikit/media/media_button.h"

namespace {

CcdEditController& Ctl() { return CcdEditController::Instance(); }

}  // namespace

CdgISoundStdComboBox::CdgISoundStdComboBox(wxWindow* dialog, int id)
    : CdgPlaceholderCombo(dialog, id, CxxTString(u"Choose sound...")) {}

int CdgISoundStdComboBox::RealCount() const {
  return Ctl().LoadSounds();
}

void CdgISoundStdComboBox::Fill() {
  CdgPlaceholderCombo::Fill([](wxComboBox& list) {
    const int32_t count = Ctl().LoadSounds();
    for (int32_t n = 0; n < count; ++n) {
      CxxFileSpec file;
      CxxTString name;
      if (Ctl().GetSound(n, file, name)) list.Append(CaaToWx(name.Std()));
    }
  });
}

CdgISound::CdgISound() {
  Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { OnSoundChosen(); }, kIdSounds);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnBrowse(); }, kIdBrowse);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnRemove(); }, kIdRemove);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSave(); }, kIdSave);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnPlay(); }, kIdPlay);
  Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnRepeat(); }, kIdRepeat);
}

CdgISound::~CdgISound() {
  StopPlaying();
}

CdgISound* CdgISound::Edit(CsvRoot* visual) {
  return CdgOpenDialog(new CdgISound(), kTemplate, visual);
}

void CdgISound::Load() {
  int32_t repeat = 1, shown = 1, onlyWhileUsed = 0;
  CaaMedia* media = nullptr;
  Ctl().GetSoundData(repeat, media, shown, onlyWhileUsed);
  m_repeat = repeat != 0;
  viewerVisible = shown != 0;
  viewerHideUnused = onlyWhileUsed != 0;

  char16_t folder[CxxFileSpec::kPathSize];
  AaMakeModulePath(folder, u"Sounds");
  m_button = new CaaMediaButton();
  m_button->SetAllowed(false, true);
  m_button->SetBrowseFolder(CxxTString(folder));
  m_button->Init(CsvShell().GetMediaManager(Ctl().GetSystem()), nullptr);
  // Attach takes the companion controls by position, so this order has to match the order of the
  // button's companion slots.
  const int32_t ids[CaaMediaSlot::kCompanionCount] = {kIdFile, kIdBrowse, kIdRemove, kIdSave,
                                                      kIdPlay};
  if (m_button->Attach(this, ids)) {
    m_button->SetMedia(media);
  } else {
    // After a failed Attach the button is deleted here and m_button stays null, which the other
    // methods test for; the sentence is then written with no media.
    delete m_button;
    m_button = nullptr;
  }
  m_sounds = std::make_unique<CdgISoundStdComboBox>(this, kIdSounds);
  m_sounds->Fill();
  BindViewerSection(kIdBox);
}

void CdgISound::SelectCurrentSound() {
  if (!m_sounds) return;
  CaaMedia* media = m_button ? m_button->GetMedia() : nullptr;
  // Without media the selection asked for is -1, which shows the placeholder while it is there.
  m_sounds->SelectSound(media ? Ctl().FindSound(media->GetFile()) : -1);
}

bool CdgISound::DoDataExchangeEx(bool save) {
  ExchangeViewerFlags(save);
  if (auto* repeat = wxDynamicCast(FindWindow(kIdRepeat), wxCheckBox)) {
    if (save)
      m_repeat = repeat->GetValue();
    else if (repeat->GetValue() != m_repeat)
      repeat->SetValue(m_repeat);
  }
  // Nothing is read from the list when saving: the sound lives in the button, and OnSoundChosen
  // has already loaded it there.
  if (!save) SelectCurrentSound();
  return true;
}

void CdgISound::WriteValues() {
  // The media is read from the button at this moment, so a handler has to load or clear it before
  // it calls this.
  Ctl().SetSoundData(m_repeat ? 1 : 0, m_button ? m_button->GetMedia() : nullptr,
                     viewerVisible ? 1 : 0, viewerHideUnused ? 1 : 0);
}

void CdgISound::OnSoundChosen() {
  if (m_loading || !m_sounds || !m_button || !TransferDataFromWindow()) return;
  // The player was made from the media that is about to be replaced.
  StopPlaying();
  const int n = m_sounds->GetSelectedSound();
  CxxFileSpec file;
  CxxTString name;
  if (n >= 0 && Ctl().GetSound(n, file, name)) {
    m_button->LoadFile(file);
  } else {
    // The placeholder, or a sound that cannot be fetched, leaves the sentence without a sound.
    m_button->ClearMedia();
    m_sounds->SelectSound(-1);
  }
  WriteValues();
  SetChanged();
}

void CdgISound::OnBrowse() {
  if (!m_button || !TransferDataFromWindow()) return;
  StopPlaying();
  bool chosen = false;
  {
    // The inner block ends the KeepShown guard as soon as the file choice is over, before anything
    // is written.
    KeepShown keep(*this);
    chosen = m_button->Browse();
  }
  // Cancelling leaves the sentence and its changed mark alone, though a playing sound has been
  // stopped by then.
  if (!chosen) return;
  if (m_sounds) m_sounds->SelectSound(-1);
  WriteValues();
  SetChanged();
}

void CdgISound::OnRemove() {
  if (!m_button || !TransferDataFromWindow()) return;
  StopPlaying();
  m_button->ClearMedia();
  // Remove has just been disabled; the keys go on to the dialog.
  if (wxWindow* browse = FindWindow(kIdBrowse)) browse->SetFocus();
  if (m_sounds && m_sounds->PlaceholderShown()) m_sounds->SelectSound(-1);
  WriteValues();
  SetChanged();
}

void CdgISound::OnSave() {
  if (!m_button) return;
  KeepShown keep(*this);
  m_button->SaveAs();
}

void CdgISound::OnPlay() {
  CaaMedia* media = m_button ? m_button->GetMedia() : nullptr;
  if (!media || !media->IsSound()) return;
  // Stopping first keeps it to one player: pressing Play twice starts the sound again instead of
  // layering it.
  StopPlaying();
  m_player = CsoMedia().CreateSoundPlayer(media);
  // Creation can give null; nothing is played then and StopPlaying has nothing to do.
  if (m_player) CsoMedia().Play(m_player, false);
}

void CdgISound::StopPlaying() {
  if (!m_player) return;
  CsoMedia().Stop(m_player);
  // The member is cleared as the player is handed over for deletion, so a later call, such as the
  // destructor's, does not delete it twice.
  CsoMedia().DeletePlayer(std::exchange(m_player, nullptr));
}

void CdgISound::OnRepeat() {
  if (m_loading || !TransferDataFromWindow()) return;
  WriteValues();
  SetChanged();
}
