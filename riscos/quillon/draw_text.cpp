// Text objects in a render pass: fonts from the diagram's tables or the font map, plain text
// fitted to its box, transformed text turned by its matrix.
#include "riscos/quillon/draw_text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/gdi/gdi.h"
#include "riscos/quillon/quillon.h"
#include "riscos/quillon/quillon_binding.h"
#include "riscos/quillon/quillon_internal.h"
#include "riscos/quillon/render_pass.h"

namespace {

// Kept between calls. If no screen DC can be had, both matrices stay as they were and the flag is
// not set, so a first use that fails is tried again at the next call.
DrawScreenTransform g_screen;
bool g_screen_known = false;
// The DC state that DrawText_Init changes and DrawText_End puts back. There is one set of it, so a
// second Init before End would lose the first DC's state.
UINT g_saved_align = 0;
int g_saved_bk_mode = 0;
HDC g_saved_on = nullptr;

// Offsets (and sizes) recorded by Draw_SetFontTables; 0 = none.
uint32_t g_font_table_at = 0, g_font_table_size = 0;
uint32_t g_win_table_at = 0, g_win_table_size = 0;

void ComputeScreen() {
  HDC screen = GetDC(nullptr);
  if (!screen) return;
  int dx = GetDeviceCaps(screen, LOGPIXELSX), dy = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  // The result is 16.16 fixed point. At 96 dots per inch it is 34952, about 0.5333, so 46080 draw
  // units come to about 96 * 256, which is 96 pixels in 1/256 pixel. The y factor is negative
  // because screen y runs down.
  g_screen.forward = {static_cast<int32_t>((int64_t{dx} << 24) / 46080),  0, 0,
                      static_cast<int32_t>(-(int64_t{dy} << 24) / 46080), 0, 0};
  Draw_InverseTransform(&g_screen.forward, &g_screen.inverse);
  g_screen_known = true;
}

void DefaultFont(LOGFONTA* f) {
  std::memset(f, 0, sizeof *f);
  f->lfWeight = 400;
  // Seven bytes take the terminator along with the name.
  std::memcpy(f->lfFaceName, "Modern", 7);
}

void EntryToLogFont(const WinFontEntry& e, LOGFONTA* f) {
  std::memset(f, 0, sizeof *f);
  f->lfHeight = e.height;
  f->lfWidth = e.width;
  f->lfEscapement = e.escapement;
  f->lfOrientation = e.orientation;
  f->lfWeight = e.weight;
  f->lfItalic = e.italic;
  f->lfUnderline = e.underline;
  f->lfStrikeOut = e.strike_out;
  f->lfCharSet = e.char_set;
  f->lfOutPrecision = e.out_precision;
  f->lfClipPrecision = e.clip_precision;
  f->lfQuality = e.quality;
  f->lfPitchAndFamily = e.pitch_and_family;
  std::memcpy(f->lfFaceName, e.face, sizeof e.face);
  // The face is copied from the diagram and may fill its field without a terminator, so one is
  // forced here.
  f->lfFaceName[LF_FACESIZE - 1] = 0;
}

// Width and height of a LOGFONT from a size vector through m.
void SizeFont(int32_t x, int32_t y, const DrawTransform& m, LOGFONTA* f) {
  // The origin goes through the matrix as well, so that subtracting it removes any translation and
  // leaves a pure size.
  int32_t origin[2] = {0, 0}, size[2] = {x < 0 ? -x : x, y < 0 ? -y : y};
  Draw_TransformPoint(origin, origin, &m);
  Draw_TransformPoint(size, size, &m);
  int32_t dx = (size[0] - origin[0]) >> 8, dy = (size[1] - origin[1]) >> 8;
  // Both values are made negative or zero. For the height this asks GDI for the character height
  // rather than the cell height; with an identity matrix a y size of 2560 gives -10.
  f->lfWidth = dx < 0 ? dx : -dx;
  f->lfHeight = dy < 0 ? dy : -dy;
}

struct TextColour {
  TextColour(HDC dc, COLORREF c) : dc_(dc), old_(SetTextColor(dc, c)) {}
  ~TextColour() { SetTextColor(dc_, old_); }
  HDC dc_;
  COLORREF old_;
};

// A font selected into the DC for as long as the object lives.
class SelectedFont {
 public:
  SelectedFont(HDC dc, const LOGFONTA& f) : dc_(dc), font_(CreateFontIndirectA(&f)) {
    old_ = font_ ? SelectObject(dc, font_) : nullptr;
  }
  ~SelectedFont() {
    if (font_) {
      // The old object goes back first, because GDI does not delete a font that is still selected.
      // If the font could not be made, the DC was never changed and is left alone.
      SelectObject(dc_, old_);
      DeleteObject(font_);
    }
  }
  SelectedFont(const SelectedFont&) = delete;
  SelectedFont& operator=(const SelectedFont&) = delete;

