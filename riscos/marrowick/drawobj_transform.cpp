// Applying a 16.16 matrix to objects, and appending one diagram to another.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "riscos/marrowick/diag_editor.h"
#include "riscos/marrowick/marrowick.h"
#include "riscos/marrowick/marrowick_binding.h"
#include "riscos/marrowick/marrowick_internal.h"

namespace {
constexpr int kMaxDepth = 256;

// True for scaling, mirroring and moving, with no rotation or shear. Upright boxes then stay
// upright, so objects that cannot hold a matrix can still be transformed.
bool Pure(const DrawTransform& m) {
  return m.b == 0 && m.c == 0;
}

// Goes through a separate output pair, so the input is not overwritten while the transform is
// still reading it.
void Point(const DrawTransform& m, int32_t* xy) {
  int32_t out[2];
  MarrowickBound().transform_point(xy, out, &m);
  xy[0] = out[0];
  xy[1] = out[1];
}

// Drops the translation, for use on sizes and directions, which must not move with the position.
DrawTransform Linear(const DrawTransform& m) {
  return {m.a, m.b, m.c, m.d, 0, 0};
}

// The box through m, normalised.
DrawBox TransformBox(const DrawBox& b, const DrawTransform& m) {
  // Two opposite corners are enough because callers use this for pure matrices alone. A mirroring
  // swaps them, so they are sorted again: y from 10 to 30 under a factor of -1 becomes -30 to -10.
  int32_t p0[2] = {b.x0, b.y0}, p1[2] = {b.x1, b.y1};
  Point(m, p0);
  Point(m, p1);
  return {std::min(p0[0], p1[0]), std::min(p0[1], p1[1]), std::max(p0[0], p1[0]),
          std::max(p0[1], p1[1])};
}

int32_t KeepSign(int32_t magnitude, int32_t like) {
  return like < 0 ? -magnitude : magnitude;
}

// The matrix follows the 24 bytes of type, size and box. It is copied out and back by memcpy,
// which makes no demand on alignment.
DrawTransform ObjectMatrix(const uint8_t* object) {
  DrawTransform m;
  std::memcpy(&m, object + 24, sizeof m);
  return m;
}
void SetObjectMatrix(uint8_t* object, const DrawTransform& m) {
  std::memcpy(object + 24, &m, sizeof m);
}

// Declared early because groups call back into it for their children.
bool Transform(DiagEditor& ed, uint32_t offset, uint32_t end, const DrawTransform& m,
               int32_t* growth, int depth);

bool TransformText12(DiagEditor& ed, uint32_t offset, const DrawTransform& m) {
  const MarrowickBindings& b = MarrowickBound();
  uint8_t* o = ed.data() + offset;
  int32_t base[2] = {DrawGetWord(o + 72), DrawGetWord(o + 76)};
  Point(m, base);
  DrawPutWord(o + 72, base[0]);
  DrawPutWord(o + 76, base[1]);
  // Rotation or shear goes into the object's matrix and leaves the font sizes alone; a pure matrix
  // leaves the object's matrix and changes the sizes instead.
  if (!Pure(m)) {
    // The base has already been through the full m, so the translation is left out here to avoid
    // applying it twice.
    DrawTransform own = ObjectMatrix(o), lin = Linear(m), product;
    b.matrix_multiply(&lin, &own, &product);
    SetObjectMatrix(o, product);
    b.set_text_bbox(ed.diagram(), static_cast<int32_t>(offset));
    return true;
  }
  // Measured at the new base, because the mirroring step below needs a current box.
  b.set_text_bbox(ed.diagram(), static_cast<int32_t>(offset));
  o = ed.data() + offset;
  DrawBox box = ObjectBox(o);
  // The glyphs are not turned over by a vertical mirroring; the base is reflected within the box
  // instead. In a box from 100 to 160, a base of 110 moves to 150.
  if (m.d < 0) DrawPutWord(o + 76, box.y1 + box.y0 - DrawGetWord(o + 76));
  // Each size becomes the length of its vector through the object's matrix and then m.
  DrawTransform own = Linear(ObjectMatrix(o)), lin = Linear(m), both;
  b.matrix_multiply(&own, &lin, &both);
  // The x size at 64 is tried as a horizontal vector and the y size at 68 as a vertical one. With
  // an identity object matrix and a factor of 2, a size of 640 gives length 1280.
  for (int i = 0; i < 2; ++i) {
    int32_t size = DrawGetWord(o + 64 + 4 * i);
    int32_t v[2] = {i == 0 ? size : 0, i == 1 ? size : 0};
    Point(both, v);
    double length = std::sqrt(double(v[0]) * v[0] + double(v[1]) * v[1]);
    // A length has no sign, so the sign of the old size is put back.
    DrawPutWord(o + 64 + 4 * i, KeepSign(b.round(length), size));
  }
  // Measured a second time, now that the sizes and perhaps the base have changed.
  b.set_text_bbox(ed.diagram(), static_cast<int32_t>(offset));
  return true;
}

bool TransformText1(DiagEditor& ed, uint32_t offset, const DrawTransform& m, int32_t* growth) {
  uint8_t* o = ed.data() + offset;
  if (!Pure(m)) {
    // Becomes a transformed text: an identity matrix and font flags 0 go in at offset 24.
    int32_t insert[7] = {0x10000, 0, 0, 0x10000, 0, 0, 0};
    // The seven words push the later fields along by 28 bytes, to where a transformed text has
    // them: style from 32 to 60, sizes from 36 to 64, base from 44 to 72.
    if (!ed.Insert(offset + 24, insert, sizeof insert)) return false;
    // The earlier pointer may be stale after the insertion, so it is fetched again.
    o = ed.data() + offset;
    DrawPutWord(o, kDrawTransformedText);
    DrawPutWord(o + 4, DrawGetWord(o + 4) + 28);
    *growth = 28;
    // Type and size already describe a transformed text by now, so the fields are found at the
    // offsets this call uses.
    return TransformText12(ed, offset, m);
  }
  DrawBox box = TransformBox(ObjectBox(o), m);
  SetObjectBox(o, box);
  int32_t base[2] = {DrawGetWord(o + 44), DrawGetWord(o + 48)};
  Point(m, base);
  // The text starts at the left edge of its new box, even when m mirrors it horizontally.
  base[0] = box.x0;
  // Under a vertical mirroring the base is reflected within the new box, so the text stays upright
  // with its base near the bottom.
  if (m.d < 0) base[1] = box.y1 + box.y0 - base[1];
  DrawPutWord(o + 44, base[0]);
  DrawPutWord(o + 48, base[1]);
  int32_t xs = DrawGetWord(o + 36), ys = DrawGetWord(o + 40);
  // Subtracting the transformed origin takes the translation out of the sizes. With a factor of
  // 0.5 and an offset of 100, a size of 640 maps to 420, the origin to 100, and the new size is
  // 320.
  int32_t zero[2] = {0, 0}, v[2] = {xs, ys};
  Point(m, zero);
  Point(m, v);
  DrawPutWord(o + 36, KeepSign(std::abs(v[0] - zero[0]), xs));
  DrawPutWord(o + 40, KeepSign(std::abs(v[1] - zero[1]), ys));
  return true;
}

bool TransformPath(DiagEditor& ed, uint32_t offset, uint32_t size, const DrawTransform& m) {
  const MarrowickBindings& b = MarrowickBound();
  uint8_t* o = ed.data() + offset;
  // Checked before anything is written, since transform_path is given no length to stop at.
  int32_t* elements = MarrowickPathElements(o, size);
  if (!elements) return false;
  int32_t width = DrawGetWord(o + 32);
  // The line width follows the scale when both axes have the same factor apart from sign, so 640
  // under a factor of 2 becomes 1280. With unequal factors it stays, and so does a width of 0. The
  // 64-bit values keep abs defined for the lowest int32_t.
  if (std::abs(int64_t{m.a}) == std::abs(int64_t{m.d}) && m.b == m.c && width != 0)
    DrawPutWord(o + 32, b.round(std::fabs(double(m.a)) * width / 65536.0));
  // With no output buffer the points are rewritten where they lie, so the element count and the
  // object's size stay the same.
  b.transform_path(elements, nullptr, &m);
  // Comes last, because the box depends on both the new points and the new width.
  MarrowickSetPathBox(o, size);
  return true;
}

bool TransformSprite13(DiagEditor& ed, uint32_t offset, const DrawTransform& m) {
  const MarrowickBindings& b = MarrowickBound();
  uint8_t* o = ed.data() + offset;
  DrawTransform own = ObjectMatrix(o), result;
  if (Pure(m)) {
    b.matrix_multiply(&own, &m, &result);
  } else {
    // The linear parts are combined without either translation; the sprite's origin then goes
    // through the full m as a point and becomes the translation of the result.
    DrawTransform lin = Linear(m), own_lin = Linear(own);
    b.matrix_multiply(&lin, &own_lin, &result);
    int32_t origin[2] = {own.e, own.f};
    Point(m, origin);
    result.e = origin[0];
    result.f = origin[1];
  }
  SetObjectMatrix(o, result);
  b.set_sprite_bbox(ed.diagram(), static_cast<int32_t>(offset));
  return true;
}

bool TransformGroup(DiagEditor& ed, uint32_t offset, const DrawTransform& m, int32_t* growth,
                    int depth) {
  int32_t total = 0;
  uint32_t at = offset + kDrawGroupChildrenAt;
  DrawObjectRef child;
  // The group's end is recomputed from its size word at each step, because a child that grows
  // moves it.
  while (ed.ObjectAt(at, offset + static_cast<uint32_t>(ed.Word(offset + 4)), &child)) {
    int32_t g = 0;
    // The result is not looked at: a child that cannot be transformed stays as it is and the
    // others still go ahead.
    Transform(ed, at, offset + static_cast<uint32_t>(ed.Word(offset + 4)), m, &g, depth + 1);
    if (g) {
      // Added at once, so the next ObjectAt sees the children behind this one as still inside the
      // group. A 200-byte group whose plain text gains 28 bytes becomes 228.
      ed.SetWord(offset + 4, ed.Word(offset + 4) + g);
      total += g;
    }
    at += child.size + static_cast<uint32_t>(g);
  }
  // The box is rebuilt from the children rather than put through m, since a rotated box would not
  // fit them tightly. This waits until their own boxes are final; a group with no boxed child
  // keeps the empty box.
  DrawBox box = EmptyBox();
  uint32_t end = offset + static_cast<uint32_t>(ed.Word(offset + 4));
  for (uint32_t c = offset + kDrawGroupChildrenAt; ed.ObjectAt(c, end, &child); c += child.size)
    if (DrawTypeHasBbox(child.type) && child.size >= kDrawObjectHeaderSize)
      BoxWiden(&box, ObjectBox(ed.data() + c));
  SetObjectBox(ed.data() + offset, box);
  *growth = total;
  return true;
}

// Returns false for objects that are too short, nested too deeply or of a kind it cannot
// transform. On return *growth holds the bytes added at this offset, which the caller must use to
// find the next object.
bool Transform(DiagEditor& ed, uint32_t offset, uint32_t end, const DrawTransform& m,
               int32_t* growth, int depth) {
  *growth = 0;
  DrawObjectRef o;
  if (depth > kMaxDepth || !ed.ObjectAt(offset, end, &o)) return false;
  switch (o.type) {
    case kDrawText:
      return o.size >= sizeof(DrawTextObject) && TransformText1(ed, offset, m, growth);
    case kDrawTransformedText:
      return o.size >= sizeof(DrawTransformedTextObject) && TransformText12(ed, offset, m);
    case kDrawPath:
      return o.size >= 40 && TransformPath(ed, offset, o.size, m);
    case kDrawSprite:
    case kDrawDib:
      // A plain sprite or bitmap carries no matrix, so under a pure transform its box alone is
      // changed.
      if (Pure(m)) {
        uint8_t* p = ed.data() + offset;
        SetObjectBox(p, TransformBox(ObjectBox(p), m));
        return true;
      }
      if (o.type == kDrawDib) return false;  // a bitmap has no rotated form
      {
        DrawBox box = ObjectBox(ed.data() + offset);
        // The new matrix starts at unit scale with its origin at the lower left of the old box; m
        // is then applied to it as for a sprite that had a matrix already.
        DrawTransform place{0x10000, 0, 0, 0x10000, box.x0, box.y0};
        if (!ed.Insert(offset + 24, &place, sizeof place)) return false;
        uint8_t* p = ed.data() + offset;
        DrawPutWord(p, kDrawTransformedSprite);
        // The size word takes in the 24 bytes of the six matrix words just inserted.
        DrawPutWord(p + 4, DrawGetWord(p + 4) + 24);
        *growth = 24;
      }
      return TransformSprite13(ed, offset, m);
    case kDrawTransformedSprite:
      return o.size >= 48 + 44 && TransformSprite13(ed, offset, m);
    case kDrawGroup:
      return o.size >= kDrawGroupChildrenAt && TransformGroup(ed, offset, m, growth, depth);
    default:
      return false;
  }
}

// Copies of the source's font entries come over under the numbers the destination gives.
struct FontRenumbering {
  // Set when source and destination both have a Windows table; otherwise the texts keep their
  // numbers.
  bool on = false;
  uint8_t map[256];
};

// Every text of an appended object, plain or transformed and inside groups too, takes the
// destination's number for its font; a text left with the source's number would be drawn
// in whatever font the destination lists under it.
void Renumber(DiagEditor& ed, uint32_t offset, uint32_t end, const FontRenumbering& r, int depth) {
  DrawObjectRef o;
  if (depth > kMaxDepth || !ed.ObjectAt(offset, end, &o)) return;
  uint32_t style_at = 0;
  if (o.type == kDrawText && o.size >= sizeof(DrawTextObject)) style_at = 32;
  if (o.type == kDrawTransformedText && o.size >= sizeof(DrawTransformedTextObject)) style_at = 60;
  if (style_at) {
    // Only the low byte is looked up and replaced: with map[3] equal to 7, a style of 0x0203
    // becomes 0x0207.
    int32_t style = ed.Word(offset + style_at);
    ed.SetWord(offset + style_at, (style & ~0xFF) | r.map[style & 0xFF]);
  } else if (o.type == kDrawGroup) {
    DrawObjectRef child;
    // The end can stay fixed here, because renumbering changes no sizes.
    for (uint32_t at = offset + kDrawGroupChildrenAt; ed.ObjectAt(at, offset + o.size, &child);
         at += child.size)
      Renumber(ed, at, offset + o.size, r, depth + 1);
  } else if (o.type == kDrawTagged && o.size >= kDrawTaggedInnerAt + 8) {
    // A tagged object wraps another object, which starts at kDrawTaggedInnerAt and is handled like
    // a child.
    Renumber(ed, offset + kDrawTaggedInnerAt, offset + o.size, r, depth + 1);
  }
}
}  // namespace

