/*
 * Supplies the default behaviour of a board face: the connect, retry and shutdown sequences, and
 * fallbacks for geometry, pictures and port assignment. Connect drives the virtual Open and
 * RetryOpen and cleans up through Disconnect, which calls the virtual Close, so a derived face can
 * change a step while the sequence stays the same. The open state is kept here and is what IsOpen
 * reports. Port assignment is handed to a CmbAssignBase created for the single call.
 */
#include "boards/faces/face_base.h"

#include "base/app/global.h"
#include "base/app/ui_services.h"
#include "base/files/file_spec.h"
#include "base/routines/modules.h"
#include "base/routines/system_support.h"
#include "base/text/tstring.h"
#include "boards/assign/assign_base.h"
#include "boards/drivers/interface_global.h"
#include "media/items/media.h"
#include "media/items/media_manager.h"

namespace {

// The board pictures' face picture id in the program's resources.
constexpr uint32_t kDefaultFacePictureId = 26006;

constexpr const char16_t* kCheckConnection = u"Please check the connection to the interface.";
constexpr const char16_t* kPressReset = u"Please press the 'Reset' button on the interface.";
constexpr const char16_t* kSwitchOffOn = u"Please reset the interface by switching it off and on.";
constexpr const char16_t* kSwitchedOn =
    u"Please check that the interface is switched on and connected.";
constexpr const char16_t* kAwake = u"Please check that the interface is awake and connected.";

// OK gives 0 (try again), anything else 4 (given up).
int32_t AskAgain(const char16_t* question) {
  int32_t button = CxxUi().DoMessageBox(question, u"", kCxxConfirmStyle, 0);
  return button == IDOK ? kCmbOpenOk : kCmbOpenGivenUp;
}

void StoreLastResult(int32_t result) {
  if (auto* global = dynamic_cast<CqtuGlobal*>(CxxGlobal::GetInstance()))
    global->LastDriverResult = result;
}

}  // namespace

CmbFaceBase::CmbFaceBase() = default;

CmbFaceBase::~CmbFaceBase() = default;

bool CmbFaceBase::SetPort(const CqtuPortRecord& record) {
  m_port.record = record;
  return true;
}

// Loops until Open succeeds or a retry is refused. A result of 4 ends it at once; any other
// failure asks RetryOpen, and only a 0 from that leads to another Open. Open giving 5, then retry
// 0, then Open 0 connects; Open giving 5, then retry 4 ends with 4 stored as the last result, not
// 5.
bool CmbFaceBase::Connect() {
  int32_t attempt = 0;
  int32_t result = Open();
  while (result != kCmbOpenOk) {
    if (result == kCmbOpenGivenUp) break;
    result = RetryOpen(attempt++);
    if (result != kCmbOpenOk) break;
    result = Open();
  }
  if (result == kCmbOpenOk) {
    m_openState = kCmbFaceOpen;
    return true;
  }
  Disconnect();
  StoreLastResult(result);
  return false;
}

bool CmbFaceBase::Disconnect() {
  AaWaitCursor wait;
  wait.Begin(0);
  // Marked closed before Close runs, so IsOpen already answers false for whatever Close calls.
  m_openState = kCmbFaceClosed;
  Close();
  wait.End();
  return true;
}

int32_t CmbFaceBase::RetryOpen(int32_t attempt) {
  return AskAgain(kCheckConnection);
}

// On odd attempts alternate wins over b and c and asks for the reset button. Otherwise b decides:
// attempt 0 asks whether the interface is switched on, attempt 1 asks to switch it off and on. c
// matters only when b is false.
int32_t CmbFaceBase::RetryPrompt(int32_t attempt, bool b, bool c, bool alternate) {
  const bool odd = (attempt & 1) != 0;
  if (odd && alternate) return AskAgain(kPressReset);
  if (b) return AskAgain(odd ? kSwitchOffOn : kSwitchedOn);
  return AskAgain(c ? kAwake : kCheckConnection);
}

bool CmbFaceBase::Probe() {
  if (!Connect()) return false;
  Disconnect();
  return true;
}

bool CmbFaceBase::ConnectAndStart() {
  if (!Connect()) return false;
  if (Start()) return true;
  // Connect succeeded just above, so a failed Start has to give the connection back before
  // reporting false.
  Disconnect();
  return false;
}

bool CmbFaceBase::Shutdown() {
  // Stop and Finish come first because they may still need the connection that Disconnect closes.
  Stop();
  Finish();
  Disconnect();
  return true;
}

bool CmbFaceBase::GetFaceRect(CmbFaceLayout& rect) {
  const CmbFacePinTable& table = CmbFaceGeometry::MicroBit();
  CmbFaceGeometry::ScaleRect(rect, table.units, table.face, table.pins[0].w, table.pins[0].h);
  return true;
}

bool CmbFaceBase::GetPinPoints(CmbFaceLayout& pin) {
  return CmbFaceGeometry::ScalePortPin(pin, CmbFaceGeometry::MicroBit());
}

bool CmbFaceBase::GetDrawSpec(CcdFaceDrawSpec& spec) {
  spec = CcdFaceDrawSpec{};
  spec.faceId = kDefaultFacePictureId;
  spec.module = AaGetProgramInstance();
  return true;
}

bool CmbFaceBase::GetFaceVariant(int32_t& variant) {
  variant = 0;
  return true;
}

bool CmbFaceBase::AssignAllPorts(CmbAssignTable* table) {
  CmbAssignBase assign;
  return assign.AssignAllPorts(table);
}

bool CmbFaceBase::AssignFreePorts(CmbAssignTable* table) {
  CmbAssignBase assign;
  return assign.AssignFreePorts(table);
}

int32_t CmbFaceBase::ChoosePort(CmbAssignChooseRequest& request) {
  CmbAssignBase assign;
  return assign.ChoosePort(request) ? 1 : 0;
}

bool CmbFaceBase::PrepareItem(CmbAssignChooseRequest& request) {
  CmbAssignBase assign;
  return assign.PrepareItem(request);
}

bool CmbFaceBase::CommitPort(CmbAssignChooseRequest& request) {
  CmbAssignBase assign;
  return assign.CommitPort(request);
}

CaaMedia* CmbFaceBase::LoadBoxPicture(CaaMediaManager* manager, const CxxTString& name) {
  if (!manager) return nullptr;
  CxxFileSpec spec;
  spec.SetModuleFile(AaGetProgramInstance(), u"box", name.c_str(), u"svg");
  CaaMedia* item = manager->AddFromFile(spec, true, false);
  if (item) item->SetSource(kCaaSourceTransient);
  return item;
}