 private:
  HDC dc_;
  HFONT font_;
  HGDIOBJ old_ = nullptr;
};

int32_t Extent(HDC dc, const char* text, int count) {
  SIZE s{0, 0};
  if (!GetTextExtentPoint32A(dc, text, count, &s)) return 0;
  return s.cx;
}

// The font comes by value, so the trial width never reaches the caller's copy. Each call makes and
// deletes a GDI font, which is why the fitting wraps this in Remembered.
int32_t MeasureWithWidth(HDC dc, LOGFONTA font, int32_t width, const char* text, int count) {
  font.lfWidth = width;
  SelectedFont selected(dc, font);
  return Extent(dc, text, count);
}

// Single-character widths of the fonts met in this render pass, each measured once: fitting
// a text tries many font widths, and the texts of a style share their characters. The DC's
// mapping stays as it is for the whole pass.
class CharacterWidths {
 public:
  // The width of c in the font, measured with the font selected into the pass's DC.
  int32_t Of(HDC dc, const LOGFONTA& font, uint8_t c) {
    Widths& widths = For(font);
    // A negative entry means not measured yet. A failed measurement is stored as 0 and so is not
    // tried again until Forget.
    if (widths[c] < 0) {
      SelectedFont selected(dc, font);
      widths[c] = Extent(dc, reinterpret_cast<const char*>(&c), 1);
    }
    return widths[c];
  }
  // Widths of every byte of the text, with the font selected once for those not known yet.
  void OfText(HDC dc, const LOGFONTA& font, const char* text, int count, int32_t* out) {
    Widths& widths = For(font);
    std::optional<SelectedFont> selected;
    for (int i = 0; i < count; ++i) {
      auto c = static_cast<uint8_t>(text[i]);
      if (widths[c] < 0) {
        if (!selected) selected.emplace(dc, font);
        widths[c] = Extent(dc, text + i, 1);
      }
      out[i] = widths[c];
    }
  }
  // The widths hold only for one DC and its mapping, so DrawText_Init and DrawText_End both clear
  // them.
  void Forget() { fonts_.clear(); }

 private:
  using Widths = std::array<int32_t, 256>;
  Widths& For(const LOGFONTA& font) {
    // The raw bytes of the LOGFONT are the key, its width included, so every trial width has a
    // table of its own. Fonts that differ only in bytes after the face name's end are merely
    // measured twice.
    std::string key(reinterpret_cast<const char*>(&font), sizeof font);
    auto found = fonts_.find(key);
    if (found == fonts_.end()) {
      Widths unknown;
      unknown.fill(-1);
      found = fonts_.emplace(std::move(key), unknown).first;
    }
    return found->second;
  }
  std::unordered_map<std::string, Widths> fonts_;
};

CharacterWidths& PassWidths() {
  static CharacterWidths widths;
  return widths;
}

// Adds the characters' separate widths rather than measuring the string, because this fit is for
// text whose characters are placed one by one.
int32_t SumOfCharacters(HDC dc, LOGFONTA font, int32_t width, const char* text, int count) {
  font.lfWidth = width;
  std::vector<int32_t> widths(static_cast<size_t>(count));
  PassWidths().OfText(dc, font, text, count, widths.data());
  int32_t sum = 0;
  for (int32_t w : widths) sum += w;
  return sum;
}

// A measure that keeps what it found for each font width: the fitting's last step asks
// again for a width it has tried.
template <typename Measure>
auto Remembered(Measure measure) {
  return [measure, known = std::map<int32_t, int32_t>()](int32_t m) mutable {
    auto found = known.find(m);
    if (found != known.end()) return found->second;
    const int32_t e = measure(m);
    known.emplace(m, e);
    return e;
  };
}

// The pointer leads into the object itself, so it holds only while the diagram stays locked. An
// unreadable string becomes an empty text.
const char* TextOf(DrawBytes object, uint32_t at, int* count) {
  uint32_t length = 0;
  if (!object.StringLength(at, &length)) {
    *count = 0;
    return "";
  }
  *count = static_cast<int>(length);
  return reinterpret_cast<const char*>(object.data + at);
}

}  // namespace

