// Lines, shapes, fills and paths: geometry goes to whole device pixels first and is then
// rasterised without antialiasing, so coverage follows GDI's pixel-centre rule.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/gdi/gdi_internal.h"

namespace {

// Distance of a Bezier control point from the end of a quarter arc, as a share of the radius: 4/3
// * (sqrt(2) - 1) makes one cubic follow a quarter circle closely.
constexpr double kBezierCircle = 0.5522847498307935;

GdiPen* CurrentPen(GdiDC* dc) {
  return static_cast<GdiPen*>(dc->state.pen);
}
GdiBrush* CurrentBrush(GdiDC* dc) {
  return static_cast<GdiBrush*>(dc->state.brush);
}

bool PenIsNull(GdiDC* dc) {
  GdiPen* p = CurrentPen(dc);
  return !p || (p->style & PS_STYLE_MASK) == PS_NULL;
}

// The pen width in device pixels: cosmetic pens and widths 0 and 1 are one pixel.
double DeviceScale(GdiDC* dc) {
  // The square root of the determinant is the mean scale of both axes: 4 across and 1 down give 2.
  // The absolute value keeps mirrored axes from producing a negative number under the root.
  cairo_matrix_t m = GdiLogicalToDevice(dc);
  return std::sqrt(std::fabs(m.xx * m.yy - m.xy * m.yx));
}
double DevicePenWidth(GdiDC* dc, GdiPen* pen) {
  bool geometric = (pen->style & PS_TYPE_MASK) == PS_GEOMETRIC;
  // Only non-geometric pens of width 0 or 1 escape scaling: at scale 3 such a pen stays 1 wide,
  // while a geometric pen of width 1 becomes 3. The result is at least 1, which GdiStrokePath
  // relies on when it divides by it.
  if (!geometric && pen->width <= 1) return 1;
  double w = pen->width * DeviceScale(dc);
  return w < 1 ? 1 : w;
}

// How far an outline must move inwards so that a stroke centred on it stays within the frame. A 5
// pixel pen gives 2: with the half-pixel shift of GdiStrokePath the line centre is at l + 2.5 and
// the ink covers l to l + 5.
double InsideFrameInset(GdiDC* dc) {
  GdiPen* pen = CurrentPen(dc);
  if (!pen || (pen->style & PS_STYLE_MASK) != PS_INSIDEFRAME) return 0;
  double w = DevicePenWidth(dc, pen);
  return w > 1 ? (w - 1) / 2 : 0;
}

void Point(GdiDC* dc, double x, double y, double* dx, double* dy) {
  GdiToDeviceRounded(dc, x, y, dx, dy);
}

// Point for many points at once: the DC's mapping is put together once.
class Points {
 public:
  // The mapping is copied here, so an instance is good only as long as the DC's mapping does not
  // change; callers make one per drawing call.
  explicit Points(const GdiDC* dc) : m_(GdiLogicalToDevice(dc)) {}
  void operator()(double x, double y, double* dx, double* dy) const {
    // The parameters are by value, so transforming them in place leaves the caller's points alone.
    // floor(x + 0.5) rounds halves upwards on both sides of zero (-2.5 becomes -2), so a shape
    // keeps its size when it is moved across the origin.
    cairo_matrix_transform_point(&m_, &x, &y);
    *dx = std::floor(x + 0.5);
    *dy = std::floor(y + 0.5);
  }

 private:
  cairo_matrix_t m_;
};

// Either records the figure into the open path bracket or draws it.
bool Emit(GdiDC* dc, const GdiPath& figure, bool fill, bool stroke) {
  // Inside a bracket the fill and stroke wishes are dropped, since UsePath decides them later. The
  // points are appended as they are: a figure without a leading move carries on from the last
  // recorded point.
  if (dc->in_path) {
    dc->path.points.insert(dc->path.points.end(), figure.points.begin(), figure.points.end());
    return true;
  }
  if (!GdiBeginDraw(dc)) return false;
  // The fill goes first so that the outline lies on top of its edge.
  if (fill) GdiFillPath(dc, figure, dc->state.fill_mode, CurrentBrush(dc));
  if (stroke) GdiStrokePath(dc, figure);
  GdiEndDraw(dc);
  return true;
}

// Four cubics run from the rightmost point through the bottom (y grows downwards), the left and
// the top back to the start. The bounds are taken as the line the curve itself runs on, so callers
// subtract the excluded edge and any inset beforehand.
void EllipseFigure(GdiPath* f, double l, double t, double r, double b) {
  double cx = (l + r) / 2, cy = (t + b) / 2, rx = (r - l) / 2, ry = (b - t) / 2;
  double kx = rx * kBezierCircle, ky = ry * kBezierCircle;
  f->MoveTo(cx + rx, cy);
  f->BezierTo(cx + rx, cy + ky, cx + kx, cy + ry, cx, cy + ry);
  f->BezierTo(cx - kx, cy + ry, cx - rx, cy + ky, cx - rx, cy);
  f->BezierTo(cx - rx, cy - ky, cx - kx, cy - ry, cx, cy - ry);
  f->BezierTo(cx + kx, cy - ry, cx + rx, cy - ky, cx + rx, cy);
  f->Close();
}

}  // namespace

// A print preview draws the printer's page at the printer's resolution into a bitmap a
// fifteenth of its size, where a line of one printer pixel falls between the bitmap's pixel
// centres and is lost. Paper, PDF and recordings have no pixels of their own: there one
// device pixel is the hairline.
static bool HasNoPixels(cairo_surface_t* target) {
  switch (cairo_surface_get_type(target)) {
    case CAIRO_SURFACE_TYPE_PDF:
    case CAIRO_SURFACE_TYPE_PS:
    case CAIRO_SURFACE_TYPE_SVG:
    case CAIRO_SURFACE_TYPE_SCRIPT:
    case CAIRO_SURFACE_TYPE_RECORDING:
    case CAIRO_SURFACE_TYPE_XML:
    case CAIRO_SURFACE_TYPE_TEE:
    case CAIRO_SURFACE_TYPE_WIN32_PRINTING:
      return true;
    default:
      return false;
  }
}

