// The style setters: colours, widths, joins, caps, winding rules, dash patterns and text
// colours and sizes of lists of objects.
#include <cstring>
#include <functional>
#include <vector>

#include "riscos/marrowick/diag_editor.h"
#include "riscos/marrowick/marrowick.h"
#include "riscos/marrowick/marrowick_binding.h"
#include "riscos/marrowick/marrowick_internal.h"

namespace {
// The join and cap record the path box is measured with, built from the style word.
struct JoinCap {
  uint8_t join, start_cap, end_cap, reserved;
  int32_t mitre;
  int32_t triangle_width, triangle_length;
};
// The record is passed on by a cast to DrawJoinCap, so its layout must be exact: four bytes and
// three words make 16.
static_assert(sizeof(JoinCap) == 16);

// Bounds the recursion into nested groups for both ForEach and Repattern.
constexpr int kMaxDepth = 256;

using Visit = std::function<void(uint8_t* object, const DrawObjectRef& ref)>;

// Visits the leaves and not the groups around them. The visitor writes through a raw pointer into
// the diagram and must keep object sizes as they are, because the walk steps by sizes read
// beforehand.
void ForEach(DiagEditor& ed, uint32_t offset, const Visit& visit, int depth = 0) {
  DrawObjectRef o;
  if (depth > kMaxDepth || !ed.ObjectAt(offset, ed.size(), &o)) return;
  if (o.type != kDrawGroup) {
    visit(ed.data() + o.offset, o);
    return;
  }
  uint32_t end = o.offset + o.size;
  DrawObjectRef child;
  for (uint32_t at = o.offset + kDrawGroupChildrenAt; ed.ObjectAt(at, end, &child);
       at += child.size)
    ForEach(ed, at, visit, depth + 1);
}

// The list ends at a zero, and offsets that would fall inside the file header are skipped. FALSE
// means the diagram could not be opened; a null list, or one with no suitable object, still gives
// TRUE.
BOOL ForList(DrawDiag* diagram, const int32_t* list, const Visit& visit) {
  DiagEditor ed(diagram);
  if (!ed.ok()) return FALSE;
  for (const int32_t* p = list; p && *p; ++p)
    if (*p >= kDrawHeaderSize) ForEach(ed, static_cast<uint32_t>(*p), visit);
  return TRUE;
}

// 40 bytes is the fixed part of a path: type, size and box up to 24, then fill, outline, width and
// style words. What follows is the dash pattern, if there is one, and the elements.
bool IsPath(const DrawObjectRef& o) {
  return o.type == kDrawPath && o.size >= 40;
}

// The box is measured after the change, since MarrowickSetPathBox reads the width and style back
// from the object.
BOOL ForPaths(DrawDiag* diagram, const int32_t* list, bool rebox,
              const std::function<void(uint8_t*)>& change) {
  return ForList(diagram, list, [&](uint8_t* object, const DrawObjectRef& o) {
    if (!IsPath(o)) return;
    change(object);
    if (rebox) MarrowickSetPathBox(object, o.size);
  });
}

// The none flag wins over the colour. Without a bound conversion, the shift turns a COLORREF of
// 0x00FF8040 into the Draw word 0xFF804000, with blue in the top byte and the low byte clear.
uint32_t Colour(COLORREF colour, BOOL none) {
  if (none) return kDrawNone;
  const MarrowickBindings& b = MarrowickBound();
  return b.colorref_to_draw ? b.colorref_to_draw(colour) : colour << 8;
}

// Bits outside the mask are dropped from the new value and kept from the old one, so an oversized
// value cannot spill into neighbouring fields: with mask 3, a value of 6 stores 2.
void SetStyle(uint8_t* object, uint32_t mask, uint32_t bits) {
  uint32_t style = static_cast<uint32_t>(DrawGetWord(object + 36));
  DrawPutWord(object + 36, static_cast<int32_t>((style & ~mask) | (bits & mask)));
}

void SetCap(uint8_t* object, int shift, int32_t cap, int32_t width, int32_t length) {
  SetStyle(object, 3u << shift, static_cast<uint32_t>(cap & 3) << shift);
  // Cap 3 is the triangle, whose width and length sit in the top half of the word: width 16 and
  // length 32 give 0x20100000. Start and end caps share this one pair, so setting it for one end
  // changes it for the other. Other caps leave the stored pair alone.
  if ((cap & 3) == 3)
    SetStyle(object, 0xFFFF0000u,
             static_cast<uint32_t>(width & 0xFF) << 16 | static_cast<uint32_t>(length & 0xFF)
                                                             << 24);
}

// Changes the dash pattern of the path at `path` (whose enclosing groups are `groups`);
// the bytes it grew by, 0 when it could not change.
int32_t RepatternPath(DiagEditor& ed, uint32_t path, const std::vector<uint32_t>& groups,
                      const int32_t* pattern) {
  uint32_t size = static_cast<uint32_t>(ed.Word(path + 4));
  uint32_t elements = DrawPathElementsAt(ed.bytes().Sub(path, size));
  if (elements == 0) return 0;
  // The old pattern fills the gap between the fixed 40 bytes and the first element, so a path
  // without dashes gives 0 here.
  uint32_t old_bytes = elements - 40;
  // A start word, a count word and the lengths: two lengths take 16 bytes. Replacing a pattern of
  // four lengths, 24 bytes, by it gives a diff of -8.
  uint32_t new_bytes = pattern ? 8 + 4 * static_cast<uint32_t>(pattern[1]) : 0;
  int32_t diff = static_cast<int32_t>(new_bytes) - static_cast<int32_t>(old_bytes);
  // The resize comes before the path's words are rewritten, so a failure returns with sizes and
  // style still as they were.
  if (diff > 0 && !ed.Insert(path + 40, nullptr, static_cast<uint32_t>(diff))) return 0;
  if (diff < 0 && !ed.Remove(path + 40, static_cast<uint32_t>(-diff))) return 0;
  ed.SetWord(path + 4, static_cast<int32_t>(size) + diff);
  // The groups start in front of the path, so their offsets still hold after the resize; each must
  // grow by the same amount or its last children would fall outside it.
  for (uint32_t g : groups) ed.SetWord(g + 4, ed.Word(g + 4) + diff);
  if (pattern) std::memcpy(ed.data() + path + 40, pattern, new_bytes);
  // The flag has to agree with the pattern's presence, because the box measurement below uses it
  // to decide whether the words at 40 are dashes.
  SetStyle(ed.data() + path, kDrawStyleDashed, pattern ? kDrawStyleDashed : 0);
  MarrowickSetPathBox(ed.data() + path, static_cast<uint32_t>(ed.Word(path + 4)));
  return diff;
}

// Every path at or inside the object at offset; returns the bytes the object grew by.
int32_t Repattern(DiagEditor& ed, uint32_t offset, uint32_t end, std::vector<uint32_t>& groups,
                  const int32_t* pattern, int depth) {
  DrawObjectRef o;
  if (depth > kMaxDepth || !ed.ObjectAt(offset, end, &o)) return 0;
  // An IsPath object ends the descent. Its growth may be 0 even though the pattern was replaced,
  // when old and new have the same length.
  if (IsPath(o)) return RepatternPath(ed, offset, groups, pattern);
  if (o.type != kDrawGroup) return 0;
  groups.push_back(offset);
  int32_t growth = 0;
  DrawObjectRef child;
  // The group's end is read again from its size word at each step, because RepatternPath alters
  // that word while the loop is running.
  for (uint32_t at = offset + kDrawGroupChildrenAt;
       ed.ObjectAt(at, offset + static_cast<uint32_t>(ed.Word(offset + 4)), &child);) {
    int32_t g = Repattern(ed, at, offset + static_cast<uint32_t>(ed.Word(offset + 4)), groups,
                          pattern, depth + 1);
    growth += g;
    // child.size is the size before the change, so the growth is added: a child of 100 bytes at
    // 200 that grew by 16 puts the next one at 316.
    at += static_cast<uint32_t>(static_cast<int32_t>(child.size) + g);
  }
  // Taken off again so that later siblings do not add their growth to a group they are not in.
  groups.pop_back();
  return growth;
}
}  // namespace