// Growth is zeroed before the checks, so a call that is refused reports no movement.
BOOL DrawObj_Transform(DrawDiag* diagram, int32_t offset, const DrawTransform* m, int32_t* growth) {
  if (growth) *growth = 0;
  if (!m || !Marrowick_IsBound()) return FALSE;
  offset = DrawObj_Offset(diagram, offset);
  DiagEditor ed(diagram);
  if (!ed.ok() || offset < kDrawHeaderSize) return FALSE;
  int32_t g = 0;
  bool ok = Transform(ed, static_cast<uint32_t>(offset), ed.size(), *m, &g, 0);
  if (growth) *growth = g;
  return ok ? TRUE : FALSE;
}

BOOL DrawObj_TransformDiag(DrawDiag* diagram, const DrawTransform* m) {
  if (!m || !Marrowick_IsBound()) return FALSE;
  DiagEditor ed(diagram);
  if (!ed.ok()) return FALSE;
  DrawObjectRef o;
  // Goes over the top level; groups deal with their own children. Objects that Transform refuses,
  // such as font tables, are stepped over unchanged.
  for (uint32_t at = kDrawHeaderSize; ed.ObjectAt(at, ed.size(), &o);) {
    int32_t g = 0;
    Transform(ed, at, ed.size(), *m, &g, 0);
    // o.size is from before the transform, so the growth is added to land on the next object.
    at += o.size + static_cast<uint32_t>(g);
  }
  // Left until the objects have their new boxes, so it is done once for the whole diagram.
  MarrowickRebindDiag(ed);
  return TRUE;
}

