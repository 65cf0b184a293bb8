/*
 * Checks a radio receiver, a radio sender and the helpers that turn a group number into a word or
 * a five-by-five pixel pattern. The receiver keeps a number or text as pending, takes it over and
 * goes on in OnTick, and goes off once the run clock has moved more than 600 ms without a new
 * reception. The sender passes its message to the board services within Send, but its own text and
 * state change at the next tick. Tests that send first install their own millisecond tick and a
 * recording board.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/mmtime.h"
#include "scene/devices/level_inputs.h"
#include "scene/devices/radio.h"
#include "scene/tests/io_device_support.h"

namespace {

constexpr int32_t kRadioRX = 92;
constexpr int32_t kRadioTX = 91;

// At namespace scope because the lambda given to PlatSetTickSource captures nothing and can only
// reach a variable with static storage.
uint32_t g_now = 0;

// The system millisecond tick under the test's hand.
struct VirtualTicks {
  // Starts at 5000, so a caller's lastTime of 0 lies well outside the 200 ms in which repeats are
  // held back.
  VirtualTicks() {
    g_now = 5000;
    PlatSetTickSource([] { return g_now; });
  }
  ~VirtualTicks() { PlatSetTickSource(nullptr); }
};

class RecordingBoard final : public CsoBoardServices {
 public:
  RecordingBoard() : previous_(CsoSetBoardServices(this)) {}
  ~RecordingBoard() override { CsoSetBoardServices(previous_); }
  void RadioSendNumber(int32_t value) override {
    sent.push_back("number " + std::to_string(value));
  }
  void RadioSendValueText(const CxxTString& name, int32_t value) override {
    sent.push_back("value " + name.ToStdString() + " " + std::to_string(value));
  }
  void RadioSendStringText(const CxxTString& text) override {
    sent.push_back("string " + text.ToStdString());
  }
  std::vector<std::string> sent;

 private:
  CsoBoardServices* previous_;
};

CsdDeviceValue Parts(const char16_t* name, const char16_t* text, CsoObject* object = nullptr) {
  CsdDeviceValue v;
  v.SetReferenceTextParts(object, CxxTString(name), CxxTString(text));
  return v;
}

TEST(RadioGroups, Words) {
  // Groups run from 0 to 3124: five base-5 digits with one letter each, lowest digit first. 2930
  // is 4 3 2 1 0 from the highest digit down, so zoget spells the digits 0, 1, 2, 3, 4. Numbers
  // outside the range give an empty word.
  const std::pair<int32_t, const char16_t*> cases[] = {
      {0, u"zuzuz"}, {2930, u"zoget"}, {3124, u"tatat"}, {1, u"vuzuz"}, {3125, u""}, {-1, u""}};
  for (const auto& [group, word] : cases)
    EXPECT_EQ(CsdRadioGroupToWord(group).Std(), word) << group;
}

TEST(RadioGroups, PatternsAreBarsThatReadBack) {
  EXPECT_EQ(CsdRadioGroupToPattern(0), 0x1F00000u);  // one pixel in the bottom row of each
  EXPECT_EQ(CsdRadioGroupToPattern(3125), 0u);
  for (int32_t g = 0; g < 3125; ++g)
    ASSERT_EQ(CsdRadioPatternToGroup(CsdRadioGroupToPattern(g)), g) << g;
  EXPECT_EQ(CsdRadioPatternToGroup(0), 3125);
  // 0x108421 has bits 0, 5, 10, 15 and 20 set, one column through the five rows; shifted by 2 it
  // clears column 2. A column without a pixel makes the pattern unreadable, which is reported as
  // 3125.
  const uint32_t noColumn2 = CsdRadioGroupToPattern(3124) & ~(0x108421u << 2);
  EXPECT_EQ(CsdRadioPatternToGroup(noColumn2), 3125);
  // Only the topmost pixel of a column counts.
  const uint32_t column0Top = CsdRadioGroupToPattern(0) | (1u << 0);
  // Column 0 holds the lowest digit, and a pixel in its top row means 4. The other columns still
  // read 0, so the group is 4.
  EXPECT_EQ(CsdRadioPatternToGroup(column0Top), 4);
}

TEST(RadioGroups, Reverse) {
  // 0 is given the out-of-range 3125 instead of itself. For 1 the lowest digit moves to the
  // highest place, worth 625.
  EXPECT_EQ(CsdRadioGroupReverse(0), 3125);
  EXPECT_EQ(CsdRadioGroupReverse(1), 625);
  EXPECT_EQ(CsdRadioGroupReverse(2930), 4 + 3 * 5 + 2 * 25 + 1 * 125);  // digits 0 1 2 3 4 reversed
}

TEST(RadioReceiver, OneReceptionHoldsItOnFor600ms) {
  FakeSystemServices services;
  CscSystem system;
  auto rx = MakeIoDevice<CsdMRadioRX>(&system, CsoTypeRadioRX, kRadioRX);
  rx->OnRunStart();
  system.runClock = 1000;
  rx->ReceiveNumber(42);
  EXPECT_FALSE(rx->IsOn());
  rx->OnTick();
  EXPECT_TRUE(rx->IsOn());
  EXPECT_TRUE(rx->GoesOn());
  EXPECT_EQ(rx->GetNumber(), 42.0);
  system.runClock = 1300;
  rx->OnTick();
  EXPECT_TRUE(rx->IsOn());
  EXPECT_FALSE(rx->GoesOn());
  system.runClock = 1600;
  rx->OnTick();
  EXPECT_TRUE(rx->IsOn());  // not more than 600 ms yet
  // At 601 ms after the reception at 1000 the limit is passed. The off is a request like any other
  // and needs one more tick.
  system.runClock = 1601;
  rx->OnTick();  // asks for off
  EXPECT_TRUE(rx->IsOn());
  rx->OnTick();
  EXPECT_TRUE(rx->IsOff());
  EXPECT_TRUE(rx->GoesOff());
  EXPECT_EQ(rx->GetNumber(), 42.0);  // the number stays
}

TEST(RadioReceiver, TheHoldStandsStillWhileTheRunIsPaused) {
  FakeSystemServices services;
  VirtualTicks ticks;
  CscSystem system;
  auto rx = MakeIoDevice<CsdMRadioRX>(&system, CsoTypeRadioRX, kRadioRX);
  rx->OnRunStart();
  system.runClock = 200;
  rx->ReceiveNumber(1);
  rx->OnTick();
  rx->OnRunPause();
  g_now += 5000;  // the wall clock runs on, the run clock does not
  rx->OnRunResume();
  // Two ticks, since an off asked for in the first would show only after the second. The run clock
  // still says 200, so none is asked for; at 900 it is 700 ms past the reception.
  rx->OnTick();
  rx->OnTick();
  EXPECT_TRUE(rx->IsOn());
  system.runClock = 900;
  rx->OnTick();
  rx->OnTick();
  EXPECT_TRUE(rx->IsOff());
}

TEST(RadioReceiver, AStreamOfReceptionsKeepsItOn) {
  FakeSystemServices services;
  CscSystem system;
  auto rx = MakeIoDevice<CsdMRadioRX>(&system, CsoTypeRadioRX, kRadioRX);
  rx->OnRunStart();
  int32_t goesOn = 0;
  for (int32_t i = 0; i < 10; ++i) {
    // Receptions come 500 ms apart, inside the 600 ms hold, so the receiver stays on and GoesOn is
    // true once in the ten ticks.
    system.runClock = 500 * i;
    rx->ReceiveNumber(i);
    rx->OnTick();
    goesOn += rx->GoesOn();
    EXPECT_TRUE(rx->IsOn());
  }
  EXPECT_EQ(goesOn, 1);
  EXPECT_EQ(rx->GetNumber(), 9.0);
}

TEST(RadioReceiver, AValueSetDuringAStepTakesEffectAtTheNextTickAndTheLastWins) {
  FakeSystemServices services;
  CscSystem system;
  auto rx = MakeIoDevice<CsdMRadioRX>(&system, CsoTypeRadioRX, kRadioRX);
  rx->OnRunStart();
  rx->SetValue(CsdDeviceValue(5.0));
  rx->ReceiveNumber(6.0);
  rx->SetValue(CsdDeviceValue(7.0));
  // The three calls share one pending value, and nothing is current yet, so the number is still no
  // value.
  EXPECT_TRUE(CsdIsNoValue(rx->GetNumber()));
  rx->OnTick();
  EXPECT_EQ(rx->GetNumber(), 7.0);
  CsdDeviceValue v;
  rx->GetReferenceValue(v);
  EXPECT_EQ(v.GetNumberField(), 7.0);
  EXPECT_TRUE(rx->IsGreater(CsdDeviceValue(6.5)));
}

TEST(RadioReceiver, TextMode) {
  FakeSystemServices services;
  CscSystem system;
  auto rx = MakeIoDevice<CsdMRadioRX>(&system, CsoTypeRadioRX, kRadioRX);
  rx->SetTextMode(true);
  rx->OnRunStart();
  rx->ReceiveText(CxxTString(u"hello"));
  rx->OnTick();
  CsdDeviceValue v;
  rx->GetValue(v);
  EXPECT_EQ(v.GetKinds(), uint32_t{CsdValueText});
  EXPECT_EQ(v.GetText().Std(), u"hello");
  CxxTString text;
  rx->GetValueText(text);
  EXPECT_EQ(text.Std(), u"hello");
  rx->GetReferenceValue(v);
  EXPECT_EQ(v.GetNumberField(), 1.0);
  CsdEntryFormat format;
  EXPECT_EQ(rx->GetEntryChars(format), 0x8003u);
  EXPECT_EQ(format.allowedChars.Std(), u" ");
  rx->OnRunStop();
  EXPECT_TRUE(rx->GetText().IsEmpty());
  EXPECT_TRUE(rx->IsOff());
}

TEST(RadioReceiver, EntryTexts) {
  CsdMRadioRX rx;
  rx.SetDecimalPlaces(1);
  const std::tuple<const char16_t*, int32_t, const char16_t*> cases[] = {
      {u"2", 1, u"3.0"}, {u"x", 4, u"0.0"}, {u"-1.5", 1, u"-0.5"}};
  for (const auto& [in, step, out] : cases) {
    CxxTString text(in);
    rx.StepEntryText(text, step);
    EXPECT_EQ(text.Std(), out) << step;
  }
  EXPECT_TRUE(CsdIsNoValue(rx.EntryTextToNumber(CxxTString(u"abc"))));
  CsdEntryFormat format;
  EXPECT_EQ(rx.GetEntryChars(format), 0x8001u);
}

TEST(RadioSender, NamedNumbersGoOutAsNameAndWholeValue) {
  FakeSystemServices services;
  VirtualTicks ticks;
  RecordingBoard board;
  CscSystem system;
  auto tx = MakeIoDevice<CsdMRadioTX>(&system, CsoTypeRadioTX, kRadioTX);
  tx->OnRunStart();
  uint32_t lastTime = 0;
  CxxTString lastText;
  // Both lastTime and lastText belong to the caller. Send writes the time and the joined name|text
  // into them, and compares against them in a later call that suppresses repeats. The board gets
  // 21.6 rounded to 22, while the sender keeps 21.6.
  tx->Send(Parts(u"speed", u"21.6"), false, lastTime, lastText);
  ASSERT_EQ(board.sent.size(), 1u);
  EXPECT_EQ(board.sent[0], "value speed 22");
  EXPECT_TRUE(tx->GetText().IsEmpty());
  tx->OnTick();
  EXPECT_EQ(tx->GetText().Std(), u"speed|21.6");
  EXPECT_TRUE(tx->IsOn());
  EXPECT_EQ(tx->GetPendingNumber(), 21.6);
  EXPECT_EQ(lastText.Std(), u"speed|21.6");
  EXPECT_EQ(lastTime, g_now);
}

TEST(RadioSender, WhatGoesOutByTheTextPart) {
  struct Case {
    const char16_t* name;
    const char16_t* text;
    const char* sent;
  };
  // A text that reads as a number goes out as a whole number, -2.5 as -2. Other text goes out as a
  // string, and then the name is dropped, as with n and x1.
  const Case cases[] = {{u"", u"12", "number 12"},
                        {u"", u"hello", "string hello"},
                        {u"", u"-2.5", "number -2"},
                        {u"n", u"x1", "string x1"},
                        {u"", u"", "string "}};
  FakeSystemServices services;
  VirtualTicks ticks;
  for (const auto& c : cases) {
    RecordingBoard board;
    CsdMRadioTX tx;
    uint32_t lastTime = 0;
    CxxTString lastText;
    tx.Send(Parts(c.name, c.text), false, lastTime, lastText);
    ASSERT_EQ(board.sent.size(), 1u);
    EXPECT_EQ(board.sent[0], c.sent);
  }
}

TEST(RadioSender, TheLastSendOfAStepShowsAtTheNextTick) {
  FakeSystemServices services;
  VirtualTicks ticks;
  RecordingBoard board;
  CscSystem system;
  auto tx = MakeIoDevice<CsdMRadioTX>(&system, CsoTypeRadioTX, kRadioTX);
  tx->OnRunStart();
  uint32_t lastTime = 0;
  CxxTString lastText;
  tx->Send(Parts(u"", u"first"), false, lastTime, lastText);
  tx->Send(Parts(u"", u"second"), false, lastTime, lastText);
  EXPECT_TRUE(tx->GetText().IsEmpty());
  tx->OnTick();
  EXPECT_EQ(tx->GetText().Std(), u"|second");
  EXPECT_EQ(board.sent.size(), 2u);  // each send goes out at once
}

TEST(RadioSender, RepeatsWithin200msAreSuppressed) {
  FakeSystemServices services;
  VirtualTicks ticks;
  RecordingBoard board;
  CsdMRadioTX tx;
  uint32_t lastTime = 0;
  CxxTString lastText;
  tx.Send(Parts(u"", u"7"), false, lastTime, lastText);
  g_now += 150;
  tx.Send(Parts(u"", u"7"), true, lastTime, lastText);
  EXPECT_EQ(board.sent.size(), 1u);
  g_now += 100;  // 250 ms after the first
  // The suppressed call at 150 ms did not move lastTime. Had it done so, only 100 ms would have
  // passed and this one would be held back too.
  tx.Send(Parts(u"", u"7"), true, lastTime, lastText);
  EXPECT_EQ(board.sent.size(), 2u);
  g_now += 10;
  tx.Send(Parts(u"", u"8"), true, lastTime, lastText);  // a changed text goes at once
  EXPECT_EQ(board.sent.size(), 3u);
  g_now += 10;
  tx.Send(Parts(u"", u"8"), false, lastTime, lastText);  // without suppression
  EXPECT_EQ(board.sent.size(), 4u);
}

TEST(RadioSender, ASourceObjectGivesItsValue) {
  FakeSystemServices services;
  VirtualTicks ticks;
  RecordingBoard board;
  CscSystem system;
  auto level = MakeIoDevice<CsdLevel>(&system, CsoTypeLevel, 19);
  level->SetDecimalPlaces(1);
  level->SetLevel(3.46);
  auto tx = MakeIoDevice<CsdMRadioTX>(&system, CsoTypeRadioTX, kRadioTX);
  uint32_t lastTime = 0;
  CxxTString lastText;
  tx->Send(Parts(u"light", u"ignored", level.get()), false, lastTime, lastText);
  ASSERT_EQ(board.sent.size(), 1u);
  EXPECT_EQ(board.sent[0], "value light 3");
  // The level's own value takes the place of the text given. The board gets the whole number
  // nearest to 3.46, and the pending text has the level's one-decimal form, 3.5.
  EXPECT_EQ(tx->GetPendingText().Std(), u"light|3.5");
}

TEST(RadioSender, SendingOffTurnsTheSenderOffAtTheNextTick) {
  FakeSystemServices services;
  VirtualTicks ticks;
  RecordingBoard board;
  CscSystem system;
  auto tx = MakeIoDevice<CsdMRadioTX>(&system, CsoTypeRadioTX, kRadioTX);
  tx->OnRunStart();
  uint32_t lastTime = 0;
  CxxTString lastText;
  tx->Send(Parts(u"", u"1"), false, lastTime, lastText);
  tx->OnTick();
  ASSERT_TRUE(tx->IsOn());
  CsdDeviceValue off = Parts(u"", u"1");
  // State 0 turns the message into a switch-off: the board is not called, and the sender's state
  // and text change at the tick.
  off.SetState(0);
  tx->Send(off, false, lastTime, lastText);
  EXPECT_EQ(board.sent.size(), 1u);  // nothing goes out
  EXPECT_TRUE(tx->IsOn());
  tx->OnTick();
  EXPECT_TRUE(tx->IsOff());
  EXPECT_TRUE(tx->GetText().IsEmpty());
  CsdDeviceValue v;
  tx->GetReferenceValue(v);
  EXPECT_EQ(v.GetNumberField(), 0.0);
  tx->SetNumber(4.0);
  tx->GetReferenceValue(v);
  EXPECT_EQ(v.GetNumberField(), 4.0);
}

TEST(RadioArchive, BothClassesRoundTrip) {
  SceneClasses classes;
  FakeSystemServices services;
  CsdMRadioRX rx;
  rx.SetTextMode(true);
  rx.SetOwnGroupOnly(true);
  rx.SetRadioGroup(1234);
  rx.SetValueName(CxxTString(u"temp"));
  rx.ReceiveText(CxxTString(u"hi"));
  rx.OnTick();
  rx.SetDecimalPlaces(2);
  CsdMRadioRX rx2;
  LoadBytes(rx2, StoreBytes(rx));
  EXPECT_TRUE(rx2.IsTextMode());
  EXPECT_TRUE(rx2.IsOwnGroupOnly());
  EXPECT_FALSE(rx2.IsNamedValuesOnly());
  EXPECT_EQ(rx2.GetRadioGroup(), 1234);
  EXPECT_EQ(rx2.GetValueName().Std(), u"temp");
  EXPECT_EQ(rx2.GetText().Std(), u"hi");
  EXPECT_EQ(rx2.GetDecimalPlaces(), 2);
  EXPECT_EQ(rx2.GetState(), 1);

  VirtualTicks ticks;
  RecordingBoard board;
  CsdMRadioTX tx;
  tx.SetRadioGroup(77);
  uint32_t lastTime = 0;
  CxxTString lastText;
  tx.Send(Parts(u"a", u"b"), false, lastTime, lastText);
  tx.OnTick();
  CsdMRadioTX tx2;
  LoadBytes(tx2, StoreBytes(tx));
  EXPECT_EQ(tx2.GetRadioGroup(), 77);
  EXPECT_EQ(tx2.GetText().Std(), u"a|b");
  EXPECT_EQ(tx2.GetPendingText().Std(), u"a|b");
  // The send time is stored as well. It can be compared with g_now because VirtualTicks holds the
  // tick still.
  EXPECT_EQ(tx2.GetSendTime(), g_now);
  EXPECT_EQ(tx2.GetState(), 1);
}

TEST(Radio, ClonesCopyEveryField) {
  FakeSystemServices services;
  CscSystem system;
  auto rx = MakeIoDevice<CsdMRadioRX>(&system, CsoTypeRadioRX, kRadioRX);
  rx->SetNamedValuesOnly(true);
  rx->SetRadioGroup(99);
  IoDevicePtr<CsoObject> copy(rx->Clone());
  auto* c = dynamic_cast<CsdMRadioRX*>(copy.get());
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(c->IsNamedValuesOnly());
  EXPECT_EQ(c->GetRadioGroup(), 99);
  // Turning the clone's pattern back into a number shows that it belongs to the copied group, 99.
  EXPECT_EQ(CsdRadioPatternToGroup(c->GroupPattern()), 99);
}

}  // namespace
