// Tune notation: the grammar, the canonical text, note bytes and the editor's commands.
#include <gtest/gtest.h>

#include "media/tune/tune_notation.h"

namespace {

CxxTString T(const char16_t* s) {
  return CxxTString(s);
}

TEST(TuneNotation, AHeaderAndThreeNotesParseAndFormatCanonically) {
  CdwTuneNotation n;
  // The text before "=" is the header. D and E state no octave or duration and take both from the
  // first note.
  ASSERT_TRUE(n.Parse(T(u"Tune=C₄:4 D E")));
  EXPECT_EQ(n.GetHeader(), T(u"Tune"));
  ASSERT_EQ(n.GetNotes().size(), 3u);
  // Pitch classes count semitones up from C.
  const int32_t classes[] = {0, 2, 4};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(n.GetNotes()[i].octave, 4);
    EXPECT_EQ(n.GetNotes()[i].duration, 4);
    EXPECT_EQ(n.GetNotes()[i].pitchClass, classes[i]);
  }
  CxxTString text;
  n.Format(text);
  // The canonical text puts two spaces after each token and leaves out an octave or duration that
  // equals the one carried forward, so D and E stay bare.
  EXPECT_EQ(text, T(u"Tune=  C₄:4  D  E  "));
}

TEST(TuneNotation, TokensAreReadByTheGrammar) {
  struct Case {
    const char16_t* text;
    bool ok;
    int32_t octave, pitchClass, duration;
    bool sharp, flat, rest;
  };
  // The pitch class belongs to the letter alone; the accidental is kept in its own flag, so B flat
  // still has class 11. A sharp may stand before or after the octave. Without a stated value the
  // octave and the duration are both 4. Durations 0 and 17 are refused, 16 is accepted, and an
  // empty text is a valid tune without notes.
  const Case cases[] = {
      {u"C#₄", true, 4, 0, 4, true, false, false},
      {u"C₄#", true, 4, 0, 4, true, false, false},
      {u"B♭₃:8", true, 3, 11, 8, false, true, false},
      {u"G₅:16", true, 5, 7, 16, false, false, false},
      {u"R:2", true, 4, 0, 2, false, false, true},
      {u"Rest", false, 0, 0, 0, false, false, false},  // bodies have at most 3 characters
      {u"C:17", false, 0, 0, 0, false, false, false},
      {u"C:0", false, 0, 0, 0, false, false, false},
      {u"H", false, 0, 0, 0, false, false, false},
      {u"", true, 0, 0, 0, false, false, false},
  };
  for (const Case& c : cases) {
    CdwTuneNotation n;
    EXPECT_EQ(n.Parse(T(c.text)), c.ok) << CxxTString(c.text).ToStdStringUtf8();
    // A refused or empty text has no first note to look at.
    if (!c.ok || n.GetNotes().empty()) continue;
    const CdwTuneNote& note = n.GetNotes()[0];
    EXPECT_EQ(note.octave, c.octave);
    EXPECT_EQ(note.pitchClass, c.pitchClass);
    EXPECT_EQ(note.duration, c.duration);
    EXPECT_EQ(note.sharp, c.sharp);
    EXPECT_EQ(note.flat, c.flat);
    EXPECT_EQ(note.rest, c.rest);
  }
}

TEST(TuneNotation, OctaveAndDurationCarryFromTokenToToken) {
  CdwTuneNotation n;
  // The line break is an entry of its own in the note list, which makes five entries from four
  // notes. Octave 3 and duration 2 carry across it or past it: G takes its duration from E, and A
  // takes its octave from G.
  ASSERT_TRUE(n.Parse(T(u"  E₅:2  F  \r\n  G₃  A:8  ")));
  ASSERT_EQ(n.GetNotes().size(), 5u);
  EXPECT_EQ(n.GetNotes()[1].octave, 5);
  EXPECT_EQ(n.GetNotes()[1].duration, 2);
  EXPECT_TRUE(n.GetNotes()[2].lineBreak);
  EXPECT_EQ(n.GetNotes()[4].octave, 3);
  EXPECT_EQ(n.GetNotes()[4].duration, 8);
  // The line break adds no time, although it stands in the list.
  EXPECT_EQ(n.GetTotalDuration(), 2 + 2 + 2 + 8);
  // The flag decides whether line breaks are counted along with the notes.
  EXPECT_EQ(CdwTuneNotation::CountTokens(T(u"E F \r\n G"), true), 4);
  EXPECT_EQ(CdwTuneNotation::CountTokens(T(u"E F \r\n G"), false), 3);
  CxxTString text;
  n.Format(text);
  EXPECT_EQ(text, T(u"  E₅:2  F  \r\n  G₃  A:8  "));
  CdwTuneNotation again;
  ASSERT_TRUE(again.Parse(text));
  EXPECT_TRUE(again.GetNotes()[2].lineBreak) << "a written line break reads back";
}

