/*
 * Joins the stored spec, the driver scan, the dialog and the driver into one interface face. A
 * choice edits a local copy of the spec, and only an accepted copy becomes the current one and is
 * opened. After that the hooks tell derived faces about a changed spec and an opened face, in that
 * order.
 */
#include "boards/drivers/interface_face.h"

#include "boards/drivers/driver_list.h"
#include "boards/drivers/interface_dialog.h"
#include "boards/drivers/interface_global.h"

CqtaFace::CqtaFace() {
  if (CqtaGlobal* global = GetCqtaGlobal()) global->CurrentFace = this;
}

CqtaFace::~CqtaFace() {
  driver.Free();
  // The global must not go on pointing at a face that is gone.
  CqtaGlobal* global = GetCqtaGlobal();
  // A face made later may have taken the place already; it must stay current, hence the
  // comparison.
  if (global && global->CurrentFace == this) global->CurrentFace = nullptr;
}

// The driver's answer to the opening is not passed on: true means that the spec was taken.
bool CqtaFace::TakeAndOpen(const CqtaFaceSpec& chosen, bool changed) {
  spec = chosen;
  OpenWithSetup();
  if (changed) OnSpecChanged(spec);
  return true;
}

bool CqtaFace::Choose(bool promptAllowed) {
  pending = false;
  CqtaFaceSpec chosen;
  InitSpec(chosen);
  bool prompting = promptAllowed && chosen.prompt;
  CqtaDrivers list;
  list.FindDrivers();
  // Fails when the list has no faces or the selected face has no ports. The current spec then
  // replaces the partly filled one, and the dialog is shown even if prompting was not allowed.
  if (!list.Select(chosen)) {
    if (CqtaGlobal* global = GetCqtaGlobal()) global->ReportDriverMissing(chosen.face.name);
    chosen = spec;
    prompting = true;
  }
  bool changed = false;
  // The answer can be ignored: without an OK the dialog leaves the chosen spec alone, and that
  // spec is opened.
  if (prompting) RunDialog(chosen, changed, false);
  spec = chosen;
  if (prompting)
    OpenWithSetup();
  else
    Open();
  if (changed) OnSpecChanged(spec);
  OnOpened();
  return true;
}

bool CqtaFace::ChooseFrom(const CqtaFaceSpec& given) {
  pending = false;
  CqtaFaceSpec edited = given;
  bool changed = false;
  if (!RunDialog(edited, changed, true)) return false;
  return TakeAndOpen(edited, changed);
}

bool CqtaFace::Reopen() {
  pending = false;
  if (busy) return false;
  CqtaFaceSpec edited = spec;
  bool changed = false;
  // CanChange is asked after the dialog, so a refusal discards the edits and the current spec
  // stays.
  if (!RunDialog(edited, changed, true) || !CanChange()) return false;
  TakeAndOpen(edited, changed);
  OnOpened();
  return true;
}

bool CqtaFace::RunDialog(CqtaFaceSpec& edited, bool& changed, bool cancelAllowed) {
  pending = false;
  changed = false;
  CqtaInterfaceRequest request;
  request.spec = &edited;
  request.showPrompt = showPrompt;
  request.showOptions = showOptions;
  request.cancelAllowed = cancelAllowed;
  request.prompt = showPrompt && edited.prompt;
  CqtaDgFace dialog;
  if (!dialog.Run(request)) return false;
  // A hidden box counts as unticked: OK then stores false, whatever the spec held before.
  edited.prompt = showPrompt && request.prompt;
  changed = request.changed;
  return true;
}

bool CqtaFace::Open() {
  pending = false;
  bool answer = driver.Open(spec);
  // Set whatever the driver answered; only the return value tells whether the opening succeeded.
  open = true;
  return answer;
}

bool CqtaFace::OpenWithSetup() {
  pending = false;
  bool answer = driver.OpenWithSetup(spec);
  open = true;
  return answer;
}

void CqtaFace::Close() {
  pending = false;
  // The close command needs the loaded library, so it goes out before Free.
  driver.Close();
  driver.Free();
  open = false;
}

void CqtaFace::SetSpec(const CqtaFaceSpec& given) {
  pending = false;
  spec = given;
  open = false;
}
