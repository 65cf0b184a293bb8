#pragma once
// The window of the "Interface" dialog (template 10908) over its model CqtaDgFace: the
// face and port lists, "Show at start" and "Options...".
#include <wx/dialog.h>

#include "boards/drivers/interface_dialog.h"

class wxCheckBox;
class wxChoice;

class CqtaDgFaceWindow final : public wxDialog {
 public:
  CqtaDgFaceWindow(wxWindow* parent, CqtaDgFace& dialog);

  // What the lists show now.
  const CqtaDgFaceControls& Controls() const { return controls_; }

 private:
  void ShowControls(const CqtaDgFaceControls& controls);
  void OnOk();
  void EndWith(int code);

  CqtaDgFace& dialog_;
  CqtaDgFaceControls controls_;
  wxChoice* faces_ = nullptr;
  wxChoice* ports_ = nullptr;
  wxCheckBox* prompt_ = nullptr;
};

// Installs the window as the dialog's runner (modal over the program's top window).
void CqtaDgFaceInstallWindow();