// How many device pixels make up one pixel of the surface, at least 1. Stroke widths, filled
// rectangles and frame edges are held to this minimum so that they do not vanish on a reduced
// surface.
double GdiSurfacePixel(GdiDC* dc) {
  cairo_surface_t* target = cairo_get_target(dc->cr);
  if (HasNoPixels(target)) return 1;
  double sx = 1, sy = 1;
  cairo_surface_get_device_scale(target, &sx, &sy);
  // The column lengths of the base matrix are the surface steps of one device pixel across and
  // down, which also holds under rotation. The surface's own device scale multiplies them: a base
  // of 0.5 on a surface of scale 2 gives 1, so nothing is widened.
  const cairo_matrix_t& m = dc->base;
  const double across = std::hypot(m.xx, m.yx) * sx, down = std::hypot(m.xy, m.yy) * sy;
  const double smaller = std::min(across, down);
  // The more strongly reduced axis decides, so a line is wide enough in either direction: a base
  // of 1/15 gives 15. Enlarged surfaces and a degenerate matrix with a zero column fall back to 1.
  return smaller > 0 && smaller < 1 ? 1 / smaller : 1;
}

// Grows a span that is too short evenly about its middle: 10 to 11 with a least length of 15
// becomes 3 to 18. The ends must come in order, because a reversed span has a negative length and
// would be replaced as too short.
void GdiWidenSpan(double* from, double* to, double least) {
  if (*to - *from >= least) return;
  const double middle = (*from + *to) / 2;
  *from = middle - least / 2;
  *to = middle + least / 2;
}

// Opens a drawing step with the DC's clip and the base matrix in place. After true, GdiEndDraw
// must follow to undo the cairo_save; after false nothing was saved and it must not be called.
bool GdiBeginDraw(GdiDC* dc) {
  if (!dc->cr) return false;
  cairo_t* cr = dc->cr;
  cairo_save(cr);
  cairo_set_matrix(cr, &dc->base);
  // cairo_save does not put the current path aside, so leftovers in the context would otherwise
  // become part of the clip below.
  cairo_new_path(cr);
  // No region means no clipping, but a region without rectangles clips everything away: cairo_clip
  // with an empty path leaves nothing to draw on. The rectangles are device pixels, so the base
  // matrix has to be set before them.
  if (dc->state.clip) {
    int n = cairo_region_num_rectangles(dc->state.clip);
    for (int i = 0; i < n; ++i) {
      cairo_rectangle_int_t r;
      cairo_region_get_rectangle(dc->state.clip, i, &r);
      cairo_rectangle(cr, r.x, r.y, r.width, r.height);
    }
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_clip(cr);
  }
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  return true;
}

void GdiEndDraw(GdiDC* dc) {
  cairo_restore(dc->cr);
  // The bitmap is marked even when nothing was painted, for example with a null brush.
  if (dc->kind == GdiDC::Kind::kMemory && dc->bitmap) dc->bitmap->dirty = true;
}

COLORREF GdiResolveColour(const GdiDC* dc, COLORREF colour) {
  // A high byte of 1 marks a palette index in the low 16 bits: 0x01000003 reads entry 3. Without a
  // palette, or with an index past its end, the colour is black. Any other high byte is simply
  // masked off.
  if ((colour & 0xFF000000u) == 0x01000000u) {
    auto* p = static_cast<GdiPalette*>(dc->state.palette);
    UINT i = colour & 0xFFFF;
    if (p && i < p->entries.size()) {
      const PALETTEENTRY& e = p->entries[i];
      colour = RGB(e.peRed, e.peGreen, e.peBlue);
    } else {
      colour = 0;
    }
  }
  colour &= 0xFFFFFF;
  if (dc->kind == GdiDC::Kind::kMemory && dc->bitmap && dc->bitmap->mono) {
    // A monochrome bitmap takes pure black or white, split at half brightness: 128, 128, 128 adds
    // up to 384 and turns white, 127, 128, 128 adds up to 383 and turns black.
    int sum = GetRValue(colour) + GetGValue(colour) + GetBValue(colour);
    colour = sum >= 384 ? 0xFFFFFF : 0;
  }
  return colour;
}

void GdiSetSourceColour(cairo_t* cr, COLORREF c) {
  cairo_set_source_rgb(cr, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0);
}

