// The render entry points and the render pass each of them opens and closes.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/gdi/gdi.h"
#include "riscos/quillon/quillon.h"
#include "riscos/quillon/quillon_binding.h"
#include "riscos/quillon/quillon_internal.h"
#include "riscos/quillon/quillon_strings.h"

namespace {
// The state of the render in progress, shared with the path code through DrawCurrentPass(). There
// is just one, and opening a pass resets it, so a render must not be started inside another.
DrawRenderPass g_pass;
int32_t g_metafile_dpi = 300;

// What the pass changed on the caller's DC, to give back when it closes.
struct SavedMapping {
  bool changed = false;
  int mode = MM_TEXT;
  SIZE window{1, 1};
  SIZE viewport{1, 1};
};

// Sets up the shared pass for one render and undoes it on leaving scope. The entry points create
// it before they touch the diagram and return at once if ok() is false.
class RenderPass {
 public:
  // Opens the pass; ok() is false (with the message written) when it could not.
  RenderPass(HDC dc, const DrawTransform& view, DrawError* error) {
    // The reset also drops the font tables of the render before, so anything put into the pass
    // must come after this point. The view has to be stored before the mapping step, which
    // rescales it.
    g_pass = DrawRenderPass{};
    g_pass.dc = dc;
    g_pass.transform = view;
    SetFlatnessAndMapping();
    paths_ = DrawPath_Init() != FALSE;
    text_ = paths_ && DrawText_Init() != FALSE;
    if (text_ && (GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE)) {
      // SelectPalette returns the palette it replaces, so selecting the default one for a moment
      // is a way to learn which palette the DC holds. It is put back at once.
      HPALETTE previous = SelectPalette(dc, GetStockObject(DEFAULT_PALETTE), FALSE);
      if (previous) SelectPalette(dc, previous, FALSE);
      g_pass.palette = previous;
    }
    if (!paths_ || !text_) DrawSetError(error, "Draw_RenderDiagInit: %s", kQuillonOutOfMemory);
  }
  // Runs after a failed opening as well, since the constructor itself completes.
  ~RenderPass() {
    if (saved_.changed) {
      // The mode goes back first: setting it can reset the extents, and some modes ignore calls
      // that set them.
      SetMapMode(g_pass.dc, saved_.mode);
      SetWindowExtEx(g_pass.dc, saved_.window.cx, saved_.window.cy, nullptr);
      SetViewportExtEx(g_pass.dc, saved_.viewport.cx, saved_.viewport.cy, nullptr);
    }
    DrawPath_End();
    if (text_) DrawText_End();
    g_pass.dc = nullptr;
  }
  bool ok() const { return paths_ && text_; }

 private:
  void SetFlatnessAndMapping() {
    HDC dc = g_pass.dc;
    bool metafile = GetDeviceCaps(dc, TECHNOLOGY) == DT_METAFILE;
    // A metafile DC has no screen or printer resolution to report, so the configured value is
    // used. Its extents are not read either, and both ratios stay 1.
    int resolution = metafile ? g_metafile_dpi
                              : std::min(GetDeviceCaps(dc, LOGPIXELSX), GetDeviceCaps(dc, LOGPIXELSY));
    if (resolution <= 0) {
      // 720 is what the formula below gives at 96 dpi with ratios of 1. The mapping is left alone
      // in this case.
      g_pass.flatness = 720;
      return;
    }
    double xr = 1, yr = 1;
    if (!metafile) {
      SIZE window{1, 1}, viewport{1, 1};
      GetWindowExtEx(dc, &window);
      GetViewportExtEx(dc, &viewport);
      // The ratio is logical units per device unit. A zero extent on either side falls back to 1,
      // so the later divisions never meet a zero.
      if (viewport.cx != 0) xr = std::fabs(static_cast<double>(window.cx) / viewport.cx);
      if (viewport.cy != 0) yr = std::fabs(static_cast<double>(window.cy) / viewport.cy);
      if (xr == 0) xr = 1;
      if (yr == 0) yr = 1;
    }
    if (xr != 1 || yr != 1) {
      // Moves the scale from the DC into the transform, so that path coordinates are device
      // pixels. With a window extent of 2000 over a viewport of 1000, xr is 2 and an a of 65536
      // becomes 32768. The old mode and extents have to be read before SetMapMode changes them.
      saved_.changed = true;
      saved_.mode = GetMapMode(dc);
      GetWindowExtEx(dc, &saved_.window);
      GetViewportExtEx(dc, &saved_.viewport);
      SetMapMode(dc, MM_TEXT);
      DrawTransform& t = g_pass.transform;
      t.a = DrawTruncateRatio(t.a, xr);
      t.c = DrawTruncateRatio(t.c, xr);
      t.e = DrawTruncateRatio(t.e, xr);
      t.b = DrawTruncateRatio(t.b, yr);
      t.d = DrawTruncateRatio(t.d, yr);
      t.f = DrawTruncateRatio(t.f, yr);
    }
    // Finer devices get a smaller tolerance: 138240 / (2 * 300) gives 230 at 300 dpi. The smaller
    // ratio decides, so the more demanding axis sets the quality. The lower bound of 4 keeps the
    // tolerance from reaching 0 once it is rounded to a multiple of 3.
    double flatness = std::trunc(std::min(xr, yr) * 138240.0 / (2.0 * resolution));
    g_pass.flatness = flatness < 4 ? 4 : flatness > 1e9 ? 1000000000 : static_cast<int32_t>(flatness);
  }
  // Rounds towards zero and holds the result to 32 bits, because converting a double outside that
  // range is undefined.
  static int32_t DrawTruncateRatio(int32_t v, double ratio) {
    double r = std::trunc(v / ratio);
    return r > 2147483647.0 ? 2147483647 : r < -2147483648.0 ? INT32_MIN : static_cast<int32_t>(r);
  }

