#pragma once
// The output base and the on/off outputs: flags (lights, buzzers, relays and the other
// two-state outputs), signs with a text of their own, and the micro:bit piezo sounder
// that plays a tune. Values from sentences wait as pending until the output's next tick.
#include <cstdint>

#include "base/text/tstring.h"
#include "scene/devices/device.h"

class CaaTuneWAV;

// What the piezo sounder asks of the media library's tune player. The media library
// installs the real one; without it no tune plays.
class CsoTuneServices {
 public:
  virtual ~CsoTuneServices() = default;
  // A stopped player without notes, tempo 100; null when there is none.
  virtual CaaTuneWAV* CreateTunePlayer() { return nullptr; }
  virtual void DeleteTunePlayer(CaaTuneWAV* player) {}
  // Stops playback first; true when the tune has notes.
  virtual bool SetTune(CaaTuneWAV* player, const CxxTString& tune, int32_t tempo) { return false; }
  virtual void Play(CaaTuneWAV* player) {}
  // 0 when it was not playing.
  virtual int32_t Stop(CaaTuneWAV* player) { return 0; }
};

CsoTuneServices& CsoTunes();
CsoTuneServices* CsoSetTuneServices(CsoTuneServices* services);
// Whether one is installed (the start-up test asks; the defaults stay as they are).
bool CsoTunesInstalled();

class CsdOutput : public CsdDevice {
 public:

  void Serialize(CxxArchive& archive) override;
  void OnRunStart() override;
  void OnRunStop() override;
  virtual void CopyFrom(const CsdOutput& other);

  void SetState(int32_t state);
  int32_t GetState() const { return m_state; }
  int32_t GetPendingState() const { return m_pendingState; }

 protected:
  int32_t m_state = 2;
  int32_t m_pendingState = 2;
};

class CsdFlag : public CsdOutput {
 public:

  CsoObject* Clone() const override;
  void CreateSceneVisual() override;
  void CreateSystemVisual() override;
  void CreateConnectVisual() override;
  void OnTick() override;
  bool IsOn() const override { return m_state == 1; }
  bool IsOff() const override { return m_state == 0; }
  bool IsGreater(const CsdDeviceValue& operand) const override;
  bool IsLess(const CsdDeviceValue& operand) const override;
  bool IsEqual(const CsdDeviceValue& operand) const override;
  bool IsNotEqual(const CsdDeviceValue& operand) const override;
  void GetValueTemplate(CsdDeviceValue& value) const override;
  void GetValue(CsdDeviceValue& value) const override;
  void SetValue(const CsdDeviceValue& value) override;
  void ValueToText(CxxTString& out, const CsdDeviceValue& value) const override;
  bool TextToValue(CsdDeviceValue& value, const CxxTString& text) const override;
  void CopyFrom(const CsdOutput& other) override;

  void SetPendingState(int32_t state);
};

class CsdSign : public CsdFlag {
 public:

  void Serialize(CxxArchive& archive) override;
  CsoObject* Clone() const override;
  void Initialise(const CsoCreateInfo& info) override { InitDefaults(info); }
  void CopyFrom(const CsdOutput& other) override;

  void SetText(const CxxTString& text);
  const CxxTString& GetText() const { return m_text; }

 protected:
  void InitDefaults(const CsoCreateInfo& info);

 private:
  CxxTString m_text;
};

class CsdPiezoTune : public CsdFlag {
 public:
  CsdPiezoTune();
  CsdPiezoTune(const CsdPiezoTune&) = delete;
  CsdPiezoTune& operator=(const CsdPiezoTune&) = delete;
  ~CsdPiezoTune() override;

  void Serialize(CxxArchive& archive) override;
  CsoObject* Clone() const override;
  void OnRunStart() override;
  void OnTick() override;
  void OnRunStop() override;
  // A tune value: number and text (presence bits 3) with the state.
  void GetValueTemplate(CsdDeviceValue& value) const override;
  void GetValue(CsdDeviceValue& value) const override;
  void SetValue(const CsdDeviceValue& value) override;
  void CopyFrom(const CsdOutput& other) override;

  const CxxTString& GetTune() const { return m_tune; }
  int32_t GetTempo() const { return m_tempo; }
  const CxxTString& GetPendingTune() const { return m_pendingTune; }
  int32_t GetPendingTempo() const { return m_pendingTempo; }
  CaaTuneWAV* GetPlayer() const { return m_player; }

 private:
  CxxTString m_tune;
  int32_t m_tempo = 100;
  CxxTString m_pendingTune;
  int32_t m_pendingTempo = 100;
  CaaTuneWAV* m_player = nullptr;
};
