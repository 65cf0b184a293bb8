/*
 * Draws one note beside a treble clef from ready-made pictures, picking the note picture by length
 * and pitch. CdwPackNote turns a tune note into a fixed-size record, PictureIndex maps that record
 * to a slot in the picture table, and Draw paints clef, note, accidental and dot in that order.
 * The pictures form one global set shared by the static methods: Draw loads it on first use, and
 * after FreePictures a later Draw shows just the background and frame.
 */
#include "media/tune/stave.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "base/files/file_spec.h"
#include "media/items/media.h"
#include "media/picture/drawing_context.h"
#include "media/tune/tune_notation.h"

namespace {

constexpr char16_t kSymbols[] = u"sqcmo";
// Indexed by duration 1 to 16; the blank fills slot 0, which PictureIndex rejects beforehand.
// Duration 6 gives c, the third entry of kSymbols.
constexpr char16_t kSymbolOfDuration[] = u" sqqccccmmmmmmmmo";
constexpr char16_t kPairs[] = u"3g3a3b4c4d4e4f4g4a4b5c5d5e5f5g5a5b6cre";
constexpr char16_t kNatural[] = u"ccddeffggaab";
constexpr int32_t kPairCount = 19;

struct Pictures {
  bool loaded = false;
  CaaMedia* clef = nullptr;
  CaaMedia* dot = nullptr;
  CaaMedia* sharp = nullptr;
  CaaMedia* flat = nullptr;
  CaaMedia* notes[CdwStave::kNotePictures] = {};
};
Pictures g_pictures;

// The position of the note's pair in the pair list, -1 when it is not there.
int32_t PairPosition(const CdwPackedNote& note) {
  std::u16string pair;
  if (note.rest) {
    pair = u"re";
  } else {
    if (note.octave < 0 || note.octave > 9 || note.pitchClass < 0 || note.pitchClass > 11) return -1;
    pair += static_cast<char16_t>(u'0' + note.octave);
    pair += kNatural[note.pitchClass];
  }
  // The result is a character offset, twice the pair number: 4c is found at 6 and is pair 3.
  // Accidentals play no part, since kNatural gives pitch classes 0 and 1 the same letter.
  size_t at = std::u16string(kPairs).find(pair);
  if (at == std::u16string::npos || at % 2) return -1;
  return static_cast<int32_t>(at);
}

// The slot must hold 10 units: longer text is cut after 9, which leaves room for the closing zero.
void Copy9(char16_t* slot, const CxxTString& text) {
  size_t n = std::min<size_t>(text.GetLength(), 9);
  std::memcpy(slot, text.c_str(), n * sizeof(char16_t));
  slot[n] = 0;
}

CaaMedia* LoadTunePicture(const char16_t* name) {
  CxxFileSpec spec;
  spec.SetModuleFile(nullptr, u"tune", name, nullptr);
  return CaaMedia::NewFromFile(spec, true, false);
}

void DrawPicture(CaaMedia* media, CaaDC& dc, const RECT& r) {
  if (media && media->GetFormat()) media->GetFormat()->DrawSimple(dc, r, false);
}

RECT Moved(const RECT& r, int32_t dy) {
  return RECT{r.left, r.top + dy, r.right, r.bottom + dy};
}

}  // namespace

CdwPackedNote CdwPackNote(const CdwTuneNote& note) {
  CdwPackedNote p;
  Copy9(p.token, note.token);
  Copy9(p.body, note.body);
  Copy9(p.durationText, note.durationText);
  p.lineBreak = note.lineBreak;
  p.rest = note.rest;
  p.octave = note.octave;
  p.pitchClass = note.pitchClass;
  p.sharp = note.sharp;
  p.flat = note.flat;
  p.duration = note.duration;
  return p;
}

bool CdwStave::IsDotted(int32_t d) {
  return d == 3 || d == 6 || d == 7 || (d >= 12 && d <= 15);
}

