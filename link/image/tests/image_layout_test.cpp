// The block as a whole: header, table sizes and starts, trailer, and the limits of 255
// records a table.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "flowchart/sentences/line_parts.h"
#include "link/image/image_block.h"
#include "link/image/tests/image_test_support.h"
#include "scene/devices/led_display.h"
#include "scene/devices/onoff_outputs.h"
#include "scene/devices/radio.h"
#include "scene/devices/switch_inputs.h"

namespace {

// Leaves out the closing 'Q' and 'V' but takes in the two check bytes before them. Those are
// chosen so that the sums come out at 0, which means a reader can check a block without knowing
// where the check bytes lie. For a block of 20 bytes the sums run over bytes 0 to 17.
uint32_t FletcherThroughCheckBytes(const std::vector<uint8_t>& image) {
  return CmbFletcher16(image.data(), image.size() - 2);
}

}  // namespace

TEST(ImageLayout, ProgramWithoutDevicesAndModulesIsTwentyBytes) {
  Program p;
  p.radioGroup = 300;
  p.sendSerialId = true;
  const std::vector<uint8_t> image = p.Compile();
  ASSERT_EQ(image.size(), 20u) << p.error.ToStdStringUtf8();
  EXPECT_EQ(CmbGetU32(image.data()), 20u);
  // With no records at all, the bytes after the size word stay 0.
  for (size_t i = 4; i <= 11; ++i) EXPECT_EQ(image[i], 0) << i;
  // 300 does not fit in a byte: 300 = 256 + 44, so 44 is stored.
  EXPECT_EQ(image[12], 300 & 0xFF);
  EXPECT_EQ(image[13], 0);
  EXPECT_EQ(image[14], kCmbFlagSendSerialId);
  EXPECT_EQ(image[15], 0);
  EXPECT_EQ(FletcherThroughCheckBytes(image), 0u);
  EXPECT_EQ(image[18], 'Q');
  EXPECT_EQ(image[19], 'V');
  EXPECT_TRUE(CmbImageValidate(image.data(), image.size()));
}

TEST(ImageLayout, CheckBytesCloseTheSumsOverEveryProgram) {
  Program p;
  auto* sw = p.Add<CsdSwitch>(CsoTypeSwitch, 4);
  auto* flag = p.Add<CsdFlag>(CsoTypeFlag, 7);
  CsmModule* m = p.Module(1);
  // The output and the condition put non-zero indexes and codes into several tables, so the check
  // bytes have real contents to balance, unlike in a program of mostly zero bytes.
  m->GetLineAt(0)->Outputs().AddTarget(flag);
  m->GetLineAt(0)->StartCondition().SetOp(CsmOpFirst);
  m->GetLineAt(0)->StartCondition().GetCondition(0)->SetKind(CsmKindInput);
  m->GetLineAt(0)->StartCondition().GetCondition(0)->SetDevice(sw);
  const std::vector<uint8_t> image = p.Compile();
  ASSERT_FALSE(image.empty()) << p.error.ToStdStringUtf8();
  EXPECT_EQ(FletcherThroughCheckBytes(image), 0u);
  EXPECT_EQ(image[image.size() - 2], 'Q');
  EXPECT_EQ(image[image.size() - 1], 'V');
}

TEST(ImageLayout, OneModuleOfTwoSentencesGivesItsModuleRecord) {
  Program p;
  CsmModule* m = p.Module(1);
  // The module brings a first sentence of its own kind, so this one is the second and the count
  // becomes 2.
  Program::Sentence(m, CsmLineKindPause);
  const std::vector<uint8_t> image = p.Compile();
  ASSERT_FALSE(image.empty()) << p.error.ToStdStringUtf8();
  const CmbImageOffsets o = OffsetsOf(image);
  EXPECT_EQ(image[kCmbHdrModules], 1);
  EXPECT_EQ(image[kCmbHdrSentences], 2);
  const uint8_t* module = RecordAt(image, o.modules, kCmbImageModuleSize, 0);
  // Byte 0 is the called-only flag, 0 as nothing calls this module, and byte 2 is the number of
  // its sentences.
  EXPECT_EQ(std::vector<uint8_t>(module, module + 4), (std::vector<uint8_t>{0, 0, 2, 0}));
  EXPECT_EQ(RecordAt(image, o.sentences, kCmbImageSentenceSize, 0)[kCmbSentKind], 1);
  EXPECT_EQ(RecordAt(image, o.sentences, kCmbImageSentenceSize, 1)[kCmbSentKind], 12);
  EXPECT_TRUE(CmbImageValidate(image.data(), image.size()));
}

