// The converter's document walk: containers, shapes, texts and their inherited state.
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "media/svg/vellum_internal.h"
#include "media/svg/vellum_names.h"

// Zeroing the struct first means that a failure part way leaves null in the fields not yet filled,
// so the release covers the whole list. On failure everything is released before 1 is returned,
// and the caller has nothing left to clean up.
int vellum_names_create(vellum_names* names) {
  std::memset(names, 0, sizeof(*names));
// Expands once per entry of the name list, so the return inside it leaves vellum_names_create
// itself at the first string that cannot be made.
#define VELLUM_NAME_MAKE(field, text)                                            \
  if (dom_string_create_interned(text, std::strlen(text), &names->field) != 0) { \
    vellum_names_release(names);                                                 \
    return 1;                                                                    \
  }
  VELLUM_NAME_LIST(VELLUM_NAME_MAKE)
#undef VELLUM_NAME_MAKE
  return 0;
}

void vellum_names_release(vellum_names* names) {
// Each field is nulled after its unref, so a second release finds only null pointers rather than
// strings already given up.
#define VELLUM_NAME_FREE(field, text) \
  dom_string_unref(names->field);     \
  names->field = nullptr;
  VELLUM_NAME_LIST(VELLUM_NAME_FREE)
#undef VELLUM_NAME_FREE
}

namespace {

const char kErrorPathMissingD[] = "path: missing d attribute";
const char kErrorPathRetrievingD[] = "path: error retrieving d attribute";
const char kErrorCircle[] = "circle: r missing or negative";
const char kErrorEllipse[] = "ellipse: rx or ry missing or negative";
const char kErrorPoints[] = "polyline/polygon: missing points attribute";

// Distance of a Bezier control point from the end of a quarter arc, as a fraction of the radius.
// With a radius of 100 the control points sit about 55.2 units along the tangent.
constexpr float kKappa = 0.5522847498f;

// An element handler's own copy of its parent's state, holding its own references.
class State {
 public:
  // The struct copy duplicates only the pointers, so each string gains a reference to match the
  // unref in the destructor. Changes a handler makes to its copy do not reach the parent, and the
  // next sibling starts from the same inherited values.
  explicit State(const vellum_parse_state& parent) : s(parent) {
    for (dom_string** p : Strings()) dom_string_ref(*p);
  }
  ~State() {
    for (dom_string** p : Strings()) dom_string_unref(*p);
  }
  // A second copy would unref the same strings again without having taken references of its own.
  State(const State&) = delete;
  State& operator=(const State&) = delete;

  vellum_parse_state s;

