/*
 * Holds the state behind the interface dialog while a separately installed runner shows the
 * window. Run prepares a working copy of the spec and a fresh driver scan, hands itself to the
 * runner and copies the result back only after OK. In between, the window calls the change
 * handlers and Fill, which work on that copy, so Cancel leaves the request as it was.
 */
#include "boards/drivers/interface_dialog.h"

#include "boards/drivers/driver.h"

namespace {

CqtaDgFaceRunner* gRunner = nullptr;

}  // namespace

CqtaDgFaceRunner* CqtaDgFace::SetRunner(CqtaDgFaceRunner* runner) {
  // The earlier runner is returned so that a caller can put it back; the pointer is not owned
  // here.
  CqtaDgFaceRunner* before = gRunner;
  gRunner = runner;
  return before;
}

bool CqtaDgFace::HasRunner() { return gRunner != nullptr; }

void CqtaDgFace::Prepare(const CqtaInterfaceRequest& request) {
  if (request.spec) spec = *request.spec;
  showPrompt = request.showPrompt;
  showOptions = request.showOptions;
  cancelAllowed = request.cancelAllowed;
  promptValue = request.prompt ? 1 : 0;
  drivers.FindDrivers();
  // Must follow the scan, which rebuilds the list with every default port at 0.
  drivers.RememberPorts(spec);
}

bool CqtaDgFace::Run(CqtaInterfaceRequest& request) {
  Prepare(request);
  if (!gRunner || !gRunner->RunModal(*this)) return false;
  if (request.spec) *request.spec = spec;
  request.changed = true;
  request.prompt = promptValue != 0;
  return true;
}

CqtaDgFaceControls CqtaDgFace::Fill() {
  CqtaDgFaceControls controls;
  controls.promptChecked = promptValue != 0;
  int32_t face = -1, port = -1;
  // If the stored face exists but its port is gone, the face is kept and another port is picked;
  // if the face is unknown, face 0 is taken. The second lookup is needed because SelectFace
  // changed the spec. With no faces, both selections stay -1.
  if (!drivers.FindFaceAndPort(spec, face, port)) {
    drivers.SelectFace(spec, face >= 0 ? face : 0);
    drivers.FindFaceAndPort(spec, face, port);
  }
  int32_t count = drivers.GetFaceCount();
  for (int32_t k = 0; k < count; ++k) controls.faces.emplace_back(drivers.FaceAt(k).face.name);
  controls.faceSelection = face;
  bool hasOptions = false;
  if (face >= 0) {
    const CqtaFaceInfo& info = drivers.FaceAt(face);
    for (const CqtuPort& p : info.ports) controls.ports.emplace_back(p.Name());
    controls.portSelection = port;
    hasOptions = (info.face.flags & kCqtaFaceHasOptions) != 0;
  }
  controls.cancelEnabled = cancelAllowed;
  controls.promptShown = showPrompt;
  controls.optionsShown = showOptions;
  controls.optionsEnabled = hasOptions;
  controls.compact = !showPrompt && !showOptions;
  return controls;
}

CqtaDgFaceControls CqtaDgFace::OnFaceChanged(int32_t faceSelection) {
  drivers.SelectFace(spec, faceSelection);
  return Fill();
}

void CqtaDgFace::OnPortChanged(int32_t faceSelection, int32_t portSelection) {
  drivers.SelectFacePort(spec, faceSelection, portSelection);
  // Carries the chosen port name to the other faces, so a later change of face preselects the same
  // port.
  drivers.RememberPorts(spec);
}

bool CqtaDgFace::OnOptions() {
  CqtaDriver driver;
  driver.Open(spec);
  // The answer is that of the options command alone; the result of opening is not reported.
  bool answer = driver.ShowOptions();
  driver.Free();
  return answer;
}

// Changes only the dialog's copy, so the window has to call it before RunModal answers true.
void CqtaDgFace::Save(int32_t faceSelection, int32_t portSelection, bool promptChecked) {
  promptValue = promptChecked ? 1 : 0;
  drivers.SelectFacePort(spec, faceSelection, portSelection);
}
