// Object dispatch inside a render pass. Each object reaches its renderer whole and only when
// it is long enough for its type; shorter ones are skipped, as unknown types are.
#include <cstring>

#include "riscos/quillon/draw_sprite.h"
#include "riscos/quillon/quillon_internal.h"

namespace {
// Boxes that only touch count as meeting: one whose x1 equals the clip's x0 is still drawn. The
// copy through memcpy works whatever the alignment of the object's bytes.
bool BoxMeetsClip(DrawBytes object) {
  DrawBox box;
  std::memcpy(&box, object.data + 8, sizeof box);
  const DrawBox& clip = DrawCurrentPass().clip;
  return box.x0 <= clip.x1 && clip.x0 <= box.x1 && box.y0 <= clip.y1 && clip.y0 <= box.y1;
}

// A DIB object holds at least a bitmap header of a size the format knows.
bool HasDibHeader(DrawBytes object) {
  int32_t header = 0;
  if (!object.Word(kDrawObjectHeaderSize, &header)) return false;
  // Negative sizes fail here too, so the cast below sees only positive values.
  if (header != 12 && header < 40) return false;
  return static_cast<uint32_t>(header) <= object.size - kDrawObjectHeaderSize;
}

// At least one byte must follow the fixed part before the string is measured.
bool Terminated(DrawBytes object, uint32_t text_at) {
  uint32_t length = 0;
  return object.size > text_at && object.StringLength(text_at, &length);
}

BOOL DrawGroup(DrawBytes diagram, const DrawObjectRef& group, DrawError* error, int32_t depth) {
  if (group.size < kDrawGroupChildrenAt) return TRUE;
  DrawRenderPass& pass = DrawCurrentPass();
  // Only the group that sets the flag clears it. A nested group finds it set and leaves it alone,
  // so the rest of the outer group's children still count as inside.
  bool outermost = pass.group_dash && !pass.in_dash_group;
  if (outermost) pass.in_dash_group = TRUE;
  // Offsets count from the start of the diagram, and the walk is bounded by the group's own end,
  // so children cannot run on into its siblings.
  DrawObjectWalk walk(diagram, group.offset + kDrawGroupChildrenAt, group.offset + group.size);
  DrawObjectRef child;
  BOOL ok = TRUE;
  while (ok && walk.Next(&child)) ok = DrawDispatchObject(diagram, child, error, depth + 1);
  if (outermost) pass.in_dash_group = FALSE;
  return ok;
}
}  // namespace

BOOL DrawDispatchObject(DrawBytes diagram, const DrawObjectRef& object, DrawError* error,
                        int32_t depth) {
  DrawBytes bytes = diagram.Sub(object.offset, object.size);
  // Skipped objects answer TRUE, because FALSE would end the walk of the group around them.
  if (!bytes.data) return TRUE;
  DrawRenderPass& pass = DrawCurrentPass();
  switch (object.type) {
    case kDrawFontTable:
      // Tables are kept in the pass for the objects that follow. They are dealt with before the
      // clip test, so they take effect wherever the clip lies.
      pass.font_table = bytes;
      return TRUE;
    case kDrawWinFontTable:
      pass.win_font_table = bytes;
      return TRUE;
    case kDrawOptions:
      return TRUE;
    default:
      break;
  }
  if (!BoxMeetsClip(bytes)) return TRUE;
  switch (object.type) {
    case kDrawText:
      if (bytes.size < sizeof(DrawTextObject) || !Terminated(bytes, sizeof(DrawTextObject)))
        return TRUE;
      return DrawText_RenderObject(bytes, error);
    case kDrawTransformedText:
      if (bytes.size < sizeof(DrawTransformedTextObject) ||
          !Terminated(bytes, sizeof(DrawTransformedTextObject)))
        return TRUE;
      return DrawText_RenderTransformedObject(bytes, error);
    case kDrawPath:
      if (bytes.size < sizeof(DrawPathObject) || DrawPathElementsAt(bytes) == 0) return TRUE;
      return DrawPath_RenderObject(bytes, error);
    case kDrawSprite:
      return DrawSprite_RenderObject(bytes, error);
    case kDrawTransformedSprite:
      return DrawSprite_RenderTransformedObject(bytes, error);
    case kDrawDib:
      if (!HasDibHeader(bytes)) return TRUE;
      return DrawDib_RenderObject(bytes, error);
    case kDrawGroup:
      // Groups and tagged objects both recurse through here with depth + 1, so this limit bounds
      // the stack that nested input can use.
      if (depth >= kDrawDeepestNesting) return TRUE;
      return DrawGroup(diagram, object, error, depth);
    case kDrawTagged: {
      if (depth >= kDrawDeepestNesting || object.size < kDrawTaggedInnerAt + 8) return TRUE;
      DrawObjectWalk walk(diagram, object.offset + kDrawTaggedInnerAt, object.offset + object.size);
      DrawObjectRef inner;
      // Only the first object inside the tag is drawn. It goes through the whole dispatch again,
      // so its own box must meet the clip as well.
      if (!walk.Next(&inner)) return TRUE;
      return DrawDispatchObject(diagram, inner, error, depth + 1);
    }
    default:
      return TRUE;
  }
}
