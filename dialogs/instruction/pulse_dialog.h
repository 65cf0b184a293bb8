#pragma once
// "Pulse properties": the ON time of one pulse from eight fixed times and the ON:OFF ratio
// from nineteen, with the OFF time, the sentence's total time and its number of pulses that
// follow; "Pulses..." makes the sentence end after a number of pulses.
#include <array>
#include <cstdint>
#include <utility>

#include "base/text/tstring.h"
#include "dialogs/instruction/instruction_base.h"

// The OFF time text: "1 second", or the seconds with as few decimals as the whole
// milliseconds need (the system's separator) and " seconds".
CxxTString CdgPulseOffTimeText(uint32_t offMs);
// The total time text of the model's thousandths of a second, in seconds as the OFF time
// shows them ("10 seconds"); a text that is no number ("?") is followed by " seconds".
CxxTString CdgPulseTotalTimeText(const CxxTString& thousandths);
// The OFF time of a pulse: OFF part x ON time / ON part whole ms, 50000 for an ON part 0.
uint32_t CdgPulseOffTime(uint32_t onMs, int32_t onPart, int32_t offPart);
// The ratio list, largest ON : OFF first: 10:1 ... 2:1, 1:1, 1:2 ... 1:10.
const std::array<std::pair<int32_t, int32_t>, 19>& CdgPulseRatios();
// The position of the listed ratio nearest to on : off, the first of equally near ones.
int CdgNearestPulseRatio(int32_t on, int32_t off);
// The slider position of an ON time, -1 when the table has none.
int CdgPulseOnTimePosition(uint32_t onMs);

class CdgIPulse final : public CdgIBase {
 public:
  static constexpr unsigned kTemplate = 631;
  static constexpr int kIdOnSlider = 1738;
  static constexpr int kIdRatioSlider = 1739;
  static constexpr int kIdOnText = 1335;
  static constexpr int kIdRatioOn = 1336;
  static constexpr int kIdRatioOff = 1337;
  static constexpr int kIdOffText = 1338;
  static constexpr int kIdTotal = 1740;
  static constexpr int kIdPulses = 1741;
  static constexpr int kIdAddPulses = 1742;

  static CdgIPulse* Edit(CsvRoot* visual);

 protected:
  void Load() override;
  void AfterLoad() override;

 private:
  CdgIPulse();
  void Write();
  void ShowTexts();
  void OnOnSlider();
  void OnRatioSlider();
  void OnAddPulses();

  uint32_t m_onTime = 0;
  int32_t m_ratioOn = 1;
  int32_t m_ratioOff = 1;
  CxxTString m_totalText;
  CxxTString m_pulsesText;
  int m_onPosition = 0;
  int m_ratioPosition = 0;
};
