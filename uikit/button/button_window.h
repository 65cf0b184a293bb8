#pragma once
// The window of a button that draws itself: it takes the place of a control of a dialog
// template (id, place, size, label, font, visibility, state and tab position), follows the
// mouse and keys as a push button does (hot under the pointer, pressed while held down on
// it, a click on release over it or on Space and Enter) and paints through the drawing
// layer: each paint draws the button's draw-item record into an off-screen image of the
// client area, which goes onto the screen whole.
#include <wx/control.h>

#include <functional>

#include "uikit/button/draw_item.h"

// The resolution owner-drawn pictures are drawn at: the screen's.
inline constexpr int kCaaOwnerDrawDpi = 96;

// Makes a window as a child of `parent` with the id, place and size given.
using CaaWindowMaker =
    std::function<bool(wxWindow* parent, wxWindowID id, const wxPoint& at, const wxSize& size)>;

// Creates `window` by `create` in the place of the control `item` of its parent (geometry,
// label, font, visibility, state, tab order and place in a sizer) and destroys the control;
// false when the window cannot be made.
bool CaaTakePlaceOf(wxWindow& window, wxWindow* item, const CaaWindowMaker& create);
bool CaaTakePlaceOf(wxControl& window, wxWindow* item, long style);

// Paints an owner-drawn picture of `size` at `at` of `dc`: `draw` draws it through the
// drawing layer into an off-screen image filled with `back`, its context holding `font` and
// the control colours (CaaPrepareControlDC), and the image goes onto `dc` whole.
void CaaPaintOwnerDrawn(wxDC& dc, const wxPoint& at, const wxSize& size, const wxColour& back,
                        const wxFont& font, const std::function<void(HDC dc)>& draw);

class CaaButtonWindow : public wxControl {
 public:
  CaaButtonWindow() = default;

  // Takes the place of the control `id` of `parent`, which is destroyed; false (nothing
  // changed) when the parent has no such control or the window cannot be made. True when
  // this window already stands there.
  bool TakeItemPlace(int id, wxWindow* parent);

  bool IsHot() const { return m_hot; }
  bool IsPressed() const { return m_pressed && m_hot; }
  bool AcceptsFocus() const override { return IsEnabled() && IsShown(); }

  // The state bits a paint shows now: pressed, disabled, focused, hot and default.
  UINT GetItemState() const;
  // Repaints; `erase` clears to the parent's background first (every paint does).
  void Invalidate(bool erase = true);

 protected:
  // Draws the whole client area from the record.
  virtual void DrawItem(const DRAWITEMSTRUCT& item) = 0;
  // Clicks arrive as wxEVT_BUTTON with the control's id.
  virtual void Click();
  wxSize DoGetBestSize() const override;

 private:
  void OnPaint(wxPaintEvent& event);
  void OnLeftDown(wxMouseEvent& event);
  void OnLeftUp(wxMouseEvent& event);
  void OnMotion(wxMouseEvent& event);
  void OnCaptureLost(wxMouseCaptureLostEvent& event);
  void OnKey(wxKeyEvent& event);
  void SetHot(bool hot);

  bool m_hot = false;
  bool m_pressed = false;
};
