// Text objects to paths: each character's TrueType outline, read from the screen DC with
// the font the text stands for, becomes one filled path.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/gdi/gdi.h"
#include "riscos/tarvick/tarvick.h"
#include "riscos/tarvick/tarvick_binding.h"

namespace {
// Slightly below pi, so a quarter turn comes out just above 900 tenths of a degree and truncation
// keeps 900.
constexpr double kPi = 3.14159265358;
constexpr int kMaxDepth = 256;
// A glyph outline larger than this is no glyph.
constexpr DWORD kMaxOutlineBytes = 1 << 20;

int32_t Word(const uint8_t* p) {
  return DrawGetWord(p);
}

// A diagram's block held locked for a moment, with its record checked.
struct Locked {
  DrawDiag* d;
  uint8_t* p = nullptr;
  // p stays null when the record is missing, shorter than a header or larger than its memory
  // block, so callers test p before they use bytes().
  explicit Locked(DrawDiag* diagram) : d(diagram) {
    if (d && d->handle && d->size >= kDrawHeaderSize &&
        static_cast<size_t>(d->size) <= GlobalSize(d->handle))
      p = static_cast<uint8_t*>(GlobalLock(d->handle));
  }
  ~Locked() {
    if (p) GlobalUnlock(d->handle);
  }
  DrawBytes bytes() const { return {p, static_cast<uint32_t>(d->size)}; }
};

// Accepts an object only if it starts on a word, has room for its type and size words, and ends no
// later than end. Testing offset >= end first keeps the unsigned end - offset from wrapping.
bool ObjectAt(const DrawBytes& b, uint32_t offset, uint32_t end, DrawObjectRef* o) {
  if (end > b.size || offset >= end || end - offset < 8 || (offset & 3)) return false;
  int32_t type = Word(b.data + offset), size = Word(b.data + offset + 4);
  if (size < DrawMinimumObjectSize(type) || (size & 3) ||
      static_cast<uint32_t>(size) > end - offset)
    return false;
  *o = {offset, type, static_cast<uint32_t>(size)};
  return true;
}

// The new objects, built as words so that every path inside is word aligned.
class Output {
 public:
  // The buffer opens with a 9-word group header whose size, 36, counts only itself. EndPath adds
  // each path's bytes and box to it.
  Output() {
    words_ = {kDrawGroup, 36, kDrawEmptyLow, kDrawEmptyLow, kDrawEmptyHigh, kDrawEmptyHigh, 0,
              0,          0};
  }
  void BeginPath(uint32_t fill) {
    // An index, not a pointer, because words_ may reallocate as points are added.
    start_ = words_.size();
    const int32_t header[] = {kDrawPath,
                              40,
                              kDrawEmptyLow,
                              kDrawEmptyLow,
                              kDrawEmptyHigh,
                              kDrawEmptyHigh,
                              static_cast<int32_t>(fill),
                              static_cast<int32_t>(kDrawNone),
                              0,
                              0};
    words_.insert(words_.end(), header, header + 10);
  }
  void Tag(int32_t tag) { words_.push_back(tag); }
  void Point(const int32_t p[2]) {
    words_.push_back(p[0]);
    words_.push_back(p[1]);
  }
  // The path's size has to be stored before set_path_bbox, which gets nothing but a pointer to the
  // path. Its box is then merged into the group's. A path of a move, a close and the end tag has
  // 10 + 3 + 1 + 1 = 15 words, so 60 bytes, and takes the group from 36 to 96.
  void EndPath() {
    const TarvickBindings& b = TarvickBound();
    words_.push_back(kDrawPathEnd);
    int32_t bytes = static_cast<int32_t>((words_.size() - start_) * 4);
    words_[start_ + 1] = bytes;
    words_[1] += bytes;
    b.set_path_bbox(&words_[start_]);
    for (int i = 0; i < 2; ++i) words_[2 + i] = std::min(words_[2 + i], words_[start_ + 2 + i]);
    for (int i = 2; i < 4; ++i) words_[2 + i] = std::max(words_[2 + i], words_[start_ + 2 + i]);
    ++paths_;
  }
  int paths() const { return paths_; }
  // The group, or for one path the path alone.
  const void* Object(int32_t* bytes) const {
    // A lone path starts right behind the group header, at word 9, with its size in word 10. The
    // pointer returned stays valid only while this Output lives and gets no more words.
    if (paths_ == 1) {
      *bytes = words_[9 + 1];
      return &words_[9];
    }
    *bytes = words_[1];
    return words_.data();
  }

