#pragma once
// The folder chooser's grid: equal cells of pictures and names that scroll by rows, a click
// selects (the selection an inverted frame whose outer line blinks), and the parent hears
// of every click and double click as a button command of the grid's id (int 0 and 1).
#include <wx/timer.h>
#include <wx/window.h>

#include <cstdint>

#include "uikit/dialog/dir_items.h"

class CaaDirCtrl : public wxWindow {
 public:
  static constexpr int kBlinkTimerId = 1;
  // The command's int: a click or a double click.
  static constexpr int kClicked = 0;
  static constexpr int kDoubleClicked = 1;

  CaaDirCtrl() = default;
  CaaDirCtrl(wxWindow* parent, wxWindowID id);
  bool Create(wxWindow* parent, wxWindowID id);
  ~CaaDirCtrl() override;

  void SetItems(CaaDirObjV* items) { m_items = items; }
  bool MeasureItems();
  // Lays the items out in the client area; `firstChanged` is the first item whose cell
  // moved (-1 when none). True when anything changed.
  bool Relayout(int32_t* firstChanged = nullptr);
  bool UpdateScrollInfo();
  bool ScrollToItem(int32_t index);
  // Adds the vertical scroll bar to the window's style when it lacks one.
  void EnsureScrollBar();
  // The scroll position and the top item, without scrolling the picture.
  void SetScrollRow(int32_t row);
  void StartBlink();
  int32_t GetTopItem() const { return m_topItem; }

  // Rows, for the scroll bar: the pixel offset of a row, the row at a pixel offset, the
  // first item of a row, and the row of an item.
  int32_t RowOffset(int32_t row) const;
  int32_t RowAt(int32_t y) const;
  int32_t FirstItemOfRow(int32_t row) const;
  int32_t RowOfItem(int32_t index) const;
  int32_t RowCount() const;

 private:
  void SetPosition(int32_t row);
  void OnPaint(wxPaintEvent& event);
  void OnScroll(wxScrollWinEvent& event);
  void OnWheel(wxMouseEvent& event);
  void OnButton(wxMouseEvent& event, int kind);
  void OnTimer(wxTimerEvent& event);
  void OnSize(wxSizeEvent& event);
  RECT ClientRect() const;
  // A context on the window's screen for measuring (cairo over a scratch image).
  template <class Use>
  void WithMeasureDC(Use use);

  CaaDirObjV* m_items = nullptr;
  int32_t m_topItem = 0;
  wxTimer m_blink{this, kBlinkTimerId};
  int32_t m_ticks = 0;
  int32_t m_wheelRemainder = 0;
};
