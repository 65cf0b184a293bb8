#pragma once
// "Condition": one condition pair of the current sentence. Each of its two places shows
// the page of its condition's kind (a device test with an optional operand, a time, or a
// number of pulses); below them the AND/OR choice, "Add AND/OR" and the two "Delete...".
#include <memory>

#include "base/text/tstring.h"
#include "dialogs/instruction/instruction_base.h"
#include "dialogs/instruction/placeholder_combo.h"
#include "uikit/dialog/control_group.h"

class CaaEdit;
class CdgICondition;
class CsoObject;
class wxSizer;

// The tests of a condition part's device after the placeholder "condition?".
class CdgIConditionDeviceComboBox final : public CdgPlaceholderCombo {
 public:
  CdgIConditionDeviceComboBox(wxWindow* dialog, int id, int part);
  void FillTests();
  int Part() const { return m_part; }

 private:
  int m_part;
};

// The base of the three pages: the dialog and the place (0 or 1) they stand for. A page's
// controls are made when its place first takes its kind.
class CdgIConditionGroup : public CaaGroup {
 public:
  CdgIConditionGroup(CdgICondition& owner, int part) : owner(owner), part(part) {}
  bool IsShown() const { return m_group.visible != 0; }
  bool IsMade() const { return rows != nullptr; }

  CdgICondition& owner;
  int part;
  // The page's rows in the dialog's sizer, once made.
  wxSizer* rows = nullptr;
};

class CdgIConditionDevice final : public CdgIConditionGroup {
 public:
  CdgIConditionDevice(CdgICondition& owner, int part);
  void Bind();
  void Load();
  void FillLists();

  bool hasOperand = false;
  CxxTString operandText;
  int32_t testKind = 0;
  CsoObject* operandObject = nullptr;
  CxxTString label;
  std::unique_ptr<CdgIConditionDeviceComboBox> testList;
  CaaEdit* operandEdit = nullptr;
  int frameId, labelId, listId, operandListId, prefixId, editId, spinId;
};

class CdgIConditionTime final : public CdgIConditionGroup {
 public:
  CdgIConditionTime(CdgICondition& owner, int part);
  void Bind();
  void Load();
  // The edit's time: a time text, 0 for none or a negative time, at most 99000 ms.
  uint32_t ReadTime();

  uint32_t time = 0;
  int sliderPosition = 0;
  CaaEdit* timeEdit = nullptr;
  int frameId, firstLabelId, editId, secondLabelId, sliderId;
};

class CdgIConditionPulses final : public CdgIConditionGroup {
 public:
  CdgIConditionPulses(CdgICondition& owner, int part);
  void Bind();
  void Load();
  // The edit's count when it reads as at least 1; else the count as it was.
  uint32_t ReadCount();
  void ShowTexts();

  uint32_t count = 1;
  int sliderPosition = 1;
  CaaEdit* countEdit = nullptr;
  int frameId, firstLabelId, editId, labelId, sliderId, buttonId;
};

class CdgICondition final : public CdgIBase {
 public:
  static constexpr unsigned kTemplate = 634;
  static constexpr int kIdFrame[2] = {1787, 1788};
  static constexpr int kIdDelete[2] = {1757, 1763};
  static constexpr int kIdOperator = 1720;
  static constexpr int kIdAdd = 1890;

  static CdgICondition* Edit(CsvRoot* visual);

  bool Updating() const { return m_loading; }

 protected:
  void Load() override;
  bool DoDataExchangeEx(bool save) override;
  void AfterLoad() override;
  void OnOK() override;

 private:
  friend class CdgIConditionDevice;
  friend class CdgIConditionTime;
  friend class CdgIConditionPulses;
  CdgICondition();

  // The page of each place's kind, made when it is not yet.
  void MakePages();
  // The page's controls from its template, in their place in the dialog: before the later
  // pages of its place (device, time, pulse) and that place's "Delete..." row.
  bool MakePage(CdgIConditionGroup& page, const char* kind, int order);
  void LoadPages();
  void ShowPages();
  void LayOutPair();
  void FitWindow();
  void Reload();
  void RemovePart(int n);
  // The fields into the controls, the handlers quiet meanwhile.
  void Exchange();

  void OnTestChosen(int n);
  void OnOperandChosen(int n);
  void OnOperandTyped(int n);
  void OnOperandSpin(int n, int step);
  void OnTimeTyped(int n);
  void OnTimeSlider(int n);
  void OnCountTyped(int n);
  void OnCountSlider(int n);
  void OnOperator();
  void OnAdd();

  CdgIConditionDevice m_device[2];
  CdgIConditionTime m_time[2];
  CdgIConditionPulses m_pulses[2];
  // 4 AND, 5 OR; anything else a single condition.
  int32_t m_operator = 2;
  CxxTString m_conditionText;
  // From the start of loading the pages to the end of AfterLoad.
  bool m_reloading = false;
};
