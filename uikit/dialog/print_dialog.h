#pragma once
// "Print": asks which view to print or preview. The choice numbers are those of the views:
// 0 Scene, 1 System, 2 Connections, 3 Script.
#include <cstdint>

#include "uikit/dialog/dialog_base.h"

inline constexpr const char* kCdgPrintTemplate = "620";

class CdgPrint : public CaaDialog {
 public:
  explicit CdgPrint(wxWindow* parent);

  // In preview mode the title and the OK button take the hidden labels' texts.
  bool OnInitDialog() override;
  bool DoDataExchangeEx(bool save) override;

  int32_t m_viewChoice = -1;
  uint8_t m_preview = 0;
  int32_t m_scriptAllowed = 1;
};
