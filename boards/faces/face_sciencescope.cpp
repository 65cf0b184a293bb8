/*
 * Places devices and draws their wires for three add-on boards on a face of 576 by 384 units. Each
 * diagram starts with the frame, marks the pins of devices that sit on other pages, then adds the
 * current page's devices with their wires and pictures. The first board pages by pin with the
 * micro:bit's own paging, while the other two build a page grid from the part on each call and
 * order it through their Compare overrides. GetDeviceLayout and BuildDiagram take their slot
 * rectangles from the same helpers, so a change to a helper moves both together.
 */
#include "boards/faces/face_sciencescope.h"

#include "boards/board/connect_access.h"
#include "link/port_codes.h"
#include "scene/devices/device.h"
#include "scene/objects/entity.h"

namespace {

constexpr int32_t kBreakoutId = 54;
constexpr int32_t kControlId = 55;
constexpr int32_t kGvsId = 60;
// A plug style without a wire or a picture: the longest picture lists below end at index 10, and
// the Breakout and Control diagrams leave a device of this style before they add a picture.
constexpr int32_t kNoWire = 11;
constexpr int32_t kControlMotorPort = 39;

// The Breakout and Control layouts: the face is six by four units of 96.
constexpr double kFaceWidth = 576;
constexpr double kFaceHeight = 384;
constexpr double kRowLeft = 7;
constexpr double kRowWidth = 281;
constexpr double kRowHeight = 91;

RECT RowAt(double top) {
  return CmbMakeRect(kRowLeft, top, kRowLeft + kRowWidth, top + kRowHeight);
}

// Slots run downwards: slot 0 has its top at 384 - 82 - 273 = 29, slot 1 at 120 and slot 2 at 211.
RECT BreakoutRow(int32_t slot) {
  return RowAt(kFaceHeight - 82 - 273 + kRowHeight * slot);
}

// Slots 0 to 2 run upwards, the reverse of BreakoutRow, with tops at 211, 120 and 29. Slot 3, used
// for the motor port, lies below slot 0 at 302. The page order relies on this direction when it
// puts low pins first.
RECT ControlRow(int32_t slot) {
  if (slot == 3) return RowAt(kFaceHeight - 82);
  return RowAt(kFaceHeight - 82 - kRowHeight * (slot + 1));
}

// Fractions count y from the bottom and the face counts it downwards, hence the subtraction. The
// Breakout's pin 13 at (0.8594, 0.6536) comes to about (495, 133).
POINT PointOfFraction(double fx, double fy) {
  return CmbMakePoint(kFaceWidth * fx, kFaceHeight - kFaceHeight * fy);
}

// A row and its device's place inside it (design units 281 by 91, y from the bottom).
void RowLayout(const RECT& row, int32_t style, CmbDeviceLayout& layout) {
  layout.column = row;
  layout.pinPicture = style;
  // With no wire the anchors span the whole row, from corner to corner.
  if (style == kNoWire) {
    layout.anchor1 = POINT{row.left, row.top};
    layout.anchor2 = POINT{row.right, row.bottom};
    return;
  }
  // Rows are 281 by 91, so the scale is 1 here: a row at (7, 29) gets its anchors at about (78,
  // 54.5) and (174, 102.5).
  const double w = row.right - row.left, h = row.bottom - row.top;
  layout.anchor1 = CmbMakePoint(row.left + w * 71 / 281, row.bottom - h * 65.5 / 91);
  layout.anchor2 = CmbMakePoint(row.left + w * 167 / 281, row.bottom - h * 17.5 / 91);
}

CmbFacePagedLayout ArrowsLayout(double leftArrowX, double rightArrowX, double arrowTop) {
  const RECT face = CmbMakeRect(0, 0, kFaceWidth, kFaceHeight);
  return {.face = face,
          .picture = face,
          .leftArrow = CmbMakeRect(leftArrowX, arrowTop, leftArrowX + 15, arrowTop + 30),
          .rightArrow = CmbMakeRect(rightArrowX, arrowTop, rightArrowX + 15, arrowTop + 30),
          .leftBand = CmbMakeRect(0, 0, 15, kFaceHeight)};
}

bool IsMotorPort(int32_t pin) {
  return pin >= kCmbCodeFirstMotor && pin <= kCmbCodeLastMotor;
}

// Null entries after devices, pins 0-46 before the others; 0 when that says nothing.
int32_t BaseOrder(const CmbFaceConnectPages& pages, const CsoEntity* a, const CsoEntity* b) {
  // The qualified name switches off virtual dispatch. A plain Compare call would land in the
  // override that called this helper and recurse without end.
  return pages.CmbFaceConnectPages::Compare(a, b);
}

constexpr int32_t kPlugSide = 10;  // 10u / 96
// Both are indexes into the lists given to LoadBoardPictures: 9 marks a pin used on the current
// page, 10 a pin used on another page. Reordering those lists changes what is drawn.
constexpr int32_t kPinPlug = 9;
constexpr int32_t kElsewherePlug = 10;

// Where a row's wire leaves it, by the plug style (design units, y from the row's bottom).
double ExitY(int32_t style) {
  // Styles not listed, such as the Control Board's 8, leave at 69, so a new picture whose wire
  // leaves elsewhere needs its own case.
  switch (style) {
    case 2:
      return 42.5;
    case 3:
    case 4:
    case 5:
      return 13.7;
    default:
      return 69;
  }
}

POINT RowPoint(const RECT& row, double x, double y) {
  const double w = row.right - row.left, h = row.bottom - row.top;
  return CmbMakePoint(row.left + w * x / kRowWidth, row.bottom - h * y / kRowHeight);
}

// On at the height of `from`, then at 45 degrees into the pin, unless the pin lies too close.
std::vector<POINT> BentWire(const POINT& from, const POINT& pin) {
  // The sloping part covers as much x as y, so the bend lies `rise` to the left of the pin. From
  // (287, 233) to a pin at (378, 258) the rise is 25 and the bend falls at (353, 233).
  const LONG rise = pin.y > from.y ? pin.y - from.y : from.y - pin.y;
  // When the pin is less than `rise` to the right, the bend stays at the start and the wire runs
  // straight to the pin at another angle.
  const LONG bendX = pin.x - rise < from.x ? from.x : pin.x - rise;
  return {from, POINT{bendX, from.y}, pin};
}

}  // namespace

