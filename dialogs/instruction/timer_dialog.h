#pragma once
// "Timing": how a Timer sentence's viewer shows its time and the time it starts from.
#include "base/text/tstring.h"
#include "dialogs/instruction/instruction_base.h"

class CdgITimer final : public CdgIBase {
 public:
  static constexpr unsigned kTemplate = 628;
  static constexpr int kIdDisplay = 1341;
  static constexpr int kIdStartLabel = 1519;
  static constexpr int kIdStartTime = 1733;

  // Opens the dialog for the current sentence of the visual's module; null when it could not.
  static CdgITimer* Edit(CsvRoot* visual);

 protected:
  void Load() override;
  bool DoDataExchangeEx(bool save) override;
  void WriteValues() override;

 private:
  CdgITimer();
  void OnControlChange();

  // 0 increasing, 1 decreasing, 2 clock time.
  int32_t m_displayMode = 0;
  CxxTString m_startText;
};
