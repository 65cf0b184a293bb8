#pragma once
// "Logger": the scale maximum and minimum of a Logger sentence's data; the viewer section
// below.
#include "base/text/tstring.h"
#include "dialogs/instruction/instruction_base.h"

class CdgILogger final : public CdgIBase {
 public:
  static constexpr unsigned kTemplate = 637;
  static constexpr int kIdLabel = 1728;
  static constexpr int kIdMaximum = 1801;
  static constexpr int kIdMinimum = 1802;

  static CdgILogger* Edit(CsvRoot* visual);

 protected:
  void Load() override;
  bool DoDataExchangeEx(bool save) override;
  void WriteValues() override;

 private:
  CdgILogger();
  void OnScaleText();

  CxxTString m_maximumText;
  CxxTString m_minimumText;
};
