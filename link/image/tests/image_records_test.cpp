// The records of the image: devices by class, the type codes and value encodings,
// sentences by kind, conditions, output actions, LED outputs and the text table.
#include <gtest/gtest.h>

#include <string>

#include "flowchart/sentences/line_parts.h"
#include "link/image/current_image.h"
#include "link/image/image_block.h"
#include "link/image/tests/image_test_support.h"
#include "scene/devices/gates.h"
#include "scene/devices/led_display.h"
#include "scene/devices/level_inputs.h"
#include "scene/devices/messages_music_loggers.h"
#include "scene/devices/motors.h"
#include "scene/devices/onoff_outputs.h"
#include "scene/devices/ports.h"
#include "scene/devices/radio.h"
#include "scene/devices/results_variables.h"
#include "scene/devices/switch_inputs.h"
#include "scene/devices/timers_counters_memories.h"

namespace {

// Copies the bytes so that a mismatch prints both lists. Nothing checks the length: n bytes must
// be there from p on.
std::vector<uint8_t> Span(const uint8_t* p, size_t n) {
  return std::vector<uint8_t>(p, p + n);
}

// Compiles and answers the image; every compiled image must also pass the validator.
std::vector<uint8_t> CompileChecked(Program& p) {
  // Uses EXPECT, because a fatal ASSERT cannot be used in a function that returns a value. The
  // test therefore goes on after a failure here, and callers have to check for an empty image
  // before they read records from it.
  std::vector<uint8_t> image = p.Compile();
  EXPECT_FALSE(image.empty()) << p.error.ToStdStringUtf8();
  CxxTString why;
  // The empty case passes here, as it was reported above, and the validator is not run on a block
  // without bytes.
  EXPECT_TRUE(image.empty() || CmbImageValidate(image.data(), image.size(), &why))
      << why.ToStdStringUtf8();
  return image;
}

// Like the helpers below, returns a pointer into the caller's vector, which is good only until
// that vector is changed or assigned again.
const uint8_t* Device(const std::vector<uint8_t>& image, int32_t n) {
  return RecordAt(image, OffsetsOf(image).devices, kCmbImageDeviceSize, n);
}
const uint8_t* SentenceRec(const std::vector<uint8_t>& image, int32_t n) {
  return RecordAt(image, OffsetsOf(image).sentences, kCmbImageSentenceSize, n);
}
const uint8_t* OutputRec(const std::vector<uint8_t>& image, int32_t n) {
  return RecordAt(image, OffsetsOf(image).outputs, kCmbImageOutputSize, n);
}
// Text records differ in length, so there is no fixed size to multiply by as in the helpers above.
// The view looks the record up, and tests check the result for null before reading.
const uint8_t* TextRec(const std::vector<uint8_t>& image, int32_t n) {
  CmbImageView view(image.data());
  return view.Text(n);
}

}  // namespace

TEST(ImageRecords, SwitchRecordHoldsDelayOnValueStartStatePinCodeAndIndex) {
  Program p;
  // Takes index 0, so that the switch has index 1 and its last byte cannot be right by being left
  // at 0.
  p.Add<CsdFlag>(CsoTypeFlag, 7);
  auto* sw = p.Add<CsdSwitch>(CsoTypeSwitch, 4);
  sw->SetDelayLength(500);
  sw->SetSetting(CsdDeviceValue::FromState(1));
  sw->SetPin(3, u"P3", 1);
  const std::vector<uint8_t> image = CompileChecked(p);
  ASSERT_FALSE(image.empty());
  // Numbers are little-endian: the delay 500 is 0x01F4, stored as F4 01. The pin code 0x83 is port
  // 3 with the top bit set, 23 is the type code and the last 1 is the record's own index.
  EXPECT_EQ(Span(Device(image, 1), 16),
            (std::vector<uint8_t>{0xF4, 0x01, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0x83, 0, 23, 1}));
}

TEST(ImageRecords, LevelAndValueDevicesCarryTheirNumbersAsSingles) {
  Program p;
  auto* level = p.Add<CsdLevel>(CsoTypeLevel, 19);
  level->SetThreshold(40.0);
  level->SetInitialLevel(12.5);
  auto* timer = p.Add<CsdTimer>(CsoTypeTimer, 13);
  timer->SetLimit(2500.7);
  timer->SetDecimalPlaces(1);
  auto* variable = p.Add<CsdSetter>(CsoTypeSetter, 74);
  // A variable carries its setting, where each run starts, not the number a run left.
  variable->SetSetting(CsdDeviceValue(-3.25));
  variable->SetCurrentValue(CsdDeviceValue(8.0));
  const std::vector<uint8_t> image = CompileChecked(p);
  ASSERT_FALSE(image.empty());
  const uint8_t* l = Device(image, 0);
  // A level keeps its threshold at byte 4 and its start level at byte 8, both as floats.
  EXPECT_FLOAT_EQ(F32At(l + 4), 40.0f);
  EXPECT_FLOAT_EQ(F32At(l + 8), 12.5f);
  EXPECT_EQ(l[14], 43);
  const uint8_t* t = Device(image, 1);
  // The timer uses the same bytes 4 to 7 for a whole number, so a reader must know the type code
  // in byte 14 before it can read this word.
  EXPECT_EQ(CmbGetU32(t + 4), 2500u);  // the limit truncated
  EXPECT_EQ(CmbGetU32(t + 8), kCmbImageNoFloat);
  EXPECT_EQ(t[13], 1);
  EXPECT_EQ(t[14], 5);
  const uint8_t* v = Device(image, 2);
  // The setting -3.25 must be found here, not the 8.0 put in as the current value.
  EXPECT_FLOAT_EQ(F32At(v + 8), -3.25f);
  EXPECT_EQ(v[14], 12);
}

