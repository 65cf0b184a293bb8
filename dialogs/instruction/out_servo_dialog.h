#pragma once
// "Output - Position Servo" and "Output - Rotation Servo": the angle, or the speed and
// direction, that a Switch or Pulse sentence turns a servo to, or the device that drives it
// up to a maximum value, and whether the servo holds its position. The level is kept in
// 1800 steps of the full travel and shown in degrees or as a speed of -100..100.
#include <cstdint>

#include "dialogs/instruction/output_level_dialog.h"

// The shown angle of a level, and the level of an angle.
int32_t CdgServoAngle(int32_t level);
double CdgServoAngleLevel(double angle);
// The shown speed of a level, and the level of a speed.
int32_t CdgServoSpeed(int32_t level);
double CdgServoSpeedLevel(double speed);

class CdgIOutServo : public CdgIOutLevel {
 public:
  static constexpr int kIdHold = 1956;

 protected:
  struct Words {
    const char16_t* driver;
    const char16_t* maximum;
    const char16_t* value;
  };
  CdgIOutServo(const CdgLevelScale& scale, const Words& words);

  void Load() override;
  bool DoDataExchangeEx(bool save) override;
  void AfterLoad() override;

 private:
  void OnControlChosen();
  void OnHold();

  Words m_words;
};

class CdgIOutServo180 final : public CdgIOutServo {
 public:
  static constexpr unsigned kTemplate = 652;
  static CdgIOutServo180* Edit(CsvRoot* visual);

 private:
  CdgIOutServo180();
};

class CdgIOutServo360 final : public CdgIOutServo {
 public:
  static constexpr unsigned kTemplate = 653;
  static CdgIOutServo360* Edit(CsvRoot* visual);

 private:
  CdgIOutServo360();
};
