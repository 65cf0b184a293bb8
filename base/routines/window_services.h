#pragma once
// Window-bound calls of the routines that the UI services do not cover: the main window's
// z-order, cursor clipping and the beep. The application installs the real ones; with none
// installed the calls do nothing.
#include "platform/gdi/gdi_types.h"

class AaWindowServices {
 public:
  virtual ~AaWindowServices() = default;
  virtual void BringWindowToTop(HWND window) {}
  // The window's last active popup, or the window itself when it has none.
  virtual HWND GetLastActivePopup(HWND window) { return window; }
  // Null: the cursor may go anywhere.
  virtual void ClipCursor(const RECT* screenRect) {}
  // The window's client area in screen coordinates; false when unknown.
  virtual bool GetClientScreenRect(HWND window, RECT* out) { return false; }
  virtual void Beep(unsigned type) {}
};

AaWindowServices& AaWindows();
// Null restores the defaults; answers the services installed before. The caller keeps
// ownership.
AaWindowServices* AaSetWindowServices(AaWindowServices* services);