TEST(ImageRecords, GatesBuggiesAndPortsNameTheirLinkedDevices) {
  Program p;
  auto* a = p.Add<CsdSwitch>(CsoTypeSwitch, 4);
  auto* b = p.Add<CsdSwitch>(CsoTypeSwitch, 3);
  auto* gate = p.Add<CsdGate>(CsoTypeGate, 44);
  ASSERT_TRUE(gate->AddInput(a));
  ASSERT_TRUE(gate->AddInput(b));
  auto* left = p.Add<CsdMotor>(CsoTypeMotor, 39);
  auto* right = p.Add<CsdMotor>(CsoTypeMotor, 40);
  auto* buggy = p.Add<CsdBuggy>(CsoTypeBuggy, 41);
  buggy->References().Add(left);
  buggy->References().Add(right);
  const std::vector<uint8_t> image = CompileChecked(p);
  ASSERT_FALSE(image.empty());
  // From byte 4: the number of inputs, eight slots for device indexes with 255 in the six unused
  // ones, a 0, and the type code 14. The inputs 0 and 1 are the two switches in the order they
  // were added.
  EXPECT_EQ(Span(Device(image, 2) + 4, 11),
            (std::vector<uint8_t>{2, 0, 1, 255, 255, 255, 255, 255, 255, 0, 14}));
  const uint8_t* g = Device(image, 5);
  // Indexes follow the order of adding: two switches, the gate, then the motors at 3 and 4 and the
  // buggy itself at 5.
  EXPECT_EQ(g[8], 3);
  EXPECT_EQ(g[9], 4);
  EXPECT_EQ(g[14], 4);
}

TEST(ImageRecords, RadioDevicesSetTheRadioFlagAndTheReceiverKeepsItsLabel) {
  Program p;
  p.Add<CsdMRadioTX>(CsoTypeRadioTX, 91);
  auto* rx = p.Add<CsdMRadioRX>(CsoTypeRadioRX, 92);
  rx->SetOwnGroupOnly(true);
  rx->SetRadioGroup(1234);
  rx->SetNamedValuesOnly(true);
  rx->SetValueName(u"speed");
  rx->SetDecimalPlaces(2);
  const std::vector<uint8_t> image = CompileChecked(p);
  ASSERT_FALSE(image.empty());
  EXPECT_EQ(image[kCmbHdrFlags] & kCmbFlagUsesRadio, kCmbFlagUsesRadio);
  // Unlike the flag, which tells that there is a radio device, this counts those needing a buffer.
  EXPECT_EQ(image[kCmbHdrRadioDevices], 1);  // the sender; a number receiver has no buffer
  EXPECT_EQ(Device(image, 0)[14], 109);
  const uint8_t* r = Device(image, 1);
  // The own-group setting is the 1 in byte 9. The group 1234 is 0x04D2, stored as D2 04, so it
  // keeps its full value here. Then come a 0, the 2 decimal places, the type code 110 and the
  // index 1.
  EXPECT_EQ(Span(r + 8, 8), (std::vector<uint8_t>{0, 1, 0xD2, 0x04, 0, 2, 110, 1}));
  const uint8_t* text = TextRec(image, 0);
  ASSERT_NE(text, nullptr);
  // (5 + 6) / 4 = 2 words: the word count, the length in characters, the five letters and a
  // closing 0 fill the 8 bytes exactly.
  EXPECT_EQ(Span(text, 8), (std::vector<uint8_t>{2, 5, 's', 'p', 'e', 'e', 'd', 0}));
}

