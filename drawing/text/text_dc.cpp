// The context of one text layout pass: the page, the two fonts, the colours of the three
// entry states, and the wrapping of one entry, whole or as highlighted runs.
#include <algorithm>

#include "base/files/font_spec.h"
#include "drawing/text/text_layout.h"
#include "platform/gdi/gdi.h"

namespace {

// Answers while no program is installed, so CdwTextModel can return a reference without its
// callers testing for null.
CdwTextProgram g_none;
CdwTextProgram* g_program = nullptr;

// Apart from the calculation flag this equals kDraw. The two must stay alike, or text would break
// at other places when drawn than when measured. DT_NOPREFIX keeps an ampersand as an ordinary
// character.
constexpr UINT kMeasure = DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_NOCLIP;
constexpr UINT kDraw = DT_WORDBREAK | DT_NOPREFIX | DT_NOCLIP;
// How far down an entry may run while it is measured.
constexpr int32_t kOpenDepth = 10000;

// Counts up to the first zero character of the string.
int32_t Length(const CxxTString& text) {
  return static_cast<int32_t>(std::char_traits<char16_t>::length(text.c_str()));
}

bool IsEmpty(const RECT& r) {
  return r.right <= r.left || r.bottom <= r.top;
}

// Windows' UnionRect: an empty rectangle adds nothing.
void Unite(RECT& into, const RECT& r) {
  if (IsEmpty(r)) return;
  if (IsEmpty(into)) {
    into = r;
    return;
  }
  into.left = std::min(into.left, r.left);
  into.top = std::min(into.top, r.top);
  into.right = std::max(into.right, r.right);
  into.bottom = std::max(into.bottom, r.bottom);
}

bool IsSpace(char16_t c) {
  return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

}  // namespace

CdwTextProgram& CdwTextModel() {
  return g_program ? *g_program : g_none;
}

// Returns the program replaced, so a caller can put it back; null removes the current one.
CdwTextProgram* CdwSetTextProgram(CdwTextProgram* program) {
  CdwTextProgram* previous = g_program;
  g_program = program;
  return previous;
}

CdwTextDC::CdwTextDC()
    : textColour(PALETTERGB(0, 0, 0)),
      normalBackground(PALETTERGB(255, 255, 255)),
      markedBackground(PALETTERGB(192, 192, 192)) {}

// A pass still open is closed here, releasing its fonts. After a finished pass EndLayout finds
// nothing left to undo.
CdwTextDC::~CdwTextDC() {
  EndLayout();
}

bool CdwTextDC::IsPrinting() const {
  HDC dc = GetHDC();
  return printMode || (dc && GetDeviceCaps(dc, TECHNOLOGY) == DT_RASPRINTER);
}

// The caller owns the returned font. BeginLayout keeps the fonts in members and EndLayout deletes
// them.
HFONT CdwTextDC::CreatePointFont(const CxxFontSpec& spec, bool underline) const {
  HDC dc = GetHDC();
  LOGFONTW font = spec.Font;
  // Zero lets GDI choose the width that suits the height.
  font.lfWidth = 0;
  font.lfUnderline = underline ? 1 : 0;
  // Tenths of a point to logical units of the context.
  POINT size[2] = {{0, 0}, {0, spec.Size * GetDeviceCaps(dc, LOGPIXELSY) / 720}};
  // The divisor is 72 points to the inch times ten: size 100 at 96 dpi gives 9600 / 720 = 13
  // pixels. Two points are converted and subtracted, so a shifted origin of the context cancels
  // out.
  DPtoLP(dc, size, 2);
  // A negative height asks for the height of the characters; a positive one would mean the whole
  // cell including internal leading.
  font.lfHeight = -std::abs(size[1].y - size[0].y);
  return CreateFontIndirectW(&font);
}

// Opens a pass: fixes the page, creates the fonts and saves what the context had selected. Each
// pass needs its EndLayout before the next begins, because fonts and saved values are held in
// single members. Without a context no pass is opened.
void CdwTextDC::BeginLayout(bool useTrueClientSize) {
  HDC dc = GetHDC();
  if (!dc) return;
  if (IsPrinting()) {
    pageRect = RECT{0, 0, GetDeviceCaps(dc, HORZRES), GetDeviceCaps(dc, VERTRES)};
  } else if (useTrueClientSize && ownerView) {
    const SIZE size = ownerView->GetTrueClientSize();
    pageRect = RECT{0, 0, size.cx, size.cy};
  } else {
    pageRect = ownerView ? ownerView->GetClientRect() : RECT{0, 0, 0, 0};
  }
  if (pageRect.right < pageRect.left) std::swap(pageRect.left, pageRect.right);
  if (pageRect.bottom < pageRect.top) std::swap(pageRect.top, pageRect.bottom);
  // Starts as one unit at the page corner. As it is not empty, Unite extends it instead of
  // replacing it, so the extent includes that corner.
  extentRect = RECT{pageRect.left, pageRect.top, pageRect.left + 1, pageRect.top + 1};
  // -1 means that no highlighted entry has been laid out yet.
  highlightTop = highlightBottom = -1;
  const int32_t dpiX = GetDeviceCaps(dc, LOGPIXELSX);
  const int32_t dpiY = GetDeviceCaps(dc, LOGPIXELSY);
  // Margins follow the resolution: 96 dpi gives indents of 2 and a tab of 8, 600 dpi gives 12 and
  // 50. The lower limits hold for coarse devices.
  indentX = std::max(2, dpiX / 48);
  indentY = std::max(2, dpiY / 48);
  tabWidth = std::max(8, dpiX / 12);

  const CxxFontSpec* source = CdwTextModel().GetInstructionFont(layoutSystem);
  const CxxFontSpec fallback;
  const CxxFontSpec& spec = source ? *source : fallback;
  layoutFont = CreatePointFont(spec, false);
  underlinedFont = CreatePointFont(spec, true);
  // If one font could not be created the other serves; if both failed, the context keeps its own
  // font and EndLayout has none to put back.
  HFONT first = layoutFont ? layoutFont : underlinedFont;
  m_savedFont = first ? SelectObject(dc, first) : nullptr;
  GetTextMetricsW(dc, &metrics);
  // These two fields mirror what the context has selected. LayoutEntry switches font or colours
  // only on a difference, so they have to be reset with each pass.
  underlineSelected = 0;
  colourState = 0;
  m_savedBack = SetBkColor(dc, normalBackground);
  m_savedText = SetTextColor(dc, textColour);
  // Opaque mode fills the background behind the characters, which is what makes highlighted and
  // marked entries visible.
  m_savedMode = SetBkMode(dc, OPAQUE);
  m_inPass = true;
  // Unlike m_inPass this stays set after the pass; EnsureLayout reads it.
  m_contextSeen = true;
}

void CdwTextDC::EndLayout() {
  HDC dc = GetHDC();
  if (m_inPass && dc) {
    SetBkMode(dc, m_savedMode);
    SetBkColor(dc, m_savedBack);
    SetTextColor(dc, m_savedText);
    // The old font goes back before the deletes below, since GDI does not delete a font while it
    // is selected in a context.
    if (m_savedFont) SelectObject(dc, m_savedFont);
  }
  m_savedFont = nullptr;
  m_inPass = false;
  if (layoutFont) DeleteObject(layoutFont);
  if (underlinedFont) DeleteObject(underlinedFont);
  layoutFont = underlinedFont = nullptr;
}

void CdwTextDC::SelectColours(int32_t state) {
  HDC dc = GetHDC();
  switch (state) {
    case kCdwTextHighlighted:
      // Highlighting swaps the pair: the text colour becomes the background and the normal
      // background the text.
      SetBkColor(dc, textColour);
      SetTextColor(dc, normalBackground);
      break;
    case kCdwTextMarked:
      SetBkColor(dc, markedBackground);
      SetTextColor(dc, textColour);
      break;
    default:
      SetBkColor(dc, normalBackground);
      SetTextColor(dc, textColour);
  }
}

// Returns the bottom of the entry, where a caller can start the next one. Without a context it
// returns y and leaves outRight untouched.
int32_t CdwTextDC::LayoutEntry(const CxxTString& text, int32_t x, int32_t y, bool underline,
                               int32_t state, int32_t start, int32_t end, bool measure,
                               int32_t* outRight) {
  HDC dc = GetHDC();
  if (!dc) return y;
  if (int32_t(underline) != underlineSelected) {
    HFONT font = underline ? underlinedFont : layoutFont;
    if (font) {
      SelectObject(dc, font);
      // The metrics must follow the font, because DrawRuns compares heights with tmHeight to tell
      // one line from two.
      GetTextMetricsW(dc, &metrics);
    }
    underlineSelected = underline;
  }
  if (state != colourState) {
    SelectColours(state);
    colourState = state;
  }
  highlightStart = start;
  highlightEnd = end;
  // Near the right margin an entry still gets ten average characters of width. With a page right
  // of 200, an indent of 2, x 190 and characters 7 wide, the right edge is max(198, 260) = 260.
  RECT rect{x, y, std::max(pageRect.right - indentX, x + 10 * metrics.tmAveCharWidth), y + 1};
  WrapText(text, rect, measure);
  if (outRight) *outRight = rect.right;
  // The margin is added after outRight is stored, so it enters the page extent but not the edge
  // reported to the caller.
  rect.right += indentX;
  Unite(extentRect, rect);
  // Only the first highlighted entry of a pass sets these.
  if (state == kCdwTextHighlighted && highlightTop < 0) {
    highlightTop = y;
    highlightBottom = rect.bottom;
  }
  return rect.bottom;
}

int32_t CdwTextDC::WrapText(const CxxTString& text, RECT& rect, bool measure) {
  const int32_t length = Length(text);
  if (colourState != kCdwTextHighlighted) {
    SelectColours(colourState);
    return DrawWrapped(text, rect, measure);
  }
  // A phrase range from outside may be reversed or run past the text.
  const int32_t start = std::clamp(highlightStart, 0, length);
  // Using start as the lower limit turns a reversed range into an empty one: 7 to 3 in a text of
  // 10 becomes 7 to 7, and the entry is drawn in normal colours.
  const int32_t end = std::clamp(highlightEnd, start, length);
  if (start == end) {
    SelectColours(kCdwTextNormal);
    return DrawWrapped(text, rect, measure);
  }
  if (start == 0 && end == length) {
    SelectColours(kCdwTextHighlighted);
    return DrawWrapped(text, rect, measure);
  }
  // The three runs share the margins in area, while point and run carry the position from one to
  // the next, so a run continues on the line where the previous one stopped. Highlighting 3 to 6
  // in a text of 10 gives runs of 3, 3 and 4 characters.
  const RECT area{rect.left, rect.top, rect.right, rect.top + kOpenDepth};
  POINT point{rect.left, rect.top};
  RECT run{point.x, point.y, point.x, point.y};
  const char16_t* s = text.c_str();
  if (start > 0) {
    SelectColours(kCdwTextNormal);
    DrawRuns(s, start, area, run, point, measure);
  }
  SelectColours(kCdwTextHighlighted);
  DrawRuns(s + start, end - start, area, run, point, measure);
  if (end < length) {
    SelectColours(kCdwTextNormal);
    DrawRuns(s + end, length - end, area, run, point, measure);
  }
  // The colours the context believes are selected.
  SelectColours(colourState);
  rect = run;
  return rect.bottom;
}

// Measuring comes first and replaces the rectangle with the extent of the text, so rect reports it
// whether or not anything is drawn, and drawing uses that same rectangle.
int32_t CdwTextDC::DrawWrapped(const CxxTString& text, RECT& rect, bool measure) {
  HDC dc = GetHDC();
  RECT r{rect.left, rect.top, rect.right, rect.top + kOpenDepth};
  DrawTextW(dc, text.c_str(), Length(text), &r, kMeasure);
  rect = r;
  if (!measure) DrawTextW(dc, text.c_str(), Length(text), &rect, kDraw);
  return rect.bottom;
}

// Places a run line by line. Each turn tries all the remaining text and drops words from its end
// until the piece fits on the current line. On return, point and runRect describe the line
// reached, ready for the next run.
void CdwTextDC::DrawRuns(const char16_t* text, int32_t length, const RECT& area, RECT& runRect,
                         POINT& point, bool measure) {
  HDC dc = GetHDC();
  // Consumes n characters, drawing them unless only measuring, and moves the pen to the right end
  // of the line so far.
  auto place = [&](int32_t n, const RECT& measured, UINT flags) {
    RECT r = measured;
    if (!measure) DrawTextW(dc, text, n, &r, flags);
    text += n;
    length -= n;
    Unite(runRect, measured);
    point.x = runRect.right;
  };
  while (length > 0) {
    int32_t n = length;
    for (;;) {
      RECT m{point.x, point.y, area.right, area.bottom};
      DrawTextW(dc, text, n, &m, kMeasure);
      // Word breaking makes a text that is too long taller rather than wider, so the height is
      // tested along with the width.
      if (m.right <= area.right && m.bottom - m.top <= metrics.tmHeight) {
        place(n, m, kDraw);
        break;
      }
      // Back to the last white space before the end; the space stays with the piece.
      int32_t k = n - 1;
      while (k > 0 && !IsSpace(text[k - 1])) --k;
      // For "one two " the search goes from 7 down to 4, where the space precedes, and tries "one
      // " next. k reaches 0 if no earlier space exists.
      if (k > 0 && k < n) {
        n = k;
        continue;
      }
      if (point.x > area.left) {
        // Nothing breaks on this line: go on at the start of the next one.
        point = POINT{area.left, runRect.bottom};
        runRect = RECT{point.x, point.y, point.x, point.y};
        // The new line offers its full width, so everything left is tried again, not just the
        // shortened piece.
        n = length;
        continue;
      }
      // A word wider than the whole line: as many of its characters as fit, at least one,
      // or it would move to a new line for ever.
      int32_t fit = 1;
      RECT best{point.x, point.y, point.x, point.y};
      for (int32_t c = 1; c <= n; ++c) {
        RECT probe{point.x, point.y, area.right, area.bottom};
        // Measured as a single line, since a wrapped measurement would hide how far the characters
        // really reach.
        DrawTextW(dc, text, c, &probe, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
        if (c > 1 && probe.right > area.right) break;
        fit = c;
        best = probe;
      }
      place(fit, best, DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
      // The line ends only if text remains. Otherwise the pen stays behind the last character and
      // the next run can join there.
      if (length > 0) {
        point = POINT{area.left, runRect.bottom};
        runRect = RECT{point.x, point.y, point.x, point.y};
      }
      break;
    }
  }
}

void CdwTextDC::RunLayout(bool useTrueClientSize) {
  // Without a system there is nothing to lay out; small fixed values keep later readers from
  // meeting an unset page, and the result counts as valid.
  if (!layoutSystem) {
    indentX = indentY = 2;
    tabWidth = 8;
    layoutValid = 1;
    printMode = 0;
    pageRect = extentRect = RECT{0, 0, 1, 1};
    return;
  }
  HDC borrowed = nullptr;
  // A window context is borrowed only if none was set, and only that one is released at the end.
  if (!GetHDC() && ownerView) {
    borrowed = ownerView->GetPreparedWindowDC();
    SetHDC(borrowed);
  }
  if (!GetHDC()) return;
  measureOnly = 1;
  hitTesting = 0;
  pageToPrint = -1;
  BeginLayout(useTrueClientSize);
  if (ownerView && owner) {
    if (printMode)
      ownerView->LayoutPrint(*owner);
    else
      ownerView->LayoutScreen(*owner);
  }
  EndLayout();
  if (borrowed) {
    // Cleared before the release, so the object does not keep a handle it has given back.
    SetHDC(nullptr);
    ownerView->ReleaseWindowDC(borrowed);
  }
}

void CdwTextDC::EnsureLayout(bool useTrueClientSize) {
  // Drops a layout made for printing, and one recorded as valid while no context had ever been
  // available and still none is set.
  if (layoutValid && ((!GetHDC() && !m_contextSeen) || printMode)) layoutValid = 0;
  if (layoutValid) return;
  printMode = 0;
  RunLayout(useTrueClientSize);
  layoutValid = 1;
}

// With a system set, RunLayout does not mark the result valid, so the next EnsureLayout measures
// for the screen again.
void CdwTextDC::RelayoutForPrint() {
  layoutValid = 0;
  printMode = 1;
  RunLayout(false);
}

void CdwTextDC::RelayoutForScreen() {
  layoutValid = 0;
  printMode = 0;
  RunLayout(false);
}

// Repeats the screen layout without drawing, with the point stored for the view to compare
// against. Both results begin at -1 and remain so if no context is set.
void CdwTextDC::HitTest(POINT point) {
  hitX = point.x;
  hitY = point.y;
  measureOnly = 1;
  hitTesting = 1;
  hitModule = hitSentence = -1;
  pageToPrint = -1;
  if (!GetHDC()) return;
  BeginLayout(false);
  if (ownerView && owner) ownerView->LayoutScreen(*owner);
  EndLayout();
  hitTesting = 0;
}

// CdwTextModel cannot tell this, as it returns an object in either case.
bool CdwTextModelInstalled() { return g_program != nullptr; }
