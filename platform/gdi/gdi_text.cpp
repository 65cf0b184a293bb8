// Fonts and text through pango: a LOGFONT picks a fontconfig face, its Windows metrics
// (OS/2 win ascent and descent, average character width) size it as GDI would, and
// escapement and width become a transform of the text.
#include <fontconfig/fontconfig.h>
#include <hb.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/gdi/gdi_internal.h"
#include "platform/text_codec.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

struct FaceInfo {
  PangoFontDescription* description = nullptr;  // family, weight and style; no size
  hb_face_t* face = nullptr;
  double upem = 2048;
  double ascent = 0.9;   // per em
  double descent = 0.2;  // per em
  double average = 0.5;  // average character width per em
  std::u16string family;
};

PangoFontMap* g_font_map = nullptr;
std::map<std::tuple<std::string, int, bool>, FaceInfo>& Faces() {
  static auto* faces = new std::map<std::tuple<std::string, int, bool>, FaceInfo>;
  return *faces;
}

PangoFontMap* FontMap() {
  if (!g_font_map) g_font_map = pango_cairo_font_map_new();
  return g_font_map;
}

void ForgetExtents();

// The face asked for last, by the font's name, weight and slant: a picture asks for the
// same few fonts at every text call, and finding one in the map costs a conversion of its
// name.
struct LastFace {
  decltype(LOGFONTW::lfFaceName) name{};
  int weight = 0;
  bool italic = false;
  const FaceInfo* face = nullptr;
} g_last_face;

void ForgetFaces() {
  g_last_face.face = nullptr;
  ForgetExtents();
  for (auto& [key, info] : Faces()) {
    pango_font_description_free(info.description);
    if (info.face) hb_face_destroy(info.face);
  }
  Faces().clear();
}

std::string FamilyOf(const LOGFONTW& lf) {
  size_t n = 0;
  while (n < LF_FACESIZE && lf.lfFaceName[n]) ++n;
  std::string face = PlatUtf16ToUtf8(std::u16string_view(lf.lfFaceName, n));
  // The dialog faces of Windows have no metric twin; fontconfig's sans stands for them.
  if (face.empty() || face == "MS Sans Serif" || face == "MS Shell Dlg" ||
      face == "MS Shell Dlg 2" || face == "System") {
    return "Sans";
  }
  return face;
}

int WeightOf(const LOGFONTW& lf) {
  int w = lf.lfWeight <= 0 ? FW_NORMAL : lf.lfWeight;
  return std::clamp(w, 100, 1000);
}

const FaceInfo& FindFace(const LOGFONTW& lf);

uint16_t Be16(const char* p) {
  return uint16_t((uint8_t(p[0]) << 8) | uint8_t(p[1]));
}

const FaceInfo& FaceFor(const LOGFONTW& lf) {
  LastFace& last = g_last_face;
  if (last.face && last.weight == WeightOf(lf) && last.italic == (lf.lfItalic != 0) &&
      std::memcmp(last.name, lf.lfFaceName, sizeof last.name) == 0)
    return *last.face;
  const FaceInfo& face = FindFace(lf);
  std::memcpy(last.name, lf.lfFaceName, sizeof last.name);
  last.weight = WeightOf(lf);
  last.italic = lf.lfItalic != 0;
  last.face = &face;
  return face;
}