TEST(ImageRecords, ServoAndServoLiteWheelsCarryTheirPulseWords) {
  Program p;
  // Must be set before the compile, since the type code and the contents of a motor record depend
  // on the board.
  p.boardId = kCmbBoardServoLite;
  auto* servo = p.Add<CsdServo>(CsoTypeServo, 76);
  servo->SetLowPulse(600);
  servo->SetHighPulse(2250);
  auto* wheel = p.Add<CsdMotor>(CsoTypeMotor, 39);
  wheel->SetPin(1, u"1", 1);
  wheel->SetPulses(2000, 1000);
  const std::vector<uint8_t> image = CompileChecked(p);
  ASSERT_FALSE(image.empty());
  // Two pulses share one word, the low pulse in the upper 16 bits and the high pulse in the lower.
  EXPECT_EQ(CmbGetU32(Device(image, 0) + 8), (600u << 16) | 2250u);
  EXPECT_EQ(Device(image, 0)[14], 94);
  // The first pulse goes to the upper half even when it is the larger one; the two are not sorted.
  EXPECT_EQ(CmbGetU32(Device(image, 1) + 8), (2000u << 16) | 1000u);
  EXPECT_EQ(Device(image, 1)[14], 86);
}

TEST(ImageRecords, TypeCodesFollowKindBoardAndPort) {
  struct Case {
    int32_t type, kind, board, port, axis;
    uint8_t code;
  };
  // Neighbouring cases differ in one input to show what decides the code. Kind 23 gives 27, 40 or
  // 38 by board and port, and on board 61 port 2 gives 38 while port 3 falls back to 27. Kind 40
  // on board 59 gives 90 on port 2 but 82 on port 5. The last case, a type without a code, gives
  // 0.
  const Case cases[] = {
      {CsoTypeSwitch, 4, 53, -1, 0, 23},     {CsoTypeSwitch, 23, 53, 1, 0, 27},
      {CsoTypeSwitch, 23, 58, 1, 0, 40},     {CsoTypeSwitch, 23, 61, 2, 0, 38},
      {CsoTypeSwitch, 23, 61, 3, 0, 27},     {CsoTypeMotor, 11, 53, -1, 0, 79},
      {CsoTypeMotor, 11, 57, -1, 0, 80},     {CsoTypeMotor, 11, 61, -1, 0, 81},
      {CsoTypeMotor, 11, 59, -1, 0, 82},     {CsoTypeMotor, 39, 53, -1, 0, 83},
      {CsoTypeMotor, 39, 57, -1, 0, 84},     {CsoTypeMotor, 40, 58, -1, 0, 89},
      {CsoTypeMotor, 40, 59, 2, 0, 90},      {CsoTypeMotor, 40, 59, 5, 0, 82},
      {CsoTypeAcceleration, 65, 53, -1, 1, 57}, {CsoTypeAcceleration, 66, 53, -1, 4, 59},
      {CsoTypeAcceleration, 65, 53, -1, 3, 55}, {CsoTypeGate, 50, 53, -1, 0, 20},
      {CsoTypeGesture, 89, 53, -1, 0, 106},  {CsoTypeLEDs, 67, 53, -1, 0, 92},
      {CsoTypeFlag, 58, 53, -1, 0, 75},      {CsoTypeLevel, 90, 53, -1, 0, 54},
      {CsoTypeUserSwitch, 94, 53, -1, 0, 0},
  };
  for (const Case& c : cases) {
    Program p;
    CsdDevice* d = nullptr;
    if (c.type == CsoTypeAcceleration) {
      // Needs the real class, as the axis is set through it. For the other types a plain test
      // device with the type and kind is enough.
      auto* a = p.Add<CsdAcceleration>(c.type, c.kind);
      a->SetAxis(c.axis);
      d = a;
    } else {
      d = p.Add<TestDevice>(c.type, c.kind);
    }
    // A port of -1 stands for no pin, so the last argument is false for it.
    d->SetPin(c.port, u"", c.port >= 0);
    EXPECT_EQ(CmbImageCompiler::DeviceTypeCode(d, c.board), c.code)
        << "kind " << c.kind << " board " << c.board << " port " << c.port;
  }
}