const DrawScreenTransform& DrawTextScreen() {
  if (!g_screen_known) ComputeScreen();
  return g_screen;
}

// Width and height from the font tables are replaced by the object's own size. The result of
// Draw_GetLogFont needs no test, since it fails only for a null font.
LOGFONTA DrawTextFont(int32_t number, int32_t xsize, int32_t ysize, const DrawTransform& m) {
  LOGFONTA f;
  Draw_GetLogFont(number, &f);
  SizeFont(xsize, ysize, m, &f);
  f.lfOutPrecision = OUT_TT_ONLY_PRECIS;
  return f;
}

extern "C" {

BOOL DrawText_Init(void) {
  HDC dc = DrawCurrentPass().dc;
  g_saved_on = dc;
  if (dc) {
    // Text objects store a point on their base line, so with this alignment that point can go to
    // the text calls unchanged.
    g_saved_align = SetTextAlign(dc, TA_BASELINE);
    g_saved_bk_mode = SetBkMode(dc, TRANSPARENT);
  }
  ComputeScreen();
  PassWidths().Forget();
  return TRUE;
}

// Only offsets are kept between calls, as the block may lie elsewhere each time it is locked. The
// address given must be that of the diagram last passed to Draw_SetFontTables; null clears both
// references.
void DrawText_SetFontTablePointers(const void* diagram) {
  DrawRenderPass& pass = DrawCurrentPass();
  const auto* bytes = static_cast<const uint8_t*>(diagram);
  pass.font_table = bytes && g_font_table_at ? DrawBytes{bytes + g_font_table_at, g_font_table_size}
                                             : DrawBytes{};
  pass.win_font_table =
      bytes && g_win_table_at ? DrawBytes{bytes + g_win_table_at, g_win_table_size} : DrawBytes{};
}

BOOL Draw_SetFontTables(DrawDiag* diagram) {
  DrawLockedDiag locked(diagram);
  if (!locked.ok()) return FALSE;
  // Cleared only once the lock has succeeded, so a failed call keeps the earlier offsets. After
  // that the first table of each kind counts, and the walk stops when it has both.
  g_font_table_at = g_font_table_size = g_win_table_at = g_win_table_size = 0;
  DrawObjectWalk walk(locked.bytes(), kDrawHeaderSize, locked.bytes().size);
  DrawObjectRef o;
  bool font = false, win = false;
  while (!(font && win) && walk.Next(&o)) {
    if (o.type == kDrawFontTable && !font) {
      g_font_table_at = o.offset;
      g_font_table_size = o.size;
      font = true;
    } else if (o.type == kDrawWinFontTable && !win) {
      g_win_table_at = o.offset;
      g_win_table_size = o.size;
      win = true;
    }
  }
  return TRUE;
}

// Starts from the default font and returns TRUE even when the number is not found. A Windows font
// table, if present, settles the matter: the RISC OS table is then not consulted, even without a
// match.
BOOL Draw_GetLogFont(int32_t number, LOGFONTA* font) {
  if (!font) return FALSE;
  DefaultFont(font);
  if (number == 0) return TRUE;
  const DrawRenderPass& pass = DrawCurrentPass();
  if (pass.win_font_table.data) {
    DrawBytes table = pass.win_font_table;
    for (uint32_t at = kWinFontTableEntriesAt; table.Has(at, sizeof(WinFontEntry));
         at += sizeof(WinFontEntry)) {
      WinFontEntry e;
      std::memcpy(&e, table.data + at, sizeof e);
      if (e.number == number) EntryToLogFont(e, font);  // the last match wins
    }
    return TRUE;
  }
  if (!pass.font_table.data) return TRUE;
  DrawFontTableWalk walk(pass.font_table);
  DrawFontEntry entry;
  while (walk.Next(&entry)) {
    if (entry.number != number) continue;
    auto lookup = QuillonBound().font_map_riscos_to_logfont;
    LOGFONTA mapped;
    // The lookup fills a separate LOGFONT, so a name the map does not know leaves the default font
    // untouched.
    if (lookup && lookup(entry.name, &mapped)) *font = mapped;
    break;
  }
  return TRUE;
}

int32_t Draw_SetLogFontSize(int32_t xsize, int32_t ysize, const DrawTransform* m, LOGFONTA* font) {
  if (!font) return 0;
  SizeFont(xsize, ysize, m ? *m : kDrawIdentity, font);
  return font->lfHeight;
}

double Draw_GetRiscOSToWindowsTextWidthFactor(void) {
  return kDrawTextWidthFactor;
}

// The matrix must lead from 1/256 pixel to the caller's units, as the inverse screen transform
// does. A descent of 4 pixels enters as 1024, and the absolute difference is taken because y may
// change sign.
int32_t Draw_TextDescent(HWND window, const LOGFONTA* font, const DrawTransform* m) {
  if (!font) return 0;
  HDC dc = GetDC(window);
  if (!dc) return 0;
  int32_t result = 0;
  {
    // The inner block ends the selection before the DC is released below.
    SelectedFont selected(dc, *font);
    TEXTMETRICW tm;
    if (GetTextMetricsW(dc, &tm)) {
      int32_t a[2] = {0, 0}, b[2] = {0, tm.tmDescent * 256};
      const DrawTransform& t = m ? *m : kDrawIdentity;
      Draw_TransformPoint(a, a, &t);
      Draw_TransformPoint(b, b, &t);
      result = static_cast<int32_t>(std::min<int64_t>(std::llabs(int64_t{b[1]} - a[1]), INT32_MAX));
    }
  }
  ReleaseDC(window, dc);
  return result;
}

}  // extern "C"