int32_t CdwStave::PictureIndex(const CdwPackedNote& note) {
  if (note.lineBreak || note.duration < 1 || note.duration > 16) return -1;
  int32_t pair = PairPosition(note);
  if (pair < 0) return -1;
  // Pictures are grouped by symbol, 19 pairs to a group. Duration 6 at pitch 4c is symbol 2 and
  // pair 3, so the index is 2 * 19 + 3 = 41.
  int32_t symbol =
      static_cast<int32_t>(std::u16string(kSymbols).find(kSymbolOfDuration[note.duration]));
  return symbol * kPairCount + pair / 2;
}

int32_t CdwStave::VerticalStep(const CdwPackedNote& note) {
  if (PictureIndex(note) < 0) return -1;
  return note.rest ? 7 : PairPosition(note) / 2;
}

// The buffer needs 8 units, three for the name and five for the ending with its zero. The index is
// not checked; 41 gives "c4c.png".
const char16_t* CdwStave::NotePictureName(int32_t index, char16_t* buffer) {
  int32_t symbol = index / kPairCount, pair = index % kPairCount;
  buffer[0] = kSymbols[symbol];
  buffer[1] = kPairs[pair * 2];
  buffer[2] = kPairs[pair * 2 + 1];
  std::memcpy(buffer + 3, u".png", 5 * sizeof(char16_t));
  return buffer;
}

void CdwStave::LoadPictures() {
  if (g_pictures.loaded) return;
  // Set before the loading, so the files are tried once and a picture that failed is not retried
  // on the next Draw.
  g_pictures.loaded = true;
  g_pictures.clef = LoadTunePicture(u"treble clef.png");
  g_pictures.dot = LoadTunePicture(u"stave_dot.svg");
  g_pictures.sharp = LoadTunePicture(u"stave_sharp.svg");
  g_pictures.flat = LoadTunePicture(u"stave_flat.svg");
  char16_t name[8];
  for (int32_t i = 0; i < kNotePictures; ++i)
    g_pictures.notes[i] = LoadTunePicture(NotePictureName(i, name));
}

void CdwStave::FreePictures() {
  // Once freed at exit the pictures are not loaded again.
  delete g_pictures.clef;
  delete g_pictures.dot;
  delete g_pictures.sharp;
  delete g_pictures.flat;
  for (CaaMedia*& m : g_pictures.notes) {
    delete m;
    m = nullptr;
  }
  g_pictures.clef = g_pictures.dot = g_pictures.sharp = g_pictures.flat = nullptr;
}

bool CdwStave::Draw(const CdwPackedNote* note, CaaDC& dc, const RECT& rect) {
  LoadPictures();
  dc.FillRect(rect, RGB(255, 255, 255));
  const int32_t w = 90, h = 125;
  int32_t left = rect.left + (rect.right - rect.left - w) / 2;
  int32_t top = rect.top + (rect.bottom - rect.top - h) / 2;
  RECT box{left, top, left + w, top + h};
  RECT clef{left, top, left + 40, top + h};
  DrawPicture(g_pictures.clef, dc, clef);
  int32_t index = note ? PictureIndex(*note) : -1;
  if (index >= 0) {
    RECT noteRect{left + 40, top, left + w, top + h};
    DrawPicture(g_pictures.notes[index], dc, noteRect);
    // Shift per step as a share of the box height, negative because y grows downwards. At about
    // -0.0327, step 3 moves the sign up 12 pixels and step 17 moves it up 69.
    const float k = (0.18f - 0.736f) / 17.0f;
    int32_t step = VerticalStep(*note);
    if (note->sharp || note->flat)
      DrawPicture(note->sharp ? g_pictures.sharp : g_pictures.flat, dc,
                  Moved(box, static_cast<int32_t>(step * k * h)));
    if (IsDotted(note->duration)) {
      // Odd steps lie on a stave or ledger line, so the dot is rounded up into the space above:
      // step 3 becomes 4, while 4 stays.
      int32_t even = (step + 1) / 2 * 2;
      DrawPicture(g_pictures.dot, dc, Moved(box, static_cast<int32_t>(even * k * h)));
    }
  }
  dc.FrameRect(rect, 1, RGB(192, 192, 192));
  return true;
}
