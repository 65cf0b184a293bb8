/*
 * Shows the model's faces and ports in a window loaded from a template and hands the user's
 * choices back to the model. A new face goes to the model, whose answer refills every control; a
 * new port only updates the model and the kept selection. OK saves before it ends the window,
 * while Cancel, Escape and closing end it without saving. The runner installed here opens the
 * window modally and reports whether it ended with OK.
 */
#include "boards/ui/interface_window.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/xrc/xmlres.h>

#include "platform/text_codec.h"

extern void korvane_boards_ui_InitXmlResource();

namespace {

constexpr int kIdOk = 1, kIdCancel = 2, kIdOptions = 3;
constexpr int kIdFaces = 1100, kIdPorts = 1101, kIdPrompt = 1103;

// Both the installer and the window's constructor call this, so a window made without the
// installer still finds its template; the flag keeps the resources from being registered twice.
void LoadTemplates() {
  static bool loaded = false;
  if (loaded) return;
  loaded = true;
  wxXmlResource::Get()->InitAllHandlers();
  korvane_boards_ui_InitXmlResource();
}

void Fill(wxChoice* choice, const std::vector<std::u16string>& items, int32_t selection) {
  choice->Clear();
  for (const auto& item : items) choice->Append(wxString::FromUTF8(PlatUtf16ToUtf8(item)));
  // An index outside the items, such as 0 for an empty list, leaves nothing selected.
  choice->SetSelection(selection >= 0 && selection < static_cast<int32_t>(items.size())
                           ? selection
                           : wxNOT_FOUND);
}

class WindowRunner final : public CqtaDgFaceRunner {
 public:
  bool RunModal(CqtaDgFace& dialog) override {
    CqtaDgFaceWindow window(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, dialog);
    return window.ShowModal() == kIdOk;
  }
};

}  // namespace

void CqtaDgFaceInstallWindow() {
  // Static because the model is handed a pointer that must outlive this call.
  static WindowRunner runner;
  LoadTemplates();
  CqtaDgFace::SetRunner(&runner);
}

CqtaDgFaceWindow::CqtaDgFaceWindow(wxWindow* parent, CqtaDgFace& dialog) : dialog_(dialog) {
  LoadTemplates();
  wxXmlResource::Get()->LoadDialog(this, parent, "10908");
  faces_ = wxDynamicCast(FindWindow(kIdFaces), wxChoice);
  ports_ = wxDynamicCast(FindWindow(kIdPorts), wxChoice);
  prompt_ = wxDynamicCast(FindWindow(kIdPrompt), wxCheckBox);
  // The template's OK and Cancel carry the ids 1 and 2; Enter and Escape end through them.
  SetAffirmativeId(kIdOk);
  SetEscapeId(kIdCancel);

  // Refilling the lists inside the handler does not call it again: SetSelection sends no choice
  // event.
  faces_->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
    ShowControls(dialog_.OnFaceChanged(faces_->GetSelection()));
  });
  ports_->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
    dialog_.OnPortChanged(faces_->GetSelection(), ports_->GetSelection());
    controls_.portSelection = ports_->GetSelection();
  });
  Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) {
    switch (e.GetId()) {
      case kIdOk: OnOk(); break;
      case kIdCancel: EndWith(kIdCancel); break;
      case kIdOptions: dialog_.OnOptions(); break;
      default: e.Skip(); break;
    }
  });
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { EndWith(kIdCancel); });
  Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& e) {
    wxWindow* cancel = FindWindow(kIdCancel);
    if (e.GetKeyCode() == WXK_ESCAPE && cancel && cancel->IsEnabled())
      EndWith(kIdCancel);
    else
      e.Skip();
  });
  ShowControls(dialog_.Fill());
  if (parent) CentreOnParent();
}

void CqtaDgFaceWindow::ShowControls(const CqtaDgFaceControls& c) {
  controls_ = c;
  Fill(faces_, c.faces, c.faceSelection);
  Fill(ports_, c.ports, c.portSelection);
  prompt_->SetValue(c.promptChecked);
  prompt_->Show(c.promptShown);
  prompt_->Enable(c.promptShown);
  if (wxWindow* cancel = FindWindow(kIdCancel)) cancel->Enable(c.cancelEnabled);
  if (wxWindow* options = FindWindow(kIdOptions)) {
    options->Show(c.optionsShown);
    options->Enable(c.optionsEnabled);
  }
  // Neither the box nor the button: the hidden controls take no room, and the window ends
  // below the Cancel button.
  Layout();
  Fit();
}

void CqtaDgFaceWindow::OnOk() {
  // A list without a selection passes -1 here.
  dialog_.Save(faces_->GetSelection(), ports_->GetSelection(), prompt_->GetValue());
  EndWith(kIdOk);
}

void CqtaDgFaceWindow::EndWith(int code) {
  // EndModal is only valid while ShowModal runs; a window opened with Show is hidden instead and
  // keeps its code for GetReturnCode.
  if (IsModal()) {
    EndModal(code);
  } else {
    SetReturnCode(code);
    Hide();
  }
}
