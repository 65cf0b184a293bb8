/*
 * Computes the value of a periodic tone at a time in seconds and stores its settings in an
 * archive. The rate may come from the frequency or from the period in milliseconds, and the helper
 * methods turn whichever is usable into radians per second, seconds and a phase delay for
 * Evaluate. Evaluate reads neither enabled, volume, maximum, minimum nor flag, so those do not
 * change its result.
 */
#include "media/tune/tone_function.h"

#include <cmath>

#include "base/files/class_version.h"
#include "base/persist/archive.h"

namespace {
constexpr double kTwoPi = 6.283185307179586;
}

bool CaaToneSGFunction::GetAngularFrequency(double& out) const {
  out = 0;
  // Frequency wins here, while the two period methods below prefer the period. If the two fields
  // disagree, the sine therefore follows the frequency and the other waveforms follow the period.
  if (FrequencyUsable()) out = kTwoPi * frequency;
  else if (PeriodUsable()) out = kTwoPi / (period / 1000.0);
  else return false;
  return true;
}

bool CaaToneSGFunction::GetPeriodSeconds(double& out) const {
  out = 0;
  if (PeriodUsable()) out = period / 1000.0;
  else if (FrequencyUsable()) out = 1.0 / frequency;
  else return false;
  return true;
}

bool CaaToneSGFunction::GetPhaseTime(double& out) const {
  double period = 0;
  return GetPeriodAndPhaseTime(period, out);
}

bool CaaToneSGFunction::GetPeriodAndPhaseTime(double& T, double& phaseTime) const {
  T = phaseTime = 0;
  if (CaaIsNoValue(phase)) return false;
  double radians = phase * kTwoPi / 360.0;
  if (PeriodUsable()) {
    T = period / 1000.0;
    // The phase becomes a time shift: 90 degrees with a period of 1000 ms gives T = 1 and a
    // phaseTime of 0.25 seconds.
    phaseTime = radians / (kTwoPi / T);
  } else if (FrequencyUsable()) {
    T = 1.0 / frequency;
    phaseTime = radians / (frequency * kTwoPi);
  } else {
    return false;
  }
  return true;
}

double CaaToneSGFunction::Evaluate(double t) const {
  if (CaaIsNoValue(t) || CaaIsNoValue(phase) || CaaIsNoValue(amplitude) || CaaIsNoValue(offset))
    return kCaaNoValue;
  if (waveform == 1) {
    double argument = phase * kTwoPi / 360.0;
    // A frequency of 0 is a valid sine: it yields the constant value at the phase angle. The other
    // waveforms return kCaaNoValue for it.
    if (frequency != 0) {
      double w = 0;
      if (period == 0 || !GetAngularFrequency(w)) return kCaaNoValue;
      argument += w * t;
    }
    return std::sin(std::fmod(argument, kTwoPi)) * amplitude + offset;
  }
  if (waveform < 2 || waveform > 4) return kCaaNoValue;
  double T = 0, phaseTime = 0;
  if (frequency == 0 || period == 0 || !GetPeriodAndPhaseTime(T, phaseTime)) return kCaaNoValue;
  double high = offset + amplitude, low = offset - amplitude, half = T / 2;
  if (waveform == 2) {
    // fmod keeps the sign of its first argument, so negative times need their own branch: -0.25 T
    // is the same point as 0.75 T and gives low.
    double f = std::fmod(phaseTime + t, T);
    if (f == 0 || std::fabs(f) == half) return offset;
    if (f > 0) return f < half ? high : low;
    return -f < half ? low : high;
  }
  if (waveform == 3) {
    double slope = 4 * amplitude / T;
    // The quarter-period shift makes the wave start at the offset and rise, as the sine does. From
    // g = 0 it climbs from low to high in half a period, then falls back.
    double g = std::fmod(T / 4 + phaseTime + t, T);
    if (g == 0) return low;
    if (g > 0) {
      if (g < half) return low + g * slope;
      if (g == half) return high;
      return high - slope * (g - half);
    }
    if (-g < half) return low - g * slope;
    if (-g == half) return high;
    return high + (g + half) * slope;
  }
  double slope = 2 * amplitude / T;
  // The half-period shift puts the jump in mid-period. With T = 1, amplitude 1 and offset 0, t =
  // 0.25 gives f = 0.75 and the value -1 + 0.75 * 2 = 0.5.
  double f = std::fmod(T / 2 + phaseTime + t, T);
  return f > 0 ? low + f * slope : high + f * slope;
}

bool CaaToneSGFunction::operator==(const CaaToneSGFunction& o) const {
  return enabled == o.enabled && waveform == o.waveform && period == o.period &&
         frequency == o.frequency && phase == o.phase && amplitude == o.amplitude &&
         offset == o.offset && maximum == o.maximum && minimum == o.minimum &&
         volume == o.volume && flag == o.flag;
}

void CaaToneSGFunction::Serialize(CxxArchive& archive) {
  uint32_t schema = CxxSerializeClassVersion(archive, "CaaToneSGFunction");
  if (schema == 0) return;
  // The order written here must match the reading order below for schema 3 and later.
  if (archive.IsStoring()) {
    archive.PutBool(enabled);
    archive.PutInt(waveform);
    for (double v : {period, frequency, phase, amplitude, offset}) archive.PutDouble(v);
    archive.PutBool(flag);
    archive.PutInt(volume);
    archive.PutDouble(maximum);
    archive.PutDouble(minimum);
    return;
  }
  if (schema >= 2) archive.GetBool(enabled);
  archive.GetInt(waveform);
  for (double* v : {&period, &frequency, &phase, &amplitude, &offset}) archive.GetDouble(*v);
  // Schema 1 carries no enabled field: a waveform of 0 stands for disabled there, and is then
  // replaced by 1 so that the waveform stays in range.
  if (schema <= 1) {
    enabled = waveform != 0;
    if (waveform == 0) waveform = 1;
  }
  if (schema >= 3) {
    archive.GetBool(flag);
    archive.GetInt(volume);
    archive.GetDouble(maximum);
    archive.GetDouble(minimum);
  } else {
    flag = false;
    volume = 50;
    maximum = 1.0;
    minimum = -1.0;
  }
}