BOOL DrawObj_AppendDiag(DrawDiag* destination, DrawDiag* source, const DrawTransform* m,
                        int32_t* first) {
  if (!Marrowick_IsBound() || !destination || !source || destination == source) return FALSE;
  // The source is read from a copy, so the two blocks never need to be locked together.
  std::vector<uint8_t> src;
  {
    DiagEditor s(source);
    if (!s.ok()) return FALSE;
    src.assign(s.data(), s.data() + s.size());
  }
  DiagEditor ed(destination);
  if (!ed.ok()) return FALSE;
  std::vector<DrawObjectRef> objects;
  DrawBytes sb{src.data(), static_cast<uint32_t>(src.size())};
  DrawObjectWalk walk(sb, kDrawHeaderSize, sb.size);
  DrawObjectRef o;
  const DrawObjectRef* s0 = nullptr;
  const DrawObjectRef* s784 = nullptr;
  while (walk.Next(&o)) objects.push_back(o);
  // The pointers into the vector are taken after it is complete; a later push_back could move its
  // elements and leave them dangling.
  for (const DrawObjectRef& r : objects) {
    if (r.type == kDrawFontTable && !s0) s0 = &r;
    if (r.type == kDrawWinFontTable && !s784 && r.size >= kWinFontTableEntriesAt) s784 = &r;
  }

  FontRenumbering renumber;
  // Starts as the identity, so a number for which no mapping is recorded stays as it is.
  for (int i = 0; i < 256; ++i) renumber.map[i] = static_cast<uint8_t>(i);
  FontTables dt = MarrowickFindFontTables(ed);
  // With no Windows table in the destination, the source's tables are copied whole and its texts
  // can keep their numbers.
  if (s784 && !dt.has_t784) {
    if (!ed.Insert(kDrawHeaderSize, src.data() + s784->offset, s784->size)) return FALSE;
    if (s0 && !ed.Insert(kDrawHeaderSize, src.data() + s0->offset, s0->size)) return FALSE;
  } else if (s784) {
    renumber.on = true;
    for (uint32_t at = kWinFontTableEntriesAt; at + sizeof(WinFontEntry) <= s784->size; at += 52) {
      WinFontEntry e;
      std::memcpy(&e, src.data() + s784->offset + at, sizeof e);
      // The number is used to index the 256-entry map, so values outside it are skipped.
      if (e.number < 0 || e.number > 255) continue;
      // An equal font is shared rather than added again: if the source's font 2 is the
      // destination's font 5, map[2] becomes 5.
      int32_t number = MarrowickEqualEntry(ed, dt.t784, e);
      if (!number) {
        number = MarrowickFreeNumber(ed, dt.t784);
        if (!number) continue;
        WinFontEntry added = e;
        added.number = static_cast<int16_t>(number);
        if (!MarrowickAppendWinFont(ed, &dt, added)) continue;
        // Rebuilt from the entry just to look up the RISC OS name; the size and angle fields are
        // left at zero.
        LOGFONTA font{};
        font.lfWeight = e.weight;
        font.lfItalic = e.italic;
        font.lfUnderline = e.underline;
        font.lfStrikeOut = e.strike_out;
        font.lfCharSet = e.char_set;
        font.lfPitchAndFamily = e.pitch_and_family;
        std::memcpy(font.lfFaceName, e.face, sizeof e.face);
        std::string name = MarrowickRiscOSName(font);
        if (dt.has_t0 && !name.empty()) MarrowickAppendFontName(ed, &dt, number, name);
      }
      renumber.map[e.number] = static_cast<uint8_t>(number);
    }
  }

  // Read after the font tables have been dealt with, since they go in near the front and push the
  // end along. This is where the first appended object will start.
  int32_t start = destination->size;
  if (first) *first = start;
  int appended = 0;
  for (const DrawObjectRef& r : objects) {
    // The fonts were merged above, and the destination keeps its own options object.
    if (r.type == kDrawFontTable || r.type == kDrawOptions || r.type == kDrawWinFontTable) continue;
    uint32_t at = ed.size();
    if (!ed.Insert(at, src.data() + r.offset, r.size)) {
      // Everything appended so far goes again; the font tables stay as they were extended.
      ed.Remove(static_cast<uint32_t>(start), ed.size() - static_cast<uint32_t>(start));
      MarrowickRebindDiag(ed);
      return FALSE;
    }
    // The new object is the last one in the diagram, so ed.size() is its end.
    if (renumber.on) Renumber(ed, at, ed.size(), renumber, 0);
    if (m) {
      int32_t g = 0;
      // Growth needs no further handling, because the next object is inserted at whatever the end
      // has become.
      Transform(ed, at, ed.size(), *m, &g, 0);
    }
    ++appended;
  }
  MarrowickRebindDiag(ed);
  // FALSE also covers a source holding nothing but font tables and options, even though its fonts
  // may have been added by then.
  return appended > 0 ? TRUE : FALSE;
}