  SavedMapping saved_;
  bool paths_ = false;
  bool text_ = false;
};

// Turns whole pixels into the 256ths the transformed paths use, stopping at the 32-bit limits
// instead of wrapping.
int32_t Scale256(int32_t v) {
  int64_t s = static_cast<int64_t>(v) * 256;
  return static_cast<int32_t>(std::clamp<int64_t>(s, INT32_MIN, INT32_MAX));
}

// The clip box (left, top, right, bottom in device pixels) in draw units.
DrawBox ClipInDrawUnits(const int32_t* clip) {
  // Inverts the pass transform, not the caller's view, as the mapping step may have rescaled it.
  DrawTransform inverse;
  Draw_InverseTransform(&g_pass.transform, &inverse);
  // All four corners are needed: under a rotation or a mirror image any of them can hold the
  // smallest or largest coordinate.
  const int32_t corners[4][2] = {{clip[0], clip[1]}, {clip[2], clip[1]},
                                 {clip[0], clip[3]}, {clip[2], clip[3]}};
  DrawBox box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
  for (auto& c : corners) {
    int32_t p[2] = {Scale256(c[0]), Scale256(c[1])};
    Draw_TransformPoint(p, p, &inverse);
    box.x0 = std::min(box.x0, p[0]);
    box.y0 = std::min(box.y0, p[1]);
    box.x1 = std::max(box.x1, p[0]);
    box.y1 = std::max(box.y1, p[1]);
  }
  return box;
}

// Boxes that merely touch count as overlapping, so a flat box of zero width or height is not lost.
bool Overlap(const DrawBox& a, const DrawBox& b) {
  return a.x0 <= b.x1 && b.x0 <= a.x1 && a.y0 <= b.y1 && b.y0 <= a.y1;
}

// Copied afresh for each render, so a change of mapping takes effect from the next one.
void ApplyColourMapping() {
  int32_t flags = DrawColourMappingFlags();
  g_pass.no_fill = (flags & kDrawMapNoFill) ? TRUE : FALSE;
  g_pass.no_outline = (flags & kDrawMapNoOutline) ? TRUE : FALSE;
  g_pass.draw_transparent = (flags & kDrawMapDrawTransparent) ? TRUE : FALSE;
  g_pass.group_dash = (flags & kDrawMapGroupDash) ? TRUE : FALSE;
  g_pass.thin_outline = (flags & kDrawMapThinOutline) ? TRUE : FALSE;
  g_pass.in_dash_group = FALSE;
}

// Steps 2 to 5 of a render on the locked bytes: clip, colour mapping, the walk. Objects
// from `first` to `last` (offsets) are drawn.
BOOL RenderObjects(DrawBytes diagram, const int32_t* clip, uint32_t first, uint32_t last,
                   bool keep_font_tables, DrawError* error) {
  if (diagram.size < kDrawHeaderSize) return FALSE;
  g_pass.clip = ClipInDrawUnits(clip);
  DrawBox header;
  std::memcpy(&header, diagram.data + 24, sizeof header);
  // A diagram wholly outside the clip is a success with nothing drawn.
  if (!Overlap(header, g_pass.clip)) return TRUE;
  if (!keep_font_tables) {
    g_pass.font_table = {};
    g_pass.win_font_table = {};
  }
  ApplyColourMapping();
  DrawObjectWalk walk(diagram, kDrawHeaderSize, diagram.size);
  DrawObjectRef object;
  while (walk.Next(&object)) {
    // The walk goes forward through the bytes, so nothing after this object can be in range.
    // Objects before first are passed over without being dispatched, font tables included, which
    // is why a range render brings its tables along.
    if (object.offset > last) break;
    if (object.offset < first) continue;
    // The first failure ends the render; what has been drawn by then stays on the DC.
    if (!DrawDispatchObject(diagram, object, error, 0)) return FALSE;
  }
  return TRUE;
}

// -1 names the first object, -2 the last top-level one; false when there is no such object.
bool RangeEnd(DrawBytes diagram, int32_t offset, uint32_t* at) {
  // The special values work at either end, so -1 to -2 covers the whole diagram. Other negative
  // values are refused. A plain offset is not checked against the objects; the walk then draws
  // those that start within the range.
  if (offset == -1 || offset == -2) {
    DrawObjectRef object;
    if (offset == -2 && !DrawObjectAt(diagram, -2, &object)) return false;
    *at = offset == -1 ? kDrawHeaderSize : object.offset;
    return true;
  }
  if (offset < 0) return false;
  *at = static_cast<uint32_t>(offset);
  return true;
}

// A null dc, clip or view is refused in the same way as a missing binding, and callers give the
// same message for both.
bool Usable(HDC dc, const int32_t* clip, const DrawTransform* view) {
  return QuillonBound().bound && dc && clip && view;
}

// Font table references recorded for another diagram, or stale, are dropped rather than
// followed outside this one.
void KeepInside(DrawBytes diagram, DrawBytes* table) {
  if (!table->data) return;
  // The sizes are compared first so that the subtraction cannot wrap. In a diagram of 1000 bytes a
  // table of 200 may start no later than byte 800.
  if (table->data < diagram.data || table->size > diagram.size ||
      table->data - diagram.data > static_cast<std::ptrdiff_t>(diagram.size - table->size))
    *table = {};
}
}  // namespace

