// Device contexts: creation, saved states, selected objects, mapping and device caps.
#include <cairo-pdf.h>

#include <algorithm>
#include <cmath>

#include "platform/gdi/gdi_internal.h"

namespace {

// Copied into a DC at creation, so a change affects later screen DCs, and memory DCs made without
// a reference DC, but not existing ones.
int g_screen_dpi = 96;
// The size a screen DC reports. Its surface is really 1x1, which is why RopPixels also limits
// itself to the pixels held.
constexpr int kScreenWidth = 1920;
constexpr int kScreenHeight = 1080;

// Starts with the stock objects selected. The state owns one reference to each, taken by
// GdiStateRetain and given back in DeleteDC.
GdiDC* NewDC(GdiDC::Kind kind) {
  auto* dc = new GdiDC;
  dc->kind = kind;
  cairo_matrix_init_identity(&dc->base);
  dc->state.pen = GdiCheck(GetStockObject(BLACK_PEN), OBJ_PEN);
  dc->state.brush = GdiCheck(GetStockObject(WHITE_BRUSH), OBJ_BRUSH);
  dc->state.font = GdiCheck(GetStockObject(SYSTEM_FONT), OBJ_FONT);
  dc->state.palette = GdiCheck(GetStockObject(DEFAULT_PALETTE), OBJ_PAL);
  GdiStateRetain(dc->state);
  return dc;
}

void AttachCairo(GdiDC* dc, cairo_surface_t* surface) {
  if (dc->cr) cairo_destroy(dc->cr);
  // The new context holds its own reference to the surface. A null surface leaves the DC without a
  // context.
  dc->cr = surface ? cairo_create(surface) : nullptr;
}

// Extents of the fixed mapping modes: logical units per inch, y upwards.
bool FixedModeUnits(int mode, int* per_inch_times_10) {
  // Writes the units per inch times ten, which keeps 25.4 mm whole: MM_LOMETRIC has 254 tenths of
  // a millimetre per inch, so 2540. For other modes it returns false and leaves the output alone.
  switch (mode) {
    case MM_LOMETRIC:
      *per_inch_times_10 = 2540;
      return true;
    case MM_HIMETRIC:
      *per_inch_times_10 = 25400;
      return true;
    case MM_LOENGLISH:
      *per_inch_times_10 = 1000;
      return true;
    case MM_HIENGLISH:
      *per_inch_times_10 = 10000;
      return true;
    case MM_TWIPS:
      *per_inch_times_10 = 14400;
      return true;
    default:
      return false;
  }
}

// Device pixels per logical unit on each axis. At 96 dpi MM_LOMETRIC gives 960 / 2540, about
// 0.378, so 254 units span 96 pixels; y is negated because these modes count upwards. A zero
// window extent falls back to 1 to avoid the division.
void PageScale(const GdiDC* dc, double* sx, double* sy) {
  const GdiState& s = dc->state;
  int units = 0;
  if (s.map_mode == MM_TEXT) {
    *sx = *sy = 1;
  } else if (FixedModeUnits(s.map_mode, &units)) {
    *sx = dc->dpi * 10.0 / units;
    *sy = -*sx;
  } else {
    *sx = s.window_ext.cx ? double(s.viewport_ext.cx) / s.window_ext.cx : 1;
    *sy = s.window_ext.cy ? double(s.viewport_ext.cy) / s.window_ext.cy : 1;
    if (s.map_mode == MM_ISOTROPIC) {
      // Both axes take the smaller scale but keep their own sign: 2 and -0.5 become 0.5 and -0.5,
      // so the picture fits without distortion or losing its flip.
      double m = std::min(std::fabs(*sx), std::fabs(*sy));
      *sx = std::copysign(m, *sx);
      *sy = std::copysign(m, *sy);
    }
  }
}

}  // namespace

GdiDC* GdiCheckDC(HDC dc) {
  return dc && dc->magic == kGdiDcMagic ? dc : nullptr;
}