// Walks the whole element list before handing out the pointer, because the bound path calls
// receive no length. The result is null if the list runs past the object before a stopping tag.
int32_t* MarrowickPathElements(uint8_t* object, uint32_t size) {
  DrawBytes bytes{object, size};
  uint32_t at = DrawPathElementsAt(bytes);
  if (at == 0) return nullptr;
  for (uint32_t p = at;;) {
    int32_t tag = 0;
    if (!bytes.Word(p, &tag)) return nullptr;
    // The number of coordinate pairs behind each tag; a pair is 8 bytes, so a Bezier element takes
    // 4 + 24 = 28.
    uint32_t points = tag == kDrawPathMove || tag == kDrawPathLine ? 1
                      : tag == kDrawPathBezier                     ? 3
                      : tag == kDrawPathClose                      ? 0
                                                                   : 99;
    if (points == 99) break;  // the end tag, or a tag every path walker stops at
    if (!bytes.Has(p + 4, points * 8)) return nullptr;
    p += 4 + points * 8;
  }
  return reinterpret_cast<int32_t*>(object + at);
}

// The old box stays in place if the elements do not check out, the measuring call is not bound, or
// it reports failure.
void MarrowickSetPathBox(uint8_t* object, uint32_t size) {
  const MarrowickBindings& b = MarrowickBound();
  int32_t* elements = MarrowickPathElements(object, size);
  if (!elements || !b.path_bbox) return;
  uint32_t style = static_cast<uint32_t>(DrawGetWord(object + 36));
  // In the style word the end cap lies below the start cap, the reverse of the record's order. A
  // style of 0x20100036 gives join 2, start cap 3, end cap 1, triangle width 16 and length 32.
  JoinCap jc{static_cast<uint8_t>(style & 3),
             static_cast<uint8_t>(style >> 4 & 3),
             static_cast<uint8_t>(style >> 2 & 3),
             0,
             46080,
             static_cast<int32_t>(style >> 16 & 0xFF),
             static_cast<int32_t>(style >> 24 & 0xFF)};
  // One flag stands for the fill at 24 and one for the outline at 28, each set unless its colour
  // is kDrawNone.
  uint32_t flags = (static_cast<uint32_t>(DrawGetWord(object + 24)) != kDrawNone ? 0x20u : 0u) |
                   (static_cast<uint32_t>(DrawGetWord(object + 28)) != kDrawNone ? 0x08u : 0u);
  const int32_t* dash =
      (style & kDrawStyleDashed) ? reinterpret_cast<const int32_t*>(object + 40) : nullptr;
  int32_t box[4];
  DrawError error{};
  if (b.path_bbox(elements, flags, DrawGetWord(object + 32), dash,
                  reinterpret_cast<const DrawJoinCap*>(&jc), box, &error))
    SetObjectBox(object, {box[0], box[1], box[2], box[3]});
}

