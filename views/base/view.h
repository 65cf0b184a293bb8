#pragma once
// The base of every view of the document: a scrolled window whose total size is set in
// device pixels, with the conversions between device pixels and the logical units of the
// derived view's mapping. Every conversion prepares a measuring DC with the view's own
// OnPrepareDC first, so it follows the current zoom and scroll position.
#include <wx/window.h>

#include "platform/gdi/gdi_types.h"

class CcvView : public wxWindow {
 public:
  // `paneId` is the id other code finds the pane by (window ids stay below 32767 here).
  // Panes that never scroll pass no scroll bars in `scrollBars`.
  CcvView(wxWindow* parent, int paneId, long scrollBars = wxHSCROLL | wxVSCROLL);
  ~CcvView() override;

  // The mapping of a DC for this view: here the scroll origin only (one pixel per unit).
  virtual void OnPrepareDC(HDC dc);
  // Paints the view on a DC over its client area (device units); `deviceClip` is the
  // bounding box of the update region.
  virtual void OnDraw(HDC dc, const RECT& deviceClip) {}
  // Called after the window changed size, with the refit flag.
  virtual void OnSizeChanged(bool refit) {}
  // Paging of views that show their content in pages.
  virtual void PreviousPage() {}
  virtual void NextPage() {}

  void DPtoLPPoint(POINT& point);
  void DPtoLPRect(RECT& rect);
  void LPtoDPPoint(POINT& point);
  // Converted, then normalised.
  void LPtoDPRect(RECT& rect);
  void GetLogicalClientRect(RECT& rect);
  // The logical rectangle in device units, one pixel wider on every side, invalidated.
  void InvalidateLogicalRect(const RECT& rect, bool erase);
  void InvalidateDeviceRect(const RECT& rect, bool erase);

  // Scrolling (device pixels). The total size shows scroll bars where it exceeds the client.
  void SetScrollExtent(int32_t width, int32_t height);
  POINT GetScrollPosition() const { return POINT{m_position.x, m_position.y}; }
  void ScrollToPosition(POINT position);
  SIZE GetTotalSize() const { return SIZE{m_total.x, m_total.y}; }

  int GetPaneId() const { return m_paneId; }

  static int32_t ScreenPixelsX();
  static int32_t ScreenPixelsY();

 protected:
  // The scroll bars follow the total size and the client size; the position stays inside.
  void UpdateScrollBars();

 private:
  void OnPaint(wxPaintEvent& event);
  void OnSize(wxSizeEvent& event);
  void OnScroll(wxScrollWinEvent& event);
  void OnWheel(wxMouseEvent& event);
  // A measuring DC prepared with the view's mapping; the caller deletes it.
  HDC PreparedDC();

  int m_paneId;
  wxPoint m_total{0, 0};
  wxPoint m_position{0, 0};
};