// ScienceScope Breakout Board.

CmbFaceDCBreakout::CmbFaceDCBreakout() : CmbFaceAddOn(kBreakoutId) {}

// Columns of the table share an x and rows share a y, both as fractions of the face. The point is
// written even on failure, so a caller that ignores the result gets (0, 0).
bool CmbFaceDCBreakout::GetPinPoint(int32_t pin, POINT& point) {
  constexpr int32_t kColumns[4][3] = {{0, 1, 2}, {3, 4, 10}, {13, 14, 15}, {16, 17, 18}};
  constexpr double kX[4] = {0.6762, 0.7674, 0.8594, 0.9514};
  constexpr double kY[3] = {0.6536, 0.5104, 0.3711};
  for (int32_t c = 0; c < 4; ++c)
    for (int32_t r = 0; r < 3; ++r)
      if (kColumns[c][r] == pin) {
        point = PointOfFraction(kX[c], kY[r]);
        return true;
      }
  point = POINT{0, 0};
  return false;
}

// The position in the list is the plug style that BuildDiagram passes to AddPicture, so the order
// must match CmbFacePinStyle. Index 8 is left null to keep the two plugs at 9 and 10.
void CmbFaceDCBreakout::LoadPictures(CcdConnect* connect) {
  LoadBoardPictures(connect, u"boxmbds",
                    {u"boxmbds_button", u"boxmbds_switch", u"boxmbds_motor", u"boxmbds_led",
                     u"boxmbds_temp", u"boxmbds_pot", u"boxmbds_touch", u"boxmbds_motor", nullptr,
                     u"boxmbds_plug", u"boxmbds_plug2"});
}

CmbFacePagedLayout CmbFaceDCBreakout::PagedLayout() {
  return ArrowsLayout(384, 538, kFaceHeight - 366);
}

void CmbFaceDCBreakout::GetDeviceLayout(CcdConnect* connect, CsoEntity* device,
                                        CmbDeviceLayout& layout) {
  layout = CmbDeviceLayout{};
  if (!device) return;
  const int32_t pin = device->GetPinNumber();
  int32_t slot = -1;
  // The lookup goes by pin and not by device, so devices that share a pin get the same row.
  // Without a page or a slot from 0 to 2 the layout keeps its defaults.
  if (FindDevicePage(connect, pin, slot) < 0 || slot < 0 || slot > 2) return;
  RowLayout(BreakoutRow(slot), CmbFacePinStyle(device->GetKind(), pin), layout);
  GetPinPoint(pin, layout.pin);
  layout.shown = 1;
}

