#pragma once
// "Transmit radio signal": what a radio send action of the current sentence sends over the
// micro:bit radio, another object's value or a typed message, with a short label in front.
// The radio group and "Send serial ID" of the document's options have their controls here
// too, kept hidden.
#include "base/text/tstring.h"
#include "dialogs/instruction/instruction_base.h"

class CaaEdit;
class CsmLineOutput;
class CsoObject;
class wxComboBox;

class CdgIOutMRadioTX final : public CdgIBase {
 public:
  static constexpr unsigned kTemplate = 673;
  static constexpr int kIdMessage = 1965;
  static constexpr int kIdLabel = 1966;
  static constexpr int kIdGroupLabel = 1921;
  static constexpr int kIdGroup = 1922;
  static constexpr int kIdGroupSpin = 1865;
  static constexpr int kIdSendSerial = 1956;
  // Posted to itself: the list's field shows the bare message, all of it selected.
  static constexpr int kCmdMessageUpdateText = 33111;
  static constexpr int kLabelLength = 12;
  static constexpr int kMessageLength = 19;

  static CdgIOutMRadioTX* Edit(CsvRoot* visual);
  // The message an entry of the list stands for: its first line, trimmed, without one
  // pair of enclosing double quotes, cut to the longest message.
  static CxxTString MessageOfEntry(const CxxTString& entry);

 protected:
  void Load() override;
  bool DoDataExchangeEx(bool save) override;
  void AfterLoad() override;

 private:
  CdgIOutMRadioTX();
  wxComboBox* List() const;
  void FillList();
  CxxTString MessageEntry() const;
  void SelectCurrent();
  void ShowMessageText();
  void EnableLabel();
  void Save();
  void OnChosen();
  void OnDropDown();
  void OnMessageTyped();
  void OnLabelTyped();
  void OnGroupStep(int step);
  void OnSendSerial();

  CsmLineOutput* m_action = nullptr;
  CsoObject* m_source = nullptr;
  CxxTString m_label;
  CxxTString m_message;
  int32_t m_group = 0;
  bool m_sendSerial = false;
  CxxTString m_groupText;
  CaaEdit* m_labelEdit = nullptr;
  CaaEdit* m_groupEdit = nullptr;
  // Putting text into the list's field by code.
  bool m_rewriting = false;
};
