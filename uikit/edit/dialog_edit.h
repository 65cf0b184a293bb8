#pragma once
// The edit of the framework's dialogs: the filtered edit that also tells its parent of each
// refused character, and writes and reads its numbers with a point whatever the user's
// decimal separator.
#include <wx/event.h>

#include "uikit/edit/filtered_edit.h"

// Sent up from the edit for a refused character, with the edit's id. A handler that sets
// the event's int to CxEditRejectSilenced keeps the edit from beeping.
wxDECLARE_EVENT(CX_EVT_EDIT_REJECT, wxCommandEvent);
inline constexpr int CxEditRejectSilenced = -1;

class CxEdit : public CaaEdit {
 public:
  CxEdit();
  // Tells the parent (CX_EVT_EDIT_REJECT); beeps unless the parent silences it.
  void OnReject() override;
  // The number the text begins with, written with a point; 0 when it begins with none.
  bool GetDouble(double* value) override;
  // "%g", with a point.
  void SetDouble(double value) override;
};
