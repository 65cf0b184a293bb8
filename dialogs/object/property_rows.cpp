/*
 * Helpers that property windows call while they arrange, load and save their controls; they keep
 * no state and work from the window, the object and the system that owns it. Run mode 0 allows
 * editing, and it decides both which form of the name is shown and whether a rename goes through.
 * Controls are found by id, and the show and enable helpers pass over an id the window lacks.
 */
#include "dialogs/object/property_rows.h"

#include <wx/sizer.h>
#include <wx/textctrl.h>

#include "dialogs/object/dialog_exchange.h"
#include "dialogs/object/property_window.h"
#include "scene/kinds/device_kind_table.h"
#include "scene/objects/entity.h"
#include "shell/system/system.h"
#include "uikit/app/wx_text.h"

int32_t CdgRunModeOf(const CsoObject* object) {
  const CscSystem* system = object ? object->GetOwner() : nullptr;
  return system ? system->GetRunMode() : 0;
}

void CdgSetKindCaption(CdgPObject& window, const CsoObject* object) {
  // BeforeFirst gives the whole title when it has no comma: "Motor, x" becomes "Motor" and a plain
  // "Motor" stays.
  wxString caption = window.GetTitle().BeforeFirst(',');
  if (object) {
    caption = CaaToWx(std::u16string(CsdKindTable::KindName(object->GetKind())));
    if (!caption.empty()) caption[0] = wxToupper(caption[0]);
  }
  if (caption != window.GetTitle()) window.SetTitle(caption);
}

void CdgArrangeNameRow(wxWindow& window, bool hasObject, int32_t runMode) {
  wxWindow* edit = window.FindWindow(kCdgIdNameEdit);
  wxWindow* text = window.FindWindow(kCdgIdNameText);
  if (!hasObject) {
    // Only the name row comes back when an object is given again; the caller has to show the
    // window's other controls itself.
    for (wxWindow* child : window.GetChildren())
      if (child->GetId() != kCdgIdNameLabel && child->GetId() != kCdgIdNameText) child->Hide();
    if (text) {
      text->SetLabel(wxString());
      text->Show();
    }
    return;
  }
  if (wxWindow* label = window.FindWindow(kCdgIdNameLabel)) label->Show();
  if (edit) edit->Show(runMode == 0);
  if (text) text->Show(runMode != 0);
  if (auto* entry = wxDynamicCast(edit, wxTextCtrl)) entry->SetEditable(runMode == 0);
  if (wxWindow* pictures = window.FindWindow(kCdgIdScenePictures)) pictures->Hide();
  for (int id : {wxID_OK, wxID_CANCEL})
    if (wxWindow* button = window.FindWindow(id)) button->Hide();
}

void CdgExchangeTitle(bool save, wxWindow& window, CxxTString& title) {
  if (save) {
    DDX_TString(true, &window, kCdgIdNameEdit, title);
    if (title.GetLength() > 255) title = CxxTString(title.Std().substr(0, 255));
    return;
  }
  CxxTString shown(title.Std().substr(0, 255));
  DDX_TString(false, &window, kCdgIdNameEdit, shown);
  if (wxWindow* text = window.FindWindow(kCdgIdNameText)) CdgSetItemTextIfChanged(text, shown);
}

void CdgApplyTitle(CdgPObject& window, CsoObject* object, const CxxTString& title) {
  auto* entity = dynamic_cast<CsoEntity*>(object);
  CscSystem* system = object ? object->GetOwner() : nullptr;
  // CdgRunModeOf gives 0 for an object without a system too, so the system is tested here
  // directly.
  if (!entity || !system || system->GetRunMode() != 0) return;
  // The load's own writing of the edit is no rename.
  if (entity->GetTitle() == title) return;
  entity->SetTitle(title);
  // The title is set first, so a view that answers the hint can read the new one.
  system->UpdateAllViews(&window, 22, object);
  window.SetChanged();
}

bool CdgHintRearranges(int32_t hint) {
  // Hints 5 and 31 re-arrange the window, 8 and 22 do not.
  if (hint <= 3 || hint == 22) return false;
  const bool ignored = (hint >= 7 && hint <= 14) || (hint >= 27 && hint <= 30) ||
                       (hint >= 32 && hint <= 34) || hint == 49 || hint == 50;
  return !ignored;
}

void CdgShowItem(wxWindow& window, int id, bool show) {
  if (wxWindow* item = window.FindWindow(id)) item->Show(show);
}

void CdgEnableItem(wxWindow& window, int id, bool enable) {
  if (wxWindow* item = window.FindWindow(id)) item->Enable(enable);
}

void CdgFitToShown(wxWindow& window) {
  wxSizer* sizer = window.GetSizer();
  if (!sizer) return;
  // SetSizeHints makes the fitted size the minimum, so the limits of the last fit go first;
  // otherwise the window could not shrink after controls were hidden.
  window.SetMinSize(wxDefaultSize);
  window.SetMaxSize(wxDefaultSize);
  sizer->Layout();
  sizer->SetSizeHints(&window);
}
