#pragma once
// The micro:bit radio in a scene: a receiver that the board link feeds with numbers or
// texts and that stays on for a short while after each reception, and a sender through
// which output sentences send numbers, texts and name/value pairs. Both carry a radio
// group, 0-3124 read as five base-5 digits, shown as a bar pattern or a five-letter word.
#include <cstdint>

#include "base/text/tstring.h"
#include "scene/devices/device.h"

// The mark of an invalid radio group.
inline constexpr int32_t CsdRadioNoGroup = 3125;

// The bar pattern of a group (bit x + 5y; column x a bar of digit d_x + 1 pixels from the
// bottom); empty for an invalid group.
uint32_t CsdRadioGroupToPattern(int32_t group);
// 3125 for an empty pattern or one with an empty column.
int32_t CsdRadioPatternToGroup(uint32_t pattern);
// Five letters, consonants at even and vowels at odd positions; empty for an invalid group.
CxxTString CsdRadioGroupToWord(int32_t group);
int32_t CsdRadioGroupReverse(int32_t group);

class CsdMRadioRX : public CsdDevice {
 public:
  // A reception keeps the receiver on for this long on the run clock.
  static constexpr uint32_t kHoldMs = 600;


  void Serialize(CxxArchive& archive) override;
  CsoObject* Clone() const override;
  void CreateSceneVisual() override;
  void CreateSystemVisual() override;
  void CreateConnectVisual() override;
  void OnRunStart() override;
  void OnTick() override;
  void OnRunStop() override;
  double GetMinimum() const override { return 0.0; }
  double GetMaximum() const override { return 100.0; }
  int32_t GetDecimalPlaces() const override { return m_decimalPlaces; }
  void SetDecimalPlaces(int32_t places) override { m_decimalPlaces = places; }
  bool IsOn() const override { return m_state == 1; }
  bool IsOff() const override { return m_state != 1; }
  bool GoesOn() const override { return GetOnRequest() && IsOn(); }
  bool GoesOff() const override { return GetOnRequest() && IsOff(); }
  bool IsGreater(const CsdDeviceValue& operand) const override;
  bool IsLess(const CsdDeviceValue& operand) const override;
  bool IsEqual(const CsdDeviceValue& operand) const override;
  bool IsNotEqual(const CsdDeviceValue& operand) const override;
  uint32_t GetEntryChars(CsdEntryFormat& format) const override;
  void StepEntryText(CxxTString& text, int32_t step) const override;
  void NumberToEntryText(CxxTString& text, double number) const override;
  double EntryTextToNumber(const CxxTString& text) const override;
  void GetValueTemplate(CsdDeviceValue& value) const override;
  void GetValue(CsdDeviceValue& value) const override;
  void SetValue(const CsdDeviceValue& value) override;
  void ApplyAction(const CsdDeviceValue& value) override {}
  void ValueToText(CxxTString& out, const CsdDeviceValue& value) const override;
  bool TextToValue(CsdDeviceValue& value, const CxxTString& text) const override;
  void GetValueText(CxxTString& out) const override;
  CsdDeviceValue& GetReferenceValue(CsdDeviceValue& value) const override;
  virtual void CopyFrom(const CsdMRadioRX& other);
  virtual void SetNumber(double number);
  virtual void SetText(const CxxTString& text);

  uint32_t GroupPattern() const { return CsdRadioGroupToPattern(m_radioGroup); }
  void SetGroupFromPattern(uint32_t pattern) { m_radioGroup = CsdRadioPatternToGroup(pattern); }
  void ReceiveNumber(double number);
  void ReceiveText(const CxxTString& text);
  void SetState(int32_t state);