// Returns false when there is nothing to paint with, and callers then skip the fill. A pattern
// brush that has no bitmap paints its plain colour instead.
bool GdiSetBrushSource(GdiDC* dc, GdiBrush* brush) {
  if (!brush || brush->style == BS_NULL) return false;
  if (brush->style != BS_PATTERN || !brush->pattern) {
    GdiSetSourceColour(dc->cr, GdiResolveColour(dc, brush->colour));
    return true;
  }
  GdiBitmap* pattern = brush->pattern.get();
  cairo_surface_t* tile = pattern->surface;
  bool temporary = false;
  if (pattern->mono) {
    // Monochrome patterns take the DC's text colour for 0 bits and background for 1 bits.
    tile = cairo_image_surface_create(CAIRO_FORMAT_RGB24, pattern->width, pattern->height);
    // The coloured tile is built anew on each call, so the DC's text and background colours at
    // this moment count, not those from when the brush was made.
    auto* out = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(tile));
    // cairo gives the stride in bytes, and an RGB24 pixel takes a 32-bit word, so dividing by 4
    // gives the step in pixels. It need not equal the width.
    int stride = cairo_image_surface_get_stride(tile) / 4;
    uint32_t fore = GdiColourToPixel(GdiResolveColour(dc, dc->state.text));
    uint32_t back = GdiColourToPixel(GdiResolveColour(dc, dc->state.bk));
    for (int y = 0; y < pattern->height; ++y) {
      for (int x = 0; x < pattern->width; ++x) {
        bool white = (pattern->pixels[size_t(y) * pattern->width + x] & 0xFFFFFF) != 0;
        out[y * stride + x] = white ? back : fore;
      }
    }
    cairo_surface_mark_dirty(tile);
    temporary = true;
  }
  cairo_pattern_t* p = cairo_pattern_create_for_surface(tile);
  cairo_pattern_set_extend(p, CAIRO_EXTEND_REPEAT);
  cairo_pattern_set_filter(p, CAIRO_FILTER_NEAREST);
  cairo_matrix_t origin;
  // A pattern matrix maps drawing coordinates to tile coordinates, hence the minus signs: with a
  // brush origin of 3, 0 the pixel at x = 3 reads tile column 0.
  cairo_matrix_init_translate(&origin, -dc->state.brush_origin.x, -dc->state.brush_origin.y);
  cairo_pattern_set_matrix(p, &origin);
  cairo_set_source(dc->cr, p);
  cairo_pattern_destroy(p);
  // The pattern holds its own reference to the surface and the context one to the pattern, so both
  // local references can go before anything is painted.
  if (temporary) cairo_surface_destroy(tile);
  return true;
}

void GdiAppendToCairo(cairo_t* cr, const GdiPath& path, double o) {
  const auto& pts = path.points;
  for (size_t i = 0; i < pts.size(); ++i) {
    BYTE kind = pts[i].type & ~PT_CLOSEFIGURE;
    if (kind == PT_MOVETO) {
      cairo_move_to(cr, pts[i].x + o, pts[i].y + o);
    } else if (kind == PT_BEZIERTO && i + 2 < pts.size()) {
      // A curve takes three entries in a row. With fewer than three left, the entry is drawn as a
      // line, which keeps the reads inside the vector.
      cairo_curve_to(cr, pts[i].x + o, pts[i].y + o, pts[i + 1].x + o, pts[i + 1].y + o,
                     pts[i + 2].x + o, pts[i + 2].y + o);
      // Moving on to the end point also makes the test below look at that point's close flag, not
      // at the flag of the first control point.
      i += 2;
    } else {
      cairo_line_to(cr, pts[i].x + o, pts[i].y + o);
    }
    if (pts[i].type & PT_CLOSEFIGURE) cairo_close_path(cr);
  }
}

// Fills with coordinates unshifted, on the corners between pixels: a rectangle from 2 to 5 covers
// pixels 2, 3 and 4. Needs an open GdiBeginDraw. Any fill mode but WINDING counts as even-odd.
void GdiFillPath(GdiDC* dc, const GdiPath& path, int fill_mode, GdiBrush* brush) {
  cairo_t* cr = dc->cr;
  if (!GdiSetBrushSource(dc, brush)) return;
  cairo_new_path(cr);
  GdiAppendToCairo(cr, path, 0);
  cairo_set_fill_rule(cr,
                      fill_mode == WINDING ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
  cairo_fill(cr);
}

void GdiStrokePath(GdiDC* dc, const GdiPath& path) {
  GdiPen* pen = CurrentPen(dc);
  if (!pen || (pen->style & PS_STYLE_MASK) == PS_NULL) return;
  cairo_t* cr = dc->cr;
  const double nominal = DevicePenWidth(dc, pen);
  // Judged by the pen's own width, before widening, so a one pixel dashed pen keeps its dashes and
  // plain ends even where the surface forces it to be wider.
  const bool thin = nominal <= 1.0;
  // No line is narrower than a pixel of the surface; its dashes grow with it.
  const double width = std::max(nominal, GdiSurfacePixel(dc));
  // On a surface where one pixel is 15 device pixels, a one pixel pen becomes 15 wide and its
  // dashes of 18 and 6 become 270 and 90, so the pattern keeps its proportions.
  const double widened = width / nominal;
  cairo_new_path(cr);
  // Pens are centred on pixel centres: a thin line covers exactly one pixel row.
  GdiAppendToCairo(cr, path, 0.5);
  cairo_set_line_width(cr, width);
  if (thin) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
  } else {
    switch (pen->style & PS_ENDCAP_MASK) {
      case PS_ENDCAP_SQUARE:
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
        break;
      case PS_ENDCAP_FLAT:
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
        break;
      default:
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        break;
    }
    switch (pen->style & PS_JOIN_MASK) {
      case PS_JOIN_BEVEL:
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_BEVEL);
        break;
      case PS_JOIN_MITER:
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
        break;
      default:
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        break;
    }
  }
  // Styled lines are for thin pens only, as in GDI; user styles scale with the pen.
  std::vector<double> dashes;
  // A wide pen is looked up as solid, so the built-in patterns leave it undashed; its user pattern
  // is still added further down.
  switch (thin ? UINT(pen->style & PS_STYLE_MASK) : UINT(PS_SOLID)) {
    case PS_DASH:
      dashes = {18, 6};
      break;
    case PS_DOT:
      dashes = {3, 3};
      break;
    case PS_DASHDOT:
      dashes = {9, 6, 3, 6};
      break;
    case PS_DASHDOTDOT:
      dashes = {9, 3, 3, 3, 3, 3};
      break;
    case PS_ALTERNATE:
      dashes = {1, 1};
      break;
    default:
      break;
  }
  if ((pen->style & PS_STYLE_MASK) == PS_USERSTYLE) {
    // The dashes of a geometric pen are in logical units like its width, those of other pens are
    // already in device pixels.
    double scale = (pen->style & PS_TYPE_MASK) == PS_GEOMETRIC ? DeviceScale(dc) : 1;
    for (double d : pen->user_dashes) dashes.push_back(d * scale);
  }
  // cairo puts the context into an error state when every dash length is zero, so such a pattern
  // is drawn as a solid line.
  bool dashed = false;
  for (double& d : dashes) {
    d *= widened;
    dashed |= d > 0;
  }
  // In opaque mode the gaps show the background colour: the whole line is stroked undashed first,
  // and the path is preserved for the dashes laid over it.
  if (dashed && dc->state.bk_mode == OPAQUE) {
    GdiSetSourceColour(cr, GdiResolveColour(dc, dc->state.bk));
    cairo_stroke_preserve(cr);
  }
  if (dashed) cairo_set_dash(cr, dashes.data(), int(dashes.size()), 0);
  GdiSetSourceColour(cr, GdiResolveColour(dc, pen->colour));
  cairo_stroke(cr);
  // Clears the pattern so that a further stroke in the same drawing step does not inherit it.
  cairo_set_dash(cr, nullptr, 0, 0);
}

