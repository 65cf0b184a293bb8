/*
 * Checks ports that bundle several devices into one number, with one bit for each link. An out
 * port takes a number, passes the bits to its outputs as pending states and shows them itself
 * after its own OnTick. An in port builds its number from its switches at run start and again at a
 * tick. Links are kept in pin order, which decides the bit a device gets. Further tests cover
 * linking limits, following another device, delays, number bases, text entry and records of
 * several versions.
 */
#include <gtest/gtest.h>

#include "scene/devices/onoff_outputs.h"
#include "scene/tests/internal_fakes.h"

namespace {

CsdDeviceValue BitsOf(uint32_t bits) {
  CsdDeviceValue v;
  v.SetBits(bits);
  return v;
}

// The member run stands first so that it is destroyed last, after the devices made with its
// system. The vectors own the devices through unique_ptr, so the plain pointers handed out stay
// good while the vectors grow.
struct PortBench {
  RunningSystem run;
  std::vector<std::unique_ptr<CsdFlag>> flags;
  std::vector<std::unique_ptr<TestDevice>> switches;
  CsdFlag* Flag(int32_t pin) {
    flags.push_back(MakeObject<CsdFlag>(&run.system, CsoTypeFlag, 5));
    flags.back()->SetPin(pin, CxxTString(std::u16string(1, char16_t(u'0' + pin))), 0);
    return flags.back().get();
  }
  TestDevice* Switch(int32_t pin, int32_t state) {
    switches.push_back(MakeInput(&run.system, CsoTypeSwitch, 4, state, pin));
    return switches.back().get();
  }
  std::unique_ptr<CsdOutPort> Out() {
    return MakeObject<CsdOutPort>(&run.system, CsoTypeOutPort, 59);
  }
  std::unique_ptr<CsdInPort> In() { return MakeObject<CsdInPort>(&run.system, CsoTypeInPort, 62); }
};

TEST(OutPort, LinksSortByPinAndBitsSwitchTheOutputsAtTheirNextTick) {
  PortBench bench;
  auto port = bench.Out();
  CsdFlag* five = bench.Flag(5);
  CsdFlag* one = bench.Flag(1);
  CsdFlag* three = bench.Flag(3);
  for (CsdFlag* f : {five, one, three}) EXPECT_TRUE(port->AddOutputLink(f));
  EXPECT_EQ(port->GetLinkTarget(0), one);
  EXPECT_EQ(port->GetLinkTarget(1), three);
  EXPECT_EQ(port->GetLinkTarget(2), five);
  port->OnRunStart();
  for (auto& f : bench.flags) f->OnRunStart();
  EXPECT_EQ(port->GetModulus(), 8u);
  // 6 is binary 110. In pin order, pin 1 has bit 0 and stays off, while pins 3 and 5 have bits 1
  // and 2 and are asked to go on. The outputs get their requests at once, but the port's own bits
  // wait for OnTick.
  port->SetValue(BitsOf(6));
  EXPECT_EQ(three->GetPendingState(), 1);
  EXPECT_EQ(five->GetPendingState(), 1);
  EXPECT_EQ(one->GetPendingState(), 0);
  EXPECT_EQ(port->GetBits(), 0u);
  port->OnTick();
  for (auto& f : bench.flags) f->OnTick();
  EXPECT_EQ(port->GetBits(), 6u);
  EXPECT_TRUE(three->IsOn());
  EXPECT_TRUE(five->IsOn());
  EXPECT_TRUE(one->IsOff());
}

TEST(OutPort, ValuesAreTakenModuloItsOutputsAndTheLastOfAStepWins) {
  PortBench bench;
  auto port = bench.Out();
  for (int32_t pin : {0, 1, 2}) port->AddOutputLink(bench.Flag(pin));
  port->OnRunStart();
  port->SetValue(BitsOf(1));
  // Three outputs give modulus 8, and 13 modulo 8 is 5. The earlier 1 is overwritten before the
  // tick.
  port->SetValue(BitsOf(13));
  port->OnTick();
  EXPECT_EQ(port->GetBits(), 5u);
}

TEST(OutPort, FollowsItsSourceOneTickBehind) {
  PortBench bench;
  auto port = bench.Out();
  for (int32_t pin : {0, 1, 2}) port->AddOutputLink(bench.Flag(pin));
  auto counter = MakeObject<CsdCounter>(&bench.run.system, CsoTypeCounter, 14);
  port->OnRunStart();
  counter->OnRunStart();
  counter->SetPendingCount(-3);
  counter->OnTick();
  CsdDeviceValue follow;
  follow.SetReference(counter.get());
  port->SetValue(follow);
  EXPECT_EQ(port->GetPendingBits(), 3u);  // absolute value
  port->OnTick();
  EXPECT_EQ(port->GetBits(), 3u);
  EXPECT_EQ(port->GetValueSource(), counter.get());
  counter->SetPendingCount(12);
  counter->OnTick();
  port->OnTick();  // sees the change and asks for it
  EXPECT_EQ(port->GetBits(), 3u);
  port->OnTick();
  EXPECT_EQ(port->GetBits(), 4u);  // 12 modulo 8
  counter.reset();
  EXPECT_EQ(port->GetValueSource(), nullptr);
}

TEST(OutPort, OnlyChangesBetweenZeroAndNonZeroAreTimed) {
  PortBench bench;
  auto port = bench.Out();
  port->OnRunStart();
  port->SetBits(2);
  EXPECT_EQ(port->GetTiming(), 0);  // delay 0: held at once
  EXPECT_EQ(port->GetHeld(), 1);
  port->SetDelayLength(100);
  // Going from 2 to 3 stays non-zero and asks for nothing. Passing through 0 makes the next 3 a
  // change from zero, which is timed now that the delay is 100.
  port->SetBits(3);
  EXPECT_EQ(port->GetOnRequest(), 0);
  port->SetBits(0);
  port->SetBits(3);
  EXPECT_EQ(port->GetOnRequest(), 1);
  EXPECT_EQ(port->GetTiming(), 1);
}

TEST(OutPort, WhatMayBeLinked) {
  PortBench bench;
  auto port = bench.Out();
  auto sw = MakeInput(&bench.run.system, CsoTypeSwitch, 4);
  // A TestDevice carrying the sign's type code is accepted, so the port judges by the code and not
  // by the C++ class.
  auto sign = MakeInput(&bench.run.system, CsoTypeSign, 27);
  auto sounder = MakeInput(&bench.run.system, CsoTypePiezoTune, 72);
  EXPECT_FALSE(port->CanAddOutput(sw.get()));
  EXPECT_TRUE(port->CanAddOutput(sign.get()));
  EXPECT_TRUE(port->CanAddOutput(sounder.get()));
  EXPECT_FALSE(port->CanAddOutput(port.get()));
  for (int32_t pin = 0; pin < 8; ++pin) EXPECT_TRUE(port->AddOutputLink(bench.Flag(pin)));
  EXPECT_FALSE(port->AddOutputLink(bench.Flag(9)));  // a ninth
  EXPECT_FALSE(port->AddOutputLink(bench.flags[0].get()));
  EXPECT_TRUE(port->RemoveOutput(bench.flags[0].get()));
  EXPECT_FALSE(port->RemoveOutput(bench.flags[0].get()));
  EXPECT_EQ(port->GetLinkCount(), 7);
  CsmLink link;
  port->GetLink(0, link);
  EXPECT_EQ(link.GetSecond(), 1);
  EXPECT_EQ(link.GetThird(), 0);
}

TEST(InPort, ReadsItsSwitchesAsBits) {
  PortBench bench;
  auto port = bench.In();
  port->AddInputLink(bench.Switch(4, 1));
  port->AddInputLink(bench.Switch(9, 1));
  // In pin order the switches are 4, 6 and 9 with states 1, 0 and 1, which reads as binary 101, or
  // 5. Switching on pin 6 later gives 111, or 7.
  port->AddInputLink(bench.Switch(6, 0));
  EXPECT_FALSE(port->AddInputLink(bench.Flag(1)));  // only switches
  port->OnRunStart();
  EXPECT_EQ(port->GetBits(), 5u);
  port->SetNumberBase(2);
  CxxTString text;
  CsdDeviceValue v;
  port->GetValue(v);
  port->ValueToText(text, v);
  EXPECT_EQ(text.Std(), u"101");
  port->GetValueText(text);
  EXPECT_EQ(text.Std(), u"%101");
  bench.switches[2]->state = 1;
  port->OnTick();
  EXPECT_EQ(port->GetBits(), 7u);
  port->OnRunStop();
  EXPECT_EQ(port->GetBits(), 0u);
}

TEST(Port, TextsInTheThreeBases) {
  PortBench bench;
  auto port = bench.Out();
  for (int32_t pin : {0, 1, 2, 3}) port->AddOutputLink(bench.Flag(pin));
  struct Case {
    int32_t base;
    uint32_t bits;
    const char16_t* shown;
    const char16_t* typed;
  };
  // The field shown is GetValueText with the base's mark in front, typed is ValueToText without
  // it, which TextToValue reads back. Base 2 pads to one digit per output, so 5 on four outputs is
  // 0101. SetBits stores the bits as given: 255 is not reduced to modulus 16, as it would be by
  // SetValue.
  const Case cases[] = {
      {2, 5, u"%0101", u"0101"}, {16, 255, u"&FF", u"FF"}, {10, 42, u"42", u"42"}};
  for (const Case& c : cases) {
    port->SetNumberBase(c.base);
    port->OnRunStart();
    port->SetBits(c.bits);
    CxxTString text;
    port->GetValueText(text);
    EXPECT_EQ(text.Std(), c.shown) << c.base;
    CsdDeviceValue v;
    port->GetValue(v);
    port->ValueToText(text, v);
    EXPECT_EQ(text.Std(), c.typed) << c.base;
    CsdDeviceValue read;
    EXPECT_TRUE(port->TextToValue(read, text));
    EXPECT_EQ(read.GetBits(), c.bits) << c.base;
  }
  CsdDeviceValue read;
  port->SetNumberBase(16);
  port->TextToValue(read, CxxTString(u"fF"));
  EXPECT_EQ(read.GetBits(), 255u);
}

TEST(Port, EntryTextsStepOneAndWrap) {
  PortBench bench;
  auto port = bench.In();
  port->AddInputLink(bench.Switch(0, 0));
  port->AddInputLink(bench.Switch(1, 0));
  struct Case {
    const char16_t* text;
    int32_t step;
    const char16_t* expected;
  };
  // Two switches allow 0 to 3, so 3 goes up to 0 and 0 goes down to 3. Empty text steps as if it
  // were 0.
  const Case cases[] = {{u"3", 1, u"0"}, {u"0", -1, u"3"}, {u"1", 5, u"2"}, {u"", 1, u"1"}};
  for (const Case& c : cases) {
    CxxTString text(c.text);
    port->StepEntryText(text, c.step);
    EXPECT_EQ(text.Std(), c.expected) << Narrow(c.text);
  }
  struct Chars {
    int32_t base;
    uint32_t mask;
    const char16_t* extra;
  };
  for (const Chars& c :
       {Chars{2, 0x8000, u"01"}, Chars{16, 0x8001, u"abcdefABCDEF"}, Chars{10, 1, u"keep"}}) {
    port->SetNumberBase(c.base);
    CsdEntryFormat format;
    format.allowedChars = u"keep";
    EXPECT_EQ(port->GetEntryChars(format), c.mask) << c.base;
    EXPECT_EQ(format.allowedChars.Std(), c.extra) << c.base;
  }
}

TEST(PortArchive, RoundTripsAndReadsOlderOutPorts) {
  InternalClasses classes;
  InternalServices services;
  auto source = MakeInput(nullptr, CsoTypeSwitch, 4);
  auto flag = MakeInput(nullptr, CsoTypeFlag, 5);
  auto made = MakeObject<CsdOutPort>(nullptr, CsoTypeOutPort, 59);
  CsdOutPort& port = *made;
  port.AddOutputLink(flag.get());
  port.SetNumberBase(16);
  port.SetBits(9);
  CsdDeviceValue follow;
  follow.SetReference(source.get());
  port.SetValue(follow);
  CsdOutPort copy;
  LoadBytes(copy, StoreBytes(port));
  EXPECT_EQ(copy.GetBits(), 9u);
  EXPECT_EQ(copy.GetNumberBase(), 16);
  ASSERT_NE(copy.GetPendingValueSource(), nullptr);
  ASSERT_EQ(copy.GetLinkCount(), 1);
  // Loading made new objects for the source and the link target, and the test has to delete them.
  // Deleting the target also takes its link out of the port.
  delete copy.GetPendingValueSource();
  delete copy.GetLinkTarget(0);
  EXPECT_EQ(copy.GetLinkCount(), 0);

  Bytes b116 = DevicePart(116, CsoTypeOutPort, 59, u"OUT port");
  // Bits, pending bits and base come first; the 99 has no check below. Two null objects and a
  // 16-bit link count of 0 follow.
  b116.u32(6).u32(7).u32(2).u32(99).null().null().u16(0);
  CsdOutPort old116;
  LoadFixture(old116, b116, 116);
  EXPECT_EQ(old116.GetBits(), 6u);
  EXPECT_EQ(old116.GetPendingBits(), 7u);
  EXPECT_EQ(old116.GetNumberBase(), 2);

  Bytes b115 = DevicePart(115, CsoTypeOutPort, 59, u"OUT port");
  // Here the bits come third and the pending bits fourth. The base comes out as 10, which is none
  // of the values written.
  b115.u32(1).u32(2).u32(3).u32(4).u16(0);  // counts are 16 bits before 122
  CsdOutPort old115;
  LoadFixture(old115, b115, 115);
  EXPECT_EQ(old115.GetBits(), 3u);
  EXPECT_EQ(old115.GetPendingBits(), 4u);
  EXPECT_EQ(old115.GetNumberBase(), 10);

  CsdOutPort none;
  // At 114 an empty byte list is enough for the load, and the port is left with 0 bits.
  LoadFixture(none, Bytes{}, 114);
  EXPECT_EQ(none.GetBits(), 0u);

  CsdInPort in;
  in.SetNumberBase(2);
  CsdInPort inCopy;
  LoadBytes(inCopy, StoreBytes(in));
  EXPECT_EQ(inCopy.GetNumberBase(), 2);
  Bytes inOld = DevicePart(110, CsoTypeInPort, 62, u"IN port");
  inOld.u32(5).u32(16).u16(0);
  CsdInPort inRead;
  LoadFixture(inRead, inOld, 110);
  EXPECT_EQ(inRead.GetBits(), 5u);
  EXPECT_EQ(inRead.GetNumberBase(), 16);
}

}  // namespace