 private:
  std::vector<int32_t> words_;
  size_t start_ = 0;
  int paths_ = 0;
};

// A FIXED glyph coordinate as a real number, and back to the integer part used as output.
double Real(const FIXED& f) {
  return f.value + f.fract / 65535.0;
}

// Turns glyph outlines into path elements. The pen is in Draw units and moves on after each
// character, while inverse_linear takes 1/256 pixels back to Draw units.
struct Glyphs {
  DrawTransform inverse_linear;
  int32_t pen[2];
  Output* out;

  // The pen position plus the glyph point (integer part x 256, y negated) through the
  // linear part of the inverse conversion transform.
  void Emit(double gx, double gy) {
    // floor rounds towards minus infinity, so -0.5 becomes -1 and then -256. The sign of y flips
    // because glyph y points up and screen y down.
    int32_t g[2] = {static_cast<int32_t>(std::floor(gx)) * 256,
                    -static_cast<int32_t>(std::floor(gy)) * 256};
    int32_t d[2];
    TarvickBound().transform_point(g, d, &inverse_linear);
    d[0] += pen[0];
    d[1] += pen[1];
    out->Point(d);
  }

  // One character's native outline: contours of lines and quadratic B-splines.
  void Outline(const uint8_t* buffer, DWORD size) {
    for (DWORD at = 0; at + sizeof(TTPOLYGONHEADER) <= size;) {
      TTPOLYGONHEADER h;
      std::memcpy(&h, buffer + at, sizeof h);
      // A contour length shorter than its header would stall the loop and one past the buffer
      // would overrun it, so either ends the outline.
      if (h.cb < sizeof h || h.cb > size - at) break;
      double px = Real(h.pfxStart.x), py = Real(h.pfxStart.y);
      out->Tag(kDrawPathMove);
      Emit(px, py);
      for (DWORD c = at + sizeof h; c + 4 <= at + h.cb;) {
        WORD type, count;
        std::memcpy(&type, buffer + c, 2);
        std::memcpy(&count, buffer + c + 2, 2);
        if (count == 0 || c + 4 + DWORD{count} * sizeof(POINTFX) > at + h.cb) break;
        std::vector<double> q(2 * count);
        for (WORD i = 0; i < count; ++i) {
          POINTFX pt;
          std::memcpy(&pt, buffer + c + 4 + i * sizeof pt, sizeof pt);
          q[2 * i] = Real(pt.x);
          q[2 * i + 1] = Real(pt.y);
        }
        // A spline needs a control point and an end, so a lone point is drawn as a line.
        if (type == TT_PRIM_LINE || count < 2) {
          for (WORD i = 0; i < count; ++i) {
            out->Tag(kDrawPathLine);
            Emit(q[2 * i], q[2 * i + 1]);
          }
          px = q[2 * (count - 1)], py = q[2 * (count - 1) + 1];
        } else {
          // Between two neighbouring control points the curve passes through their midpoint. With
          // count 3 the points are Q0, Q1 and the end E: the loop draws one piece to the middle of
          // Q0 and Q1, and the call after it draws the last piece through Q1 to E.
          for (int i = 0; i + 2 < count; ++i) {
            double mx = (q[2 * i] + q[2 * i + 2]) / 2, my = (q[2 * i + 1] + q[2 * i + 3]) / 2;
            Curve(px, py, q[2 * i], q[2 * i + 1], mx, my);
            px = mx, py = my;
          }
          int n = count;
          Curve(px, py, q[2 * (n - 2)], q[2 * (n - 2) + 1], q[2 * (n - 1)], q[2 * (n - 1) + 1]);
          px = q[2 * (n - 1)], py = q[2 * (n - 1) + 1];
        }
        c += 4 + DWORD{count} * sizeof(POINTFX);
      }
      // The contour data need not repeat the start point; the close tag joins the last point to
      // it.
      out->Tag(kDrawPathClose);
      at += h.cb;
    }
  }

