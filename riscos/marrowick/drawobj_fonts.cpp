// The diagram's two font tables: registering fonts, and setting the font of texts.
#include <cstring>
#include <vector>

#include "riscos/marrowick/diag_editor.h"
#include "riscos/marrowick/marrowick.h"
#include "riscos/marrowick/marrowick_binding.h"
#include "riscos/marrowick/marrowick_internal.h"

namespace {
// Letters are folded in the ASCII range alone, so accented characters must match exactly. The
// limit n lets a face field with no terminator be compared without running past its end.
bool EqualNoCase(const char* a, const char* b, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
    // The characters are equal here, so a zero means both names ended together. Stopping now keeps
    // leftover bytes behind the terminator from making equal names differ.
    if (!x) return true;
  }
  return true;
}

// Number, height, width and the precision fields are left out of the comparison, so the same face
// asked for at two sizes shares one font number.
bool EqualEntries(const WinFontEntry& a, const WinFontEntry& b) {
  return EqualNoCase(a.face, b.face, sizeof a.face) && a.weight == b.weight &&
         a.italic == b.italic && a.underline == b.underline && a.strike_out == b.strike_out &&
         a.char_set == b.char_set && a.pitch_and_family == b.pitch_and_family;
}

// The entries of a Windows font table, each inside it.
std::vector<WinFontEntry> Entries(const DiagEditor& ed, uint32_t t784) {
  std::vector<WinFontEntry> out;
  uint32_t size = static_cast<uint32_t>(ed.Word(t784 + 4));
  // Offsets count from the start of the table, and the loop ends at the table's own size word, so
  // a partial entry at the tail is ignored.
  for (uint32_t at = kWinFontTableEntriesAt; at + sizeof(WinFontEntry) <= size; at += 52) {
    WinFontEntry e;
    // Copied out rather than pointed to, so the result stays valid when the diagram is edited
    // afterwards.
    std::memcpy(&e, ed.data() + t784 + at, sizeof e);
    out.push_back(e);
  }
  return out;
}

// Where the font table's entries end: the next entry would start here.
uint32_t FontNamesEnd(const DiagEditor& ed, uint32_t t0) {
  // The walk sees no further than the table's size word and so cannot stray into the next object.
  DrawBytes table = ed.bytes().Sub(t0, static_cast<uint32_t>(ed.Word(t0 + 4)));
  DrawFontTableWalk walk(table);
  DrawFontEntry entry;
  // An empty table ends straight after its type and size words. With one name of 10 letters, the
  // number is at 8, the name at 9, the terminator at 19, and the end is 20.
  uint32_t end = 8;
  while (walk.Next(&entry))
    end = static_cast<uint32_t>(entry.name - reinterpret_cast<const char*>(table.data)) +
          entry.length + 1;
  return end;
}

// A new font table object holding one entry.
std::vector<uint8_t> NewFontTable(int32_t number, const std::string& name) {
  // Header, number byte, name and terminator, rounded up to a word: a 7-letter name needs 17 bytes
  // and gets 20. The zero fill supplies the terminator and the padding.
  std::vector<uint8_t> t((8 + 1 + name.size() + 1 + 3) & ~size_t{3}, 0);
  DrawPutWord(t.data(), kDrawFontTable);
  DrawPutWord(t.data() + 4, static_cast<int32_t>(t.size()));
  t[8] = static_cast<uint8_t>(number);
  std::memcpy(t.data() + 9, name.data(), name.size());
  return t;
}

std::vector<uint8_t> NewWinFontTable(const WinFontEntry& entry) {
  std::vector<uint8_t> t(kWinFontTableEntriesAt + sizeof entry, 0);
  DrawPutWord(t.data(), kDrawWinFontTable);
  DrawPutWord(t.data() + 4, static_cast<int32_t>(t.size()));
  SetObjectBox(t.data(), EmptyBox());
  std::memcpy(t.data() + kWinFontTableEntriesAt, &entry, sizeof entry);
  return t;
}

