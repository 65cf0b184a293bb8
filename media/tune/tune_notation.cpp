/*
 * Converts a tune between its text form, a list of note entries and one byte per note, and carries
 * out the editing commands on that text. The text is an optional header, "=" and blank-separated
 * tokens such as C#₄:8, in which octave and duration may be left out when they repeat the entry
 * before. An editing command goes through Command, which parses the text and selection into
 * m_notes, m_cursor and m_selCount, runs one step on them, then writes text and selection back.
 * The cursor is a gap between entries: 0 lies before the first one, and m_selCount counts the
 * entries selected to its right.
 */
#include "media/tune/tune_notation.h"

#include <algorithm>
#include <string>

namespace {

// Indexed by pitch class. A search from the front finds the natural note, so C gives 0, D gives 2
// and B gives 11; an accidental is kept in the sharp and flat flags instead.
constexpr char16_t kLetters[] = u"CCDDEFFGGAAB";
constexpr char16_t kFlat = u'\u266D';
constexpr char16_t kSubscriptZero = u'\u2080';
const std::u16string kLineBreak = u"\r\n";

int32_t PitchClassOf(char16_t letter) {
  for (int32_t i = 0; i < 12; ++i)
    if (kLetters[i] == letter) return i;
  return -1;
}

bool IsSubscriptDigit(char16_t c) {
  return c >= kSubscriptZero && c <= kSubscriptZero + 9;
}

bool IsNoteLetter(char16_t c) {
  return PitchClassOf(c) >= 0;
}

// Decimal digits after any leading blanks, as the C library reads them; 0 when none.
uint32_t DecimalValue(const std::u16string& text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) ++i;
  uint64_t value = 0;
  bool any = false;
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    any = true;
    // Capping at the 32-bit maximum keeps a long run of digits from wrapping round into the valid
    // range 1 to 16.
    value = std::min<uint64_t>(value * 10 + (text[i] - u'0'), 0xFFFFFFFFull);
  }
  return any ? static_cast<uint32_t>(value) : 0;
}

CxxTString TrimmedKeepEol(const std::u16string& text) {
  CxxTString t(text);
  t.TrimLeftKeepEol();
  t.TrimRightKeepEol();
  return t;
}

// The non-empty tokens of the note text, trimmed.
std::vector<CxxTString> Tokens(const CxxTString& notes) {
  std::vector<CxxTString> out;
  const std::u16string& s = notes.Std();
  size_t start = 0;
  while (start <= s.size()) {
    // Only a blank separates tokens, so a line break needs blanks around it to become a token of
    // its own. Runs of blanks produce empty pieces, which are dropped below.
    size_t end = s.find(u' ', start);
    if (end == std::u16string::npos) end = s.size();
    CxxTString token = TrimmedKeepEol(s.substr(start, end - start));
    if (!token.IsEmpty()) out.push_back(token);
    start = end + 1;
  }
  return out;
}

}  // namespace

// Squeezes a duration into three bits. Durations 1 to 4 keep codes of their own, while 5 to 7, 8
// to 11 and 12 to 15 share codes 4, 5 and 6; values below 1 count as 1 and those above 15 give 7.
uint8_t CdwLengthCode(int32_t duration) {
  if (duration <= 4) return static_cast<uint8_t>(std::max(duration, 1) - 1);
  if (duration <= 7) return 4;
  if (duration <= 11) return 5;
  if (duration <= 15) return 6;
  return 7;
}

uint8_t CdwNoteByte(const CdwTuneNote& note) {
  // The pitch takes the upper five bits and the length code the lower three. A rest of duration 4
  // gives 30 * 8 + 3 = 243; the largest value, 247, still fits the byte.
  int32_t pitch = note.rest ? 30 : std::clamp(note.Index(), 0, 29);
  return static_cast<uint8_t>(pitch * 8 + CdwLengthCode(note.duration));
}

