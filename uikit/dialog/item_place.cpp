/*
 * Finds a dialog control and puts another window in its place, copying its state before the old
 * control is destroyed.
 */
#include "uikit/dialog/item_place.h"

#include <wx/sizer.h>
#include <wx/window.h>

wxWindow* CaaFindItem(wxWindow* dialog, int id) {
  return dialog && id != -1 ? dialog->FindWindow(id) : nullptr;
}

bool CaaTakeItemPlace(wxWindow* self, wxWindow* item,
                      const std::function<bool(wxWindow*)>& create) {
  // A window that already has a handle is refused, since `create` has to make it.
  if (!self || !item || item == self || self->GetHandle()) return false;
  if (!create(item)) return false;
  self->SetFont(item->GetFont());
  if (item->GetToolTip()) self->SetToolTip(item->GetToolTipText());
  self->SetHelpText(item->GetHelpText());
  self->SetName(item->GetName());
  self->Show(item->IsShown());
  self->Enable(item->IsThisEnabled());
  self->MoveAfterInTabOrder(item);
  if (wxSizer* sizer = item->GetContainingSizer()) {
    sizer->Replace(item, self);
    // The sizer goes on giving the place the size the template asked of its control.
    self->SetMinSize(item->GetMinSize());
  }
  // Destroyed last, because the lines above still read from it and the sizer must let go of it
  // first.
  item->Destroy();
  return true;
}