TEST(ImageRecords, ValuesAreEncodedByTheClassOfTheirDevice) {
  struct Case {
    int32_t type, kind;
    CsdDeviceValue value;
    uint32_t bits;
  };
  // Only the percent is expected in the encoded word; direction has a byte of its own in an output
  // record.
  CsdDeviceValue motor(1, 2, 40);  // state, direction, percent
  CsdDeviceValue ports;
  ports.SetBits(0xA5);
  CsdDeviceValue servo(1, 2, 900);
  // Floats are stored by their bits, so 1.5 is 0x3FC00000. Whole numbers are cut towards zero, so
  // -7.9 becomes -7 and not -8. A missing number has a marker, different for floats and whole
  // numbers. The same servo value 900 gives 90 for kind 76 and 0 for kind 77, so the kind matters
  // as well as the class. An empty value for a memory or a flag gives 1, and a message ignores its
  // number.
  const Case cases[] = {
      {CsoTypeLevel, 19, CsdDeviceValue(1.5), 0x3FC00000u},
      {CsoTypeLevel, 19, CsdDeviceValue(), kCmbImageNoFloat},
      {CsoTypeTimer, 13, CsdDeviceValue(-7.9), static_cast<uint32_t>(-7)},
      {CsoTypeCounter, 14, CsdDeviceValue(CsdNoValue), kCmbImageNoInt},
      {CsoTypeMotor, 11, motor, 40},
      {CsoTypeOutPort, 59, ports, 0xA5},
      {CsoTypeServo, 76, servo, 90},
      {CsoTypeServo, 77, servo, 0},
      {CsoTypeMemory, 15, CsdDeviceValue(), 1},
      {CsoTypeFlag, 7, CsdDeviceValue(), 1},
      {CsoTypeMessage, 16, CsdDeviceValue(3.0), 0},
  };
  for (const Case& c : cases) {
    Program p;
    auto* d = p.Add<TestDevice>(c.type, c.kind);
    // Filled with a pattern that no case expects, so an encoder that leaves bytes unwritten fails,
    // even where the expected value is 0.
    uint8_t out[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    CmbImageCompiler::EncodeValue(c.value, d, out);
    EXPECT_EQ(CmbGetU32(out), c.bits) << "type " << c.type << " kind " << c.kind;
  }
}

TEST(ImageRecords, PauseSentenceWritesNoFieldsOfItsOwnAndNoTarget) {
  // A pause has no operation, operand or target: bytes 0-17 stay 0 and byte 57 is 255.
  Program p;
  CsmModule* m = p.Module(12);
  CsmLine* pause = m->GetLineAt(0);
  // Conditions are set one by one, the unused ones to "always", because the whole record is
  // compared below and no byte may depend on a default.
  pause->StartCondition().SetOp(CsmOpAlways);
  pause->StartCondition().GetCondition(0)->SetKind(CsmKindAlways);
  pause->StartCondition().GetCondition(1)->SetKind(CsmKindAlways);
  pause->EndCondition().GetCondition(1)->SetKind(CsmKindAlways);
  pause->EndCondition().SetOp(CsmOpFirst);
  pause->EndCondition().GetCondition(0)->SetKind(CsmKindTime);
  // 1500 is 0x05DC and shows up as DC 05 in the value word of the first end condition.
  pause->EndCondition().GetCondition(0)->SetTime(1500);
  const std::vector<uint8_t> image = CompileChecked(p);
  ASSERT_FALSE(image.empty());
  const std::vector<uint8_t> expected = {
      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // 0-17
      1, 0,                                                  // start: always
      1, 255, 0, 255, 0, 0, 0, 0,                            // always
      1, 255, 0, 255, 0, 0, 0, 0,                            // always
      0, 0,                                                  // 36-37
      3, 1,                                                  // end: first, timed
      4, 255, 0, 255, 0xDC, 0x05, 0, 0,                      // 1500 ms
      1, 255, 0, 255, 0, 0, 0, 0,                            // always
      12, 255, 0, 0};
  // Compares all 60 bytes. The start part opens at byte 18 and the end part at byte 38, each with
  // two bytes followed by two conditions of 8; the sentence kind 12 is at byte 56.
  EXPECT_EQ(Span(SentenceRec(image, 0), kCmbImageSentenceSize), expected);
}

TEST(ImageRecords, SentenceKindsWriteTheirOwnFields) {
  Program p;
  auto* timer = p.Add<CsdTimer>(CsoTypeTimer, 13);
  auto* counter = p.Add<CsdCounter>(CsoTypeCounter, 14);
  auto* sw = p.Add<CsdSwitch>(CsoTypeSwitch, 4);
  auto* result = p.Add<CsdResult>(CsoTypeResult, 61);
  auto* variable = p.Add<CsdSetter>(CsoTypeSetter, 74);
  CsmModule* m = p.Module(4);
  CsmLineTimer& t = m->GetLineAt(0)->TimerPart();
  // The fraction is dropped, not rounded, so 65000 is expected.
  t.m_startValue = 65000.9;
  t.m_countDown = 1;
  t.m_operand.SetDevice(timer);

  CsmLineCounter& c = Program::Sentence(m, 5)->CounterPart();
  c.m_mode = 1;
  // The interval is entered as a text in seconds and stored in milliseconds: 2.5 becomes 2500.
  c.m_interval = u"2.5";
  c.m_countDown = 1;
  c.m_startValue = 40000;  // beyond the i16 field: held at its end
  c.m_operand.SetDevice(counter);
  c.m_condition.SetKind(CsmKindInput);
  c.m_condition.SetDevice(sw);
  c.m_condition.SetTestKind(3);

  CsmLine* repeat = Program::Sentence(m, 13);
  repeat->EndCondition().SetOp(CsmOpRepeat);
  repeat->EndCondition().SetRepeatCount(3);

  CsmLineResult& r = Program::Sentence(m, 14)->ResultPart();
  r.m_first = sw;
  // The second operand is a plain number, so its device index must be 255 and the number itself
  // goes to bytes 4 to 7.
  r.m_secondNumber = 2.0;
  r.m_operator = 2;
  r.m_operand.SetDevice(result);

  CsmLineSetter& s = Program::Sentence(m, 15)->SetterPart();
  s.m_operation = 1;
  s.m_valueMode = 2;
  // The ends are given in reverse on purpose. The compile puts them in order, so 4 is expected in
  // the first word and 9 in the second.
  s.m_randomFrom = 9;
  s.m_randomTo = 4;
  s.m_operand.SetDevice(variable);

  CsmLineSetter& text = Program::Sentence(m, 15)->SetterPart();
  text.m_valueMode = 3;
  text.m_text = u"on";

  // Creates this module's own sentence before the call sentence is added to the first module,
  // which matters for the indexes checked at the end.
  CsmModule* called = p.Module(1);
  Program::Sentence(m, 6)->CallPart().m_target = called;

  const std::vector<uint8_t> image = CompileChecked(p);
  ASSERT_FALSE(image.empty());
  const uint8_t* ts = SentenceRec(image, 0);
  EXPECT_EQ(CmbGetU32(ts), 65000u);
  EXPECT_EQ(ts[12], 1);
  EXPECT_EQ(ts[kCmbSentTarget], 0);

  const uint8_t* cs = SentenceRec(image, 1);
  EXPECT_EQ(CmbGetU32(cs), 2500u);
  // The counter's own condition sits in the sentence: kind 2 for an input, device 2 which is the
  // switch, test 3, and 255 for no operand device.
  EXPECT_EQ(Span(cs + 4, 4), (std::vector<uint8_t>{2, 2, 3, 255}));
  // Mode and count-down are both 1 and share this byte, which gives 3.
  EXPECT_EQ(cs[12], 3);
  EXPECT_EQ(CmbGetS16(cs + 14), 32767);
  EXPECT_EQ(cs[kCmbSentTarget], 1);

  EXPECT_EQ(static_cast<int32_t>(CmbGetU32(SentenceRec(image, 2))), 3);
  // A repeat works on no device, so the target is 255.
  EXPECT_EQ(SentenceRec(image, 2)[kCmbSentTarget], 255);

  const uint8_t* rs = SentenceRec(image, 3);
  EXPECT_FLOAT_EQ(F32At(rs + 4), 2.0f);
  // First device 2, no second device, operator 2.
  EXPECT_EQ(Span(rs + 8, 3), (std::vector<uint8_t>{2, 255, 2}));
  EXPECT_EQ(rs[kCmbSentTarget], 3);

  const uint8_t* ss = SentenceRec(image, 4);
  EXPECT_EQ(CmbGetU32(ss), 4u);
  EXPECT_EQ(CmbGetU32(ss + 4), 9u);
  EXPECT_EQ(Span(ss + 8, 2), (std::vector<uint8_t>{1, 2}));
  EXPECT_EQ(ss[kCmbSentTarget], 4);

  EXPECT_EQ(SentenceRec(image, 5)[0], 0);  // the first text record
  // (2 + 6) / 4 = 2 words, of which only the first four bytes are compared.
  EXPECT_EQ(Span(TextRec(image, 0), 4), (std::vector<uint8_t>{2, 2, 'o', 'n'}));

  // Sentences are numbered module by module, not in the order they were made. The call is the
  // seventh of the first module and so has index 6, although the called module's sentence was
  // created earlier. Its target is an index into the modules, not the devices.
  EXPECT_EQ(SentenceRec(image, 6)[kCmbSentTarget], 1);  // the second module
}

TEST(ImageRecords, ValueSentencesNameTheirTargetAndTheirOwnCondition) {
  Program p;
  auto* logger = p.Add<CsdLogger>(CsoTypeLogger, 12);     // 0
  auto* message = p.Add<CsdMessage>(CsoTypeMessage, 16);  // 1
  auto* music = p.Add<CsdMusic>(CsoTypeMusic, 17);        // 2
  auto* memory = p.Add<CsdMemory>(CsoTypeMemory, 15);     // 3
  auto* sw = p.Add<CsdSwitch>(CsoTypeSwitch, 4);          // 4
  auto* variable = p.Add<CsdSetter>(CsoTypeSetter, 74);   // 5
  CsmModule* m = p.Module(8);
  m->GetLineAt(0)->LoggerPart().m_operand.SetDevice(logger);
  Program::Sentence(m, 9)->MessagePart().m_operand.SetDevice(message);
  Program::Sentence(m, 10)->MusicPart().m_operand.SetDevice(music);
  CsmLineMemory& mem = Program::Sentence(m, 7)->MemoryPart();
  mem.m_operand.SetDevice(memory);
  mem.m_condition.SetKind(CsmKindInput);
  mem.m_condition.SetDevice(sw);
  mem.m_condition.SetTestKind(4);
  CsmLineSetter& set = Program::Sentence(m, 15)->SetterPart();
  // In this mode the value comes from another device, so byte 0 holds that device's index where
  // other modes keep a number or a text index.
  set.m_valueMode = 4;
  set.m_source = sw;
  set.m_operand.SetDevice(variable);
  const std::vector<uint8_t> image = CompileChecked(p);
  ASSERT_FALSE(image.empty());
  // The first four devices were added in the same order as the sentences that use them, so
  // sentence n has target n.
  for (int32_t n = 0; n < 4; ++n) EXPECT_EQ(SentenceRec(image, n)[kCmbSentTarget], n) << n;
  EXPECT_EQ(Span(SentenceRec(image, 3) + kCmbSentOwnCondition, 4),
            (std::vector<uint8_t>{2, 4, 4, 255}));
  EXPECT_EQ(Span(SentenceRec(image, 4), 1), (std::vector<uint8_t>{4}));
  // Operation 0, left as it was, followed by the value mode 4.
  EXPECT_EQ(Span(SentenceRec(image, 4) + 8, 2), (std::vector<uint8_t>{0, 4}));
  EXPECT_EQ(SentenceRec(image, 4)[kCmbSentTarget], 5);
}

TEST(ImageRecords, ConditionRecordsNameDeviceTestAndOperand) {
  Program p;
  auto* level = p.Add<CsdLevel>(CsoTypeLevel, 19);
  auto* other = p.Add<CsdLevel>(CsoTypeLevel, 20);
  CsmCondition compare;
  compare.SetKind(CsmKindInput);
  compare.SetDevice(level);
  compare.SetTestKind(7);
  // An operand typed as a text is stored as a float: 2.5 is 0x40200000, so the bytes are 00 00 20
  // 40, and the operand index stays 255.
  compare.SetOperand(nullptr, u"2.5");
  CsmCondition byReference;
  // Writes the same kind code 2 as a direct input, so the two cannot be told apart in the image.
  byReference.SetKind(CsmKindInputAlias);
  byReference.SetDevice(level);
  byReference.SetTestKind(8);
  byReference.SetOperand(other, u"");
  CsmCondition pulses;
  pulses.SetKind(CsmKindPulse);
  pulses.SetPulseCount(6);
  // The three encodings share this buffer without clearing it, so the encoder has to write the
  // zero bytes too; leftovers such as the test number 8 would show in the last check.
  uint8_t out[8];
  // The object list is needed to turn device pointers into indexes: level is 0 and other is 1.
  CmbImageCompiler::EncodeCondition(compare, out, p.system.objects);
  EXPECT_EQ(Span(out, 8), (std::vector<uint8_t>{2, 0, 7, 255, 0x00, 0x00, 0x20, 0x40}));
  CmbImageCompiler::EncodeCondition(byReference, out, p.system.objects);
  EXPECT_EQ(Span(out, 4), (std::vector<uint8_t>{2, 0, 8, 1}));
  CmbImageCompiler::EncodeCondition(pulses, out, p.system.objects);
  // No device and no operand, with the pulse count 6 as a whole number in the value word, where
  // the first condition had a float.
  EXPECT_EQ(Span(out, 8), (std::vector<uint8_t>{6, 255, 0, 255, 6, 0, 0, 0}));
}

TEST(ImageRecords, RadioActionsWriteANumberOrAText) {
  struct Case {
    const char16_t* text;
    bool withReference;
    uint8_t referenceIdx;
    uint8_t textIdx;
    uint32_t number;
    const char* stored;
  };
  // The bar parts a label from a value. "|42" reads as a number and is stored as the float 42,
  // with no text record. "|hello" is no number, so the text goes to the table and the number field
  // gets its marker. "temp|" keeps the label as text and takes the value from the referenced
  // level, device 1.
  const Case cases[] = {
      {u"|42", false, 255, 255, 0x42280000u, nullptr},
      {u"|hello", false, 255, 0, kCmbImageNoFloat, "hello"},
      {u"temp|", true, 1, 0, kCmbImageNoFloat, "temp"},
  };
  for (const Case& c : cases) {
    Program p;
    auto* tx = p.Add<CsdMRadioTX>(CsoTypeRadioTX, 91);
    auto* level = p.Add<CsdLevel>(CsoTypeLevel, 19);
    CsmModule* m = p.Module(1);
    CsmLineOutput* a = m->GetLineAt(0)->Outputs().AddTarget(tx);
    a->Value().SetText(c.text);
    if (c.withReference) a->SetReference(level);
    const std::vector<uint8_t> image = CompileChecked(p);
    ASSERT_FALSE(image.empty());
    const uint8_t* o = OutputRec(image, 0);
    EXPECT_EQ(o[0], 0);
    EXPECT_EQ(o[1], c.referenceIdx);
    EXPECT_EQ(o[2], c.textIdx);
    EXPECT_EQ(o[3], 0);
    EXPECT_EQ(CmbGetU32(o + 4), c.number);
    EXPECT_EQ(image[kCmbHdrRadioModules], 1);
    if (c.stored) {
      const uint8_t* t = TextRec(image, 0);
      ASSERT_NE(t, nullptr);
      // Reads as many characters as the length byte says; they begin after the word count and the
      // length.
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(t + 2), t[1]), c.stored);
    } else {
      // A number alone must leave the text table empty.
      EXPECT_EQ(image[kCmbHdrTextWords], 0);
    }
  }
}