// Call once on a state that was just copied member by member. The copy gains its own object
// references and its own clip region, so either state can be released without harming the other.
void GdiStateRetain(GdiState& s) {
  GdiRetain(s.pen);
  GdiRetain(s.brush);
  GdiRetain(s.font);
  GdiRetain(s.palette);
  if (s.clip) s.clip = cairo_region_copy(s.clip);
}

// Object pointers are left in place after their references are gone, so the state has to be
// overwritten or discarded next.
void GdiStateRelease(GdiState& s) {
  GdiRelease(s.pen);
  GdiRelease(s.brush);
  GdiRelease(s.font);
  GdiRelease(s.palette);
  if (s.clip) cairo_region_destroy(s.clip);
  s.clip = nullptr;
}

cairo_matrix_t GdiLogicalToDevice(const GdiDC* dc) {
  const GdiState& s = dc->state;
  double sx, sy;
  PageScale(dc, &sx, &sy);
  cairo_matrix_t page;
  // The offset makes the window origin land on the viewport origin: with scale 2, window origin 10
  // and viewport origin 5 it is 5 - 20 = -15, and 10 * 2 - 15 = 5.
  cairo_matrix_init(&page, sx, 0, 0, sy, s.viewport_org.x - s.window_org.x * sx,
                    s.viewport_org.y - s.window_org.y * sy);
  // The world transform counts in the advanced mode alone; otherwise the page mapping is the whole
  // story.
  if (s.graphics_mode != GM_ADVANCED) return page;
  cairo_matrix_t world, result;
  cairo_matrix_init(&world, s.world.eM11, s.world.eM12, s.world.eM21, s.world.eM22, s.world.eDx,
                    s.world.eDy);
  // Cairo applies the first factor first: world, then page. Swapping them would scale world
  // offsets wrongly.
  cairo_matrix_multiply(&result, &world, &page);
  return result;
}

void GdiToDevice(const GdiDC* dc, double x, double y, double* dx, double* dy) {
  cairo_matrix_t m = GdiLogicalToDevice(dc);
  cairo_matrix_transform_point(&m, &x, &y);
  *dx = x;
  *dy = y;
}

// Halves round towards larger values on both sides of zero: 2.5 gives 3 and -2.5 gives -2.
// Rounding away from zero would make shapes change size as they cross the origin.
void GdiToDeviceRounded(const GdiDC* dc, double x, double y, double* dx, double* dy) {
  GdiToDevice(dc, x, y, dx, dy);
  *dx = std::floor(*dx + 0.5);
  *dy = std::floor(*dy + 0.5);
}

cairo_rectangle_int_t GdiDeviceBounds(const GdiDC* dc) {
  if (dc->kind == GdiDC::Kind::kMemory) {
    if (!dc->bitmap) return {0, 0, 1, 1};
    return {0, 0, dc->bitmap->width, dc->bitmap->height};
  }
  // A metafile has no real edges, so it gets a huge square around the origin, small enough for its
  // edges to fit in an int.
  if (dc->kind == GdiDC::Kind::kMetafile) return {-(1 << 28), -(1 << 28), 1 << 29, 1 << 29};
  return {0, 0, dc->width, dc->height};
}

