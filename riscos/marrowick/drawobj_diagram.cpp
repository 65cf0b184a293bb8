// New diagrams, inserting and deleting objects, boxes, lookups, options and DIB objects.
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/global_memory.h"
#include "riscos/marrowick/diag_editor.h"
#include "riscos/marrowick/marrowick.h"
#include "riscos/marrowick/marrowick_internal.h"

namespace {
// Groups nest far less deeply than this in any drawing; deeper ones are refused rather than
// risking the stack.
constexpr int kMaxGroupDepth = 256;

// Inner groups are rebound first, so the parent widens by their fresh boxes. A child that fails
// ObjectAt ends the walk without an error, and a group with no boxed children gets the empty box.
// On a false return, groups already finished deeper down keep their new boxes.
bool RebindGroupAt(DiagEditor& ed, const DrawObjectRef& group, int depth) {
  if (depth > kMaxGroupDepth || group.type != kDrawGroup || group.size < kDrawGroupChildrenAt)
    return false;
  DrawBox box = EmptyBox();
  uint32_t end = group.offset + group.size;
  DrawObjectRef child;
  for (uint32_t at = group.offset + kDrawGroupChildrenAt; ed.ObjectAt(at, end, &child);
       at += child.size) {
    if (child.type == kDrawGroup && !RebindGroupAt(ed, child, depth + 1)) return false;
    if (DrawTypeHasBbox(child.type) && child.size >= kDrawObjectHeaderSize)
      BoxWiden(&box, ObjectBox(ed.data() + child.offset));
  }
  SetObjectBox(ed.data() + group.offset, box);
  return true;
}

void WidenHeader(DiagEditor& ed, const uint8_t* object) {
  DrawBox header = ObjectBox(ed.data() + 16);  // the header's box sits at 24, like an object's at 8
  BoxWiden(&header, ObjectBox(object));
  SetObjectBox(ed.data() + 16, header);
}
}  // namespace

// Only top-level objects are visited, and a group counts with its stored box, so rebind changed
// groups first. The walk ends quietly at the first object that ObjectAt refuses.
bool MarrowickRebindDiag(DiagEditor& ed) {
  DrawBox box = EmptyBox();
  DrawObjectRef o;
  for (uint32_t at = kDrawHeaderSize; ed.ObjectAt(at, ed.size(), &o); at += o.size)
    if (DrawTypeHasBbox(o.type)) BoxWiden(&box, ObjectBox(ed.data() + o.offset));
  SetObjectBox(ed.data() + 16, box);
  return true;
}

// Enclosing groups and the diagram's header keep their old boxes.
bool MarrowickRebindGroup(DiagEditor& ed, uint32_t offset) {
  DrawObjectRef group;
  return ed.ObjectAt(offset, ed.size(), &group) && RebindGroupAt(ed, group, 0);
}

// A diagram without objects gives the header size too, so the result does not prove that an object
// is there.
uint32_t MarrowickLastObject(const DiagEditor& ed) {
  uint32_t last = kDrawHeaderSize;
  DrawObjectRef o;
  for (uint32_t at = kDrawHeaderSize; ed.ObjectAt(at, ed.size(), &o); at += o.size) last = at;
  return last;
}

// Needs only a block big enough for the header: size may hold anything on entry, which a
// DiagEditor would not accept, and is set at the end. The creator is padded with spaces and has no
// terminator when it fills the field.
BOOL DrawObj_NewDiag(DrawDiag* diagram, const char* creator, const int32_t* box) {
  if (!diagram || !diagram->handle || GlobalSize(diagram->handle) < kDrawHeaderSize) return FALSE;
  uint8_t* p = static_cast<uint8_t*>(GlobalLock(diagram->handle));
  if (!p) return FALSE;
  DrawFileHeader h{};
  std::memcpy(h.magic, "Draw", 4);
  h.major = 201;
  h.minor = 0;
  std::memset(h.creator, ' ', sizeof h.creator);
  for (size_t i = 0; creator && i < sizeof h.creator && creator[i]; ++i) h.creator[i] = creator[i];
  h.box = box ? DrawBox{box[0], box[1], box[2], box[3]} : EmptyBox();
  std::memcpy(p, &h, sizeof h);
  GlobalUnlock(diagram->handle);
  diagram->size = kDrawHeaderSize;
  return TRUE;
}

