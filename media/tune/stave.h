#pragma once
// One note drawn on a small treble stave, with the clef, note, accidental and dot
// pictures of the program's "tune" folder.
#include <cstdint>

#include "platform/gdi/gdi_types.h"

class CaaDC;
struct CdwTuneNote;

// A note handed to the stave: three texts in fixed slots, then the note's fields.
struct CdwPackedNote {
  char16_t token[10] = {};
  char16_t body[10] = {};
  char16_t durationText[10] = {};
  int32_t lineBreak = 0;
  int32_t rest = 0;
  int32_t octave = 4;
  int32_t pitchClass = 0;
  int32_t sharp = 0;
  int32_t flat = 0;
  int32_t duration = 4;
};
static_assert(sizeof(CdwPackedNote) == 88);

CdwPackedNote CdwPackNote(const CdwTuneNote& note);

class CdwStave {
 public:
  static constexpr int32_t kNotePictures = 95;

  // -1 for a line break, a duration outside 1..16 or a pitch the pictures do not cover.
  static int32_t PictureIndex(const CdwPackedNote& note);
  // 7 for a rest, else 0 for 3g up to 17 for 6c; -1 without a picture.
  static int32_t VerticalStep(const CdwPackedNote& note);
  static bool IsDotted(int32_t duration);
  // "s3g.png" ... "ore.png" for index 0..94.
  static const char16_t* NotePictureName(int32_t index, char16_t* buffer);

  static bool Draw(const CdwPackedNote* note, CaaDC& dc, const RECT& rect);
  static void LoadPictures();
  static void FreePictures();
};
