#pragma once
// "Assign": what a Setter sentence does to its value (set it, set it to a random number,
// increase or decrease it) and with what: a number or text, true or false, another
// object's value, or a random range. Only the rows the choice needs show; the viewer
// section below.
#include "base/text/tstring.h"
#include "dialogs/instruction/instruction_base.h"
#include "editing/choice/choice_item.h"

class CaaEdit;
class CsdDevice;

class CdgISetter final : public CdgIBase {
 public:
  static constexpr unsigned kTemplate = 642;
  static constexpr int kIdAction = 1877;
  static constexpr int kIdValueKind = 1876;
  static constexpr int kIdFalse = 1874;
  static constexpr int kIdTrue = 1875;
  static constexpr int kIdFromLabel = 1882;
  static constexpr int kIdFrom = 1878;
  static constexpr int kIdFromSpin = 1879;
  static constexpr int kIdToLabel = 1883;
  static constexpr int kIdTo = 1881;
  static constexpr int kIdToSpin = 1880;
  // Posted to itself: the value-kind field shows the value's text, all of it selected.
  static constexpr int kCmdShowValueText = 33103;
  // The range's arrows wrap between 0 and this.
  static constexpr int32_t kRangeTop = 268435455;

  enum Action : int32_t { kSet = 0, kIncrease = 1, kDecrease = 2, kSetRandom = 3 };
  enum ValueKind : int32_t { kBoolean = 0, kNumber = 1, kRandom = 2, kText = 3, kObject = 4 };

  static CdgISetter* Edit(CsvRoot* visual);
  // One step of a range arrow: up adds one, down takes one, each wrapping at the ends.
  static int32_t StepRange(int32_t value, bool up);

  void OnOK() override;

 protected:
  void Load() override;
  bool DoDataExchangeEx(bool save) override;
  void AfterLoad() override;
  void WriteValues() override;

 private:
  CdgISetter();
  void ReadSettings();
  void FillLists();
  void ShowRows();
  void LayOut();
  void Reload();
  void NumberForStep(int32_t oldAction);
  void OnAction();
  void OnValueKind();
  void OnValueTyped();
  void OnBoolean(bool value);
  void OnRangeTyped(bool from);
  void OnRangeStep(bool from, bool up);
  void ShowValueText();

  bool m_updating = false;
  CsdDevice* m_target = nullptr;
  CxxTString m_targetName;
  int32_t m_action = kSet;
  int32_t m_kind = kNumber;
  int32_t m_from = 1;
  int32_t m_to = 5;
  CsdDevice* m_source = nullptr;
  CxxTString m_text{u"0"};
  double m_number = 0;
  bool m_boolean = false;
  CcdChoiceList m_sourceNames;
  CaaEdit* m_fromEdit = nullptr;
  CaaEdit* m_toEdit = nullptr;
  CxxTString m_fromText;
  CxxTString m_toText;
};
