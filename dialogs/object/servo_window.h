#pragma once
// The property window of a servo: its name and socket (the socket menu in Design mode),
// position or rotation, its state and angle or speed driven in Check mode, and the pulse
// durations of its two extremes.
#include <cstdint>

#include "base/text/tstring.h"
#include "dialogs/object/property_window.h"
#include "dialogs/object/socket_row.h"

class CsdServo;

class CdgIServo final : public CdgPObject {
 public:
  static constexpr unsigned kTemplate = 651;
  static constexpr int kIdSocketLabel = 1495;
  static constexpr int kIdSocket = 1496;
  static constexpr int kIdKinds = 1896;
  static constexpr int kIdPosition = 1892;
  static constexpr int kIdRotation = 1893;
  static constexpr int kIdDrive = 1898;
  static constexpr int kIdState = 1498;
  static constexpr int kIdValueLabel = 1531;
  static constexpr int kIdValue = 1507;
  static constexpr int kIdSlider = 1790;
  static constexpr int kIdCalibrationLabel = 1954;
  static constexpr int kIdCalibration = 1979;
  static constexpr int kIdPulses = 1897;
  static constexpr int kIdLowLabel = 1949;
  static constexpr int kIdHighLabel = 1950;
  static constexpr int kIdPulse1 = kCdgIdPulse1;
  static constexpr int kIdSpin1 = kCdgIdSpin1;
  static constexpr int kIdPulse2 = kCdgIdPulse2;
  static constexpr int kIdSpin2 = kCdgIdSpin2;
  static constexpr int kIdHint = kCdgIdPulseHint;

  CdgIServo(CsoObject* object, CWrenDoc* document);
  bool Open() override;
  void OnDocumentUpdate(const void* sender, int32_t hint, void* hintObject) override;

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
  void Arrange();
  void SetUpSlider();
  void SendDrive();
  void OnTitle();
  void OnKind(int32_t kind);
  void OnState();
  void OnSlider(wxScrollEvent& event);
  void OnPulse(bool first, int delta);
  void OnContextMenu(wxContextMenuEvent& event);

  CxxTString m_title;
  CxxTString m_pin;
  int32_t m_state = 2;
  int32_t m_position = 0;
  int32_t m_pulse1 = 0;
  int32_t m_pulse2 = 0;
  bool m_calibrationOpen = false;
  bool m_busy = false;
  CdgSocketRow m_socket;
};
