// Measuring text objects: outlines, boxes and base lines from the font's metrics.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/gdi/gdi.h"
#include "riscos/quillon/draw_text.h"
#include "riscos/quillon/quillon.h"
#include "riscos/quillon/quillon_internal.h"
#include "riscos/quillon/render_pass.h"

namespace {

// Turns a height in pixels into draw units through the inverse transform. Subtracting the
// transformed origin drops the translation, and the absolute value drops the turned y axis. At 96
// dots per inch 12 pixels enter as 3072 and come out near 5760.
int32_t DeltaY(int32_t value, const DrawTransform& m) {
  int32_t a[2] = {0, 0}, b[2] = {0, static_cast<int32_t>(std::clamp<int64_t>(
                                        int64_t{value} * 256, INT32_MIN, INT32_MAX))};
  Draw_TransformPoint(a, a, &m);
  Draw_TransformPoint(b, b, &m);
  return static_cast<int32_t>(std::min<int64_t>(std::llabs(int64_t{b[1]} - a[1]), INT32_MAX));
}

// Keeps the sign, unlike DeltaY, so a transform that mirrors x makes the text run to the left.
int32_t DeltaX(int32_t value, const DrawTransform& m) {
  int32_t a[2] = {0, 0},
          b[2] = {
              static_cast<int32_t>(std::clamp<int64_t>(int64_t{value} * 256, INT32_MIN, INT32_MAX)),
              0};
  Draw_TransformPoint(a, a, &m);
  Draw_TransformPoint(b, b, &m);
  return static_cast<int32_t>(std::clamp<int64_t>(int64_t{b[0]} - a[0], INT32_MIN, INT32_MAX));
}

int32_t TextWidth(HDC dc, const LOGFONTA& font, const char* text, int count) {
  HFONT f = CreateFontIndirectA(&font);
  if (!f) return 0;
  HGDIOBJ old = SelectObject(dc, f);
  SIZE s{0, 0};
  GetTextExtentPoint32A(dc, text, count, &s);
  SelectObject(dc, old);
  DeleteObject(f);
  return s.cx;
}

// Keeps the render pass's font table references as they were.
struct KeepReferences {
  // Measuring points the shared pass at another diagram's tables. Saving them first and restoring
  // them in the destructor lets a pass already under way carry on with its own.
  KeepReferences() : pass(DrawCurrentPass()), font(pass.font_table), win(pass.win_font_table) {}
  ~KeepReferences() {
    pass.font_table = font;
    pass.win_font_table = win;
  }
  DrawRenderPass& pass;
  DrawBytes font, win;
};

// Holds the lock for the whole measurement, since the text and font tables are read in place. A
// null matrix is replaced by the screen's, each on its own, so a caller who gives one should give
// the matching other.
bool Measure(HWND window, DrawDiag* diagram, int32_t offset, const DrawTransform* m,
             const DrawTransform* inverse, DrawTextOutline* out, int32_t* type) {
  DrawLockedDiag locked(diagram);
  if (!locked.ok()) return false;
  DrawObjectRef object;
  if (!DrawObjectAt(locked.bytes(), offset, &object)) return false;
  if (type) *type = object.type;
  return DrawMeasureText(window, locked.bytes(), object, m ? *m : DrawTextScreen().forward,
                         inverse ? *inverse : DrawTextScreen().inverse, out);
}

// Starts from the first corner and widens over all four, since a turned outline may have its
// extremes at any of them. The order x0, y0, x1, y1 is that of the box stored in an object.
void BoxOf(const DrawTextOutline& o, int32_t box[4]) {
  box[0] = box[2] = o.corners[0];
  box[1] = box[3] = o.corners[1];
  for (int i = 0; i < 4; ++i) {
    box[0] = std::min(box[0], o.corners[2 * i]);
    box[1] = std::min(box[1], o.corners[2 * i + 1]);
    box[2] = std::max(box[2], o.corners[2 * i]);
    box[3] = std::max(box[3], o.corners[2 * i + 1]);
  }
}

}  // namespace

