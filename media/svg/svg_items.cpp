#include "media/svg/svg_items.h"

#include <cairo.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "media/svg/dom.h"
#include "media/svg/vellum.h"

namespace {

bool Empty(const RECT& r) {
  return r.right <= r.left || r.bottom <= r.top;
}

RECT Union(const RECT& a, const RECT& b) {
  if (Empty(a)) return b;
  if (Empty(b)) return a;
  return RECT{a.left < b.left ? a.left : b.left, a.top < b.top ? a.top : b.top,
              a.right > b.right ? a.right : b.right, a.bottom > b.bottom ? a.bottom : b.bottom};
}

RECT Intersect(const RECT& a, const RECT& b) {
  RECT r{a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top,
         a.right < b.right ? a.right : b.right, a.bottom < b.bottom ? a.bottom : b.bottom};
  return Empty(r) ? RECT{0, 0, 0, 0} : r;
}

int32_t Pin(double v) {
  if (!(v == v)) return 0;
  if (v >= INT_MAX) return INT_MAX;
  if (v <= INT_MIN) return INT_MIN;
  return static_cast<int32_t>(v);
}

void SetSource(cairo_t* cr, uint32_t argb) {
  cairo_set_source_rgba(cr, ((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0,
                        (argb & 0xFF) / 255.0, ((argb >> 24) & 0xFF) / 255.0);
}

int32_t ReadSize(dom_node* root, const char* attribute) {
  dom_string* name = nullptr;
  dom_string* value = nullptr;
  if (dom_string_create_interned(attribute, std::strlen(attribute), &name) != 0) return 0;
  dom_element_get_attribute(root, name, &value);
  dom_string_unref(name);
  long n = value ? std::strtol(dom_string_data(value), nullptr, 10) : 0;
  dom_string_unref(value);
  return n > INT_MAX ? INT_MAX : n < INT_MIN ? INT_MIN : static_cast<int32_t>(n);
}

bool WholeNumber(const std::string& token, double* out) {
  if (token.empty()) return false;
  char* end = nullptr;
  *out = std::strtod(token.c_str(), &end);
  return end == token.c_str() + token.size();
}

// The convex hull of the points, anticlockwise in a y-up sense, without points on its
// edges (Andrew's monotone chain).
std::vector<std::pair<double, double>> ConvexHull(std::vector<std::pair<double, double>> p) {
  std::sort(p.begin(), p.end());
  p.erase(std::unique(p.begin(), p.end()), p.end());
  if (p.size() < 3) return p;
  auto cross = [](const std::pair<double, double>& o, const std::pair<double, double>& a,
                  const std::pair<double, double>& b) {
    return (a.first - o.first) * (b.second - o.second) - (a.second - o.second) * (b.first - o.first);
  };
  std::vector<std::pair<double, double>> hull(2 * p.size());
  size_t k = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    while (k >= 2 && cross(hull[k - 2], hull[k - 1], p[i]) <= 0) --k;
    hull[k++] = p[i];
  }
  for (size_t i = p.size() - 1, lower = k + 1; i-- > 0;) {
    while (k >= lower && cross(hull[k - 2], hull[k - 1], p[i]) <= 0) --k;
    hull[k++] = p[i];
  }
  hull.resize(k - 1);
  return hull;
}

}  // namespace

uint32_t CvellumArgb(uint32_t colour) {
  return colour == VELLUM_TRANSPARENT ? 0 : 0xFF000000u | (colour & 0xFFFFFFu);
}

// --- CvellumPath ---------------------------------------------------------------------

bool CvellumPath::Init(const vellum_shape& shape) {
  const auto* path = static_cast<const float*>(shape.data);
  const uint32_t length = path ? shape.path_length : 0;
  float cx = 0, cy = 0;
  bool open = false;
  auto start = [&] {
    if (!open) {
      m_elements.push_back({kStart, {cx, cy}});
      open = true;
    }
  };
  bool ok = true;
  for (uint32_t i = 0; i < length && ok;) {
    switch (static_cast<int32_t>(path[i])) {
      case VELLUM_PATH_MOVE:
        if (i + 3 > length) return false;
        // A move inside an open figure does not start a new one: the next segment joins it.
        if (!open) {
          m_elements.push_back({kStart, {path[i + 1], path[i + 2]}});
          open = true;
        } else {
          m_elements.push_back({kLine, {path[i + 1], path[i + 2]}});
        }
        cx = path[i + 1], cy = path[i + 2];
        i += 3;
        break;
      case VELLUM_PATH_LINE:
        if (i + 3 > length) return false;
        start();
        m_elements.push_back({kLine, {path[i + 1], path[i + 2]}});
        cx = path[i + 1], cy = path[i + 2];
        i += 3;
        break;
      case VELLUM_PATH_BEZIER:
        if (i + 7 > length) return false;
        start();
        m_elements.push_back(
            {kBezier,
             {path[i + 1], path[i + 2], path[i + 3], path[i + 4], path[i + 5], path[i + 6]}});
        cx = path[i + 5], cy = path[i + 6];
        i += 7;
        break;
      case VELLUM_PATH_CLOSE:
        if (open) m_elements.push_back({kClose, {}});
        open = false;
        ++i;
        break;
      default:
        ok = false;
        break;
    }
  }
  if (!ok) return false;
  if (shape.stroke == VELLUM_TRANSPARENT) {
    m_stroke = 0;
  } else {
    m_stroke = CvellumArgb(shape.stroke);
    m_strokeWidth = shape.stroke_width;
  }
  m_fill = CvellumArgb(shape.fill);
  m_nonzero = shape.fill_nonzero != 0;
  m_bandRun = shape.band_run;
  if (m_bandRun != 0) {
    std::memcpy(m_frame, shape.gradient_frame, sizeof(m_frame));
    m_bandEdge = shape.band_edge;
  }
  return true;
}

bool CvellumPath::GradientPlane(double* a, double* b, double* c) const {
  // The position is 0 along the line from the start to the third point and 1 at the end.
  const double ex = double(m_frame[4]) - m_frame[0], ey = double(m_frame[5]) - m_frame[1];
  const double wx = double(m_frame[2]) - m_frame[0], wy = double(m_frame[3]) - m_frame[1];
  const double across = ex * wy - ey * wx;
  if (!(std::fabs(across) > 0) || !std::isfinite(across)) return false;
  *a = -ey / across;
  *b = ex / across;
  *c = -(*a * m_frame[0] + *b * m_frame[1]);
  return std::isfinite(*a) && std::isfinite(*b) && std::isfinite(*c);
}

int CvellumPath::FigureCount() const {
  int n = 0;
  for (const Element& e : m_elements) n += e.op == kStart;
  return n;
}

bool CvellumPath::Draw(cairo_t* cr) {
  if (cr == nullptr) return true;
  cairo_save(cr);
  cairo_new_path(cr);
  for (const Element& e : m_elements) {
    switch (e.op) {
      case kStart:
        cairo_move_to(cr, e.pts[0], e.pts[1]);
        break;
      case kLine:
        cairo_line_to(cr, e.pts[0], e.pts[1]);
        break;
      case kBezier:
        cairo_curve_to(cr, e.pts[0], e.pts[1], e.pts[2], e.pts[3], e.pts[4], e.pts[5]);
        break;
      case kClose:
        cairo_close_path(cr);
        break;
    }
  }
  cairo_set_fill_rule(cr, m_nonzero ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
  if ((m_fill >> 24) != 0) {
    SetSource(cr, m_fill);
    cairo_fill_preserve(cr);
  }
  if ((m_stroke >> 24) != 0 && m_strokeWidth > 0 && std::isfinite(m_strokeWidth)) {
    SetSource(cr, m_stroke);
    cairo_set_line_width(cr, m_strokeWidth);
    cairo_stroke_preserve(cr);
  }
  cairo_new_path(cr);
  cairo_restore(cr);
  return true;
}

bool CvellumPath::GetBounds(RECT& out, bool visibleOnly) {
  if (visibleOnly && (m_fill >> 24) == 0 && (m_stroke >> 24) == 0) return false;
  bool any = false;
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  auto add = [&](float x, float y) {
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    if (!any) {
      x0 = x1 = x, y0 = y1 = y;
      any = true;
    }
    x0 = x < x0 ? x : x0, x1 = x > x1 ? x : x1;
    y0 = y < y0 ? y : y0, y1 = y > y1 ? y : y1;
  };
  for (const Element& e : m_elements) {
    if (e.op == kStart || e.op == kLine) add(e.pts[0], e.pts[1]);
    if (e.op == kBezier) add(e.pts[0], e.pts[1]), add(e.pts[2], e.pts[3]), add(e.pts[4], e.pts[5]);
  }
  // The pen widens the outline by half its width on each side.
  double half = std::isfinite(m_strokeWidth) && m_strokeWidth > 0 ? m_strokeWidth / 2.0 : 0;
  if (any) x0 -= half, y0 -= half, x1 += half, y1 += half;
  out = RECT{Pin(std::floor(x0)), Pin(std::floor(y0)), Pin(std::ceil(x1)), Pin(std::ceil(y1))};
  return true;
}

void CvellumPath::Transform(const CvellumMatrix& m) {
  for (Element& e : m_elements) {
    int points = e.op == kBezier ? 3 : e.op == kClose ? 0 : 1;
    for (int i = 0; i < points; ++i) m.Map(e.pts[2 * i], e.pts[2 * i + 1]);
  }
  for (int i = 0; i < 6; i += 2) m.Map(m_frame[i], m_frame[i + 1]);
  m_strokeWidth = m_strokeWidth * (m.m11 + m.m21);
}

// --- CvellumItems ----------------------------------------------------------------------

void CvellumItems::ForgetRuns() {
  for (auto& run : m_runs)
    if (run.second.gradient != nullptr) cairo_pattern_destroy(run.second.gradient);
  m_runs.clear();
}

bool CvellumItems::Add(const vellum_shape& shape) {
  ForgetRuns();
  CvellumItem* item = nullptr;
  if (shape.kind == VELLUM_SHAPE_PATH)
    item = new (std::nothrow) CvellumPath;
  else if (shape.kind == VELLUM_SHAPE_TEXT)
    item = new (std::nothrow) CvellumText;
  if (item == nullptr) return false;
  try {
    item->Init(shape);
    m_items.push_back(item);
  } catch (...) {
    delete item;
    return false;
  }
  return true;
}

bool CvellumItems::Draw(cairo_t* graphics) {
  for (size_t i = 0; i < m_items.size();) {
    const uint32_t run = m_items[i]->BandRun();
    size_t end = i + 1;
    while (run != 0 && end < m_items.size() && m_items[end]->BandRun() == run) ++end;
    if (!(run != 0 && graphics != nullptr ? DrawBands(graphics, i, end) : m_items[i]->Draw(graphics)))
      return false;
    i = end;
  }
  return true;
}

// Bands that tile an outline, each painted over the last with smoothed edges, leave the
// background showing through the half-covered pixels of every edge they share; and a tall
// band costs as much to fill as a wide one. So the outline (the bands' convex hull) is
// filled once, smoothed, and each pixel inside takes the colour of the band that its
// centre's position along the gradient falls in. Where the gradient runs along a device
// axis, pixman works out one line of a cairo gradient with a hard step at each band's edge
// and repeats it; any other way that would cost a gradient look-up a pixel, so the outline
// is the clip and the stretch of each band between the lines of its edges is filled
// unsmoothed within it, which gives the same pixels. Without a usable gradient the bands
// themselves are filled within the clip.
bool CvellumItems::DrawBands(cairo_t* cr, size_t first, size_t end) {
  auto found = m_runs.find(first);
  if (found == m_runs.end()) found = m_runs.emplace(first, PrepareRun(first, end)).first;
  Run& run = found->second;
  const std::vector<std::pair<double, double>>& hull = run.outline;
  auto trace = [cr](const std::vector<std::pair<double, double>>& polygon) {
    cairo_move_to(cr, polygon[0].first, polygon[0].second);
    for (size_t i = 1; i < polygon.size(); ++i) cairo_line_to(cr, polygon[i].first, polygon[i].second);
    cairo_close_path(cr);
  };
  cairo_save(cr);
  cairo_new_path(cr);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  bool ok = true;
  if (hull.size() < 3) {
    for (size_t i = first; i < end && ok; ++i) ok = m_items[i]->Draw(cr);
  } else if (run.graded && AlongAnAxis(cr, run.a, run.b)) {
    if (run.gradient == nullptr) run.gradient = BandPattern(run);
    trace(hull);
    cairo_set_source(cr, run.gradient);
    cairo_fill(cr);
  } else {
    trace(hull);
    cairo_clip(cr);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    if (!run.graded) {
      for (size_t i = first; i < end && ok; ++i) ok = m_items[i]->Draw(cr);
    } else {
      if (run.slabs.empty()) run.slabs = BandSlabs(run);
      for (size_t k = 0; k < run.slabs.size(); ++k) {
        if (run.slabs[k].size() < 3) continue;
        trace(run.slabs[k]);
        SetSource(cr, run.colours[k]);
        cairo_fill(cr);
      }
    }
  }
  cairo_restore(cr);
  return ok;
}

// Whether the gradient position a x + b y + c changes along one device axis only.
bool CvellumItems::AlongAnAxis(cairo_t* cr, double a, double b) {
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  if (cairo_matrix_invert(&m) != CAIRO_STATUS_SUCCESS) return false;
  const double across = a * m.xx + b * m.yx, down = a * m.xy + b * m.yy;
  return across == 0 || down == 0;
}

CvellumItems::Run CvellumItems::PrepareRun(size_t first, size_t end) const {
  auto band = [&](size_t i) { return static_cast<const CvellumPath*>(m_items[i]); };
  Run run;
  std::vector<std::pair<double, double>> points;
  for (size_t i = first; i < end; ++i) {
    for (const CvellumPath::Element& e : band(i)->GetElements())
      if (e.op == CvellumPath::kStart || e.op == CvellumPath::kLine)
        points.emplace_back(e.pts[0], e.pts[1]);
    run.colours.push_back(band(i)->GetFillColour());
  }
  run.outline = ConvexHull(std::move(points));
  run.graded = band(first)->GradientPlane(&run.a, &run.b, &run.c);
  // Each band's edge, never behind the one before it (rounding may put it there).
  for (size_t i = first; i + 1 < end && run.graded; ++i) {
    const double edge = band(i)->BandEdge();
    run.graded = std::isfinite(edge);
    run.edges.push_back(run.edges.empty() ? edge : std::max(edge, run.edges.back()));
  }
  return run;
}

cairo_pattern_t* CvellumItems::BandPattern(const Run& run) {
  auto add = [](cairo_pattern_t* p, double offset, uint32_t argb) {
    cairo_pattern_add_color_stop_rgb(p, offset, ((argb >> 16) & 0xFF) / 255.0,
                                     ((argb >> 8) & 0xFF) / 255.0, (argb & 0xFF) / 255.0);
  };
  if (run.edges.empty()) {
    const uint32_t fill = run.colours.front();
    return cairo_pattern_create_rgb(((fill >> 16) & 0xFF) / 255.0, ((fill >> 8) & 0xFF) / 255.0,
                                    (fill & 0xFF) / 255.0);
  }
  const double low = run.edges.front();
  const double span = run.edges.back() > low ? run.edges.back() - low : 1;
  // The gradient's vector: from where the position is `low`, across the lines of equal
  // position, to where it is `low + span`.
  const double g = run.a * run.a + run.b * run.b;
  const double x0 = (low - run.c) * run.a / g, y0 = (low - run.c) * run.b / g;
  cairo_pattern_t* p =
      cairo_pattern_create_linear(x0, y0, x0 + span * run.a / g, y0 + span * run.b / g);
  // Two stops at each edge, the bands' colours on either side; the first and last bands
  // run on past the ends.
  for (size_t k = 0; k < run.edges.size(); ++k) {
    const double offset = (run.edges[k] - low) / span;
    add(p, offset, run.colours[k]);
    add(p, offset, run.colours[k + 1]);
  }
  cairo_pattern_set_extend(p, CAIRO_EXTEND_PAD);
  return p;
}

// Each band's stretch of a box a little larger than the outline, between the lines where
// the gradient reaches its edges: the stretches tile the box, so every pixel the outline
// touches has a band.
std::vector<std::vector<std::pair<double, double>>> CvellumItems::BandSlabs(const Run& run) {
  double x0 = run.outline[0].first, x1 = x0, y0 = run.outline[0].second, y1 = y0;
  for (const auto& p : run.outline) {
    x0 = std::min(x0, p.first), x1 = std::max(x1, p.first);
    y0 = std::min(y0, p.second), y1 = std::max(y1, p.second);
  }
  const std::vector<std::pair<double, double>> box{
      {x0 - 2, y0 - 2}, {x1 + 2, y0 - 2}, {x1 + 2, y1 + 2}, {x0 - 2, y1 + 2}};
  auto at = [&](const std::pair<double, double>& p) { return run.a * p.first + run.b * p.second + run.c; };
  // The part of a polygon where the position is at least `edge` (at most, when `below`).
  auto cut = [&](const std::vector<std::pair<double, double>>& polygon, double edge, bool below) {
    std::vector<std::pair<double, double>> out;
    for (size_t i = 0; i < polygon.size(); ++i) {
      const auto& p = polygon[i];
      const auto& q = polygon[(i + 1) % polygon.size()];
      const double dp = below ? edge - at(p) : at(p) - edge;
      const double dq = below ? edge - at(q) : at(q) - edge;
      if (dp >= 0) out.push_back(p);
      if ((dp >= 0) != (dq >= 0)) {
        // The box's sides are level or upright: the crossing is worked out from the side's
        // line alone, so both bands that share it meet at the same point.
        if (p.second == q.second) {
          out.emplace_back((edge - run.c - run.b * p.second) / run.a, p.second);
        } else if (p.first == q.first) {
          out.emplace_back(p.first, (edge - run.c - run.a * p.first) / run.b);
        } else {
          const double t = (edge - at(p)) / (at(q) - at(p));
          out.emplace_back(p.first + t * (q.first - p.first), p.second + t * (q.second - p.second));
        }
      }
    }
    return out;
  };
  std::vector<std::vector<std::pair<double, double>>> slabs;
  for (size_t k = 0; k < run.colours.size(); ++k) {
    std::vector<std::pair<double, double>> slab = box;
    if (k > 0) slab = cut(slab, run.edges[k - 1], false);
    if (k < run.edges.size() && slab.size() >= 3) slab = cut(slab, run.edges[k], true);
    slabs.push_back(std::move(slab));
  }
  return slabs;
}

bool CvellumItems::GetBounds(RECT& out, bool visibleOnly) {
  out = RECT{0, 0, 0, 0};
  bool any = false;
  for (CvellumItem* item : m_items) {
    RECT r{0, 0, 0, 0};
    if (item->GetBounds(r, visibleOnly)) {
      out = any ? Union(out, r) : r;
      any = true;
    }
  }
  return any;
}

void CvellumItems::Transform(const CvellumMatrix& matrix) {
  ForgetRuns();
  for (CvellumItem* item : m_items) item->Transform(matrix);
}

void CvellumItems::Clear() {
  ForgetRuns();
  for (CvellumItem* item : m_items) delete item;
  m_items.clear();
}

// --- CvellumImage ----------------------------------------------------------------------

bool CvellumImage::Load(const uint8_t* bytes, uint32_t count, int32_t width, int32_t height) {
  Clear();
  if (!ReadDocument(bytes, count)) {
    Clear();
    return false;
  }
  if (width != 0 && height != 0) m_width = width, m_height = height;
  BuildItems(m_width, m_height);
  return true;
}

bool CvellumImage::ReadDocument(const uint8_t* bytes, uint32_t count) {
  if (bytes == nullptr || count == 0) return false;
  if (vellum_load(bytes, count, &m_document) != VELLUM_OK) return false;
  dom_node* root = dom_document_get_element(m_document);
  int32_t w = ReadSize(root, "width"), h = ReadSize(root, "height");
  m_naturalWidth = static_cast<float>(w);
  m_naturalHeight = static_cast<float>(h);
  if (w == 0 || h == 0) {
    if (w == 0) m_naturalWidth = 1;
    if (h == 0) m_naturalHeight = 1;
    dom_string* name = nullptr;
    dom_string* box = nullptr;
    if (dom_string_create_interned("viewBox", 7, &name) == 0) {
      dom_element_get_attribute(root, name, &box);
      dom_string_unref(name);
    }
    if (box != nullptr) {
      std::vector<std::string> tokens;
      const char* p = dom_string_data(box);
      while (*p != 0 && tokens.size() < 4) {
        size_t skip = std::strspn(p, " \t\r\n");
        p += skip;
        if (*p == 0) break;
        size_t n = std::strcspn(p, " \t\r\n");
        tokens.emplace_back(p, n);
        p += n;
      }
      double bw, bh;
      if (tokens.size() >= 4 && WholeNumber(tokens[2], &bw) && WholeNumber(tokens[3], &bh)) {
        m_naturalWidth = static_cast<float>(std::floor(bw));
        m_naturalHeight = static_cast<float>(std::floor(bh));
      }
      dom_string_unref(box);
    }
  }
  m_width = Pin(m_naturalWidth);
  m_height = Pin(m_naturalHeight);
  return true;
}

bool CvellumImage::BuildItems(int32_t width, int32_t height) {
  if (m_document == nullptr) return false;
  delete m_items;
  m_items = new (std::nothrow) CvellumItems;
  if (m_items == nullptr) return false;
  vellum_diagram* diagram = vellum_create();
  if (diagram == nullptr) return false;
  if (vellum_convert(diagram, m_document, width, height) != VELLUM_OK) {
    vellum_free(diagram);
    return false;
  }
  bool ok = true;
  for (uint32_t i = 0; i < diagram->shape_count && ok; ++i) ok = m_items->Add(diagram->shape[i]);
  vellum_free(diagram);
  ComputeBounds();
  return ok;
}

void CvellumImage::ComputeBounds() {
  const RECT whole{0, 0, m_width, m_height};
  RECT r;
  if (m_items != nullptr && m_items->GetBounds(r, true))
    m_bounds = Intersect(r, whole);
  else
    m_bounds = whole;
}

void CvellumImage::SetSize(int32_t width, int32_t height) {
  if (width == m_width && height == m_height) return;
  m_width = width, m_height = height;
  BuildItems(width, height);
}

void CvellumImage::Transform(int32_t width, int32_t height, const CvellumMatrix* matrix) {
  CvellumMatrix scale;
  if (matrix == nullptr) {
    // A zero size has nothing to scale from.
    if (m_width != 0) scale.m11 = static_cast<float>(width) / static_cast<float>(m_width);
    if (m_height != 0) scale.m22 = static_cast<float>(height) / static_cast<float>(m_height);
    matrix = &scale;
  }
  if (m_items != nullptr) m_items->Transform(*matrix);
  m_width = width, m_height = height;
  ComputeBounds();
}

bool CvellumImage::Draw(cairo_t* graphics) {
  if (m_items == nullptr || m_items->Items().empty()) return true;
  return m_items->Draw(graphics);
}

bool CvellumImage::GetBounds(RECT& out, bool visibleOnly) {
  if (m_items == nullptr || m_items->Items().empty()) return false;
  return m_items->GetBounds(out, visibleOnly);
}

void CvellumImage::Clear() {
  delete m_items;
  m_items = nullptr;
  vellum_release_document(m_document);
  m_document = nullptr;
  m_width = m_height = 0;
  m_naturalWidth = m_naturalHeight = 0;
  m_bounds = RECT{0, 0, 0, 0};
}
