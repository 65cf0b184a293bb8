#pragma once
// A window region on a child window: the pixels outside it are not the window's, so the
// window below shows through there and takes the clicks.
#include <wx/window.h>

#include "platform/gdi/gdi_types.h"

// The region (or none: the whole window) becomes the window's shape; the window keeps no
// reference to it. False while the window has no window of the display yet (before it is
// first shown): set it again then.
bool CaaSetWindowRgn(wxWindow& window, HRGN region);