 private:
  // The strings a State owns. It gives the addresses of the slots, so the destructor releases
  // whatever a slot holds by then, including values put there later by Replace. A string field
  // added to the parse state needs an entry here, or its reference count goes wrong.
  std::array<dom_string**, 8> Strings() {
    return {&s.gradient_x1, &s.gradient_y1, &s.gradient_x2,  &s.gradient_y2,
            &s.font_family, &s.font_style,  &s.font_variant, &s.text_anchor};
  }
};

// An owned attribute value, null when absent.
class Attr {
 public:
  Attr() = default;
  ~Attr() { dom_string_unref(value); }
  Attr(const Attr&) = delete;
  Attr& operator=(const Attr&) = delete;
  // False when the DOM call fails.
  bool Read(dom_node* element, const dom_string* name) {
    // Dropping the previous value first lets one Attr serve a whole series of reads. An absent
    // attribute leaves value null and is not a failure, so callers test the return value and then
    // the Attr itself.
    dom_string_unref(value);
    value = nullptr;
    return dom_element_get_attribute(element, name, &value) == DOM_NO_ERR;
  }
  explicit operator bool() const { return value != nullptr; }
  // Meant for a value that is present; the callers here test the Attr before they ask for its
  // text.
  const char* c_str() const { return dom_string_data(value); }
  dom_string* value = nullptr;
};

// Stores the pointer and not a copy, so the message must outlive the diagram; the constants above
// do. The returned code ends the whole walk, because each container passes a child's error
// straight up.
vellum_code Fail(vellum_parse_state& s, const char* message) {
  s.diagram->error_line = -1;
  s.diagram->error_message = message;
  return VELLUM_SVG_ERROR;
}

// Reference for horizontal lengths, and also for circle radii and stroke widths, which have no
// axis of their own.
int32_t RefW(const vellum_parse_state& s) {
  return vellum_trunc(s.viewport_width);
}
int32_t RefH(const vellum_parse_state& s) {
  return vellum_trunc(s.viewport_height);
}

// A length attribute, or the default when absent. False on a DOM failure.
bool Length(dom_node* e, const dom_string* name, int32_t reference, float fallback, float* out) {
  // On a DOM failure *out is left unset, so a caller must give up before using it. The fallback
  // can double as a marker: the circle and ellipse handlers pass -1 to detect a missing radius.
  Attr a;
  if (!a.Read(e, name)) return false;
  *out = a ? vellum_parse_length(a.c_str(), reference) : fallback;
  return true;
}

struct Position {
  float x, y, width, height;
};

// A missing x or y becomes 0, while a missing width or height becomes the full viewport size. The
// chain stops at the first DOM failure, leaving the later fields unset.
bool ReadPosition(dom_node* e, const vellum_parse_state& s, Position* p) {
  const vellum_names& n = *s.names;
  return Length(e, n.x, RefW(s), 0, &p->x) && Length(e, n.y, RefH(s), 0, &p->y) &&
         Length(e, n.width, RefW(s), s.viewport_width, &p->width) &&
         Length(e, n.height, RefH(s), s.viewport_height, &p->height);
}

// The value after a style key: spaces skipped, up to the first ";" or space.
bool StyleValue(const char* style, const char* key, std::string* out) {
  // The key carries its colon, which is what keeps "stroke:" from matching inside "stroke-width:".
  // For "fill: red;stroke:blue" and the key "fill:", the result is "red".
  const char* p = std::strstr(style, key);
  if (p == nullptr) return false;
  p += std::strlen(key);
  while (*p == ' ') ++p;
  size_t n = std::strcspn(p, "; ");
  out->assign(p, n);
  return true;
}

// Overwrites only what the element specifies, so anything absent keeps the value inherited through
// the State copy.
bool ReadPaint(dom_node* e, vellum_parse_state& s) {
  const vellum_names& n = *s.names;
  Attr a;
  if (!a.Read(e, n.fill)) return false;
  if (a) vellum_parse_colour(a.c_str(), &s.fill, &s);
  if (!a.Read(e, n.stroke)) return false;
  if (a) vellum_parse_colour(a.c_str(), &s.stroke, &s);
  if (!a.Read(e, n.stroke_width)) return false;
  if (a) s.stroke_width = vellum_parse_length(a.c_str(), RefW(s));
  if (!a.Read(e, n.style)) return false;
  // Read after the plain attributes so that a style declaration wins over fill, stroke or
  // stroke-width given as attributes.
  if (a) {
    std::string v;
    if (StyleValue(a.c_str(), "fill:", &v)) vellum_parse_colour(v.c_str(), &s.fill, &s);
    if (StyleValue(a.c_str(), "stroke:", &v)) vellum_parse_colour(v.c_str(), &s.stroke, &s);
    if (StyleValue(a.c_str(), "stroke-width:", &v))
      s.stroke_width = vellum_parse_length(v.c_str(), RefW(s));
  }
  return true;
}

void Replace(dom_string** slot, dom_string* value) {
  // Releasing the old string first relies on the caller still holding a reference to the new one,
  // as the Attr in ReadFont does. Otherwise, storing the string a slot already holds could free it
  // before the new reference is taken.
  dom_string_unref(*slot);
  *slot = dom_string_ref(value);
}

// The loop stops at the end of the shorter string, and the last comparison is true only if both
// ended there: "bold" against "bolder" compares a terminator with "e" and fails. The casts matter
// because tolower is undefined for negative char values.
bool CaselessEquals(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b)
    if (std::tolower(static_cast<unsigned char>(*a)) !=
        std::tolower(static_cast<unsigned char>(*b)))
      return false;
  return *a == *b;
}