DrawRenderPass& DrawCurrentPass() { return g_pass; }

extern "C" {

BOOL Draw_RenderDiag(DrawDiag* diagram, HDC dc, const int32_t* clip, const DrawTransform* view,
                     DrawError* error) {
  if (!Usable(dc, clip, view)) {
    DrawSetError(error, "Draw_RenderDiag: %s", kQuillonHestleMissing);
    return FALSE;
  }
  RenderPass pass(dc, *view, error);
  if (!pass.ok()) return FALSE;
  // Locked after the pass opens and so released before it closes.
  DrawLockedDiag locked(diagram);
  if (!locked.ok()) {
    DrawSetError(error, "Draw_RenderDiag: %s", kQuillonOutOfMemory);
    return FALSE;
  }
  return RenderObjects(locked.bytes(), clip, 0, UINT32_MAX, false, error);
}

BOOL Draw_Render(HDC dc, const void* bytes, uint32_t size, const int32_t* clip,
                 const DrawTransform* view, DrawError* error) {
  // No data means nothing to draw, which is a success even when the binding is missing.
  if (!bytes) return TRUE;
  if (!Usable(dc, clip, view)) {
    DrawSetError(error, "Draw_RenderDiag: %s", kQuillonHestleMissing);
    return FALSE;
  }
  RenderPass pass(dc, *view, error);
  if (!pass.ok()) return FALSE;
  DrawBytes diagram{static_cast<const uint8_t*>(bytes), size};
  return RenderObjects(diagram, clip, 0, UINT32_MAX, false, error);
}

BOOL Draw_RenderRange(DrawDiag* diagram, HDC dc, const int32_t* clip, const DrawTransform* view,
                      int32_t first, int32_t last, DrawError* error) {
  if (!Usable(dc, clip, view)) {
    DrawSetError(error, "Draw_RenderRange: %s", kQuillonHestleMissing);
    return FALSE;
  }
  RenderPass pass(dc, *view, error);
  if (!pass.ok()) return FALSE;
  DrawLockedDiag locked(diagram);
  if (!locked.ok()) {
    DrawSetError(error, "Draw_RenderRange: %s", kQuillonOutOfMemory);
    return FALSE;
  }
  DrawBytes bytes = locked.bytes();
  uint32_t from = 0, to = 0;
  // An end that names no object gives an empty range, and that is not an error.
  if (!RangeEnd(bytes, first, &from) || !RangeEnd(bytes, last, &to)) return TRUE;
  if (from > to) return TRUE;
  // Has to follow the opening of the pass, which clears the tables, and come before the two checks
  // that drop references outside these bytes.
  DrawText_SetFontTablePointers(bytes.data);
  KeepInside(bytes, &g_pass.font_table);
  KeepInside(bytes, &g_pass.win_font_table);
  return RenderObjects(bytes, clip, from, to, true, error);
}

HMETAFILE Draw_RenderDiagInMetaFile(DrawDiag* diagram, const int32_t* clip,
                                    const DrawTransform* view) {
  HDC dc = CreateMetaFileA(nullptr);
  if (!dc) return nullptr;
  int32_t flags = DrawColourMappingFlags();
  COLORREF colour = DrawColourMappingColour();
  // Records with colour mapping off, then restores the flags and colour, so that the metafile does
  // not depend on the current display settings.
  Draw_SetColourMapping(kDrawMapNone, 0);
  DrawError error{};
  // The result is not looked at: after a failure the caller still gets a metafile, holding what
  // was drawn until then. The handle is the caller's to delete.
  Draw_RenderDiag(diagram, dc, clip, view, &error);
  Draw_SetColourMapping(flags, colour);
  return CloseMetaFile(dc);
}

int32_t Draw_SetMetaFileDPI(int32_t dpi) {
  // Zero leaves the setting as it is. The return value is the argument, not the earlier setting.
  if (dpi != 0) g_metafile_dpi = dpi;
  return dpi;
}

}  // extern "C"