void DrawText_End(void) {
  if (g_saved_on) {
    SetTextAlign(g_saved_on, g_saved_align);
    SetBkMode(g_saved_on, g_saved_bk_mode);
  }
  // With this cleared, a second call does not touch the DC again.
  g_saved_on = nullptr;
  PassWidths().Forget();
}

// Tries three ways in turn: one piece at nominal width for a metafile, one piece at a fitted font
// width, and last single characters with the remaining pixels spread between them. Objects that
// cannot be read or have no colour give TRUE, so the render goes on.
BOOL DrawText_RenderObject(DrawBytes object, DrawError* error) {
  (void)error;
  DrawRenderPass& pass = DrawCurrentPass();
  if (!pass.dc || object.size < sizeof(DrawTextObject)) return TRUE;
  DrawTextObject t;
  std::memcpy(&t, object.data, sizeof t);
  if (t.colour == kDrawNone) return TRUE;
  int count = 0;
  const char* text = TextOf(object, sizeof(DrawTextObject), &count);
  HDC dc = pass.dc;
  LOGFONTA font = DrawTextFont(t.style & 0xFF, Draw_Round(t.xsize * kDrawTextWidthFactor), t.ysize,
                               pass.transform);
  int32_t base[2] = {t.x, t.y};
  Draw_TransformPoint(base, base, &pass.transform);
  int x = base[0] >> 8, y = base[1] >> 8;
  TextColour colour(dc, DrawConvertColour(t.colour));
  if (GetDeviceCaps(dc, TECHNOLOGY) == DT_METAFILE) {
    SelectedFont selected(dc, font);
    TextOutA(dc, x, y, text, count);
    return TRUE;
  }
  // Also keeps the division by count further down from meeting zero.
  if (count == 0) return TRUE;
  int32_t lb[2] = {t.header.box.x0, t.header.box.y0}, rt[2] = {t.header.box.x1, t.header.box.y1};
  Draw_TransformPoint(lb, lb, &pass.transform);
  Draw_TransformPoint(rt, rt, &pass.transform);
  int32_t target = static_cast<int32_t>((int64_t{rt[0]} - lb[0]) >> 8);
  int32_t width = font.lfWidth;
  int32_t natural = MeasureWithWidth(dc, font, width, text, count);
  // A first guess by proportion: width -8 with a natural extent of 100 and a target of 120 gives
  // -9.6 before rounding. The search then works on the magnitude alone, and the sign is put back
  // for each trial.
  if (natural != 0) width = Draw_Round(double(width) * target / natural);
  int32_t sign = width > 0 ? 1 : -1;
  // Draw_Round gives INT32_MIN for widths out of range; its magnitude is the largest there is.
  int32_t magnitude = width == INT32_MIN ? INT32_MAX : std::abs(width);
  auto whole =
      Remembered([&](int32_t m) { return MeasureWithWidth(dc, font, sign * m, text, count); });
  DrawWidthFit fit = DrawFitWidth(magnitude, target, whole);
  // Width 1 is the narrowest the search gives, so such text is drawn whole even if it misses the
  // target.
  if (fit.extent == target || fit.magnitude == 1) {
    font.lfWidth = sign * fit.magnitude;
    SelectedFont selected(dc, font);
    TextOutA(dc, x, y, text, count);
    return TRUE;
  }
  // No whole width matches: fit the sum of the single characters and spread the rest.
  auto characters =
      Remembered([&](int32_t m) { return SumOfCharacters(dc, font, sign * m, text, count); });
  DrawWidthFit chars = DrawFitWidth(fit.magnitude, target, characters);
  font.lfWidth = sign * chars.magnitude;
  SelectedFont selected(dc, font);
  double q = double(target - chars.extent) / count;
  // With 3 pixels left for 4 characters, q is 0.75, f is 0 and r is 0.75. The carry passes 1 after
  // the second and third characters, which each get an extra pixel. The floor keeps r from 0 up to
  // 1 even for a negative q: -0.25 gives f -1 and r 0.75.
  double f = std::floor(q), r = q - f, carried = 0;
  double at = x;
  // Each character at its own place, handed over in one call.
  std::vector<POLYTEXTA> places(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    places[i] = {static_cast<int>(at), y, 1, text + i, 0, {}, nullptr};
    // The fitting has already measured these characters at this very width, so the widths come
    // from the cache without making another font.
    at += PassWidths().Of(dc, font, static_cast<uint8_t>(text[i])) + f;
    carried += r;
    if (carried > 1) {
      at += 1;
      carried -= 1;
    }
  }
  PolyTextOutA(dc, places.data(), count);
  return TRUE;
}

