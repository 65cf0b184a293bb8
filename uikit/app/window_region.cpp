#include "uikit/app/window_region.h"

#include <gtk/gtk.h>

#include "platform/gdi/gdi.h"

void CaaSetWindowRgn(wxWindow& window, HRGN region) {
  GdkWindow* drawing = window.GTKGetDrawingWindow();
  if (!drawing) return;
  const cairo_region_t* shape = region ? GdiGetRegion(region) : nullptr;
  gdk_window_shape_combine_region(drawing, shape, 0, 0);
}