TEST(ImageRecords, OutputActionsByTargetAndAnActionWithoutADevice) {
  Program p;
  auto* motor = p.Add<CsdMotor>(CsoTypeMotor, 11);
  auto* servo = p.Add<CsdServo>(CsoTypeServo, 77);
  auto* port = p.Add<CsdOutPort>(CsoTypeOutPort, 59);
  CsmModule* m = p.Module(1);
  CsmLineOutputArray& actions = m->GetLineAt(0)->Outputs();
  CsmLineOutput* drive = actions.AddTarget(motor);
  drive->Value() = CsdDeviceValue(1, 3, 60);
  CsmLineOutput* turn = actions.AddTarget(servo);
  turn->Value() = CsdDeviceValue(1, 3, 1800);
  CsmLineOutput* bits = actions.AddTarget(port);
  // Wider than a byte on purpose: only the lower 8 bits are kept, so 0x1C3 becomes 0xC3.
  bits->Value().SetBits(0x1C3);
  CsmLineOutput stray;
  stray.SetTarget(m);  // a module is no device
  // The action still gets a record, with 255 in place of a device, so the output count is 4 and
  // not 3.
  actions.AddOrUpdate(stray);
  const std::vector<uint8_t> image = CompileChecked(p);
  ASSERT_FALSE(image.empty());
  ASSERT_EQ(image[kCmbHdrOutputs], 4);
  // Bytes 6 and 7 of a sentence name its outputs: the index of the first and how many follow in a
  // row.
  EXPECT_EQ(Span(SentenceRec(image, 0) + 6, 2), (std::vector<uint8_t>{0, 4}));
  // Device index, value, direction, and 255 for no reference or text. A motor puts its percent in
  // the value byte.
  EXPECT_EQ(Span(OutputRec(image, 0), 4), (std::vector<uint8_t>{0, 60, 3, 255}));
  EXPECT_EQ(Span(OutputRec(image, 1), 4), (std::vector<uint8_t>{1, 200, 3, 255}));
  EXPECT_EQ(Span(OutputRec(image, 2), 3), (std::vector<uint8_t>{2, 0xC3, 255}));
  EXPECT_EQ(OutputRec(image, 3)[0], 255);
}

