// Linear gradients: looked up by id, and painted as a fan of solid triangles whose colours
// follow the gradient, a run of one colour in one path, so the drawing side only ever sees
// plain filled paths (the bands that tile a convex outline marked as one run, with where
// the gradient lies and where each band ends along it).
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "media/svg/vellum_internal.h"
#include "media/svg/vellum_names.h"

namespace {

// Gradients that refer to each other must not recurse without end.
constexpr int32_t kMaxHrefDepth = 16;
// Sample points per gradient path, which bounds the bands it makes.
constexpr uint32_t kMaxPoints = 65536;
constexpr double kStep = 0.05;

struct Point {
  float x, y, r;
};

// A triangle of the fan: point indices and its colour.
struct Triangle {
  uint32_t t, a, b, colour;
};

void SetString(dom_string** slot, dom_string* value) {
  dom_string* held = dom_string_ref(value);
  dom_string_unref(*slot);
  *slot = held;
}

void Reset(vellum_parse_state* s) {
  const vellum_names& n = *s->names;
  s->stop_count = 0;
  SetString(&s->gradient_x1, n.zero_percent);
  SetString(&s->gradient_y1, n.zero_percent);
  SetString(&s->gradient_x2, n.hundred_percent);
  SetString(&s->gradient_y2, n.zero_percent);
  s->gradient_user_space = false;
  const float identity[6] = {1, 0, 0, 1, 0, 0};
  std::memcpy(s->gradient_transform, identity, sizeof(identity));
}

dom_string* Attribute(dom_node* e, const dom_string* name) {
  dom_string* value = nullptr;
  if (dom_element_get_attribute(e, name, &value) != DOM_NO_ERR) return nullptr;
  return value;
}

float StopOffset(const char* text) {
  size_t run = std::strspn(text, "0123456789+-.");
  float value = static_cast<float>(std::atof(std::string(text, run).c_str()));
  char unit = text[run];
  if (unit == '%')
    value /= 100;
  else if (unit != 0)
    return -1;
  if (value == -1) return -1;
  return value < 0 ? 0 : value > 1 ? 1 : value;
}

void ReadStop(dom_node* stop, vellum_parse_state* s, uint32_t* stored) {
  const vellum_names& n = *s->names;
  float offset = -1;
  uint32_t colour = VELLUM_TRANSPARENT;
  if (dom_string* v = Attribute(stop, n.offset)) {
    offset = StopOffset(dom_string_data(v));
    dom_string_unref(v);
  }
  if (dom_string* v = Attribute(stop, n.stop_color)) {
    vellum_parse_colour(dom_string_data(v), &colour, nullptr);
    dom_string_unref(v);
  }
  if (dom_string* v = Attribute(stop, n.style)) {
    if (const char* p = std::strstr(dom_string_data(v), "stop-color:")) {
      p += std::strlen("stop-color:");
      while (*p == ' ') ++p;
      std::string value(p, std::strcspn(p, "; "));
      vellum_parse_colour(value.c_str(), &colour, nullptr);
    }
    dom_string_unref(v);
  }
  if (offset == -1 || colour == VELLUM_TRANSPARENT) return;
  s->stops[*stored].offset = offset;
  s->stops[*stored].colour = colour;
  ++*stored;
}

// Every "stop" below the element, in document order, until ten are stored.
void ReadStops(dom_node* e, vellum_parse_state* s, uint32_t* stored) {
  for (dom_node* c = dom_node_get_first_child(e); c != nullptr && *stored < kVellumMaxStops;
       c = dom_node_get_next_sibling(c)) {
    if (dom_node_get_type(c) != DOM_ELEMENT_NODE) continue;
    dom_string* name = nullptr;
    if (dom_node_get_name(c, &name) != DOM_NO_ERR) continue;
    bool is_stop = dom_string_isequal(name, s->names->stop);
    dom_string_unref(name);
    if (is_stop) ReadStop(c, s, stored);
    if (*stored < kVellumMaxStops) ReadStops(c, s, stored);
  }
}

float Finite(float r) {
  return std::isfinite(r) ? r : std::numeric_limits<float>::quiet_NaN();
}

struct Sampler {
  vellum_list* list;
  double gx0, gy0, dx, dy, n;
  float inv[6];
  uint32_t min_index = 0;
  float min_r = 1000;
  bool ok = true;

