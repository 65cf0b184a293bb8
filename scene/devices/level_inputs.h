/*
 * Declares an input that holds a measured number and is judged against a threshold, and an
 * accelerometer input built on top of it. The level, its threshold and the pending and initial
 * levels are protected state that the derived class shares. SetLevel and StoreThreshold are
 * virtual, so a call through a CsdLevel reference reaches the override of a derived input. The
 * accelerometer adds an axis and its own shake fields, and replaces the run start, tick and level
 * steps.
 */
#pragma once
// The analogue inputs: measured quantities that count as on at or above a threshold, and
// the micro:bit accelerometer with its axis and shake detection.
#include <cstdint>

#include "scene/devices/switch_inputs.h"

// Holds its reading as a double and starts without one: m_level is CsdNoValue until a level is
// stored.
class CsdLevel : public CsdInput {
 public:

  void Serialize(CxxArchive& archive) override;
  CsoObject* Clone() const override;
  void OnRunStart() override;
  void OnHardwareStart() override;
  void OnTick() override;
  void OnRunStop() override;
  double GetMinimum() const override;
  double GetMaximum() const override;
  int32_t GetDecimalPlaces() const override { return m_decimalPlaces; }
  void SetDecimalPlaces(int32_t places) override { m_decimalPlaces = places; }
  bool IsOn() const override;
  bool IsOff() const override;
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
  void GetSetting(CsdDeviceValue& value) const override;
  CsdDeviceValue& GetOnValue(CsdDeviceValue& value) const override;
  CsdDeviceValue& GetReferenceValue(CsdDeviceValue& value) const override;
  void UpdateFromValue(const CsdDeviceValue& value) override;
  void SetValue(const CsdDeviceValue& value) override;
  void SetSetting(const CsdDeviceValue& value) override;
  void ValueToText(CxxTString& out, const CsdDeviceValue& value) const override;
  bool TextToValue(CsdDeviceValue& value, const CxxTString& text) const override;
  void CopyFrom(const CsdInput& other) override;
  // Writes the field directly, with no pending step and no change notice; a derived input can
  // override it to react.
  virtual void StoreThreshold(double threshold) { m_threshold = threshold; }
  virtual void SetLevel(double level);

  // Another kind of the same class (a temperature read on the micro:bit or on a pin).
  void SetKindCode(int32_t kind) { SetCodes(GetObjectType(), kind); }
  // The pending level has its own field, so m_level and m_pendingLevel can differ.
  void SetPendingLevel(double level);
  void SetThreshold(double threshold);
  void SetInitialLevel(double level);

  double GetLevel() const { return m_level; }
  double GetThreshold() const { return m_threshold; }
  double GetPendingLevel() const { return m_pendingLevel; }
  double GetInitialLevel() const { return m_initialLevel; }

 protected:
  // Whether level and threshold are present and the level is at or above it.
  static bool OnAt(double level, double threshold) { return level >= threshold; }
  static bool AllPresent(double a, double b, double c);

  double m_level = CsdNoValue;
  // OnAt counts equality as on: a level of 10.0 against this default gives true, 9.9 gives false.
  double m_threshold = 10.0;
  double m_pendingLevel = CsdNoValue;
  // Starts as a real number, unlike the two levels above that start as CsdNoValue.
  double m_initialLevel = 0.0;
  int32_t m_decimalPlaces = 0;
};

// Axes of the accelerometer.
enum CsdAccelerationAxis : int32_t {
  // IsAlternate tests these codes as a number range, so the order matters: 0 to 3 must stay
  // together.
  CsdAxisX = 0,
  CsdAxisY = 1,
  CsdAxisZ = 2,
  CsdAxisTotal = 3,
  CsdAxisPitch = 4,
  CsdAxisRoll = 5,
};

// Adds an axis choice and shake state to a level; copying and archiving have their own overrides
// because of these extra fields.
class CsdAcceleration : public CsdLevel {
 public:
  // A committed level rising across this counts as a shake.
  static constexpr double kShakeLevel = 2000.0;


  void Serialize(CxxArchive& archive) override;
  CsoObject* Clone() const override;
  // True for X, Y, Z and the total (3); false for pitch (4), roll (5) and negative codes.
  bool IsAlternate() const override { return m_axis >= 0 && m_axis <= 3; }
  void Initialise(const CsoCreateInfo& info) override { InitDefaults(info); }
  void OnRunStart() override;
  void OnTick() override;
  double GetMinimum() const override;
  double GetMaximum() const override;
  // Any nonzero request counts, not just 1.
  bool IndicatesShake() const override { return m_shakeRequest != 0; }
  void DescribeTest(CxxTString& out, int32_t n, const CsdDeviceValue& operand,
                    bool shortForm) const override;
  void SetLevel(double level) override;
  void CopyFrom(const CsdInput& other) override;

  void StartShake(bool request);
  int32_t GetAxis() const { return m_axis; }
  // Stored as given; choosing CsdAxisRoll (5), for instance, turns IsAlternate false at once.
  void SetAxis(int32_t axis) { m_axis = axis; }
  int32_t GetShakeHeld() const { return m_shakeHeld; }

 protected:
  void InitDefaults(const CsoCreateInfo& info);

 private:
  // The default is 3, so IsAlternate holds for a new accelerometer.
  int32_t m_axis = CsdAxisTotal;
  int32_t m_shakeRequest = 0;
  uint32_t m_shakeStart = 0;
  int32_t m_shakeDelay = 0;
  int32_t m_shakeTiming = 0;
  int32_t m_shakeHeld = 0;
};