TEST(ImageLayout, SizesAndTableStartsFollowTheCountsForATableOfPrograms) {
  struct Case {
    const char* name;
    std::function<void(Program&)> build;
    // Expected counts: d devices, c modules, b sentences, a outputs, e LED outputs, f text words.
    // The order here is the order of the numbers closing each case.
    int32_t d, c, b, a, e, f;
  };
  const Case cases[] = {
      {"one switch", [](Program& p) { p.Add<CsdSwitch>(CsoTypeSwitch, 4); }, 1, 0, 0, 0, 0, 0},
      {"module only", [](Program& p) { p.Module(12); }, 0, 1, 1, 0, 0, 0},
      {"two outputs",
       [](Program& p) {
         auto* a = p.Add<CsdFlag>(CsoTypeFlag, 7);
         auto* b = p.Add<CsdFlag>(CsoTypeFlag, 8);
         CsmModule* m = p.Module(1);
         m->GetLineAt(0)->Outputs().AddTarget(a);
         m->GetLineAt(0)->Outputs().AddTarget(b);
       },
       2, 1, 1, 2, 0, 0},
      {"LED display output",
       [](Program& p) {
         // An action on a display takes two records, a plain output and an LED output with the
         // content, so both a and e are 1.
         auto* leds = p.Add<CsdLEDs>(CsoTypeLEDs, 67);
         CsmModule* m = p.Module(1);
         m->GetLineAt(0)->Outputs().AddTarget(leds);
       },
       1, 1, 1, 1, 1, 0},
      {"set sentence with a text",
       [](Program& p) {
         CsmModule* m = p.Module(15);
         m->GetLineAt(0)->SetterPart().m_valueMode = 3;
         m->GetLineAt(0)->SetterPart().m_text = u"hello";  // (5 + 6) / 4 = 2 words
       },
       0, 1, 1, 0, 0, 2},
      {"two modules and a receiver label",
       [](Program& p) {
         auto* rx = p.Add<CsdMRadioRX>(CsoTypeRadioRX, 92);
         rx->SetNamedValuesOnly(true);
         // (11 + 6) / 4 = 4 words. The text comes from a device here, not from a sentence, yet
         // lands in the same table.
         rx->SetValueName(u"temperature");  // 11 characters: 4 words
         p.Module(1);
         CsmModule* m = p.Module(4);
         // Both modules bring one sentence and this adds another, which gives b = 3.
         Program::Sentence(m, 13);
       },
       1, 2, 3, 0, 0, 4},
  };
  for (const Case& c : cases) {
    Program p;
    c.build(p);
    const std::vector<uint8_t> image = p.Compile();
    ASSERT_FALSE(image.empty()) << c.name << ": " << p.error.ToStdStringUtf8();
    // Record sizes in words: module 1, sentence 15, device 4, LED output 58, output 2; texts are
    // already counted in words. For "two outputs" this is 4 * (1 + 15 + 8 + 4) + 20 = 132 bytes.
    EXPECT_EQ(image.size(), 4u * (c.c + 15 * c.b + 4 * c.d + 58 * c.e + 2 * c.a + c.f) + 20)
        << c.name;
    EXPECT_EQ(image[kCmbHdrDevices], c.d) << c.name;
    EXPECT_EQ(image[kCmbHdrModules], c.c) << c.name;
    EXPECT_EQ(image[kCmbHdrSentences], c.b) << c.name;
    EXPECT_EQ(image[kCmbHdrOutputs], c.a) << c.name;
    EXPECT_EQ(image[kCmbHdrLedOutputs], c.e) << c.name;
    EXPECT_EQ(image[kCmbHdrTextWords], c.f) << c.name;
    CmbImageView view(image.data());
    // The gap between two neighbouring starts is the byte length of the earlier table, so these
    // lines also fix the order: devices, modules, outputs, sentences, LED outputs, texts. A table
    // without records has the same start as the next one.
    EXPECT_EQ(view.Modules() - view.Devices(), 16 * c.d) << c.name;
    EXPECT_EQ(view.Outputs() - view.Modules(), 4 * c.c) << c.name;
    EXPECT_EQ(view.Sentences() - view.Outputs(), 8 * c.a) << c.name;
    EXPECT_EQ(view.LedOutputs() - view.Sentences(), 60 * c.b) << c.name;
    EXPECT_EQ(view.Texts() - view.LedOutputs(), 232 * c.e) << c.name;
    EXPECT_EQ(static_cast<int64_t>(view.TextBytes()), 4 * c.f) << c.name;
    CxxTString why;
    EXPECT_TRUE(CmbImageValidate(image.data(), image.size(), &why))
        << c.name << ": " << why.ToStdStringUtf8();
  }
}