// Cuts at the first "=" outside double quotes and drops whatever follows a second one: x=C D=y
// gives header x and notes C D. Without such a sign the whole text is notes. The header must not
// be the same object as the text, because s still refers to the text after the header is assigned.
void CdwTuneNotation::SplitHeader(const CxxTString& text, CxxTString& header, CxxTString& notes) {
  const std::u16string& s = text.Std();
  bool quoted = false;
  size_t first = std::u16string::npos;
  for (size_t i = 0; i < s.size() && first == std::u16string::npos; ++i) {
    if (s[i] == u'"') quoted = !quoted;
    else if (s[i] == u'=' && !quoted) first = i;
  }
  if (first == std::u16string::npos) {
    header.Clear();
    notes = text;
    return;
  }
  header = CxxTString(s.substr(0, first));
  size_t second = std::u16string::npos;
  quoted = false;
  for (size_t i = first + 1; i < s.size() && second == std::u16string::npos; ++i) {
    if (s[i] == u'"') quoted = !quoted;
    else if (s[i] == u'=' && !quoted) second = i;
  }
  notes = CxxTString(s.substr(first + 1, second == std::u16string::npos ? std::u16string::npos
                                                                        : second - first - 1));
}

CxxTString CdwTuneNotation::ComposeText(const CxxTString& header, const CxxTString& notes) {
  // An empty header is written without the "=", so SplitHeader reads the result back as notes
  // alone.
  if (header.IsEmpty()) return notes;
  return header + CxxTString(u"=") + notes;
}

// Counts without checking the notes, so a token that Parse would refuse is counted too.
int32_t CdwTuneNotation::CountTokens(const CxxTString& text, bool all) {
  CxxTString header, notes;
  SplitHeader(text, header, notes);
  int32_t n = 0;
  for (const CxxTString& t : Tokens(notes))
    if (all || t.Std() != kLineBreak) ++n;
  return n;
}

// Fills m_notes with one entry per token and returns false at the first bad one. The header and
// list have been replaced by then, so after a failure the list holds a mix of parsed and blank
// entries. The cursor and selection are left for the caller to set.
bool CdwTuneNotation::Parse(const CxxTString& text) {
  CxxTString notesText;
  SplitHeader(text, m_header, notesText);
  std::vector<CxxTString> tokens = Tokens(notesText);
  m_notes.clear();
  try {
    m_notes.resize(tokens.size());
  } catch (...) {
    return false;
  }
  // Lives across the loop so that octave and duration carry over: in "C₄:8 D E₅" the D gets octave
  // 4 and duration 8, and the E keeps duration 8. Just the four flags are cleared per token, so a
  // rest or line break also retains the pitch class before it.
  CdwTuneNote work;
  for (size_t k = 0; k < tokens.size(); ++k) {
    work.lineBreak = work.rest = work.sharp = work.flat = false;
    const std::u16string& token = tokens[k].Std();
    size_t colon = token.find(u':');
    CxxTString body = TrimmedKeepEol(token.substr(0, colon));
    CxxTString durationText =
        colon == std::u16string::npos ? CxxTString() : TrimmedKeepEol(token.substr(colon + 1));
    work.token = tokens[k];
    work.body = body;
    work.durationText = durationText;
    if (!durationText.IsEmpty()) {
      uint32_t d = DecimalValue(durationText.Std());
      if (d < 1 || d > 16) return false;
      work.duration = static_cast<int32_t>(d);
    }
    const std::u16string& b = body.Std();
    // Three characters are enough for letter, accidental and octave; a line break takes two.
    if (b.empty() || b.size() > 3) return false;
    if (b == kLineBreak) {
      work.lineBreak = true;
    } else if (b[0] == u'R') {
      work.rest = true;
    } else {
      int32_t pc = PitchClassOf(b[0]);
      if (pc < 0) return false;
      work.pitchClass = pc;
      // Accidental and octave sit at the second or the last position.
      for (size_t at : {size_t{1}, b.size() - 1}) {
        // With one character both positions are skipped, and with two they are the same one, read
        // twice to no effect. With three, C#₄ and C₄# give the same note. Other characters at
        // these places are ignored.
        if (at == 0 || at >= b.size()) continue;
        char16_t c = b[at];
        if (c == u'#') work.sharp = true;
        else if (c == kFlat) work.flat = true;
        else if (IsSubscriptDigit(c)) work.octave = c - kSubscriptZero;
      }
    }
    m_notes[k] = work;
  }
  return true;
}