const FaceInfo& FindFace(const LOGFONTW& lf) {
  auto key = std::make_tuple(FamilyOf(lf), WeightOf(lf), lf.lfItalic != 0);
  auto found = Faces().find(key);
  if (found != Faces().end()) return found->second;
  FaceInfo info;
  info.description = pango_font_description_new();
  pango_font_description_set_family(info.description, std::get<0>(key).c_str());
  pango_font_description_set_weight(info.description, PangoWeight(std::get<1>(key)));
  pango_font_description_set_style(info.description,
                                   std::get<2>(key) ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  PangoFontDescription* sized = pango_font_description_copy(info.description);
  pango_font_description_set_absolute_size(sized, 1000 * PANGO_SCALE);
  PangoContext* context = pango_font_map_create_context(FontMap());
  PangoFont* font = pango_font_map_load_font(FontMap(), context, sized);
  if (font) {
    PangoFontDescription* actual = pango_font_describe(font);
    info.family = PlatUtf8ToUtf16(
        pango_font_description_get_family(actual) ? pango_font_description_get_family(actual) : "");
    pango_font_description_free(actual);
    hb_font_t* hb = pango_font_get_hb_font(font);
    if (hb) {
      info.face = hb_face_reference(hb_font_get_face(hb));
      info.upem = std::max(1u, hb_face_get_upem(info.face));
      hb_blob_t* blob = hb_face_reference_table(info.face, HB_TAG('O', 'S', '/', '2'));
      unsigned length = 0;
      const char* os2 = hb_blob_get_data(blob, &length);
      if (os2 && length >= 78) {
        info.average = int16_t(Be16(os2 + 2)) / info.upem;
        info.ascent = Be16(os2 + 74) / info.upem;
        info.descent = Be16(os2 + 76) / info.upem;
      } else {
        PangoFontMetrics* m = pango_font_get_metrics(font, nullptr);
        info.ascent = pango_font_metrics_get_ascent(m) / (1000.0 * PANGO_SCALE);
        info.descent = pango_font_metrics_get_descent(m) / (1000.0 * PANGO_SCALE);
        info.average = pango_font_metrics_get_approximate_char_width(m) / (1000.0 * PANGO_SCALE);
        pango_font_metrics_unref(m);
      }
      hb_blob_destroy(blob);
    }
    g_object_unref(font);
  }
  if (info.average <= 0) info.average = 0.5;
  if (info.ascent + info.descent <= 0) {
    info.ascent = 0.9;
    info.descent = 0.2;
  }
  g_object_unref(context);
  pango_font_description_free(sized);
  return Faces().emplace(key, info).first->second;
}

const LOGFONTW& CurrentFont(const GdiDC* dc) {
  static const LOGFONTW fallback{};
  auto* f = static_cast<GdiFont*>(dc->state.font);
  return f ? f->font : fallback;
}

// Everything a text call needs, in logical units; `linear` maps text space (x along the
// base line, y down) to device pixels. The width stretch is applied after the layout is
// made: pango keeps glyphs' aspect under a context matrix that is not uniform.
struct TextSetup {
  const FaceInfo* face = nullptr;
  LOGFONTW font{};
  double em = 16;
  double stretch = 1;              // logical width over natural width
  double draw_stretch = 1;         // the stretch applied in text space
  double extent_factor = 1;        // logical x units per text-space unit along the base line
  double ascent = 0, descent = 0;  // logical, rounded through device pixels
  double y_scale = 1;              // device pixels per logical unit along y
  cairo_matrix_t linear;
};

TextSetup Setup(const GdiDC* dc) {
  TextSetup t;
  t.font = CurrentFont(dc);
  t.face = &FaceFor(t.font);
  const FaceInfo& f = *t.face;
  if (t.font.lfHeight < 0) {
    t.em = -double(t.font.lfHeight);
  } else if (t.font.lfHeight > 0) {
    t.em = t.font.lfHeight / (f.ascent + f.descent);
  } else {
    t.em = 16;  // GDI's default size
  }
  if (t.font.lfWidth != 0) t.stretch = std::fabs(double(t.font.lfWidth)) / (f.average * t.em);
  double esc = t.font.lfEscapement * kPi / 1800.0;
  cairo_matrix_t m = GdiLogicalToDevice(dc);
  cairo_matrix_t rotate;
  cairo_matrix_init_rotate(&rotate, -esc);
  if (dc->state.graphics_mode == GM_ADVANCED) {
    // The full world and page transform, kept upright when the mapping turns y upwards.
    cairo_matrix_t lin = m, flip, b;
    lin.x0 = lin.y0 = 0;
    double det = lin.xx * lin.yy - lin.xy * lin.yx;
    cairo_matrix_init_scale(&flip, 1, det < 0 ? -1 : 1);
    cairo_matrix_multiply(&b, &rotate, &flip);
    cairo_matrix_multiply(&t.linear, &b, &lin);
    t.y_scale = std::sqrt(std::fabs(det));
    t.draw_stretch = t.stretch;
    t.extent_factor = t.stretch;
  } else {
    double sx = std::hypot(m.xx, m.yx), sy = std::hypot(m.xy, m.yy);
    cairo_matrix_t scale;
    cairo_matrix_init_scale(&scale, sy, sy);
    cairo_matrix_multiply(&t.linear, &scale, &rotate);
    // Without a width the glyphs keep their aspect on the device, as GDI draws them.
    if (sy > 0 && sx > 0) {
      t.draw_stretch = t.font.lfWidth ? t.stretch * sx / sy : 1;
      t.extent_factor = sy * t.draw_stretch / sx;
    }
    t.y_scale = sy;
  }
  if (t.y_scale <= 0) t.y_scale = 1;
  t.ascent = std::floor(f.ascent * t.em * t.y_scale + 0.5) / t.y_scale;
  t.descent = std::floor(f.descent * t.em * t.y_scale + 0.5) / t.y_scale;
  return t;
}

// A length in logical units as a whole number no smaller than it (within rounding noise).
LONG LogicalCeil(double v) {
  return LONG(std::ceil(v - 1e-6));
}

PangoLayout* MakeLayout(cairo_t* cr, const TextSetup& t, const std::string& utf8) {
  PangoContext* context = pango_font_map_create_context(FontMap());
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
  cairo_font_options_set_antialias(options, t.font.lfQuality == NONANTIALIASED_QUALITY
                                                ? CAIRO_ANTIALIAS_NONE
                                                : CAIRO_ANTIALIAS_GRAY);
  pango_cairo_context_set_font_options(context, options);
  cairo_font_options_destroy(options);
  pango_cairo_update_context(cr, context);
  PangoLayout* layout = pango_layout_new(context);
  g_object_unref(context);
  PangoFontDescription* d = pango_font_description_copy(t.face->description);
  pango_font_description_set_absolute_size(d, t.em * PANGO_SCALE);
  pango_layout_set_font_description(layout, d);
  pango_font_description_free(d);
  PangoAttrList* attributes = pango_attr_list_new();
  if (t.font.lfUnderline)
    pango_attr_list_insert(attributes, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
  if (t.font.lfStrikeOut) pango_attr_list_insert(attributes, pango_attr_strikethrough_new(TRUE));
  pango_layout_set_attributes(layout, attributes);
  pango_attr_list_unref(attributes);
  pango_layout_set_single_paragraph_mode(layout, TRUE);
  pango_layout_set_text(layout, utf8.data(), int(utf8.size()));
  return layout;
}

// A scratch context for measuring and outlines, with the text transform in place.
cairo_t* ScratchContext(const cairo_matrix_t& m) {
  static cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
  cairo_t* cr = cairo_create(surface);
  cairo_set_matrix(cr, &m);
  return cr;
}

double LayoutWidth(PangoLayout* layout) {
  PangoRectangle logical;
  pango_layout_get_extents(layout, nullptr, &logical);
  return logical.width / double(PANGO_SCALE);
}

// Measured widths of texts, by everything the measure depends on: the face, the size and
// the text transform (and the font's other flags, to be safe). Fitting text tries many
// widths of the same strings and characters, at every repaint. The key is made in one
// buffer kept for the next, valid until then; the maps copy it only to keep it.
const std::string& ExtentKey(const TextSetup& t, const std::string& utf8) {
  struct Fields {
    const FaceInfo* face;
    double em, y_scale, extent_factor, xx, yx, xy, yy;
    LONG weight;
    BYTE italic, underline, strike_out, quality;
  } f;
  std::memset(&f, 0, sizeof f);  // the padding too, as the bytes are the key
  f.face = t.face;
  f.em = t.em, f.y_scale = t.y_scale, f.extent_factor = t.extent_factor;
  f.xx = t.linear.xx, f.yx = t.linear.yx, f.xy = t.linear.xy, f.yy = t.linear.yy;
  f.weight = t.font.lfWeight;
  f.italic = t.font.lfItalic, f.underline = t.font.lfUnderline;
  f.strike_out = t.font.lfStrikeOut, f.quality = t.font.lfQuality;
  static std::string& key = *new std::string;
  key.assign(reinterpret_cast<const char*>(&f), sizeof f);
  key += utf8;
  return key;
}

std::unordered_map<std::string, double>& Extents() {
  static auto* extents = new std::unordered_map<std::string, double>;
  return *extents;
}

// Enough for every string of a large diagram at a few sizes; past it the cache starts again.
constexpr size_t kMaxExtents = 1 << 16;

bool KnownExtent(const TextSetup& t, const std::string& utf8, double* width) {
  const auto found = Extents().find(ExtentKey(t, utf8));
  if (found == Extents().end()) return false;
  *width = found->second;
  return true;
}

void KeepExtent(const TextSetup& t, const std::string& utf8, double width) {
  if (Extents().size() >= kMaxExtents) Extents().clear();
  Extents().emplace(ExtentKey(t, utf8), width);
}

// Laid-out texts for drawing, by the same key, with what each was last laid out for: the
// context's matrix without its offset and the target's font options. Bringing a layout up
// to a context always lays it out again, even an unchanged one, so that is done only when
// one of those differs.
struct CachedLayout {
  PangoLayout* layout = nullptr;
  cairo_matrix_t matrix{};
  cairo_font_options_t* options = nullptr;
};

std::unordered_map<std::string, CachedLayout>& Layouts() {
  static auto* layouts = new std::unordered_map<std::string, CachedLayout>;
  return *layouts;
}

constexpr size_t kMaxLayouts = 1 << 12;

void ForgetLayouts() {
  for (auto& [key, cached] : Layouts()) {
    g_object_unref(cached.layout);
    cairo_font_options_destroy(cached.options);
  }
  Layouts().clear();
}

// Whether the layout was last brought up to this matrix and these font options; it is
// brought up to them when not.
bool LaidOutFor(CachedLayout& cached, cairo_t* cr, const cairo_matrix_t& matrix) {
  static cairo_font_options_t* const options = cairo_font_options_create();  // read into each time
  cairo_surface_get_font_options(cairo_get_target(cr), options);
  const bool same = std::memcmp(&cached.matrix, &matrix, sizeof matrix) == 0 &&
                    cached.options && cairo_font_options_equal(cached.options, options);
  if (same) return true;
  cairo_font_options_destroy(cached.options);
  cached.options = cairo_font_options_copy(options);
  cached.matrix = matrix;
  return false;
}

// A reference to the layout of the text for the context, made once. The layout is made and
// brought up to date without the context's offset, which fonts never see, so that the same
// text drawn elsewhere is not laid out again.
PangoLayout* LayoutFor(cairo_t* cr, const TextSetup& t, const std::string& utf8) {
  cairo_matrix_t placed, unplaced;
  cairo_get_matrix(cr, &placed);
  unplaced = placed;
  unplaced.x0 = unplaced.y0 = 0;
  const std::string& key = ExtentKey(t, utf8);
  const auto found = Layouts().find(key);
  // Laid out for this already: the context need not be touched.
  if (found != Layouts().end() && LaidOutFor(found->second, cr, unplaced))
    return PANGO_LAYOUT(g_object_ref(found->second.layout));
  cairo_set_matrix(cr, &unplaced);
  PangoLayout* layout;
  if (found != Layouts().end()) {
    CachedLayout& cached = found->second;
    pango_cairo_update_layout(cr, cached.layout);
    layout = PANGO_LAYOUT(g_object_ref(cached.layout));
  } else {
    layout = MakeLayout(cr, t, utf8);
    if (Layouts().size() >= kMaxLayouts) ForgetLayouts();
    CachedLayout cached;
    cached.layout = PANGO_LAYOUT(g_object_ref(layout));
    LaidOutFor(cached, cr, unplaced);
    Layouts().emplace(key, cached);
  }
  cairo_set_matrix(cr, &placed);
  return layout;
}

void ForgetExtents() {
  Extents().clear();
  ForgetLayouts();
}

std::string Utf8(const char16_t* text, int count) {
  if (!text || count <= 0) return {};
  return PlatUtf16ToUtf8(std::u16string_view(text, size_t(count)));
}

// The base line start in text space for the DC's alignment, given the natural width.
void AlignmentOffset(const GdiDC* dc, const TextSetup& t, double width, double* x, double* y) {
  UINT a = dc->state.align;
  *x = (a & TA_CENTER) == TA_CENTER ? -width / 2 : (a & TA_RIGHT) ? -width : 0;
  if ((a & TA_BASELINE) == TA_BASELINE)
    *y = 0;
  else if (a & TA_BOTTOM)
    *y = -t.descent;
  else
    *y = t.ascent;
}

BOOL DrawText16(GdiDC* dc, int x, int y, const char16_t* text, int count) {
  if (count < 0 || (count > 0 && !text)) return FALSE;
  if (dc->in_path) {
    GdiTextPath(dc, x, y, text, count);
    return TRUE;
  }
  TextSetup t = Setup(dc);
  bool update = dc->state.align & TA_UPDATECP;
  POINT at = update ? dc->state.position : POINT{x, y};
  double dx, dy;
  GdiToDeviceRounded(dc, at.x, at.y, &dx, &dy);
  std::string utf8 = Utf8(text, count);
  if (!GdiBeginDraw(dc)) return FALSE;
  cairo_t* cr = dc->cr;
  cairo_translate(cr, dx, dy);
  cairo_transform(cr, &t.linear);
  PangoLayout* layout = LayoutFor(cr, t, utf8);
  double width = LayoutWidth(layout);
  cairo_scale(cr, t.draw_stretch, 1);
  double ox, oy;
  AlignmentOffset(dc, t, width, &ox, &oy);
  if (dc->state.bk_mode == OPAQUE && width > 0) {
    cairo_rectangle(cr, ox, oy - t.ascent, width, t.ascent + t.descent);
    GdiSetSourceColour(cr, GdiResolveColour(dc, dc->state.bk));
    cairo_fill(cr);
  }
  GdiSetSourceColour(cr, GdiResolveColour(dc, dc->state.text));
  cairo_move_to(cr, ox, oy);
  PangoLayoutLine* line = pango_layout_get_line_readonly(layout, 0);
  if (line) pango_cairo_show_layout_line(cr, line);
  g_object_unref(layout);
  GdiEndDraw(dc);
  if (update) dc->state.position.x += LONG(std::lround(width * t.extent_factor));
  return TRUE;
}

}  // namespace

void GdiTextPath(GdiDC* dc, int x, int y, const char16_t* text, int count) {
  TextSetup t = Setup(dc);
  double dx, dy;
  GdiToDeviceRounded(dc, x, y, &dx, &dy);
  cairo_matrix_t m = t.linear;
  m.x0 = dx;
  m.y0 = dy;
  cairo_t* cr = ScratchContext(m);
  PangoLayout* layout = MakeLayout(cr, t, Utf8(text, count));
  double ox, oy;
  AlignmentOffset(dc, t, LayoutWidth(layout), &ox, &oy);
  cairo_scale(cr, t.draw_stretch, 1);
  cairo_move_to(cr, ox, oy);
  PangoLayoutLine* line = pango_layout_get_line_readonly(layout, 0);
  if (line) pango_cairo_layout_line_path(cr, line);
  cairo_identity_matrix(cr);
  cairo_path_t* path = cairo_copy_path(cr);
  for (int i = 0; i < path->num_data; i += path->data[i].header.length) {
    const cairo_path_data_t* d = &path->data[i];
    switch (d->header.type) {
      case CAIRO_PATH_MOVE_TO:
        dc->path.MoveTo(d[1].point.x, d[1].point.y);
        break;
      case CAIRO_PATH_LINE_TO:
        dc->path.LineTo(d[1].point.x, d[1].point.y);
        break;
      case CAIRO_PATH_CURVE_TO:
        dc->path.BezierTo(d[1].point.x, d[1].point.y, d[2].point.x, d[2].point.y, d[3].point.x,
                          d[3].point.y);
        break;
      case CAIRO_PATH_CLOSE_PATH:
        dc->path.Close();
        break;
    }
  }
  cairo_path_destroy(path);
  g_object_unref(layout);
  cairo_destroy(cr);
}

int AddFontResourceExA(const char* file, DWORD, void*) {
  if (!file) return 0;
  if (!FcConfigAppFontAddFile(FcConfigGetCurrent(), reinterpret_cast<const FcChar8*>(file)))
    return 0;
  ForgetFaces();
  if (g_font_map) pango_fc_font_map_config_changed(PANGO_FC_FONT_MAP(g_font_map));
  return 1;
}

HFONT CreateFontIndirectW(const LOGFONTW* font) {
  if (!font) return nullptr;
  auto* f = new GdiFont;
  f->font = *font;
  f->font.lfFaceName[LF_FACESIZE - 1] = 0;
  return f;
}

HFONT CreateFontIndirectA(const LOGFONTA* font) {
  if (!font) return nullptr;
  LOGFONTW w{};
  std::memcpy(&w, font, offsetof(LOGFONTA, lfFaceName));
  size_t n = strnlen(font->lfFaceName, LF_FACESIZE - 1);
  std::u16string face = PlatCp1252ToUtf16(std::string_view(font->lfFaceName, n));
  face.resize(std::min<size_t>(face.size(), LF_FACESIZE - 1));
  std::memcpy(w.lfFaceName, face.data(), face.size() * sizeof(char16_t));
  return CreateFontIndirectW(&w);
}

BOOL TextOutW(HDC h, int x, int y, const char16_t* text, int count) {
  GdiDC* dc = GdiCheckDC(h);
  return dc ? DrawText16(dc, x, y, text, count) : FALSE;
}

BOOL TextOutA(HDC h, int x, int y, const char* text, int count) {
  if (count < 0 || (count > 0 && !text)) return FALSE;
  std::u16string wide = PlatCp1252ToUtf16(std::string_view(text ? text : "", size_t(count)));
  return TextOutW(h, x, y, wide.data(), int(wide.size()));
}

namespace {

// Glyphs of several texts that share a font and a text transform, placed on the device, to
// be shown in one call.
class GlyphRun {
 public:
  explicit GlyphRun(cairo_t* cr) : cr_(cr) {}
  ~GlyphRun() { Show(); }

  // Adds the glyphs of the layout line drawn at (ox, oy) in the context's user space; false
  // (and nothing added) for a line that needs pango's renderer: more than one run, or a
  // glyph that pango draws as a box.
  bool Add(PangoLayoutLine* line, double ox, double oy) {
    if (!line || !line->runs) return line != nullptr;
    if (line->runs->next) return false;
    auto* run = static_cast<PangoGlyphItem*>(line->runs->data);
    PangoGlyphString* glyphs = run->glyphs;
    for (int i = 0; i < glyphs->num_glyphs; ++i)
      if (glyphs->glyphs[i].glyph != PANGO_GLYPH_EMPTY &&
          (glyphs->glyphs[i].glyph & PANGO_GLYPH_UNKNOWN_FLAG))
        return false;
    cairo_matrix_t matrix;
    cairo_get_matrix(cr_, &matrix);
    PangoFont* font = run->item->analysis.font;
    if (font != font_ || std::memcmp(&matrix.xx, &matrix_.xx, 4 * sizeof(double)) != 0) {
      Show();
      font_ = font;
      matrix_ = matrix;
    }
    int position = 0;
    for (int i = 0; i < glyphs->num_glyphs; ++i) {
      const PangoGlyphInfo& g = glyphs->glyphs[i];
      if (g.glyph != PANGO_GLYPH_EMPTY) {
        double x = ox + double(position + g.geometry.x_offset) / PANGO_SCALE;
        double y = oy + double(g.geometry.y_offset) / PANGO_SCALE;
        cairo_user_to_device(cr_, &x, &y);
        glyphs_.push_back({g.glyph, x, y});
      }
      position += g.geometry.width;
    }
    return true;
  }

  // Shows the glyphs gathered so far, in the colour set on the context. Glyphs whose pixels
  // may meet are shown one after the other, as separate texts would be, for cairo blends a
  // pixel that two glyphs of one call share only once; the others go in as few calls as
  // their order allows.
  void Show() {
    if (glyphs_.empty() || !font_) return;
    cairo_save(cr_);
    cairo_set_matrix(cr_, &matrix_);
    cairo_matrix_t inverse = matrix_;
    if (cairo_matrix_invert(&inverse) == CAIRO_STATUS_SUCCESS) {
      cairo_set_scaled_font(cr_, pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(font_)));
      const size_t n = glyphs_.size();
      std::vector<double> boxes(4 * n);
      std::vector<size_t> level(n, 0);
      size_t levels = 1;
      for (size_t i = 0; i < n; ++i) {
        cairo_glyph_t& g = glyphs_[i];
        cairo_matrix_transform_point(&inverse, &g.x, &g.y);
        double* b = &boxes[4 * i];
        DeviceBox(g, b);
        for (size_t j = 0; j < i; ++j) {
          const double* o = &boxes[4 * j];
          if (b[0] < o[2] && o[0] < b[2] && b[1] < o[3] && o[1] < b[3])
            level[i] = std::max(level[i], level[j] + 1);
        }
        levels = std::max(levels, level[i] + 1);
      }
      std::vector<cairo_glyph_t> batch;
      for (size_t l = 0; l < levels; ++l) {
        batch.clear();
        for (size_t i = 0; i < n; ++i)
          if (level[i] == l) batch.push_back(glyphs_[i]);
        cairo_show_glyphs(cr_, batch.data(), int(batch.size()));
      }
    }
    cairo_restore(cr_);
    glyphs_.clear();
  }

 private:
  // The device pixels the glyph may touch: its ink, wherever within half a pixel cairo puts
  // the glyph's origin.
  void DeviceBox(const cairo_glyph_t& g, double* box) const {
    cairo_text_extents_t ink;
    cairo_glyph_extents(cr_, &g, 1, &ink);
    box[0] = box[1] = INFINITY;
    box[2] = box[3] = -INFINITY;
    for (int corner = 0; corner < 4; ++corner) {
      double x = g.x + ink.x_bearing + (corner & 1 ? ink.width : 0);
      double y = g.y + ink.y_bearing + (corner & 2 ? ink.height : 0);
      cairo_user_to_device(cr_, &x, &y);
      box[0] = std::min(box[0], std::floor(x - 0.5)), box[1] = std::min(box[1], std::floor(y - 0.5));
      box[2] = std::max(box[2], std::ceil(x + 0.5)), box[3] = std::max(box[3], std::ceil(y + 0.5));
    }
  }

  cairo_t* cr_;
  PangoFont* font_ = nullptr;
  cairo_matrix_t matrix_{};
  std::vector<cairo_glyph_t> glyphs_;
};

}  // namespace

