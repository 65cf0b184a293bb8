// The validator of a received image: it takes every compiled image and refuses each kind
// of damage, also when the damage is sealed with fresh check bytes.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "flowchart/sentences/line_parts.h"
#include "link/image/tests/image_test_support.h"
#include "scene/devices/gates.h"
#include "scene/devices/led_display.h"
#include "scene/devices/motors.h"
#include "scene/devices/onoff_outputs.h"
#include "scene/devices/radio.h"
#include "scene/devices/switch_inputs.h"

namespace {

// A program with a record in every table and texts of both forms.
class RichProgram {
 public:
  // The number beside each device is its index in the compiled device table, which follows
  // creation order, and the damage cases address records by these numbers. Adding or moving a
  // device shifts them, so new ones go at the end and the cases that use 9 as the first bad index
  // change too.
  RichProgram() {
    auto* sw = p.Add<CsdSwitch>(CsoTypeSwitch, 4);                // 0
    auto* gate = p.Add<CsdGate>(CsoTypeGate, 44);                 // 1
    gate->AddInput(sw);
    auto* leds = p.Add<CsdLEDs>(CsoTypeLEDs, 67);                 // 2
    auto* tx = p.Add<CsdMRadioTX>(CsoTypeRadioTX, 91);            // 3
    auto* piezo = p.Add<CsdPiezoTune>(CsoTypePiezoTune, 72);      // 4
    auto* left = p.Add<CsdMotor>(CsoTypeMotor, 39);               // 5
    auto* right = p.Add<CsdMotor>(CsoTypeMotor, 40);              // 6
    auto* buggy = p.Add<CsdBuggy>(CsoTypeBuggy, 41);              // 7
    buggy->References().Add(left);
    buggy->References().Add(right);
    auto* rx = p.Add<CsdMRadioRX>(CsoTypeRadioRX, 92);            // 8
    rx->SetNamedValuesOnly(true);
    rx->SetValueName(u"t");
    CsmModule* m = p.Module(1);
    // The sentence table runs through the modules in order: this line is sentence 0, the kind 15
    // line added below is sentence 1, and the first line of the second module is sentence 2.
    CsmLine* line = m->GetLineAt(0);
    line->StartCondition().SetOp(CsmOpFirst);
    line->StartCondition().GetCondition(0)->SetKind(CsmKindInput);
    line->StartCondition().GetCondition(0)->SetDevice(sw);
    // Targets become output records in the order they are added: LEDs 0, radio 1, tune 2, buggy 3.
    // The output cases rely on the first three.
    line->Outputs().AddTarget(leds);
    line->Outputs().AddTarget(tx)->Value().SetText(u"a|b");
    line->Outputs().AddTarget(piezo)->Value().SetNumberAndText(1, 100, u"C D E");
    line->Outputs().AddTarget(buggy);
    CsmLineSetter& set = Program::Sentence(m, 15)->SetterPart();
    set.m_valueMode = 3;
    set.m_text = u"word";
    // The second module calls the first, so sentence 2 holds a called module. With two modules, 2
    // is the lowest index that must be refused.
    Program::Sentence(p.Module(6), 6)->CallPart().m_target = m;
    // A failed compile leaves the image empty and the reason in p.error, so each test asserts that
    // the image is not empty before it uses it.
    image = p.Compile();
  }

  Program p;
  std::vector<uint8_t> image;
};

// New check bytes over the damaged block, so that the deeper checks are reached.
void Seal(std::vector<uint8_t>& image) {
  // The last four bytes are left out of the length; they include the end marker, which one of the
  // cases spoils in the very last byte.
  CmbFletcherCheckBytes(image.data(), image.size() - 4);
}

}  // namespace

// Covers both ends of the range: a program that fills the tables, and one with no devices or
// modules at all. An accepted image must leave the reason empty, and the call without a reason
// argument must work as well.
TEST(ImageValidator, AcceptsEveryCompiledImage) {
  RichProgram rich;
  ASSERT_FALSE(rich.image.empty()) << rich.p.error.ToStdStringUtf8();
  CxxTString why;
  EXPECT_TRUE(CmbImageValidate(rich.image.data(), rich.image.size(), &why))
      << why.ToStdStringUtf8();
  EXPECT_TRUE(why.IsEmpty());
  Program empty;
  const std::vector<uint8_t> small = empty.Compile();
  EXPECT_TRUE(CmbImageValidate(small.data(), small.size()));
}

