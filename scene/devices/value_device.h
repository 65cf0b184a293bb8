#pragma once
// The base of the internal value devices: devices that live only in the simulated scene
// and hold a value that sentences change and conditions test. It keeps the count of
// sentences using the device (committed at the tick, so all devices change together once
// per run step) and the flags that decide whether its viewer shows while running.
#include <cstdint>

#include "scene/devices/device.h"

class CsdValue : public CsdDevice {
 public:

  void Serialize(CxxArchive& archive) override;
  void CreateSceneVisual() override;
  void CreateSystemVisual() override;
  void OnRunStart() override;
  void OnTick() override { CsdDevice::OnTick(); }
  void OnRunStop() override;

  virtual void AssignValue(const CsdValue& other);
  virtual void ResetValue() {}

  // Sets the use count with transition timing: the on-delay starts when the count moves
  // between zero (or less) and above zero.
  void SetUseCount(int32_t count);
  // Sets the use count quietly: the changed flag when it moves between zero and non-zero.
  void StoreUseCount(int32_t count);
  void CommitUseChange();
  void CommitUseChangeTimed();

  int32_t GetShown() const { return m_shown; }
  void SetShown(int32_t shown) { m_shown = shown; }
  int32_t GetShownWhileUsed() const { return m_shownWhileUsed; }
  void SetShownWhileUsed(int32_t flag) { m_shownWhileUsed = flag; }
  int32_t GetUseCount() const { return m_useCount; }
  int32_t GetPendingUseChange() const { return m_pendingUseChange; }
  // The viewer's rule: always at design time; while running by the shown flags.
  bool IsViewerShown(bool designTime) const;

 protected:
  void RequestUse(int32_t change) { m_pendingUseChange += change; }
  void ClearUse();

  int32_t m_shown = 1;

 private:
  int32_t m_shownWhileUsed = 0;
  int32_t m_useCount = 0;
  int32_t m_pendingUseChange = 0;
};
