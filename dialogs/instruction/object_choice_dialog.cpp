/*
 * Lets a sentence name one object from a combo box and choose whether its link shows. List entries
 * carry command ids instead of pointers, and the object array turns an id back into an object when
 * an entry is chosen. Load reads the choice through the derived class, AfterLoad makes the list,
 * and the handlers write both values back together. The list is read only in OnChoice, while the
 * check box is read by the data exchange.
 */
#include "dialogs/instruction/object_choice_dialog.h"

#include <wx/checkbox.h>

#include "editing/edit/edit_controller.h"
#include "flowchart/module/module.h"
#include "scene/objects/object_array.h"
#include "scene/services/system_services.h"
#include "uikit/app/wx_text.h"

int32_t CdgComboSink::AddString(const CxxTString& text) {
  return m_list.Append(CaaToWx(text.Std()));
}

int32_t CdgComboSink::GetCount() const {
  return static_cast<int32_t>(m_list.GetCount());
}

// The number itself is stored in the pointer-sized client data, so it points at nothing and there
// is nothing to free.
void CdgComboSink::SetItemData(int32_t index, int32_t data) {
  m_list.SetClientData(static_cast<unsigned>(index),
                       reinterpret_cast<void*>(static_cast<intptr_t>(data)));
}

CdgObjectChoiceCombo::CdgObjectChoiceCombo(wxWindow* dialog, int id,
                                           const CxxTString& placeholder)
    : CdgPlaceholderCombo(dialog, id, placeholder) {}

void CdgObjectChoiceCombo::FillObjects(const CsoObjectArray* objects, Filter filter,
                                       void* userData) {
  Fill([&](wxComboBox& list) {
    CdgComboSink sink(list);
    // Without an object array the sink adds no names.
    if (objects) objects->FillComboBox(sink, kCdgObjectCommandBase, filter, userData);
  });
}

void CdgObjectChoiceCombo::SelectObject(const CsoObjectArray* objects, const CsoObject* object) {
  // An id of 0 stands for no object. Real ids start at the base, so the object at index 3 has
  // 0x8003 and cannot be mistaken for it.
  const int32_t id = objects && object ? objects->CommandIdOf(object, kCdgObjectCommandBase) : 0;
  // The placeholder is chosen first, so it stays chosen when no entry carries the id, for instance
  // because the filter left the object out.
  SelectEntry(-1);
  for (int n = 0; n < RealCount(); ++n)
    if (id != 0 && DataOf(n) == id) SelectEntry(n);
}

CsoObject* CdgObjectChoiceCombo::ChosenObject(const CsoObjectArray* objects) const {
  const int entry = GetSelectedEntry();
  if (!objects || entry < 0) return nullptr;
  return objects->ItemByCommandId(DataOf(entry), kCdgObjectCommandBase);
}

CdgIObjectChoice::CdgIObjectChoice() {
  Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnShowLink(); }, kIdShowLink);
  Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { OnChoice(); }, kIdList);
}

const CsoObjectArray* CdgIObjectChoice::SystemObjects() {
  CsmModule* module = CcdEditController::Instance().GetTargetModule();
  return module ? CsoSystem().GetObjects(module->GetOwner()) : nullptr;
}

void CdgIObjectChoice::Load() {
  m_object = nullptr;
  m_showLink = true;
  ReadChoice(m_object, m_showLink);
}

bool CdgIObjectChoice::DoDataExchangeEx(bool save) {
  if (auto* box = wxDynamicCast(FindWindow(kIdShowLink), wxCheckBox)) {
    if (save)
      m_showLink = box->GetValue();
    else if (box->GetValue() != m_showLink)
      box->SetValue(m_showLink);
  }
  // There is no list before AfterLoad has made it, which is why AfterLoad selects the object
  // itself.
  if (!save && m_list) m_list->SelectObject(SystemObjects(), m_object);
  return true;
}

void CdgIObjectChoice::AfterLoad() {
  m_list = MakeList();
  if (m_list) m_list->SelectObject(SystemObjects(), m_object);
}

void CdgIObjectChoice::WriteValues() {
  WriteChoice(m_object, m_showLink);
}

void CdgIObjectChoice::OnShowLink() {
  if (m_loading || !TransferDataFromWindow()) return;
  WriteValues();
  SetChanged();
}

void CdgIObjectChoice::OnChoice() {
  // The transfer brings m_showLink up to date, because WriteValues stores the link flag along with
  // the object.
  if (m_loading || !TransferDataFromWindow() || !m_list) return;
  // Accept may turn the pick into null, and null is then what the sentence kind is given to write.
  m_object = Accept(m_list->ChosenObject(SystemObjects()));
  WriteValues();
  SetChanged();
}
