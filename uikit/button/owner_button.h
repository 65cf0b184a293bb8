#pragma once
// The push button of the program's dialogs that draws itself: the platform's push-button
// frame in its state (normal, hot under the mouse, pressed, disabled, default) and over it a
// face that the variants replace. The frame comes from the toolkit's renderer, so it follows
// the desktop theme; the face is painted through the GDI layer on the paint's cairo context.
// A button takes the place of a control of a dialog template (its id, place, size, label,
// visibility and state), so templates keep their control ids and geometry.
#include <wx/control.h>

#include <cstdint>

#include "platform/gdi/gdi.h"
#include "uikit/app/visual_style.h"
#include "uikit/app/wx_fonts.h"

class CaaMedia;
class wxFont;

class CwactButton : public wxControl {
 public:
  CwactButton() = default;
  // Closes the button's theme.
  ~CwactButton() override;

  // Takes the place of the control `id` of `parent`, which is destroyed; false (nothing
  // changed) when the parent has no such control or the button cannot be made.
  virtual bool SubclassItem(int id, wxWindow* parent);

  // The owner's settings: a focus rectangle at all; the frame always; with the frame flag
  // cleared, the frame only while the mouse is over the button.
  bool m_showFocus = false;
  bool m_frame = true;
  bool m_frameWhenHot = false;

  bool IsHot() const { return m_hot; }
  bool IsPressed() const { return m_pressed && m_hot; }

  bool AcceptsFocus() const override { return IsEnabled() && IsShown(); }

  // The button's theme, opened when it takes its control's place and again when the
  // desktop's colours or theme change; null: the classic frame.
  HTHEME OpenTheme();
  void CloseTheme();
  HTHEME GetTheme() const { return m_theme; }
  // The themed part state and the classic frame state the button paints with now.
  int GetPartState() const;
  unsigned GetFrameState() const;

 protected:
  wxSize DoGetBestSize() const override;
  // The face inside the frame; the plain button draws its label centred.
  virtual void DrawFace(HDC dc, const RECT& content);

 private:
  void OnPaint(wxPaintEvent& event);
  void OnLeftDown(wxMouseEvent& event);
  void OnLeftUp(wxMouseEvent& event);
  void OnMotion(wxMouseEvent& event);
  void OnCaptureLost(wxMouseCaptureLostEvent& event);
  void OnKey(wxKeyEvent& event);
  void SetHot(bool hot);
  void Click();

  bool m_hot = false;
  bool m_pressed = false;
  HTHEME m_theme = nullptr;
};

// A button that shows a picture of the media library: the content filled with the
// background colour (unless none), then the picture fitted into it with its shape kept. The
// button does not own the item.
class CwactButtonMedia : public CwactButton {
 public:
  void SetMedia(CaaMedia* media);
  CaaMedia* GetMedia() const { return m_media; }

  static constexpr COLORREF kNoBackground = 0xFFFFFFFF;

  CaaMedia* m_media = nullptr;
  COLORREF m_background = kNoBackground;
  bool m_drawOption = true;

 protected:
  void DrawFace(HDC dc, const RECT& content) override;
};
