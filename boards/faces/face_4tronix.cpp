/*
 * Turns a buggy's manoeuvre into wheel duties, maps pins to sockets on the board and lays out its
 * connection diagram. For a left or right motor, DriveMotor replaces the requested percentage with
 * the result of WheelDuty, which finds the buggy, reads its direction code and speed, picks a
 * curve for that wheel and interpolates in it. Other motors keep the percentage they were given.
 * Device layout and drawing are both handed the same GetSocket and row geometry, so the two work
 * from the same places.
 */
#include "boards/faces/face_4tronix.h"

#include "boards/board/scene_lists.h"
#include "link/port_codes.h"
#include "link/state_data.h"
#include "scene/devices/motors.h"
#include "scene/objects/entity.h"
#include "scene/services/system_services.h"

namespace {

constexpr int32_t kBoardId = 57;
constexpr int32_t kRunModeCheck = 2;

// Duty for every tenth of the requested speed. Forwards and backwards share one table.
constexpr int32_t kStraight[11] = {0, 30, 37, 44, 52, 60, 68, 76, 84, 92, 100};
// Spinning, steering and reversing in a curve each have a fast and a slow table, one for each
// wheel. All start at 0 and jump to at least 30 at the first tenth. Every table needs eleven
// values, because CmbCurveDuty reads indexes 0 to 10.
constexpr int32_t kSpinFast[11] = {0, 60, 64, 68, 72, 76, 80, 85, 90, 95, 100};
constexpr int32_t kSpinSlow[11] = {0, 30, 36, 42, 48, 55, 62, 68, 76, 83, 90};
constexpr int32_t kSteerFast[11] = {0, 50, 55, 60, 65, 70, 76, 82, 88, 94, 100};
constexpr int32_t kSteerSlow[11] = {0, 30, 32, 33, 35, 37, 39, 41, 44, 47, 50};
constexpr int32_t kReverseFast[11] = {0, 40, 46, 52, 58, 65, 72, 79, 86, 93, 100};
constexpr int32_t kReverseSlow[11] = {0, 30, 35, 40, 45, 50, 55, 60, 65, 70, 75};

// The first buggy of the motor's system that drives it.
const CsdBuggy* BuggyOf(const CsdMotor* motor) {
  // The motor is dereferenced at once, so a caller must rule out null first, as WheelDuty does.
  CmbSceneLists lists(motor->GetOwner());
  for (CsoObject* object : lists.objects) {
    auto* buggy = dynamic_cast<const CsdBuggy*>(object);
    if (buggy && buggy->FindLink(motor) >= 0) return buggy;
  }
  return nullptr;
}

// What a Check run expects of one wheel while the buggy does its manoeuvre.
void ExpectedDrive(int32_t code, int32_t speed, bool left, int32_t& expected, bool& backwards) {
  // Whole-number half: at speed 45 the inner wheel of a turn is expected at 22. WheelDuty compares
  // this value exactly.
  const int32_t half = speed / 2;
  expected = speed;
  backwards = false;
  switch (code) {
    case CsdDriveBackwards:
      backwards = true;
      break;
    case CsdDriveSpinRight:
      backwards = !left;
      break;
    case CsdDriveSpinLeft:
      backwards = left;
      break;
    case CsdDriveSteerRight:
      expected = left ? speed : half;
      break;
    case CsdDriveSteerLeft:
      expected = left ? half : speed;
      break;
    case CsdDriveReverseRight:
      expected = left ? speed : half;
      backwards = true;
      break;
    case CsdDriveReverseLeft:
      expected = left ? half : speed;
      backwards = true;
      break;
    // Forwards and any code not listed keep the values set at the top: full speed, not backwards.
    default:
      break;
  }
}

struct SocketRow {
  int32_t pin;
  double shift;
};

// Sockets of the edge pins: pin 2's record moved down by the row's shift.
constexpr SocketRow kEdgeSockets[] = {{2, 0},       {5, 64.299},   {23, 64.299},
                                      {11, 85.732}, {24, 85.732},  {13, 21.433},
                                      {14, 42.866}, {15, 107.165}, {16, 128.598}};

constexpr double kFaceBottom = 360;

RECT Row(int32_t slot) {
  // Slots climb from the bottom of the face: slot 0 spans 252 to 324, slot 1 spans 180 to 252, so
  // neighbouring rows touch.
  return RECT{10, 252 - 72 * slot, 190, 324 - 72 * slot};
}

// A row's wire leaves it to the right, low in the row.
void RowWireStart(const RECT& row, POINT& first, POINT& second) {
  const double w = row.right - row.left, h = row.bottom - row.top;
  // Offsets scale with the row's size. In slot 0 the wire lies at 324 - 14.756 = 309.244 and runs
  // from x 189 to 190, before conversion to a point.
  const double wireY = row.bottom - h * 14.756 / 72;
  first = CmbMakePoint(row.left + w * 179 / 180, wireY);
  second = CmbMakePoint(row.right, wireY);
}

// Rows of 180 by 72 design units.
constexpr CmbSocketWiring kRowWiring{&Row, &RowWireStart, 180, 72, 0, 63, 90, 18};

}  // namespace

