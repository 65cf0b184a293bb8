/*
 * Models each two-state device as a plain number beside a pending and an initial one, so that 2
 * can stand for neither on nor off. The concrete classes reach CsdDevice by separate routes, the
 * switch through CsdInput, the screen input through CsdUserInput and the gesture directly, so each
 * declares its own state fields and setters. Text conversion and comparison are free functions
 * that take a value or a state instead of a device, which lets classes without a closer common
 * base share them.
 */
#pragma once
// The two-state inputs: wired switches and on/off sensors, the on-screen button and
// switch, and the micro:bit's gestures. Each holds one state (0 off, 1 on, 2
// undetermined); values from sentences, the user or the board wait as a pending state
// until the device's next tick.
#include <cstdint>

#include "scene/devices/device.h"

// The base of wired switches and level inputs.
class CsdInput : public CsdDevice {
 public:

  void CreateSceneVisual() override;
  void CreateSystemVisual() override;
  void CreateConnectVisual() override;
  // Virtual with the base type as parameter, so a copy made through a CsdInput reference still
  // reaches the override in CsdSwitch.
  virtual void CopyFrom(const CsdInput& other);
};

// Overrides OnHardwareStart as well as OnRunStart, so a change to how a run begins may concern
// both.
class CsdSwitch : public CsdInput {
 public:

  void Serialize(CxxArchive& archive) override;
  CsoObject* Clone() const override;
  // The work sits in the protected, non-virtual InitDefaults, which a derived class can still call
  // when it overrides Initialise itself.
  void Initialise(const CsoCreateInfo& info) override { InitDefaults(info); }
  void OnRunStart() override;
  void OnHardwareStart() override;
  void OnTick() override;
  void OnRunStop() override;
  CxxTString GetDisplayName() const override;
  // Not the opposite of IsOff: in state 2 both return false, so code that needs "off" must not
  // test !IsOn().
  bool IsOn() const override { return m_state == 1; }
  bool IsOff() const override { return m_state == 0; }
  bool IsGreater(const CsdDeviceValue& operand) const override;
  bool IsLess(const CsdDeviceValue& operand) const override;
  bool IsEqual(const CsdDeviceValue& operand) const override;
  bool IsNotEqual(const CsdDeviceValue& operand) const override;
  void GetValueTemplate(CsdDeviceValue& value) const override;
  void GetValue(CsdDeviceValue& value) const override;
  void GetSetting(CsdDeviceValue& value) const override;
  void SetValue(const CsdDeviceValue& value) override;
  void SetSetting(const CsdDeviceValue& value) override;
  void ValueToText(CxxTString& out, const CsdDeviceValue& value) const override;
  bool TextToValue(CsdDeviceValue& value, const CxxTString& text) const override;
  // Must keep the CsdInput parameter to override the base method; the switch's own fields can't be
  // reached through it without a cast to CsdSwitch.
  void CopyFrom(const CsdInput& other) override;

  void SetState(int32_t state);
  void SetPendingState(int32_t state);
  void SetInitialState(int32_t state);

  int32_t GetState() const { return m_state; }
  int32_t GetToggles() const { return m_toggles; }
  int32_t GetPendingState() const { return m_pendingState; }
  int32_t GetInitialState() const { return m_initialState; }

 protected:
  void InitDefaults(const CsoCreateInfo& info);

 private:
  // Undetermined at first, so a new switch is neither on nor off until a state is set.
  int32_t m_state = 2;
  int32_t m_toggles = 1;
  int32_t m_pendingState = 2;
  // Starts at 0 while m_state starts at 2: a new device already has a definite initial state
  // although its current one is undetermined.
  int32_t m_initialState = 0;
};

// The base of the on-screen inputs.
class CsdUserInput : public CsdDevice {
 public:

  void CreateSceneVisual() override;
  void CreateSystemVisual() override;
  void CreateConnectVisual() override;
  virtual void CopyFrom(const CsdUserInput& other);
};

// The screen button (kind 78, momentary) and screen switch (kind 94, toggling).
class CsdUserSwitch : public CsdUserInput {
 public:

  void Serialize(CxxArchive& archive) override;
  CsoObject* Clone() const override;
  void Initialise(const CsoCreateInfo& info) override { InitDefaults(info); }
  // There is no OnHardwareStart override beside this one, unlike in CsdSwitch and CsdGesture, so
  // that hook keeps its inherited behaviour here.
  void OnRunStart() override;
  void OnTick() override;
  void OnRunStop() override;
  CxxTString GetDisplayName() const override;
  // State 2 fails this test and the next one alike, as in CsdSwitch.
  bool IsOn() const override { return m_state == 1; }
  bool IsOff() const override { return m_state == 0; }
  bool IsGreater(const CsdDeviceValue& operand) const override;
  bool IsLess(const CsdDeviceValue& operand) const override;
  bool IsEqual(const CsdDeviceValue& operand) const override;
  bool IsNotEqual(const CsdDeviceValue& operand) const override;
  void GetValueTemplate(CsdDeviceValue& value) const override;
  void GetValue(CsdDeviceValue& value) const override;
  void GetSetting(CsdDeviceValue& value) const override;
  void SetValue(const CsdDeviceValue& value) override;
  void SetSetting(const CsdDeviceValue& value) override;
  void ValueToText(CxxTString& out, const CsdDeviceValue& value) const override;
  bool TextToValue(CsdDeviceValue& value, const CxxTString& text) const override;
  // Takes the CsdUserInput base for the same reason as CsdSwitch takes CsdInput: another parameter
  // type would no longer override.
  void CopyFrom(const CsdUserInput& other) override;

  void SetState(int32_t state);
  void SetStyle(int32_t style);
  // Screen button into screen switch (true) or back; false when it already is one.
  bool SetKind(bool toSwitch);
  void SetPendingState(int32_t state);
  void SetInitialState(int32_t state);

  int32_t GetState() const { return m_state; }
  int32_t GetToggles() const { return m_toggles; }
  int32_t GetPendingState() const { return m_pendingState; }
  int32_t GetInitialState() const { return m_initialState; }
  int32_t GetStyle() const { return m_style; }

 protected:
  void InitDefaults(const CsoCreateInfo& info);

 private:
  int32_t m_state = 2;
  int32_t m_toggles = 1;
  int32_t m_pendingState = 2;
  int32_t m_initialState = 0;
  int32_t m_style = 0;
};

// A micro:bit gesture (kinds 79 "face up" to 89 "8g motion").
class CsdGesture : public CsdDevice {
 public:

  void Serialize(CxxArchive& archive) override;
  CsoObject* Clone() const override;
  void CreateSceneVisual() override;
  void CreateSystemVisual() override;
  void CreateConnectVisual() override;
  void OnRunStart() override;
  void OnHardwareStart() override;
  void OnTick() override;
  void OnRunStop() override;
  // The same text for each gesture kind, so it can't be used to tell one gesture from another.
  CxxTString GetSubjectName() const override { return CxxTString(u"micro:bit"); }
  bool IsOn() const override { return m_state == 1; }
  bool IsOff() const override { return m_state == 0; }
  bool IsGreater(const CsdDeviceValue& operand) const override;
  bool IsLess(const CsdDeviceValue& operand) const override;
  bool IsEqual(const CsdDeviceValue& operand) const override;
  bool IsNotEqual(const CsdDeviceValue& operand) const override;
  void GetValueTemplate(CsdDeviceValue& value) const override;
  void GetValue(CsdDeviceValue& value) const override;
  void GetSetting(CsdDeviceValue& value) const override;
  void SetValue(const CsdDeviceValue& value) override;
  void SetSetting(const CsdDeviceValue& value) override;
  void ValueToText(CxxTString& out, const CsdDeviceValue& value) const override;
  bool TextToValue(CsdDeviceValue& value, const CxxTString& text) const override;
  // Introduced here and not in a base class, so it takes a CsdGesture and gives direct access to
  // the other gesture's fields.
  virtual void CopyFrom(const CsdGesture& other);

  void SetState(int32_t state);
  void SetPendingState(int32_t state);
  void SetInitialState(int32_t state);
  // Takes the kind number itself, while CsdUserSwitch::SetKind chooses between its two kinds with
  // a bool.
  void SetKind(int32_t kind);

  int32_t GetState() const { return m_state; }
  int32_t GetPendingState() const { return m_pendingState; }
  int32_t GetInitialState() const { return m_initialState; }
  int32_t GetReserved() const { return m_reserved; }

 private:
  int32_t m_state = 2;
  int32_t m_pendingState = 2;
  int32_t m_initialState = 0;
  // Has a getter but no setter, so code outside the class can read it but not change it.
  int32_t m_reserved = 1;
};

// The state-value forms shared by every two-state device: "0", "1", else "?"; and back,
// 0 for exactly "0", 1 for exactly "1", 2 for anything else.
void CsdStateValueText(CxxTString& out, const CsdDeviceValue& value);
// The match is exact: by the rule above "1" gives 1, while "01" or "1 " gives 2.
bool CsdStateTextValue(CsdDeviceValue& value, const CxxTString& text);
// The four comparisons of a state against an operand.
bool CsdStateGreater(int32_t state, const CsdDeviceValue& operand);
// The state comes in as a bare number, so the caller passes its own m_state and no device is
// needed.
bool CsdStateLess(int32_t state, const CsdDeviceValue& operand);
bool CsdStateEqual(int32_t state, const CsdDeviceValue& operand);
bool CsdStateNotEqual(int32_t state, const CsdDeviceValue& operand);