bool ReadFont(dom_node* e, vellum_parse_state& s) {
  const vellum_names& n = *s.names;
  Attr a;
  if (!a.Read(e, n.font_size)) return false;
  if (a) {
    // atof stops at the first character that is not part of the number, so the unit can stay in
    // the text and be looked at separately.
    float size = static_cast<float>(std::atof(a.c_str()));
    size_t len = std::strlen(a.c_str());
    // The last two characters are taken as the unit, and text shorter than that has none. At 96
    // units to the inch, "12pt" becomes 12 * 96 / 72 = 16, and "25.4mm" becomes 96. Any other
    // ending leaves the number unscaled.
    const char* end = len >= 2 ? a.c_str() + len - 2 : "";
    if (std::strcmp(end, "pt") == 0)
      size *= 96.0f / 72.0f;
    else if (std::strcmp(end, "in") == 0)
      size *= 96.0f;
    else if (std::strcmp(end, "mm") == 0)
      size *= 96.0f / 25.4f;
    else if (std::strcmp(end, "cm") == 0)
      size *= 96.0f / 2.54f;
    s.font_size = size;
  }
  if (!a.Read(e, n.font_family)) return false;
  if (a) Replace(&s.font_family, a.value);
  if (!a.Read(e, n.font_style)) return false;
  if (a) Replace(&s.font_style, a.value);
  if (!a.Read(e, n.font_variant)) return false;
  if (a) Replace(&s.font_variant, a.value);
  if (!a.Read(e, n.text_anchor)) return false;
  if (a) Replace(&s.text_anchor, a.value);
  if (!a.Read(e, n.font_weight)) return false;
  if (a) {
    // strtol gives 0 for text that does not start with a number, which is the signal to try the
    // keywords. An unknown word stays 0, and AddText later turns that into 400.
    int32_t weight = static_cast<int32_t>(std::strtol(a.c_str(), nullptr, 10));
    if (weight == 0) {
      const char* w = a.c_str();
      weight = CaselessEquals(w, "normal")    ? 400
               : CaselessEquals(w, "bold")    ? 700
               : CaselessEquals(w, "bolder")  ? 900
               : CaselessEquals(w, "lighter") ? 100
                                              : 0;
    }
    s.font_weight = weight;
  }
  return true;
}

bool ReadTransform(dom_node* e, vellum_parse_state& s) {
  Attr a;
  if (!a.Read(e, s.names->transform)) return false;
  float* m = s.ctm;
  // The inherited matrix is handed over as the starting value and updated in place; without the
  // attribute the element keeps its parent's matrix.
  if (a) vellum_parse_transform(a.c_str(), &m[0], &m[1], &m[2], &m[3], &m[4], &m[5]);
  return true;
}

bool ReadViewBox(dom_node* e, vellum_parse_state& s) {
  Attr a;
  if (!a.Read(e, s.names->viewBox)) return false;
  if (!a) return true;
  float x, y, w, h;
  // The first format needs a comma directly after each number but allows spaces after the comma,
  // so it takes "0, 0, 100, 50". For "0 0 100 50" it stops after one value and the second format
  // reads the text again from the start. Text that fits neither leaves the matrix alone and is not
  // an error.
  if (std::sscanf(a.c_str(), "%f,%f,%f,%f", &x, &y, &w, &h) != 4 &&
      std::sscanf(a.c_str(), "%f %f %f %f", &x, &y, &w, &h) != 4)
    return true;
  // A zero, negative or unreadable box would scale by infinity: no viewBox then.
  if (!(w > 0) || !(h > 0) || !std::isfinite(w) || !std::isfinite(h) || !std::isfinite(x) ||
      !std::isfinite(y))
    return true;
  // Each axis is scaled on its own, so the box fills the viewport even if the proportions differ.
  // With a 200 by 100 viewport and the box "10 0 50 50", sx is 4, sy is 2 and the x offset is -40:
  // x = 10 lands on 0 and x = 60 on 200.
  float sx = s.viewport_width / w, sy = s.viewport_height / h;
  // The box maps onto the viewport within whatever space the parent set up.
  float v[6] = {sx, 0, 0, sy, -sx * x, -sy * y};
  float* m = s.ctm;
  // Product of the current matrix and the box mapping, with the box mapping applied to a point
  // first. It is built in a separate array because the later entries still need the old values of
  // m.
  float r[6] = {m[0] * v[0] + m[2] * v[1],        m[1] * v[0] + m[3] * v[1],
                m[0] * v[2] + m[2] * v[3],        m[1] * v[2] + m[3] * v[3],
                m[0] * v[4] + m[2] * v[5] + m[4], m[1] * v[4] + m[3] * v[5] + m[5]};
  std::memcpy(m, r, sizeof(r));
  return true;
}