  // The cubic from P that a quadratic piece with control point Q and end E makes.
  void Curve(double px, double py, double qx, double qy, double ex, double ey) {
    out->Tag(kDrawPathBezier);
    // Each cubic control point lies two thirds of the way from an end to Q. With P = 0, Q = 3 and
    // E = 6 they fall at 2 and 4.
    Emit((2 * qx + px) / 3, (2 * qy + py) / 3);
    Emit((2 * qx + ex) / 3, (2 * qy + ey) / 3);
    Emit(ex, ey);
  }
};

// Draw units to 1/256 screen pixel (y down), then the caller's matrix.
DrawTransform ConversionTransform(HDC screen, const DrawTransform* m) {
  int xdpi = screen ? GetDeviceCaps(screen, LOGPIXELSX) : 96;
  int ydpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
  int height = screen ? GetDeviceCaps(screen, VERTRES) : 0;
  if (xdpi <= 0) xdpi = 96;
  if (ydpi <= 0) ydpi = 96;
  // 1 << 24 combines the 16.16 fixed point factor with the 256 steps per pixel. The product needs
  // 64 bits: 128 dpi already reaches 2^31. The negative y scale and the screen height put the
  // origin at the bottom.
  DrawTransform s{
      static_cast<int32_t>(int64_t{xdpi} * (1 << 24) / kDrawUnitsPerInch),  0, 0,
      static_cast<int32_t>(-int64_t{ydpi} * (1 << 24) / kDrawUnitsPerInch), 0, height * 256};
  DrawTransform conv = s;
  if (m) TarvickBound().matrix_multiply(&s, m, &conv);
  return conv;
}

// Replaces one text object by its paths; the bytes the object grew by.
int32_t ConvertText(DrawDiag* diagram, uint32_t offset, const DrawTransform* m) {
  const TarvickBindings& b = TarvickBound();
  std::vector<uint8_t> text;  // the object, copied so the block may move freely
  {
    Locked lock(diagram);
    DrawObjectRef o;
    if (!lock.p || !ObjectAt(lock.bytes(), offset, lock.bytes().size, &o)) return 0;
    text.assign(lock.p + offset, lock.p + offset + o.size);
    b.set_font_table_pointers(lock.p);
  }
  int32_t type = Word(text.data());
  bool transformed = type == kDrawTransformedText;
  // A transformed text carries 28 extra bytes from byte 24 on, the first 24 of them its matrix,
  // which shifts the later fields and the characters.
  uint32_t fields = transformed ? 52 : 24;  // colour, background, style, sizes, base line
  uint32_t chars = transformed ? 80 : 52;
  if (text.size() < chars) return 0;
  uint32_t colour = static_cast<uint32_t>(Word(text.data() + fields));
  int32_t style = Word(text.data() + fields + 8);
  int32_t xsize = Word(text.data() + fields + 12), ysize = Word(text.data() + fields + 16);
  int32_t base[2] = {Word(text.data() + fields + 20), Word(text.data() + fields + 24)};
  // The search is bounded by the object, so a text without a terminator cannot lead into its
  // neighbour.
  const void* end = std::memchr(text.data() + chars, 0, text.size() - chars);
  if (!end) return 0;  // no terminator inside the object: not a text we read
  size_t count = static_cast<const uint8_t*>(end) - (text.data() + chars);

  HDC screen = GetDC(nullptr);
  if (!screen) return 0;
  DrawTransform conv = ConversionTransform(screen, m), inverse;
  b.inverse_transform(&conv, &inverse);
  LOGFONTA font{};
  b.get_logfont(style & 0xFF, &font);
  int32_t xs = b.round(b.width_factor() * xsize);
  if (transformed) {
    DrawTransform own;
    std::memcpy(&own, text.data() + 24, sizeof own);
    font.lfEscapement = static_cast<LONG>(std::trunc(std::atan2(own.b, own.a) * 1800 / kPi));
    // Subtracting the converted origin cancels the translation and leaves the size in 1/256
    // pixels; the shift by 8 makes whole pixels. A negative lfHeight asks GDI for character height
    // instead of cell height.
    int32_t zero[2] = {0, 0}, size[2] = {xs, ysize}, z[2], s[2];
    b.transform_point(zero, z, &conv);
    b.transform_point(size, s, &conv);
    font.lfHeight = -std::abs((s[1] - z[1]) >> 8);
    font.lfWidth = -std::abs((s[0] - z[0]) >> 8);
  } else {
    b.set_logfont_size(xs, ysize, &conv, &font);
  }
  // Native outlines exist only for scalable fonts, so the font mapper is told to choose TrueType.
  font.lfOutPrecision = OUT_TT_ONLY_PRECIS;
  font.lfClipPrecision = CLIP_TT_ALWAYS;
  font.lfQuality = PROOF_QUALITY;
  HFONT handle = CreateFontIndirectA(&font);
  HGDIOBJ old = handle ? SelectObject(screen, handle) : nullptr;

  Output out;
  Glyphs glyphs{inverse, {base[0], base[1]}, &out};
  // The pen already holds the absolute position; keeping the translation would add an offset to
  // each point and each advance.
  glyphs.inverse_linear.e = glyphs.inverse_linear.f = 0;
  // A FIXED lists its fraction before its whole part, so {0, 1} is 1.0.
  const MAT2 identity{{0, 1}, {0, 0}, {0, 0}, {0, 1}};
  for (size_t i = 0; handle && i < count; ++i) {
    UINT ch = text[chars + i];
    GLYPHMETRICS gm{};
    if (GetGlyphOutlineW(screen, ch, GGO_METRICS, &gm, 0, nullptr, &identity) == GDI_ERROR)
      continue;
    DWORD need = GetGlyphOutlineW(screen, ch, GGO_NATIVE, &gm, 0, nullptr, &identity);
    // A space has no outline and needs 0 bytes: it adds no path, yet the advance below still moves
    // the pen.
    if (need != GDI_ERROR && need > 0 && need <= kMaxOutlineBytes) {
      HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, need);
      if (!block) break;
      uint8_t* buffer = static_cast<uint8_t*>(GlobalLock(block));
      if (GetGlyphOutlineW(screen, ch, GGO_NATIVE, &gm, need, buffer, &identity) != GDI_ERROR) {
        out.BeginPath(colour);
        glyphs.Outline(buffer, need);
        out.EndPath();
      }
      GlobalUnlock(block);
      GlobalFree(block);
    }
    int32_t advance[2] = {gm.gmCellIncX * 256, gm.gmCellIncY * 256}, d[2];
    b.transform_point(advance, d, &glyphs.inverse_linear);
    glyphs.pen[0] += d[0];
    glyphs.pen[1] += d[1];
  }
  if (handle) {
    // The old font goes back first, because a font still selected into a DC must not be deleted.
    SelectObject(screen, old);
    DeleteObject(handle);
  }
  ReleaseDC(nullptr, screen);
  // Text made only of spaces ends here and stays in the diagram as text.
  if (out.paths() == 0) return 0;

