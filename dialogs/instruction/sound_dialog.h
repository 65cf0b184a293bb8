#pragma once
// "Sound": the sound a Music sentence plays and whether it repeats. The sound is one of the
// program's own (its "Sounds" folder, listed by the edit controller) or any file loaded on
// the file button; the viewer section below.
#include <memory>

#include "dialogs/instruction/instruction_base.h"
#include "dialogs/instruction/placeholder_combo.h"

class CaaMedia;
class CaaMediaButton;
class CaaSoundPlayer;

// The program's own sounds, with the placeholder "Choose sound..."; the real entries are
// always the controller's sound list, however many it holds now.
class CdgISoundStdComboBox final : public CdgPlaceholderCombo {
 public:
  CdgISoundStdComboBox(wxWindow* dialog, int id);
  int RealCount() const override;
  // The placeholder, then every sound's name; the placeholder chosen.
  void Fill();
  // Sound n (-1: the placeholder when it is there, else nothing).
  void SelectSound(int n) { SelectEntry(n); }
  // -1: none, or the placeholder.
  int GetSelectedSound() const { return GetSelectedEntry(); }
};

class CdgISound final : public CdgIBase {
 public:
  static constexpr unsigned kTemplate = 629;
  static constexpr int kIdBox = 1980;
  static constexpr int kIdFile = 1358;
  static constexpr int kIdBrowse = 1357;
  static constexpr int kIdSave = 1359;
  static constexpr int kIdRemove = 1360;
  static constexpr int kIdPlay = 1361;
  static constexpr int kIdRepeat = 1457;
  static constexpr int kIdSounds = 1734;

  static CdgISound* Edit(CsvRoot* visual);
  ~CdgISound() override;

  CaaMediaButton* FileButton() const { return m_button; }
  CdgISoundStdComboBox* Sounds() const { return m_sounds.get(); }

 protected:
  void Load() override;
  bool DoDataExchangeEx(bool save) override;
  void WriteValues() override;

 private:
  CdgISound();
  void SelectCurrentSound();
  void OnSoundChosen();
  void OnBrowse();
  void OnRemove();
  void OnSave();
  void OnPlay();
  void OnRepeat();
  void StopPlaying();

  bool m_repeat = true;
  CaaMediaButton* m_button = nullptr;
  std::unique_ptr<CdgISoundStdComboBox> m_sounds;
  CaaSoundPlayer* m_player = nullptr;
};
