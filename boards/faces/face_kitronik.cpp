/*
 * Adapts the micro:bit face to boards whose devices plug into named sockets. Tables map a pin to a
 * socket's horizontal position, GetSocket turns that into a full socket record, and the diagram,
 * the device layout and the page ordering all work from that same record. Pin setup and motor
 * driving are overridden in matching pairs, since the mode chosen during configuration decides
 * what kind of value the pin must get later. Whatever a board does not treat specially falls back
 * to CmbFaceMB.
 */
#include "boards/faces/face_kitronik.h"

#include <cmath>

#include "boards/board/connect_access.h"
#include "link/port_codes.h"
#include "link/state_data.h"
#include "scene/devices/motors.h"
#include "scene/devices/switch_inputs.h"
#include "scene/objects/entity.h"

namespace {

struct SocketX {
  int32_t pin;
  double x;
};

// The buggy's own pins (motor port 42's record moved right); the other pins of the
// motor ports use the edge connector's.
constexpr SocketX kBuiltIn[] = {{42, 40}, {43, 112}, {1, 184}, {2, 256}, {23, 328}, {24, 400}};
// The edge connector: pin 18's record moved right.
constexpr SocketX kEdge[] = {{18, 39}, {17, 59},  {16, 99},  {15, 119}, {14, 139}, {13, 159},
                             {2, 179}, {12, 199}, {11, 219}, {24, 219}, {10, 239}, {9, 259},
                             {8, 279}, {1, 299},  {7, 319},  {6, 339},  {5, 359},  {23, 359},
                             {4, 379}, {0, 399},  {3, 419}};
constexpr SocketX kServoLite[] = {{2, 55}, {1, 175}, {0, 295}};

// A linear search that returns the first entry for the pin, or null when the table has none; the
// GetSocket methods turn that null into false.
template <size_t N>
const SocketX* FindX(const SocketX (&table)[N], int32_t pin) {
  for (const SocketX& s : table)
    if (s.pin == pin) return &s;
  return nullptr;
}

// The board pages' order: the smaller wire end x first, then the larger y.
int32_t CompareSockets(const CmbFaceConnectPages& pages, const CsoEntity* a, const CsoEntity* b,
                       CmbSocketOf socketOf) {
  // The qualified name switches off virtual dispatch. Both page classes override Compare by
  // calling this function, so a plain pages.Compare would recurse without end.
  const int32_t base = pages.CmbFaceConnectPages::Compare(a, b);
  if (base != 0 || !a || !b) return base;
  // Zeroed because GetSocket leaves its argument untouched for a pin it does not know; such a
  // device then compares as if at 0, 0.
  CmbFaceSocket sa{}, sb{};
  socketOf(a->GetPinNumber(), sa);
  socketOf(b->GetPinNumber(), sb);
  if (sa.x0 != sb.x0) return sa.x0 < sb.x0 ? -1 : 1;
  if (sa.y0 != sb.y0) return sa.y0 > sb.y0 ? -1 : 1;
  return 0;
}

// The columns of both Kitronik layouts: 120 by 120, slot i from the left.
RECT Column(int32_t slot) {
  // Slot 2, for example, gives left 240, top 240, right 360, bottom 360.
  return RECT{120 * slot, 240, 120 * slot + 120, 360};
}

CmbFacePagedLayout KitronikLayout(int32_t pictureRight) {
  return {.face = {0, 0, 540, 360},
          .picture = {0, 0, pictureRight, 80},
          .leftArrow = {450, 5, 465, 35},
          .rightArrow = {510, 5, 525, 35},
          .leftBand = {0, 0, 15, 360}};
}

// These numbers are positions in the plug lists that LoadPictures passes to LoadBoardPictures,
// counted from 0, so reordering those lists means changing them too.
constexpr int32_t kConnectorPicture = 1;  // "boxmotordriver_pins"
constexpr int32_t kLeadPicture = 1;       // "boxservolite_lead"

// A column's wire leaves it straight up from just inside its bottom.
void ColumnWireStart(const RECT& column, POINT& first, POINT& second) {
  // Slot 0 has its top at 240 and its bottom at 360, so first is 55, 241 and second is 55, 240:
  // the wire starts one unit below the column's top edge and at 55/120 of its width.
  const double w = column.right - column.left, h = column.bottom - column.top;
  first = CmbMakePoint(column.left + w * 55 / 120, column.bottom - h * 119 / 120);
  second = CmbMakePoint(column.left + w * 55 / 120, column.top);
}

constexpr CmbSocketWiring kBuggyWiring{&Column, &ColumnWireStart, 120, 120, 10, 55, 100, 10};
// The Servo:Lite shows its lead where the buggies mark the socket.
constexpr CmbSocketWiring kServoLiteWiring = [] {
  CmbSocketWiring wiring = kBuggyWiring;
  wiring.leadPicture = kLeadPicture;
  return wiring;
}();

bool IsLineSensor(const CsdDevice* device) {
  const int32_t pin = CmbPinOf(device);
  return CmbKindOf(device) == kCmbKindLightSwitch && (pin == 1 || pin == 2);
}

}  // namespace

