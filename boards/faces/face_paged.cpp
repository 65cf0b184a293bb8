/*
 * Builds the paged connection diagram for board faces whose devices plug into sockets, and answers
 * layout and paging questions about it. A face supplies its own geometry and page table through
 * PagedLayout and MakePages, and passes a socket lookup and a wiring record to the shared drawing
 * and layout code. Paging and layout queries build a new page table for each call, while the
 * diagram methods take one that is already built. Page numbers count from 0, and the current one
 * is asked from CmbConnect.
 */
#include "boards/faces/face_paged.h"

#include <cmath>

#include "boards/board/connect_access.h"
#include "scene/objects/entity.h"

// Halves go up on both sides of zero: 2.5 gives 3 and -2.5 gives -2. A plain cast would cut toward
// zero and shift negative coordinates differently.
int32_t CmbLayoutRound(double v) {
  return static_cast<int32_t>(std::floor(v + 0.5));
}

// Each edge is rounded by itself, so rectangles sharing an edge still meet, but a width can
// change: 0.5 to 2.4 becomes 1 to 2.
RECT CmbMakeRect(double left, double top, double right, double bottom) {
  return RECT{CmbLayoutRound(left), CmbLayoutRound(top), CmbLayoutRound(right),
              CmbLayoutRound(bottom)};
}

POINT CmbMakePoint(double x, double y) {
  return POINT{CmbLayoutRound(x), CmbLayoutRound(y)};
}

RECT CmbSocketMarker(const CmbFaceSocket& socket) {
  return CmbMakeRect(socket.x, socket.bottom - socket.height, socket.x + socket.width,
                     socket.bottom);
}

RECT CmbSquareAt(const POINT& centre, int32_t side) {
  const int32_t half = side / 2;
  // Adding the full side to the near edge keeps the size exact for odd sides: side 5 around 10
  // spans 8 to 13.
  return RECT{centre.x - half, centre.y - half, centre.x - half + side, centre.y - half + side};
}

void CmbMarkSocketsElsewhere(CmbDiagram& diagram, const CmbFaceConnectPages& pages, int32_t current,
                             CmbSocketOf socketOf) {
  CmbForDevicesElsewhere(pages, current, [&](CsoEntity* device) {
    CmbFaceSocket s{};
    // A pin without a socket on this board gets neither line nor marker.
    if (!socketOf(device->GetPinNumber(), s)) return;
    diagram.AddLine({CmbMakePoint(s.x0, s.y0), CmbMakePoint(s.x1, s.y1)});
    diagram.AddMarker(CmbSocketMarker(s), 0, 0xFFFFFF);
  });
}

void CmbFacePaged::BeginDiagram(CmbDiagram& diagram, const CmbFaceConnectPages& pages,
                                int32_t current, int32_t boardPicture) {
  const CmbFacePagedLayout l = PagedLayout();
  diagram.Add(CmbDiagramStep::UnitFrame);
  // A negative picture number selects the face picture instead of a numbered one.
  if (boardPicture < 0)
    diagram.AddFacePicture(l.face);
  else
    diagram.AddPicture(boardPicture, l.face);
  const int32_t used = pages.UsedPageCount();
  // A single page gets no arrows or page text; the shown number is one above the index.
  if (used > 1)
    diagram.AddPageControls(l.leftArrow, l.rightArrow, PageTextRect(), current + 1, used);
  diagram.Add(CmbDiagramStep::ClearMarks);
}

CmbDiagram CmbFacePaged::SocketDiagram(CcdConnect* connect, bool showSelection,
                                       const CmbFaceConnectPages& pages, CmbSocketOf socketOf,
                                       const CmbSocketWiring& wiring, int32_t boardPicture) {
  constexpr COLORREF kBlack = 0, kWhite = 0xFFFFFF;
  const int32_t current = CmbConnect().CurrentPage(connect);
  CmbDiagram diagram;
  BeginDiagram(diagram, pages, current, boardPicture);
  CmbMarkSocketsElsewhere(diagram, pages, current, socketOf);
  for (int32_t slot = 0; slot < pages.SlotsPerPage(); ++slot) {
    CsoEntity* device = pages.GetEntry(current, slot);
    if (!device) continue;
    const RECT rect = wiring.slotRect(slot);
    // The visual is added before the socket lookup, so a device whose pin has no socket still
    // appears, just without a wire.
    if (device->GetConnectVisual()) diagram.AddVisual(device, rect, showSelection);
    CmbFaceSocket s{};
    if (!socketOf(device->GetPinNumber(), s)) continue;
    POINT first{}, second{};
    wiring.wireStart(rect, first, second);
    // The wire has four points: two from the slot's side, then the socket's two.
    diagram.AddLine({first, second, CmbMakePoint(s.x0, s.y0), CmbMakePoint(s.x1, s.y1)});
    if (wiring.leadPicture >= 0)
      diagram.AddPicture(wiring.leadPicture, CmbSocketMarker(s));
    else
      diagram.AddMarker(CmbSocketMarker(s), kBlack, kWhite);
    diagram.AddPicture(0, rect);
  }
  return diagram;
}