// Writes the shortest text that carries the notes: an octave or duration appears only where it
// differs from the entry before, whatever kind that entry is. It also rewrites the texts stored in
// the entries, so call it before GetSelection, which measures the tokens.
void CdwTuneNotation::Format(CxxTString& text) {
  std::u16string out = u"  ";
  const CdwTuneNote* previous = nullptr;
  for (CdwTuneNote& n : m_notes) {
    std::u16string body;
    if (n.lineBreak) {
      body = kLineBreak;
    } else if (n.rest) {
      body = u"R";
    } else {
      body = kLetters[std::clamp(n.pitchClass, 0, 11)];
      // The flat wins if both flags are set.
      if (n.flat) body += kFlat;
      else if (n.sharp) body += u'#';
      if (!previous || previous->octave != n.octave)
        body += static_cast<char16_t>(kSubscriptZero + std::clamp(n.octave, 0, 9));
    }
    std::u16string duration;
    // A line break gets no duration of its own, yet the next entry is compared with the value
    // stored in it.
    if (!n.lineBreak && (!previous || previous->duration != n.duration))
      for (char c : std::to_string(n.duration)) duration += static_cast<char16_t>(c);
    n.body = CxxTString(body);
    n.durationText = CxxTString(duration);
    n.token = CxxTString(duration.empty() ? body : body + u":" + duration);
    out += n.token.Std();
    out += u"  ";
    previous = &n;
  }
  text = ComposeText(m_header, CxxTString(out));
}

int32_t CdwTuneNotation::GetTotalDuration() const {
  int32_t total = 0;
  // Rests count towards the total.
  for (const CdwTuneNote& n : m_notes)
    if (!n.lineBreak) total += n.duration;
  return total;
}

size_t CdwTuneNotation::WriteNoteBytes(uint8_t* buffer, size_t capacity) const {
  size_t written = 0;
  for (const CdwTuneNote& n : m_notes) {
    if (n.lineBreak) continue;
    // Notes beyond the capacity are dropped without an error; the return value tells how many
    // bytes were written.
    if (written >= capacity) break;
    buffer[written++] = CdwNoteByte(n);
  }
  return written;
}

size_t CdwTuneNotation::TextToNoteBytes(std::vector<uint8_t>& buffer, const CxxTString& text) {
  buffer.clear();
  CdwTuneNotation notation;
  if (!notation.Parse(text) || notation.m_notes.empty()) return 0;
  try {
    // The entry count is an upper bound, since line breaks produce no byte; the buffer is cut to
    // the real size afterwards.
    buffer.resize(notation.m_notes.size());
  } catch (...) {
    buffer.clear();
    return 0;
  }
  size_t n = notation.WriteNoteBytes(buffer.data(), buffer.size());
  buffer.resize(n);
  return n;
}

// Returns 0 for a null buffer or a text that does not parse, and otherwise cuts the tune to the
// capacity.
size_t CdwTuneNotation::TextToNoteBytesInBuffer(const CxxTString& text, uint8_t* buffer,
                                                size_t capacity) {
  CdwTuneNotation notation;
  if (!buffer || !notation.Parse(text)) return 0;
  return notation.WriteNoteBytes(buffer, capacity);
}

// Turns a text position into a cursor gap by adding up token lengths plus kSeparator, without
// looking at the text itself. A position inside a token or in the blanks after it counts as behind
// that entry. With a separator of 2 and a first token of 4 characters, positions 3 to 8 give 1.
int32_t CdwTuneNotation::NoteIndexAt(int32_t position) const {
  if (position <= kSeparator) return 0;
  int32_t c = kSeparator;
  for (size_t i = 0; i < m_notes.size(); ++i) {
    c += kSeparator + static_cast<int32_t>(m_notes[i].token.GetLength());
    if (c >= position) return static_cast<int32_t>(i) + 1;
  }
  return static_cast<int32_t>(m_notes.size());
}

void CdwTuneNotation::GetSelection(int32_t& start, int32_t& length) const {
  start = 0;
  length = 0;
  int32_t count = static_cast<int32_t>(m_notes.size());
  for (int32_t i = 0; i < count; ++i) {
    int32_t w = static_cast<int32_t>(m_notes[static_cast<size_t>(i)].token.GetLength()) + kSeparator;
    if (i < m_cursor) start += w;
    else if (i < m_cursor + m_selCount) length += w;
  }
  // The extra character still falls in the blanks before the next token, so NoteIndexAt maps start
  // and end back to the same gaps. With a separator of 2, cursor 1 behind a token of 4 gives start
  // 6 and, with nothing selected, end 7; both map to 1.
  length += 1;
}

