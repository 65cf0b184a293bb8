#pragma once
// The samples a data logger records while a program runs: up to 121 numbers taken at a
// fixed interval from the start of logging, with the range a graph of them needs. A full
// log halves its resolution instead of stopping, so it always covers the whole run.
#include <cstdint>

#include "base/persist/object.h"

class CxxArchive;

class CsdDeviceLog : public CxObject {
 public:
  static constexpr int32_t kCapacity = 121;

  CsdDeviceLog();

  // A stored count outside 0-121 or an interval below 1 is a damaged file: the load
  // ends through the archive's Fail, and the log stays empty.
  void Serialize(CxxArchive& archive) override;
  void Copy(const CsdDeviceLog& other);
  void Reset();
  void Start(uint32_t tick);
  bool AddSample(uint32_t now, double value);
  void Compress();
  void RecomputeRange();

  double GetSample(int32_t i) const { return (i >= 0 && i < m_count) ? m_samples[i] : 0.0; }
  int32_t GetCount() const { return m_count; }
  int32_t GetInterval() const { return m_interval; }
  uint32_t GetStart() const { return m_start; }
  double GetMaximum() const { return m_maximum; }
  double GetMinimum() const { return m_minimum; }
  double GetTopBound() const { return m_topBound; }
  double GetBottomBound() const { return m_bottomBound; }
  void SetBounds(double bottom, double top) {
    m_bottomBound = bottom;
    m_topBound = top;
  }

 private:
  void Widen(double value);

  double m_samples[kCapacity] = {};
  int32_t m_count = 0;
  int32_t m_interval = 500;
  uint32_t m_start = 0;
  double m_maximum = 1.0;
  double m_minimum = 0.0;
  double m_topBound = 1.0;
  double m_bottomBound = 0.0;
};
