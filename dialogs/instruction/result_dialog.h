#pragma once
// "Calculation": the two operands of a Result sentence, each an object's value or a number
// typed into its list, and one of ten operators chosen from a picture menu on the button
// between them; the viewer section below.
#include <wx/bitmap.h>

#include "base/text/tstring.h"
#include "dialogs/instruction/instruction_base.h"
#include "dialogs/object/operator_menu.h"

class CsdDevice;
class wxComboBox;

class CdgIResult final : public CdgIBase {
 public:
  static constexpr unsigned kTemplate = 638;
  static constexpr int kIdFirst = 1354;
  static constexpr int kIdSecond = 1356;
  static constexpr int kIdOperator = 1679;
  // The operators that take the second operand only: ABS, INT, ROUND.
  static bool TakesSecondOnly(int32_t op) { return op == 4 || op == 8 || op == 9; }
  // The picture of each operator, in the program folder.
  static const char* const kPictures[CcmOperator::kOperatorCount];

  static CdgIResult* Edit(CsvRoot* visual);

  const CcmOperator& OperatorMenu() const { return m_menu; }

 protected:
  void Load() override;
  bool DoDataExchangeEx(bool save) override;
  void WriteValues() override;

 private:
  CdgIResult();
  void FillOperand(wxComboBox* list, const CxxTString& text);
  void SelectOperand(wxComboBox* list, const CsdDevice* object);
  void OnOperandChosen(int id);
  void OnOperandTyped(int id);
  void OnOperatorButton();
  void OnMenuCommand(int32_t id);

  CsdDevice* m_first = nullptr;
  CsdDevice* m_second = nullptr;
  CxxTString m_firstText{u"0"};
  CxxTString m_secondText{u"0"};
  int32_t m_op = 0;
  wxBitmap m_pictures[CcmOperator::kOperatorCount];
  CcmOperator m_menu;
  // Rewriting a list's last entry changes its text again.
  bool m_rewriting = false;
};