// Kitronik Buggy pages.

bool CmbFaceKtkMotorDriverConnectPages::AcceptsPin(int32_t pin) const {
  return (pin >= 0 && pin <= 18) || pin == 23 || pin == 24 || pin == 42 || pin == 43;
}

void CmbFaceKtkMotorDriverConnectPages::Build(CcdConnect* connect) {
  Clear();
  // The second pass starts at UsedPageCount, read after the first has placed its pins, so built-in
  // and edge-connector devices never share a page. PagePicture relies on this. A false result from
  // the first pass skips the second, and sorting waits until both are done.
  if (PlacePins(connect, 46, 0, &CmbFaceKtkMotorDriver::IsBuiltInPin))
    PlacePins(connect, 46, UsedPageCount(),
              [](int32_t pin) { return !CmbFaceKtkMotorDriver::IsBuiltInPin(pin); });
  SortUsedPages();
}

int32_t CmbFaceKtkMotorDriverConnectPages::Compare(const CsoEntity* a, const CsoEntity* b) const {
  return CompareSockets(*this, a, b, &CmbFaceKtkMotorDriver::GetSocket);
}

int32_t CmbFaceKtkServoLiteConnectPages::Compare(const CsoEntity* a, const CsoEntity* b) const {
  return CompareSockets(*this, a, b, &CmbFaceKtkServoLite::GetSocket);
}

// Kitronik Buggy (5604) and V2.0 (5638).

bool CmbFaceKtkMotorDriver::IsBuiltInPin(int32_t pin) {
  return pin == 1 || pin == 2 || pin == 23 || pin == 24 || pin == 42 || pin == 43;
}

bool CmbFaceKtkMotorDriver::GetSocket(int32_t pin, CmbFaceSocket& socket) {
  if (IsBuiltInPin(pin)) {
    const SocketX* s = FindX(kBuiltIn, pin);
    if (!s) return false;
    // Pin 42 has x 40, so its record becomes 40, 100, 40, 54, 10, 74, 61, 37.
    socket = {s->x, 100, s->x, 54, s->x - 30, 74, 61, 37};
    return true;
  }
  const SocketX* s = FindX(kEdge, pin);
  if (!s) return false;
  socket = {s->x, 100, s->x, 47, s->x - 7, 62, 15, 30};
  return true;
}

void CmbFaceKtkMotorDriver::SetupInputPin(CmbStateData& state, CsdSwitch* input) {
  if (IsLineSensor(input)) {
    // LineSensorMode is virtual, which lets the second buggy use mode 10 instead of 12 with
    // nothing else changed.
    state.SetPinMode(CmbPinOf(input), LineSensorMode());
    return;
  }
  CmbFaceMB::SetupInputPin(state, input);
}

void CmbFaceKtkMotorDriver::DriveMotor(CmbStateData& state, CsdMotor* motor, bool on,
                                       bool backwards, int32_t percent) {
  state.SetMotorSwapped(CmbPinOf(motor), on, backwards, percent);
}

bool CmbFaceKtkMotorDriver::DrivesDevice(const CsdDevice* device) {
  return DrivesMotorOn(device, {42, 43});
}

const char16_t* CmbFaceKtkMotorDriver::GetPhrase(const CsdDevice* device, int32_t n) {
  return IsLineSensor(device) ? CmbLineSensorPhrase(n) : nullptr;
}

void CmbFaceKtkMotorDriver::LoadPictures(CcdConnect* connect) {
  LoadBoardPictures(connect, u"boxmotordriver", {u"boxmotordriver_plug", u"boxmotordriver_pins"});
}

int32_t CmbFaceKtkMotorDriver::PagePicture(const CmbFaceConnectPages& pages, int32_t page) {
  // A page without devices counts as one of the buggy's own.
  const CsoEntity* first = pages.GetEntry(page, 0);
  return first && !IsBuiltInPin(first->GetPinNumber()) ? kConnectorPicture : -1;
}

const char16_t* CmbFaceKtkMotorDriver::PagePictureName(CcdConnect* connect, int32_t page) {
  return PagePicture(*BuildPages(connect), page) < 0 ? u"boxmotordriver" : u"boxmotordriver_pins";
}

CmbDiagram CmbFaceKtkMotorDriver::BuildDiagram(CcdConnect* connect, bool showSelection) {
  // Built once and used for both the picture choice and the diagram, so the two see the same
  // paging.
  const auto pages = BuildPages(connect);
  const int32_t picture = PagePicture(*pages, CmbConnect().CurrentPage(connect));
  return SocketDiagram(connect, showSelection, *pages, &GetSocket, kBuggyWiring, picture);
}

