#pragma once
// "Sound -": a device's sound for each of its conditions (its state sounds). The dialog
// works on a copy; the caller stores it back on OK.
#include <cstdint>

#include "scene/devices/state_sounds.h"
#include "uikit/dialog/dialog_base.h"

class CaaMediaButton;
class CaaMediaManager;
class CsdDevice;

class CdgSound : public CaaDialog {
 public:
  static constexpr const char* kTemplate = "617";
  explicit CdgSound(wxWindow* parent);
  ~CdgSound() override;

  bool OnInitDialog() override;
  bool DoDataExchangeEx(bool save) override;

  // The working copy becomes the device's sounds, each sound with one more use.
  void LoadSounds(CsdDevice* device);
  void StoreSounds(CsdStateSounds& sounds) const { sounds = m_sounds; }
  CaaMediaButton& File() { return *m_file; }
  const CsdStateSounds& Sounds() const { return m_sounds; }

  // Runs the dialog over a device; true on OK with `sounds` edited.
  static bool Edit(CsdDevice* device, CsdStateSounds& sounds);

  // A test kind of the device's conditions.
  int32_t m_condition = 1;
  int32_t m_flags = 2;

 private:
  void OnCondition();
  void OnStandardSound();
  void SelectStandardSound();
  // The sounds' media list: the device's document's.
  CaaMediaManager* Manager() const;

  CsdDevice* m_device = nullptr;
  CsdStateSounds m_sounds;
  CaaMediaButton* m_file;
};
