#pragma once
// A board's connection diagram for one page as a list of drawing steps in layout units: the
// board picture, the page arrows and text, wires, socket markers, plug pictures and the
// devices' visuals. The faces build the list; whoever holds the view's drawer paints it
// (the drawing layer installs that), and a GDI painter paints it onto any device context.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/gdi/gdi_types.h"

class CcdConnect;
class CdwRootDC;
class CsoEntity;

enum class CmbDiagramStep : int32_t {
  UnitFrame,    // prepare the context for layout units
  FacePicture,  // the connect part's face picture into the rectangle
  PinPicture,   // the connect part's plug picture `picture` into the rectangle
  LeftArrow,
  RightArrow,
  Text,        // the text centred in the rectangle
  Line,        // a polyline through the points
  Marker,      // the rectangle filled, then framed one unit wide
  Visual,      // the device's visual draws itself in the rectangle
  ClearMarks,  // the view's marks are cleared before the devices draw
};

struct CmbDiagramItem {
  CmbDiagramStep step = CmbDiagramStep::UnitFrame;
  RECT rect{};
  std::vector<POINT> points;
  COLORREF colour = 0;  // line, text and marker fill
  COLORREF frame = 0;   // marker frame
  int32_t picture = -1;
  CsoEntity* device = nullptr;
  bool selected = false;  // the selection mark, when the view has the device selected
  std::u16string text;
};

class CmbDiagram {
 public:
  void Add(CmbDiagramStep step) {
    CmbDiagramItem item;
    item.step = step;
    items.push_back(std::move(item));
  }
  void AddPicture(int32_t picture, const RECT& rect);
  void AddFacePicture(const RECT& rect);
  // The arrows and "page / count" between them.
  void AddPageControls(const RECT& left, const RECT& right, const RECT& text, int32_t page,
                       int32_t count);
  void AddLine(std::vector<POINT> points, COLORREF colour = 0);
  void AddMarker(const RECT& rect, COLORREF fill, COLORREF frame);
  void AddVisual(CsoEntity* device, const RECT& rect, bool selected);

  std::vector<CmbDiagramItem> items;
};

// Paints a diagram on the view's drawer. Nothing is installed until the drawing layer is,
// and then nothing is painted.
class CmbDiagramPainter {
 public:
  virtual ~CmbDiagramPainter() = default;
  virtual void Paint(CdwRootDC* drawer, CcdConnect* connect, const CmbDiagram& diagram) {}
};

CmbDiagramPainter& CmbPainter();
// Not owned; null restores the default. Answers the one installed before.
CmbDiagramPainter* CmbSetPainter(CmbDiagramPainter* painter);
// Whether one is installed (the start-up test asks; the defaults stay as they are).
bool CmbPainterInstalled();

// Paints the diagram with GDI, one layout unit a logical unit: pictures from the connect
// part, lines, markers, arrows and text; visuals are the caller's (`drawVisual`, may be null).
void CmbPaintDiagramGdi(HDC dc, CcdConnect* connect, const CmbDiagram& diagram,
                        void (*drawVisual)(HDC, const CmbDiagramItem&) = nullptr);