// Loads an edited text and its character selection into the entry list, cursor and selection
// count. The caller's values are not changed, and out-of-range selections are clamped to the text.
bool CdwTuneNotation::SyncFromText(const CxxTString& text, int32_t start, int32_t length) {
  if (text.GetLength() > kMaxTextLength) return false;
  std::u16string s = text.Std();
  int32_t size = static_cast<int32_t>(s.size());
  start = std::clamp(start, 0, size);
  length = std::max(length, 0);
  if (start + length > size) length = size - start;
  // The equals sign is not in this list, so a text with a non-empty header is refused; editing
  // works on bare notes.
  static const std::u16string kAllowed = std::u16string(u"1234567890 :#") + kFlat +
                                         u"CCDDEFFGGAABR\r\n";
  for (size_t i = 1; i < s.size(); ++i)
    if (kAllowed.find(s[i]) == std::u16string::npos && !IsSubscriptDigit(s[i])) return false;
  // Letters typed one after another become separate notes.
  for (size_t i = 1; i < s.size(); ++i) {
    if (!IsNoteLetter(s[i]) || s[i - 1] == u' ') continue;
    s.insert(i, u"  ");
    int32_t at = static_cast<int32_t>(i);
    // The selection must move with the inserted blanks. In "  CD" with the caret at 4, the blanks
    // go in at 3 and the caret moves to 6, still behind the D. An insertion inside the selection
    // lengthens it instead.
    if (start >= at)
      start += 2;
    else if (start + length > at)
      length += 2;
    i += 2;
  }
  if (!Parse(CxxTString(s))) return false;
  m_cursor = NoteIndexAt(start);
  // Both ends go through the same mapping, so a selection that touches part of a token takes in
  // the whole entry.
  m_selCount = NoteIndexAt(start + length) - m_cursor;
  return true;
}

void CdwTuneNotation::Reset(const CdwTuneNote& note) {
  m_header.Clear();
  m_notes.assign(1, note);
  // The cursor stands behind the single note, so the methods that change the note before the
  // cursor apply to it at once.
  m_cursor = 1;
  m_selCount = 0;
}

// Looks at the entry to the right of the cursor, which may be a line break; it fails when the
// cursor is at the end.
bool CdwTuneNotation::GetNoteAtCursor(CdwTuneNote& out) const {
  if (m_cursor < 0 || m_cursor >= static_cast<int32_t>(m_notes.size())) return false;
  out = m_notes[static_cast<size_t>(m_cursor)];
  return true;
}

bool CdwTuneNotation::FindPreviousNote(CdwTuneNote& out) const {
  // Starts just left of the cursor and passes over line breaks, but a rest counts as a note here.
  for (int32_t i = std::min<int32_t>(m_cursor, static_cast<int32_t>(m_notes.size())) - 1; i >= 0; --i)
    if (!m_notes[static_cast<size_t>(i)].lineBreak) {
      out = m_notes[static_cast<size_t>(i)];
      return true;
    }
  return false;
}

bool CdwTuneNotation::FindNextNote(CdwTuneNote& out) const {
  for (size_t i = static_cast<size_t>(std::max(m_cursor, 0)); i < m_notes.size(); ++i)
    if (!m_notes[i].lineBreak) {
      out = m_notes[i];
      return true;
    }
  return false;
}

bool CdwTuneNotation::DeleteSelection() {
  int32_t count = static_cast<int32_t>(m_notes.size());
  // With nothing selected this acts as a backspace: cursor 2 becomes 1 and entry 1 is selected for
  // removal. At the start there is nothing to remove, and the call fails.
  if (m_selCount <= 0) {
    if (m_cursor <= 0) {
      m_selCount = 0;
      return false;
    }
    --m_cursor;
    m_selCount = 1;
  }
  int32_t first = std::clamp(m_cursor, 0, count);
  int32_t end = std::clamp(m_cursor + m_selCount, first, count);
  m_notes.erase(m_notes.begin() + first, m_notes.begin() + end);
  m_cursor = first;
  m_selCount = 0;
  return true;
}

bool CdwTuneNotation::InsertAtCursor(const CdwTuneNote& note) {
  if (m_notes.size() >= static_cast<size_t>(kMaxNotes)) return false;
  int32_t at = std::clamp(m_cursor, 0, static_cast<int32_t>(m_notes.size()));
  m_notes.insert(m_notes.begin() + at, note);
  m_cursor = at + 1;
  return true;
}