TEST(ImageRecords, LedOutputsCarryTheirContentAndTheTraceModuleIndex) {
  Program p;
  auto* leds = p.Add<CsdLEDs>(CsoTypeLEDs, 67);
  auto* level = p.Add<CsdLevel>(CsoTypeLevel, 19);
  CsmModule* m = p.Module(1);
  CsmLineOutput* image1 = m->GetLineAt(0)->Outputs().AddTarget(leds);
  CsdDeviceValueLEDs* c = image1->Value().GetLEDs();
  ASSERT_NE(c, nullptr);
  c->m_image = 0x1F;
  // Longer than the field can hold, to see it cut to 55 characters.
  c->m_message = CxxTString(std::u16string(70, u'm'));
  CsmLineOutput* trace = Program::Sentence(m, 1)->Outputs().AddTarget(leds);
  trace->Value().GetLEDs()->m_mode = CsdLedsGraph;
  trace->Value().GetLEDs()->m_graphType = CsdLedsTraceGraph;
  trace->Value().GetLEDs()->m_traceSources[0] = level;
  const std::vector<uint8_t> image = CompileChecked(p);
  ASSERT_FALSE(image.empty());
  // For a display, byte 1 is the index of the LED output record holding the content. Byte 2 is 255
  // for a plain image and 0 for the trace graph in the next record.
  EXPECT_EQ(Span(OutputRec(image, 0), 3), (std::vector<uint8_t>{0, 0, 255}));
  EXPECT_EQ(Span(OutputRec(image, 1), 3), (std::vector<uint8_t>{0, 1, 0}));
  CmbImageView view(image.data());
  const uint8_t* first = view.LedOutput(0);
  EXPECT_EQ(first[0], CsdLedsImage);
  EXPECT_EQ(first[4], 10);
  EXPECT_EQ(CmbGetU32(first + kCmbLedImage), 0x1Fu);
  // The string is read up to the first zero byte, so this also shows that the cut message is still
  // terminated.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(first + kCmbLedMessage)), std::string(55, 'm'));
  EXPECT_FLOAT_EQ(F32At(first + kCmbLedBrightnessMax), 5.0f);
  const uint8_t* second = view.LedOutput(1);
  EXPECT_EQ(Span(second, 2), (std::vector<uint8_t>{4, 7}));
  // Only the first of five sources is set, to the level with index 1; the others get 255.
  EXPECT_EQ(Span(second + kCmbLedSources, 5), (std::vector<uint8_t>{1, 255, 255, 255, 255}));
  EXPECT_FLOAT_EQ(F32At(second + kCmbLedTraceValues), 2.0f);
}

