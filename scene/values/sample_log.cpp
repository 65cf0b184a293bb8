/*
 * Records numbers in slots of equal time after a start tick and thins them out when the run
 * outgrows the array. AddSample turns a tick into a slot and calls Compress when needed, while
 * Widen keeps the range, seeded from the bounds. A sample's time is its index times m_interval, so
 * the two must change together.
 */
#include "scene/values/sample_log.h"

#include <algorithm>

#include "base/persist/archive.h"
#include "scene/objects/scene_archive.h"
#include "scene/values/no_value.h"
#include "scene/values/value_texts.h"

CsdDeviceLog::CsdDeviceLog() = default;

void CsdDeviceLog::Copy(const CsdDeviceLog& other) {
  m_interval = other.m_interval;
  m_start = other.m_start;
  m_count = other.m_count;
  std::copy(other.m_samples, other.m_samples + other.m_count, m_samples);
  m_maximum = other.m_maximum;
  m_minimum = other.m_minimum;
  m_topBound = other.m_topBound;
  m_bottomBound = other.m_bottomBound;
}

void CsdDeviceLog::Reset() {
  m_count = 0;
  m_start = 0;
  m_interval = 500;
  // The bounds may come in either order, hence the max and min.
  m_maximum = std::max(m_topBound, m_bottomBound);
  m_minimum = std::min(m_topBound, m_bottomBound);
}

void CsdDeviceLog::Start(uint32_t tick) {
  Reset();
  m_start = tick;
}

void CsdDeviceLog::Widen(double value) {
  if (CsdIsNoValue(value)) return;
  if (value > m_maximum) m_maximum = value;
  if (value < m_minimum) m_minimum = value;
}

bool CsdDeviceLog::AddSample(uint32_t now, double value) {
  const uint64_t elapsed = AaTickDiff(m_start, now);
  const uint64_t interval = static_cast<uint64_t>(m_interval);
  // A slot takes one sample: 1200 ms at interval 500 is slot 2, and a second sample there is
  // refused.
  uint64_t i = elapsed / interval;
  while (i >= static_cast<uint64_t>(m_count)) {
    if (i < kCapacity) {
      // Slots skipped since the last sample repeat this one.
      for (uint64_t k = static_cast<uint64_t>(m_count); k <= i; ++k) m_samples[k] = value;
      m_count = static_cast<int32_t>(i + 1);
      Widen(value);
      return true;
    }
    // Halving is put off until it frees a new slot: with 121 samples at 500 ms, 60500 ms would
    // fall in slot 60 of the 61 kept, so the sample is refused; 61000 ms compresses.
    if (elapsed / (2 * static_cast<uint64_t>(m_interval)) <
        static_cast<uint64_t>((m_count + 1) / 2))
      return false;
    Compress();
    i = elapsed / static_cast<uint64_t>(m_interval);
  }
  return false;
}

void CsdDeviceLog::Compress() {
  const int32_t kept = (m_count + 1) / 2;
  // Slot 2k at the old interval has the same time as slot k at the doubled one.
  for (int32_t k = 0; k < kept; ++k) m_samples[k] = m_samples[2 * k];
  m_count = kept;
  m_interval *= 2;
}

void CsdDeviceLog::RecomputeRange() {
  m_maximum = std::max(m_topBound, m_bottomBound);
  m_minimum = std::min(m_topBound, m_bottomBound);
  for (int32_t k = 0; k < m_count; ++k) Widen(m_samples[k]);
}

void CsdDeviceLog::Serialize(CxxArchive& archive) {
  if (archive.IsStoring()) {
    CsoPutI32(archive, m_interval);
    CsoPutU32(archive, m_start);
    CsoPutI32(archive, m_count);
    for (int32_t k = 0; k < m_count; ++k) CsoPutDouble(archive, m_samples[k]);
    CsoPutDouble(archive, m_topBound);
    CsoPutDouble(archive, m_bottomBound);
    return;
  }
  const int32_t interval = CsoGetI32(archive);
  const uint32_t start = CsoGetU32(archive);
  const int32_t count = CsoGetI32(archive);
  // Checked before any member takes the values, since AddSample divides by the interval and the
  // count limits the array.
  if (count < 0 || count > kCapacity || interval < 1) {
    m_count = 0;
    archive.Fail(kArchiveTransfer);
    return;
  }
  m_interval = interval;
  m_start = start;
  m_count = count;
  for (int32_t k = 0; k < m_count; ++k) m_samples[k] = CsoGetDouble(archive);
  m_topBound = CsoGetDouble(archive);
  m_bottomBound = CsoGetDouble(archive);
  // The range is not stored; it is rebuilt once bounds and samples are in.
  RecomputeRange();
}
