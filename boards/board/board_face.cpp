/*
 * Passes the program's requests to the face of the selected board and adds what the boards have in
 * common: the stored selection, error reports, the check of a scene and the exchange of port
 * tables. `m_board` is the shared state; `CurrentFace` turns it into a face on each call, so a
 * changed number takes effect at the next request. Starting connects the face first and updates
 * the documents only if that worked. Port assignment works on a copy of the caller's table and
 * writes it back at the end.
 */
#include "boards/board/board_face.h"

#include <cstring>

#include "base/text/tstring.h"
#include "boards/assign/assign_table.h"
#include "boards/board/scene_lists.h"
#include "boards/drivers/board_table.h"
#include "boards/drivers/interface_global.h"
#include "flowchart/module/module.h"
#include "flowchart/sentences/line.h"
#include "flowchart/sentences/line_output.h"
#include "link/router.h"
#include "platform/profile.h"
#include "platform/text_codec.h"
#include "scene/devices/device.h"
#include "scene/objects/entity.h"
#include "shell/forwarders/app_forwarders.h"
#include "shell/system/device_table.h"

namespace {

constexpr const char16_t* kProfileSection = u"qvrInterface";
constexpr const char16_t* kProfileBoard = u"Board";

constexpr const char16_t* kTooMany = u"There are too many sensors or devices for the interface. ";
constexpr const char16_t* kBackwards = u"The motor at pin %d cannot go backwards. ";

constexpr int32_t kDirectionForwards = 2;

// Sentences of these kinds switch outputs.
bool IsOutputSentence(int32_t kind) {
  // The range is closed at both ends: kinds 1, 2 and 3 pass, 0 and 4 do not.
  return kind >= 1 && kind <= 3;
}

// The objects whose missing port means the board cannot take the scene: the inputs and the
// outputs.
bool NeedsPort(const CsoObject* object) {
  const int32_t type = object->GetObjectType();
  return type == CsoTypeSwitch || type == CsoTypeLevel || type == CsoTypeAcceleration ||
         object->IsOutputDevice();
}

}  // namespace

CcdBoardFace::CcdBoardFace() = default;

CcdBoardFace::~CcdBoardFace() = default;

// The faces are members, so the reference stays good as long as this object lives. An unlisted
// number, for instance one read from the profile, falls back to the micro:bit face.
CmbFaceBase& CcdBoardFace::FaceOf(int32_t board) {
  switch (board) {
    case kCcdBoardBreakout:
      return m_breakout;
    case kCcdBoardControl:
      return m_control;
    case kCcdBoardMicrobit2:
      return m_microbit2;
    case kCcdBoard4Tronix:
      return m_4tronix;
    case kCcdBoardBuggy:
      return m_buggy;
    case kCcdBoardServoLite:
      return m_servoLite;
    case kCcdBoardGVS:
      return m_gvs;
    case kCcdBoardBuggy2:
      return m_buggy2;
    default:
      return m_microbit;
  }
}

CmbFaceBase& CcdBoardFace::CurrentFace() {
  return FaceOf(m_board);
}

CxxTString& CcdBoardFace::BoardNameOf(CxxTString& text, int32_t board) {
  text = CxxTString(PlatUtf8ToUtf16(CqtaBoards::NameOf(board)));
  return text;
}

void CcdBoardFace::SaveBoard() {
  PlatProfile::WriteInt(kProfileSection, kProfileBoard, m_board);
  CmbioPort::Instance().SaveDevices();
}

void CcdBoardFace::LoadBoard() {
  // The present board is passed as the default value, and the number read is not range-checked
  // here because `FaceOf` copes with any value.
  m_board = PlatProfile::GetInt(kProfileSection, kProfileBoard, m_board);
  CmbioPort::Instance().LoadDevices();
}

void CcdBoardFace::RefreshDocuments() {
  AppRefreshBoardAllDocs();
}

// On failure the driver result is cut to its low 15 bits before it is reported, so 0x8004 is
// passed on as 4. Without a global object the failure is returned with no report.
bool CcdBoardFace::StartFace(CscSystem* system) {
  if (CurrentFace().ConnectAndStart()) return true;
  // A cancelled connection (4) has no message of its own.
  if (CqtaGlobal* global = GetCqtaGlobal())
    global->ReportDriverError(global->LastDriverResult & 0x7FFF);
  return false;
}

// The documents are updated only after a successful start, so a failed one leaves them as they
// were.
bool CcdBoardFace::StartBoard(CscSystem* system) {
  if (!StartFace(system)) return false;
  AppUpdateBoardAllDocs();
  return true;
}

bool CcdBoardFace::ProbeBoard() {
  if (CurrentFace().Probe()) return true;
  if (CqtaGlobal* global = GetCqtaGlobal()) global->ReportNoLink();
  return false;
}