CmbDiagram CmbFaceDCBreakout::BuildDiagram(CcdConnect* connect, bool showSelection) {
  const CmbFacePagedLayout l = PagedLayout();
  const int32_t current = CmbConnect().CurrentPage(connect);
  CmbDiagram diagram;
  BeginPinPagedDiagram(connect, diagram, l.face, l.leftArrow, l.rightArrow,
                       CmbPageTextRect(l.leftArrow, l.rightArrow));

  // The micro:bit's pages: the first device on each pin, three a page by pin.
  CsoEntity* shown[3] = {};
  // Devices of other pages are marked during this pass, while those of the current page are only
  // collected by slot and drawn afterwards.
  const int32_t count = CmbConnect().ItemCount(connect);
  for (int32_t i = 0; i < count; ++i) {
    auto* device = dynamic_cast<CsoEntity*>(CmbConnect().ItemObject(connect, i));
    if (!device || !device->GetConnectVisual()) continue;
    const int32_t pin = device->GetPinNumber();
    int32_t slot = -1;
    // Drops a second device on an occupied pin: the search from that pin yields one device, and
    // only that one may take the row.
    if (FindNextDevice(connect, pin) != device) continue;
    const int32_t page = FindDevicePage(connect, pin, slot);
    if (page < 0 || slot < 0 || slot > 2) continue;
    if (page == current) {
      shown[slot] = device;
    } else if (CmbFacePinStyle(device->GetKind(), pin) != kNoWire) {
      POINT point{};
      GetPinPoint(pin, point);
      diagram.AddPicture(kElsewherePlug, CmbSquareAt(point, kPlugSide));
    }
  }
  for (int32_t slot = 0; slot < 3; ++slot) {
    CsoEntity* device = shown[slot];
    if (!device) continue;
    const RECT row = BreakoutRow(slot);
    diagram.AddVisual(device, row, showSelection);
    const int32_t style = CmbFacePinStyle(device->GetKind(), device->GetPinNumber());
    if (style == kNoWire) continue;
    POINT pin{};
    GetPinPoint(device->GetPinNumber(), pin);
    const double y = ExitY(style);
    // The first two points lie one unit apart at the row's right edge and make the wire leave
    // level before it runs straight to the pin.
    diagram.AddLine({RowPoint(row, 279, y), RowPoint(row, 280, y), pin});
    diagram.AddPicture(kPinPlug, CmbSquareAt(pin, kPlugSide));
    diagram.AddPicture(style, row);
  }
  return diagram;
}

// ScienceScope Control Board.

bool CmbFaceDCControlConnectPages::AcceptsPin(int32_t pin) const {
  return (pin >= 0 && pin <= 18) || pin == kControlMotorPort;
}

// Clear comes first so that the motor's entry survives, and sorting comes last because it needs
// the filled pages.
void CmbFaceDCControlConnectPages::Build(CcdConnect* connect) {
  Clear();
  if (CsoEntity* motor = FindConnectedDevice(connect, kControlMotorPort)) SetEntry(motor, 0, 3);
  PlacePins(connect, 18, 0);
  SortUsedPages();
}

void CmbFaceDCControlConnectPages::SortPage(int32_t page) {
  // The base sort must run first, since the moves below start from its order and would be undone
  // by a later sort.
  CmbFaceConnectPages::SortPage(page);
  // Pins 1 and 13 and pins 2 and 14 sit level with their slot's row when they can.
  for (int32_t slot = 3; slot >= 0; --slot) {
    CsoEntity* device = GetEntry(page, slot);
    if (!device) continue;
    const int32_t pin = device->GetPinNumber();
    const int32_t target = (pin == 1 || pin == 13) ? 1 : (pin == 2 || pin == 14) ? 2 : -1;
    // Going from the high slot down lets one move make room for the next. With pins 1 and 2 in
    // slots 0 and 1, pin 2 moves to slot 2 first, which frees slot 1 for pin 1; the other way
    // round pin 1 would find its target taken.
    if (target < 0 || target == slot || GetEntry(page, target)) continue;
    SetEntry(device, page, target);
    SetEntry(nullptr, page, slot);
  }
}