TEST(TuneNotation, NoteBytesCarryPitchAndLengthCodes) {
  struct Case {
    int32_t duration;
    uint8_t code;
  };
  // Several durations share a code: 5 and 7 both give 4, 8 and 11 give 5, 12 and 15 give 6. The
  // byte form is therefore coarser than the text, and the exact duration cannot be read back from
  // it.
  const Case lengths[] = {{1, 0}, {4, 3}, {5, 4}, {7, 4}, {8, 5}, {11, 5}, {12, 6}, {15, 6}, {16, 7}};
  for (const Case& c : lengths) EXPECT_EQ(CdwLengthCode(c.duration), c.code) << c.duration;
  std::vector<uint8_t> bytes;
  // A note byte is pitch * 8 + length code, with pitch counted in semitones from 3g = 0. The line
  // break yields no byte, so six entries give five bytes. A inherits octave 3 and duration 1,
  // hence pitch 2 and code 0.
  ASSERT_EQ(CdwTuneNotation::TextToNoteBytes(bytes, T(u"G₃:1 \r\n A R:16 C₆:4 C₇")), 5u);
  EXPECT_EQ(bytes[0], 0 * 8 + 0);
  EXPECT_EQ(bytes[1], 2 * 8 + 0);   // 3a, 220 Hz
  EXPECT_EQ(bytes[2], 30 * 8 + 7);  // rest
  // 6c lies 29 semitones above 3g and is the highest pitch; the next code, 30, means a rest.
  // Without the clamp 7c would run into codes that are not notes.
  EXPECT_EQ(bytes[3], 29 * 8 + 3);
  EXPECT_EQ(bytes[4], 29 * 8 + 3);  // above the range: clamped
  // A text that does not parse must also clear the bytes left by the previous call.
  EXPECT_EQ(CdwTuneNotation::TextToNoteBytes(bytes, T(u"H")), 0u);
  EXPECT_TRUE(bytes.empty());
  uint8_t small[2];
  // The result is the number of bytes written, not the number the three notes would need.
  EXPECT_EQ(CdwTuneNotation::TextToNoteBytesInBuffer(T(u"C D E"), small, 2), 2u);
}

TEST(TuneNotation, SelectionsMapToWholeNotes) {
  CdwTuneNotation n;
  ASSERT_TRUE(n.Parse(T(u"  C₄:4  D  E  ")));  // tokens of 4, 1 and 1 characters
  // The index is a gap between notes, not a note. Up to the first character of a token the gap
  // before it is meant, and after that the gap behind it: C starts at 2, so 2 gives 0 and 3 gives
  // 1. Positions past the end give the note count.
  EXPECT_EQ(n.NoteIndexAt(0), 0);
  EXPECT_EQ(n.NoteIndexAt(2), 0);
  EXPECT_EQ(n.NoteIndexAt(3), 1);
  EXPECT_EQ(n.NoteIndexAt(8), 1);
  EXPECT_EQ(n.NoteIndexAt(9), 2);
  EXPECT_EQ(n.NoteIndexAt(100), 3);
  n.SetCursor(1, 1);
  int32_t start = 0, length = 0;
  n.GetSelection(start, length);
  // Characters 6 to 9 are the two spaces before D, the letter itself and one space after it.
  EXPECT_EQ(start, 6);
  EXPECT_EQ(length, 4);
}

TEST(TuneNotation, LettersTypedTogetherBecomeSeparateNotes) {
  CdwTuneNotation n;
  CxxTString text = T(u"CDE");
  int32_t start = 3, length = 0;
  ASSERT_TRUE(n.Refresh(text, start, length));
  EXPECT_EQ(n.GetNotes().size(), 3u);
  EXPECT_EQ(text, T(u"  C₄:4  D  E  "));
  // Typed after a canonical tune, the cursor lands after the new notes.
  CxxTString more = T(u"  C₄:4  DE");
  // Position 10 is the end of the text, behind "DE". The cursor counts notes, so splitting the two
  // letters moves it to 3.
  start = 10;
  ASSERT_TRUE(n.Refresh(more, start, length));
  EXPECT_EQ(n.GetCursor(), 3);
}

