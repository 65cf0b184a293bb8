// Copy Picture: the view's output layer drawn at zoom 1 over its content's bounds, as PNG
// (transparent where nothing is drawn) and as SVG, and put on the clipboard.
#include <cairo-svg.h>
#include <cairo.h>

#include <wx/event.h>

#include <algorithm>
#include <cmath>

#include "drawing/draw/root_dc.h"
#include "drawing/draw/scene_drawer.h"
#include "platform/gdi/gdi.h"
#include "shell/system/system.h"
#include "uikit/app/clipboard.h"
#include "views/base/graphic_view.h"

namespace {

constexpr int kCopyPicture = 33061;
// Room round the content for lines and frames drawn just outside the visuals' rectangles.
constexpr int32_t kMargin = 2;

// cairo calls this once per chunk, so it must add to the string behind `closure` and not replace
// it; that string has to outlive the surface that writes to it.
cairo_status_t Append(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

// Both formats go through the same draw pass. True means that at least one of them succeeded, not
// necessarily both; on false both strings are empty.
bool CcvRoot::RenderPicture(std::string& png, std::string& svg) {
  png.clear();
  svg.clear();
  CcdView* list = GetVisualList();
  CscSystem* system = GetSystem();
  if (!list || !system) return false;
  // Drawn at zoom 1 whatever the view shows; the view's own zoom comes back untouched.
  const double zoom = m_zoom;
  // The content bounds and the output layer are asked for while this holds. A return added before
  // the zoom is put back would leave the view at zoom 1.
  m_zoom = 1.0;
  RECT bounds{};
  GetContentBounds(bounds);
  bounds = RECT{bounds.left - kMargin, bounds.top - kMargin, bounds.right + kMargin,
                bounds.bottom + kMargin};
  // Content from 1 to 50 grows to -1 to 52 with the margin; the left is cut to 0, so the picture
  // is 52 wide.
  bounds.left = std::max<LONG>(bounds.left, 0);
  bounds.top = std::max<LONG>(bounds.top, 0);
  const int32_t w = std::max<int32_t>(1, bounds.right - bounds.left);
  const int32_t h = std::max<int32_t>(1, bounds.bottom - bounds.top);

  auto draw = [&](cairo_surface_t* surface, int technology) {
    HDC dc = GdiCreateSurfaceDC(surface, 96, technology);
    if (!dc) return false;
    CdwPrepareZoom(dc, 1.0);
    // Moves the top-left of the bounds to pixel 0,0: with bounds.left at 28, logical x 30 lands on
    // pixel 2.
    SetViewportOrgEx(dc, -bounds.left, -bounds.top, nullptr);
    CdwRoot drawer;
    drawer.GetDC().SetHDC(dc);
    drawer.SetZoom(1.0);
    drawer.SetSystem(system);
    drawer.SetList(list);
    drawer.GetDC().m_lineColour = m_linkColour;
    const bool drawn = drawer.GetDC().BeginDrawMetafile(system);
    if (drawn) {
      DrawOutputLayer(drawer, bounds);
      drawer.GetDC().EndDrawMetafile();
    }
    // The drawer is destroyed after the DC, so it lets go of the handle first.
    drawer.GetDC().SetHDC(nullptr);
    DeleteDC(dc);
    cairo_surface_flush(surface);
    return drawn;
  };

  bool made = false;
  cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  if (cairo_surface_status(image) == CAIRO_STATUS_SUCCESS && draw(image, DT_RASDISPLAY))
    made = cairo_surface_write_to_png_stream(image, Append, &png) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(image);

  cairo_surface_t* vector = cairo_svg_surface_create_for_stream(Append, &svg, w, h);
  if (cairo_surface_status(vector) == CAIRO_STATUS_SUCCESS && draw(vector, DT_METAFILE)) {
    // Finishing makes cairo write the rest of the SVG through Append; only then does the status
    // tell whether the whole stream went out.
    cairo_surface_finish(vector);
    made = made || cairo_surface_status(vector) == CAIRO_STATUS_SUCCESS;
  }
  cairo_surface_destroy(vector);
  m_zoom = zoom;
  if (!made) {
    png.clear();
    svg.clear();
  }
  return made;
}

bool CcvRoot::CopyPicture() {
  std::string png, svg;
  return RenderPicture(png, svg) && CaaCopyPictureToClipboard(png, svg);
}

void CcvRoot::BindPictureCommands() {
  Bind(wxEVT_MENU, [this](wxCommandEvent&) { CopyPicture(); }, kCopyPicture);
  Bind(wxEVT_UPDATE_UI, [](wxUpdateUIEvent& e) { e.Enable(true); }, kCopyPicture);
}
