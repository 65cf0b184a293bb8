#pragma once
// "Call": which module a Call sentence calls and whether the link to it shows.
#include "dialogs/instruction/object_choice_dialog.h"

class CsmModule;

// "(Module?)", then the modules the edited one may call: neither itself nor any module that
// calls it, directly or through others.
class CdgCallComboBox final : public CdgObjectChoiceCombo {
 public:
  CdgCallComboBox(wxWindow* dialog, int id);
  void Fill(const CsoObjectArray* objects, const CsmModule* edited);
};

class CdgICall final : public CdgIObjectChoice {
 public:
  static constexpr unsigned kTemplate = 639;

  static CdgICall* Edit(CsvRoot* visual);

 protected:
  void ReadChoice(CsoObject*& object, bool& showLink) override;
  void WriteChoice(CsoObject* object, bool showLink) override;
  std::unique_ptr<CdgObjectChoiceCombo> MakeList() override;
  CsoObject* Accept(CsoObject* object) const override;

 private:
  CdgICall() = default;
};