// Declared ahead because Child and Container call each other for nested groups.
vellum_code Container(dom_node* e, const vellum_parse_state& parent);

vellum_code AddBuilt(vellum_list* list, vellum_parse_state& s) {
  // The size is read before the array is taken out of the list. From here on neither list nor path
  // belongs to the caller, and the shape handlers touch neither after this call.
  uint32_t length = vellum_list_size(list);
  // An empty point list still makes its (empty) record.
  auto* path = static_cast<float*>(vellum_list_take(list));
  return vellum_add_path(path, length, &s);
}

bool Put(vellum_list* list, std::initializer_list<float> values) {
  // Stops at the first failed push with the earlier values still in the list. Freeing the list is
  // left to the caller.
  for (float v : values) {
    auto* slot = static_cast<float*>(vellum_list_push(list));
    if (slot == nullptr) return false;
    *slot = v;
  }
  return true;
}

// Builds the outline from four cubic curves, one per quarter, starting at the rightmost point and
// going through (cx, cy + ry), (cx - rx, cy) and (cx, cy - ry) back to the start. Callers have
// already dealt with zero and negative radii.
vellum_code Ellipse(vellum_parse_state& s, float cx, float cy, float rx, float ry) {
  float kx = kKappa * rx, ky = kKappa * ry;
  constexpr float B = VELLUM_PATH_BEZIER;
  vellum_list* list = vellum_list_create(sizeof(float));
  if (list == nullptr) return VELLUM_OUT_OF_MEMORY;
  // Commands and coordinates share one float array, and a reader steps by command: 3 values for a
  // move or line, 7 for a curve, 1 for a close. This outline is 3 + 4 * 7 + 1 = 32 values.
  if (!Put(list, {float(VELLUM_PATH_MOVE),
                  cx + rx,
                  cy,
                  B,
                  cx + rx,
                  cy + ky,
                  cx + kx,
                  cy + ry,
                  cx,
                  cy + ry,
                  B,
                  cx - kx,
                  cy + ry,
                  cx - rx,
                  cy + ky,
                  cx - rx,
                  cy,
                  B,
                  cx - rx,
                  cy - ky,
                  cx - kx,
                  cy - ry,
                  cx,
                  cy - ry,
                  B,
                  cx + kx,
                  cy - ry,
                  cx + rx,
                  cy - ky,
                  cx + rx,
                  cy,
                  float(VELLUM_PATH_CLOSE)})) {
    vellum_list_free(list);
    return VELLUM_OUT_OF_MEMORY;
  }
  return AddBuilt(list, s);
}

bool PaintAndTransform(dom_node* e, vellum_parse_state& s) {
  return ReadPaint(e, s) && ReadTransform(e, s);
}

vellum_code Rect(dom_node* e, const vellum_parse_state& parent) {
  State st(parent);
  vellum_parse_state& s = st.s;
  Position p;
  // A rect without a width spans the viewport's width starting from its own x: with x = 10 and a
  // viewport of 200, its right edge is at 210. Height works the same way.
  if (!ReadPosition(e, s, &p) || !PaintAndTransform(e, s)) return VELLUM_DOM_ERROR;
  vellum_list* list = vellum_list_create(sizeof(float));
  if (list == nullptr) return VELLUM_OUT_OF_MEMORY;
  constexpr float L = VELLUM_PATH_LINE;
  if (!Put(list, {float(VELLUM_PATH_MOVE), p.x, p.y, L, p.x + p.width, p.y, L, p.x + p.width,
                  p.y + p.height, L, p.x, p.y + p.height, float(VELLUM_PATH_CLOSE)})) {
    vellum_list_free(list);
    return VELLUM_OUT_OF_MEMORY;
  }
  return AddBuilt(list, s);
}