TEST(ImageRecords, PiezoActionsStoreTheirTuneInTheTextTable) {
  Program p;
  auto* piezo = p.Add<CsdPiezoTune>(CsoTypePiezoTune, 72);
  CsmModule* m = p.Module(1);
  CsmLineOutput* a = m->GetLineAt(0)->Outputs().AddTarget(piezo);
  // The spaces and the line break only part the notes and leave nothing in the record. The tempo
  // 120.6 is cut to 120.
  a->Value().SetNumberAndText(1, 120.6, u"C\u2084:4 R:2 \r\n D\u2084:4");
  const std::vector<uint8_t> image = CompileChecked(p);
  ASSERT_FALSE(image.empty());
  // Byte 1 is the index of the text record with the tune.
  EXPECT_EQ(OutputRec(image, 0)[1], 0);
  const uint8_t* t = TextRec(image, 0);
  ASSERT_NE(t, nullptr);
  // Three notes: (3 + 8) / 4 = 2 words; middle C is pitch 5, a rest 30, length codes 3 1 0.
  EXPECT_EQ(Span(t, 6), (std::vector<uint8_t>{2, 120, 3, 5 * 8 + 3, 30 * 8 + 1, 7 * 8 + 3}));
}

TEST(ImageRecords, CalledOnlyFlagIsWorkedOutAtEveryCompile) {
  Program p;
  CsmModule* caller = p.Module(6);
  CsmModule* callee = p.Module(1);
  // A value the compile has to override: the callee is called below, so 1 is expected for it.
  callee->SetCalledOnly(0);
  caller->GetLineAt(0)->CallPart().m_target = callee;
  std::vector<uint8_t> image = CompileChecked(p);
  ASSERT_FALSE(image.empty());
  CmbImageView view(image.data());
  EXPECT_EQ(view.Module(0)[0], 0);
  EXPECT_EQ(view.Module(1)[0], 1);
  EXPECT_EQ(SentenceRec(image, 0)[kCmbSentTarget], 1);
  // Without the call the flag must fall back to 0, which shows that the 1 from the first compile
  // is not kept.
  caller->GetLineAt(0)->CallPart().m_target = nullptr;
  image = CompileChecked(p);
  ASSERT_FALSE(image.empty());
  // Makes a new view, because the earlier one points into the bytes that the assignment above
  // replaced.
  EXPECT_EQ(CmbImageView(image.data()).Module(1)[0], 0);
}