TEST(TuneNotation, InsertedLettersFollowThePreviousNote) {
  struct Case {
    const char16_t* before;
    char16_t letter;
    int32_t octave;
  };
  // The new letter takes the octave that brings it closest to the previous note: B after 4c is 3b,
  // one semitone down, rather than 4b, eleven up. G after 6c is 5g, five semitones down. With no
  // previous note the octave is 4.
  const Case cases[] = {{u"  C₄  ", u'B', 3}, {u"  B₄  ", u'C', 5}, {u"  C₆  ", u'G', 5}, {u"", u'A', 4}};
  for (const Case& c : cases) {
    CdwTuneNotation n;
    CxxTString text = T(c.before);
    int32_t start = static_cast<int32_t>(text.GetLength()), length = 0;
    ASSERT_TRUE(n.InsertLetter(text, start, length, c.letter));
    EXPECT_EQ(n.GetNotes().back().octave, c.octave) << CxxTString(c.before).ToStdStringUtf8();
  }
}

TEST(TuneNotation, CommandsRefuseAtTheLimits) {
  CdwTuneNotation n;
  CxxTString e = T(u"  E₄  ");
  // Position 10 lies past the end of these short texts, which puts the cursor behind the last
  // note. Without a selection the command acts on the note before the cursor.
  int32_t s = 10, l = 0;
  EXPECT_FALSE(n.Sharpen(e, s, l)) << "E has no sharp";
  // A refused command must leave the text as it was.
  EXPECT_EQ(e, T(u"  E₄  "));
  CxxTString g = T(u"  G₃  ");
  s = 10;
  EXPECT_FALSE(n.Flatten(g, s, l)) << "3g is the lowest note";
  EXPECT_FALSE(n.OctaveDown(g, s, l));
  CxxTString c6 = T(u"  C₆  ");
  s = 10;
  EXPECT_FALSE(n.OctaveUp(c6, s, l));
  CxxTString f = T(u"  F₄  ");
  s = 10;
  ASSERT_TRUE(n.Sharpen(f, s, l));
  // A successful command rewrites the text canonically, so the implied duration 4 now appears.
  EXPECT_EQ(f, T(u"  F#₄:4  "));
  s = 10;
  EXPECT_FALSE(n.Flatten(f, s, l)) << "F has no flat";
  CxxTString a = T(u"  A#₄  ");
  s = 10;
  ASSERT_TRUE(n.Flatten(a, s, l));
  EXPECT_EQ(a, T(u"  A♭₄:4  ")) << "a flat replaces the sharp";
  s = 10;
  ASSERT_TRUE(n.Flatten(a, s, l));
  EXPECT_EQ(a, T(u"  A₄:4  "));
  CxxTString d = T(u"  D  ");
  s = 10;
  EXPECT_FALSE(n.SetDuration(d, s, l, T(u"17")));
  ASSERT_TRUE(n.SetDuration(d, s, l, T(u"8")));
  EXPECT_EQ(d, T(u"  D₄:8  "));
  // The text holds nothing but spaces, so its length is the reason for the refusal, not a bad
  // token.
  CxxTString tooLong(std::u16string(2041, u' '));
  s = 0;
  EXPECT_FALSE(n.Refresh(tooLong, s, l));
  CxxTString bad = T(u"C x");
  EXPECT_FALSE(n.Refresh(bad, s, l));
  EXPECT_EQ(bad, T(u"C x"));
}

TEST(TuneNotation, DeletingSelectingCopyingAndPasting) {
  CdwTuneNotation n;
  CxxTString text = T(u"C D E F");
  int32_t s = 0, l = 0;
  ASSERT_TRUE(n.SelectAll(text, s, l));
  EXPECT_EQ(n.GetSelCount(), 4);
  CdwTuneNotation clip;
  ASSERT_TRUE(n.CopySelection(text, s, l, clip));
  EXPECT_EQ(clip.GetNotes().size(), 4u);
  // Backspace at the end removes the last note.
  s = static_cast<int32_t>(text.GetLength());
  l = 0;
  // With nothing selected, the note before the cursor goes.
  ASSERT_TRUE(n.Delete(text, s, l));
  EXPECT_EQ(n.GetNotes().size(), 3u);
  // Four notes are pasted behind the remaining three, and the cursor moves behind the last pasted
  // one.
  ASSERT_TRUE(n.Paste(text, s, l, clip));
  EXPECT_EQ(n.GetNotes().size(), 7u);
  EXPECT_EQ(n.GetCursor(), 7);
  s = 0;
  l = 0;
  EXPECT_FALSE(n.Delete(text, s, l)) << "nothing before the cursor";
  EXPECT_FALSE(n.MoveLeft(text, s, l));
  ASSERT_TRUE(n.MoveRight(text, s, l));
  EXPECT_EQ(n.GetCursor(), 1);
}

