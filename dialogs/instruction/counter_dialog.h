#pragma once
// "Counting": whether a Counter sentence counts up or down and from what, and what it
// counts: events of a sensor (a test, perhaps compared with an operand) or automatically at
// an interval. Only the rows that fit the way of counting show; the viewer section below.
#include <memory>

#include "base/text/tstring.h"
#include "dialogs/instruction/instruction_base.h"
#include "dialogs/instruction/placeholder_combo.h"
#include "uikit/dialog/control_group.h"

class CsoObject;
class CaaEdit;

// The event list of a Counter: placeholder "condition?", then the controller's events.
class CdgIConditionEventComboBox : public CdgPlaceholderCombo {
 public:
  CdgIConditionEventComboBox(wxWindow* dialog, int id);
  void FillEvents();
};

// The interval a spin click gives: up one, down one, whole, within 1..1000.
double CdgStepCountInterval(double interval, bool up);

class CaaMedia;

class CdgICounter final : public CdgIBase {
 public:
  static constexpr unsigned kTemplate = 635;
  static constexpr int kIdDirection = 1348;
  static constexpr int kIdStart = 1349;
  static constexpr int kIdMode = 1354;
  static constexpr int kIdHelp = 1953;
  static constexpr int kIdEvent = 1353;
  static constexpr int kIdOperand = 1889;
  static constexpr int kIdIntervalLabel = 1885;
  static constexpr int kIdInterval = 1886;
  static constexpr int kIdIntervalSpin = 1887;
  static constexpr int kIdSeconds = 1888;

  static CdgICounter* Edit(CsvRoot* visual);
  ~CdgICounter() override;

 protected:
  void Load() override;
  bool DoDataExchangeEx(bool save) override;
  void AfterLoad() override;
  void WriteValues() override;

 private:
  CdgICounter();
  void ReadSettings();
  void FillOperands();
  // The interval row, made the first time the counter counts automatically.
  void MakeIntervalRow();
  void LayOut();
  // The fields into the controls, the handlers quiet meanwhile.
  void Exchange();
  // The start of every handler: false while updating or when the controls' values fail.
  bool Take();
  void Changed() { SetChanged(); }

  void OnDirection();
  void OnStartText();
  void OnMode();
  void OnEvent();
  void OnOperandDropDown();
  void OnOperandChosen();
  void OnOperandTyped();
  void OnIntervalText();
  void OnIntervalSpin(bool up);
  void OnHelp();
  void MakeHelpButton();

  int32_t m_mode = 0;
  CxxTString m_intervalText;
  int32_t m_eventTest = 0;
  int32_t m_direction = 0;
  CxxTString m_startText;
  CsoObject* m_operandObject = nullptr;
  CxxTString m_operandText;
  bool m_hasOperand = false;

  std::unique_ptr<CdgIConditionEventComboBox> m_eventList;
  CaaEdit* m_startEdit = nullptr;
  CaaEdit* m_intervalEdit = nullptr;
  // The help button's picture; the button does not own it.
  CaaMedia* m_helpPicture = nullptr;
  CaaGroup m_directionRow;
  CaaGroup m_modeRow;
  CaaGroup m_eventRow;
  CaaGroup m_operandRow;
  CaaGroup m_intervalRow;
};