TEST(ImageRecords, CompileGivesTheSentenceTextsThenModuleAndDeviceNamesJoinedByTabs) {
  Program p;
  CsoObject* door = p.Add<CsdFlag>(CsoTypeFlag, 7);
  CsmModule* first = p.Module();
  Program::Sentence(first, 2);
  // Devices and modules are added in turn, so the object list mixes them. The names must still
  // come out in groups, with list order only inside a group.
  CsoObject* bell = p.Add<CsdSwitch>(CsoTypeSwitch, 4);
  CsmModule* second = p.Module();
  std::u16string texts;
  for (CsmModule* m : {first, second}) {
    for (int32_t n = 0; n < m->GetLineCount(); ++n) {
      // Fills in the sentence texts before the compile, so that the expected string is built from
      // the same texts the compile will join.
      m->GetLineAt(n)->GetTextOrGenerate();
      ASSERT_FALSE(m->GetLineAt(n)->GetText().IsEmpty());
      // Each sentence text ends in a tab, and a name follows the last one; after the final device
      // name there is no tab.
      texts += m->GetLineAt(n)->GetText().Std() + u"\t";
    }
  }
  CxxTString joined;
  ASSERT_TRUE(CmbImageCompiler::Compile(p.Source(), nullptr, &joined));
  // Sentences of both modules, then the modules, then the devices, in list order.
  EXPECT_EQ(joined.Std(), texts + first->GetName().Std() + u"\t" + second->GetName().Std() + u"\t" +
                              door->GetName().Std() + u"\t" + bell->GetName().Std());
  // With no objects there is no stray tab either.
  EXPECT_EQ(CmbImageCompiler::JoinedTexts(CsoObjectArray()).Std(), u"");
  // The compile above installed a current image, so it is dropped again for the tests that follow.
  CmbImageFree(nullptr);
}