// Runs a table of single damages, each on its own copy of one good image, and checks the message
// as well as the refusal. A wrong message means that another check stopped the image, so the
// intended one was not exercised.
TEST(ImageValidator, RefusesDamagedImages) {
  RichProgram rich;
  ASSERT_FALSE(rich.image.empty()) << rich.p.error.ToStdStringUtf8();
  // Taken from the undamaged image, so the positions stay right even in the cases that alter a
  // count in the header.
  const CmbImageOffsets o = OffsetsOf(rich.image);
  // Device records are 16 bytes, sentence records 60 and output records 8, so device(3) + 15 is
  // the last byte of the fourth device record.
  const auto device = [&](int n) { return o.devices + 16 * n; };
  const auto sentence = [&](int n) { return o.sentences + 60 * n; };
  const auto output = [&](int n) { return o.outputs + 8 * n; };
  struct Case {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> damage;
    // True where the damage lies behind the check bytes: without sealing, such a case would end
    // with the check bytes message, as the flipped byte does.
    bool seal;
    const char16_t* why;
  };
  // Bad indices are mostly one past the end: nine devices make 9 the first invalid one. The
  // message belongs to the check that fails first, which may sit in another table, as with the
  // text whose missing terminator shows up through a device record.
  const Case cases[] = {
      {"a flipped byte", [&](auto& b) { b[device(0)] ^= 0x40; }, false,
       u"image check bytes are wrong"},
      {"no end marker", [](auto& b) { b[b.size() - 1] = 'X'; }, false, u"image has no end marker"},
      {"cut short", [](auto& b) { b.resize(b.size() - 4); }, false,
       u"image size does not match the block"},
      {"too short", [](auto& b) { b.resize(12); }, false, u"image shorter than 20 bytes"},
      {"size word too large", [](auto& b) { CmbPutU32(b.data(), static_cast<uint32_t>(b.size() + 8)); },
       false, u"image size does not match the block"},
      {"a count against the size", [](auto& b) { b[kCmbHdrDevices] += 1; }, true,
       u"image counts do not match its size"},
      {"device out of place", [&](auto& b) { b[device(3) + 15] = 9; }, true,
       u"device record out of place"},
      {"gate link past the devices", [&](auto& b) { b[device(1) + 5] = 9; }, true,
       u"device record index out of range"},
      {"gate with nine links", [&](auto& b) { b[device(1) + 4] = 9; }, true,
       u"device record index out of range"},
      {"buggy motor past the devices", [&](auto& b) { b[device(7) + 9] = 200; }, true,
       u"device record index out of range"},
      {"receiver label past the texts", [&](auto& b) { b[device(8) + 12] = 7; }, true,
       u"device record index out of range"},
      {"module sentences past the table", [&](auto& b) { b[o.modules + 2] = 9; }, true,
       u"module sentences out of range"},
      {"condition device past the devices", [&](auto& b) { b[sentence(0) + 21] = 9; }, true,
       u"sentence record index out of range"},
      {"outputs past the table", [&](auto& b) { b[sentence(0) + 7] = 5; }, true,
       u"sentence record index out of range"},
      {"called module past the modules", [&](auto& b) { b[sentence(2) + kCmbSentTarget] = 2; },
       true, u"sentence record index out of range"},
      {"set text past the texts", [&](auto& b) { b[sentence(1)] = 4; }, true,
       u"sentence record index out of range"},
      {"output target past the devices", [&](auto& b) { b[output(0)] = 9; }, true,
       u"output record index out of range"},
      {"LED output past the table", [&](auto& b) { b[output(0) + 1] = 1; }, true,
       u"output record index out of range"},
      {"radio module past its count", [&](auto& b) { b[output(1) + 3] = 1; }, true,
       u"output record index out of range"},
      {"tune past the texts", [&](auto& b) { b[output(2) + 1] = 9; }, true,
       u"output record index out of range"},
      {"LED message unterminated",
       [&](auto& b) { b[o.ledOutputs + kCmbLedMessage + kCmbLedMessageBytes - 1] = 'x'; }, true,
       u"LED output message not terminated"},
      {"LED source past the devices", [&](auto& b) { b[o.ledOutputs + kCmbLedSources] = 9; }, true,
       u"LED output record index out of range"},
      {"text record of no words", [&](auto& b) { b[o.texts] = 0; }, true,
       u"text record outside the text table"},
      {"text record past the table", [&](auto& b) { b[o.texts] = 200; }, true,
       u"text record outside the text table"},
      {"text without its terminator", [&](auto& b) { b[o.texts + 1] = 7; }, true,
       u"device record index out of range"},
      {"too few display states", [](auto& b) { b[kCmbHdrLedDisplays] = 1; }, true,
       u"too few LED display states"},
      {"too few radio buffers", [](auto& b) { b[kCmbHdrRadioDevices] = 0; }, true,
       u"too few radio buffers"},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> damaged = rich.image;
    c.damage(damaged);
    // Sealing has to follow the damage, since the check bytes cover the damaged contents.
    if (c.seal) Seal(damaged);
    CxxTString why;
    // EXPECT lets the loop go on after a failure, and the case name tells which damage was let
    // through.
    EXPECT_FALSE(CmbImageValidate(damaged.data(), damaged.size(), &why)) << c.name;
    EXPECT_EQ(why.ToStdStringUtf8(), CxxTString(c.why).ToStdStringUtf8()) << c.name;
  }
  // No block at all must also be refused, with no reason asked for.
  EXPECT_FALSE(CmbImageValidate(nullptr, 0));
}