// -1 stands for the first object and -2 for the last; other values pass unchecked, so callers
// still test them. The editor opened here is gone on return, before a caller opens its own.
int32_t DrawObj_Offset(DrawDiag* diagram, int32_t offset) {
  if (offset == -1) return kDrawHeaderSize;
  if (offset != -2) return offset;
  DiagEditor ed(diagram);
  return ed.ok() ? static_cast<int32_t>(MarrowickLastObject(ed)) : kDrawHeaderSize;
}

BOOL DrawObj_Add(DrawDiag* diagram, int32_t offset, const void* object, BOOL widen) {
  if (!object) return FALSE;
  int32_t bytes = DrawGetWord(static_cast<const uint8_t*>(object) + 4);
  if (bytes < 8 || bytes > (1 << 30)) return FALSE;
  DiagEditor ed(diagram);
  if (!ed.ok()) return FALSE;
  // Here -2 is the end of the diagram, after the last object, not the last object as in
  // DrawObj_Offset. Another offset must be an object boundary, which is not checked: only the
  // range is.
  uint32_t at = offset == -1   ? kDrawHeaderSize
                : offset == -2 ? ed.size()
                               : static_cast<uint32_t>(offset);
  if (offset < -2 || at < kDrawHeaderSize || at > ed.size()) return FALSE;
  if (!ed.Insert(at, object, static_cast<uint32_t>(bytes))) return FALSE;
  int32_t type = DrawGetWord(object);
  if (widen && DrawTypeHasBbox(type) && bytes >= kDrawObjectHeaderSize)
    WidenHeader(ed, ed.data() + at);
  return TRUE;
}

// offset and bytes must cover whole objects, or later walks start in the middle of one; only the
// range is checked. Rebinding is needed to shrink the header's box, since widening never does.
BOOL DrawObj_Delete(DrawDiag* diagram, int32_t offset, int32_t bytes, BOOL rebind) {
  DiagEditor ed(diagram);
  if (!ed.ok() || offset < kDrawHeaderSize || bytes < 0) return FALSE;
  if (!ed.Remove(static_cast<uint32_t>(offset), static_cast<uint32_t>(bytes))) return FALSE;
  if (rebind) MarrowickRebindDiag(ed);
  return TRUE;
}

BOOL DrawObj_UpdateDiagBbox(DrawDiag* diagram, const void* object) {
  if (!object) return FALSE;
  int32_t type = DrawGetWord(object);
  // 24 bytes are the two words of type and size plus the four box words.
  if (!DrawTypeHasBbox(type) || DrawGetWord(static_cast<const uint8_t*>(object) + 4) < 24)
    return FALSE;
  DiagEditor ed(diagram);
  if (!ed.ok()) return FALSE;
  WidenHeader(ed, static_cast<const uint8_t*>(object));
  return TRUE;
}

BOOL DrawObj_RebindDiag(DrawDiag* diagram) {
  DiagEditor ed(diagram);
  return ed.ok() && MarrowickRebindDiag(ed) ? TRUE : FALSE;
}

// Takes a real offset: -1 and -2 are refused here.
BOOL DrawObj_RebindGroup(DrawDiag* diagram, int32_t offset) {
  DiagEditor ed(diagram);
  return ed.ok() && offset >= kDrawHeaderSize &&
                 MarrowickRebindGroup(ed, static_cast<uint32_t>(offset))
             ? TRUE
             : FALSE;
}