int32_t CmbCurveDuty(const int32_t* curve, int32_t speed) {
  if (!curve) return 0;
  // A drive outside 0-100 would read past the table.
  if (speed <= 0) return curve[0];
  // Leaving here at 100 also keeps curve[i + 1] inside the table, since i is then at most 9 below.
  if (speed >= 100) return curve[10];
  // Speed 15 on the straight curve: i is 1 and tenths is 5, so scaled is 300 + 5 * 7 = 335 and the
  // duty is 340 / 10 = 34.
  const int32_t i = speed / 10;
  const int32_t tenths = speed % 10;
  // t[i] + tenths x step / 10, rounded half up, in whole tenths.
  const int32_t scaled = curve[i] * 10 + tenths * (curve[i + 1] - curve[i]);
  return (scaled + 5) / 10;
}

const int32_t* CmbWheelCurve(int32_t directionCode, bool leftWheel) {
  switch (directionCode) {
    case 0:
    case 1:
    case CsdDriveForwards:
    case CsdDriveBackwards:
      return kStraight;
    // When spinning, the wheel that ExpectedDrive has going backwards takes the fast curve: the
    // right wheel here, the left one for a spin to the left.
    case CsdDriveSpinRight:
      return leftWheel ? kSpinSlow : kSpinFast;
    case CsdDriveSpinLeft:
      return leftWheel ? kSpinFast : kSpinSlow;
    // In the four curved manoeuvres the wheel that ExpectedDrive keeps at full speed takes the
    // fast curve and the halved one the slow curve.
    case CsdDriveSteerRight:
      return leftWheel ? kSteerFast : kSteerSlow;
    case CsdDriveSteerLeft:
      return leftWheel ? kSteerSlow : kSteerFast;
    case CsdDriveReverseRight:
      return leftWheel ? kReverseFast : kReverseSlow;
    case CsdDriveReverseLeft:
      return leftWheel ? kReverseSlow : kReverseFast;
    default:
      // CmbCurveDuty turns null into duty 0, so a wheel stands still on an unknown code.
      return nullptr;
  }
}

bool CmbFace4TronixConnectPages::AcceptsPin(int32_t pin) const {
  return (pin >= 0 && pin <= 18) || pin == 23 || pin == 24 || pin == 40 || pin == 41;
}

int32_t CmbFace4TronixConnectPages::Compare(const CsoEntity* a, const CsoEntity* b) const {
  const int32_t base = CmbFaceConnectPages::Compare(a, b);
  // Equal by the base rule: two devices on the same side of the board's pins.
  if (base != 0 || !a || !b) return base;
  // A pin without a socket leaves the zeros in place. Every real socket has a y above 0, so such a
  // device sorts after those that have one.
  CmbFaceSocket sa{}, sb{};
  CmbFace4Tronix::GetSocket(a->GetPinNumber(), sa);
  CmbFace4Tronix::GetSocket(b->GetPinNumber(), sb);
  // The lower socket comes first, in the same direction as the slots of Row. Pin 40 at 309.899
  // precedes pin 16 at 242.652, while pins 5 and 23 share a socket and tie.
  if (sa.y0 != sb.y0) return sa.y0 > sb.y0 ? -1 : 1;
  if (sa.x0 != sb.x0) return sa.x0 < sb.x0 ? -1 : 1;
  return 0;
}

CmbFace4Tronix::CmbFace4Tronix() : CmbFacePaged(kBoardId) {}

