/*
 * Lets the user pick the module that a call sentence calls, with the edit controller holding the
 * data. The list is built from the system objects through a filter, and the choice is read from
 * and written back to the controller.
 */
#include "dialogs/instruction/call_dialog.h"

#include "editing/edit/edit_controller.h"
#include "flowchart/module/module.h"

namespace {

constexpr int32_t kModuleType = 11;

// A module that already reaches the edited one would close a loop: while A is edited, a B that
// calls A is left out. With no edited module, only the type counts.
bool MayBeCalled(CsoObject* object, void* edited) {
  const auto* module = dynamic_cast<const CsmModule*>(object);
  const auto* from = static_cast<const CsmModule*>(edited);
  return module && module->GetObjectType() == kModuleType && module != from &&
         !(from && module->CallsModule(from, true));
}

}  // namespace

CdgCallComboBox::CdgCallComboBox(wxWindow* dialog, int id)
    : CdgObjectChoiceCombo(dialog, id, CxxTString(u"(Module?)")) {}

void CdgCallComboBox::Fill(const CsoObjectArray* objects, const CsmModule* edited) {
  FillObjects(objects, MayBeCalled, const_cast<CsmModule*>(edited));
}

CdgICall* CdgICall::Edit(CsvRoot* visual) {
  return CdgOpenDialog(new CdgICall(), kTemplate, visual);
}

void CdgICall::ReadChoice(CsoObject*& object, bool& showLink) {
  CsmModule* module = nullptr;
  int32_t link = 1;
  // On failure the caller's object and showLink stay untouched.
  if (!CcdEditController::Instance().GetCallData(module, link)) return;
  object = module;
  showLink = link != 0;
}

void CdgICall::WriteChoice(CsoObject* object, bool showLink) {
  CcdEditController::Instance().SetCallData(dynamic_cast<CsmModule*>(object), showLink ? 1 : 0);
}

std::unique_ptr<CdgObjectChoiceCombo> CdgICall::MakeList() {
  auto list = std::make_unique<CdgCallComboBox>(this, kIdList);
  list->Fill(SystemObjects(), CcdEditController::Instance().GetTargetModule());
  return list;
}

CsoObject* CdgICall::Accept(CsoObject* object) const {
  return dynamic_cast<CsmModule*>(object);
}