BOOL DrawObj_GetBbox(DrawDiag* diagram, int32_t offset, int32_t box[4]) {
  if (!box) return FALSE;
  offset = DrawObj_Offset(diagram, offset);
  DiagEditor ed(diagram);
  DrawObjectRef o;
  if (!ed.ok() || offset < kDrawHeaderSize ||
      !ed.ObjectAt(static_cast<uint32_t>(offset), ed.size(), &o) || !DrawTypeHasBbox(o.type))
    return FALSE;
  DrawBox b = ObjectBox(ed.data() + o.offset);
  box[0] = b.x0, box[1] = b.y0, box[2] = b.x1, box[3] = b.y1;
  return TRUE;
}

BOOL DrawObj_SetBbox(DrawDiag* diagram, int32_t offset, const int32_t box[4]) {
  if (!box) return FALSE;
  offset = DrawObj_Offset(diagram, offset);
  DiagEditor ed(diagram);
  DrawObjectRef o;
  if (!ed.ok() || offset < kDrawHeaderSize ||
      !ed.ObjectAt(static_cast<uint32_t>(offset), ed.size(), &o) || !DrawTypeHasBbox(o.type))
    return FALSE;
  // Only the object's own box changes; the header and enclosing groups need a rebind.
  SetObjectBox(ed.data() + o.offset, {box[0], box[1], box[2], box[3]});
  return TRUE;
}

// n counts from 1 among top-level objects of that type. 0 can mean not found because no object
// starts before the header ends.
int32_t DrawObj_FindNthObject(DrawDiag* diagram, int32_t type, int32_t n) {
  DiagEditor ed(diagram);
  if (!ed.ok() || n < 1) return 0;
  DrawObjectRef o;
  for (uint32_t at = kDrawHeaderSize; ed.ObjectAt(at, ed.size(), &o); at += o.size)
    if (o.type == type && --n == 0) return static_cast<int32_t>(at);
  return 0;
}

BOOL DrawObj_GetOptions(DrawDiag* diagram, void* options) {
  if (!options) return FALSE;
  int32_t at = DrawObj_FindNthObject(diagram, kDrawOptions, 1);
  DiagEditor ed(diagram);
  if (!ed.ok() || at == 0 || ed.Word(static_cast<uint32_t>(at) + 4) < kDrawOptionsSize)
    return FALSE;
  std::memcpy(options, ed.data() + at, kDrawOptionsSize);
  return TRUE;
}

BOOL DrawObj_SetOptions(DrawDiag* diagram, const void* options) {
  if (!options) return FALSE;
  // The object's own type and size words are ours to write, so the walk stays sound.
  uint8_t copy[kDrawOptionsSize];
  std::memcpy(copy, options, sizeof copy);
  DrawPutWord(copy, kDrawOptions);
  DrawPutWord(copy + 4, kDrawOptionsSize);
  int32_t at = DrawObj_FindNthObject(diagram, kDrawOptions, 1);
  DiagEditor ed(diagram);
  if (!ed.ok()) return FALSE;
  if (at == 0) return ed.Insert(kDrawHeaderSize, copy, sizeof copy) ? TRUE : FALSE;
  uint32_t old = static_cast<uint32_t>(ed.Word(static_cast<uint32_t>(at) + 4));
  if (old == kDrawOptionsSize) {
    std::memcpy(ed.data() + at, copy, sizeof copy);
    return TRUE;
  }
  // The new object goes in before the old one leaves, so a failed insertion loses nothing. The old
  // one then starts kDrawOptionsSize further on.
  if (!ed.Insert(static_cast<uint32_t>(at), copy, sizeof copy)) return FALSE;
  return ed.Remove(static_cast<uint32_t>(at) + kDrawOptionsSize, old) ? TRUE : FALSE;
}

