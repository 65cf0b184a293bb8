#pragma once
// The base of every simulated device: the twenty tests that conditions and state sounds
// ask, the phrases that word them, the value operations through which sentences,
// dialogs, other devices and the board link read and write a device, the entry texts of
// the value editors, the on-delay, the run hooks and the archive layout shared by all
// devices. Every operation has a default; each device kind overrides what it needs.
#include <cstdint>

#include "base/text/tstring.h"
#include "scene/devices/state_sounds.h"
#include "scene/objects/entity.h"
#include "scene/values/device_value.h"

// The twenty device tests; phrase n words test n.
enum CsdTestKind : int32_t {
  CsdTestIsOn = 1,
  CsdTestIsOff = 2,
  CsdTestGoesOn = 3,
  CsdTestGoesOff = 4,
  CsdTestStaysOn = 5,
  CsdTestStaysOff = 6,
  CsdTestGreater = 7,
  CsdTestLess = 8,
  CsdTestEqual = 9,
  CsdTestRunsForwards = 10,
  CsdTestRunsBackwards = 11,
  CsdTestSpinsRight = 12,
  CsdTestSpinsLeft = 13,
  CsdTestSteersRight = 14,
  CsdTestSteersLeft = 15,
  CsdTestReversesRight = 16,
  CsdTestReversesLeft = 17,
  CsdTestNotEqual = 18,
  CsdTestShake = 19,
  CsdTestBecomesEqual = 20,
};

// SamePhrases with this number compares every phrase 1-20.
inline constexpr int32_t CsdAllPhrases = 21;

// What a value editor may accept: its extra characters and its accept mask.
struct CsdEntryFormat {
  CxxTString allowedChars;
  uint32_t style = 0;
};

class CsdDevice : public CsoEntity {
 public:
  // Phrase slots: 0 is the fallback phrase, 1-20 the tests.
  static constexpr int32_t kPhraseSlots = 21;

  ~CsdDevice() override;

  // Overrides of the object and entity.
  void Serialize(CxxArchive& archive) override;
  bool IsAlternate() const override { return false; }
  void Initialise(const CsoCreateInfo& info) override { InitDefaults(info); }
  void Detach() override;
  void OnRunStart() override;
  void OnHardwareStart() override {}
  void OnTick() override;
  void OnRunStop() override;
  void OnRunPause() override { m_sounds.PauseSounds(); }
  void OnRunResume() override { m_sounds.ResumeSounds(); }
  bool UsesObject(const CsoObject* object) const override;
  void ForgetObject(const CsoObject* object) override;
  bool RemapObjects(const CsoObjectArray& oldObjects, const CsoObjectArray& newObjects) override;
  bool UsesMedia(const CaaMedia* item) const override;
  void ForgetMedia(CaaMedia* item) override;
  bool HasProperties() const override { return true; }
  bool IsOperable() const override { return true; }

