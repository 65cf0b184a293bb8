#pragma once
// The property window of a motor or dimmable output: its name and socket (the socket menu
// in Design mode), its state, speed and direction (driven in Check mode), and, when the
// board drives it through a servo socket, the two pulse durations of full speed backwards
// and forwards.
#include <cstdint>

#include "dialogs/object/drive_window.h"

class CsdMotor;
class CwacBitmapButton;
class CwacBitmapStatic;

class CdgIMotor final : public CdgDriveWindow {
 public:
  static constexpr unsigned kTemplate = 654;
  static constexpr int kIdStateLabel = 1497;
  static constexpr int kIdSpeed = 1507;
  static constexpr int kIdSpeedText = 1509;
  static constexpr int kIdDirection = 1505;
  static constexpr int kIdPicture1 = 1949;
  static constexpr int kIdPicture2 = 1950;

  CdgIMotor(CsoObject* object, CWrenDoc* document);

  int32_t GetSense() const { return m_sense; }
  bool IsCalibrationOpen() const { return m_calibrationOpen; }

 protected:
  bool OnInitDialog() override;
  bool DoDataExchange(bool save) override;

 private:
  CsdMotor* Motor() const;
  void OnSpeed();
  void OnDirection();
  CsdDevice* Device() const override;
  CsdDeviceValue DriveValue() const override;
  void Arrange() override;
  void OnPulse(bool first, int delta) override;

  int32_t m_sense = 2;
  int32_t m_speed = 100;
  CwacBitmapButton* m_direction = nullptr;
};
