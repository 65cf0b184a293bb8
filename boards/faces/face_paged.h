#pragma once
// The connection diagram of an add-on board whose devices sit on a page grid of their own:
// finding a device's page, turning pages, and the diagram and device places of a board whose
// devices wire to sockets. The board faces supply their page class, their rectangles, and
// what a device's place looks like.
#include <cstdint>
#include <memory>
#include <vector>

#include "boards/faces/face_addon.h"
#include "boards/faces/pages.h"
#include "scene/objects/entity.h"

// Where a pin's socket lies on a board picture: the wire end, a second point and a marker.
struct CmbFaceSocket {
  double x0, y0;
  double x1, y1;
  double x, bottom, width, height;  // the marker rectangle, y downwards
};

using CmbSocketOf = bool (*)(int32_t pin, CmbFaceSocket& socket);

// How a board whose devices wire to sockets places a device: the rectangle of its slot, the
// two points its wire leaves that rectangle by, the device's anchors in a slot of `unitsWide`
// by `unitsHigh` (x from the left, y from the bottom), and the plug picture that shows the
// socket in place of a marker (-1: the marker, filled black and framed white).
struct CmbSocketWiring {
  RECT (*slotRect)(int32_t slot);
  void (*wireStart)(const RECT& rect, POINT& first, POINT& second);
  double unitsWide, unitsHigh;
  double anchor1x, anchor1y, anchor2x, anchor2y;
  int32_t leadPicture = -1;
};

class CmbFacePaged : public CmbFaceAddOn {
 public:
  explicit CmbFacePaged(int32_t boardId) : CmbFaceAddOn(boardId) {}

  // The micro:bit's own paging is not used.
  CsoEntity* FindNextDevice(CcdConnect* connect, int32_t firstPin) override { return nullptr; }
  std::vector<CsoEntity*> PageDevices(CcdConnect* connect) override { return {}; }
  int32_t PageStartPin(CcdConnect* connect, int32_t page) override { return 0; }

  bool IsVisualOnPage(CcdConnect* connect, const CsvRoot* visual) override;
  int32_t NextPage(CcdConnect* connect, int32_t page) override;
  int32_t PreviousPage(CcdConnect* connect, int32_t page) override;
  int32_t FindDevicePage(CcdConnect* connect, int32_t pin, int32_t& slot) override;

  // The page grid built from the part.
  std::unique_ptr<CmbFaceConnectPages> BuildPages(CcdConnect* connect);
  // The slot of a device that is on some page; false when it is on none.
  bool FindDeviceSlot(CcdConnect* connect, const CsoEntity* device, int32_t& slot);
  // The text "%d / %d" of the page count lies between the arrows, shrunk by an eighth of
  // the gap between them and a fifth of their height.
  RECT PageTextRect();

  // The start of every page's diagram: the unit frame, the board picture (the face picture,
  // or plug picture `boardPicture`), the page controls when more than one page is used, and
  // the view's marks cleared.
  void BeginDiagram(CmbDiagram& diagram, const CmbFaceConnectPages& pages, int32_t current,
                    int32_t boardPicture = -1);
  // The whole diagram of a socket board: its start, the sockets of the devices on other
  // pages marked, then every device of the page with its wire to its socket, the socket and
  // the device's plug picture 0.
  CmbDiagram SocketDiagram(CcdConnect* connect, bool showSelection,
                           const CmbFaceConnectPages& pages, CmbSocketOf socketOf,
                           const CmbSocketWiring& wiring, int32_t boardPicture = -1);
  // A socket board's device in its slot, its pin at its socket's wire end; not shown when it
  // is on no page or its pin has no socket.
  void SocketDeviceLayout(CcdConnect* connect, CsoEntity* device, CmbDeviceLayout& layout,
                          CmbSocketOf socketOf, const CmbSocketWiring& wiring);

 protected:
  virtual std::unique_ptr<CmbFaceConnectPages> MakePages() = 0;
};

// Every device with a visual on the used pages other than `current` ("shown elsewhere").
template <class Visit>
void CmbForDevicesElsewhere(const CmbFaceConnectPages& pages, int32_t current, Visit visit) {
  const int32_t used = pages.UsedPageCount();
  for (int32_t page = 0; page < used; ++page) {
    if (page == current) continue;
    for (int32_t slot = 0; slot < pages.SlotsPerPage(); ++slot)
      if (CsoEntity* device = pages.GetEntry(page, slot))
        if (device->GetConnectVisual()) visit(device);
  }
}

// A device shown on another page keeps its pin marked: the socket's short line and its
// marker, filled black and framed white.
void CmbMarkSocketsElsewhere(CmbDiagram& diagram, const CmbFaceConnectPages& pages, int32_t current,
                             CmbSocketOf socketOf);

// floor(v + 0.5) as a layout coordinate.
int32_t CmbLayoutRound(double v);
RECT CmbMakeRect(double left, double top, double right, double bottom);
POINT CmbMakePoint(double x, double y);
// The marker rectangle of a socket.
RECT CmbSocketMarker(const CmbFaceSocket& socket);
// A square of `side` centred on a point.
RECT CmbSquareAt(const POINT& centre, int32_t side);
// Between two page arrows, shrunk by an eighth of the gap and a fifth of their height.
RECT CmbPageTextRect(const RECT& leftArrow, const RECT& rightArrow);