// Sizes the font through m, measures it in pixels, and brings the metrics back to draw units
// through inverse, so the two must undo each other. The outline is written only on success.
bool DrawMeasureText(HWND window, DrawBytes diagram, const DrawObjectRef& object,
                     const DrawTransform& m, const DrawTransform& inverse, DrawTextOutline* out) {
  bool transformed = object.type == kDrawTransformedText;
  if (object.type != kDrawText && !transformed) return false;
  uint32_t header = transformed ? sizeof(DrawTransformedTextObject) : sizeof(DrawTextObject);
  DrawBytes bytes = diagram.Sub(object.offset, object.size);
  if (bytes.size < header) return false;
  uint32_t at = transformed ? 28 : 0;  // the fields after the matrix and font flags
  int32_t style = DrawGetWord(bytes.data + 32 + at);
  int32_t xsize = DrawGetWord(bytes.data + 36 + at);
  int32_t ysize = DrawGetWord(bytes.data + 40 + at);
  int32_t bx = DrawGetWord(bytes.data + 44 + at);
  int32_t by = DrawGetWord(bytes.data + 48 + at);
  uint32_t length = 0;
  const char* text = "";
  if (bytes.StringLength(header, &length))
    text = reinterpret_cast<const char*>(bytes.data + header);
  int count = static_cast<int>(length);

  KeepReferences keep;
  if ((style & 0xFF) != 0) {
    // The diagram is locked here: its tables are taken straight from the walk.
    DrawRenderPass& pass = DrawCurrentPass();
    // Cleared first, so that a diagram without tables gets the default font and not one from the
    // pass's tables. Font 0 needs no table and skips the walk.
    pass.font_table = {};
    pass.win_font_table = {};
    DrawObjectWalk walk(diagram, kDrawHeaderSize, diagram.size);
    DrawObjectRef o;
    bool font = false, win = false;
    while (!(font && win) && walk.Next(&o)) {
      if (o.type == kDrawFontTable && !font) {
        pass.font_table = diagram.Sub(o.offset, o.size);
        font = true;
      } else if (o.type == kDrawWinFontTable && !win) {
        pass.win_font_table = diagram.Sub(o.offset, o.size);
        win = true;
      }
    }
  }
  LOGFONTA font = DrawTextFont(
      style & 0xFF, static_cast<int32_t>(std::trunc(xsize * kDrawTextWidthFactor)), ysize, m);
  // These stay 0 when no DC or font can be had; the outline then shrinks onto the base line, but
  // the call still succeeds.
  int32_t ascent = 0, descent = 0, width = 0;
  HDC dc = GetDC(window);
  if (dc) {
    HFONT f = CreateFontIndirectA(&font);
    if (f) {
      HGDIOBJ old = SelectObject(dc, f);
      TEXTMETRICW tm;
      if (GetTextMetricsW(dc, &tm)) {
        ascent = DeltaY(tm.tmAscent, inverse);
        descent = DeltaY(tm.tmDescent, inverse);
      }
      SIZE s{0, 0};
      if (transformed && GetTextExtentPoint32A(dc, text, count, &s)) width = s.cx;
      SelectObject(dc, old);
      DeleteObject(f);
    }
    ReleaseDC(window, dc);
  }
  int32_t left = bx, right;
  if (!transformed) {
    DrawBox box;
    std::memcpy(&box, bytes.data + 8, sizeof box);
    right = box.x1;
    // Plain text takes its right edge from the stored box and is measured only when that box has
    // no width. To measure a changed text afresh, x0 and x1 must first be made equal.
    if (box.x1 == box.x0) {
      HDC screen = GetDC(nullptr);
      if (screen) {
        right = left + DeltaX(TextWidth(screen, font, text, count), inverse);
        ReleaseDC(nullptr, screen);
      }
    }
  } else {
    right = left + DeltaX(width, inverse);
  }
  // Draw units run up, so the descent is taken from the base line and the ascent added to it.
  int32_t c[8] = {left, by - descent, right, by - descent, right, by + ascent, left, by + ascent};
  int32_t line[4] = {left, by, right, by};
  if (transformed) {
    DrawTransform matrix;
    std::memcpy(&matrix, bytes.data + 24, sizeof matrix);
    // Turns a point about the start of the base line: it is moved to the origin, put through the
    // matrix and moved back. For a quarter turn anticlockwise, an end 100 to the right of the
    // start lands 100 above it.
    auto about = [&](int32_t* p) {
      int32_t q[2] = {p[0] - left, p[1] - by};
      Draw_TransformPoint(q, q, &matrix);
      p[0] = q[0] + left;
      p[1] = q[1] + by;
    };
    for (int i = 0; i < 4; ++i) about(c + 2 * i);
    about(line);
    about(line + 2);
  }
  std::memcpy(out->corners, c, sizeof c);
  std::memcpy(out->baseline, line, sizeof line);
  return true;
}

