#pragma once
// A window region on a child window: the pixels outside it are not the window's, so the
// window below shows through there and takes the clicks.
#include <wx/window.h>

#include "platform/gdi/gdi_types.h"

// The region (or none: the whole window) becomes the window's shape; the window keeps no
// reference to it.
void CaaSetWindowRgn(wxWindow& window, HRGN region);
