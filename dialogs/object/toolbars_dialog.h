#pragma once
// "Components": which components the creation tool bars offer, one check box per creation
// code, on a working copy of an option record; the design levels set them all at once.
#include <cstdint>

#include "shell/options/option_data.h"
#include "uikit/dialog/dialog_base.h"

// A check box and the creation code whose component flag it shows.
struct CdgComponentBox {
  int id;
  int32_t code;
};

class CdgToolbars final : public CaaDialog {
 public:
  static constexpr unsigned kTemplate = 619;
  static constexpr int kIdAdvanced = 1716;
  static constexpr int kIdIntermediate = 1717;
  static constexpr int kIdJunior = 1718;

  // The 48 check boxes.
  static const CdgComponentBox kBoxes[48];
  // The check box of a creation code; -1 for a code without one.
  static int BoxOf(int32_t code);

  explicit CdgToolbars(wxWindow* parent);
  // Whether its template was found.
  bool IsLoaded() const { return m_loaded; }

  bool DoDataExchangeEx(bool save) override;

  CcdOptionData m_options;

 private:
  bool m_loaded = false;
  void ApplyLevel(void (CcdOptionData::*preset)());
};