// Target of the duration, octave and accidental edits. The result is null at the start or behind a
// line break, and the pointer holds only until m_notes is next changed in size.
CdwTuneNote* CdwTuneNotation::NoteBeforeCursor() {
  if (m_cursor <= 0 || m_cursor > static_cast<int32_t>(m_notes.size())) return nullptr;
  CdwTuneNote* n = &m_notes[static_cast<size_t>(m_cursor - 1)];
  return n->lineBreak ? nullptr : n;
}

bool CdwTuneNotation::InsertRestAtCursor() {
  // The rest takes over octave and duration because Format compares neighbours. After a C₅, a rest
  // left at octave 4 would make a following D₄ lose its octave digit, and Parse would then read
  // that D in octave 5.
  CdwTuneNote note;
  if (m_cursor > 0 && m_cursor <= static_cast<int32_t>(m_notes.size())) {
    note.octave = m_notes[static_cast<size_t>(m_cursor - 1)].octave;
    note.duration = m_notes[static_cast<size_t>(m_cursor - 1)].duration;
  }
  note.rest = true;
  return InsertAtCursor(note);
}

bool CdwTuneNotation::InsertLineBreakAtCursor() {
  // Copies octave and duration for the same reason as a rest does: the next entry's text depends
  // on them.
  CdwTuneNote note;
  if (m_cursor > 0 && m_cursor <= static_cast<int32_t>(m_notes.size())) {
    note.octave = m_notes[static_cast<size_t>(m_cursor - 1)].octave;
    note.duration = m_notes[static_cast<size_t>(m_cursor - 1)].duration;
  }
  note.lineBreak = true;
  return InsertAtCursor(note);
}

bool CdwTuneNotation::InsertLetterAtCursor(char16_t letter) {
  int32_t pc = PitchClassOf(letter);
  if (pc < 0) return false;
  CdwTuneNote note;
  note.pitchClass = pc;
  if (m_cursor > 0 && m_cursor <= static_cast<int32_t>(m_notes.size())) {
    const CdwTuneNote& prev = m_notes[static_cast<size_t>(m_cursor - 1)];
    note.octave = prev.octave;
    note.duration = prev.duration;
    // Crossing between B and C takes the nearer octave: C typed after B₄ becomes C₅, and B typed
    // after C₄ becomes B₃. The loops below then bring the note back into the range 0 to 29 by
    // whole octaves.
    if (prev.pitchClass == 11 && pc < 2) ++note.octave;
    else if (prev.pitchClass < 2 && pc == 11) --note.octave;
  }
  while (note.Index() < 0) ++note.octave;
  while (note.Index() > 29) --note.octave;
  return InsertAtCursor(note);
}

bool CdwTuneNotation::SetDurationAtCursor(const CxxTString& text) {
  CdwTuneNote* n = NoteBeforeCursor();
  uint32_t d = DecimalValue(text.Std());
  if (!n || d < 1 || d > 16) return false;
  // Later notes store their own duration and keep it: setting the C of "C₄:4 D" to 8 makes Format
  // write D:4.
  n->duration = static_cast<int32_t>(d);
  n->durationText = text;
  return true;
}

bool CdwTuneNotation::RaiseOctaveAtCursor() {
  CdwTuneNote* n = NoteBeforeCursor();
  // An octave is 12 steps, so index 17 may rise to 29, but 18 is refused.
  if (!n || n->Index() + 12 > 29) return false;
  ++n->octave;
  return true;
}

bool CdwTuneNotation::LowerOctaveAtCursor() {
  CdwTuneNote* n = NoteBeforeCursor();
  if (!n || n->Index() - 12 < 0) return false;
  --n->octave;
  return true;
}

bool CdwTuneNotation::ToggleSharpAtCursor() {
  CdwTuneNote* n = NoteBeforeCursor();
  if (!n) return false;
  if (n->sharp) {
    n->sharp = false;
    return true;
  }
  // E and B take no sharp, and the raised note must not pass index 29. Removing a sharp, above,
  // needs no such test.
  if (n->pitchClass == 4 || n->pitchClass == 11 || n->NaturalIndex() + 1 > 29) return false;
  n->sharp = true;
  n->flat = false;
  return true;
}

