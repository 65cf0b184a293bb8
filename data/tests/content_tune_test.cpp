// The tune folder: every picture the stave and the tune pads load is there, and the stave
// pictures agree with where the stave places them: a note's head, its sharp and its dot all
// sit on the note's own line or space.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "base/persist/class_startup.h"
#include "base/routines/modules.h"
#include "base/routines/native_path.h"
#include "data/tests/picture_score.h"
#include "media/items/media.h"
#include "media/picture/drawing_context.h"
#include "media/tune/stave.h"
#include "platform/gdi/gdi.h"

namespace {

namespace fs = std::filesystem;

fs::path ProgramFolder() {
  const char* dir = std::getenv("KORVANE_PROGRAM_DIR");
  return fs::path(dir ? dir : "../../build/test/bin");
}

// The tune pads in the order the tune dialog binds them.
const char16_t* const kPads[] = {
    u"pad_c.svg",  u"pad_d.svg",  u"pad_e.svg",    u"pad_f.svg",    u"pad_g.svg",     u"pad_a.svg",
    u"pad_b.svg",  u"pad_rest.svg", u"pad_1.svg",  u"pad_2.svg",    u"pad_3.svg",     u"pad_4.svg",
    u"pad_6.svg",  u"pad_8.svg",  u"pad_12.svg",   u"pad_16.svg",   u"pad_down.svg",  u"pad_up.svg",
    u"pad_flat.svg", u"pad_sharp.svg", u"pad_del.svg", u"pad_ret.svg"};

class Tune : public ::testing::Test {
 protected:
  void SetUp() override {
    CxxRegisterPersistentClasses({&CaaOfferMediaClasses});
    // The stave finds its pictures beside the program.
    program_ = AaModuleCreate(AaSystemPath((ProgramFolder() / "korvane").string()));
    AaSetProgramInstance(program_);
  }
  void TearDown() override {
    CdwStave::FreePictures();
    AaSetProgramInstance(nullptr);
    AaModuleDestroy(program_);
    CxxUnregisterPersistentClasses();
  }

  static bool Loads(const std::u16string& name) {
    CxxFileSpec spec;
    spec.SetModuleFile(nullptr, u"tune", name.c_str(), nullptr);
    CaaMedia* item = CaaMedia::NewFromFile(spec, true, false);
    const bool ok = item && item->GetFormat();
    delete item;
    return ok;
  }

  HMODULE program_ = nullptr;
};

TEST_F(Tune, EveryStavePictureAndPadIsThere) {
  for (const char16_t* name : {u"treble clef.png", u"stave_dot.svg", u"stave_sharp.svg", u"stave_flat.svg"})
    EXPECT_TRUE(Loads(name)) << fs::path(std::u16string(name)).string();
  char16_t buffer[8];
  for (int32_t i = 0; i < CdwStave::kNotePictures; ++i)
    EXPECT_TRUE(Loads(CdwStave::NotePictureName(i, buffer))) << i;
  for (const char16_t* pad : kPads) EXPECT_TRUE(Loads(pad)) << fs::path(std::u16string(pad)).string();
}

constexpr int kW = 120, kH = 160;

cairo_surface_t* Stave(const CdwPackedNote* note) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kW, kH);
  HDC hdc = GdiCreateSurfaceDC(s, 96, 0);
  CaaDC dc(hdc);
  CdwStave::Draw(note, dc, RECT{0, 0, kW, kH});
  GdiFlush();
  DeleteDC(hdc);
  cairo_surface_flush(s);
  return s;
}

// The mean row of the pixels that differ between two drawings within columns x0..x1, or -1.
double DifferenceRow(cairo_surface_t* a, cairo_surface_t* b, int x0, int x1) {
  double sum = 0;
  int n = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = x0; x <= x1; ++x)
      if (data_test::Pixel(a, x, y) != data_test::Pixel(b, x, y)) sum += y, ++n;
  return n ? sum / n : -1;
}

// The middle row of the longest run of black pixels down column x: a note head is several
// rows high, a stave line one.
double HeadRow(cairo_surface_t* s, int x) {
  int best = 0, bestStart = -1, run = 0;
  for (int y = 0; y < kH; ++y) {
    const uint32_t p = data_test::Pixel(s, x, y);
    const bool black = ((p >> 16) & 0xFF) < 24 && ((p >> 8) & 0xFF) < 24 && (p & 0xFF) < 24;
    run = black ? run + 1 : 0;
    if (run > best) best = run, bestStart = y - run + 1;
  }
  return best >= 3 ? bestStart + (best - 1) / 2.0 : -1;
}

TEST_F(Tune, NotesSharpsAndDotsSitOnTheNotesLine) {
  // The stave's box is 90 x 125, centred; its note picture starts 40 to the right.
  const int left = (kW - 90) / 2, top = (kH - 125) / 2;
  const double pixelsPerStep = (0.736 - 0.18) / 17 * 125;
  struct Case {
    int32_t octave, pitchClass, step;
  };
  // E, G, C, F on the stave's lines and spaces (pitch classes from C = 0).
  const Case cases[] = {{4, 4, 5}, {4, 7, 7}, {5, 0, 10}, {5, 5, 13}, {4, 9, 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    CdwPackedNote note;
    note.octave = c.octave, note.pitchClass = c.pitchClass, note.duration = 4;
    ASSERT_EQ(CdwStave::VerticalStep(note), c.step);
    // Where the stave draws the step-0 note, less the steps above it.
    const double head = top + 104 - c.step * pixelsPerStep;
    cairo_surface_t* plain = Stave(&note);
    // Down the middle of the head, clear of the stem.
    EXPECT_NEAR(HeadRow(plain, left + 40 + 21), head, 1.5);
    note.sharp = 1;
    cairo_surface_t* sharp = Stave(&note);
    EXPECT_NEAR(DifferenceRow(plain, sharp, left, left + 90), head, 3.5) << "sharp";
    note.sharp = 0, note.duration = 6;
    cairo_surface_t* dotted = Stave(&note);
    const double dot = top + 104 - (c.step + 1) / 2 * 2 * pixelsPerStep;
    EXPECT_NEAR(DifferenceRow(plain, dotted, left, left + 90), dot, 3.5) << "dot";
    for (cairo_surface_t* s : {plain, sharp, dotted}) cairo_surface_destroy(s);
  }
}

}  // namespace