std::unique_ptr<CmbFaceConnectPages> CmbFaceKtkMotorDriver::MakePages() {
  return std::make_unique<CmbFaceKtkMotorDriverConnectPages>();
}

CmbFacePagedLayout CmbFaceKtkMotorDriver::PagedLayout() {
  return KitronikLayout(440);
}

void CmbFaceKtkMotorDriver::GetDeviceLayout(CcdConnect* connect, CsoEntity* device,
                                            CmbDeviceLayout& layout) {
  SocketDeviceLayout(connect, device, layout, &GetSocket, kBuggyWiring);
}

// Kitronik Servo:Lite / :MOVE mini.

bool CmbFaceKtkServoLite::GetSocket(int32_t pin, CmbFaceSocket& socket) {
  const SocketX* s = FindX(kServoLite, pin);
  if (!s) return false;
  socket = {s->x, 90, s->x, 80, s->x - 1, 84.5, 43, 60};
  return true;
}

bool CmbFaceKtkServoLite::IsWheelMotor(const CsdDevice* device) {
  const int32_t kind = CmbKindOf(device);
  const int32_t pin = CmbPinOf(device);
  return (kind == kCmbKindLeftMotor || kind == kCmbKindRightMotor) && pin >= 0 && pin <= 2;
}

bool CmbFaceKtkServoLite::IsSocketDevice(int32_t port) {
  return port >= 0 && port <= 2;
}

void CmbFaceKtkServoLite::SetupOutputPin(CmbStateData& state, CsdDevice* device) {
  if (IsWheelMotor(device)) {
    // DriveMotor sends these pins a pulse width through SetAnalog, so both methods must use the
    // same IsWheelMotor test.
    state.SetPinMode(CmbPinOf(device), kCmbModeRotationServo);
    return;
  }
  CmbFaceMB::SetupOutputPin(state, device);
}

void CmbFaceKtkServoLite::DriveMotor(CmbStateData& state, CsdMotor* motor, bool on, bool backwards,
                                     int32_t percent) {
  // The left wheel faces the other way, so its forwards is the servo's backwards.
  const bool mirrored = CmbKindOf(motor) == kCmbKindLeftMotor ? !backwards : backwards;
  const int32_t pin = CmbPinOf(motor);
  // The mirroring worked out above also applies here, so a left motor outside the servo sockets is
  // reversed as well.
  if (!IsWheelMotor(motor)) {
    state.SetMotor(pin, on, mirrored, percent);
    return;
  }
  // The signed percentage from -100 to 100 is mapped linearly onto the motor's two pulses and
  // rounded. With pulses 1000 and 2000, a right wheel at 50 forwards gives 1750, a left wheel at
  // 50 forwards gives 1250, and 0 gives the midpoint 1500.
  const double s = mirrored ? -percent : percent;
  const double low = motor->GetReversePulse(), high = motor->GetForwardPulse();
  const int32_t pulse =
      static_cast<int32_t>(std::floor(low + 0.5 + (high - low) * (s + 100) / 200));
  state.SetAnalog(pin, on, pulse);
}

bool CmbFaceKtkServoLite::DrivesDevice(const CsdDevice* device) {
  const int32_t kind = CmbKindOf(device);
  const int32_t pin = CmbPinOf(device);
  // Wider than IsWheelMotor: a rotation servo on pins 0 to 2 counts too, though its output does
  // not pass through DriveMotor.
  if ((kind == kCmbKindLeftMotor || kind == kCmbKindRightMotor || kind == CsdKindRotationServo) &&
      pin >= 0 && pin <= 2)
    return true;
  return DrivesBothMotors(device);
}

void CmbFaceKtkServoLite::LoadPictures(CcdConnect* connect) {
  LoadBoardPictures(connect, u"boxservolite", {u"boxservolite_plug", u"boxservolite_lead"});
}

std::unique_ptr<CmbFaceConnectPages> CmbFaceKtkServoLite::MakePages() {
  return std::make_unique<CmbFaceKtkServoLiteConnectPages>();
}

CmbFacePagedLayout CmbFaceKtkServoLite::PagedLayout() {
  return KitronikLayout(385);
}

void CmbFaceKtkServoLite::GetDeviceLayout(CcdConnect* connect, CsoEntity* device,
                                          CmbDeviceLayout& layout) {
  // Must take the same socket function and wiring as BuildDiagram below, or the reported layout
  // would no longer match what is drawn.
  SocketDeviceLayout(connect, device, layout, &GetSocket, kServoLiteWiring);
}

CmbDiagram CmbFaceKtkServoLite::BuildDiagram(CcdConnect* connect, bool showSelection) {
  return SocketDiagram(connect, showSelection, *BuildPages(connect), &GetSocket, kServoLiteWiring);
}