// Takes its own reference, so the caller still has to drop the one it holds. A technology of 0
// keeps the value chosen from the surface type.
HDC GdiCreateSurfaceDC(cairo_surface_t* surface, int dpi, int technology) {
  if (!surface || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) return nullptr;
  GdiDC* dc = NewDC(GdiDC::Kind::kSurface);
  dc->dpi = dpi > 0 ? dpi : 96;
  dc->surface = cairo_surface_reference(surface);
  switch (cairo_surface_get_type(surface)) {
    case CAIRO_SURFACE_TYPE_IMAGE:
      dc->technology = DT_RASDISPLAY;
      dc->width = cairo_image_surface_get_width(surface);
      dc->height = cairo_image_surface_get_height(surface);
      break;
    case CAIRO_SURFACE_TYPE_RECORDING: {
      dc->technology = DT_METAFILE;
      cairo_rectangle_t extents;
      // Fails for an unbounded recording, which then gets a nominal size of 65536 each way.
      if (cairo_recording_surface_get_extents(surface, &extents)) {
        dc->width = int(extents.width);
        dc->height = int(extents.height);
      } else {
        dc->width = dc->height = 1 << 16;
      }
      break;
    }
    default:
      dc->technology = DT_RASPRINTER;
      dc->width = dc->height = 1 << 16;
      break;
  }
  if (technology) dc->technology = technology;
  AttachCairo(dc, surface);
  return dc;
}

HDC GdiCreatePageDC(int width, int height, int dpi) {
  if (width <= 0 || height <= 0) return nullptr;
  const cairo_rectangle_t extents{0, 0, double(width), double(height)};
  cairo_surface_t* page = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &extents);
  HDC dc = GdiCreateSurfaceDC(page, dpi, DT_RASPRINTER);
  // The DC keeps the page alive through its own reference. If no DC could be made, this frees the
  // surface.
  cairo_surface_destroy(page);
  return dc;
}

HDC GdiCreateCairoDC(cairo_t* cr, int width, int height, int dpi) {
  if (!cr || cairo_status(cr) != CAIRO_STATUS_SUCCESS) return nullptr;
  GdiDC* dc = NewDC(GdiDC::Kind::kCairo);
  dc->dpi = dpi > 0 ? dpi : 96;
  dc->width = width;
  dc->height = height;
  dc->cr = cairo_reference(cr);
  // Keeps the transformation the caller's context already had, so that it is not lost among the
  // DC's own mapping. This context is shared, not created here.
  cairo_get_matrix(cr, &dc->base);
  dc->surface = cairo_surface_reference(cairo_get_target(cr));
  return dc;
}

void GdiSetTechnology(HDC handle, int technology) {
  GdiDC* dc = GdiCheckDC(handle);
  if (dc) dc->technology = technology;
}

// The surface is borrowed: callers must not destroy it, and for a memory DC it changes when
// another bitmap is selected.
cairo_surface_t* GdiGetSurface(HDC handle) {
  GdiDC* dc = GdiCheckDC(handle);
  if (!dc) return nullptr;
  if (dc->kind == GdiDC::Kind::kMemory) return dc->bitmap ? dc->bitmap->surface : nullptr;
  return dc->surface;
}

void GdiSetScreenDpi(int dpi) {
  if (dpi > 0) g_screen_dpi = dpi;
}

HDC GetDC(HWND) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1);
  HDC dc = GdiCreateSurfaceDC(s, g_screen_dpi, DT_RASDISPLAY);
  cairo_surface_destroy(s);
  if (dc) {
    // Set after creation, so the reported size replaces the 1x1 taken from the image. GdiGetPixels
    // still accepts this kind.
    dc->kind = GdiDC::Kind::kScreen;
    dc->width = kScreenWidth;
    dc->height = kScreenHeight;
  }
  return dc;
}

int ReleaseDC(HWND, HDC dc) {
  // GetDC makes a new DC on each call, so releasing one means deleting it.
  return DeleteDC(dc);
}

HDC CreateCompatibleDC(HDC handle) {
  GdiDC* like = GdiCheckDC(handle);
  GdiDC* dc = NewDC(GdiDC::Kind::kMemory);
  // The reference DC supplies nothing but its resolution; a null or unknown handle means the
  // screen's.
  dc->dpi = like ? like->dpi : g_screen_dpi;
  dc->technology = DT_RASDISPLAY;
  // A fresh memory DC holds the stock 1x1 monochrome bitmap, as GDI's does.
  dc->bitmap = static_cast<GdiBitmap*>(GdiCheck(GdiStockBitmap(), OBJ_BITMAP));
  GdiRetain(dc->bitmap);
  AttachCairo(dc, dc->bitmap ? dc->bitmap->surface : nullptr);
  return dc;
}