// Lends out the context set up for logical coordinates and with antialiasing on. A non-null result
// must be handed back through GdiEndCairo, as the state saved by GdiBeginDraw is still on the
// stack.
cairo_t* GdiBeginCairo(HDC handle) {
  GdiDC* dc = GdiCheckDC(handle);
  if (!dc || !GdiBeginDraw(dc)) return nullptr;
  cairo_matrix_t m = GdiLogicalToDevice(dc);
  cairo_transform(dc->cr, &m);
  cairo_set_antialias(dc->cr, CAIRO_ANTIALIAS_DEFAULT);
  return dc->cr;
}

double GdiCairoHairline(HDC handle) {
  GdiDC* dc = GdiCheckDC(handle);
  if (!dc || !dc->cr) return 1;
  // One device pixel along x is carried back as a vector, so translation plays no part, and hypot
  // keeps its length right under rotation. At a scale of 4 the hairline is 0.25.
  double w = 1, h = 0;
  if (HasNoPixels(cairo_get_target(dc->cr))) {
    // A printer's context is in points: one of its units would be 17 printer pixels.
    cairo_matrix_t m = GdiLogicalToDevice(dc);
    if (cairo_matrix_invert(&m) != CAIRO_STATUS_SUCCESS) return 1;
    cairo_matrix_transform_distance(&m, &w, &h);
  } else {
    // This uses the matrix now set in the context, so on surfaces with pixels the result fits
    // logical coordinates between GdiBeginCairo and GdiEndCairo.
    cairo_device_to_user_distance(dc->cr, &w, &h);
  }
  return std::hypot(w, h);
}

void GdiEndCairo(HDC handle) {
  GdiDC* dc = GdiCheckDC(handle);
  if (dc && dc->cr) GdiEndDraw(dc);
}

// --- Lines ----------------------------------------------------------------------------

BOOL MoveToEx(HDC h, int x, int y, POINT* old) {
  GdiDC* dc = GdiCheckDC(h);
  if (!dc) return FALSE;
  if (old) *old = dc->state.position;
  dc->state.position = {x, y};
  // Within a bracket the move also starts a new figure, so that later lines do not join on to the
  // one before.
  if (dc->in_path) {
    double dx, dy;
    Point(dc, x, y, &dx, &dy);
    dc->path.MoveTo(dx, dy);
  }
  return TRUE;
}

BOOL GetCurrentPositionEx(HDC h, POINT* p) {
  GdiDC* dc = GdiCheckDC(h);
  if (!dc || !p) return FALSE;
  *p = dc->state.position;
  return TRUE;
}

// Adds the starting move for calls that draw from the current position. In a bracket that already
// has points the figure stays without one, so when Emit appends it, its lines continue the
// recorded figure unbroken.
static void StartAtPosition(GdiDC* dc, GdiPath* f) {
  double x, y;
  Point(dc, dc->state.position.x, dc->state.position.y, &x, &y);
  if (dc->in_path && !dc->path.points.empty()) return;  // the bracket already has its start
  f->MoveTo(x, y);
}

BOOL LineTo(HDC h, int x, int y) {
  GdiDC* dc = GdiCheckDC(h);
  if (!dc) return FALSE;
  GdiPath f;
  StartAtPosition(dc, &f);
  double dx, dy;
  Point(dc, x, y, &dx, &dy);
  f.LineTo(dx, dy);
  // The position is set before drawing, so it moves on even if Emit fails for want of a context.
  dc->state.position = {x, y};
  return Emit(dc, f, false, true);
}

// Neither uses nor changes the current position, unlike PolylineTo.
BOOL Polyline(HDC h, const POINT* p, int n) {
  GdiDC* dc = GdiCheckDC(h);
  if (!dc || !p || n < 2) return FALSE;
  GdiPath f;
  f.points.reserve(size_t(n));
  const Points point(dc);
  for (int i = 0; i < n; ++i) {
    double x, y;
    point(p[i].x, p[i].y, &x, &y);
    if (i == 0)
      f.MoveTo(x, y);
    else
      f.LineTo(x, y);
  }
  return Emit(dc, f, false, true);
}

BOOL PolylineTo(HDC h, const POINT* p, DWORD n) {
  GdiDC* dc = GdiCheckDC(h);
  if (!dc || !p) return FALSE;
  GdiPath f;
  StartAtPosition(dc, &f);
  for (DWORD i = 0; i < n; ++i) {
    double x, y;
    Point(dc, p[i].x, p[i].y, &x, &y);
    f.LineTo(x, y);
  }
  // With no points the position stays as it is, and p[n - 1] is not touched.
  if (n) dc->state.position = p[n - 1];
  return Emit(dc, f, false, true);
}

