/*
 * Builds a connection diagram as an ordered list of steps and paints such a list on a GDI device
 * context. The Add methods only append and the painting loop runs from first to last, so a later
 * item covers an earlier one where they overlap. One shared pointer selects the installed painter,
 * with a default that paints nothing behind it. The GDI routine does not consult that pointer, so
 * it can be called directly with a device context.
 */
#include "boards/faces/diagram.h"

#include <utility>

#include "boards/board/connect_access.h"
#include "media/items/media.h"
#include "media/picture/drawing_context.h"
#include "platform/gdi/gdi.h"

namespace {

CmbDiagramPainter gDefaultPainter;
// Null means that gDefaultPainter is in use, so CmbPainter has a valid object to return before
// anything is installed.
CmbDiagramPainter* gPainter = nullptr;

constexpr COLORREF kPictureBackground = 0xFFFFFF;

void DrawPicture(HDC dc, CaaMedia* picture, const RECT& rect) {
  if (!picture) return;
  CaaDC context(dc);
  picture->DrawTransparent(context, rect, false, false, kPictureBackground);
}

void DrawChevron(HDC dc, const RECT& r, bool left) {
  // The upright side and the tip swap with `left`. For a rectangle {10, 5, 25, 35} midY is 20, and
  // a left arrow runs (25, 5), (10, 20), (25, 35).
  const LONG midY = (r.top + r.bottom) / 2;
  const POINT points[3] = {{left ? r.right : r.left, r.top},
                           {left ? r.left : r.right, midY},
                           {left ? r.right : r.left, r.bottom}};
  HBRUSH brush = CreateSolidBrush(0);
  HGDIOBJ oldBrush = SelectObject(dc, brush);
  HPEN pen = CreatePen(PS_SOLID, 1, 0);
  HGDIOBJ oldPen = SelectObject(dc, pen);
  Polygon(dc, points, 3);
  // The old pen and brush go back first, because a GDI object must not be deleted while it is
  // selected into a context.
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  DeleteObject(pen);
  DeleteObject(brush);
}

void DrawLine(HDC dc, const CmbDiagramItem& item) {
  if (item.points.size() < 2) return;
  HPEN pen = CreatePen(PS_SOLID, 1, item.colour);
  HGDIOBJ old = SelectObject(dc, pen);
  Polyline(dc, item.points.data(), static_cast<int>(item.points.size()));
  SelectObject(dc, old);
  DeleteObject(pen);
}

void DrawMarker(HDC dc, const CmbDiagramItem& item) {
  HBRUSH fill = CreateSolidBrush(item.colour);
  // The fill comes before the frame, since FrameRect draws its border inside the same rectangle
  // and a later fill would cover it.
  FillRect(dc, &item.rect, fill);
  DeleteObject(fill);
  HBRUSH frame = CreateSolidBrush(item.frame);
  FrameRect(dc, &item.rect, frame);
  DeleteObject(frame);
}

void DrawText(HDC dc, const CmbDiagramItem& item) {
  // DrawTextW takes a writable rectangle, so it gets a copy. DT_VCENTER works only together with
  // DT_SINGLELINE.
  RECT rect = item.rect;
  const COLORREF oldColour = SetTextColor(dc, item.colour);
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  DrawTextW(dc, item.text.c_str(), static_cast<int>(item.text.size()), &rect,
            DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  SetBkMode(dc, oldMode);
  SetTextColor(dc, oldColour);
}

CmbDiagramItem Item(CmbDiagramStep step, const RECT& rect = RECT{}) {
  CmbDiagramItem item;
  item.step = step;
  item.rect = rect;
  return item;
}

}  // namespace

void CmbDiagram::AddPicture(int32_t picture, const RECT& rect) {
  CmbDiagramItem item = Item(CmbDiagramStep::PinPicture, rect);
  item.picture = picture;
  items.push_back(std::move(item));
}

void CmbDiagram::AddFacePicture(const RECT& rect) {
  items.push_back(Item(CmbDiagramStep::FacePicture, rect));
}

void CmbDiagram::AddPageControls(const RECT& left, const RECT& right, const RECT& text,
                                 int32_t page, int32_t count) {
  items.push_back(Item(CmbDiagramStep::LeftArrow, left));
  items.push_back(Item(CmbDiagramStep::RightArrow, right));
  CmbDiagramItem label = Item(CmbDiagramStep::Text, text);
  // std::to_string yields plain ASCII, so widening unit by unit is exact. Page 2 of 3 reads "2 /
  // 3"; the page is shown as passed, with nothing added to it.
  const std::string digits = std::to_string(page) + " / " + std::to_string(count);
  label.text.assign(digits.begin(), digits.end());
  items.push_back(std::move(label));
}

void CmbDiagram::AddLine(std::vector<POINT> points, COLORREF colour) {
  CmbDiagramItem item = Item(CmbDiagramStep::Line);
  item.points = std::move(points);
  item.colour = colour;
  items.push_back(std::move(item));
}

void CmbDiagram::AddMarker(const RECT& rect, COLORREF fill, COLORREF frame) {
  CmbDiagramItem item = Item(CmbDiagramStep::Marker, rect);
  item.colour = fill;
  item.frame = frame;
  items.push_back(std::move(item));
}

void CmbDiagram::AddVisual(CsoEntity* device, const RECT& rect, bool selected) {
  CmbDiagramItem item = Item(CmbDiagramStep::Visual, rect);
  // Only the pointer is kept, so the diagram must not be painted once the device is gone.
  item.device = device;
  item.selected = selected;
  items.push_back(std::move(item));
}

CmbDiagramPainter& CmbPainter() {
  return gPainter ? *gPainter : gDefaultPainter;
}

CmbDiagramPainter* CmbSetPainter(CmbDiagramPainter* painter) {
  // The old pointer is returned so that a caller can put it back later. The new painter has to
  // outlive its time as the installed one, as only its address is stored.
  CmbDiagramPainter* old = gPainter;
  gPainter = painter;
  return old;
}

void CmbPaintDiagramGdi(HDC dc, CcdConnect* connect, const CmbDiagram& diagram,
                        void (*drawVisual)(HDC, const CmbDiagramItem&)) {
  if (!dc) return;
  CmbConnectAccess& part = CmbConnect();
  for (const CmbDiagramItem& item : diagram.items) {
    switch (item.step) {
      case CmbDiagramStep::FacePicture:
        DrawPicture(dc, part.FacePicture(connect), item.rect);
        break;
      case CmbDiagramStep::PinPicture:
        DrawPicture(dc, part.PinPicture(connect, item.picture), item.rect);
        break;
      case CmbDiagramStep::LeftArrow:
      case CmbDiagramStep::RightArrow:
        DrawChevron(dc, item.rect, item.step == CmbDiagramStep::LeftArrow);
        break;
      case CmbDiagramStep::Text:
        DrawText(dc, item);
        break;
      case CmbDiagramStep::Line:
        DrawLine(dc, item);
        break;
      case CmbDiagramStep::Marker:
        DrawMarker(dc, item);
        break;
      case CmbDiagramStep::Visual:
        if (drawVisual) drawVisual(dc, item);
        break;
      // These two steps need the view's drawer, which this routine does not have. CmbDrawerPainter
      // carries them out itself and leaves them out of the lists it sends here.
      case CmbDiagramStep::UnitFrame:
      case CmbDiagramStep::ClearMarks:
        break;
    }
  }
}

bool CmbPainterInstalled() { return gPainter != nullptr; }