  float R(float x, float y) const {
    double xt = inv[0] * x + inv[2] * y + inv[4];
    double yt = inv[1] * x + inv[3] * y + inv[5];
    return Finite(static_cast<float>(((xt - gx0) * dx + (yt - gy0) * dy) / n));
  }
  void Push(float x, float y) {
    auto* p = static_cast<Point*>(vellum_list_push(list));
    if (p == nullptr) {
      ok = false;
      return;
    }
    *p = {x, y, R(x, y)};
    if (p->r < min_r) {
      min_r = p->r;
      min_index = vellum_list_size(list) - 1;
    }
  }
  // The start point and the points between start and end, but not the end itself.
  void Segment(const float* start, const float* c1, const float* c2, const float* end) {
    Push(start[0], start[1]);
    if (!ok) return;
    float r0 = R(start[0], start[1]), r1 = R(end[0], end[1]);
    double steps = std::ceil(std::fabs(double(r1) - double(r0)) / kStep);
    if (!(steps >= 1)) steps = 1;
    double budget = double(kMaxPoints) - vellum_list_size(list);
    if (steps > budget) steps = budget < 1 ? 1 : budget;
    auto count = static_cast<uint32_t>(steps);
    for (uint32_t z = 1; z < count && ok; ++z) {
      float t = float(z) / float(count), u = 1 - t;
      if (c1 == nullptr) {
        Push(u * start[0] + t * end[0], u * start[1] + t * end[1]);
      } else {
        float a = u * u * u, b = 3 * t * u * u, c = 3 * t * t * u, d = t * t * t;
        Push(a * start[0] + b * c1[0] + c * c2[0] + d * end[0],
             a * start[1] + b * c1[1] + c * c2[1] + d * end[1]);
      }
    }
  }
};

// Turns and corners within this distance (in the path's units) of a straight line count as
// straight: the sample points carry float rounding.
constexpr double kStraight = 1e-3;

// Whether the outline through the points turns one way only, once round; `corners` gets
// the points a band's polygon needs (the others lie on the line between their neighbours).
bool Convex(const Point* points, uint32_t size, std::vector<uint32_t>* corners) {
  if (size < 3) return false;
  double turning = 0;
  int sense = 0;
  double px = 0, py = 0;
  bool have = false;
  for (uint32_t k = 0; k <= size; ++k) {
    const Point& p = points[k % size];
    const Point& q = points[(k + 1) % size];
    double dx = double(q.x) - p.x, dy = double(q.y) - p.y;
    if (dx == 0 && dy == 0) continue;
    if (!std::isfinite(dx) || !std::isfinite(dy)) return false;
    if (have) {
      const double cross = px * dy - py * dx, dot = px * dx + py * dy;
      if (std::fabs(cross) > kStraight * std::hypot(px, py)) {
        const int s = cross > 0 ? 1 : -1;
        if (sense != 0 && s != sense) return false;
        sense = s;
      } else if (dot < 0) {
        return false;  // doubles back on itself
      }
      turning += std::atan2(cross, dot);
    }
    px = dx, py = dy;
    have = true;
  }
  if (std::fabs(std::fabs(turning) - 2 * 3.14159265358979) >= 0.01) return false;
  // A point stays when the next one leaves the line from the last kept point through it.
  uint32_t kept = 0;
  corners->push_back(0);
  for (uint32_t i = 1; i < size; ++i) {
    const Point &a = points[kept], &b = points[i], &c = points[(i + 1) % size];
    const double ux = double(b.x) - a.x, uy = double(b.y) - a.y;
    const double length = std::hypot(ux, uy);
    if (length == 0) continue;
    const double off = std::fabs(ux * (double(c.y) - a.y) - uy * (double(c.x) - a.x)) / length;
    if (off > kStraight || ux * (double(c.x) - b.x) + uy * (double(c.y) - b.y) < 0) {
      corners->push_back(i);
      kept = i;
    }
  }
  return true;
}

// The outline from point `from` forwards to point `to`: both ends and the corners between.
void Stretch(const std::vector<uint32_t>& corners, uint32_t size, uint32_t from, uint32_t to,
             std::vector<uint32_t>* out) {
  out->push_back(from);
  const uint32_t span = (to + size - from) % size;
  if (!corners.empty()) {
    size_t i = std::upper_bound(corners.begin(), corners.end(), from) - corners.begin();
    for (size_t n = 0; n < corners.size(); ++n, ++i) {
      const uint32_t c = corners[i % corners.size()];
      const uint32_t along = (c + size - from) % size;
      if (along == 0 || along >= span) break;
      out->push_back(c);
    }
  }
  if (to != from) out->push_back(to);
}

uint32_t Channel(uint32_t colour, int shift) {
  return (colour >> shift) & 0xFF;
}

}  // namespace