BOOL DeleteDC(HDC handle) {
  GdiDC* dc = GdiCheckDC(handle);
  if (!dc) return FALSE;
  // Saved states that were never restored hold references of their own and have to be released
  // too.
  for (GdiState& s : dc->saved) GdiStateRelease(s);
  GdiStateRelease(dc->state);
  if (dc->bitmap) {
    // Must happen while the DC's reference still keeps the bitmap alive, as the release below may
    // be the last.
    dc->bitmap->ExportBits();
    GdiRelease(dc->bitmap);
  }
  if (dc->cr) cairo_destroy(dc->cr);
  if (dc->surface) {
    cairo_surface_flush(dc->surface);
    cairo_surface_destroy(dc->surface);
  }
  // Clears the mark that GdiCheckDC looks for before the memory is given back.
  dc->magic = 0;
  delete dc;
  return TRUE;
}

void GdiSetRasterCaps(HDC handle, int caps) {
  // Negative values collapse to -1, which makes GetDeviceCaps report its default set; 0 is a real
  // value meaning no capabilities.
  if (GdiDC* dc = GdiCheckDC(handle)) dc->rasterCaps = caps < 0 ? -1 : caps;
}

int GetDeviceCaps(HDC handle, int index) {
  GdiDC* dc = GdiCheckDC(handle);
  if (!dc) return 0;
  cairo_rectangle_int_t b = GdiDeviceBounds(dc);
  switch (index) {
    case TECHNOLOGY:
      return dc->technology;
    case LOGPIXELSX:
    case LOGPIXELSY:
      return dc->dpi;
    case HORZRES:
      return b.width;
    case VERTRES:
      return b.height;
    case PHYSICALWIDTH:
      return b.width;
    case PHYSICALHEIGHT:
      return b.height;
    case HORZSIZE:
      // Pixels to whole millimetres, rounded: 1920 pixels at 96 dpi give 1920 * 25.4 / 96 = 508.
      return int(b.width * 25.4 / dc->dpi + 0.5);
    case VERTSIZE:
      return int(b.height * 25.4 / dc->dpi + 0.5);
    case BITSPIXEL:
      return dc->kind == GdiDC::Kind::kMemory && dc->bitmap && dc->bitmap->mono ? 1 : 32;
    case PLANES:
      return 1;
    case NUMCOLORS:
      return -1;
    case SIZEPALETTE:
      return 0;
    case RASTERCAPS:
      if (dc->rasterCaps >= 0) return dc->rasterCaps;
      return RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_STRETCHBLT | RC_STRETCHDIB;
    default:
      return 0;
  }
}

// Returns the new depth, which doubles as the 1-based level for RestoreDC. The selected bitmap is
// kept outside the state, so saving does not cover it.
int SaveDC(HDC handle) {
  GdiDC* dc = GdiCheckDC(handle);
  if (!dc) return 0;
  GdiState copy = dc->state;
  GdiStateRetain(copy);
  dc->saved.push_back(copy);
  return int(dc->saved.size());
}

BOOL RestoreDC(HDC handle, int saved) {
  GdiDC* dc = GdiCheckDC(handle);
  if (!dc) return FALSE;
  int depth = int(dc->saved.size());
  // Negative values count back from the top: with three saved states, -1 means level 3 and -3
  // level 1. A level out of range fails before anything changes.
  int target = saved < 0 ? depth + saved + 1 : saved;
  if (target < 1 || target > depth) return FALSE;
  // Drops the states above the target, which can no longer be restored afterwards, and leaves the
  // target on top.
  while (int(dc->saved.size()) > target) {
    GdiStateRelease(dc->saved.back());
    dc->saved.pop_back();
  }
  // The current state's references go first, since the assignment overwrites the pointers to them.
  // The pop then must not release anything, as ownership has moved.
  GdiStateRelease(dc->state);
  dc->state = dc->saved.back();  // takes over the saved state's references
  dc->saved.pop_back();
  return TRUE;
}

