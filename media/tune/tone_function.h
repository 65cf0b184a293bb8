#pragma once
// The signal-generator function that gives a tune's notes their tone: sine, square,
// triangle or sawtooth with frequency or period, phase, amplitude and offset.
#include <cstdint>

class CxxArchive;

inline constexpr double kCaaNoValue = -999999.0;
inline constexpr double kCaaNoValue2 = -999999.9;
inline bool CaaIsNoValue(double v) {
  return v == kCaaNoValue || v == kCaaNoValue2;
}

class CaaToneSGFunction {
 public:
  virtual ~CaaToneSGFunction() = default;
  virtual void Serialize(CxxArchive& archive);

  double Evaluate(double t) const;
  bool GetAngularFrequency(double& out) const;
  bool GetPeriodSeconds(double& out) const;
  bool GetPhaseTime(double& out) const;
  bool GetPeriodAndPhaseTime(double& period, double& phaseTime) const;
  bool operator==(const CaaToneSGFunction& other) const;

  bool enabled = false;
  int32_t waveform = 1;  // 1 sine, 2 square, 3 triangle, 4 sawtooth
  double period = 1000.0 / 440.0;  // milliseconds
  double frequency = 440.0;
  double phase = 0;  // degrees
  double amplitude = 1.0;
  double offset = 0;
  double maximum = 1.0;
  double minimum = -1.0;
  int32_t volume = 50;  // percent of full scale
  bool flag = false;

 private:
  bool FrequencyUsable() const { return !CaaIsNoValue(frequency) && frequency > 0; }
  bool PeriodUsable() const { return !CaaIsNoValue(period) && period > 0; }
};
