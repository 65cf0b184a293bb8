#include "uikit/app/window_region.h"

#include <gtk/gtk.h>

#include "platform/gdi/gdi.h"

bool CaaSetWindowRgn(wxWindow& window, HRGN region) {
  GdkWindow* drawing = window.GTKGetDrawingWindow();
  if (!drawing || !gdk_window_is_visible(drawing)) return false;
  // GTK clips what it draws of a child window to its rectangle only; a window of the X
  // server's own takes the shape for both drawing and clicks.
  if (region && !gdk_window_ensure_native(drawing)) return false;
  const cairo_region_t* shape = region ? GdiGetRegion(region) : nullptr;
  gdk_window_shape_combine_region(drawing, shape, 0, 0);
  return true;
}
