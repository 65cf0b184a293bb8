#pragma once
// The micro:bit's 5 x 5 LED display as a scene output. Sentences hand it an on/off state
// and an LED content; several outputs within one step combine (their patterns are ORed),
// and the display commits what it gathered at its next tick, then gathers afresh.
#include <cstdint>

#include "scene/devices/onoff_outputs.h"
#include "scene/values/led_pattern.h"

class CsdLEDs : public CsdOutput {
 public:

  void Serialize(CxxArchive& archive) override;
  CsoObject* Clone() const override;
  void CreateSceneVisual() override;
  void CreateSystemVisual() override;
  void CreateConnectVisual() override;
  void OnRunStart() override;
  void OnTick() override;
  void OnRunStop() override;
  bool UsesObject(const CsoObject* object) const override;
  void ForgetObject(const CsoObject* object) override;
  bool RemapObjects(const CsoObjectArray& oldObjects, const CsoObjectArray& newObjects) override;
  void ClearOutputs() override;
  bool IsOn() const override { return m_state == 1; }
  bool IsOff() const override { return m_state == 0; }
  bool IsGreater(const CsdDeviceValue& operand) const override;
  bool IsLess(const CsdDeviceValue& operand) const override;
  bool IsEqual(const CsdDeviceValue& operand) const override;
  bool IsNotEqual(const CsdDeviceValue& operand) const override;
  void GetValueTemplate(CsdDeviceValue& value) const override;
  void GetValue(CsdDeviceValue& value) const override;
  // A sentence's first output: takes the whole content.
  void SetValue(const CsdDeviceValue& value) override;
  // A running sourced output: refreshes what follows the sources.
  void ApplyAction(const CsdDeviceValue& value) override;
  void ValueToText(CxxTString& out, const CsdDeviceValue& value) const override;
  bool TextToValue(CsdDeviceValue& value, const CxxTString& text) const override;
  void CopyFrom(const CsdOutput& other) override;

  void ApplyValue(int32_t state, const CsdDeviceValueLEDs* content, bool takeContent);

  const CsdDeviceValueLEDs& GetContent() const { return m_content; }
  CsdDeviceValueLEDs& Content() { return m_content; }
  const CsdDeviceValueLEDs& GetPendingContent() const { return m_pendingContent; }
  CsdDeviceValueLEDs& PendingContent() { return m_pendingContent; }
  bool IsContentGiven() const { return m_contentGiven != 0; }

 private:
  void StartStep();

  CsdDeviceValueLEDs m_content;
  CsdDeviceValueLEDs m_pendingContent;
  uint8_t m_contentGiven = 0;
};