extern "C" {

void Draw_GetAccurateTextBbox(HWND window, DrawDiag* diagram, int32_t offset,
                              const DrawTransform* m, const DrawTransform* inverse,
                              int32_t box[4]) {
  if (!box) return;
  DrawTextOutline o;
  if (!Measure(window, diagram, offset, m, inverse, &o, nullptr)) {
    box[0] = box[1] = box[2] = box[3] = 0;
    return;
  }
  BoxOf(o, box);
}

void Draw_SetAccurateTextBbox(HWND window, DrawDiag* diagram, int32_t offset,
                              const DrawTransform* m, const DrawTransform* inverse) {
  DrawTextOutline o;
  int32_t type = 0;
  if (!Measure(window, diagram, offset, m, inverse, &o, &type)) return;
  int32_t box[4];
  BoxOf(o, box);
  // Measure has released its lock, so the block is locked and the object found again before the
  // write. If measuring failed, the old box stays.
  DrawLockedDiag locked(diagram);
  DrawObjectRef object;
  if (!locked.ok() || !DrawObjectAt(locked.bytes(), offset, &object)) return;
  if (object.type != kDrawText && object.type != kDrawTransformedText) return;
  std::memcpy(locked.data() + object.offset + 8, box, sizeof box);
}

// Measures on the screen, as a null window gives the screen's DC, and returns TRUE even if no box
// was set.
BOOL Draw_SetTextBbox(DrawDiag* diagram, int32_t offset) {
  const DrawScreenTransform& screen = DrawTextScreen();
  Draw_SetAccurateTextBbox(nullptr, diagram, offset, &screen.forward, &screen.inverse);
  return TRUE;
}

void Draw_GetTextSlab(HWND window, DrawDiag* diagram, int32_t offset, const DrawTransform* m,
                      const DrawTransform* inverse, int32_t corners[8]) {
  if (!corners) return;
  DrawTextOutline o;
  if (!Measure(window, diagram, offset, m, inverse, &o, nullptr)) {
    // Failure gives zeros here, so the caller never reads unset corners.
    std::memset(corners, 0, 8 * sizeof(int32_t));
    return;
  }
  std::memcpy(corners, o.corners, sizeof o.corners);
}

// The ends come as x and y of the start, then of the finish, turned by the matrix for transformed
// text.
void Draw_GetTextBaseline(HWND window, DrawDiag* diagram, int32_t offset, const DrawTransform* m,
                          const DrawTransform* inverse, int32_t ends[4]) {
  if (!ends) return;
  DrawTextOutline o;
  if (!Measure(window, diagram, offset, m, inverse, &o, nullptr)) {
    std::memset(ends, 0, 4 * sizeof(int32_t));
    return;
  }
  std::memcpy(ends, o.baseline, sizeof o.baseline);
}

}  // extern "C"
