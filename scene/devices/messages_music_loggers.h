/*
 * Declares three devices that count as active while something uses them. Users announce themselves
 * with a begin call and leave with EndUse, which request plus or minus one on a use count kept in
 * the base class. Message and music are on while that count is not zero; the logger is judged by
 * its last sample instead. Begin and end calls must balance, or a device stays in use.
 */
#pragma once
// Three value devices whose value is an activity: the message (shows a text while
// message sentences use it), the music device (on while music sentences play through it)
// and the logger (records another device's value at regular times while logger
// sentences use it, and offers the last sample as its value).
#include <cstdint>

#include "base/text/tstring.h"
#include "scene/devices/value_device.h"
#include "scene/values/sample_log.h"

// Keeps two texts: the one on show and the one requested, which OnTick moves across.
class CsdMessage final : public CsdValue {
 public:

  void Serialize(CxxArchive& archive) override;
  CsoObject* Clone() const override;
  void OnRunStart() override;
  void OnTick() override;
  void OnRunStop() override;
  // Depends on the use count alone; an empty shown text does not turn the message off.
  bool IsOn() const override { return GetUseCount() != 0; }
  bool IsOff() const override { return GetUseCount() == 0; }
  bool IsGreater(const CsdDeviceValue& operand) const override;
  bool IsLess(const CsdDeviceValue& operand) const override;
  bool IsEqual(const CsdDeviceValue& operand) const override;
  bool IsNotEqual(const CsdDeviceValue& operand) const override;
  void GetValueTemplate(CsdDeviceValue& value) const override;
  void GetValue(CsdDeviceValue& value) const override;
  void ValueToText(CxxTString& out, const CsdDeviceValue& value) const override;
  bool TextToValue(CsdDeviceValue& value, const CxxTString& text) const override;

  virtual void AssignMessage(const CsdMessage& other);

  // Does nothing; the pending flag is cleared in OnTick once the text has been taken over.
  void ClearPending() {}
  void BeginShow(const CxxTString& text);
  void SetText(const CxxTString& text);
  void EndUse() { RequestUse(-1); }

  const CxxTString& GetShownText() const { return m_shownText; }
  const CxxTString& GetPendingText() const { return m_pendingText; }

 private:
  // Emptied at the start and at the end of a run, unlike the pending text.
  CxxTString m_shownText;
  CxxTString m_pendingText;
};

// Has no data of its own beyond the use count, so it needs neither its own archiving nor run start
// and stop steps.
class CsdMusic final : public CsdValue {
 public:
  // Set in the body because m_shown belongs to a base class and cannot stand in this initialiser
  // list.
  CsdMusic() { m_shown = 0; }

  CsoObject* Clone() const override;
  void OnTick() override;
  bool IsOn() const override { return GetUseCount() != 0; }
  bool IsOff() const override { return GetUseCount() == 0; }
  bool IsGreater(const CsdDeviceValue& operand) const override;
  bool IsLess(const CsdDeviceValue& operand) const override;
  bool IsEqual(const CsdDeviceValue& operand) const override;
  bool IsNotEqual(const CsdDeviceValue& operand) const override;
  void GetValueTemplate(CsdDeviceValue& value) const override { value.SetKinds(CsdValueState); }
  void GetValue(CsdDeviceValue& value) const override;
  void ValueToText(CxxTString& out, const CsdDeviceValue& value) const override;
  bool TextToValue(CsdDeviceValue& value, const CxxTString& text) const override;

  virtual void AssignMusic(const CsdMusic& other);

  void ClearPending() {}
  // Hides the base SetPending that takes an argument, so code in this class must name CsdDevice to
  // reach that one.
  void SetPending() {}
  // Asks for a use without raising the pending flag; OnTick commits use changes on any tick.
  void BeginUse() { RequestUse(1); }
  void EndUse() { RequestUse(-1); }
};

// Its value is the newest entry of the log, while its range and on value come from the source
// device.
class CsdLogger final : public CsdValue {
 public:

  void Serialize(CxxArchive& archive) override;
  CsoObject* Clone() const override;
  void CreateSceneVisual() override;
  void CreateSystemVisual() override;
  void OnRunStart() override;
  void OnTick() override;
  bool UsesObject(const CsoObject* object) const override;
  void ForgetObject(const CsoObject* object) override;
  bool RemapObjects(const CsoObjectArray& oldObjects, const CsoObjectArray& newObjects) override;
  double GetMinimum() const override;
  double GetMaximum() const override;
  // The logger has its own number of places and does not ask the source, although it takes minimum
  // and maximum from there.
  int32_t GetDecimalPlaces() const override { return m_places; }
  void SetDecimalPlaces(int32_t places) override { m_places = places; }
  bool IsOn() const override;
  bool IsOff() const override;
  bool IsGreater(const CsdDeviceValue& operand) const override;
  bool IsLess(const CsdDeviceValue& operand) const override;
  bool IsEqual(const CsdDeviceValue& operand) const override;
  bool IsNotEqual(const CsdDeviceValue& operand) const override;
  void GetValueTemplate(CsdDeviceValue& value) const override { value.SetKinds(CsdValueNumber); }
  // An empty log gives CsdNoValue here, as GetLastSample does.
  void GetValue(CsdDeviceValue& value) const override { value.SetNumber(GetLastSample()); }
  CsdDeviceValue& GetOnValue(CsdDeviceValue& value) const override;
  // Empty because the value comes from the log; a value handed in from outside changes nothing.
  void UpdateFromValue(const CsdDeviceValue& value) override {}
  void ValueToText(CxxTString& out, const CsdDeviceValue& value) const override;
  bool TextToValue(CsdDeviceValue& value, const CxxTString& text) const override;
  CsdDeviceValue& GetReferenceValue(CsdDeviceValue& value) const override;

  virtual void AssignLogger(const CsdLogger& other);
  // The last sample of the log; no value when the log is empty.
  virtual double GetLastSample() const;
  // 0 without a source; else the number of its on value (no value when it has none).
  virtual double GetSourceOnValue() const;

  void ClearPending() {}
  void BeginRecording(CsoObject* source);
  void SetRecording(CsoObject* source);
  void EndUse() { RequestUse(-1); }
  // Stores the pointer without raising the pending flag, so OnTick takes it over only when the
  // flag is set by another call such as BeginRecording.
  void SetPendingSource(CsoObject* source) { m_pendingSource = source; }

  const CsdDeviceLog& GetLog() const { return m_log; }
  // Gives write access to the log itself, so changes made through it bypass OnTick and its view
  // update.
  CsdDeviceLog& Log() { return m_log; }
  CsoObject* GetSource() const { return m_source; }
  CsoObject* GetPendingSource() const { return m_pendingSource; }

 private:
  // Null when there is no source or when the source is not a device; callers must test the result.
  const CsdDevice* SourceDevice() const;

  int32_t m_places = 0;
  CsdDeviceLog m_log;
  // A plain reference to an object held elsewhere; ForgetObject has to be told when that object
  // goes away.
  CsoObject* m_source = nullptr;
  // The source for the next start; it outlives a run start, while m_source is reset.
  CsoObject* m_pendingSource = nullptr;
};