  bool IsTextMode() const { return m_textMode != 0; }
  void SetTextMode(bool on) { m_textMode = on ? 1 : 0; }
  bool IsOwnGroupOnly() const { return m_ownGroupOnly != 0; }
  void SetOwnGroupOnly(bool on) { m_ownGroupOnly = on ? 1 : 0; }
  bool IsNamedValuesOnly() const { return m_namedValuesOnly != 0; }
  void SetNamedValuesOnly(bool on) { m_namedValuesOnly = on ? 1 : 0; }
  int32_t GetRadioGroup() const { return m_radioGroup; }
  void SetRadioGroup(int32_t group) { m_radioGroup = group; }
  const CxxTString& GetValueName() const { return m_valueName; }
  void SetValueName(const CxxTString& name) { m_valueName = name; }
  const CxxTString& GetText() const { return m_text; }
  double GetNumber() const { return m_number; }
  int32_t GetState() const { return m_state; }
  uint32_t GetReceptionTime() const { return m_receptionTime; }

 private:
  uint8_t m_textMode = 0;
  uint8_t m_ownGroupOnly = 0;
  uint8_t m_namedValuesOnly = 0;
  int32_t m_radioGroup = 2930;
  CxxTString m_valueName;
  CxxTString m_text;
  CxxTString m_pendingText;
  double m_number = CsdNoValue;
  double m_pendingNumber = CsdNoValue;
  int32_t m_decimalPlaces = 0;
  int32_t m_state = 0;
  int32_t m_pendingState = 0;
  uint32_t m_receptionTime = 0;
};

class CsdMRadioTX : public CsdDevice {
 public:
  // A repeat of the same text within this many ms is not sent again.
  static constexpr uint32_t kRepeatMs = 200;


  void Serialize(CxxArchive& archive) override;
  CsoObject* Clone() const override;
  void CreateSceneVisual() override;
  void CreateSystemVisual() override;
  void CreateConnectVisual() override;
  void OnRunStart() override;
  void OnTick() override;
  void OnRunStop() override;
  bool IsOn() const override { return m_state == 1; }
  bool IsOff() const override { return m_state != 1; }
  bool IsGreater(const CsdDeviceValue& operand) const override;
  bool IsLess(const CsdDeviceValue& operand) const override;
  bool IsEqual(const CsdDeviceValue& operand) const override;
  bool IsNotEqual(const CsdDeviceValue& operand) const override;
  uint32_t GetEntryChars(CsdEntryFormat& format) const override;
  void GetValue(CsdDeviceValue& value) const override;
  void SetValue(const CsdDeviceValue& value) override {}
  void ApplyAction(const CsdDeviceValue& value) override {}
  void ValueToText(CxxTString& out, const CsdDeviceValue& value) const override;
  bool TextToValue(CsdDeviceValue& value, const CxxTString& text) const override;
  void GetValueText(CxxTString& out) const override { out = m_text; }
  CsdDeviceValue& GetReferenceValue(CsdDeviceValue& value) const override;
  virtual void CopyFrom(const CsdMRadioTX& other);
  virtual void SetNumber(double number);

  // A send of an output sentence; the last send time and text belong to the sentence.
  void Send(const CsdDeviceValue& value, bool suppressRepeats, uint32_t& lastSendTime,
            CxxTString& lastSentText);
  void SetText(const CxxTString& text);
  void SetState(int32_t state);
  void SetPendingText(const CxxTString& text);
  void SetPendingNumber(double number);

  int32_t GetRadioGroup() const { return m_radioGroup; }
  void SetRadioGroup(int32_t group) { m_radioGroup = group; }
  const CxxTString& GetText() const { return m_text; }
  const CxxTString& GetPendingText() const { return m_pendingText; }
  double GetNumber() const { return m_number; }
  double GetPendingNumber() const { return m_pendingNumber; }
  int32_t GetState() const { return m_state; }
  int32_t GetPendingState() const { return m_pendingState; }
  uint32_t GetSendTime() const { return m_sendTime; }

 private:
  int32_t m_radioGroup = 0;
  CxxTString m_text;
  CxxTString m_pendingText;
  double m_number = CsdNoValue;
  double m_pendingNumber = CsdNoValue;
  int32_t m_state = 0;
  int32_t m_pendingState = 0;
  uint32_t m_sendTime = 0;
};
