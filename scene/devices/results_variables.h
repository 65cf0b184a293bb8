#pragma once
// Two value devices that hold a general value (a number, a text, a boolean ...): the
// result of a calculation instruction and the variable that set, add and subtract
// instructions assign to. Both start every run from their setting (the initial value).
#include <cstdint>

#include "scene/devices/value_device.h"

class CscSystem;
class CsdSetter;

// What the two share: the current, limit, pending and initial values and the places.
class CsdGeneralValue : public CsdValue {
 public:
  void Serialize(CxxArchive& archive) override;
  void OnRunStart() override;
  void OnTick() override;
  void OnRunStop() override;
  double GetMinimum() const override { return 0.0; }
  double GetMaximum() const override { return 100.0; }
  int32_t GetDecimalPlaces() const override { return m_places; }
  void SetDecimalPlaces(int32_t places) override { m_places = places; }
  bool IsOn() const override { return m_current.IsGreaterOrEqual(m_limit); }
  bool IsOff() const override { return m_current.IsLessThan(m_limit); }
  bool IsGreater(const CsdDeviceValue& operand) const override;
  bool IsLess(const CsdDeviceValue& operand) const override;
  bool IsEqual(const CsdDeviceValue& operand) const override;
  bool IsNotEqual(const CsdDeviceValue& operand) const override;
  uint32_t GetEntryChars(CsdEntryFormat& format) const override;
  void StepEntryText(CxxTString& text, int32_t step) const override;
  void GetValueTemplate(CsdDeviceValue& value) const override { value.SetKinds(CsdValueNumber); }
  void GetValue(CsdDeviceValue& value) const override { value = m_current; }
  void GetSetting(CsdDeviceValue& value) const override { value = m_initial; }
  CsdDeviceValue& GetOnValue(CsdDeviceValue& value) const override;
  void UpdateFromValue(const CsdDeviceValue& value) override { SetLimitValue(value); }
  void SetSetting(const CsdDeviceValue& value) override;
  void ValueToText(CxxTString& out, const CsdDeviceValue& value) const override;
  bool TextToValue(CsdDeviceValue& value, const CxxTString& text) const override;
  CsdDeviceValue& GetReferenceValue(CsdDeviceValue& value) const override;
  void ResetValue() override { SetPendingValue(CsdDeviceValue()); }

  void SetCurrentValue(const CsdDeviceValue& value);
  void SetLimitValue(const CsdDeviceValue& value);
  // Sets the current value to an empty value at once.
  void ClearValue() { SetCurrentValue(CsdDeviceValue()); }

  void BeginUse(const CsdDeviceValue& value);
  void SetOperand(const CsdDeviceValue& value) { SetPendingValue(value); }
  void EndUse() { RequestUse(-1); }
  void SetPendingValue(const CsdDeviceValue& value);

  const CsdDeviceValue& GetCurrent() const { return m_current; }
  const CsdDeviceValue& GetLimit() const { return m_limit; }
  const CsdDeviceValue& GetPendingValue() const { return m_pendingValue; }
  const CsdDeviceValue& GetInitial() const { return m_initial; }

 protected:
  explicit CsdGeneralValue(double limit) : m_limit(limit) {}
  void AssignGeneral(const CsdGeneralValue& other);

 private:
  CsdDeviceValue m_current;
  CsdDeviceValue m_limit;
  CsdDeviceValue m_pendingValue;
  int32_t m_places = 2;
  CsdDeviceValue m_initial{0.0};
};

class CsdResult final : public CsdGeneralValue {
 public:
  CsdResult() : CsdGeneralValue(0.0) {}

  CsoObject* Clone() const override;
  virtual void AssignResult(const CsdResult& other);

  // The calculation instruction asks for the initial value again when it is reset.
  void RestoreOperand() { SetPendingValue(GetInitial()); }
};

class CsdSetter final : public CsdGeneralValue {
 public:
  CsdSetter() : CsdGeneralValue(1.0) {}

  CsoObject* Clone() const override;
  CxxTString GetPhrase(int32_t n) const override;
  virtual void AssignSetter(const CsdSetter& other);

  void ClearPending() {}

  // The wording of the variable's tests when its system's set instructions all assign
  // plainly (true and false).
  static const char16_t* VariablePhrase(int32_t n);
};

// What the variables ask of the modules above: the phrase class of the variables of
// the object's system (CsmModule::ClassifySetters). Without modules the answer is 11.
class CsdSetterClassifier {
 public:
  virtual ~CsdSetterClassifier() = default;
  virtual int32_t ClassifySetters(const CsoObject* object) { return 11; }
};

CsdSetterClassifier& CsdSetterClasses();
// Installs the classifier (null restores the default); answers the one installed before.
CsdSetterClassifier* CsdSetSetterClassifier(CsdSetterClassifier* classifier);
// Whether one is installed (the start-up test asks; the defaults stay as they are).
bool CsdSetterClassesInstalled();
