/*
 * Supplies what add-on boards share: port assignment, the test for motors a board drives itself,
 * the diagram's fixed rectangles and the line sensors' wording. The assignment calls are forwarded
 * to an object made for the board's id, so a board differs there by its id alone. The rectangle
 * getters read PagedLayout, which the derived board fills in.
 */
#include "boards/faces/face_addon.h"

#include "boards/assign/board_assign_rules.h"
#include "boards/board/connect_access.h"
#include "scene/devices/motors.h"

bool CmbFaceAddOn::AssignAllPorts(CmbAssignTable* table) {
  return CmbMakeBoardAssign(GetBoardId())->AssignAllPorts(table);
}

bool CmbFaceAddOn::AssignFreePorts(CmbAssignTable* table) {
  return CmbMakeBoardAssign(GetBoardId())->AssignFreePorts(table);
}

int32_t CmbFaceAddOn::ChoosePort(CmbAssignChooseRequest& request) {
  // The return value tells only success or failure as 1 or 0; it is not a port number.
  return CmbMakeBoardAssign(GetBoardId())->ChoosePort(request) ? 1 : 0;
}

bool CmbFaceAddOn::PrepareItem(CmbAssignChooseRequest& request) {
  return CmbMakeBoardAssign(GetBoardId())->PrepareItem(request);
}

bool CmbFaceAddOn::CommitPort(CmbAssignChooseRequest& request) {
  return CmbMakeBoardAssign(GetBoardId())->CommitPort(request);
}

bool CmbFaceAddOn::DrivesBothMotors(const CsdDevice* device) {
  auto* buggy = dynamic_cast<const CsdBuggy*>(device);
  // This also covers a null device, since dynamic_cast of a null pointer yields null.
  if (!buggy) return false;
  auto* first = dynamic_cast<const CsdDevice*>(buggy->GetMotor(0));
  auto* last = dynamic_cast<const CsdDevice*>(buggy->GetMotor(1));
  // A buggy's wheels are never buggies, so this does not come back here.
  return first && last && DrivesDevice(first) && DrivesDevice(last);
}

bool CmbFaceAddOn::DrivesMotorOn(const CsdDevice* device, std::initializer_list<int32_t> ports) {
  // A buggy is settled through its wheels: DrivesBothMotors asks DrivesDevice about each motor,
  // and a board that answers with this method comes back here with a motor and compares its pin.
  if (CmbObjectTypeOf(device) != CsoTypeMotor) return DrivesBothMotors(device);
  const int32_t pin = CmbPinOf(device);
  for (int32_t port : ports)
    if (pin == port) return true;
  return false;
}

void CmbFaceAddOn::GetFacePictureRect(CcdConnect* connect, RECT& rect) {
  rect = PagedLayout().picture;
}

bool CmbFaceAddOn::GetLayoutBounds(CcdConnect* connect, RECT& rect) {
  rect = PagedLayout().face;
  return true;
}

void CmbFaceAddOn::GetPageControlRects(CcdConnect* connect, RECT& leftArrow, RECT& rightArrow,
                                       RECT& leftBand) {
  const CmbFacePagedLayout l = PagedLayout();
  leftArrow = l.leftArrow;
  rightArrow = l.rightArrow;
  leftBand = l.leftBand;
}

const char16_t* CmbLineSensorPhrase(int32_t test) {
  // Tests 3 and 5 share a phrase, as do 4 and 6. The %u is returned unfilled, and the texts are
  // literals that nobody frees.
  switch (test) {
    case 1:
      return u"the %u detects white";
    case 2:
      return u"the %u detects black";
    case 3:
    case 5:
      return u"the %u changes to white";
    case 4:
    case 6:
      return u"the %u changes to black";
    default:
      return nullptr;
  }
}

int32_t CmbObjectTypeOf(const CsoObject* object) {
  return object ? object->GetObjectType() : -1;
}

int32_t CmbKindOf(const CsoObject* object) {
  return object ? object->GetKind() : -1;
}
