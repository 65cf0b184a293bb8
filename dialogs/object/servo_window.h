#pragma once
// The property window of a servo: its name and socket (the socket menu in Design mode),
// position or rotation, its state and angle or speed driven in Check mode, and the pulse
// durations of its two extremes.
#include <cstdint>

#include "dialogs/object/drive_window.h"

class CsdServo;

class CdgIServo final : public CdgDriveWindow {
 public:
  static constexpr unsigned kTemplate = 651;
  static constexpr int kIdKinds = 1896;
  static constexpr int kIdPosition = 1892;
  static constexpr int kIdRotation = 1893;
  static constexpr int kIdDrive = 1898;
  static constexpr int kIdValueLabel = 1531;
  static constexpr int kIdValue = 1507;
  static constexpr int kIdSlider = 1790;
  static constexpr int kIdLowLabel = 1949;
  static constexpr int kIdHighLabel = 1950;

  CdgIServo(CsoObject* object, CWrenDoc* document);

  // The angle (position servo, kind 76) or speed (rotation servo) of a position 0-1800,
  // and back.
  static int32_t UnitsOf(int32_t kind, int32_t position);
  static int32_t PositionOf(int32_t kind, int32_t units);

  int32_t GetPosition() const { return m_position; }

 protected:
  bool OnInitDialog() override;
  bool DoDataExchange(bool save) override;

 private:
  CsdServo* Servo() const;
  void SetUpSlider();
  void OnKind(int32_t kind);
  void OnSlider(wxScrollEvent& event);
  CsdDevice* Device() const override;
  CsdDeviceValue DriveValue() const override;
  void Arrange() override;
  void OnPulse(bool first, int delta) override;

  int32_t m_position = 0;
  bool m_busy = false;
};