vellum_code Circle(dom_node* e, const vellum_parse_state& parent) {
  State st(parent);
  vellum_parse_state& s = st.s;
  const vellum_names& n = *s.names;
  float cx, cy, r;
  if (!Length(e, n.cx, RefW(s), 0, &cx) || !Length(e, n.cy, RefH(s), 0, &cy) ||
      !Length(e, n.r, RefW(s), -1, &r) || !PaintAndTransform(e, s))
    return VELLUM_DOM_ERROR;
  // A missing radius arrives here as the -1 fallback, so it takes the same path as a negative one
  // and stops the conversion. A radius of exactly 0 merely draws nothing, and the walk goes on.
  if (r < 0) return Fail(s, kErrorCircle);
  if (r == 0) return VELLUM_OK;
  return Ellipse(s, cx, cy, r, r);
}

vellum_code EllipseElement(dom_node* e, const vellum_parse_state& parent) {
  State st(parent);
  vellum_parse_state& s = st.s;
  const vellum_names& n = *s.names;
  float cx, cy, rx, ry;
  if (!Length(e, n.cx, RefW(s), 0, &cx) || !Length(e, n.cy, RefH(s), 0, &cy) ||
      !Length(e, n.rx, RefW(s), -1, &rx) || !Length(e, n.ry, RefH(s), -1, &ry) ||
      !PaintAndTransform(e, s))
    return VELLUM_DOM_ERROR;
  if (rx < 0 || ry < 0) return Fail(s, kErrorEllipse);
  // One zero radius is enough to leave the ellipse without area, so it is skipped without an
  // error.
  if (rx == 0 || ry == 0) return VELLUM_OK;
  return Ellipse(s, cx, cy, rx, ry);
}

vellum_code Line(dom_node* e, const vellum_parse_state& parent) {
  State st(parent);
  vellum_parse_state& s = st.s;
  const vellum_names& n = *s.names;
  float x1, y1, x2, y2;
  if (!Length(e, n.x1, RefW(s), 0, &x1) || !Length(e, n.y1, RefH(s), 0, &y1) ||
      !Length(e, n.x2, RefW(s), 0, &x2) || !Length(e, n.y2, RefH(s), 0, &y2) ||
      !PaintAndTransform(e, s))
    return VELLUM_DOM_ERROR;
  vellum_list* list = vellum_list_create(sizeof(float));
  if (list == nullptr) return VELLUM_OUT_OF_MEMORY;
  if (!Put(list, {float(VELLUM_PATH_MOVE), x1, y1, float(VELLUM_PATH_LINE), x2, y2,
                  float(VELLUM_PATH_CLOSE)})) {
    vellum_list_free(list);
    return VELLUM_OUT_OF_MEMORY;
  }
  return AddBuilt(list, s);
}

vellum_code Poly(dom_node* e, const vellum_parse_state& parent, bool closed) {
  State st(parent);
  vellum_parse_state& s = st.s;
  Attr points;
  if (!points.Read(e, s.names->points)) return VELLUM_DOM_ERROR;
  if (!points) return Fail(s, kErrorPoints);
  if (!PaintAndTransform(e, s)) return VELLUM_DOM_ERROR;
  // Works on a copy because the attribute text belongs to the DOM. With commas turned into spaces,
  // strtof skips every separator as leading white space.
  std::string text(points.c_str());
  for (char& c : text)
    if (c == ',') c = ' ';
  vellum_list* list = vellum_list_create(sizeof(float));
  if (list == nullptr) return VELLUM_OUT_OF_MEMORY;
  const char* p = text.c_str();
  bool ok = true;
  // Reads pairs until strtof converts nothing, which it shows by leaving end where it started. A
  // last x without a y is dropped: "0,0 10,10 5" gives two points. Bad text ends the list and
  // keeps the points before it.
  for (bool first = true;; first = false) {
    char* end = nullptr;
    float x = std::strtof(p, &end);
    if (end == p) break;
    const char* q = end;
    float y = std::strtof(q, &end);
    if (end == q) break;
    p = end;
    ok = Put(list, {float(first ? VELLUM_PATH_MOVE : VELLUM_PATH_LINE), x, y});
    if (!ok) break;
  }
  if (ok && closed) ok = Put(list, {float(VELLUM_PATH_CLOSE)});
  if (!ok) {
    vellum_list_free(list);
    return VELLUM_OUT_OF_MEMORY;
  }
  return AddBuilt(list, s);
}

