#pragma once
// Wide outlines as separate closed polygons (segments, joins, caps) filled together with
// the non-zero rule.
#include <cstdint>

#include "riscos/quillon/draw_path.h"

// The join and cap record callers of Draw_Stroke and Draw_PathBbox pass.
struct DrawJoinCap {
  uint8_t join;       // 0 mitre, 1 round, 2 bevel
  uint8_t start_cap;  // 0 butt, 1 round, 2 square, 3 triangle
  uint8_t end_cap;
  uint8_t reserved;
  int32_t unused;           // 46080 in the default record
  int32_t triangle_width;   // sixteenths of the line width
  int32_t triangle_length;  // sixteenths of the line width
};
static_assert(sizeof(DrawJoinCap) == 16);

inline constexpr DrawJoinCap kDrawDefaultJoinCap{2, 0, 0, 0, 46080, 16, 16};
// A mitre whose tip is further than this from its corner is drawn as a bevel.
inline constexpr int32_t kDrawMitreLimit = 46080;

// The record of a path object's style word.
DrawJoinCap DrawJoinCapFromStyle(uint32_t style);

// Thickens the flattened path `source` (moves, lines, closes, end) by width into `out`,
// flattening round shapes with the working tolerance. FALSE (message in error, out empty)
// on a Bezier, an unknown tag or an output that cannot grow. With `visible` (see
// DrawOutlineReach), for drawing, the pieces that cannot reach into it are left out and
// the outline ends where GDI would be given no more (kDrawMaxPolygons, kDrawMostPoints).
bool DrawThickenPath(PathWords source, DrawPathBuffer* out, int32_t width,
                     const DrawJoinCap& join_cap, int32_t tolerance, DrawError* error,
                     const DrawBox* visible = nullptr);
