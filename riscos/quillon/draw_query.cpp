/*
 * Answers questions about a diagram without drawing it, such as its stored box or where its
 * drawable objects begin, and keeps the diagram locked while reading its bytes.
 */
#include <cstring>

#include "riscos/quillon/quillon.h"
#include "riscos/quillon/quillon_internal.h"

extern "C" {

BOOL Draw_GetDiagBbox(DrawDiag* diagram, int32_t box[4]) {
  if (!box) return FALSE;
  DrawLockedDiag locked(diagram);
  if (!locked.ok() || locked.bytes().size < kDrawHeaderSize) return FALSE;
  std::memcpy(box, locked.data() + 24, 16);
  return TRUE;
}

BOOL Draw_FirstRenderable(DrawDiag* diagram, int32_t* offset) {
  DrawLockedDiag locked(diagram);
  if (!locked.ok() || !offset) return FALSE;
  // With no objects the answer is the end of the header. If the walk finds nothing but tables and
  // options, it is the last of those.
  int32_t found = kDrawHeaderSize;
  DrawObjectWalk walk(locked.bytes(), kDrawHeaderSize, locked.bytes().size);
  DrawObjectRef object;
  while (walk.Next(&object)) {
    found = static_cast<int32_t>(object.offset);
    if (object.type != kDrawFontTable && object.type != kDrawOptions &&
        object.type != kDrawWinFontTable)
      break;
  }
  *offset = found;
  return TRUE;
}

BOOL Draw_ObjectHasBbox(int32_t type) { return DrawTypeHasBbox(type) ? TRUE : FALSE; }

}  // extern "C"
