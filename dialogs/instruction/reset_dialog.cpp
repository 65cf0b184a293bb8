/*
 * Supplies what the shared object choice dialog needs to edit a Reset sentence: reading and
 * writing the choice through the edit controller, a list filtered by object type, and a check of
 * the chosen object's class.
 */
#include "dialogs/instruction/reset_dialog.h"

#include <algorithm>
#include <array>

#include "editing/edit/edit_controller.h"
#include "scene/devices/value_device.h"

namespace {

// The object types of the objects that hold a value to reset.
constexpr std::array<int32_t, 6> kResettableTypes = {6, 7, 8, 13, 20, 31};

// Used as the filter callback for FillObjects; null is refused, and the context argument is not
// needed.
bool MayBeReset(CsoObject* object, void*) {
  return object && std::ranges::find(kResettableTypes, object->GetObjectType()) !=
                       kResettableTypes.end();
}

}  // namespace

CdgResetComboBox::CdgResetComboBox(wxWindow* dialog, int id)
    : CdgObjectChoiceCombo(dialog, id, CxxTString(u"(Value?)")) {}

void CdgResetComboBox::Fill(const CsoObjectArray* objects) {
  FillObjects(objects, MayBeReset, nullptr);
}

CdgIReset* CdgIReset::Edit(CsvRoot* visual) {
  return CdgOpenDialog(new CdgIReset(), kTemplate, visual);
}

void CdgIReset::ReadChoice(CsoObject*& object, bool& showLink) {
  CsoObject* target = nullptr;
  int32_t link = 1;
  // On failure both of the caller's variables keep the values they came with.
  if (!CcdEditController::Instance().GetResetData(target, link)) return;
  object = target;
  showLink = link != 0;
}

void CdgIReset::WriteChoice(CsoObject* object, bool showLink) {
  CcdEditController::Instance().SetResetData(object, showLink ? 1 : 0);
}

std::unique_ptr<CdgObjectChoiceCombo> CdgIReset::MakeList() {
  auto list = std::make_unique<CdgResetComboBox>(this, kIdList);
  list->Fill(SystemObjects());
  return list;
}

CsoObject* CdgIReset::Accept(CsoObject* object) const {
  // Gives null for an object that is not a CsdValue, or for null itself.
  return dynamic_cast<CsdValue*>(object);
}
