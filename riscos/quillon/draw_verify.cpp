// Verification of a diagram that has just been read: its structure is checked, former type
// numbers are renumbered, unknown fonts are queued for the host, and a Windows font table is
// built for diagrams that have only a RISC OS one.
#include <cstdio>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "riscos/quillon/quillon.h"
#include "riscos/quillon/quillon_binding.h"
#include "riscos/quillon/quillon_internal.h"

namespace {
constexpr int32_t kDrawMajorVersion = 201;
// More unknown names than any real diagram holds; a crafted one cannot grow the queue.
constexpr size_t kMostQueuedFonts = 256;
std::deque<std::string> g_unknown_fonts;

bool SameNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

void QueueUnknownFont(const char* name, uint32_t length) {
  std::string text(name, length);
  if (text.empty()) return;
  for (const std::string& queued : g_unknown_fonts)
    if (SameNoCase(queued, text)) return;
  if (g_unknown_fonts.size() < kMostQueuedFonts) g_unknown_fonts.push_back(text);
}

// Objects from `first` must fill the list up to `end` exactly, groups and tagged objects
// included; anything shorter than its type allows, not a whole number of words long or
// running past its end is damage.
bool ListIsWhole(DrawBytes diagram, uint32_t first, uint32_t end, int32_t depth) {
  if (depth > kDrawDeepestNesting) return false;
  DrawObjectWalk walk(diagram, first, end);
  DrawObjectRef object;
  while (walk.Next(&object)) {
    if (object.size % 4 != 0) return false;  // every object starts on a word boundary
    if (object.type == kDrawGroup) {
      if (object.size < kDrawGroupChildrenAt ||
          !ListIsWhole(diagram, object.offset + kDrawGroupChildrenAt, object.offset + object.size,
                       depth + 1))
        return false;
    } else if (object.type == kDrawTagged) {
      DrawObjectWalk inner(diagram, object.offset + kDrawTaggedInnerAt, object.offset + object.size);
      DrawObjectRef tagged;
      if (object.size < kDrawTaggedInnerAt + 8 || !inner.Next(&tagged)) return false;
      if (tagged.type == kDrawGroup &&
          (tagged.size < kDrawGroupChildrenAt ||
           !ListIsWhole(diagram, tagged.offset + kDrawGroupChildrenAt, tagged.offset + tagged.size,
                        depth + 1)))
        return false;
    }
  }
  return walk.StoppedAt() == end;
}

bool StructureIsSound(DrawBytes diagram) {
  if (diagram.size < kDrawHeaderSize) return false;
  if (std::memcmp(diagram.data, "Draw", 4) != 0) return false;
  if (DrawGetWord(diagram.data + 4) != kDrawMajorVersion) return false;
  return ListIsWhole(diagram, kDrawHeaderSize, diagram.size, 0);
}

struct FontTables {
  DrawObjectRef font_table;
  bool has_font_table = false;
  bool has_win_font_table = false;
};

FontTables FindFontTables(DrawBytes diagram, bool renumber, uint8_t* writable) {
  FontTables found;
  DrawObjectWalk walk(diagram, kDrawHeaderSize, diagram.size);
  DrawObjectRef object;
  while (walk.Next(&object)) {
    int32_t type = object.type;
    if (renumber && (type == kDrawOldWinFontTable || type == kDrawOldDib)) {
      type = type == kDrawOldWinFontTable ? kDrawWinFontTable : kDrawDib;
      DrawPutWord(writable + object.offset, type);
    }
    if (type == kDrawFontTable && !found.has_font_table) {
      found.font_table = object;
      found.has_font_table = true;
    }
    if (type == kDrawWinFontTable) found.has_win_font_table = true;
  }
  return found;
}

WinFontEntry EntryFor(const DrawFontEntry& font) {
  WinFontEntry entry{};
  entry.number = font.number;
  LOGFONTA lf{};
  FontMapRiscOSToLogFontFn lookup = QuillonBound().font_map_riscos_to_logfont;
  if (lookup && lookup(font.name, &lf)) {
    entry.height = static_cast<int16_t>(lf.lfHeight);
    entry.width = static_cast<int16_t>(lf.lfWidth);
    entry.escapement = static_cast<int16_t>(lf.lfEscapement);
    entry.orientation = static_cast<int16_t>(lf.lfOrientation);
    entry.weight = static_cast<int16_t>(lf.lfWeight);
    entry.italic = lf.lfItalic;
    entry.underline = lf.lfUnderline;
    entry.strike_out = lf.lfStrikeOut;
    entry.char_set = lf.lfCharSet;
    entry.out_precision = lf.lfOutPrecision;
    entry.clip_precision = lf.lfClipPrecision;
    entry.quality = lf.lfQuality;
    entry.pitch_and_family = lf.lfPitchAndFamily;
    std::memcpy(entry.face, lf.lfFaceName, sizeof entry.face);
    entry.face[sizeof entry.face - 1] = 0;
  } else {
    entry.weight = 400;
    std::snprintf(entry.face, sizeof entry.face, "%s", "Modern");
  }
  return entry;
}

// The Windows font table for the font table object, entry by entry in order.
std::vector<uint8_t> BuildWinFontTable(DrawBytes font_table) {
  std::vector<WinFontEntry> entries;
  DrawFontTableWalk walk(font_table);
  DrawFontEntry font;
  while (walk.Next(&font)) entries.push_back(EntryFor(font));
  const uint32_t size = kWinFontTableEntriesAt + static_cast<uint32_t>(entries.size() * sizeof(WinFontEntry));
  std::vector<uint8_t> table(size);
  const int32_t header[6] = {kDrawWinFontTable, static_cast<int32_t>(size), kDrawEmptyLow,
                             kDrawEmptyLow, kDrawEmptyHigh, kDrawEmptyHigh};
  std::memcpy(table.data(), header, sizeof header);
  if (!entries.empty())
    std::memcpy(table.data() + kWinFontTableEntriesAt, entries.data(), entries.size() * sizeof(WinFontEntry));
  return table;
}

// Inserts bytes at offset, growing the caller's block; the record gets the new handle and
// size. False (and the diagram as it was) when the block cannot grow.
bool InsertIntoDiagram(DrawDiag* diagram, uint32_t offset, const std::vector<uint8_t>& bytes) {
  int64_t new_size = static_cast<int64_t>(diagram->size) + static_cast<int64_t>(bytes.size());
  if (new_size > (int64_t{1} << 30)) return false;
  HGLOBAL handle = diagram->handle;
  if (GlobalSize(handle) < static_cast<size_t>(new_size)) {
    handle = GlobalReAlloc(handle, static_cast<size_t>(new_size), GMEM_MOVEABLE);
    if (!handle) return false;
  }
  auto* data = static_cast<uint8_t*>(GlobalLock(handle));
  if (!data) return false;
  std::memmove(data + offset + bytes.size(), data + offset, static_cast<size_t>(diagram->size) - offset);
  std::memcpy(data + offset, bytes.data(), bytes.size());
  GlobalUnlock(handle);
  diagram->handle = handle;
  diagram->size = static_cast<int32_t>(new_size);
  return true;
}

BOOL Verify(DrawDiag* diagram, BOOL build_font_table, BOOL ask_for_fonts) {
  if (!QuillonBound().bound || !diagram || !diagram->handle || diagram->size < 0) return FALSE;
  if (static_cast<size_t>(diagram->size) > GlobalSize(diagram->handle)) return FALSE;
  DrawLockedDiag locked(diagram);
  if (!locked.ok() || !StructureIsSound(locked.bytes())) return FALSE;

  if (ask_for_fonts) {
    // The user is never asked here: the names wait for the host (Draw_TakeUnknownFont).
    FontTables tables = FindFontTables(locked.bytes(), true, locked.data());
    FontMapRiscOSToLogFontFn lookup = QuillonBound().font_map_riscos_to_logfont;
    if (tables.has_font_table && !tables.has_win_font_table && lookup) {
      DrawFontTableWalk walk(locked.bytes().Sub(tables.font_table.offset, tables.font_table.size));
      DrawFontEntry font;
      LOGFONTA lf{};
      while (walk.Next(&font))
        if (!lookup(font.name, &lf)) QueueUnknownFont(font.name, font.length);
    }
  }

  if (build_font_table) {
    FontTables tables = FindFontTables(locked.bytes(), false, nullptr);
    if (tables.has_font_table && !tables.has_win_font_table) {
      std::vector<uint8_t> table =
          BuildWinFontTable(locked.bytes().Sub(tables.font_table.offset, tables.font_table.size));
      locked.Unlock();
      if (!InsertIntoDiagram(diagram, tables.font_table.offset + tables.font_table.size, table))
        return FALSE;
    }
  }
  return TRUE;
}
}  // namespace

extern "C" {

BOOL Draw_VerifyDiag(HWND owner, DrawDiag* diagram, int32_t reserved1, BOOL build_font_table,
                     BOOL ask_for_fonts, int32_t reserved2) {
  try {
    return Verify(diagram, build_font_table, ask_for_fonts);
  } catch (...) {
    return FALSE;  // no memory for the table: nothing was inserted
  }
}

BOOL Draw_TakeUnknownFont(char* name, int32_t size) {
  if (g_unknown_fonts.empty()) return FALSE;
  if (name && size > 0) std::snprintf(name, static_cast<size_t>(size), "%s", g_unknown_fonts.front().c_str());
  g_unknown_fonts.pop_front();
  return TRUE;
}

}  // extern "C"