vellum_code PathElement(dom_node* e, const vellum_parse_state& parent) {
  State st(parent);
  vellum_parse_state& s = st.s;
  Attr d;
  if (!d.Read(e, s.names->d)) return Fail(s, kErrorPathRetrievingD);
  if (!d) return Fail(s, kErrorPathMissingD);
  // Paint and transform are read before the path data is parsed, so a DOM failure here has no path
  // array to free.
  if (!PaintAndTransform(e, s)) return VELLUM_DOM_ERROR;
  float* path = nullptr;
  uint32_t length = 0;
  if (vellum_code c = vellum_parse_path_data(d.c_str(), &path, &length); c != VELLUM_OK) return c;
  // A move and a close take 3 + 1 = 4 values and draw nothing, while a move and one line already
  // take 6. The short array is freed here; a longer one is handed to vellum_add_path.
  if (length <= 4) {
    std::free(path);
    return VELLUM_OK;
  }
  return vellum_add_path(path, length, &s);
}

// Uses malloc because vellum_free releases these strings with free. Returns null when memory runs
// out.
char* Copy(const char* text) {
  size_t n = std::strlen(text);
  auto* copy = static_cast<char*>(std::malloc(n + 1));
  if (copy != nullptr) std::memcpy(copy, text, n + 1);
  return copy;
}

char* CopyOrNull(const dom_string* s) {
  return s ? Copy(dom_string_data(s)) : nullptr;
}

float StrokeWidth(const vellum_parse_state& s) {
  // Averages the two diagonal entries of the matrix as the scale: with 2 and 4, a width of 3
  // becomes 9. A quarter turn has zeros there, so a stroke that was asked for would vanish; it
  // gets width 1 instead.
  float width = (s.ctm[0] + s.ctm[3]) / 2 * s.stroke_width;
  if (s.stroke_width > 0 && width == 0) width = 1;
  return width;
}

vellum_code AddText(dom_node* node, const vellum_parse_state& s, float x, float y) {
  // The shape joins the diagram before it is filled in, so the strings attached to it below are
  // released by vellum_free.
  vellum_shape* shape = vellum_add_shape(s.diagram);
  if (shape == nullptr) return VELLUM_OUT_OF_MEMORY;
  dom_string* text = nullptr;
  if (dom_node_get_text(node, &text) == DOM_NO_ERR)
    shape->data = Copy(dom_string_data(text));
  else
    shape->data = Copy("");
  dom_string_unref(text);
  // The position is stored untransformed, with the matrix beside it in the shape.
  shape->text_x = x;
  shape->text_y = y;
  std::memcpy(shape->transform, s.ctm, sizeof(shape->transform));
  if (s.font_family != nullptr) {
    // Strips one single quote from each end, so 'Open Sans' in quotes is stored as the bare name.
    // The empty checks are needed because front and back are undefined on an empty string, which a
    // lone quote becomes after the first erase.
    std::string family = dom_string_data(s.font_family);
    if (!family.empty() && family.front() == '\'') family.erase(0, 1);
    if (!family.empty() && family.back() == '\'') family.pop_back();
    shape->font_family = Copy(family.c_str());
  }
  shape->font_style = CopyOrNull(s.font_style);
  shape->font_variant = CopyOrNull(s.font_variant);
  // Fills in what no element on the way down specified: weight 400 for 0, and size 16 for anything
  // not above 0.
  shape->font_weight = s.font_weight == 0 ? 400 : s.font_weight;
  shape->font_size = s.font_size > 0 ? s.font_size : 16;
  const char* anchor = s.text_anchor ? dom_string_data(s.text_anchor) : "";
  // The anchor becomes a code: 2 for end, 1 for middle or center, and 0 for everything else,
  // including no anchor at all.
  shape->text_anchor = CaselessEquals(anchor, "end")                                          ? 2
                       : CaselessEquals(anchor, "middle") || CaselessEquals(anchor, "center") ? 1
                                                                                              : 0;
  shape->fill = s.fill;
  shape->stroke = s.stroke;
  shape->stroke_width = StrokeWidth(s);
  shape->kind = VELLUM_SHAPE_TEXT;
  return VELLUM_OK;
}

