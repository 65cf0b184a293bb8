/*
 * Looks up each companion by id in the control's parent and sets its state, passing over negative
 * ids and ids the dialog does not have.
 */
#include "uikit/media/media_companions.h"

#include <wx/window.h>

void CaaEnableCompanions(wxWindow* control, const int32_t* ids, int count,
                         const std::function<bool(int index)>& enabled) {
  wxWindow* dialog = control && control->GetHandle() ? control->GetParent() : nullptr;
  if (!dialog) return;
  for (int i = 0; i < count; ++i) {
    if (ids[i] < 0) continue;
    if (wxWindow* companion = i == 0 ? control : dialog->FindWindow(ids[i]))
      companion->Enable(enabled(i));
  }
}