// Unlike plain text this is not fitted to its box. The escapement is in tenths of a degree: a
// matrix with a 0 and b 65536 gives 900.
BOOL DrawText_RenderTransformedObject(DrawBytes object, DrawError* error) {
  (void)error;
  DrawRenderPass& pass = DrawCurrentPass();
  if (!pass.dc || object.size < sizeof(DrawTransformedTextObject)) return TRUE;
  DrawTransformedTextObject t;
  std::memcpy(&t, object.data, sizeof t);
  if (t.colour == kDrawNone) return TRUE;
  int count = 0;
  const char* text = TextOf(object, sizeof(DrawTransformedTextObject), &count);
  LOGFONTA font = DrawTextFont(t.style & 0xFF, Draw_Round(t.xsize * kDrawTextWidthFactor), t.ysize,
                               pass.transform);
  // Only the matrix's rotation counts when drawing.
  font.lfEscapement = static_cast<LONG>(
      std::trunc(std::atan2(double(t.matrix.b), double(t.matrix.a)) * 1800 / kDrawTextPi));
  // The object's matrix plays no part in the position; only its base point and the pass's
  // transform do.
  int32_t base[2] = {t.x, t.y};
  Draw_TransformPoint(base, base, &pass.transform);
  HDC dc = pass.dc;
  TextColour colour(dc, DrawConvertColour(t.colour));
  SelectedFont selected(dc, font);
  TextOutA(dc, base[0] >> 8, base[1] >> 8, text, count);
  return TRUE;
}