vellum_code Text(dom_node* e, const vellum_parse_state& parent, bool tspan) {
  State st(parent);
  vellum_parse_state& s = st.s;
  const vellum_names& n = *s.names;
  float x, y;
  if (!Length(e, n.x, RefW(s), 0, &x) || !Length(e, n.y, RefH(s), 0, &y) || !ReadPaint(e, s) ||
      !ReadFont(e, s) || !ReadTransform(e, s))
    return VELLUM_DOM_ERROR;
  // Each text node directly below becomes a shape of its own at this element's x and y. A nested
  // tspan recurses with s as its parent, so it inherits the font, paint and matrix; other elements
  // are passed over.
  for (dom_node* c = dom_node_get_first_child(e); c != nullptr; c = dom_node_get_next_sibling(c)) {
    vellum_code code = VELLUM_OK;
    if (dom_node_get_type(c) == DOM_ELEMENT_NODE) {
      dom_string* name = nullptr;
      if (dom_node_get_name(c, &name) != DOM_NO_ERR) return VELLUM_DOM_ERROR;
      bool is_tspan = dom_string_caseless_isequal(name, n.tspan);
      dom_string_unref(name);
      if (is_tspan) code = Text(c, s, true);
    } else if (dom_node_get_type(c) == DOM_TEXT_NODE) {
      code = AddText(c, s, x, y);
    }
    if (code != VELLUM_OK) return code;
  }
  (void)tspan;
  return VELLUM_OK;
}

// Elements matching none of these names return VELLUM_OK and are skipped with everything below
// them, so unfamiliar content does not stop the walk.
vellum_code Child(dom_node* c, const vellum_parse_state& s) {
  const vellum_names& n = *s.names;
  dom_string* name = nullptr;
  if (dom_node_get_name(c, &name) != DOM_NO_ERR) return VELLUM_DOM_ERROR;
  auto is = [&](const dom_string* wanted) { return dom_string_caseless_isequal(name, wanted); };
  vellum_code code = VELLUM_OK;
  if (is(n.svg) || is(n.g) || is(n.a))
    code = Container(c, s);
  else if (is(n.path))
    code = PathElement(c, s);
  else if (is(n.rect))
    code = Rect(c, s);
  else if (is(n.circle))
    code = Circle(c, s);
  else if (is(n.ellipse))
    code = EllipseElement(c, s);
  else if (is(n.line))
    code = Line(c, s);
  else if (is(n.polyline))
    code = Poly(c, s, false);
  else if (is(n.polygon))
    code = Poly(c, s, true);
  else if (is(n.text))
    code = Text(c, s, false);
  // The handlers' results are collected in code rather than returned directly, so the name is
  // released on this one path whatever they report.
  dom_string_unref(name);
  return code;
}

vellum_code Container(dom_node* e, const vellum_parse_state& parent) {
  State st(parent);
  vellum_parse_state& s = st.s;
  Position ignored;
  // The position is read only to notice a DOM failure. The viewBox and the transform both change
  // the same matrix, so their order is part of the result and swapping them would move the
  // drawing.
  if (!ReadPosition(e, s, &ignored) || !ReadPaint(e, s) || !ReadFont(e, s) || !ReadViewBox(e, s) ||
      !ReadTransform(e, s))
    return VELLUM_DOM_ERROR;
  for (dom_node* c = dom_node_get_first_child(e); c != nullptr; c = dom_node_get_next_sibling(c)) {
    if (dom_node_get_type(c) != DOM_ELEMENT_NODE) continue;
    // The first error ends the walk, and shapes added before it stay in the diagram.
    if (vellum_code code = Child(c, s); code != VELLUM_OK) return code;
  }
  return VELLUM_OK;
}

}  // namespace

vellum_diagram* vellum_create() {
  // Zeroed memory gives a shape count of 0, so a diagram that was never filled can go straight to
  // vellum_free. The result is null when memory runs out.
  return static_cast<vellum_diagram*>(std::calloc(1, sizeof(vellum_diagram)));
}