// True means that nothing was found and `message` is empty. The two checks are independent, so one
// call can report both a lack of ports and a motor that cannot reverse.
bool CcdBoardFace::CheckDevices(CscSystem* system, CxxTString& message) {
  message.Clear();
  CmbSceneLists lists(system);

  bool tooMany = false;
  // One unconnected object is enough, as the message names no device.
  for (const CsoObject* object : lists.objects)
    if (NeedsPort(object) && !CmbIsConnected(object)) {
      tooMany = true;
      break;
    }

  const CsoEntity* backwardsMotor = nullptr;
  for (CsoObject* object : lists.objects) {
    auto* module = dynamic_cast<CsmModule*>(object);
    if (!module || object->GetObjectType() != CsoTypeModule) continue;
    // The `break` below leaves only the loop over actions. The extra condition here ends the loop
    // over lines, and the test after it ends the loop over objects, so the first motor found is
    // the one reported.
    for (int32_t n = 0; n < module->GetLineCount() && !backwardsMotor; ++n) {
      const CsmLine* line = module->GetLineAt(n);
      if (!line || !IsOutputSentence(line->GetKind())) continue;
      const CsmLineOutputArray& actions = line->Outputs();
      for (int32_t a = 0; a < actions.GetCount(); ++a) {
        const CsmLineOutput* action = actions.OutputAt(a);
        if (!action) continue;
        auto* motor = dynamic_cast<const CsdDevice*>(action->GetTarget());
        // Targets that are not motors, and motors without the pin flag, are skipped, since the
        // message needs a pin number.
        if (!motor || motor->GetObjectType() != CsoTypeMotor || !motor->GetPinFlag()) continue;
        // A motor passes if `DrivesDevice` accepts it, whatever the direction, or if the action's
        // first value is 2, forwards. Any other value on a motor it does not accept is reported.
        if (DrivesDevice(motor) || action->GetValue().GetFirstInt() == kDirectionForwards) continue;
        backwardsMotor = motor;
        break;
      }
    }
    if (backwardsMotor) break;
  }

  if (tooMany) message += kTooMany;
  if (backwardsMotor) message.AppendFormat(kBackwards, backwardsMotor->GetPinNumber());
  return message.IsEmpty();
}

// The face gets a box of 96 by 48 at 96 units and fills in the edges. `rect` is written even when
// the result is false, so callers should test the result before using it.
bool CcdBoardFace::GetFaceRect(RECT& rect) {
  CmbFaceLayout layout;
  layout.units = 96;
  layout.boxWidth = 96;
  layout.boxHeight = 48;
  const bool ok = CurrentFace().GetFaceRect(layout);
  rect = RECT{layout.left, layout.top, layout.right, layout.bottom};
  return ok;
}

// Shared by both assignment calls; `all` chooses between placing everything and only what is free.
// If the size does not fit or no memory is had, the table is left unchanged and the caller is not
// told.
void CcdBoardFace::AssignTable(CcdDeviceTable& table, bool all) {
  const int32_t count = table.GetCount();
  // The sign is tested before the cast, which would turn -1 into a huge count. With 3 items the
  // table must hold exactly 572 bytes, otherwise the copies below would not match the block.
  if (count < 0 || table.GetSize() != CmbAssignTable::SizeFor(static_cast<uint32_t>(count))) return;
  CmbAssignTablePtr block(CmbAssignTable::Allocate(static_cast<uint32_t>(count)));
  if (!block) return;
  // The copy brings the header along, including the count, which equals the one the block was
  // allocated for.
  std::memcpy(static_cast<void*>(block.get()), table.Bytes(), table.GetSize());
  if (all)
    CurrentFace().AssignAllPorts(block.get());
  else
    CurrentFace().AssignFreePorts(block.get());
  // The write-back uses the size checked above. The face gets a plain pointer while `block` keeps
  // ownership, so it must neither free the block nor count on it after the call.
  std::memcpy(table.Bytes(), static_cast<const void*>(block.get()), table.GetSize());
}

void CcdBoardFace::AssignAllPorts(CcdDeviceTable& table) {
  AssignTable(table, true);
}

void CcdBoardFace::AssignFreePorts(CcdDeviceTable& table) {
  AssignTable(table, false);
}

// Without a media manager the result is null, so callers have to be ready for a missing picture.
CaaMedia* CcdBoardFace::LoadFacePicture(CaaMediaManager* manager, const CcdFaceDrawSpec& spec) {
  return manager ? AppFaceLoadFacePicture(*manager, spec) : nullptr;
}

CaaMedia* CcdBoardFace::LoadPinPicture(CaaMediaManager* manager, const CcdFaceDrawSpec& spec,
                                       int32_t n) {
  return manager ? AppFaceLoadPinPicture(*manager, spec, n) : nullptr;
}