bool CmbFace4Tronix::GetSocket(int32_t pin, CmbFaceSocket& socket) {
  for (const SocketRow& row : kEdgeSockets) {
    if (row.pin != pin) continue;
    // Heights are measured up from the face's bottom edge: pin 2 lies at 114.054, and pin 13 at
    // 114.054 + 21.433 = 135.487.
    const double y0 = kFaceBottom - 245.946 + row.shift;
    socket = {400, y0, 458.069, y0, 433.829, kFaceBottom - 239.196 + row.shift, 48.479, 13.5};
    return true;
  }
  // The two motor ports have sockets of one size and differ only in height, 40 near the bottom of
  // the face and 41 near the top.
  if (pin == 40 || pin == 41) {
    const double y0 = kFaceBottom - (pin == 40 ? 50.101 : 310.339);
    const double bottom = kFaceBottom - (pin == 40 ? 18.255 : 278.493);
    socket = {400, y0, 444.404, y0, 425.019, bottom, 38.769, 63.692};
    return true;
  }
  return false;
}

int32_t CmbFace4Tronix::WheelDuty(CsdMotor* motor, bool backwards, int32_t percent) {
  if (!motor) return 0;
  const CsdBuggy* buggy = BuggyOf(motor);
  // A left or right motor that no buggy drives gets duty 0, whatever percentage was asked for.
  if (!buggy) return 0;
  int32_t code = 0, speed = 0;
  buggy->GetDrive(code, speed);
  const bool left = motor->GetKind() == kCmbKindLeftMotor;
  if (CsoSystem().GetRunMode(motor->GetOwner()) == kRunModeCheck) {
    // Say the buggy steers right at 50, so the right wheel is expected at 25 forwards. A request
    // for 25 falls through to the slow steering curve at 50 and gives 37; a request for 30 counts
    // as driven by hand and gives 44.
    int32_t expected = 0;
    bool expectedBackwards = false;
    ExpectedDrive(code, speed, left, expected, expectedBackwards);
    // A wheel driven by hand in Check mode follows its own speed on the straight curve.
    if (percent != expected || backwards != expectedBackwards)
      return CmbCurveDuty(CmbWheelCurve(backwards ? CsdDriveBackwards : CsdDriveForwards, left),
                          percent);
  }
  // `backwards` and `percent` play no part here: the buggy's own code and speed decide. Steering
  // right at 50 gives the left wheel 70 and the right wheel 37.
  return CmbCurveDuty(CmbWheelCurve(code, left), speed);
}

void CmbFace4Tronix::DriveMotor(CmbStateData& state, CsdMotor* motor, bool on, bool backwards,
                                int32_t percent) {
  // CmbKindOf gives -1 for null, so a null motor skips the curves. The direction flag is passed on
  // unchanged, as the duty carries no sign.
  const int32_t kind = CmbKindOf(motor);
  if (kind == kCmbKindLeftMotor || kind == kCmbKindRightMotor)
    percent = WheelDuty(motor, backwards, percent);
  state.SetMotorPWM(CmbPinOf(motor), on, backwards, percent);
}

bool CmbFace4Tronix::DrivesDevice(const CsdDevice* device) {
  return DrivesMotorOn(device, {40, 41});
}

const char16_t* CmbFace4Tronix::GetPhrase(const CsdDevice* device, int32_t n) {
  if (CmbKindOf(device) != kCmbKindLightSwitch) return nullptr;
  const int32_t pin = CmbPinOf(device);
  // Kind and pin together mark a line sensor; a light switch on any other pin gets null.
  return pin == kCmbCodeButtonA || pin == kCmbCodeButtonB ? CmbLineSensorPhrase(n) : nullptr;
}

void CmbFace4Tronix::LoadPictures(CcdConnect* connect) {
  LoadBoardPictures(connect, u"boxrobobit", {u"boxrobobit_plug"});
}

std::unique_ptr<CmbFaceConnectPages> CmbFace4Tronix::MakePages() {
  return std::make_unique<CmbFace4TronixConnectPages>();
}

CmbFacePagedLayout CmbFace4Tronix::PagedLayout() {
  // The face's height of 360 must stay equal to kFaceBottom, from which the sockets are measured.
  return {.face = {0, 0, 540, 360},
          .picture = {420, 9, 540, 351},
          .leftArrow = {10, 5, 25, 35},
          .rightArrow = {70, 5, 85, 35},
          .leftBand = {0, 0, 15, 360}};
}

void CmbFace4Tronix::GetDeviceLayout(CcdConnect* connect, CsoEntity* device,
                                     CmbDeviceLayout& layout) {
  SocketDeviceLayout(connect, device, layout, &GetSocket, kRowWiring);
}

CmbDiagram CmbFace4Tronix::BuildDiagram(CcdConnect* connect, bool showSelection) {
  return SocketDiagram(connect, showSelection, *BuildPages(connect), &GetSocket, kRowWiring);
}