HGDIOBJ SelectObject(HDC handle, HGDIOBJ object) {
  GdiDC* dc = GdiCheckDC(handle);
  GdiObject* o = GdiCheck(object, 0);
  if (!dc || !o) return nullptr;
  GdiObject** slot = nullptr;
  switch (o->type) {
    case OBJ_PEN:
      slot = &dc->state.pen;
      break;
    case OBJ_BRUSH:
      slot = &dc->state.brush;
      break;
    case OBJ_FONT:
      slot = &dc->state.font;
      break;
    case OBJ_REGION: {
      int r = SelectClipRgn(handle, object);
      // Regions are copied into the clip, so there is no previous object to return; the result is
      // the complexity code in the guise of a handle.
      return r == ERROR ? nullptr : reinterpret_cast<HGDIOBJ>(intptr_t(r));
    }
    case OBJ_BITMAP: {
      if (dc->kind != GdiDC::Kind::kMemory) return nullptr;
      auto* bitmap = static_cast<GdiBitmap*>(o);
      GdiBitmap* old = dc->bitmap;
      // Selecting the current bitmap again changes nothing, so the import, export and new context
      // are skipped.
      if (old == bitmap) return old;
      GdiRetain(bitmap);
      bitmap->ImportBits();
      if (old) {
        // Drawing still pending on the old surface has to land in it before its bits are exported.
        if (dc->cr) cairo_surface_flush(old->surface);
        old->ExportBits();
      }
      dc->bitmap = bitmap;
      // A cairo context is tied to one surface, so a new bitmap needs a new context; it replaces
      // the old one before the old bitmap is released.
      AttachCairo(dc, bitmap->surface);
      GdiRelease(old);
      return old;
    }
    default:
      return nullptr;
  }
  GdiObject* old = *slot;
  // Retaining before releasing matters when the same object is selected again: the other order
  // could drop its last reference.
  GdiRetain(o);
  *slot = o;
  GdiRelease(old);
  return old;
}

// Hands out the selected object without adding a reference.
HGDIOBJ GetCurrentObject(HDC handle, UINT type) {
  GdiDC* dc = GdiCheckDC(handle);
  if (!dc) return nullptr;
  switch (type) {
    case OBJ_PEN:
      return dc->state.pen;
    case OBJ_BRUSH:
      return dc->state.brush;
    case OBJ_FONT:
      return dc->state.font;
    case OBJ_PAL:
      return dc->state.palette;
    case OBJ_BITMAP:
      return dc->bitmap;
    default:
      return nullptr;
  }
}