void CmbFacePaged::SocketDeviceLayout(CcdConnect* connect, CsoEntity* device,
                                      CmbDeviceLayout& layout, CmbSocketOf socketOf,
                                      const CmbSocketWiring& wiring) {
  // Resetting first means an early return leaves a default layout; shown is set only once
  // everything is filled in.
  layout = CmbDeviceLayout{};
  int32_t slot = 0;
  CmbFaceSocket socket{};
  if (!FindDeviceSlot(connect, device, slot) || !socketOf(device->GetPinNumber(), socket)) return;
  const RECT rect = wiring.slotRect(slot);
  const double w = rect.right - rect.left, h = rect.bottom - rect.top;
  layout.column = rect;
  layout.pin = CmbMakePoint(socket.x0, socket.y0);
  // Anchors are in wiring units from the slot's left and bottom edges. With a slot 200 wide,
  // unitsWide 100 and anchor1x 25, the point lies 50 right of the left edge.
  layout.anchor1 = CmbMakePoint(rect.left + w * wiring.anchor1x / wiring.unitsWide,
                                rect.bottom - h * wiring.anchor1y / wiring.unitsHigh);
  layout.anchor2 = CmbMakePoint(rect.left + w * wiring.anchor2x / wiring.unitsWide,
                                rect.bottom - h * wiring.anchor2y / wiring.unitsHigh);
  layout.pinPicture = 0;
  layout.shown = 1;
}

std::unique_ptr<CmbFaceConnectPages> CmbFacePaged::BuildPages(CcdConnect* connect) {
  std::unique_ptr<CmbFaceConnectPages> pages = MakePages();
  pages->Build(connect);
  return pages;
}

bool CmbFacePaged::FindDeviceSlot(CcdConnect* connect, const CsoEntity* device, int32_t& slot) {
  return device && BuildPages(connect)->FindPage(device, slot) >= 0;
}

bool CmbFacePaged::IsVisualOnPage(CcdConnect* connect, const CsvRoot* visual) {
  const auto pages = BuildPages(connect);
  const int32_t current = CmbConnect().CurrentPage(connect);
  for (int32_t slot = 0; slot < pages->SlotsPerPage(); ++slot) {
    const CsoEntity* device = pages->GetEntry(current, slot);
    // The null test on visual matters because a device without a connection visual would otherwise
    // match a null argument.
    if (device && visual && device->GetConnectVisual() == visual) return true;
  }
  return false;
}

int32_t CmbFacePaged::NextPage(CcdConnect* connect, int32_t page) {
  const auto pages = BuildPages(connect);
  // The last page wraps to 0, and so does an empty table.
  return page + 1 < pages->UsedPageCount() ? page + 1 : 0;
}

int32_t CmbFacePaged::PreviousPage(CcdConnect* connect, int32_t page) {
  // Only stepping back from page 0 needs the page table, to find the last page.
  if (page - 1 >= 0) return page - 1;
  const int32_t used = BuildPages(connect)->UsedPageCount();
  return used > 0 ? used - 1 : 0;
}

int32_t CmbFacePaged::FindDevicePage(CcdConnect* connect, int32_t pin, int32_t& slot) {
  const auto pages = BuildPages(connect);
  const CsoEntity* device = pages->FindConnectedDevice(connect, pin);
  // Page 0 also stands for a pin with no device, and slot is then left untouched.
  if (!device) return 0;
  const int32_t page = pages->FindPage(device, slot);
  return page < 0 ? 0 : page;
}

RECT CmbFacePaged::PageTextRect() {
  const CmbFacePagedLayout l = PagedLayout();
  return CmbPageTextRect(l.leftArrow, l.rightArrow);
}

// Leaves an eighth of the gap free at each side and a fifth of the arrow height above and below.
// Arrows ending at 20 and starting at 100 give text from 30 to 90.
RECT CmbPageTextRect(const RECT& leftArrow, const RECT& rightArrow) {
  const double gap = rightArrow.left - leftArrow.right;
  const double height = leftArrow.bottom - leftArrow.top;
  return CmbMakeRect(leftArrow.right + gap / 8, leftArrow.top + height / 5,
                     rightArrow.left - gap / 8, leftArrow.bottom - height / 5);
}