// Registers the font in both tables as DrawObj_RegisterFont does; `t0_optional` lets the
// font setter add a Windows entry to a diagram whose font table is missing.
int32_t Register(DiagEditor& ed, const LOGFONTA& font, bool t0_optional) {
  FontTables tables = MarrowickFindFontTables(ed);
  if (tables.has_t784 && (tables.has_t0 || t0_optional)) {
    // Number 0 is only a placeholder, because EqualEntries does not look at numbers.
    WinFontEntry probe = MarrowickEntryFromLogFont(0, font);
    // A font already listed keeps its number and nothing is inserted.
    if (int32_t n = MarrowickEqualEntry(ed, tables.t784, probe)) return n;
    std::string name = MarrowickRiscOSName(font);
    // Tested before anything is appended, so a font refused for want of a RISC OS name leaves the
    // diagram unchanged.
    if (name.empty() && !t0_optional) return 0;
    int32_t number = MarrowickFreeNumber(ed, tables.t784);
    if (number == 0) return 0;
    // The append also corrects tables.t0 if the font table was pushed along, so the name appended
    // next goes to the right place.
    if (!MarrowickAppendWinFont(ed, &tables, MarrowickEntryFromLogFont(number, font))) return 0;
    if (tables.has_t0 && !name.empty()) MarrowickAppendFontName(ed, &tables, number, name);
    return number;
  }
  // With just one of the two tables present, and that not allowed by t0_optional, registration is
  // refused. Below this line the diagram has neither table, and both are created with the font as
  // number 1.
  if (tables.has_t0 || tables.has_t784) return 0;
  std::string name = MarrowickRiscOSName(font);
  if (name.empty()) return 0;
  std::vector<uint8_t> t784 = NewWinFontTable(MarrowickEntryFromLogFont(1, font));
  std::vector<uint8_t> t0 = NewFontTable(1, name);
  // Both tables go in straight after the file header, the Windows one first, so the font table
  // inserted second ends up in front of it.
  if (!ed.Insert(kDrawHeaderSize, t784.data(), static_cast<uint32_t>(t784.size()))) return 0;
  if (!ed.Insert(kDrawHeaderSize, t0.data(), static_cast<uint32_t>(t0.size()))) {
    // Takes the Windows table out again, so that a failure does not leave it without its partner.
    ed.Remove(kDrawHeaderSize, static_cast<uint32_t>(t784.size()));
    return 0;
  }
  return 1;
}

// Adds up the bytes of the changes the editor has logged from index `from` onwards; 0 covers
// everything since the editor was opened.
int32_t Growth(const DiagEditor& ed, size_t from) {
  int32_t g = 0;
  for (size_t i = from; i < ed.changes().size(); ++i) g += ed.changes()[i].bytes;
  return g;
}

// Calls f(offset) for the object and, for a group, every object inside it at any depth.
template <class F>
void ForEachInside(DiagEditor& ed, uint32_t offset, F f, int depth = 0) {
  DrawObjectRef o;
  // The depth limit bounds the recursion when groups are nested very deeply.
  if (depth > 256 || !ed.ObjectAt(offset, ed.size(), &o)) return;
  if (o.type != kDrawGroup) {
    f(o);
    return;
  }
  uint32_t end = o.offset + o.size;
  DrawObjectRef child;
  // Both end and child.size are read before f runs, so f must not change the size of an object.
  for (uint32_t at = o.offset + kDrawGroupChildrenAt; ed.ObjectAt(at, end, &child);
       at += child.size)
    ForEachInside(ed, at, f, depth + 1);
}
}  // namespace

// Walks the top level and takes the first table of each kind. The offsets go stale once something
// is inserted in front of them, which is why the append functions update the struct they are
// given.
FontTables MarrowickFindFontTables(const DiagEditor& ed) {
  FontTables t;
  DrawObjectRef o;
  for (uint32_t at = kDrawHeaderSize; ed.ObjectAt(at, ed.size(), &o); at += o.size) {
    if (o.type == kDrawFontTable && !t.has_t0) t.has_t0 = true, t.t0 = at;
    // A table too short to reach its first entry counts as absent, since readers start at that
    // offset.
    if (o.type == kDrawWinFontTable && !t.has_t784 && o.size >= kWinFontTableEntriesAt)
      t.has_t784 = true, t.t784 = at;
  }
  return t;
}

// The numeric fields are narrowed to the 16 bits an entry holds.
WinFontEntry MarrowickEntryFromLogFont(int32_t number, const LOGFONTA& f) {
  WinFontEntry e{};
  e.number = static_cast<int16_t>(number);
  e.height = static_cast<int16_t>(f.lfHeight);
  e.width = static_cast<int16_t>(f.lfWidth);
  e.escapement = static_cast<int16_t>(f.lfEscapement);
  e.orientation = static_cast<int16_t>(f.lfOrientation);
  e.weight = static_cast<int16_t>(f.lfWeight);
  e.italic = f.lfItalic;
  e.underline = f.lfUnderline;
  e.strike_out = f.lfStrikeOut;
  e.char_set = f.lfCharSet;
  e.out_precision = f.lfOutPrecision;
  e.clip_precision = f.lfClipPrecision;
  e.quality = f.lfQuality;
  e.pitch_and_family = f.lfPitchAndFamily;
  std::memcpy(e.face, f.lfFaceName, sizeof e.face);
  // A name that fills the whole field loses its last character to the terminator.
  e.face[sizeof e.face - 1] = 0;
  return e;
}

// Returns the number of the first match, or 0 for none, so an entry numbered 0 or below cannot be
// a match.
int32_t MarrowickEqualEntry(const DiagEditor& ed, uint32_t t784, const WinFontEntry& entry) {
  for (const WinFontEntry& e : Entries(ed, t784))
    if (EqualEntries(e, entry) && e.number > 0) return e.number;
  return 0;
}

// Gives the lowest unused number from 1 to 255, because a text keeps its font number in one byte.
// With 1, 2 and 4 in use the answer is 3; 0 means the table is full.
int32_t MarrowickFreeNumber(const DiagEditor& ed, uint32_t t784) {
  bool used[256] = {};
  for (const WinFontEntry& e : Entries(ed, t784))
    if (e.number > 0 && e.number < 256) used[e.number] = true;
  for (int32_t n = 1; n < 256; ++n)
    if (!used[n]) return n;
  return 0;
}

