#pragma once
// What Marrowick's own files share.
#include <cstdint>
#include <string>

#include "platform/gdi/gdi_types.h"
#include "riscos/marrowick/diag_editor.h"

bool MarrowickRebindDiag(DiagEditor& editor);
bool MarrowickRebindGroup(DiagEditor& editor, uint32_t offset);
uint32_t MarrowickLastObject(const DiagEditor& editor);

// The first font table (type 0) and Windows font table (784) among the top-level objects.
struct FontTables {
  bool has_t0 = false, has_t784 = false;
  uint32_t t0 = 0, t784 = 0;  // offsets
};
FontTables MarrowickFindFontTables(const DiagEditor& editor);
// The Windows font table entry that stands for a LOGFONT under a font number.
WinFontEntry MarrowickEntryFromLogFont(int32_t number, const LOGFONTA& font);
// The number of an equal entry (face ignoring case, weight, italic, underline, strike-out,
// character set, pitch and family), or 0.
int32_t MarrowickEqualEntry(const DiagEditor& editor, uint32_t t784, const WinFontEntry& entry);
// The lowest number from 1 that no entry uses; 0 when 1-255 are all taken.
int32_t MarrowickFreeNumber(const DiagEditor& editor, uint32_t t784);
// Appends an entry to the Windows font table, or a number and name to the font table;
// the tables' offsets in `tables` follow the block.
bool MarrowickAppendWinFont(DiagEditor& editor, FontTables* tables, const WinFontEntry& entry);
bool MarrowickAppendFontName(DiagEditor& editor, FontTables* tables, int32_t number,
                             const std::string& name);
// The RISC OS name the font map gives a LOGFONT (empty when none).
std::string MarrowickRiscOSName(const LOGFONTA& font);

// A path's element list when it lies inside the object and ends there (an end tag, or a
// tag the transform stops at); nullptr otherwise.
int32_t* MarrowickPathElements(uint8_t* object, uint32_t size);
// Recomputes a path's box from its width, dash pattern, join and caps; the box is written
// only when that succeeds.
void MarrowickSetPathBox(uint8_t* object, uint32_t size);