TEST(ImageLayout, EveryTableStopsAt255RecordsWithAClearMessage) {
  struct Case {
    const char* name;
    std::function<void(Program&, int32_t)> build;
    // The largest n that compiles. Each builder runs with this n and again with one more, which
    // must fail with the message of its own table.
    int32_t fits;
    const char16_t* message;
  };
  const Case cases[] = {
      {"devices",
       [](Program& p, int32_t n) {
         for (int32_t i = 0; i < n; ++i) p.Add<CsdSwitch>(CsoTypeSwitch, 4);
       },
       255, u"program too large: too many devices"},
      {"modules",
       [](Program& p, int32_t n) {
         // Each module brings a sentence, so 256 modules also make 256 sentences. The message
         // expected is the one about modules, so that limit has to be reported first.
         for (int32_t i = 0; i < n; ++i) p.Module(1);
       },
       255, u"program too large: too many modules"},
      {"sentences",
       [](Program& p, int32_t n) {
         CsmModule* m = p.Module(1);
         // Starts at 1 because the module already has its first sentence.
         for (int32_t i = 1; i < n; ++i) Program::Sentence(m, 1);
       },
       255, u"program too large: too many sentences"},
      {"outputs",  // two sentences switching n / 2 and n - n / 2 flags
       [](Program& p, int32_t n) {
         std::vector<CsdFlag*> flags;
         // Sharing flags between two sentences keeps the devices at 128, well under their own
         // limit, so that only the outputs run over. For n = 255 the sentences switch 128 and 127
         // flags, for n = 256 they switch 128 each.
         for (int32_t i = 0; i < n - n / 2; ++i) flags.push_back(p.Add<CsdFlag>(CsoTypeFlag, 7));
         CsmModule* m = p.Module(1);
         CsmLine* second = Program::Sentence(m, 1);
         for (int32_t i = 0; i < n - n / 2; ++i) m->GetLineAt(0)->Outputs().AddTarget(flags[i]);
         for (int32_t i = 0; i < n / 2; ++i) second->Outputs().AddTarget(flags[i]);
       },
       255, u"program too large: too many outputs"},
      {"LED displays",  // two display states a display: 127 displays fit, 128 do not
       [](Program& p, int32_t n) {
         // Rounds up, so 254 gives 127 displays with 254 states, and 255 gives 128 displays with
         // 256 states. No output is made: the states are counted from the devices alone.
         for (int32_t i = 0; i < (n + 1) / 2; ++i) p.Add<CsdLEDs>(CsoTypeLEDs, 67);
       },
       254, u"program too large: too many LED displays"},
      {"text words",  // 51 words a text of 200 characters
       [](Program& p, int32_t words) {
         CsmModule* m = p.Module(15);
         for (int32_t w = 0; w < words; w += 51) {
           CsmLine* line = w == 0 ? m->GetLineAt(0) : Program::Sentence(m, 15);
           line->SetterPart().m_valueMode = 3;
           // The inverse of words = (length + 6) / 4, held at 200 characters. For 255 words the
           // loop writes four texts of 200 and one of 198, 51 words each. For 256 a sixth pass has
           // 1 * 4 - 6 = -2, held at 0, and that empty text still takes the one word that breaks
           // the limit.
           const int32_t length = std::clamp((words - w) * 4 - 6, 0, 200);
           line->SetterPart().m_text = CxxTString(std::u16string(static_cast<size_t>(length), u'x'));
         }
       },
       255, u"program too large: too many texts"},
  };
  for (const Case& c : cases) {
    {
      Program p;
      c.build(p, c.fits);
      const std::vector<uint8_t> image = p.Compile();
      EXPECT_FALSE(image.empty()) << c.name << ": " << p.error.ToStdStringUtf8();
      EXPECT_TRUE(CmbImageValidate(image.data(), image.size())) << c.name;
    }
    {
      // Built afresh, since adding to the program that fitted would count its records twice.
      Program p;
      c.build(p, c.fits + 1);
      EXPECT_TRUE(p.Compile().empty()) << c.name;
      EXPECT_EQ(p.error.ToStdStringUtf8(), CxxTString(c.message).ToStdStringUtf8()) << c.name;
    }
  }
}