void vellum_find_gradient(const char* id, vellum_parse_state* state) {
  Reset(state);
  dom_string* key = nullptr;
  if (dom_string_create_interned(id, std::strlen(id), &key) != 0) return;
  dom_node* element = dom_document_get_element_by_id(state->document, key);
  dom_string_unref(key);
  if (element == nullptr) return;
  dom_string* name = nullptr;
  if (dom_node_get_name(element, &name) != DOM_NO_ERR) return;
  bool linear = dom_string_isequal(name, state->names->linearGradient);
  dom_string_unref(name);
  if (linear) vellum_parse_linear_gradient(element, state);
}

void vellum_parse_linear_gradient(dom_node* element, vellum_parse_state* state) {
  const vellum_names& n = *state->names;
  if (dom_string* href = Attribute(element, n.href)) {
    const char* text = dom_string_data(href);
    if (text[0] == '#' && state->gradient_depth < kMaxHrefDepth) {
      ++state->gradient_depth;
      vellum_find_gradient(text + 1, state);
      --state->gradient_depth;
    }
    dom_string_unref(href);
  }
  struct {
    const dom_string* name;
    dom_string** slot;
  } coordinates[] = {{n.x1, &state->gradient_x1},
                     {n.y1, &state->gradient_y1},
                     {n.x2, &state->gradient_x2},
                     {n.y2, &state->gradient_y2}};
  for (auto& c : coordinates) {
    if (dom_string* v = Attribute(element, c.name)) {
      SetString(c.slot, v);
      dom_string_unref(v);
    }
  }
  if (dom_string* v = Attribute(element, n.gradientUnits)) {
    state->gradient_user_space = dom_string_isequal(v, n.userSpaceOnUse);
    dom_string_unref(v);
  }
  if (dom_string* v = Attribute(element, n.gradientTransform)) {
    float* m = state->gradient_transform;
    m[0] = 1, m[1] = 0, m[2] = 0, m[3] = 1, m[4] = 0, m[5] = 0;
    vellum_parse_transform(dom_string_data(v), &m[0], &m[1], &m[2], &m[3], &m[4], &m[5]);
    dom_string_unref(v);
  }
  vellum_gradient_stop inherited[kVellumMaxStops];
  std::memcpy(inherited, state->stops, sizeof(inherited));
  uint32_t stored = 0;
  ReadStops(element, state, &stored);
  if (stored != 0)
    state->stop_count = stored;
  else
    std::memcpy(state->stops, inherited, sizeof(inherited));
}