  int32_t bytes = 0;
  const void* object = out.Object(&bytes);
  if (!b.remove(diagram, static_cast<int32_t>(offset), static_cast<int32_t>(text.size()), FALSE))
    return 0;
  if (!b.add(diagram, static_cast<int32_t>(offset), object, FALSE)) {
    // Put the text back rather than lose it.
    b.add(diagram, static_cast<int32_t>(offset), text.data(), FALSE);
    return 0;
  }
  if (transformed) {
    // The text's rotation, about its base line start.
    DrawTransform own, to{0x10000, 0, 0, 0x10000, -base[0], -base[1]}, back = to, step, about;
    std::memcpy(&own, text.data() + 24, sizeof own);
    // Only the rotation and scale part is wanted, as the base line start already gives the
    // position.
    own.e = own.f = 0;
    back.e = base[0];
    back.f = base[1];
    // Moves the base line start to the origin, applies the text's matrix, then moves back. With a
    // base of (20000, 20000) and a quarter turn left, the point (20000, 25000) becomes (0, 5000),
    // then (-5000, 0), then (15000, 20000).
    b.matrix_multiply(&to, &own, &step);
    b.matrix_multiply(&step, &back, &about);
    int32_t g = 0;
    b.transform(diagram, static_cast<int32_t>(offset), &about, &g);
    bytes += g;
  }
  // The net change, negative when the paths take less room than the text did.
  return bytes - static_cast<int32_t>(text.size());
}