BOOL PolyTextOutA(HDC h, const POLYTEXTA* texts, int count) {
  GdiDC* dc = GdiCheckDC(h);
  if (!dc || count < 0 || (count > 0 && !texts)) return FALSE;
  for (int i = 0; i < count; ++i)
    if (texts[i].uiFlags != 0 || texts[i].pdx || texts[i].n > INT32_MAX ||
        (texts[i].n > 0 && !texts[i].lpstr))
      return FALSE;
  TextSetup t = Setup(dc);
  // Only pango's renderer draws lines under or through text, a background or text for a
  // surface that keeps it (a PDF); paths and a moving current position go text by text.
  const bool together = !dc->in_path && !(dc->state.align & TA_UPDATECP) &&
                        dc->state.bk_mode != OPAQUE && !t.font.lfUnderline && !t.font.lfStrikeOut &&
                        dc->cr && cairo_surface_get_type(cairo_get_target(dc->cr)) == CAIRO_SURFACE_TYPE_IMAGE;
  if (!together) {
    BOOL ok = TRUE;
    for (int i = 0; i < count; ++i)
      ok &= TextOutA(h, texts[i].x, texts[i].y, texts[i].lpstr, int(texts[i].n));
    return ok;
  }
  if (!GdiBeginDraw(dc)) return FALSE;
  cairo_t* cr = dc->cr;
  GdiSetSourceColour(cr, GdiResolveColour(dc, dc->state.text));
  {
    GlyphRun run(cr);
    for (int i = 0; i < count; ++i) {
      const POLYTEXTA& p = texts[i];
      std::u16string wide = PlatCp1252ToUtf16(std::string_view(p.lpstr ? p.lpstr : "", p.n));
      const std::string utf8 = Utf8(wide.data(), int(wide.size()));
      double dx, dy;
      GdiToDeviceRounded(dc, p.x, p.y, &dx, &dy);
      cairo_save(cr);
      cairo_translate(cr, dx, dy);
      cairo_transform(cr, &t.linear);
      PangoLayout* layout = LayoutFor(cr, t, utf8);
      const double width = LayoutWidth(layout);
      cairo_scale(cr, t.draw_stretch, 1);
      double ox, oy;
      AlignmentOffset(dc, t, width, &ox, &oy);
      PangoLayoutLine* line = pango_layout_get_line_readonly(layout, 0);
      if (!run.Add(line, ox, oy)) {
        run.Show();
        cairo_move_to(cr, ox, oy);
        pango_cairo_show_layout_line(cr, line);
      }
      g_object_unref(layout);
      cairo_restore(cr);
    }
  }
  GdiEndDraw(dc);
  return TRUE;
}