bool MarrowickAppendWinFont(DiagEditor& ed, FontTables* t, const WinFontEntry& entry) {
  uint32_t size = static_cast<uint32_t>(ed.Word(t->t784 + 4));
  uint32_t at = t->t784 + size;
  // Remembers where the change log stood, so that Moved below applies this insertion and not
  // earlier ones.
  size_t before = ed.changes().size();
  if (!ed.Insert(at, &entry, sizeof entry)) return false;
  // The insertion goes in at the table's end, outside its recorded size, so the size word has to
  // be raised by hand for the entry to belong to the table.
  ed.SetWord(t->t784 + 4, static_cast<int32_t>(size + sizeof entry));
  if (t->has_t0) t->t0 = ed.Moved(t->t0, before);
  return true;
}

bool MarrowickAppendFontName(DiagEditor& ed, FontTables* t, int32_t number,
                             const std::string& name) {
  uint32_t size = static_cast<uint32_t>(ed.Word(t->t0 + 4));
  uint32_t end = FontNamesEnd(ed, t->t0);
  if (end > size) end = size;
  // Padding already in the table is used first. With names ending at 17 in a 20-byte table, a
  // 5-letter name needs 24 bytes, so 4 are inserted.
  uint32_t needed = (end + 1 + static_cast<uint32_t>(name.size()) + 1 + 3) & ~3u;
  if (needed > size) {
    size_t before = ed.changes().size();
    if (!ed.Insert(t->t0 + size, nullptr, needed - size)) return false;
    if (t->has_t784) t->t784 = ed.Moved(t->t784, before);
    ed.SetWord(t->t0 + 4, static_cast<int32_t>(needed));
    size = needed;
  }
  // Fetched after the insertion, since a pointer from before it could be stale.
  uint8_t* p = ed.data() + t->t0;
  // Clearing the whole tail first gives the new name its terminator and zero padding, whatever the
  // bytes held before.
  std::memset(p + end, 0, size - end);
  p[end] = static_cast<uint8_t>(number);
  std::memcpy(p + end + 1, name.data(), name.size());
  return true;
}

// Returns an empty string when the conversion is not bound; callers treat that as a font with no
// RISC OS name.
std::string MarrowickRiscOSName(const LOGFONTA& font) {
  const MarrowickBindings& b = MarrowickBound();
  if (!b.logfont_to_riscos) return {};
  char name[256] = {};
  b.logfont_to_riscos(&font, name);
  name[sizeof name - 1] = 0;
  return name;
}

// Growth is zeroed first, so early failures report none. On success it tells the caller how far
// objects behind the tables have moved.
int32_t DrawObj_RegisterFont(DrawDiag* diagram, const LOGFONTA* font, int32_t* growth) {
  if (growth) *growth = 0;
  if (!font || !Marrowick_IsBound()) return 0;
  DiagEditor ed(diagram);
  if (!ed.ok()) return 0;
  int32_t number = Register(ed, *font, false);
  if (growth) *growth = Growth(ed, 0);
  return number;
}

BOOL DrawObj_SetFont(DrawDiag* diagram, int32_t* list, const LOGFONTA* font, int32_t, int32_t,
                     int32_t) {
  if (!font || !Marrowick_IsBound()) return FALSE;
  DiagEditor ed(diagram);
  if (!ed.ok()) return FALSE;
  FontTables tables = MarrowickFindFontTables(ed);
  // A diagram that already has a Windows table may lack the font table; one with neither gets
  // both. If registration gives 0, the texts below are set to font number 0.
  int32_t number = Register(ed, *font, tables.has_t784);
  // The list ends at a zero and is updated in place: registering may have inserted bytes near the
  // front, so each offset is moved before it is used.
  for (int32_t* p = list; p && *p; ++p) {
    *p = static_cast<int32_t>(ed.Moved(static_cast<uint32_t>(*p)));
    ForEachInside(ed, static_cast<uint32_t>(*p), [&](const DrawObjectRef& o) {
      // The font number is the low byte of the style word and the other bits are kept: 0x1203 with
      // font 5 becomes 0x1205. The word is at 32 in a plain text and 28 bytes further on, at 60,
      // in a transformed one, behind its matrix and font flags.
      if (o.type == kDrawText && o.size >= sizeof(DrawTextObject))
        ed.SetWord(o.offset + 32, (ed.Word(o.offset + 32) & ~0xFF) | (number & 0xFF));
      else if (o.type == kDrawTransformedText && o.size >= sizeof(DrawTransformedTextObject))
        ed.SetWord(o.offset + 60, (ed.Word(o.offset + 60) & ~0xFF) | (number & 0xFF));
      else
        return;
      // Measured after the number is stored, because the box depends on the font.
      MarrowickBound().set_text_bbox(diagram, static_cast<int32_t>(o.offset));
    });
  }
  return TRUE;
}