vellum_code vellum_add_path_linear_gradient(float* path, uint32_t length,
                                            vellum_parse_state* state) {
  vellum_parse_state& s = *state;
  float bx0, by0, bx1, by1;
  vellum_path_bbox(path, length, &bx0, &by0, &bx1, &by1);
  const char* x1 = dom_string_data(s.gradient_x1);
  const char* y1 = dom_string_data(s.gradient_y1);
  const char* x2 = dom_string_data(s.gradient_x2);
  const char* y2 = dom_string_data(s.gradient_y2);
  double gx0, gy0, gx1, gy1;
  if (s.gradient_user_space) {
    int32_t w = vellum_trunc(s.viewport_width), h = vellum_trunc(s.viewport_height);
    gx0 = vellum_parse_length(x1, w), gy0 = vellum_parse_length(y1, h);
    gx1 = vellum_parse_length(x2, w), gy1 = vellum_parse_length(y2, h);
  } else {
    int32_t w = vellum_trunc(bx1 - bx0), h = vellum_trunc(by1 - by0);
    gx0 = bx0 + vellum_parse_length(x1, w), gy0 = by0 + vellum_parse_length(y1, h);
    gx1 = bx0 + vellum_parse_length(x2, w), gy1 = by0 + vellum_parse_length(y2, h);
  }
  Sampler sampler{};
  sampler.gx0 = gx0, sampler.gy0 = gy0;
  sampler.dx = gx1 - gx0, sampler.dy = gy1 - gy0;
  sampler.n = sampler.dx * sampler.dx + sampler.dy * sampler.dy;
  const float* m = s.gradient_transform;
  float det = m[0] * m[3] - m[2] * m[1];
  float inv[6] = {m[3] / det,
                  -m[1] / det,
                  -m[2] / det,
                  m[0] / det,
                  (m[5] * m[2] - m[4] * m[3]) / det,
                  (m[4] * m[1] - m[5] * m[0]) / det};
  std::memcpy(sampler.inv, inv, sizeof(inv));
  sampler.list = vellum_list_create(sizeof(Point));
  if (sampler.list == nullptr) {
    std::free(path);
    return VELLUM_OUT_OF_MEMORY;
  }
  auto fail = [&] {
    vellum_list_free(sampler.list);
    std::free(path);
    return VELLUM_OUT_OF_MEMORY;
  };

  const float* first = nullptr;
  const float* start = nullptr;
  for (uint32_t i = 0; i < length && sampler.ok;) {
    int32_t code = static_cast<int32_t>(path[i]);
    if (code == VELLUM_PATH_MOVE || code == VELLUM_PATH_LINE) {
      if (i + 3 > length) break;
      const float* p = &path[i + 1];
      if (first == nullptr) first = p;
      if (code == VELLUM_PATH_LINE && start != nullptr) sampler.Segment(start, nullptr, nullptr, p);
      start = p;
      i += 3;
    } else if (code == VELLUM_PATH_BEZIER) {
      if (i + 7 > length) break;
      const float* p = &path[i + 1];
      if (first == nullptr) first = p + 4;
      if (start != nullptr) sampler.Segment(start, p, p + 2, p + 4);
      start = p + 4;
      i += 7;
    } else {
      if (code == VELLUM_PATH_CLOSE && start != nullptr && first != nullptr) {
        sampler.Segment(start, nullptr, nullptr, first);
        start = first;
      }
      ++i;
    }
  }
  if (!sampler.ok) return fail();

  uint32_t size = vellum_list_size(sampler.list);
  if (size > 0 && s.stop_count > 0) {
    auto* points = static_cast<Point*>(vellum_list_get(sampler.list, 0));
    std::vector<Triangle> fan;
    uint32_t t = sampler.min_index, a = (t + 1) % size, b = t == 0 ? size - 1 : t - 1;
    uint32_t count = s.stop_count;
    uint32_t cur = 0;
    float prev_offset = 0, cur_offset = s.stops[0].offset;
    uint32_t prev_colour = s.stops[0].colour, cur_colour = s.stops[0].colour;
    while (a != b) {
      float mean = (points[t].r + points[a].r + points[b].r) / 3;
      while (cur < count && cur_offset < mean) {
        ++cur;
        if (cur != count) {
          prev_colour = cur_colour;
          cur_colour = s.stops[cur].colour;
          prev_offset = cur_offset;
          cur_offset = s.stops[cur].offset;
        }
      }
      uint32_t colour;
      if (cur == 0) {
        colour = s.stops[0].colour;
      } else if (cur == count) {
        colour = s.stops[count - 1].colour;
      } else {
        float span = cur_offset - prev_offset;
        float f = span > 0 ? (mean - prev_offset) / span : 1;
        if (!(f >= 0)) f = 0;
        if (f > 1) f = 1;
        colour = 0;
        for (int shift : {16, 8, 0}) {
          float v = (1 - f) * Channel(prev_colour, shift) + f * Channel(cur_colour, shift);
          colour |= static_cast<uint32_t>(v) << shift;
        }
      }
      fan.push_back({t, a, b, colour});
      // Along the fan, towards whichever side rises less.
      if (points[a].r < points[b].r) {
        t = a;
        a = (a + 1) % size;
      } else {
        t = b;
        b = b == 0 ? size - 1 : b - 1;
      }
    }
    // Each run of triangles of one colour is one band, filled at once, so no seam shows
    // between its triangles. On a convex outline the fan's triangles make up the stretch of
    // the outline between the chords before and after a run, so a band is that polygon: the
    // bands tile the outline, and drawn added up their shared edges leave no seam. On any
    // other outline a band is its triangles (which may overlap) and the first triangle of
    // the next band, painted over the bands before.
    std::vector<uint32_t> corners;
    const bool convex = Convex(points, size, &corners);
    const uint32_t run = convex ? s.diagram->shape_count + 1 : 0;
    // Where positions 0 and 1 of the gradient lie, and a point across the vector from its
    // start, mapped as the bands are: the drawing side paints a run as one gradient.
    float framed[9] = {float(VELLUM_PATH_MOVE), float(gx0),          float(gy0),
                       float(VELLUM_PATH_LINE), float(gx1),          float(gy1),
                       float(VELLUM_PATH_LINE), float(gx0 - sampler.dy), float(gy0 + sampler.dx)};
    vellum_transform_path(framed, 9, m);
    vellum_transform_path(framed, 9, s.ctm);
    const float frame[6] = {framed[1], framed[2], framed[4], framed[5], framed[7], framed[8]};
    for (size_t first = 0; first < fan.size();) {
      size_t end = first + 1;
      while (end < fan.size() && fan[end].colour == fan[first].colour) ++end;
      const size_t last = end < fan.size() ? end : end - 1;
      std::vector<uint32_t> outline;
      if (convex) {
        const Triangle& after = fan[end - 1];
        if (first == 0) {
          Stretch(corners, size, after.b, after.a, &outline);
        } else {
          const Triangle& before = fan[first - 1];
          Stretch(corners, size, before.a, after.a, &outline);
          Stretch(corners, size, after.b, before.b, &outline);
        }
      }
      const size_t length = convex ? outline.size() * 3 + 1 : (last - first + 1) * 10;
      auto* band = static_cast<float*>(std::malloc(length * sizeof(float)));
      if (band == nullptr) return fail();
      float* out = band;
      if (convex) {
        for (size_t i = 0; i < outline.size(); ++i, out += 3) {
          out[0] = float(i == 0 ? VELLUM_PATH_MOVE : VELLUM_PATH_LINE);
          out[1] = points[outline[i]].x;
          out[2] = points[outline[i]].y;
        }
        *out = float(VELLUM_PATH_CLOSE);
      }
      for (size_t i = first; !convex && i <= last; ++i) {
        const Point& p = points[fan[i].t];
        const Point* q = &points[fan[i].a];
        const Point* r = &points[fan[i].b];
        // One turning sense for all, so that triangles that overlap still add up.
        if ((q->x - p.x) * (r->y - p.y) - (q->y - p.y) * (r->x - p.x) < 0) std::swap(q, r);
        const float values[10] = {float(VELLUM_PATH_MOVE), p.x,  p.y, float(VELLUM_PATH_LINE),
                                  q->x, q->y, float(VELLUM_PATH_LINE), r->x, r->y,
                                  float(VELLUM_PATH_CLOSE)};
        std::memcpy(out, values, sizeof(values));
        out += 10;
      }
      vellum_transform_path(band, static_cast<uint32_t>(length), s.ctm);
      vellum_shape* shape = vellum_add_shape(s.diagram);
      if (shape == nullptr) {
        std::free(band);
        return fail();
      }
      shape->data = band;
      shape->path_length = static_cast<uint32_t>(length);
      shape->fill = fan[first].colour;
      shape->fill_nonzero = 1;
      shape->band_run = run;
      if (convex) {
        std::memcpy(shape->gradient_frame, frame, sizeof(frame));
        // The chord after the band, halfway along.
        const Triangle& after = fan[end - 1];
        shape->band_edge = end < fan.size() ? (points[after.a].r + points[after.b].r) / 2
                                            : std::numeric_limits<float>::infinity();
      }
      shape->stroke = VELLUM_TRANSPARENT;
      shape->kind = VELLUM_SHAPE_PATH;
      first = end;
    }
  }
  vellum_list_free(sampler.list);

  if (s.stroke == VELLUM_TRANSPARENT) {
    std::free(path);
    return VELLUM_OK;
  }
  vellum_transform_path(path, length, s.ctm);
  vellum_shape* shape = vellum_add_shape(s.diagram);
  if (shape == nullptr) {
    std::free(path);
    return VELLUM_OUT_OF_MEMORY;
  }
  shape->data = path;
  shape->path_length = length;
  shape->fill = VELLUM_TRANSPARENT;
  shape->stroke = s.stroke;
  float width = (s.ctm[0] + s.ctm[3]) / 2 * s.stroke_width;
  if (s.stroke_width > 0 && width == 0) width = 1;
  shape->stroke_width = width;
  shape->kind = VELLUM_SHAPE_PATH;
  return VELLUM_OK;
}