// Orders by height from the bottom, then from right to left, so lower pins get lower rows: pin 16
// comes before pin 12, which has the same height but lies further left. Pins without a point count
// as (0, 0) and come before those with one.
int32_t CmbFaceDCControlConnectPages::Compare(const CsoEntity* a, const CsoEntity* b) const {
  const int32_t base = BaseOrder(*this, a, b);
  // The base order settles a null against a device; the null tests also stop two nulls from being
  // dereferenced below.
  if (base != 0 || !a || !b) return base;
  double ax = 0, ay = 0, bx = 0, by = 0;
  CmbFaceDCControl::GetPinFraction(a->GetPinNumber(), ax, ay);
  CmbFaceDCControl::GetPinFraction(b->GetPinNumber(), bx, by);
  if (ay != by) return ay < by ? -1 : 1;
  if (ax != bx) return ax > bx ? -1 : 1;
  return 0;
}

CmbFaceDCControl::CmbFaceDCControl() : CmbFacePaged(kControlId) {}

void CmbFaceDCControl::GetPinFraction(int32_t pin, double& fx, double& fy) {
  struct Point {
    int32_t pin;
    double fx, fy;
  };
  constexpr Point kPoints[] = {{0, 0.6566, 0.3271},  {1, 0.6566, 0.5578},  {2, 0.6566, 0.7705},
                               {8, 0.9524, 0.3271},  {12, 0.7178, 0.1185}, {13, 0.9524, 0.5578},
                               {14, 0.9524, 0.7705}, {16, 0.8901, 0.1185}};
  // Zero in both fractions is the mark for "no point", which PinPoint tests, so a table entry must
  // not use that pair.
  fx = fy = 0;
  for (const Point& p : kPoints)
    if (p.pin == pin) {
      fx = p.fx;
      fy = p.fy;
    }
}

// The table lists plain pins and has no entry for port 39, so a motor's port is first replaced by
// its pin B. The device must not be null.
POINT CmbFaceDCControl::DevicePoint(const CsoEntity* device) {
  int32_t pin = device->GetPinNumber();
  if (device->GetObjectType() == CsoTypeMotor && IsMotorPort(pin)) pin = CmbMotorPinB(pin);
  return PinPoint(pin);
}

POINT CmbFaceDCControl::PinPoint(int32_t pin) {
  double fx = 0, fy = 0;
  GetPinFraction(pin, fx, fy);
  // Without this test a missing pin would be flipped to (0, 384), the bottom left corner of the
  // face.
  if (fx == 0 && fy == 0) return POINT{0, 0};
  return PointOfFraction(fx, fy);
}

// A motor of style 2 on a pin above 2 switches to picture 8, which only this board loads: on pin 8
// it gets style 8, on pin 1 it keeps style 2. ExitY then moves its wire from 42.5 to 69.
int32_t CmbFaceDCControl::DeviceStyle(const CsoEntity* device) {
  const int32_t pin = device->GetPinNumber();
  const int32_t style = CmbFacePinStyle(device->GetKind(), pin);
  return style == 2 && device->GetObjectType() == CsoTypeMotor && pin > 2 ? 8 : style;
}

bool CmbFaceDCControl::DrivesDevice(const CsdDevice* device) {
  return DrivesMotorOn(device, {kControlMotorPort});
}

// Shares the Breakout's pictures except for the two motors at 7 and 8. Style 7 is the one
// BuildDiagram draws with two wires for a motor port.
void CmbFaceDCControl::LoadPictures(CcdConnect* connect) {
  LoadBoardPictures(connect, u"boxsscb",
                    {u"boxmbds_button", u"boxmbds_switch", u"boxmbds_motor", u"boxmbds_led",
                     u"boxmbds_temp", u"boxmbds_pot", u"boxmbds_touch", u"boxsscb_motor2",
                     u"boxsscb_motor", u"boxmbds_plug", u"boxmbds_plug2"});
}

std::unique_ptr<CmbFaceConnectPages> CmbFaceDCControl::MakePages() {
  return std::make_unique<CmbFaceDCControlConnectPages>();
}