bool CdwTuneNotation::ToggleFlatAtCursor() {
  CdwTuneNote* n = NoteBeforeCursor();
  if (!n) return false;
  if (n->flat) {
    n->flat = false;
    return true;
  }
  // The mirror case: C and F take no flat, and the lowered note must not fall below index 0.
  if (n->pitchClass == 0 || n->pitchClass == 5 || n->NaturalIndex() - 1 < 0) return false;
  n->flat = true;
  n->sharp = false;
  return true;
}

// Puts the selected entries into the other notation, which must be a different object because the
// range is read from m_notes during the assignment. Writing and parsing them again gives the first
// note an explicit octave and duration, as its old neighbour is gone.
bool CdwTuneNotation::CopyNotesTo(CdwTuneNotation& other) const {
  if (m_selCount <= 0) return false;
  int32_t count = static_cast<int32_t>(m_notes.size());
  int32_t first = std::clamp(m_cursor, 0, count);
  int32_t end = std::clamp(m_cursor + m_selCount, first, count);
  other.m_notes.assign(m_notes.begin() + first, m_notes.begin() + end);
  other.m_cursor = 0;
  other.m_selCount = 0;
  CxxTString text;
  other.Format(text);
  return other.Parse(text);
}

bool CdwTuneNotation::PasteNotes(const CdwTuneNotation& other) {
  if (other.m_notes.empty() || m_notes.size() + other.m_notes.size() > static_cast<size_t>(kMaxNotes))
    return false;
  int32_t at = std::clamp(m_cursor, 0, static_cast<int32_t>(m_notes.size()));
  // The copy allows pasting a notation into itself, since inserting a vector's own range into it
  // is not permitted.
  std::vector<CdwTuneNote> copies = other.m_notes;
  m_notes.insert(m_notes.begin() + at, copies.begin(), copies.end());
  m_cursor = at + static_cast<int32_t>(copies.size());
  CxxTString text;
  Format(text);
  // Parse rebuilds the entries from the new text but leaves m_cursor alone, so the cursor stays
  // behind the pasted notes.
  return Parse(text);
}

bool CdwTuneNotation::MoveCursorLeft() {
  if (m_cursor <= 0) return false;
  --m_cursor;
  return true;
}

bool CdwTuneNotation::MoveCursorRight() {
  if (m_cursor >= static_cast<int32_t>(m_notes.size())) return false;
  ++m_cursor;
  return true;
}

// Common frame of the editing commands. With replaces set, selected entries are deleted first and
// the step finds the cursor where they stood. Text, start and length are written only after the
// step succeeds, so a failed command leaves the caller's values as they were, although the list
// may have changed; the next command loads it anew.
template <class Step>
bool CdwTuneNotation::Command(CxxTString& text, int32_t& start, int32_t& length, bool replaces,
                              Step step) {
  if (!SyncFromText(text, start, length)) return false;
  if (replaces && m_selCount > 0 && !DeleteSelection()) return false;
  if (!step()) return false;
  Format(text);
  GetSelection(start, length);
  return true;
}