vellum_code vellum_load(const uint8_t* bytes, size_t length, dom_document** out) {
  *out = nullptr;
  dom_document* document = nullptr;
  dom_exception e = dom_xml_parse(bytes, length, &document);
  if (e != DOM_NO_ERR) return e == DOM_NO_MEM_ERR ? VELLUM_OUT_OF_MEMORY : VELLUM_DOM_ERROR;
  dom_node* root = dom_document_get_element(document);
  dom_string* name = nullptr;
  dom_string* svg = nullptr;
  // The tests run in order and stop at the first failure. Both strings start as null, so the
  // cleanup below can unref name even if it was never fetched.
  if (root == nullptr || dom_node_get_name(root, &name) != DOM_NO_ERR ||
      dom_string_create_interned("svg", 3, &svg) != 0) {
    dom_string_unref(name);
    dom_document_release(document);
    return VELLUM_DOM_ERROR;
  }
  bool is_svg = dom_string_caseless_isequal(name, svg);
  dom_string_unref(name);
  dom_string_unref(svg);
  if (!is_svg) {
    dom_document_release(document);
    return VELLUM_NOT_SVG;
  }
  *out = document;
  return VELLUM_OK;
}

void vellum_release_document(dom_document* document) {
  dom_document_release(document);
}

// The document stays the caller's. The root's own size is worked out against the given viewport,
// and the result then becomes both the diagram size and the viewport for everything inside.
vellum_code vellum_convert(vellum_diagram* diagram, dom_document* document, int32_t viewport_width,
                           int32_t viewport_height) {
  dom_node* root = dom_document_get_element(document);
  if (root == nullptr || diagram == nullptr) return VELLUM_DOM_ERROR;
  vellum_names names;
  if (vellum_names_create(&names) != 0) return VELLUM_DOM_ERROR;
  vellum_parse_state s;
  // Leaves the string slots null. This outermost state never gains strings of its own, because
  // Container works on a State copy, so it needs no release.
  std::memset(&s, 0, sizeof(s));
  s.diagram = diagram;
  s.document = document;
  s.viewport_width = static_cast<float>(viewport_width);
  s.viewport_height = static_cast<float>(viewport_height);
  s.names = &names;
  vellum_code code = VELLUM_OK;
  Position root_box;
  if (!ReadPosition(root, s, &root_box)) {
    code = VELLUM_DOM_ERROR;
  } else {
    diagram->width = vellum_trunc(root_box.width);
    diagram->height = vellum_trunc(root_box.height);
    // Lengths below the root are measured against the root's own box from here on. If the root
    // gives no width or height, this is still the caller's viewport.
    s.viewport_width = static_cast<float>(diagram->width);
    s.viewport_height = static_cast<float>(diagram->height);
    float identity[6] = {1, 0, 0, 1, 0, 0};
    std::memcpy(s.ctm, identity, sizeof(identity));
    std::memcpy(s.gradient_transform, identity, sizeof(identity));
    // Starting values that elements inherit until one overrides them: black fill, no stroke, and a
    // stroke width of 1.
    s.fill = 0x000000;
    s.stroke = VELLUM_TRANSPARENT;
    s.stroke_width = 1;
    code = Container(root, s);
  }
  // Each state in the walk points at this local table, so it is released only after Container has
  // returned and the copies are gone.
  vellum_names_release(&names);
  return code;
}

vellum_code vellum_parse(vellum_diagram* diagram, const uint8_t* bytes, size_t length,
                         const char* unused_name, int32_t viewport_width, int32_t viewport_height) {
  dom_document* document = nullptr;
  vellum_code code = vellum_load(bytes, length, &document);
  if (code != VELLUM_OK) return code;
  code = vellum_convert(diagram, document, viewport_width, viewport_height);
  // Released whether or not the conversion worked. Text shapes hold their own copies of the
  // strings, so the diagram can outlive the document.
  dom_document_release(document);
  return code;
}

void vellum_free(vellum_diagram* diagram) {
  if (diagram == nullptr) return;
  for (uint32_t i = 0; i < diagram->shape_count; ++i) {
    vellum_shape& shape = diagram->shape[i];
    // data is either text or an array of path values, depending on the shape's kind; both are
    // released the same way, so whoever fills a shape must allocate it with malloc.
    std::free(shape.data);
    std::free(shape.font_family);
    std::free(shape.font_style);
    std::free(shape.font_variant);
  }
  std::free(diagram->shape);
  std::free(diagram);
}