BOOL GetTextExtentPoint32W(HDC h, const char16_t* text, int count, SIZE* size) {
  GdiDC* dc = GdiCheckDC(h);
  if (!dc || !size || count < 0 || (count > 0 && !text)) return FALSE;
  TextSetup t = Setup(dc);
  const std::string utf8 = Utf8(text, count);
  double width;
  if (!KnownExtent(t, utf8, &width)) {
    cairo_t* cr = ScratchContext(t.linear);
    PangoLayout* layout = MakeLayout(cr, t, utf8);
    width = LayoutWidth(layout);
    g_object_unref(layout);
    cairo_destroy(cr);
    KeepExtent(t, utf8, width);
  }
  size->cx = LONG(std::lround(width * t.extent_factor));
  size->cy = LogicalCeil(t.ascent) + LogicalCeil(t.descent);
  return TRUE;
}

BOOL GetTextExtentPoint32A(HDC h, const char* text, int count, SIZE* size) {
  if (count < 0 || (count > 0 && !text)) return FALSE;
  std::u16string wide = PlatCp1252ToUtf16(std::string_view(text ? text : "", size_t(count)));
  return GetTextExtentPoint32W(h, wide.data(), int(wide.size()), size);
}

BOOL GetTextMetricsW(HDC h, TEXTMETRICW* tm) {
  GdiDC* dc = GdiCheckDC(h);
  if (!dc || !tm) return FALSE;
  TextSetup t = Setup(dc);
  *tm = {};
  // Logical units are rounded up: a line measured shorter than the glyphs it holds would
  // clip their descenders in a box fitted to it at a zoom.
  tm->tmAscent = LogicalCeil(t.ascent);
  tm->tmDescent = LogicalCeil(t.descent);
  tm->tmHeight = tm->tmAscent + tm->tmDescent;
  tm->tmInternalLeading = std::max<LONG>(0, tm->tmHeight - LONG(std::lround(t.em)));
  double average = t.font.lfWidth ? std::fabs(double(t.font.lfWidth)) : t.face->average * t.em;
  tm->tmAveCharWidth = LONG(std::lround(average));
  tm->tmMaxCharWidth = LONG(std::lround(average * 2.5));
  tm->tmWeight = WeightOf(t.font);
  tm->tmDigitizedAspectX = tm->tmDigitizedAspectY = dc->dpi;
  tm->tmFirstChar = u' ';
  tm->tmLastChar = 0xFFFC;
  tm->tmDefaultChar = u'?';
  tm->tmBreakChar = u' ';
  tm->tmItalic = t.font.lfItalic;
  tm->tmUnderlined = t.font.lfUnderline;
  tm->tmStruckOut = t.font.lfStrikeOut;
  tm->tmPitchAndFamily = t.font.lfPitchAndFamily;
  tm->tmCharSet = t.font.lfCharSet;
  return TRUE;
}

