#pragma once
// The half the motor and servo windows share: the name and socket rows with the socket menu,
// the state button that toggles the state and, in Check mode, drives the device, the
// calibration block opened by its button, and the re-arrangement on the update hints.
#include <cstdint>

#include "base/text/tstring.h"
#include "dialogs/object/property_window.h"
#include "dialogs/object/socket_row.h"
#include "scene/values/device_value.h"

class CsdDevice;

class CdgDriveWindow : public CdgPObject {
 public:
  static constexpr int kIdSocketLabel = 1495;
  static constexpr int kIdSocket = 1496;
  static constexpr int kIdState = 1498;
  static constexpr int kIdCalibrationLabel = 1954;
  static constexpr int kIdCalibration = 1979;
  static constexpr int kIdPulses = 1897;
  static constexpr int kIdPulse1 = kCdgIdPulse1;
  static constexpr int kIdSpin1 = kCdgIdSpin1;
  static constexpr int kIdPulse2 = kCdgIdPulse2;
  static constexpr int kIdSpin2 = kCdgIdSpin2;
  static constexpr int kIdHint = kCdgIdPulseHint;

  bool Open() override;
  void OnDocumentUpdate(const void* sender, int32_t hint, void* hintObject) override;

 protected:
  CdgDriveWindow(CsoObject* object, CWrenDoc* document, unsigned templateId);

  // The device when the object is the window's kind, else null.
  virtual CsdDevice* Device() const = 0;
  // The working drive (state, direction, position or speed) as one value.
  virtual CsdDeviceValue DriveValue() const = 0;
  virtual void Arrange() = 0;
  // A spin stepped the first or the second pulse.
  virtual void OnPulse(bool first, int delta) = 0;

  // The working drive to the device's system, and the changed flag.
  void SendDrive();
  // Where calibration applies: its button while the block is closed, the block once opened.
  void ShowCalibration(bool applies);

  CxxTString m_title;
  CxxTString m_pin;
  int32_t m_state = 2;
  int32_t m_pulse1 = 0;
  int32_t m_pulse2 = 0;
  bool m_calibrationOpen = false;

 private:
  void OnTitle();
  void OnState();
  void OnContextMenu(wxContextMenuEvent& event);

  unsigned m_template;
  CdgSocketRow m_socket;
};
