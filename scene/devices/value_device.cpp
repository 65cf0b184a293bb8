/*
 * Keeps how many sentences use a value device and decides whether its viewer shows. Changes gather
 * in m_pendingUseChange and reach m_useCount only when one of the two commit methods runs; the
 * start and the stop of a run set both to zero.
 */
#include "scene/devices/value_device.h"

#include "scene/devices/internal_devices.h"
#include "scene/objects/scene_archive.h"

void CsdValue::Serialize(CxxArchive& archive) {
  CsdDevice::Serialize(archive);
  if (archive.IsStoring()) {
    CsoPutI32(archive, m_useCount);
    CsoPutI32(archive, m_shown);
    CsoPutI32(archive, m_shownWhileUsed);
    CsoPutI32(archive, m_pendingUseChange);
    return;
  }
  // Reads in the order of the writes above; the archive holds bare numbers, so both lists must
  // change together.
  m_useCount = CsoGetI32(archive);
  m_shown = CsoGetI32(archive);
  m_shownWhileUsed = CsoGetI32(archive);
  m_pendingUseChange = CsoGetI32(archive);
}

CSD_INTERNAL_VISUAL(CsdValue, Scene, "CsvValue")
CSD_INTERNAL_VISUAL(CsdValue, System, "CsvValue")

void CsdValue::ClearUse() {
  m_useCount = 0;
  m_pendingUseChange = 0;
}

void CsdValue::OnRunStart() {
  ClearUse();
  CsdDevice::OnRunStart();
}

void CsdValue::OnRunStop() {
  ClearUse();
  CsdDevice::OnRunStop();
}

void CsdValue::AssignValue(const CsdValue& other) {
  AssignDevice(other);
  m_shown = other.m_shown;
  m_shownWhileUsed = other.m_shownWhileUsed;
  m_useCount = other.m_useCount;
  m_pendingUseChange = other.m_pendingUseChange;
}

void CsdValue::SetUseCount(int32_t count) {
  // Compared before StoreUseCount overwrites the old count. From -1 to 0 the delay gets false, yet
  // StoreUseCount sets the changed flag.
  const bool wasUsed = m_useCount > 0;
  const bool isUsed = count > 0;
  StartDelay(wasUsed != isUsed);
  StoreUseCount(count);
}

void CsdValue::StoreUseCount(int32_t count) {
  if ((m_useCount != 0) != (count != 0)) SetChanged();
  m_useCount = count;
}

void CsdValue::CommitUseChange() {
  if (m_pendingUseChange == 0) return;
  StoreUseCount(m_useCount + m_pendingUseChange);
  m_pendingUseChange = 0;
}

void CsdValue::CommitUseChangeTimed() {
  if (m_pendingUseChange == 0) {
    UpdateDelay();
    return;
  }
  SetUseCount(m_useCount + m_pendingUseChange);
  m_pendingUseChange = 0;
}

bool CsdValue::IsViewerShown(bool designTime) const {
  if (designTime) return true;
  // With both flags 1 and a count of 0 the viewer is hidden.
  return m_shown && (!m_shownWhileUsed || m_useCount != 0);
}
