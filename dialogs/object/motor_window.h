#pragma once
// The property window of a motor or dimmable output: its name and socket (the socket menu
// in Design mode), its state, speed and direction (driven in Check mode), and, when the
// board drives it through a servo socket, the two pulse durations of full speed backwards
// and forwards.
#include <cstdint>

#include "base/text/tstring.h"
#include "dialogs/object/property_window.h"
#include "dialogs/object/socket_row.h"

class CsdMotor;
class CwacBitmapButton;
class CwacBitmapStatic;

class CdgIMotor final : public CdgPObject {
 public:
  static constexpr unsigned kTemplate = 654;
  static constexpr int kIdSocketLabel = 1495;
  static constexpr int kIdSocket = 1496;
  static constexpr int kIdStateLabel = 1497;
  static constexpr int kIdState = 1498;
  static constexpr int kIdSpeed = 1507;
  static constexpr int kIdSpeedText = 1509;
  static constexpr int kIdDirection = 1505;
  static constexpr int kIdCalibrationLabel = 1954;
  static constexpr int kIdCalibration = 1979;
  static constexpr int kIdPulses = 1897;
  static constexpr int kIdPicture1 = 1949;
  static constexpr int kIdPicture2 = 1950;
  static constexpr int kIdPulse1 = kCdgIdPulse1;
  static constexpr int kIdSpin1 = kCdgIdSpin1;
  static constexpr int kIdPulse2 = kCdgIdPulse2;
  static constexpr int kIdSpin2 = kCdgIdSpin2;
  static constexpr int kIdHint = kCdgIdPulseHint;

  CdgIMotor(CsoObject* object, CWrenDoc* document);
  bool Open() override;
  void OnDocumentUpdate(const void* sender, int32_t hint, void* hintObject) override;

  int32_t GetSense() const { return m_sense; }
  bool IsCalibrationOpen() const { return m_calibrationOpen; }

 protected:
  bool OnInitDialog() override;
  bool DoDataExchange(bool save) override;

 private:
  CsdMotor* Motor() const;
  void Arrange();
  void SendDrive();
  void OnTitle();
  void OnState();
  void OnSpeed();
  void OnDirection();
  void OnPulse(bool first, int delta);
  void OnContextMenu(wxContextMenuEvent& event);

  CxxTString m_title;
  CxxTString m_pin;
  int32_t m_state = 2;
  int32_t m_sense = 2;
  int32_t m_speed = 100;
  int32_t m_pulse1 = 0;
  int32_t m_pulse2 = 0;
  bool m_calibrationOpen = false;
  CwacBitmapButton* m_direction = nullptr;
  CdgSocketRow m_socket;
};
