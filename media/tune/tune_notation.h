#pragma once
// Tunes as text: "header=notes", the notes tokens such as "C#₄:4", "R:2" or a line break.
// The notation parses the text into note records, writes it back in its canonical form,
// maps the edit control's selection to whole notes, performs the tune editor's commands
// and turns tunes into the one-byte-per-note form of the player and the board.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/text/tstring.h"

struct CdwTuneNote {
  CxxTString token;
  CxxTString body;
  CxxTString durationText;
  bool lineBreak = false;
  bool rest = false;
  int32_t octave = 4;
  int32_t pitchClass = 0;
  bool sharp = false;
  bool flat = false;
  int32_t duration = 4;

  // Semitones above the G below middle C: 0 is 3g, 29 is 6c.
  int32_t Index() const { return octave * 12 + pitchClass - 43 + (sharp ? 1 : 0) - (flat ? 1 : 0); }
  int32_t NaturalIndex() const { return octave * 12 + pitchClass - 43; }
};

// Pitch code x 8 + length code; rests have pitch code 30.
uint8_t CdwNoteByte(const CdwTuneNote& note);
// 1-4 give 0-3, 5-7 give 4, 8-11 give 5, 12-15 give 6, 16 gives 7.
uint8_t CdwLengthCode(int32_t duration);

class CdwTuneNotation {
 public:
  static constexpr int32_t kMaxNotes = 255;
  static constexpr size_t kMaxTextLength = 2040;
  static constexpr int32_t kSeparator = 2;

  static void SplitHeader(const CxxTString& text, CxxTString& header, CxxTString& notes);
  static CxxTString ComposeText(const CxxTString& header, const CxxTString& notes);
  static int32_t CountTokens(const CxxTString& text, bool all);

  bool Parse(const CxxTString& text);
  void Format(CxxTString& text);
  int32_t GetTotalDuration() const;
  size_t WriteNoteBytes(uint8_t* buffer, size_t capacity) const;
  // The tune's note bytes in a fresh buffer (emptied first); the count, 0 on failure.
  static size_t TextToNoteBytes(std::vector<uint8_t>& buffer, const CxxTString& text);
  static size_t TextToNoteBytesInBuffer(const CxxTString& text, uint8_t* buffer, size_t capacity);

  int32_t NoteIndexAt(int32_t position) const;
  void GetSelection(int32_t& start, int32_t& length) const;
  bool SyncFromText(const CxxTString& text, int32_t start, int32_t length);

  void Reset(const CdwTuneNote& note);
  bool GetNoteAtCursor(CdwTuneNote& out) const;
  bool FindPreviousNote(CdwTuneNote& out) const;
  bool FindNextNote(CdwTuneNote& out) const;
  bool DeleteSelection();
  bool InsertLetterAtCursor(char16_t letter);
  bool InsertRestAtCursor();
  bool InsertLineBreakAtCursor();
  bool SetDurationAtCursor(const CxxTString& text);
  bool RaiseOctaveAtCursor();
  bool LowerOctaveAtCursor();
  bool ToggleSharpAtCursor();
  bool ToggleFlatAtCursor();
  bool CopyNotesTo(CdwTuneNotation& other) const;
  bool PasteNotes(const CdwTuneNotation& other);
  bool MoveCursorLeft();
  bool MoveCursorRight();

  // The editor's commands: each re-reads the text and selection and writes both back.
  bool Refresh(CxxTString& text, int32_t& start, int32_t& length);
  bool Normalize(CxxTString& text, int32_t& start, int32_t& length);
  bool MoveLeft(CxxTString& text, int32_t& start, int32_t& length);
  bool MoveRight(CxxTString& text, int32_t& start, int32_t& length);
  bool AdvanceCursor(CxxTString& text, int32_t& start, int32_t& length);
  bool ShrinkSelection(CxxTString& text, int32_t& start, int32_t& length);
  bool GrowSelection(CxxTString& text, int32_t& start, int32_t& length);
  bool ExtendLeft(CxxTString& text, int32_t& start, int32_t& length);
  bool SelectPreviousNote(CxxTString& text, int32_t& start, int32_t& length);
  bool SelectAll(CxxTString& text, int32_t& start, int32_t& length);
  bool Delete(CxxTString& text, int32_t& start, int32_t& length);
  bool InsertLetter(CxxTString& text, int32_t& start, int32_t& length, char16_t letter);
  bool InsertRest(CxxTString& text, int32_t& start, int32_t& length);
  bool InsertLineBreak(CxxTString& text, int32_t& start, int32_t& length);
  bool SetDuration(CxxTString& text, int32_t& start, int32_t& length, const CxxTString& duration);
  bool OctaveUp(CxxTString& text, int32_t& start, int32_t& length);
  bool OctaveDown(CxxTString& text, int32_t& start, int32_t& length);
  bool Sharpen(CxxTString& text, int32_t& start, int32_t& length);
  bool Flatten(CxxTString& text, int32_t& start, int32_t& length);
  bool CopySelection(CxxTString& text, int32_t& start, int32_t& length, CdwTuneNotation& other);
  bool Paste(CxxTString& text, int32_t& start, int32_t& length, const CdwTuneNotation& other);

  const CxxTString& GetHeader() const { return m_header; }
  void SetHeader(const CxxTString& header) { m_header = header; }
  int32_t GetCursor() const { return m_cursor; }
  int32_t GetSelCount() const { return m_selCount; }
  void SetCursor(int32_t cursor, int32_t selCount) {
    m_cursor = cursor;
    m_selCount = selCount;
  }
  const std::vector<CdwTuneNote>& GetNotes() const { return m_notes; }
  std::vector<CdwTuneNote>& Notes() { return m_notes; }

 private:
  template <class Step>
  bool Command(CxxTString& text, int32_t& start, int32_t& length, bool replaces, Step step);
  bool InsertAtCursor(const CdwTuneNote& note);
  CdwTuneNote* NoteBeforeCursor();

  CxxTString m_header;
  int32_t m_cursor = 0;
  int32_t m_selCount = 0;
  std::vector<CdwTuneNote> m_notes;
};
