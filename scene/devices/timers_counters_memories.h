#pragma once
// The three numeric value devices: the timer (a time in ms that timer sentences count
// or set to the time of day), the counter (a number that counter sentences step) and the
// memory (0 or 1, "remember when"). Each is on while its current value has reached its
// limit. Sentences only set a pending value; the device commits it at its next tick.
#include <cstdint>

#include "scene/devices/value_device.h"

// What the three share: current, limit and pending numbers, the transition timing of a
// change to either, and the tests against the current value.
class CsdNumberValue : public CsdValue {
 public:
  bool IsOn() const override;
  bool IsOff() const override;
  bool IsGreater(const CsdDeviceValue& operand) const override;
  bool IsLess(const CsdDeviceValue& operand) const override;
  bool IsEqual(const CsdDeviceValue& operand) const override;
  bool IsNotEqual(const CsdDeviceValue& operand) const override;
  void GetValueTemplate(CsdDeviceValue& value) const override { value.SetKinds(CsdValueNumber); }
  void GetValue(CsdDeviceValue& value) const override { value.SetNumber(m_current); }
  CsdDeviceValue& GetOnValue(CsdDeviceValue& value) const override;
  void UpdateFromValue(const CsdDeviceValue& value) override;
  CsdDeviceValue& GetReferenceValue(CsdDeviceValue& value) const override;
  void ResetValue() override;

  // The current value and the limit, with transition timing.
  void SetCurrent(double x);
  void SetLimit(double x);
  // Pending = x, pending flag set. (The device's own pending flag is CsdDevice::SetPending.)
  void SetPending(double x);
  void ClearPending() { SetPending(CsdNoValue); }
  // Empties the current value at once.
  void ClearValue() { SetCurrent(CsdNoValue); }

  double GetCurrent() const { return m_current; }
  double GetLimit() const { return m_limit; }
  double GetPendingValue() const { return m_pendingValue; }

 protected:
  explicit CsdNumberValue(double limit) : m_limit(limit) {}
  // The current value as tests and references see it (the timer's in seconds).
  virtual double TestedValue() const { return m_current; }
  void CommitPending();
  void AssignNumbers(const CsdNumberValue& other);
  void SerializeNumbers(CxxArchive& archive);

  double m_current = CsdNoValue;
  double m_limit;
  double m_pendingValue = CsdNoValue;
};

class CsdTimer final : public CsdNumberValue {
 public:
  CsdTimer() : CsdNumberValue(0.0) {}

  void Serialize(CxxArchive& archive) override;
  CsoObject* Clone() const override;
  void OnRunStart() override;
  void OnTick() override;
  void OnRunStop() override;
  double GetMinimum() const override { return 0.0; }
  double GetMaximum() const override { return 100.0; }
  int32_t GetDecimalPlaces() const override { return m_places; }
  void SetDecimalPlaces(int32_t places) override { m_places = places; }
  uint32_t GetEntryChars(CsdEntryFormat& format) const override;
  void StepEntryText(CxxTString& text, int32_t step) const override;
  void ValueToText(CxxTString& out, const CsdDeviceValue& value) const override;
  bool TextToValue(CsdDeviceValue& value, const CxxTString& text) const override;
  void EntryValueToTested(CsdDeviceValue& value) const override;
  // Greater and less compare the time the sentence measured, not the time shown: a timer
  // showing whole seconds is greater than 3 as soon as 3 seconds are over, not at 4.
  // Equal holds while the timer shows the time.
  bool IsGreater(const CsdDeviceValue& operand) const override;
  bool IsLess(const CsdDeviceValue& operand) const override;

  virtual void AssignTimer(const CsdTimer& other);

  void BeginUse(bool showClock, double startMs);
  void EndUse(bool showClock);
  // The time to show (rounded to the shown places) and the time it was rounded from.
  void SetPendingTime(bool showClock, double ms, double measuredMs);
  void StoreClockUsers(int32_t users);
  int32_t GetClockUsers() const { return m_clockUsers; }
  int32_t GetPendingClockChange() const { return m_pendingClockChange; }

  // The local time of day in ms; tests replace the clock. Null restores the system's.
  using TimeOfDaySource = uint32_t (*)();
  static TimeOfDaySource SetTimeOfDaySource(TimeOfDaySource source);
  static uint32_t TimeOfDay();

 protected:
  double TestedValue() const override;

 private:
  // The measured time of the current value in seconds; the current value's own when the
  // sentence gave none.
  double MeasuredSeconds() const;

  int32_t m_clockUsers = 0;
  int32_t m_places = 0;
  int32_t m_pendingClockChange = 0;
  // The measured times of a run and the shown times they go with: a current or pending
  // value that came another way has none.
  double m_measured = CsdNoValue;
  double m_measuredOf = CsdNoValue;
  double m_pendingMeasured = CsdNoValue;
  double m_pendingMeasuredOf = CsdNoValue;
};

class CsdCounter final : public CsdNumberValue {
 public:
  CsdCounter() : CsdNumberValue(0.0) {}

  void Serialize(CxxArchive& archive) override;
  CsoObject* Clone() const override;
  void OnRunStart() override;
  void OnTick() override;
  void OnRunStop() override;
  double GetMinimum() const override { return 0.0; }
  double GetMaximum() const override { return 100.0; }
  uint32_t GetEntryChars(CsdEntryFormat& format) const override;
  void StepEntryText(CxxTString& text, int32_t step) const override;
  void ValueToText(CxxTString& out, const CsdDeviceValue& value) const override;
  bool TextToValue(CsdDeviceValue& value, const CxxTString& text) const override;

  virtual void AssignCounter(const CsdCounter& other);

  void BeginUse(double start);
  void EndUse() { RequestUse(-1); }
  // Adds the step to the waiting pending value, else to the current value.
  void SetCount(double step);
  void SetPendingCount(double n) { SetPending(n); }
};

class CsdMemory final : public CsdNumberValue {
 public:
  CsdMemory() : CsdNumberValue(1.0) {}

  void Serialize(CxxArchive& archive) override;
  CsoObject* Clone() const override;
  void OnRunStart() override;
  void OnTick() override;
  void OnRunStop() override;
  void ValueToText(CxxTString& out, const CsdDeviceValue& value) const override;
  bool TextToValue(CsdDeviceValue& value, const CxxTString& text) const override;

  virtual void AssignMemory(const CsdMemory& other);

  void BeginUse();
  void EndUse() { RequestUse(-1); }
  void Remember() { SetPending(1.0); }
};