int GetTextFaceW(HDC h, int count, char16_t* face) {
  GdiDC* dc = GdiCheckDC(h);
  if (!dc) return 0;
  const std::u16string& family = FaceFor(CurrentFont(dc)).family;
  if (!face) return int(family.size()) + 1;
  if (count <= 0) return 0;
  size_t n = std::min(family.size(), size_t(count - 1));
  std::memcpy(face, family.data(), n * sizeof(char16_t));
  face[n] = 0;
  return int(n);
}

// --- Glyph outlines --------------------------------------------------------------------

namespace {

struct OutlineWriter {
  double scale_x = 1, scale_y = 1;
  MAT2 matrix{};
  bool identity = true;
  std::vector<uint8_t> bytes;
  size_t contour = SIZE_MAX;  // offset of the open contour's header
  size_t curve = SIZE_MAX;    // offset of the open line record
  double cx = 0, cy = 0;      // current point in font units

  static double Fixed(const FIXED& f) { return f.value + f.fract / 65536.0; }
  POINTFX Point(double x, double y) const {
    double px = x * scale_x, py = y * scale_y;
    if (!identity) {
      double nx = px * Fixed(matrix.eM11) + py * Fixed(matrix.eM21);
      double ny = px * Fixed(matrix.eM12) + py * Fixed(matrix.eM22);
      px = nx;
      py = ny;
    }
    POINTFX p;
    auto fix = [](double v) {
      double f = std::floor(v);
      FIXED r;
      r.value = int16_t(std::clamp(f, -32768.0, 32767.0));
      r.fract = WORD(std::lround((v - f) * 65535.0));
      return r;
    };
    p.x = fix(px);
    p.y = fix(py);
    return p;
  }
  template <typename T>
  void Put(const T& value) {
    const auto* p = reinterpret_cast<const uint8_t*>(&value);
    bytes.insert(bytes.end(), p, p + sizeof(T));
  }
  void CloseContour() {
    curve = SIZE_MAX;
    if (contour == SIZE_MAX) return;
    DWORD cb = DWORD(bytes.size() - contour);
    std::memcpy(bytes.data() + contour, &cb, 4);
    contour = SIZE_MAX;
  }
  void Move(double x, double y) {
    CloseContour();
    contour = bytes.size();
    TTPOLYGONHEADER h{0, TT_POLYGON_TYPE, Point(x, y)};
    Put(h);
    cx = x;
    cy = y;
  }
  void Record(WORD type, std::initializer_list<std::pair<double, double>> points) {
    if (contour == SIZE_MAX) Move(cx, cy);
    if (type == TT_PRIM_LINE && curve != SIZE_MAX) {
      WORD n;
      std::memcpy(&n, bytes.data() + curve + 2, 2);
      ++n;
      std::memcpy(bytes.data() + curve + 2, &n, 2);
    } else {
      curve = type == TT_PRIM_LINE ? bytes.size() : SIZE_MAX;
      Put(type);
      Put(WORD(points.size()));
    }
    for (auto& [x, y] : points) Put(Point(x, y));
    cx = points.end()[-1].first;
    cy = points.end()[-1].second;
  }
};

OutlineWriter* Writer(void* data) {
  return static_cast<OutlineWriter*>(data);
}

void OnMove(hb_draw_funcs_t*, void* d, hb_draw_state_t*, float x, float y, void*) {
  Writer(d)->Move(x, y);
}
void OnLine(hb_draw_funcs_t*, void* d, hb_draw_state_t*, float x, float y, void*) {
  Writer(d)->Record(TT_PRIM_LINE, {{x, y}});
}
void OnQuadratic(hb_draw_funcs_t*, void* d, hb_draw_state_t*, float cx, float cy, float x, float y,
                 void*) {
  Writer(d)->Record(TT_PRIM_QSPLINE, {{cx, cy}, {x, y}});
}
void OnCubic(hb_draw_funcs_t*, void* d, hb_draw_state_t* st, float c1x, float c1y, float c2x,
             float c2y, float x, float y, void*) {
  // Native outlines are quadratic: one quadratic stands for a cubic of a CFF face.
  double qx = (3.0 * (c1x + c2x) - st->current_x - x) / 4;
  double qy = (3.0 * (c1y + c2y) - st->current_y - y) / 4;
  Writer(d)->Record(TT_PRIM_QSPLINE, {{qx, qy}, {x, y}});
}
void OnClose(hb_draw_funcs_t*, void* d, hb_draw_state_t*, void*) {
  Writer(d)->CloseContour();
}

hb_draw_funcs_t* DrawFuncs() {
  static hb_draw_funcs_t* funcs = [] {
    hb_draw_funcs_t* f = hb_draw_funcs_create();
    hb_draw_funcs_set_move_to_func(f, OnMove, nullptr, nullptr);
    hb_draw_funcs_set_line_to_func(f, OnLine, nullptr, nullptr);
    hb_draw_funcs_set_quadratic_to_func(f, OnQuadratic, nullptr, nullptr);
    hb_draw_funcs_set_cubic_to_func(f, OnCubic, nullptr, nullptr);
    hb_draw_funcs_set_close_path_func(f, OnClose, nullptr, nullptr);
    hb_draw_funcs_make_immutable(f);
    return f;
  }();
  return funcs;
}

}  // namespace