BOOL DrawObj_AddDIB(DrawDiag* diagram, int32_t reserved, HGLOBAL dib, BOOL widen, int32_t box[4]) {
  if (!dib) return FALSE;
  const uint8_t* p = static_cast<const uint8_t*>(GlobalLock(dib));
  if (!p) return FALSE;
  size_t available = GlobalSize(dib);
  std::vector<uint8_t> object;
  bool ok = false;
  // A loop that runs once, so that a refusal by break still reaches GlobalUnlock.
  do {
    if (available < 12) break;
    uint32_t header = static_cast<uint32_t>(DrawGetWord(p));
    bool core = header == 12;
    if (!core && (header < 40 || header > available)) break;
    int32_t width, height, depth;
    uint32_t used = 0, image = 0;
    if (core) {
      uint16_t w16, h16, d16;
      std::memcpy(&w16, p + 4, 2);
      std::memcpy(&h16, p + 6, 2);
      std::memcpy(&d16, p + 10, 2);
      width = w16, height = h16, depth = d16;
    } else {
      width = DrawGetWord(p + 4);
      height = DrawGetWord(p + 8);
      uint16_t d16;
      std::memcpy(&d16, p + 14, 2);
      depth = d16;
      image = static_cast<uint32_t>(DrawGetWord(p + 20));
      used = static_cast<uint32_t>(DrawGetWord(p + 32));
    }
    // A negative height marks rows stored top down. It is negated in 64 bits, as the lowest
    // int32_t has no positive counterpart.
    int64_t rows = height < 0 ? -int64_t{height} : height;
    if (width <= 0 || width > (1 << 16) || rows == 0 || rows > (1 << 16) || depth <= 0 ||
        depth > 32)
      break;
    // With no count given, depths up to 8 have a full table: depth 4 gives 16 colours, 64 bytes at
    // 4 each. Core headers use 3 bytes a colour.
    uint64_t colours = used ? used : depth <= 8 ? (1u << depth) : 0;
    uint64_t table = colours * (core ? 3 : 4);
    // Rows fill whole 32-bit words: 10 pixels at 24 bits are 240 bits, 8 words, 32 bytes.
    uint64_t row = ((uint64_t(width) * depth + 31) / 32) * 4;
    uint64_t bytes = header + table + (image ? image : rows * row);
    // The packed DIB must really hold what its header says.
    if (bytes > available || bytes > (1u << 30) - 64) break;
    // ObjectAt refuses sizes that are not a multiple of 4, so 53 bytes become 56; the added ones
    // stay zero.
    uint32_t padded = static_cast<uint32_t>((bytes + 3) & ~uint64_t{3});
    int32_t xres = 96, yres = 96;
    if (HDC screen = GetDC(nullptr)) {
      xres = GetDeviceCaps(screen, LOGPIXELSX);
      yres = GetDeviceCaps(screen, LOGPIXELSY);
      ReleaseDC(nullptr, screen);
      if (xres <= 0) xres = 96;
      if (yres <= 0) yres = 96;
    }
    // Pixels become inches by the screen's resolution, then Draw units: 192 pixels at 96 per inch
    // are 2 inches.
    DrawBox b{0, 0, static_cast<int32_t>(std::trunc(double(width) / xres * kDrawUnitsPerInch)),
              static_cast<int32_t>(std::trunc(double(rows) / yres * kDrawUnitsPerInch))};
    object.assign(kDrawObjectHeaderSize + padded, 0);
    DrawPutWord(object.data(), kDrawDib);
    DrawPutWord(object.data() + 4, static_cast<int32_t>(object.size()));
    SetObjectBox(object.data(), b);
    std::memcpy(object.data() + kDrawObjectHeaderSize, p, bytes);
    if (box) box[0] = b.x0, box[1] = b.y0, box[2] = b.x1, box[3] = b.y1;
    ok = true;
  } while (false);
  GlobalUnlock(dib);
  if (!ok) return FALSE;
  return DrawObj_Add(diagram, -2, object.data(), widen);
}
