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
  return true;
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
  m_strokeWidth = m_strokeWidth * (m.m11 + m.m21);
}

// --- CvellumItems ----------------------------------------------------------------------

bool CvellumItems::Add(const vellum_shape& shape) {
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
// band costs as much to smooth as a wide one. So the outline (the bands' convex hull) is
// the clip, which smooths its edge once, and the bands within it are filled unsmoothed:
// every pixel inside takes the colour of the one band its centre lies in.
bool CvellumItems::DrawBands(cairo_t* cr, size_t first, size_t end) {
  std::vector<std::pair<double, double>> points;
  for (size_t i = first; i < end; ++i)
    for (const CvellumPath::Element& e : static_cast<const CvellumPath*>(m_items[i])->GetElements())
      if (e.op == CvellumPath::kStart || e.op == CvellumPath::kLine)
        points.emplace_back(e.pts[0], e.pts[1]);
  const std::vector<std::pair<double, double>> hull = ConvexHull(std::move(points));
  cairo_save(cr);
  if (hull.size() >= 3) {
    cairo_new_path(cr);
    cairo_move_to(cr, hull[0].first, hull[0].second);
    for (size_t i = 1; i < hull.size(); ++i) cairo_line_to(cr, hull[i].first, hull[i].second);
    cairo_close_path(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_clip(cr);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  }
  bool ok = true;
  for (size_t i = first; i < end && ok; ++i) ok = m_items[i]->Draw(cr);
  cairo_restore(cr);
  return ok;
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
  for (CvellumItem* item : m_items) item->Transform(matrix);
}

void CvellumItems::Clear() {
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