// The empty step still rewrites the text in the form Format gives it and snaps the selection to
// whole entries.
bool CdwTuneNotation::Refresh(CxxTString& t, int32_t& s, int32_t& l) {
  return Command(t, s, l, false, [] { return true; });
}
bool CdwTuneNotation::Normalize(CxxTString& t, int32_t& s, int32_t& l) {
  return Command(t, s, l, false, [this] { return m_notes.size() <= static_cast<size_t>(kMaxNotes); });
}
bool CdwTuneNotation::MoveLeft(CxxTString& t, int32_t& s, int32_t& l) {
  return Command(t, s, l, false, [this] { return MoveCursorLeft(); });
}
bool CdwTuneNotation::MoveRight(CxxTString& t, int32_t& s, int32_t& l) {
  return Command(t, s, l, false, [this] { return MoveCursorRight(); });
}
bool CdwTuneNotation::AdvanceCursor(CxxTString& t, int32_t& s, int32_t& l) {
  return Command(t, s, l, false, [this] {
    // Takes the first entry off the selection while its right end stays: cursor 2 with 3 selected
    // becomes cursor 3 with 2. Unlike MoveRight, it succeeds at the end of the tune.
    if (m_cursor < static_cast<int32_t>(m_notes.size())) ++m_cursor;
    if (m_selCount > 0) --m_selCount;
    return true;
  });
}
bool CdwTuneNotation::ShrinkSelection(CxxTString& t, int32_t& s, int32_t& l) {
  return Command(t, s, l, false, [this] {
    if (m_selCount > 0) --m_selCount;
    return true;
  });
}
bool CdwTuneNotation::GrowSelection(CxxTString& t, int32_t& s, int32_t& l) {
  return Command(t, s, l, false, [this] {
    // Moves the right end of the selection and stops at the last entry; the cursor stays.
    if (m_cursor + m_selCount < static_cast<int32_t>(m_notes.size())) ++m_selCount;
    return true;
  });
}
bool CdwTuneNotation::ExtendLeft(CxxTString& t, int32_t& s, int32_t& l) {
  return Command(t, s, l, false, [this] {
    if (m_cursor > 0) {
      --m_cursor;
      // An existing selection grows by the entry passed over; with none, just the cursor moves.
      if (m_selCount > 0) ++m_selCount;
    }
    return true;
  });
}
bool CdwTuneNotation::SelectPreviousNote(CxxTString& t, int32_t& s, int32_t& l) {
  return Command(t, s, l, false, [this] {
    if (m_selCount == 0) {
      if (m_cursor > 0) --m_cursor;
      // At the start of the tune the cursor cannot step back, so the first entry is selected
      // instead. An existing selection is kept as it is.
      m_selCount = m_notes.empty() ? 0 : 1;
    }
    return true;
  });
}
bool CdwTuneNotation::SelectAll(CxxTString& t, int32_t& s, int32_t& l) {
  return Command(t, s, l, false, [this] {
    m_cursor = 0;
    m_selCount = static_cast<int32_t>(m_notes.size());
    return true;
  });
}
bool CdwTuneNotation::Delete(CxxTString& t, int32_t& s, int32_t& l) {
  // DeleteSelection handles the selection itself, hence replaces is false. With true, the
  // selection would go first and the step would then remove one more entry before it.
  return Command(t, s, l, false, [this] { return DeleteSelection(); });
}
bool CdwTuneNotation::InsertLetter(CxxTString& t, int32_t& s, int32_t& l, char16_t letter) {
  return Command(t, s, l, true, [this, letter] { return InsertLetterAtCursor(letter); });
}
bool CdwTuneNotation::InsertRest(CxxTString& t, int32_t& s, int32_t& l) {
  return Command(t, s, l, true, [this] { return InsertRestAtCursor(); });
}
bool CdwTuneNotation::InsertLineBreak(CxxTString& t, int32_t& s, int32_t& l) {
  return Command(t, s, l, true, [this] { return InsertLineBreakAtCursor(); });
}
bool CdwTuneNotation::SetDuration(CxxTString& t, int32_t& s, int32_t& l, const CxxTString& d) {
  return Command(t, s, l, true, [this, &d] { return SetDurationAtCursor(d); });
}
bool CdwTuneNotation::OctaveUp(CxxTString& t, int32_t& s, int32_t& l) {
  return Command(t, s, l, true, [this] { return RaiseOctaveAtCursor(); });
}
bool CdwTuneNotation::OctaveDown(CxxTString& t, int32_t& s, int32_t& l) {
  return Command(t, s, l, true, [this] { return LowerOctaveAtCursor(); });
}
bool CdwTuneNotation::Sharpen(CxxTString& t, int32_t& s, int32_t& l) {
  return Command(t, s, l, true, [this] { return ToggleSharpAtCursor(); });
}
bool CdwTuneNotation::Flatten(CxxTString& t, int32_t& s, int32_t& l) {
  return Command(t, s, l, true, [this] { return ToggleFlatAtCursor(); });
}
bool CdwTuneNotation::CopySelection(CxxTString& t, int32_t& s, int32_t& l, CdwTuneNotation& other) {
  // The selection must survive until the step, so replaces is false; without a selection the
  // command fails.
  return Command(t, s, l, false, [this, &other] { return CopyNotesTo(other); });
}
bool CdwTuneNotation::Paste(CxxTString& t, int32_t& s, int32_t& l, const CdwTuneNotation& other) {
  return Command(t, s, l, true, [this, &other] { return PasteNotes(other); });
}
