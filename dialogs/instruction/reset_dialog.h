#pragma once
// "Reset": which value object a Reset sentence resets and whether the link to it shows.
#include "dialogs/instruction/object_choice_dialog.h"

// "(Value?)", then every object a Reset may reset.
class CdgResetComboBox final : public CdgObjectChoiceCombo {
 public:
  CdgResetComboBox(wxWindow* dialog, int id);
  void Fill(const CsoObjectArray* objects);
};

class CdgIReset final : public CdgIObjectChoice {
 public:
  static constexpr unsigned kTemplate = 640;

  static CdgIReset* Edit(CsvRoot* visual);

 protected:
  void ReadChoice(CsoObject*& object, bool& showLink) override;
  void WriteChoice(CsoObject* object, bool showLink) override;
  std::unique_ptr<CdgObjectChoiceCombo> MakeList() override;
  CsoObject* Accept(CsoObject* object) const override;

 private:
  CdgIReset() = default;
};