CmbFacePagedLayout CmbFaceDCControl::PagedLayout() {
  return ArrowsLayout(500, 560, kFaceHeight - 375);
}

void CmbFaceDCControl::GetDeviceLayout(CcdConnect* connect, CsoEntity* device,
                                       CmbDeviceLayout& layout) {
  layout = CmbDeviceLayout{};
  int32_t slot = 0;
  if (!FindDeviceSlot(connect, device, slot)) return;
  RowLayout(ControlRow(slot), DeviceStyle(device), layout);
  layout.pin = DevicePoint(device);
  layout.shown = 1;
}

CmbDiagram CmbFaceDCControl::BuildDiagram(CcdConnect* connect, bool showSelection) {
  const auto pages = BuildPages(connect);
  const int32_t current = CmbConnect().CurrentPage(connect);
  CmbDiagram diagram;
  BeginDiagram(diagram, *pages, current);
  auto onMotorPort = [](const CsoEntity* device) {
    return device->GetObjectType() == CsoTypeMotor && IsMotorPort(device->GetPinNumber());
  };
  CmbForDevicesElsewhere(*pages, current, [&](CsoEntity* device) {
    if (DeviceStyle(device) == kNoWire) return;
    diagram.AddPicture(kElsewherePlug, CmbSquareAt(DevicePoint(device), kPlugSide));
    // A motor port occupies two pins. DevicePoint covered pin B above, so pin A needs a plug of
    // its own.
    if (onMotorPort(device))
      diagram.AddPicture(kElsewherePlug,
                         CmbSquareAt(PinPoint(CmbMotorPinA(device->GetPinNumber())), kPlugSide));
  });
  for (int32_t slot = 0; slot < pages->SlotsPerPage(); ++slot) {
    CsoEntity* device = pages->GetEntry(current, slot);
    if (!device) continue;
    const RECT row = ControlRow(slot);
    // A device without a visual still gets its wire and plug, because the page grid has given it
    // this slot.
    if (device->GetConnectVisual()) diagram.AddVisual(device, row, showSelection);
    const int32_t style = DeviceStyle(device);
    if (style == kNoWire) continue;
    // The wire to pin B leaves near the bottom of the row at 13.7 and the one to pin A higher up
    // at 69, so the two start apart.
    if (style == 7 && onMotorPort(device)) {
      const POINT pinB = DevicePoint(device);
      const POINT pinA = PinPoint(CmbMotorPinA(device->GetPinNumber()));
      diagram.AddLine(BentWire(RowPoint(row, 280, 13.7), pinB));
      diagram.AddLine(BentWire(RowPoint(row, 280, 69), pinA));
      diagram.AddPicture(kPinPlug, CmbSquareAt(pinB, kPlugSide));
      diagram.AddPicture(kPinPlug, CmbSquareAt(pinA, kPlugSide));
    } else {
      const POINT pin = DevicePoint(device);
      const double y = ExitY(style);
      // A level stub of one unit, ending exactly where the bent wire starts so that the two lines
      // join.
      diagram.AddLine({RowPoint(row, 279, y), RowPoint(row, 280, y)});
      diagram.AddLine(BentWire(RowPoint(row, 280, y), pin));
      diagram.AddPicture(kPinPlug, CmbSquareAt(pin, kPlugSide));
    }
    diagram.AddPicture(style, row);
  }
  return diagram;
}

// ScienceScope GVS Breakout Board.

int32_t CmbFaceDCGVSConnectPages::Compare(const CsoEntity* a, const CsoEntity* b) const {
  const int32_t base = BaseOrder(*this, a, b);
  if (base != 0 || !a || !b) return base;
  // Pin order matches the sockets, whose x grows with the pin number, so columns and sockets run
  // the same way.
  const int32_t pa = a->GetPinNumber(), pb = b->GetPinNumber();
  return pa < pb ? -1 : pa > pb ? 1 : 0;
}

CmbFaceDCGVS::CmbFaceDCGVS() : CmbFacePaged(kGvsId) {}

// Columns are 130 by 200 and touch each other: slot 0 covers x 90 to 220 and slot 2 covers 350 to
// 480.
RECT CmbFaceDCGVS::Column(int32_t slot) {
  return RECT{90 + 130 * slot, 179, 220 + 130 * slot, 379};
}