DWORD GetGlyphOutlineW(HDC h, UINT character, UINT format, GLYPHMETRICS* metrics, DWORD size,
                       void* buffer, const MAT2* matrix) {
  GdiDC* dc = GdiCheckDC(h);
  if (!dc || !metrics || !matrix || (format != GGO_METRICS && format != GGO_NATIVE))
    return GDI_ERROR;
  TextSetup t = Setup(dc);
  if (!t.face->face) return GDI_ERROR;
  hb_font_t* font = hb_font_create(t.face->face);
  hb_font_set_scale(font, int(t.face->upem), int(t.face->upem));
  hb_codepoint_t glyph = 0;
  if (!hb_font_get_nominal_glyph(font, character, &glyph)) glyph = 0;
  double pixels = t.em * t.y_scale;  // em in device pixels
  double sy = pixels / t.face->upem;
  double sx = sy * t.draw_stretch;
  hb_glyph_extents_t ink{};
  hb_font_get_glyph_extents(font, glyph, &ink);
  double advance = hb_font_get_glyph_h_advance(font, glyph) * sx;
  double x0 = ink.x_bearing * sx, x1 = (ink.x_bearing + ink.width) * sx;
  double top = ink.y_bearing * sy, bottom = (ink.y_bearing + ink.height) * sy;
  *metrics = {};
  metrics->gmBlackBoxX = UINT(std::max(1.0, std::ceil(x1) - std::floor(x0)));
  metrics->gmBlackBoxY = UINT(std::max(1.0, std::ceil(top) - std::floor(bottom)));
  metrics->gmptGlyphOrigin = {LONG(std::floor(x0)), LONG(std::ceil(top))};
  metrics->gmCellIncX = int16_t(std::lround(advance));
  metrics->gmCellIncY = 0;
  if (format == GGO_METRICS) {
    hb_font_destroy(font);
    return 1;
  }
  OutlineWriter writer;
  writer.scale_x = sx;
  writer.scale_y = sy;
  writer.matrix = *matrix;
  writer.identity = std::memcmp(matrix, "\0\0\1\0\0\0\0\0\0\0\0\0\0\0\1\0", 16) == 0;
  hb_font_get_glyph_shape(font, glyph, DrawFuncs(), &writer);
  writer.CloseContour();
  hb_font_destroy(font);
  DWORD needed = DWORD(writer.bytes.size());
  if (!buffer || size == 0) return needed;
  if (size < needed) return GDI_ERROR;
  std::memcpy(buffer, writer.bytes.data(), needed);
  return needed;
}