COLORREF SetTextColor(HDC h, COLORREF c) {
  GdiDC* dc = GdiCheckDC(h);
  if (!dc) return COLORREF(CLR_INVALID);
  COLORREF old = dc->state.text;
  // Stored as given; it is resolved against the DC at the time of use.
  dc->state.text = c;
  return old;
}
COLORREF GetTextColor(HDC h) {
  GdiDC* dc = GdiCheckDC(h);
  return dc ? dc->state.text : COLORREF(CLR_INVALID);
}
COLORREF SetBkColor(HDC h, COLORREF c) {
  GdiDC* dc = GdiCheckDC(h);
  if (!dc) return COLORREF(CLR_INVALID);
  COLORREF old = dc->state.bk;
  dc->state.bk = c;
  return old;
}
COLORREF GetBkColor(HDC h) {
  GdiDC* dc = GdiCheckDC(h);
  return dc ? dc->state.bk : COLORREF(CLR_INVALID);
}
int SetBkMode(HDC h, int mode) {
  GdiDC* dc = GdiCheckDC(h);
  if (!dc || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
  int old = dc->state.bk_mode;
  dc->state.bk_mode = mode;
  return old;
}
int GetBkMode(HDC h) {
  GdiDC* dc = GdiCheckDC(h);
  return dc ? dc->state.bk_mode : 0;
}
UINT SetTextAlign(HDC h, UINT align) {
  GdiDC* dc = GdiCheckDC(h);
  if (!dc) return GDI_ERROR;
  UINT old = dc->state.align;
  dc->state.align = align;
  return old;
}
UINT GetTextAlign(HDC h) {
  GdiDC* dc = GdiCheckDC(h);
  return dc ? dc->state.align : GDI_ERROR;
}
int SetPolyFillMode(HDC h, int mode) {
  GdiDC* dc = GdiCheckDC(h);
  if (!dc || (mode != ALTERNATE && mode != WINDING)) return 0;
  int old = dc->state.fill_mode;
  dc->state.fill_mode = mode;
  return old;
}
int GetPolyFillMode(HDC h) {
  GdiDC* dc = GdiCheckDC(h);
  return dc ? dc->state.fill_mode : 0;
}
int SetStretchBltMode(HDC h, int mode) {
  GdiDC* dc = GdiCheckDC(h);
  if (!dc || mode < BLACKONWHITE || mode > HALFTONE) return 0;
  int old = dc->state.stretch_mode;
  dc->state.stretch_mode = mode;
  return old;
}
int GetStretchBltMode(HDC h) {
  GdiDC* dc = GdiCheckDC(h);
  return dc ? dc->state.stretch_mode : 0;
}

COLORREF GetNearestColor(HDC h, COLORREF colour) {
  GdiDC* dc = GdiCheckDC(h);
  if (!dc) return COLORREF(CLR_INVALID);
  return GdiResolveColour(dc, colour);
}

// --- Mapping --------------------------------------------------------------------------

int SetMapMode(HDC h, int mode) {
  GdiDC* dc = GdiCheckDC(h);
  // Relies on the mapping mode constants being consecutive, from MM_TEXT to MM_ANISOTROPIC.
  if (!dc || mode < MM_TEXT || mode > MM_ANISOTROPIC) return 0;
  int old = dc->state.map_mode;
  dc->state.map_mode = mode;
  if (mode == MM_ISOTROPIC && old != MM_ISOTROPIC && old != MM_ANISOTROPIC) {
    // Starts from the metric extents, as GDI does.
    dc->state.window_ext = {2540, 2540};
    dc->state.viewport_ext = {dc->dpi * 10, -dc->dpi * 10};
  }
  // Resetting the extents means a later switch to MM_ANISOTROPIC starts at one pixel per unit.
  if (mode != MM_ISOTROPIC && mode != MM_ANISOTROPIC && mode != old) {
    dc->state.window_ext = {1, 1};
    dc->state.viewport_ext = {1, 1};
  }
  return old;
}
int GetMapMode(HDC h) {
  GdiDC* dc = GdiCheckDC(h);
  return dc ? dc->state.map_mode : 0;
}

static BOOL SetExtent(HDC h, int x, int y, SIZE* old, bool window) {
  GdiDC* dc = GdiCheckDC(h);
  if (!dc) return FALSE;
  SIZE& e = window ? dc->state.window_ext : dc->state.viewport_ext;
  if (old) *old = e;
  // The other modes have fixed extents: the call succeeds without storing anything, and old has
  // already been filled in.
  if (dc->state.map_mode != MM_ISOTROPIC && dc->state.map_mode != MM_ANISOTROPIC) return TRUE;
  // A zero extent would leave the axis with no usable scale.
  if (x == 0 || y == 0) return FALSE;
  e = {x, y};
  return TRUE;
}
BOOL SetWindowExtEx(HDC h, int x, int y, SIZE* old) {
  return SetExtent(h, x, y, old, true);
}
BOOL SetViewportExtEx(HDC h, int x, int y, SIZE* old) {
  return SetExtent(h, x, y, old, false);
}

// Shared by the set and offset calls. The old origin is reported before the change, and for an
// offset x and y are added to it.
static BOOL SetOrigin(HDC h, int x, int y, POINT* old, bool window, bool offset) {
  GdiDC* dc = GdiCheckDC(h);
  if (!dc) return FALSE;
  POINT& o = window ? dc->state.window_org : dc->state.viewport_org;
  if (old) *old = o;
  o = offset ? POINT{o.x + x, o.y + y} : POINT{x, y};
  return TRUE;
}
BOOL SetWindowOrgEx(HDC h, int x, int y, POINT* old) {
  return SetOrigin(h, x, y, old, true, false);
}
BOOL SetViewportOrgEx(HDC h, int x, int y, POINT* old) {
  return SetOrigin(h, x, y, old, false, false);
}
BOOL OffsetViewportOrgEx(HDC h, int x, int y, POINT* old) {
  return SetOrigin(h, x, y, old, false, true);
}
BOOL OffsetWindowOrgEx(HDC h, int x, int y, POINT* old) {
  return SetOrigin(h, x, y, old, true, true);
}

// Reports the extents the mapping really uses, in step with PageScale, rather than the stored
// ones, which the fixed modes ignore.
static SIZE EffectiveExtent(GdiDC* dc, bool window) {
  int units = 0;
  const GdiState& s = dc->state;
  if (s.map_mode == MM_TEXT) return {1, 1};
  if (FixedModeUnits(s.map_mode, &units)) {
    return window ? SIZE{units, units} : SIZE{dc->dpi * 10, -dc->dpi * 10};
  }
  // The isotropic mode shrinks one viewport axis: window 100x100 with viewport 200x50 scales by
  // 0.5 both ways, so 50x50 is reported.
  if (!window && s.map_mode == MM_ISOTROPIC) {
    double sx, sy;
    PageScale(dc, &sx, &sy);
    return {LONG(std::lround(sx * s.window_ext.cx)), LONG(std::lround(sy * s.window_ext.cy))};
  }
  return window ? s.window_ext : s.viewport_ext;
}
BOOL GetWindowExtEx(HDC h, SIZE* size) {
  GdiDC* dc = GdiCheckDC(h);
  if (!dc || !size) return FALSE;
  *size = EffectiveExtent(dc, true);
  return TRUE;
}
BOOL GetViewportExtEx(HDC h, SIZE* size) {
  GdiDC* dc = GdiCheckDC(h);
  if (!dc || !size) return FALSE;
  *size = EffectiveExtent(dc, false);
  return TRUE;
}
BOOL GetWindowOrgEx(HDC h, POINT* p) {
  GdiDC* dc = GdiCheckDC(h);
  if (!dc || !p) return FALSE;
  *p = dc->state.window_org;
  return TRUE;
}
BOOL GetViewportOrgEx(HDC h, POINT* p) {
  GdiDC* dc = GdiCheckDC(h);
  if (!dc || !p) return FALSE;
  *p = dc->state.viewport_org;
  return TRUE;
}

BOOL LPtoDP(HDC h, POINT* points, int count) {
  GdiDC* dc = GdiCheckDC(h);
  if (!dc || (!points && count > 0)) return FALSE;
  for (int i = 0; i < count; ++i) {
    double x, y;
    GdiToDeviceRounded(dc, points[i].x, points[i].y, &x, &y);
    points[i] = {LONG(x), LONG(y)};
  }
  return TRUE;
}

BOOL DPtoLP(HDC h, POINT* points, int count) {
  GdiDC* dc = GdiCheckDC(h);
  if (!dc || (!points && count > 0)) return FALSE;
  cairo_matrix_t m = GdiLogicalToDevice(dc);
  // A mapping without an inverse fails here, before any point has been changed.
  if (cairo_matrix_invert(&m) != CAIRO_STATUS_SUCCESS) return FALSE;
  for (int i = 0; i < count; ++i) {
    double x = points[i].x, y = points[i].y;
    cairo_matrix_transform_point(&m, &x, &y);
    // Rounds like GdiToDeviceRounded. Where a logical unit is smaller than a pixel, a trip to
    // device units and back need not return the same point.
    points[i] = {LONG(std::floor(x + 0.5)), LONG(std::floor(y + 0.5))};
  }
  return TRUE;
}

int SetGraphicsMode(HDC h, int mode) {
  GdiDC* dc = GdiCheckDC(h);
  if (!dc || (mode != GM_COMPATIBLE && mode != GM_ADVANCED)) return 0;
  int old = dc->state.graphics_mode;
  // Leaving the advanced mode needs an identity world transform, as in GDI.
  const XFORM& w = dc->state.world;
  if (mode == GM_COMPATIBLE &&
      !(w.eM11 == 1 && w.eM12 == 0 && w.eM21 == 0 && w.eM22 == 1 && w.eDx == 0 && w.eDy == 0)) {
    return 0;
  }
  dc->state.graphics_mode = mode;
  return old;
}
int GetGraphicsMode(HDC h) {
  GdiDC* dc = GdiCheckDC(h);
  return dc ? dc->state.graphics_mode : 0;
}

static bool Invertible(const XFORM& x) {
  // Tests the determinant in double. A transform that flattens the plane to a line has 0 and could
  // not be undone by DPtoLP; a uniform scale of 0.5 has 0.25 and passes.
  return std::fabs(double(x.eM11) * x.eM22 - double(x.eM12) * x.eM21) > 1e-12;
}

BOOL SetWorldTransform(HDC h, const XFORM* xform) {
  GdiDC* dc = GdiCheckDC(h);
  if (!dc || !xform || dc->state.graphics_mode != GM_ADVANCED || !Invertible(*xform)) return FALSE;
  dc->state.world = *xform;
  return TRUE;
}
BOOL GetWorldTransform(HDC h, XFORM* xform) {
  GdiDC* dc = GdiCheckDC(h);
  if (!dc || !xform) return FALSE;
  *xform = dc->state.world;
  return TRUE;
}
BOOL ModifyWorldTransform(HDC h, const XFORM* xform, DWORD mode) {
  GdiDC* dc = GdiCheckDC(h);
  if (!dc || dc->state.graphics_mode != GM_ADVANCED) return FALSE;
  // The identity reset ignores xform, so null is accepted for this mode alone.
  if (mode == MWT_IDENTITY) {
    dc->state.world = {1, 0, 0, 1, 0, 0};
    return TRUE;
  }
  if (!xform) return FALSE;
  cairo_matrix_t a, b, r;
  const XFORM& w = dc->state.world;
  cairo_matrix_init(&a, xform->eM11, xform->eM12, xform->eM21, xform->eM22, xform->eDx, xform->eDy);
  cairo_matrix_init(&b, w.eM11, w.eM12, w.eM21, w.eM22, w.eDx, w.eDy);
  if (mode == MWT_LEFTMULTIPLY) {
    cairo_matrix_multiply(&r, &a, &b);  // the new one applies first
  } else if (mode == MWT_RIGHTMULTIPLY) {
    cairo_matrix_multiply(&r, &b, &a);
  } else {
    return FALSE;
  }
  // XFORM and cairo order their members alike here: eM12 is yx and eM21 is xy. Swapping the two
  // would reverse rotations.
  XFORM n{float(r.xx), float(r.yx), float(r.xy), float(r.yy), float(r.x0), float(r.y0)};
  // Checked after narrowing to float, on the values that would be stored. A rejected product
  // leaves the old transform in place.
  if (!Invertible(n)) return FALSE;
  dc->state.world = n;
  return TRUE;
}

BOOL GdiFlush(void) {
  GdiFlushAllBitmaps();
  return TRUE;
}