// The colour is converted once, before the walk, and the same word is stored in each path found.
BOOL DrawObj_SetOutlineColour(DrawDiag* d, const int32_t* list, COLORREF colour, BOOL none) {
  uint32_t c = Colour(colour, none);
  return ForPaths(d, list, false,
                  [&](uint8_t* o) { DrawPutWord(o + 28, static_cast<int32_t>(c)); });
}

BOOL DrawObj_SetFillColour(DrawDiag* d, const int32_t* list, COLORREF colour, BOOL none) {
  uint32_t c = Colour(colour, none);
  return ForPaths(d, list, false,
                  [&](uint8_t* o) { DrawPutWord(o + 24, static_cast<int32_t>(c)); });
}

BOOL DrawObj_SetPathWidth(DrawDiag* d, const int32_t* list, int32_t width) {
  return ForPaths(d, list, true, [&](uint8_t* o) { DrawPutWord(o + 32, width); });
}

// Just the low two bits of join are stored; the rest of the style word is kept.
BOOL DrawObj_SetPathJoin(DrawDiag* d, const int32_t* list, int32_t join) {
  return ForPaths(d, list, true, [&](uint8_t* o) { SetStyle(o, 3, static_cast<uint32_t>(join)); });
}

BOOL DrawObj_SetPathWindingRule(DrawDiag* d, const int32_t* list, BOOL even_odd) {
  return ForPaths(d, list, true, [&](uint8_t* o) {
    SetStyle(o, kDrawStyleEvenOdd, even_odd ? kDrawStyleEvenOdd : 0);
  });
}

