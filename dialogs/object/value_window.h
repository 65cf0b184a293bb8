#pragma once
// The rows the device window and the sensor windows share: the name, the socket, the value
// (start value in Design, the live value while simulating, with a slider over the device's
// range) and the threshold. The name writes into the device as it is typed, the slider as
// it is dragged, the value and the threshold once their typing is done.
#include <cstdint>

#include "base/text/tstring.h"
#include "dialogs/object/property_window.h"
#include "scene/values/device_value.h"
#include "uikit/edit/value_edit.h"

class CsdDevice;
class CxSpinControl;

// The value edits' partner: the device's own entry characters and steps.
class CdgDeviceEntry final : public CucValuePartner {
 public:
  explicit CdgDeviceEntry(CsdDevice* device = nullptr) : m_device(device) {}
  void GetEntryChars(CxEdit* edit) override;
  void StepEntryText(CxxTString& text, int step) override;

 private:
  CsdDevice* m_device;
};

class CdgValueWindow : public CdgPObject {
 public:
  static constexpr int kIdName = 1493;
  static constexpr int kIdNameLabel = 1494;
  static constexpr int kIdNameText = 1504;
  static constexpr int kIdSocketLabel = 1495;
  static constexpr int kIdPinText = 1496;
  static constexpr int kIdValueLabel = 1500;
  static constexpr int kIdStartValueLabel = 1795;
  static constexpr int kIdValue = 1501;
  static constexpr int kIdValueSpin = 1502;
  static constexpr int kIdValueText = 1510;
  static constexpr int kIdSlider = 1789;
  static constexpr int kIdThresholdLabel = 1513;
  static constexpr int kIdThreshold = 1511;
  static constexpr int kIdThresholdSpin = 1512;
  static constexpr int kIdThresholdText = 1180;

  CdgValueWindow(CsoObject* object, CWrenDoc* document);

  // The device the window edits, null when the object is none (or not the window's kind).
  virtual CsdDevice* Device() const;
  // 0 Design, 1 Run, 2 Check, 3 Control.
  int32_t RunMode() const;
  // Run mode with the run started and not paused.
  bool Simulating() const;

 protected:
  // The caption: the device's kind name, first letter capital; "Properties" without one.
  void SetKindCaption();
  // The value edits and their spins taken over, the slider's range set, the handlers bound.
  void BindValueRows();
  // The controls of the shared rows shown for the run mode; the caller then fits the window.
  void ShowNameRow();
  // Without a device: every control hidden but "Name" and its empty plain text, the window
  // fitted to them.
  void ShowNameOnly();
  void ShowItem(int id, bool show);
  // The window shrunk to its shown rows.
  void FitRows();

  // Loads and saves the shared rows. The label of the socket by the device's kind.
  void ExchangeSharedRows(bool save, bool levelInput, bool valueDevice);
  // The working value (live in a run mode, the start value in Design) and threshold.
  void ReadWorkingValues();
  void LoadSlider();

  virtual bool TitleEditable() const { return RunMode() == 0; }
  virtual bool ValueEditable() const;
  virtual bool ThresholdEditable() const { return RunMode() == 0; }
  virtual bool SliderMoves() const;
  // A start value typed as a plain number gives the device its decimal places.
  virtual bool SetsDecimalPlaces() const { return false; }

  // The handlers; each write sets the changed flag.
  void OnTitleChange();
  void OnValueEntry();
  void OnThresholdEntry();
  void OnSlider();

  CxxTString m_title;
  CxxTString m_pinText;
  CsdDeviceValue m_value;
  CsdDeviceValue m_threshold;
  CucValueEdit* m_valueEdit = nullptr;
  CucValueEdit* m_thresholdEdit = nullptr;
  CdgDeviceEntry m_entry{nullptr};
  // Set while the controls are loaded, so that the loads' own text changes write nothing.
  bool m_loading = false;

 private:
  int m_sliderMin = 0;
  int m_sliderMax = 0;
};