// Polylines stroked together leave the pixels they leave stroked one by one only when they
// lie apart: where they meet, cairo's one outline for them all can take a pixel that none
// of them takes alone. And a path of only level and upright lines goes to boxes where any
// other goes to a polygon, which can put a line's edge pixels elsewhere. So polylines go
// together when they are of one kind and their boxes, grown by the pen's reach, do not meet;
// with a solid pen, whose overlaps look the same in any order, a polyline may join any of a
// few open batches, otherwise only the last.
BOOL PolyPolyline(HDC h, const POINT* p, const DWORD* counts, DWORD polylines) {
  GdiDC* dc = GdiCheckDC(h);
  if (!dc || !p || !counts) return FALSE;
  // Every count is checked before any drawing, so one bad polyline makes the call fail without
  // leaving a part of it on the surface.
  for (DWORD k = 0; k < polylines; ++k)
    if (counts[k] < 2) return FALSE;
  const Points point(dc);
  GdiPath all;
  // A slice of the shared points with its bounding box. It is kept as an index and a count because
  // pointers would break when the vector grows; level stays true while each segment is horizontal
  // or vertical.
  struct Line {
    size_t first, count;
    double x0, y0, x1, y1;
    bool level;
  };
  std::vector<Line> lines;
  size_t at = 0;
  for (DWORD k = 0; k < polylines; ++k) {
    Line line{all.points.size(), counts[k], 0, 0, 0, 0, true};
    for (DWORD i = 0; i < counts[k]; ++i, ++at) {
      double x, y;
      point(p[at].x, p[at].y, &x, &y);
      if (i == 0) {
        all.MoveTo(x, y);
        line.x0 = line.x1 = x, line.y0 = line.y1 = y;
      } else {
        const GdiPath::Point& last = all.points.back();
        line.level = line.level && (x == last.x || y == last.y);
        all.LineTo(x, y);
        line.x0 = std::min(line.x0, x), line.x1 = std::max(line.x1, x);
        line.y0 = std::min(line.y0, y), line.y1 = std::max(line.y1, y);
      }
    }
    lines.push_back(line);
  }
  // Batching matters only for real strokes. A bracket records all the points at once, a null pen
  // paints nothing, and without a context Emit reports the failure.
  if (dc->in_path || PenIsNull(dc) || !dc->cr) return Emit(dc, all, false, true);
  GdiPen* pen = CurrentPen(dc);
  // Mitres reach out at most five widths (cairo's limit of ten half widths), caps less.
  const double reach = std::max(DevicePenWidth(dc, pen), GdiSurfacePixel(dc)) * 5 + 2;
  const bool solid = (pen->style & PS_STYLE_MASK) == PS_SOLID;
  // cairo cuts an outline that leaves the visible area to it, which can move a pixel at
  // the edge: a polyline that comes near the edge is stroked alone.
  cairo_rectangle_int_t visible = GdiDeviceBounds(dc);
  // Narrows the visible area to the extents of the clip. If the two do not meet, the sizes are
  // held at 0, no polyline counts as inside, and each is stroked alone.
  if (dc->state.clip) {
    cairo_rectangle_int_t clip;
    cairo_region_get_extents(dc->state.clip, &clip);
    const int x0 = std::max(visible.x, clip.x), y0 = std::max(visible.y, clip.y);
    const int x1 = std::min(visible.x + visible.width, clip.x + clip.width);
    const int y1 = std::min(visible.y + visible.height, clip.y + clip.height);
    visible = {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
  }
  // The comparisons are strict: with a reach of 7 and a visible area starting at 0, the box has to
  // start at 8 or later.
  auto inside = [&](const Line& a) {
    return a.x0 - reach > visible.x && a.y0 - reach > visible.y &&
           a.x1 + reach < visible.x + visible.width && a.y1 + reach < visible.y + visible.height;
  };
  // The limits bound the work per polyline, which is compared with at most 4 times 64 others.
  constexpr size_t kOpen = 4, kMost = 64;
  struct Batch {
    bool level;
    // The pointers lead into the vector of polylines, which is complete by now and must not grow
    // while batches are open.
    std::vector<const Line*> lines;
  };
  std::vector<Batch> open;
  // Strokes batch i as a single path in a drawing step of its own and removes it from the open
  // ones, so the indices of later batches drop by one.
  auto flush = [&](size_t i) {
    GdiPath f;
    for (const Line* line : open[i].lines)
      f.points.insert(f.points.end(), all.points.begin() + long(line->first),
                      all.points.begin() + long(line->first + line->count));
    open.erase(open.begin() + long(i));
    return Emit(dc, f, false, true);
  };
  // Two boxes are apart if a gap wider than the reach separates them along one axis: with a reach
  // of 7, a box ending at x = 10 needs the other to start at 18 or later.
  auto apart = [&](const Line& a, const Line& b) {
    return a.x1 + reach < b.x0 || b.x1 + reach < a.x0 || a.y1 + reach < b.y0 || b.y1 + reach < a.y0;
  };
  bool ok = true;
  for (const Line& line : lines) {
    Batch* joined = nullptr;
    if (!inside(line)) {
      while (!solid && !open.empty()) ok = flush(0) && ok;
      // With a styled pen the open batches were flushed just before, so this line lands on top of
      // the earlier ones. A solid pen leaves them open, since one colour overlaps the same in any
      // order.
      open.push_back({line.level, {&line}});
      ok = flush(open.size() - 1) && ok;
      continue;
    }
    // A solid pen tries the open batches from the oldest on; a styled pen looks at the last one
    // only, which keeps its lines in the order given.
    for (size_t i = solid ? 0 : (open.empty() ? 0 : open.size() - 1); i < open.size() && !joined; ++i) {
      Batch& b = open[i];
      if (b.level != line.level || b.lines.size() >= kMost) continue;
      bool free = true;
      for (const Line* other : b.lines) free = free && apart(line, *other);
      if (free) joined = &b;
    }
    if (!joined) {
      // A styled pen's lines keep their order: the batches before the last are done.
      while (!open.empty() && (open.size() >= kOpen || !solid)) ok = flush(0) && ok;
      // The batch is added before its address is taken, because push_back may move the vector's
      // elements. Nothing is added or flushed until the line has been entered below.
      open.push_back({line.level, {}});
      joined = &open.back();
    }
    joined->lines.push_back(&line);
  }
  while (!open.empty()) ok = flush(0) && ok;
  return ok;
}

static BOOL Beziers(HDC h, const POINT* p, DWORD n, bool from_position) {
  GdiDC* dc = GdiCheckDC(h);
  if (!dc || !p) return FALSE;
  DWORD first = from_position ? 0 : 1;
  // Each curve takes three points, and without the current position one more is needed as the
  // start: PolyBezier accepts 1, 4, 7 and so on, PolyBezierTo 0, 3, 6. The first test keeps n -
  // first from wrapping round when n is 0.
  if (n < first || (n - first) % 3 != 0) return FALSE;
  GdiPath f;
  if (from_position) {
    StartAtPosition(dc, &f);
  } else {
    double x, y;
    Point(dc, p[0].x, p[0].y, &x, &y);
    f.MoveTo(x, y);
  }
  for (DWORD i = first; i + 2 < n; i += 3) {
    double x1, y1, x2, y2, x3, y3;
    Point(dc, p[i].x, p[i].y, &x1, &y1);
    Point(dc, p[i + 1].x, p[i + 1].y, &x2, &y2);
    Point(dc, p[i + 2].x, p[i + 2].y, &x3, &y3);
    f.BezierTo(x1, y1, x2, y2, x3, y3);
  }
  if (from_position && n) dc->state.position = p[n - 1];
  return Emit(dc, f, false, true);
}
BOOL PolyBezier(HDC h, const POINT* p, DWORD n) {
  return Beziers(h, p, n, false);
}
BOOL PolyBezierTo(HDC h, const POINT* p, DWORD n) {
  return Beziers(h, p, n, true);
}

// --- Closed shapes ----------------------------------------------------------------------

BOOL Polygon(HDC h, const POINT* p, int n) {
  return PolyPolygon(h, p, &n, 1);
}

// The points of all polygons follow one another in p. They go into one path, so the fill mode
// decides about overlaps: with even-odd filling, a polygon inside another is a hole. A count below
// 2 fails before anything is emitted.
BOOL PolyPolygon(HDC h, const POINT* p, const int* counts, int polygons) {
  GdiDC* dc = GdiCheckDC(h);
  if (!dc || !p || !counts || polygons < 1) return FALSE;
  GdiPath f;
  const Points point(dc);
  size_t at = 0;
  for (int k = 0; k < polygons; ++k) {
    if (counts[k] < 2) return FALSE;
    for (int i = 0; i < counts[k]; ++i, ++at) {
      double x, y;
      point(p[at].x, p[at].y, &x, &y);
      if (i == 0)
        f.MoveTo(x, y);
      else
        f.LineTo(x, y);
    }
    f.Close();
  }
  return Emit(dc, f, true, true);
}

BOOL Rectangle(HDC h, int left, int top, int right, int bottom) {
  GdiDC* dc = GdiCheckDC(h);
  if (!dc) return FALSE;
  double l, t, r, b;
  Point(dc, left, top, &l, &t);
  Point(dc, right, bottom, &r, &b);
  if (l > r) std::swap(l, r);
  if (t > b) std::swap(t, b);
  // A bracket records the full rectangle, without the pixel taken off below for direct drawing.
  if (dc->in_path) {
    GdiPath f;
    f.MoveTo(l, t);
    f.LineTo(r, t);
    f.LineTo(r, b);
    f.LineTo(l, b);
    f.Close();
    return Emit(dc, f, true, true);
  }
  // GDI leaves out the right and bottom edges: the outline runs on the last pixels inside,
  // and without a pen the filled area is one pixel narrower and shorter.
  GdiPath fill, outline;
  // For 10 to 20 the fill runs from 10 to 19 and covers pixels 10 to 18. The outline's right side
  // lies at 19 and, shifted by half a pixel when stroked, covers pixel 19.
  fill.MoveTo(l, t);
  fill.LineTo(r - 1, t);
  fill.LineTo(r - 1, b - 1);
  fill.LineTo(l, b - 1);
  fill.Close();
  // An inside-frame pen keeps its whole width inside the rectangle.
  double inset = InsideFrameInset(dc);
  outline.MoveTo(l + inset, t + inset);
  outline.LineTo(r - 1 - inset, t + inset);
  outline.LineTo(r - 1 - inset, b - 1 - inset);
  outline.LineTo(l + inset, b - 1 - inset);
  outline.Close();
  // Fill and outline are different paths here, so this does the work of Emit itself.
  if (!GdiBeginDraw(dc)) return FALSE;
  GdiFillPath(dc, fill, WINDING, CurrentBrush(dc));
  if (!PenIsNull(dc)) GdiStrokePath(dc, outline);
  GdiEndDraw(dc);
  return TRUE;
}

BOOL Ellipse(HDC h, int left, int top, int right, int bottom) {
  GdiDC* dc = GdiCheckDC(h);
  if (!dc) return FALSE;
  double l, t, r, b;
  Point(dc, left, top, &l, &t);
  Point(dc, right, bottom, &r, &b);
  if (l > r) std::swap(l, r);
  if (t > b) std::swap(t, b);
  GdiPath f;
  double inset = InsideFrameInset(dc);
  // The right and bottom edges are left out as in Rectangle, but here the fill and the outline
  // share one figure, and a bracket receives these reduced bounds too.
  EllipseFigure(&f, l + inset, t + inset, r - 1 - inset, b - 1 - inset);
  return Emit(dc, f, true, true);
}

BOOL RoundRect(HDC h, int left, int top, int right, int bottom, int width, int height) {
  GdiDC* dc = GdiCheckDC(h);
  if (!dc) return FALSE;
  double l, t, r, b, ex, ey, ox, oy;
  Point(dc, left, top, &l, &t);
  Point(dc, right, bottom, &r, &b);
  // The corner size is a distance, so the mapped origin is subtracted from the mapped size to
  // remove any translation. Taking the absolute value later lets mirrored axes work as well.
  GdiToDevice(dc, 0, 0, &ox, &oy);
  GdiToDevice(dc, width, height, &ex, &ey);
  if (l > r) std::swap(l, r);
  if (t > b) std::swap(t, b);
  r -= 1;
  b -= 1;
  // Width and height are the full axes of the corner ellipse, hence the halving. Radii stop at
  // half the side: in a shape 20 pixels wide, a corner width of 60 would give 30 but is held at
  // 9.5, and the straight part shrinks to nothing.
  double rx = std::min(std::fabs(ex - ox) / 2, (r - l) / 2);
  double ry = std::min(std::fabs(ey - oy) / 2, (b - t) / 2);
  // Measured from the corner, not from the arc's end as in EllipseFigure, hence one minus the
  // factor.
  double kx = rx * (1 - kBezierCircle), ky = ry * (1 - kBezierCircle);
  GdiPath f;
  f.MoveTo(l + rx, t);
  f.LineTo(r - rx, t);
  f.BezierTo(r - kx, t, r, t + ky, r, t + ry);
  f.LineTo(r, b - ry);
  f.BezierTo(r, b - ky, r - kx, b, r - rx, b);
  f.LineTo(l + rx, b);
  f.BezierTo(l + kx, b, l, b - ky, l, b - ry);
  f.LineTo(l, t + ry);
  f.BezierTo(l, t + ky, l + kx, t, l + rx, t);
  f.Close();
  return Emit(dc, f, true, true);
}

// A rectangle in device pixels, never narrower or shorter than a pixel of the surface.
static bool DeviceRect(GdiDC* dc, const RECT* rect, double* l, double* t, double* r, double* b) {
  Point(dc, rect->left, rect->top, l, t);
  Point(dc, rect->right, rect->bottom, r, b);
  if (*l > *r) std::swap(*l, *r);
  if (*t > *b) std::swap(*t, *b);
  // An empty rectangle is turned away before widening, which would otherwise make it visible. The
  // negated form also rejects NaN coordinates.
  if (!(*r > *l && *b > *t)) return false;
  const double least = GdiSurfacePixel(dc);
  GdiWidenSpan(l, r, least);
  GdiWidenSpan(t, b, least);
  return true;
}

static void RectFigure(GdiPath* f, double l, double t, double r, double b) {
  f->MoveTo(l, t);
  f->LineTo(r, t);
  f->LineTo(r, b);
  f->LineTo(l, b);
  f->Close();
}

int FillRect(HDC h, const RECT* rect, HBRUSH handle) {
  GdiDC* dc = GdiCheckDC(h);
  auto* brush = static_cast<GdiBrush*>(GdiCheck(handle, OBJ_BRUSH));
  if (!dc || !rect || !brush) return 0;
  double l, t, r, b;
  // An empty rectangle is a success with nothing to paint, unlike a bad handle or a null
  // rectangle, which return 0.
  if (!DeviceRect(dc, rect, &l, &t, &r, &b)) return 1;
  if (!GdiBeginDraw(dc)) return 0;
  GdiPath f;
  RectFigure(&f, l, t, r, b);
  GdiFillPath(dc, f, WINDING, brush);
  GdiEndDraw(dc);
  return 1;
}

int FrameRect(HDC h, const RECT* rect, HBRUSH handle) {
  GdiDC* dc = GdiCheckDC(h);
  auto* brush = static_cast<GdiBrush*>(GdiCheck(handle, OBJ_BRUSH));
  if (!dc || !rect || !brush) return 0;
  double l, t, r, b;
  if (!DeviceRect(dc, rect, &l, &t, &r, &b)) return 1;
  if (!GdiBeginDraw(dc)) return 0;
  // Each edge is a pixel of the surface; a frame too small for a hole is filled whole.
  const double edge = GdiSurfacePixel(dc);
  GdiPath f;
  RectFigure(&f, l, t, r, b);
  // Both rectangles run the same way round, so it takes the even-odd rule of ALTERNATE to leave
  // the inner one open; WINDING would fill it. With an edge of 1, a frame 2 pixels wide is filled
  // whole and one 3 pixels wide and high has a hole of one pixel.
  if (r - l > 2 * edge && b - t > 2 * edge) RectFigure(&f, l + edge, t + edge, r - edge, b - edge);
  GdiFillPath(dc, f, ALTERNATE, brush);
  GdiEndDraw(dc);
  return 1;
}

// --- Path brackets ----------------------------------------------------------------------

BOOL BeginPath(HDC h) {
  GdiDC* dc = GdiCheckDC(h);
  if (!dc) return FALSE;
  // Any earlier path, finished or not, is discarded. From here on Emit and MoveToEx record into
  // the DC's path until EndPath or AbortPath.
  dc->path.points.clear();
  dc->in_path = true;
  dc->has_path = false;
  return TRUE;
}

BOOL EndPath(HDC h) {
  GdiDC* dc = GdiCheckDC(h);
  if (!dc || !dc->in_path) return FALSE;
  dc->in_path = false;
  // Only a closed bracket can be used: UsePath, GetPath and SelectClipPath test this flag and
  // refuse a path that is still being recorded.
  dc->has_path = true;
  return TRUE;
}

BOOL AbortPath(HDC h) {
  GdiDC* dc = GdiCheckDC(h);
  if (!dc) return FALSE;
  dc->in_path = false;
  dc->has_path = false;
  dc->path.points.clear();
  return TRUE;
}

BOOL CloseFigure(HDC h) {
  GdiDC* dc = GdiCheckDC(h);
  if (!dc || !dc->in_path) return FALSE;
  dc->path.Close();
  return TRUE;
}

static BOOL UsePath(HDC h, bool fill, bool stroke) {
  GdiDC* dc = GdiCheckDC(h);
  if (!dc || !dc->has_path) return FALSE;
  // The path is used up by the call, even if drawing then cannot begin. The clear afterwards is
  // needed because a moved-from vector has no guaranteed content.
  GdiPath path = std::move(dc->path);
  dc->path.points.clear();
  dc->has_path = false;
  if (!GdiBeginDraw(dc)) return FALSE;
  if (fill) {
    // Closing happens on a copy, since the stroke below must leave open figures open.
    GdiPath closed = path;
    // Filling closes every open figure.
    for (size_t i = 0; i + 1 < closed.points.size(); ++i) {
      // The point before each move is the last of its figure and gets the close flag; the last
      // figure has no move after it and is closed after the loop. Writing the bound as i + 1 keeps
      // an empty path from wrapping round.
      if ((closed.points[i + 1].type & ~PT_CLOSEFIGURE) == PT_MOVETO)
        closed.points[i].type |= PT_CLOSEFIGURE;
    }
    closed.Close();
    GdiFillPath(dc, closed, dc->state.fill_mode, CurrentBrush(dc));
  }
  if (stroke) GdiStrokePath(dc, path);
  GdiEndDraw(dc);
  return TRUE;
}
BOOL StrokePath(HDC h) {
  return UsePath(h, false, true);
}
BOOL FillPath(HDC h) {
  return UsePath(h, true, false);
}
BOOL StrokeAndFillPath(HDC h) {
  return UsePath(h, true, true);
}

int GetPath(HDC h, POINT* points, BYTE* types, int count) {
  GdiDC* dc = GdiCheckDC(h);
  if (!dc || !dc->has_path) return -1;
  int n = int(dc->path.points.size());
  // A zero count or a missing array asks for the number of points only. A buffer that is too small
  // gives -1 with nothing written, and in either case the path stays in the DC.
  if (count == 0 || !points || !types) return n;
  if (count < n) return -1;
  // The points are stored in device pixels and are turned back with the mapping in force now, so a
  // mapping changed since they were recorded yields other logical values.
  cairo_matrix_t m = GdiLogicalToDevice(dc);
  if (cairo_matrix_invert(&m) != CAIRO_STATUS_SUCCESS) return -1;
  for (int i = 0; i < n; ++i) {
    double x = dc->path.points[i].x, y = dc->path.points[i].y;
    cairo_matrix_transform_point(&m, &x, &y);
    points[i] = {LONG(std::floor(x + 0.5)), LONG(std::floor(y + 0.5))};
    types[i] = dc->path.points[i].type;
  }
  return n;
}

BOOL SelectClipPath(HDC h, int mode) {
  GdiDC* dc = GdiCheckDC(h);
  if (!dc || !dc->has_path) return FALSE;
  // Rasterise the path to a coverage mask and turn its rows into rectangles.
  cairo_rectangle_int_t bounds = GdiDeviceBounds(dc);
  // Widened to 64 bits before multiplying, as the product of two ints could overflow. A refusal
  // here leaves the path available.
  if (dc->kind == GdiDC::Kind::kMetafile || int64_t(bounds.width) * bounds.height > kGdiMaxPixels)
    return FALSE;
  cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, bounds.width, bounds.height);
  cairo_t* cr = cairo_create(mask);
  // The bounds need not start at 0, so the mask's first pixel stands for bounds.x, bounds.y; the
  // offset is added back when the rectangles are built.
  cairo_translate(cr, -bounds.x, -bounds.y);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  GdiAppendToCairo(cr, dc->path, 0);
  cairo_set_fill_rule(
      cr, dc->state.fill_mode == WINDING ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
  // A new context paints opaque black, so covered pixels of the mask become non-zero and the rest
  // stay 0.
  cairo_fill(cr);
  cairo_destroy(cr);
  cairo_surface_flush(mask);
  const uint8_t* data = cairo_image_surface_get_data(mask);
  int stride = cairo_image_surface_get_stride(mask);
  cairo_region_t* region = cairo_region_create();
  for (int y = 0; y < bounds.height; ++y) {
    // Each run of covered pixels becomes a rectangle one row high: with bounds.x = 10, a row of 0
    // 0 1 1 1 0 gives x = 12 and width 3. The start test skips the empty run at the end of a row.
    int x = 0;
    while (x < bounds.width) {
      while (x < bounds.width && !data[y * stride + x]) ++x;
      int start = x;
      while (x < bounds.width && data[y * stride + x]) ++x;
      if (x > start) {
        cairo_rectangle_int_t r{bounds.x + start, bounds.y + y, x - start, 1};
        cairo_region_union_rectangle(region, &r);
      }
    }
  }
  cairo_surface_destroy(mask);
  // The path is used up from here on, whatever the clip call returns.
  dc->has_path = false;
  dc->path.points.clear();
  auto* rgn = new GdiRegion;
  rgn->region = region;
  int r = ExtSelectClipRgn(h, rgn, mode);
  DeleteObject(rgn);
  // Only ERROR counts as failure: a clip that turns out empty still returns TRUE.
  return r != ERROR;
}