BOOL DrawObj_SetStartCap(DrawDiag* d, const int32_t* list, int32_t cap, int32_t width,
                         int32_t length) {
  return ForPaths(d, list, true,
                  [&](uint8_t* o) { SetCap(o, kDrawStyleStartCapShift, cap, width, length); });
}

BOOL DrawObj_SetEndCap(DrawDiag* d, const int32_t* list, int32_t cap, int32_t width,
                       int32_t length) {
  return ForPaths(d, list, true,
                  [&](uint8_t* o) { SetCap(o, kDrawStyleEndCapShift, cap, width, length); });
}

// A null pattern removes the dashes. Unlike the setters that write in place, this one resizes
// objects, so the caller's list is rewritten to follow them.
BOOL DrawObj_SetPathPattern(DrawDiag* diagram, int32_t* list, const int32_t* pattern) {
  // A pattern is a start, a count and that many lengths; a count no path could hold is none.
  if (pattern && (pattern[1] < 0 || pattern[1] > (1 << 16))) return FALSE;
  DiagEditor ed(diagram);
  if (!ed.ok()) return FALSE;
  for (int32_t* p = list; p && *p; ++p) {
    if (*p < kDrawHeaderSize) continue;
    std::vector<uint32_t> groups;
    int32_t growth = Repattern(ed, static_cast<uint32_t>(*p), ed.size(), groups, pattern, 0);
    if (growth == 0) continue;
    // Entries still to come that lie behind the changed object shift with it: after growth of 16
    // at offset 100, an entry of 300 becomes 316 and one of 60 stays.
    for (int32_t* q = p + 1; *q; ++q)
      if (*q > *p) *q += growth;
  }
  return TRUE;
}

BOOL DrawObj_SetFontColour(DrawDiag* d, const int32_t* list, COLORREF colour, BOOL none) {
  uint32_t c = Colour(colour, none);
  // The colour is at 24 in a plain text and 28 bytes later, at 52, in a transformed one. No box is
  // measured, as the colour does not alter the text's extent.
  return ForList(d, list, [&](uint8_t* o, const DrawObjectRef& ref) {
    if (ref.type == kDrawText && ref.size >= sizeof(DrawTextObject))
      DrawPutWord(o + 24, static_cast<int32_t>(c));
    else if (ref.type == kDrawTransformedText && ref.size >= sizeof(DrawTransformedTextObject))
      DrawPutWord(o + 52, static_cast<int32_t>(c));
  });
}

BOOL DrawObj_SetFontSize(DrawDiag* d, const int32_t* list, int32_t xsize, int32_t ysize, int32_t,
                         int32_t, int32_t) {
  return ForList(d, list, [&](uint8_t* o, const DrawObjectRef& ref) {
    // Zero marks an object that is not a text, or is too short to be one, and is left alone.
    uint32_t at = 0;
    if (ref.type == kDrawText && ref.size >= sizeof(DrawTextObject)) at = 36;
    if (ref.type == kDrawTransformedText && ref.size >= sizeof(DrawTransformedTextObject)) at = 64;
    if (!at) return;
    // The x size comes first and the y size in the next word; both must be stored before the box
    // is measured from them.
    DrawPutWord(o + at, xsize);
    DrawPutWord(o + at + 4, ysize);
    if (MarrowickBound().set_text_bbox)
      MarrowickBound().set_text_bbox(d, static_cast<int32_t>(ref.offset));
  });
}
