// A tune device's notes reach the board through the parser the program installs.
#include "app/logic/tune_parser.h"

#include <gtest/gtest.h>

#include <vector>

#include "boards/faces/face_mb.h"
#include "boards/tests/faces/mb_scene.h"
#include "link/state_data.h"
#include "media/tune/tune_notation.h"
#include "scene/devices/onoff_outputs.h"
#include "scene/values/device_value.h"

namespace {

// Checks that a piezo tune's text arrives in the board state as the bytes the notation converter
// makes of it. With the parser installed, WriteOutputs leads to the SendOutputs override, which
// keeps the pin text and its length for the comparison.
class NotesFace final : public CmbFaceMB {
 public:
  bool SendOutputs(CmbStateData& state) override {
    notes = state.PinText();
    length = state.body.pinTextLength;
    return true;
  }
  std::vector<uint8_t> notes;
  // Starts at -1, which no byte count can equal.
  int32_t length = -1;
};

TEST(TuneParser, APiezoTuneReachesTheBoardAsItsNoteBytes) {
  const CmbTuneParser before = AppInstallTuneParser();
  const char16_t* tunes[] = {u"C D E", u"Tune=C#₄ B♭₃:8 R:2 G₅:16"};
  for (const char16_t* tune : tunes) {
    MbScene scene;
    auto* piezo = scene.Add<CsdPiezoTune>(CsoTypePiezoTune, 72, 0);
    CsdDeviceValue value;
    value.SetNumberAndText(1, 120, tune);
    piezo->SetValue(value);
    NotesFace face;
    ASSERT_TRUE(face.WriteOutputs(nullptr));
    std::vector<uint8_t> expected;
    CdwTuneNotation::TextToNoteBytes(expected, CxxTString(tune));
    // Two empty lists would compare equal, so the expected bytes must exist first.
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(face.notes, expected);
    EXPECT_EQ(face.length, static_cast<int32_t>(expected.size()));
  }
  CmbSetTuneParser(before);
}

}  // namespace