  // The device interface, in the order of its slots.
  virtual void AssignDevice(const CsdDevice& other);
  virtual double GetMinimum() const { return 0.0; }
  virtual double GetMaximum() const { return 1.0; }
  virtual int32_t GetDecimalPlaces() const { return -1; }
  virtual void SetDecimalPlaces(int32_t places) {}
  virtual bool IsOn() const { return false; }
  virtual bool IsOff() const { return false; }
  virtual bool GoesOn() const { return m_held && IsOn(); }
  virtual bool GoesOff() const { return m_held && IsOff(); }
  virtual bool StaysOn() const { return m_held && IsOn(); }
  virtual bool StaysOff() const { return m_held && IsOff(); }
  virtual bool IsGreater(const CsdDeviceValue& operand) const { return false; }
  virtual bool IsLess(const CsdDeviceValue& operand) const { return false; }
  virtual bool IsEqual(const CsdDeviceValue& operand) const { return false; }
  virtual bool IsNotEqual(const CsdDeviceValue& operand) const { return false; }
  virtual bool RunsForwards() const { return IsOn(); }
  virtual bool RunsBackwards() const { return IsOn(); }
  virtual bool SpinsRight() const { return IsOn(); }
  virtual bool SpinsLeft() const { return IsOn(); }
  virtual bool SteersRight() const { return IsOn(); }
  virtual bool SteersLeft() const { return IsOn(); }
  virtual bool ReversesRight() const { return IsOn(); }
  virtual bool ReversesLeft() const { return IsOn(); }
  virtual bool IndicatesShake() const { return false; }
  virtual CxxTString GetPhrase(int32_t n) const;
  virtual void DescribeTest(CxxTString& out, int32_t n, const CsdDeviceValue& operand,
                            bool shortForm) const;
  virtual uint32_t GetEntryChars(CsdEntryFormat& format) const;
  virtual void StepEntryText(CxxTString& text, int32_t step) const;
  virtual void NumberToEntryText(CxxTString& text, double number) const {}
  virtual double EntryTextToNumber(const CxxTString& text) const { return 0.0; }
  virtual void GetValueTemplate(CsdDeviceValue& value) const {}
  virtual void GetValue(CsdDeviceValue& value) const { value.Clear(); }
  virtual void GetSetting(CsdDeviceValue& value) const { GetValue(value); }
  virtual CsdDeviceValue& GetOnValue(CsdDeviceValue& value) const;
  virtual void UpdateFromValue(const CsdDeviceValue& value) {}
  virtual void SetValue(const CsdDeviceValue& value) {}
  virtual void SetSetting(const CsdDeviceValue& value) {}
  virtual void ApplyAction(const CsdDeviceValue& value) {}
  virtual void ValueToText(CxxTString& out, const CsdDeviceValue& value) const;
  virtual bool TextToValue(CsdDeviceValue& value, const CxxTString& text) const;
  // A value that TextToValue read, turned into the units the comparison tests take (a
  // timer's entry text is a time in ms, its tests compare seconds); most devices keep it.
  virtual void EntryValueToTested(CsdDeviceValue& value) const {}
  virtual void GetValueText(CxxTString& out) const;
  virtual CsdDeviceValue& GetReferenceValue(CsdDeviceValue& value) const;
  virtual bool DiffersFromValue(const CsdDeviceValue& value) const;
  // The number base in which a port shows its bits; ports answer their own.
  virtual int32_t GetPortBase() const { return 10; }

  // The on-delay, on the owning system's run clock.
  void StartDelay(bool request);
  void UpdateDelay();

  // Phrases.
  static CxxTString DefaultPhrase(int32_t n, int32_t kind);
  static CxxTString DefaultPhraseOrBase(int32_t n, int32_t kind);
  CxxTString GetPhraseText(int32_t n) const;
  void SetPhrase(int32_t n, const CxxTString& text);
  void ChangePhrase(int32_t n, const char16_t* text);
  bool SamePhrases(CsdDevice* other, int32_t n);
  void FormatPinPhrase(CxxTString& out) const;
  static void DefaultPinPhrase(CxxTString& out, int32_t kind);
  static void ExpandPhrase(CxxTString& out, const CxxTString& phrase, const CxxTString& name,
                           const CxxTString& baseName, const CxxTString& pinPhrase,
                           const CxxTString& valueText, bool shortForm);
  void EditPhrases();
  bool EditSounds();

  // The run words.
  int32_t GetOnRequest() const { return m_onRequest; }
  uint32_t GetDelayStart() const { return m_delayStart; }
  uint32_t GetDelayLength() const { return m_delayLength; }
  void SetDelayLength(uint32_t ms) { m_delayLength = ms; }
  int32_t GetTiming() const { return m_timing; }
  int32_t GetHeld() const { return m_held; }
  int32_t GetPending() const { return m_pending; }
  void SetPending(int32_t pending) { m_pending = pending; }
  const CxxTString& StoredPhrase(int32_t n) const { return m_phrases[Slot(n)]; }

  CsdStateSounds& StateSounds() { return m_sounds; }
  const CsdStateSounds& StateSounds() const { return m_sounds; }
  // The owning system's run clock (0 without a system).
  uint32_t RunClock() const;

 protected:
  void InitDefaults(const CsoCreateInfo& info);
  void ClearRunWords();

 private:
  static int32_t Slot(int32_t n) { return (n >= 1 && n <= 20) ? n : 0; }

  int32_t m_onRequest = 0;
  uint32_t m_delayStart = 0;
  uint32_t m_delayLength = 0;
  int32_t m_timing = 0;
  int32_t m_held = 0;
  int32_t m_pending = 0;
  CxxTString m_phrases[kPhraseSlots];
  CsdStateSounds m_sounds;
};
