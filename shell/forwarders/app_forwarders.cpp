/*
 * Gives the rest of the program plain functions for reaching the application's services and its
 * board face. Calls go through AppServices, which answers the installed services or a default
 * object, and most board calls go on through FaceOrBase, which puts a base face in place of a
 * missing one. Callers therefore need no null checks, except on AppGetFace and the picture
 * loaders. The services and the face are looked up again at each call, so a newly installed object
 * takes effect at once.
 */
#include "shell/forwarders/app_forwarders.h"

#include "base/persist/archive.h"
#include "base/text/tstring.h"
#include "media/items/media.h"
#include "media/items/media_manager.h"
#include "shell/forwarders/app_services.h"
#include "shell/options/option_data.h"

namespace {

// The default object serves whenever gServices is null. The installed pointer is not owned, so its
// object must outlive its installation.
AppApplicationServices gDefaultServices;
AppApplicationServices* gServices = nullptr;

// Without a board object the forwarders answer as the base face.
CcdFace& FaceOrBase() {
  // Built at the first call and then shared by all callers that find no board.
  static CcdFace base;
  CcdFace* face = AppServices().GetFace();
  return face ? *face : base;
}

// Null without a module or with id 0, which stands for no picture. An item that is found is marked
// transient before it is handed out.
CaaMedia* LoadTransientPicture(CaaMediaManager& manager, HMODULE module, uint32_t id) {
  if (!module || id == 0) return nullptr;
  CaaMedia* item = manager.GetResourceMedia(module, id, true, false);
  if (item) item->SetSource(kCaaSourceTransient);
  return item;
}

}  // namespace

// The base face has no board to name, so the text comes back empty and not with its old content.
void CcdFace::BoardNameOf(CxxTString& text) {
  text.Clear();
}

// With no board there is nothing to object to: the check passes and a message left from an earlier
// check is wiped.
bool CcdFace::CheckDevices(CscSystem* system, CxxTString& message) {
  message.Clear();
  return true;
}

// Answers the services installed before, or null when the default ones were in use. Passing that
// answer back later restores the earlier state in both cases.
AppApplicationServices* AppSetApplicationServices(AppApplicationServices* services) {
  AppApplicationServices* old = gServices;
  gServices = services;
  return old;
}

AppApplicationServices& AppServices() {
  return gServices ? *gServices : gDefaultServices;
}

// Never null. When the services have no record, one static record stands in, so options set
// without them can still be read back for as long as the program runs.
CcdOptionData* AppGetOptionData() {
  static CcdOptionData fallback;
  CcdOptionData* data = AppServices().GetOptionData();
  return data ? data : &fallback;
}

// Copies into whichever record AppGetOptionData answers now; the caller's record is not kept.
void AppSetOptionData(const CcdOptionData& record) {
  *AppGetOptionData() = record;
}

// Unlike the forwarders below, this can answer null, which tells a caller that there is no board
// object.
CcdFace* AppGetFace() {
  return AppServices().GetFace();
}

void AppFaceResetFaceSpec() {
  FaceOrBase().ResetFaceSpec();
}
void AppFaceSaveBoard() {
  FaceOrBase().SaveBoard();
}
void AppFaceLoadBoard() {
  FaceOrBase().LoadBoard();
}
bool AppFaceIsOpen() {
  return FaceOrBase().IsOpen();
}
void AppFaceChooseInterface() {
  FaceOrBase().ChooseInterface();
}
bool AppFaceCanChooseInterface() {
  return FaceOrBase().CanChooseInterface();
}
void AppFaceOnIdle() {
  FaceOrBase().OnIdle();
}
void AppFaceOnExit() {
  FaceOrBase().OnExit();
}
void AppFaceBoardNameOf(CxxTString& text) {
  FaceOrBase().BoardNameOf(text);
}
bool AppFaceGetLayoutNumber(int32_t& number) {
  return FaceOrBase().GetLayoutNumber(number);
}

bool AppFaceCheckDevices(CscSystem* system, CxxTString& message) {
  return FaceOrBase().CheckDevices(system, message);
}

// The documents' boards are updated only after a successful start; a failed one leaves them as
// they are.
bool AppFaceStart(CscSystem* system) {
  if (!FaceOrBase().Start(system)) return false;
  AppUpdateBoardAllDocs();
  return true;
}

int32_t AppFaceShutdown() {
  return FaceOrBase().ShutdownFace();
}
bool AppFaceReadInputs(CscSystem* system) {
  return FaceOrBase().ReadInputs(system);
}
void AppFaceWriteOutputs(CscSystem* system) {
  FaceOrBase().WriteOutputs(system);
}
int32_t AppFaceSupportsScene(CscSystem* system) {
  return FaceOrBase().SupportsScene(system);
}
bool AppFaceGetFaceRect(RECT& rect) {
  return FaceOrBase().GetFaceRect(rect);
}
bool AppFaceGetPinPoints(CcdFacePinRecord& record) {
  return FaceOrBase().GetPinPoints(record);
}
bool AppFaceGetDrawSpec(CcdFaceDrawSpec& spec) {
  return FaceOrBase().GetDrawSpec(spec);
}

CaaMedia* AppFaceLoadFacePicture(CaaMediaManager& manager, const CcdFaceDrawSpec& spec) {
  return LoadTransientPicture(manager, spec.module, spec.faceId);
}

// The index is checked against the size of the id array at both ends. A valid index whose id is 0
// also gives null, through LoadTransientPicture.
CaaMedia* AppFaceLoadPinPicture(CaaMediaManager& manager, const CcdFaceDrawSpec& spec, int32_t n) {
  if (n < 0 || n >= static_cast<int32_t>(std::size(spec.pinIds))) return nullptr;
  return LoadTransientPicture(manager, spec.module, spec.pinIds[n]);
}

bool AppFaceCanAssignPorts() {
  return FaceOrBase().CanAssignPorts();
}
void AppFaceAssignAllPorts(CsoEntity* entity) {
  FaceOrBase().AssignAllPorts(entity);
}
void AppFaceAssignFreePorts(CsoEntity* entity) {
  FaceOrBase().AssignFreePorts(entity);
}
void AppFaceAssignAllPorts(CcdDeviceTable& table) {
  FaceOrBase().AssignAllPorts(table);
}
void AppFaceAssignFreePorts(CcdDeviceTable& table) {
  FaceOrBase().AssignFreePorts(table);
}
bool AppFaceDrivesDevice(const CsdDevice* device) {
  return FaceOrBase().DrivesDevice(device);
}
bool AppFaceIsSocketDevice(int32_t port) {
  return FaceOrBase().IsSocketDevice(port);
}
void AppFacePoll() {
  FaceOrBase().Poll();
}

void AppRefreshBoardAllDocs() {
  AppServices().RefreshBoardAllDocs();
}
void AppUpdateBoardAllDocs() {
  AppServices().UpdateBoardAllDocs();
}

void* AppGetArchiveContext(const CxxArchive& archive) {
  return archive.GetContext();
}

// The services get a plain function and not a face object. AppFacePoll looks the face up each time
// it runs, so polling follows a change of board without being restarted.
void AppStartPolling() {
  AppServices().StartPolling(&AppFacePoll);
}
void AppStopPolling() {
  AppServices().StopPolling();
}
void AppReportLinkLost() {
  AppServices().ReportLinkLost();
}
void AppSetRunActive() {
  AppServices().SetRunActive();
}
void AppClearRunActive() {
  AppServices().ClearRunActive();
}

// AppServices cannot tell this, since it answers a usable object either way.
bool AppServicesInstalled() { return gServices != nullptr; }