bool CmbFaceDCGVS::DrivesDevice(const CsdDevice* device) {
  return DrivesBothMotors(device);
}

// Styles 2 and 7 share one motor picture, and there are no plug pictures because this board marks
// its sockets with rectangles.
void CmbFaceDCGVS::LoadPictures(CcdConnect* connect) {
  LoadBoardPictures(connect, u"boxgvs",
                    {u"boxgvs_button", u"boxgvs_switch", u"boxgvs_motor", u"boxgvs_led",
                     u"boxgvs_temp", u"boxgvs_pot", u"boxgvs_touch", u"boxgvs_motor"});
}

std::unique_ptr<CmbFaceConnectPages> CmbFaceDCGVS::MakePages() {
  return std::make_unique<CmbFaceDCGVSConnectPages>();
}

// Both arrows end at x 86, left of the first column at 90.
CmbFacePagedLayout CmbFaceDCGVS::PagedLayout() {
  return {.face = {0, 0, 576, 384},
          .picture = {0, 0, 576, 384},
          .leftArrow = {8, 14, 26, 50},
          .rightArrow = {68, 14, 86, 50},
          .leftBand = {0, 0, 18, 384}};
}

void CmbFaceDCGVS::GetDeviceLayout(CcdConnect* connect, CsoEntity* device,
                                   CmbDeviceLayout& layout) {
  layout = CmbDeviceLayout{};
  int32_t slot = 0;
  if (!FindDeviceSlot(connect, device, slot)) return;
  const RECT column = Column(slot);
  const double w = column.right - column.left, h = column.bottom - column.top;
  layout.column = column;
  layout.pin = POINT{SocketX(device->GetPinNumber()), 104};
  // At this column size the factors are 1, so slot 0 has its anchors at (110, 261) and (206, 309).
  layout.anchor1 = CmbMakePoint(column.left + w * 20 / 130, column.bottom - h * 118 / 200);
  layout.anchor2 = CmbMakePoint(column.left + w * 116 / 130, column.bottom - h * 70 / 200);
  layout.pinPicture = CmbFacePinStyle(device->GetKind(), device->GetPinNumber());
  layout.shown = 1;
}

CmbDiagram CmbFaceDCGVS::BuildDiagram(CcdConnect* connect, bool showSelection) {
  const auto pages = BuildPages(connect);
  const int32_t current = CmbConnect().CurrentPage(connect);
  CmbDiagram diagram;
  BeginDiagram(diagram, *pages, current);
  constexpr COLORREF kBlack = 0;
  auto socket = [](const CsoEntity* device) {
    const int32_t p = device->GetPinNumber();
    return std::pair{SocketX(p), SocketMarker(p)};
  };
  CmbForDevicesElsewhere(*pages, current, [&](CsoEntity* device) {
    const auto [x, marker] = socket(device);
    // The same vertical run and marker as for a device of this page, without the part that leads
    // to a column.
    diagram.AddLine({POINT{x, 104}, POINT{x, 10}});
    diagram.AddMarker(marker, kBlack, kBlack);
  });
  for (int32_t slot = 0; slot < pages->SlotsPerPage(); ++slot) {
    CsoEntity* device = pages->GetEntry(current, slot);
    if (!device) continue;
    const RECT column = Column(slot);
    if (device->GetConnectVisual()) diagram.AddVisual(device, column, showSelection);
    const int32_t style = CmbFacePinStyle(device->GetKind(), device->GetPinNumber());
    // The wire leaves through the column's top edge, at an x that depends on where the picture for
    // the style has its lead.
    const double exitX = style == 2 ? 68 : style == 4 ? 108 : 25;
    const double w = column.right - column.left, h = column.bottom - column.top;
    const auto [x, marker] = socket(device);
    // Starts one unit inside the column, crosses its top edge, slants to the socket's x at 104 and
    // runs down the picture coordinates to 10. For slot 0, style 0 and pin 3 the points are (115,
    // 180), (115, 179), (185, 104) and (185, 10).
    diagram.AddLine({CmbMakePoint(column.left + w * exitX / 130, column.bottom - h * 199 / 200),
                     CmbMakePoint(column.left + w * exitX / 130, column.top), POINT{x, 104},
                     POINT{x, 10}});
    diagram.AddMarker(marker, kBlack, kBlack);
    diagram.AddPicture(style, column);
  }
  return diagram;
}