TEST(ImageLayout, HeaderCountsTheRadioAndDisplayParts) {
  Program p;
  p.radioGroup = 7;
  auto* tx = p.Add<CsdMRadioTX>(CsoTypeRadioTX, 91);
  auto* rxText = p.Add<CsdMRadioRX>(CsoTypeRadioRX, 92);
  rxText->SetTextMode(true);
  // A receiver of texts needs a buffer and is counted with the sender below; this one must not be.
  p.Add<CsdMRadioRX>(CsoTypeRadioRX, 92);  // number mode: no radio buffer
  auto* leds = p.Add<CsdLEDs>(CsoTypeLEDs, 67);
  CsmModule* plain = p.Module(1);
  plain->GetLineAt(0)->Outputs().AddTarget(leds);
  CsmModule* sender = p.Module(1);
  sender->GetLineAt(0)->Outputs().AddTarget(tx);
  CsmLineOutput* trace = Program::Sentence(sender, 1)->Outputs().AddTarget(leds);
  trace->Value().GetLEDs()->m_mode = CsdLedsGraph;
  // Both the mode and the graph type are needed to make this output a trace, which is what the
  // module is counted for.
  trace->Value().GetLEDs()->m_graphType = CsdLedsTraceGraph;
  const std::vector<uint8_t> image = p.Compile();
  ASSERT_FALSE(image.empty()) << p.error.ToStdStringUtf8();
  // One display counts as two display states.
  EXPECT_EQ(image[kCmbHdrLedDisplays], 2);
  // Two modules write to the display, but only the second draws a trace.
  EXPECT_EQ(image[kCmbHdrTraceModules], 1);
  EXPECT_EQ(image[kCmbHdrRadioGroup], 7);
  EXPECT_EQ(image[kCmbHdrRadioDevices], 2);
  // Compares the whole byte, so the serial id flag, which was not asked for, must be clear as
  // well.
  EXPECT_EQ(image[kCmbHdrFlags], kCmbFlagUsesRadio);
  // Counts modules with a radio output, not radio devices: of the two modules only the sender has
  // one.
  EXPECT_EQ(image[kCmbHdrRadioModules], 1);
  EXPECT_TRUE(CmbImageValidate(image.data(), image.size()));
}