// Returns the growth of the object at offset, or 0 if it is not valid, not convertible or nested
// too deep. Groups recurse into their children; the lock is dropped before each conversion because
// that may resize the block.
int32_t Convert(DrawDiag* diagram, uint32_t offset, const DrawTransform* m, int depth) {
  int32_t type, size;
  {
    Locked lock(diagram);
    DrawObjectRef o;
    if (!lock.p || !ObjectAt(lock.bytes(), offset, lock.bytes().size, &o)) return 0;
    type = o.type;
    size = static_cast<int32_t>(o.size);
  }
  if (type == kDrawText || type == kDrawTransformedText) return ConvertText(diagram, offset, m);
  if (type != kDrawGroup || depth > kMaxDepth || size < kDrawGroupChildrenAt) return 0;
  int32_t total = 0;
  uint32_t at = offset + kDrawGroupChildrenAt;
  for (;;) {
    int32_t child;
    {
      Locked lock(diagram);
      DrawObjectRef o;
      if (!lock.p) break;
      // The end is read anew for each child, since the group's size word changes as children grow.
      uint32_t end = offset + static_cast<uint32_t>(Word(lock.p + offset + 4));
      if (!ObjectAt(lock.bytes(), at, end, &o)) break;
      child = static_cast<int32_t>(o.size);
    }
    int32_t g = Convert(diagram, at, m, depth + 1);
    if (g) {
      Locked lock(diagram);
      if (!lock.p) break;
      // The group's size must be corrected before the next pass, or children pushed beyond the old
      // end would be missed.
      DrawPutWord(lock.p + offset + 4, Word(lock.p + offset + 4) + g);
      total += g;
    }
    // Steps over the child at its new size: one of 60 bytes that grew by 240 advances at by 300.
    at += static_cast<uint32_t>(child + g);
  }
  // Inner groups have been rebound by the time their call returns, so this box is computed from
  // current child boxes.
  if (total) TarvickBound().rebind_group(diagram, static_cast<int32_t>(offset));
  return total;
}
}  // namespace

void TxtPath_ConvertObj(DrawDiag* diagram, int32_t offset, const DrawTransform* m,
                        int32_t* growth) {
  // Stays 0 when Tarvick is unbound or the offset points into the diagram header, and is still
  // reported.
  int32_t g = 0;
  if (Tarvick_IsBound() && offset >= kDrawHeaderSize)
    g = Convert(diagram, static_cast<uint32_t>(offset), m, 0);
  if (growth) *growth = g;
}

BOOL TxtPath_ConvertDiag(DrawDiag* diagram, const DrawTransform* m) {
  if (!Tarvick_IsBound()) return FALSE;
  {
    Locked lock(diagram);
    DrawObjectRef o;
    if (!lock.p || !ObjectAt(lock.bytes(), kDrawHeaderSize, lock.bytes().size, &o)) return FALSE;
  }
  // The font tables are set once before the walk, as the conversions look up fonts by style
  // number.
  if (!TarvickBound().set_font_tables(diagram)) return FALSE;
  for (uint32_t at = kDrawHeaderSize;;) {
    int32_t size;
    {
      Locked lock(diagram);
      DrawObjectRef o;
      if (!lock.p || !ObjectAt(lock.bytes(), at, lock.bytes().size, &o)) break;
      size = static_cast<int32_t>(o.size);
    }
    int32_t g = Convert(diagram, at, m, 0);
    // The next object is found from the old size plus the growth; the walk ends where no valid
    // object follows.
    at += static_cast<uint32_t>(size + g);
  }
  return TRUE;
}

BOOL TxtPath_ConvertList(DrawDiag* diagram, int32_t* offsets, const DrawTransform* m) {
  if (!Tarvick_IsBound() || !offsets || !*offsets) return FALSE;
  if (!TarvickBound().set_font_tables(diagram)) return FALSE;
  for (int32_t* p = offsets; *p; ++p) {
    if (*p < kDrawHeaderSize) continue;
    int32_t g = Convert(diagram, static_cast<uint32_t>(*p), m, 0);
    if (!g) continue;
    // Only entries beyond the converted object move. With offsets 40 and 200 and a growth of 240,
    // the second becomes 440 before its turn comes; a repeated 40 would stay.
    for (int32_t* q = p + 1; *q; ++q)
      if (*q > *p) *q += g;
  }
  return TRUE;
}
