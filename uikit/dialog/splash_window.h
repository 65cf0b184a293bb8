#pragma once
// The library's splash window: a borderless window showing one bitmap resource centred over
// its parent for three seconds, or until a key or mouse button is pressed anywhere in the
// program (the application passes its events through PreTranslateAppMessage). The program
// shows its own splash (the one of the About box) and never enables this one.
#include <wx/frame.h>
#include <wx/timer.h>

#include <cstdint>

#include "base/routines/bitmap.h"

class CwaSplash : public wxFrame {
 public:
  static constexpr int kTimerId = 1;
  static constexpr int kShowMs = 3000;

  static void EnableSplash(uint32_t bitmapId, bool enabled);
  // Nothing when the splash is not enabled or one is open already.
  static void ShowSplash(wxWindow* parent);
  static void HideSplash();
  // A mouse button or key pressed while the splash is open closes it; true when the event
  // was used so.
  static bool PreTranslateAppMessage(const wxEvent& event);
  // The splash on the screen, or null.
  static CwaSplash* GetOpen() { return s_open; }

  ~CwaSplash() override;

 private:
  CwaSplash() = default;
  bool Create(wxWindow* parent);
  void OnPaint(wxPaintEvent& event);

  CxxBitmap m_bitmap;
  wxTimer m_timer{this, kTimerId};

  static inline uint16_t s_bitmapId = 0;
  static inline bool s_enabled = false;
  static inline CwaSplash* s_open = nullptr;
};
