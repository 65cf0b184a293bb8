/*
 * Renames the entity that the dialog's link points at while the user types. Each text event first
 * moves the edit's text into m_name, then Apply compares it with the entity's title and sets it
 * only when it differs. OnOK takes the same path once more before the window goes.
 */
#include "dialogs/instruction/name_dialog.h"

#include <wx/textctrl.h>

#include "dialogs/instruction/instruction_templates.h"
#include "scene/objects/entity.h"
#include "scene/objects/scene_object.h"
#include "shell/system/system.h"

namespace {

bool KeepsNoTitle(const CsoObject* object) {
  const int32_t type = object->GetObjectType();
  return type == CsoTypeObject || type == CsoTypePlain || type == CsoTypeImage ||
         type == CsoTypeCaption;
}

}  // namespace

CdgIName::CdgIName() {
  Bind(
      wxEVT_TEXT,
      [this](wxCommandEvent&) {
        if (TransferDataFromWindow()) Apply();
      },
      kIdName);
}

CdgIName* CdgIName::Edit(CsvRoot* visual) {
  CdgLoadInstructionTemplates();
  auto* dialog = new CdgIName();
  // A window that could not be created is given back through Destroy, and the caller gets null.
  if (!dialog->Create(kTemplate, visual, 2)) {
    dialog->Destroy();
    return nullptr;
  }
  return dialog;
}

void CdgIName::Load() {
  CsoObject* object = Link().targetObject;
  auto* entity = dynamic_cast<CsoEntity*>(object);
  m_name = entity && !KeepsNoTitle(object) ? entity->GetTitle() : CxxTString();
}

bool CdgIName::DoDataExchangeEx(bool save) {
  return DDX_Text(save, this, kIdName, m_name);
}

void CdgIName::Apply() {
  CsoObject* object = Link().targetObject;
  auto* entity = dynamic_cast<CsoEntity*>(object);
  // The load's own text change, and any text that names it as before, change nothing.
  if (!entity || KeepsNoTitle(object) || entity->GetTitle() == m_name) return;
  // The title is set in every run mode, but the views are told and the change recorded only when
  // the object has a system in run mode 0.
  entity->SetTitle(m_name);
  CscSystem* system = object->GetOwner();
  if (system && system->GetRunMode() == 0) {
    system->UpdateAllViews(nullptr, 22, object);
    SetChanged();
  }
}

void CdgIName::OnOK() {
  if (TransferDataFromWindow()) Apply();
  DestroyDialogWindow();
}
