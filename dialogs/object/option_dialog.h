#pragma once
// "Preferences": the document's options (fonts, link colour, timer decimal places,
// construction, tool bar size, tool tips, radio group and sender) on a working copy of an
// option record, with the choice of keeping them as the defaults. The debounce delay, the
// signal language and the "Components..." button stay hidden, and their values with them.
#include <cstdint>

#include "base/text/tstring.h"
#include "shell/options/option_data.h"
#include "uikit/dialog/document_dialog.h"

class CxEdit;
class CxSpinControl;

class CdgOption final : public CxDialog {
 public:
  static constexpr unsigned kTemplate = 171;
  static constexpr int kIdCaptionFont = 1175;
  static constexpr int kIdCaptionChange = 1176;
  static constexpr int kIdCaptionDefault = 1177;
  static constexpr int kIdInstructionFont = 1178;
  static constexpr int kIdInstructionChange = 1179;
  static constexpr int kIdInstructionDefault = 1180;
  static constexpr int kIdLinkColour = 1466;
  static constexpr int kIdSaveAsDefault = 1467;
  static constexpr int kIdConstruction = 1468;
  static constexpr int kIdDecimalPlaces = 1469;
  static constexpr int kIdSignalLanguage = 1470;
  static constexpr int kIdToolBarSize = 1649;
  static constexpr int kIdSystemTooltips = 1653;
  static constexpr int kIdComponents = 1655;
  static constexpr int kIdWhileDelta = 1207;
  static constexpr int kIdWhileDeltaLabel = 1796;
  static constexpr int kIdWhileDeltaUnit = 1797;
  static constexpr int kIdSignalLanguageLabel = 1912;
  static constexpr int kIdRadioGroup = 1922;
  static constexpr int kIdRadioGroupSpin = 1865;
  static constexpr int kIdRadioSender = 1956;

  // The link colours the dialog offers, palette-relative.
  static constexpr uint32_t kLinkBlack = 0x02000000;
  static constexpr uint32_t kLinkWhite = 0x02FFFFFF;

  explicit CdgOption(wxWindow* parent);
  // Whether its template was found.
  bool IsLoaded() const { return m_loaded; }
  ~CdgOption() override;

  bool OnInitDialog() override;
  bool DoDataExchangeEx(bool save) override;

  CxxTString m_captionFontText;
  CxxTString m_instructionFontText;
  int m_linkColour = -1;
  int m_saveAsDefault = 0;
  int m_signalLanguage = -1;
  CcdOptionData m_options;

 private:
  bool m_loaded = false;
  void OnChangeFont(CxxFontSpec& spec);
  void OnDefaultFont(CxxFontSpec& spec, void (*setDefault)(CxxFontSpec&));
  void OnRadioGroupSpin(int delta);
  void OnRadioSender();
  void OnComponents();

  CxEdit* m_groupEdit = nullptr;
  CxSpinControl* m_groupSpin = nullptr;
};

// Installs the dialog as the preferences editor of the options part.
void CdgOptionInstallEditor();