TEST(TuneNotation, NoMoreThan255NotesThroughTheCommands) {
  CdwTuneNotation n;
  CdwTuneNote note;
  // Leaves one note in the tune, which is why the loop starts at 1 and ends with 255.
  n.Reset(note);
  for (int i = 1; i < 255; ++i) ASSERT_TRUE(n.InsertRestAtCursor());
  EXPECT_FALSE(n.InsertRestAtCursor());
  EXPECT_FALSE(n.InsertLetterAtCursor(u'C'));
  // Line breaks take a place in the list and so count towards the limit.
  EXPECT_FALSE(n.InsertLineBreakAtCursor());
  CdwTuneNotation two;
  two.Reset(note);
  EXPECT_FALSE(n.PasteNotes(two));
}

}  // namespace

#include "media/tune/stave.h"

namespace {

CdwPackedNote Packed(const char16_t* token) {
  CdwTuneNotation n;
  EXPECT_TRUE(n.Parse(CxxTString(token)));
  // With at(), a token that gave no note throws instead of reading outside the list.
  return CdwPackNote(n.GetNotes().at(0));
}

TEST(TuneStave, NotesChooseTheirPictureAndStep) {
  struct Case {
    const char16_t* token;
    int32_t index;
    int32_t step;
    const char16_t* picture;
  };
  // The step counts letters up from 3g, and accidentals do not change it: 4c is 3 and 6c is 17.
  // Each length has a block of 19 pictures, so the index is 19 * block + step: 4c with duration 2
  // is 19 + 3 = 22, and 6c with duration 16 is 76 + 17 = 93. The rest of duration 16 follows at
  // 94, although it is drawn at step 7.
  const Case cases[] = {
      {u"G₃:1", 0, 0, u"s3g.png"},   {u"C₄:2", 22, 3, u"q4c.png"},
      {u"C#₄:4", 41, 3, u"c4c.png"}, {u"D♭₅:8", 68, 11, u"m5d.png"},
      {u"C₆:16", 93, 17, u"o6c.png"}, {u"R:16", 94, 7, u"ore.png"},
  };
  // Just fits a name such as "s3g.png": seven characters and the terminating zero.
  char16_t name[8];
  for (const Case& c : cases) {
    CdwPackedNote p = Packed(c.token);
    EXPECT_EQ(CdwStave::PictureIndex(p), c.index) << CxxTString(c.token).ToStdStringUtf8();
    EXPECT_EQ(CdwStave::VerticalStep(p), c.step);
    EXPECT_EQ(std::u16string(CdwStave::NotePictureName(c.index, name)), c.picture);
  }
  // A line break is a packed note too, but it has nothing to draw.
  EXPECT_EQ(CdwStave::PictureIndex(Packed(u"\r\n")), -1);
  EXPECT_EQ(CdwStave::PictureIndex(Packed(u"C₇")), -1) << "no picture above 6c";
  // Besides 3, 6 and 12, which are one and a half times a plain length, the uneven durations 7 and
  // 15 count as dotted.
  for (int32_t d : {3, 6, 7, 12, 15}) EXPECT_TRUE(CdwStave::IsDotted(d)) << d;
  for (int32_t d : {1, 2, 4, 8, 16}) EXPECT_FALSE(CdwStave::IsDotted(d)) << d;
}

TEST(TuneStave, APackedNoteKeepsNineCharactersOfEachText) {
  CdwTuneNote note;
  note.token = CxxTString(u"ABCDEFGHIJKL");
  note.duration = 12;
  CdwPackedNote p = CdwPackNote(note);
  // The array is read up to its terminating zero, so this also checks that the shortened text is
  // terminated.
  EXPECT_EQ(std::u16string(p.token), u"ABCDEFGHI");
  EXPECT_EQ(p.duration, 12);
}

}  // namespace
