// The English text of sentences of every instruction kind and their output phrases.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "flowchart/sentences/line.h"
#include "flowchart/sentences/line_array.h"
#include "scene/devices/results_variables.h"
#include "scene/tests/internal_fakes.h"

namespace {

// Compares the English text of sentences with the exact wording expected for each instruction,
// output and condition. Most tests take a fresh sentence from the fixture, change its parts
// directly, call UpdateText and compare the result as UTF-8. That call is needed because a change
// made straight in a part does not go through the sentence. The fixture owns the named devices and
// values that sentences point to. Sentences in a CsmLineArray are the exception, as the list
// refreshes their text when it grows or shrinks.
std::string Utf8(const CxxTString& text) {
  return text.ToStdStringUtf8();
}

// Devices and values are declared after the system, so they are destroyed before it. Values of
// different classes share one vector of the base type, while devices have a typed one.
class SentenceText : public ::testing::Test {
 protected:
  TestDevice* Device(int32_t type, int32_t kind, const char16_t* name) {
    auto d = MakeObject<TestDevice>(&system_, type, kind);
    d->SetTitle(name);
    // One namesake means the name is unique, which gives the phrase its article, as in "the lamp".
    // A test that wants the bare name raises the count afterwards.
    d->SetNamesakes(1);
    devices_.push_back(std::move(d));
    return devices_.back().get();
  }
  template <class T>
  T* Value(int32_t type, int32_t kind, const char16_t* name) {
    auto d = MakeObject<T>(&system_, type, kind);
    d->SetTitle(name);
    d->SetNamesakes(1);
    // Taken before the move because the vector holds base pointers and could no longer return a T.
    T* raw = d.get();
    values_.push_back(std::move(d));
    return raw;
  }
  // A sentence of the kind as a new one of that kind is made.
  static std::unique_ptr<CsmLine> Line(int32_t kind) {
    auto line = std::make_unique<CsmLine>();
    line->SetKind(kind, true);
    return line;
  }

  InternalServices services_;
  CscSystem system_;
  std::vector<std::unique_ptr<TestDevice>> devices_;
  std::vector<std::unique_ptr<CsoObject>> values_;
};

TEST_F(SentenceText, NewSentenceReadsQuestionMarkWithOneCharacterInstruction) {
  CsmLine line;
  line.UpdateText();
  EXPECT_EQ(Utf8(line.GetText()), "?");
  // Starting from -1 shows whether GetPhraseRange really wrote both values. The end is exclusive:
  // an empty phrase gives 0 to 0 and the single question mark gives 0 to 1.
  int32_t start = -1, end = -1;
  line.GetPhraseRange(0, start, end);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 0);
  line.GetPhraseRange(2, start, end);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 1);
  EXPECT_EQ(line.GetKind(), 0);
  EXPECT_EQ(line.EndCondition().GetOp(), CsmOpFirst);
  EXPECT_EQ(line.EndCondition().GetCondition(0)->GetKind(), CsmKindTime);
  // The time is in milliseconds, so 2000 is what the texts below write as "for 2 seconds".
  EXPECT_EQ(line.EndCondition().GetCondition(0)->GetTime(), 2000u);
}

TEST_F(SentenceText, KindsOutsideTheRangeDescribeAsEmpty) {
  // 16 lies just past 15, the highest kind used in the tables below. Such kinds fall back to the
  // null part, so the active part is never a null pointer here.
  for (int32_t kind : {16, 99, -1}) {
    auto line = Line(kind);
    EXPECT_EQ(Utf8(line->GetText()), "?") << kind;
    EXPECT_EQ(line->GetActive(), &line->NullPart()) << kind;
  }
}

TEST_F(SentenceText, OutputSentencesNameTheirActions) {
  TestDevice* lamp = Device(CsoTypeFlag, 7, u"lamp");
  TestDevice* buzzer = Device(CsoTypeFlag, 8, u"buzzer");
  TestDevice* motor = Device(CsoTypeMotor, 5, u"motor");
  TestDevice* buggy = Device(CsoTypeBuggy, 17, u"buggy");
  TestDevice* servo = Device(CsoTypeServo, CsdKindPositionServo, u"servo");
  TestDevice* turner = Device(CsoTypeServo, CsdKindRotationServo, u"turner");
  TestDevice* dimmer = Device(CsoTypeFlag, CsdKindDimmableLED, u"glow");
  TestDevice* radio = Device(CsoTypeRadioTX, 36, u"radio");
  TestDevice* port = Device(CsoTypeOutPort, 19, u"port");
  port->links = 3;
  TestDevice* shared = Device(CsoTypeFlag, 7, u"bulb");
  // With a second device of the same name the article would be misleading, so the text says "bulb"
  // and not "the bulb".
  shared->SetNamesakes(2);

  // The build step runs after SetKind, so it can override the defaults which that call put in
  // place.
  struct Case {
    const char* name;
    std::function<void(CsmLine&)> build;
    int32_t kind;
    const char* text;
  };
  // Numbers are turned into words by device type. A position servo at 900 reads 90 degrees, so its
  // unit is a tenth of a degree. A rotation servo reads forwards at its default 1800 and backwards
  // at 50% for 450, which fits a standstill at 900: 450 is half of the way down to 0. Full speed
  // is left out for motors but always written for the buggy. Radio text is split at the bar:
  // "|hello" has no name and becomes a quoted message, while "x|42" becomes x=42.
  const Case cases[] = {
      {"no actions", [](CsmLine&) {}, 1, "Switch on output? for 2 seconds."},
      {"three actions",
       [&](CsmLine& l) {
         // Phrases follow the order in which targets are added, with commas between them and "and"
         // before the last.
         l.Outputs().AddTarget(lamp);
         l.Outputs().AddTarget(buzzer);
         l.Outputs().AddTarget(motor);
       },
       1, "Switch on the lamp, the buzzer and the motor (forwards) for 2 seconds."},
      {"motor at half speed", [&](CsmLine& l) { l.Outputs().AddTarget(motor)->SetPercent(50); }, 1,
       "Switch on the motor (forwards) (50%) for 2 seconds."},
      {"motor backwards", [&](CsmLine& l) { l.Outputs().AddTarget(motor)->SetDirection(3); }, 1,
       "Switch on the motor (backwards) for 2 seconds."},
      {"buggy", [&](CsmLine& l) { l.Outputs().AddTarget(buggy); }, 1,
       "Move the buggy (forwards) (100%) for 2 seconds."},
      {"buggy spinning", [&](CsmLine& l) { l.Outputs().AddTarget(buggy)->SetDirection(4); }, 1,
       "Move the buggy (spin right) (100%) for 2 seconds."},
      {"servo at 900", [&](CsmLine& l) { l.Outputs().AddTarget(servo)->SetPercent(900); }, 1,
       "Move the servo (90\u00B0) for 2 seconds."},
      {"rotation servo at full speed", [&](CsmLine& l) { l.Outputs().AddTarget(turner); }, 1,
       "Switch on the turner (forwards) for 2 seconds."},
      {"rotation servo backwards",
       [&](CsmLine& l) { l.Outputs().AddTarget(turner)->SetPercent(450); }, 1,
       "Switch on the turner (backwards) (50%) for 2 seconds."},
      {"dimmed LED", [&](CsmLine& l) { l.Outputs().AddTarget(dimmer)->SetPercent(30); }, 1,
       "Switch on the glow (30%) for 2 seconds."},
      {"shared name has no article", [&](CsmLine& l) { l.Outputs().AddTarget(shared); }, 1,
       "Switch on bulb for 2 seconds."},
      {"radio message",
       [&](CsmLine& l) { l.Outputs().AddTarget(radio)->Value().SetText(u"|hello"); }, 1,
       "Send the radio message \"hello\" for 2 seconds."},
      {"radio number", [&](CsmLine& l) { l.Outputs().AddTarget(radio)->Value().SetText(u"x|42"); },
       1, "Send the radio message (x=42) for 2 seconds."},
      {"OUT port pattern", [&](CsmLine& l) { l.Outputs().AddTarget(port); }, 1,
       "Switch on the port (7) for 2 seconds."},
      {"flashing lamp",
       [&](CsmLine& l) {
         l.Outputs().AddTarget(lamp);
         // A new sentence of kind 3 ends on a sensor, as the buzzer case below shows, so the time
         // has to be chosen here to get "for 2 seconds".
         l.EndCondition().GetCondition(0)->SetKind(CsmKindTime);
       },
       3, "Flash the lamp for 2 seconds."},
      {"pulsing buzzer", [&](CsmLine& l) { l.Outputs().AddTarget(buzzer); }, 3,
       "Pulse the buzzer until the sensor? condition?."},
  };
  for (const Case& c : cases) {
    auto line = Line(c.kind);
    c.build(*line);
    line->UpdateText();
    EXPECT_EQ(Utf8(line->GetText()), c.text) << c.name;
    // UpdateText brings the display text into line with the generated text as well.
    EXPECT_EQ(line->GetText(), line->GetDisplayText()) << c.name;
  }
}

TEST_F(SentenceText, LedDisplayPhrasesFollowTheContent) {
  TestDevice* leds = Device(CsoTypeLEDs, 67, u"display");
  struct Case {
    std::function<void(CsdDeviceValueLEDs&)> build;
    const char* text;
  };
  // The first two cases leave the mode alone, so new content counts as an image. Brightness is
  // written out of 10 and appears only in the case that changes it.
  const Case cases[] = {
      {[](CsdDeviceValueLEDs& c) { c.m_name = u"smile"; },
       "Show the LED image (smile) for 2 seconds."},
      {[](CsdDeviceValueLEDs& c) { c.m_brightness = 5; },
       "Show the LED image at 5/10 brightness for 2 seconds."},
      {[](CsdDeviceValueLEDs& c) {
         c.m_mode = CsdLedsMessage;
         c.m_message = u"Hi";
       },
       "Show the LED message \"Hi\" for 2 seconds."},
      {[](CsdDeviceValueLEDs& c) {
         c.m_mode = CsdLedsGraph;
         c.m_graphType = CsdLedsBarGraph;
       },
       "Plot the LED bar graph (2) for 2 seconds."},
      {[](CsdDeviceValueLEDs& c) { c.m_mode = CsdLedsImageArray; },
       "Show the LED array image (index?) for 2 seconds."},
  };
  for (const Case& c : cases) {
    auto line = Line(1);
    CsmLineOutput* action = line->Outputs().AddTarget(leds);
    // Must be fatal, because the build step below dereferences the LED content.
    ASSERT_NE(action->GetValue().GetLEDs(), nullptr);
    // Value() gives access to the action's own content, so the change is made in place and
    // UpdateText sees it.
    c.build(*action->Value().GetLEDs());
    line->UpdateText();
    EXPECT_EQ(Utf8(line->GetText()), c.text);
  }
}

TEST_F(SentenceText, InstructionKindsWriteTheirPhrases) {
  auto* x = Value<CsdSetter>(CsoTypeSetter, 74, u"x");
  auto* counter = Value<CsdCounter>(CsoTypeCounter, 14, u"count");
  struct Case {
    const char* name;
    int32_t kind;
    std::function<void(CsmLine&)> build;
    const char* text;
  };
  // Cases that attach no object show the placeholder for the missing one, such as module?, value?
  // or file?. Repeat counts of 1 and 2 become "once" and "twice", and larger ones such as 5 are
  // written as a number with "times".
  const Case cases[] = {
      {"random setter", 15,
       [&](CsmLine& l) {
         // Mode 2 takes the value from the random range, so m_text plays no part in the phrase.
         // The variable is written without an article although its name is unique.
         l.SetterPart().m_valueMode = 2;
         l.SetterPart().m_randomFrom = 1;
         l.SetterPart().m_randomTo = 6;
         l.AttachObject(x);
       },
       "Set x to a random number from 1 to 6."},
      {"adding setter", 15,
       [&](CsmLine& l) {
         l.SetterPart().m_operation = 1;
         l.SetterPart().m_text = u"3";
         l.AttachObject(x);
       },
       "Add 3 to x."},
      {"subtracting text setter", 15,
       [&](CsmLine& l) {
         // Operation 2 turns the wording round to "Subtract ... from", and mode 3 puts the text in
         // quotes. Nothing is attached, hence the placeholder for the variable.
         l.SetterPart().m_operation = 2;
         l.SetterPart().m_valueMode = 3;
         l.SetterPart().m_text = u"a";
       },
       "Subtract \"a\" from (value?)."},
      {"counter every 2 seconds", 5,
       [&](CsmLine& l) {
         // Mode 1 counts by time and not by a sensor. The interval is text: "2" gives "every 2
         // seconds", and the next case, which leaves it alone, gives "every second".
         l.CounterPart().m_mode = 1;
         l.CounterPart().m_interval = u"2";
         l.AttachObject(counter);
         // An end condition that never comes true is worded "until exit", except in the stop
         // sentence, where it adds nothing.
         l.EndCondition().SetOp(CsmOpNever);
       },
       "Count every 2 seconds until exit."},
      {"counter every second", 5,
       [&](CsmLine& l) {
         l.CounterPart().m_mode = 1;
         l.CounterPart().m_countDown = 1;
         l.EndCondition().SetOp(CsmOpNever);
       },
       "Count (down) every second until exit."},
      {"call without target", 6, [](CsmLine&) {}, "Call 'module?'."},
      {"reset without target", 11, [](CsmLine&) {}, "Reset 'value?'."},
      {"reset of the counter", 11, [&](CsmLine& l) { l.AttachObject(counter); }, "Reset 'count'."},
      {"stop", 12, [](CsmLine& l) { l.EndCondition().SetOp(CsmOpNever); }, "Stop."},
      {"wait", 12,
       [](CsmLine& l) {
         // Kind 12 has two readings that depend on its end condition: with CsmOpNever it stops,
         // and with a condition to meet it waits. The 2 seconds come from the default time of the
         // condition.
         l.EndCondition().SetOp(CsmOpFirst);
         l.EndCondition().GetCondition(0)->SetKind(CsmKindTime);
       },
       "Wait for 2 seconds."},
      {"repeat once", 13, [](CsmLine& l) { l.EndCondition().SetRepeatCount(1); }, "Repeat once:"},
      {"repeat twice", 13, [](CsmLine& l) { l.EndCondition().SetRepeatCount(2); }, "Repeat twice:"},
      {"repeat five times", 13, [](CsmLine& l) { l.EndCondition().SetRepeatCount(5); },
       "Repeat 5 times:"},
      {"clock", 4,
       [](CsmLine& l) {
         // Mode 1 makes the timer sentence display a clock, and the text then names no timer.
         l.TimerPart().m_mode = 1;
         l.EndCondition().SetOp(CsmOpNever);
       },
       "Display a clock (viewer?) until exit."},
      {"message", 9,
       [](CsmLine& l) {
         l.MessagePart().m_text = u"hi";
         l.EndCondition().SetOp(CsmOpNever);
       },
       "Show message (viewer?) \"hi\" until exit."},
      {"music without a sound", 10, [](CsmLine& l) { l.EndCondition().SetOp(CsmOpNever); },
       "Play sound (viewer?) 'file?' until exit."},
      {"logger without source", 8, [](CsmLine& l) { l.EndCondition().SetOp(CsmOpNever); },
       "Record data from sensor? (value?) until exit."},
  };
  for (const Case& c : cases) {
    auto line = Line(c.kind);
    c.build(*line);
    line->UpdateText();
    EXPECT_EQ(Utf8(line->GetText()), c.text) << c.name;
  }
}

TEST_F(SentenceText, ResultOperatorsWriteTheirExpressions) {
  auto* r = Value<CsdResult>(CsoTypeResult, 61, u"r");
  TestDevice* a = Device(CsoTypeLevel, 3, u"a");
  TestDevice* b = Device(CsoTypeLevel, 3, u"b");
  // Indexed by the operator number, so the order must match the values 0 to 9. ABS, INT and ROUND
  // use only the second operand, b.
  const char* expressions[] = {"a + b",    "a - b",    "a x b",   "a / b",  "ABS(b)",
                               "MIN(a,b)", "MAX(a,b)", "a MOD b", "INT(b)", "ROUND(b)"};
  for (int32_t op = 0; op < 10; ++op) {
    auto line = Line(14);
    // The order of attaching decides the roles: first the result, then the left operand, then the
    // right one. Swapping a and b would turn "a - b" into "b - a".
    line->AttachObject(r);
    line->AttachObject(a);
    line->AttachObject(b);
    line->ResultPart().m_operator = op;
    line->UpdateText();
    EXPECT_EQ(Utf8(line->GetText()),
              std::string("Calculate r = ") + expressions[op] + " until exit.")
        << op;
  }
  auto line = Line(14);
  // An unknown operator yields an empty expression. The spaces on both sides of it remain, which
  // is why two stand before "until" in the expected text.
  line->ResultPart().m_operator = 42;
  line->UpdateText();
  EXPECT_EQ(Utf8(line->GetText()), "Calculate (value?) =  until exit.");
}

TEST_F(SentenceText, RepeatedEdgeTestEndsInAgain) {
  TestDevice* button = Device(CsoTypeSwitch, 68, u"button");
  auto line = Line(2);
  // Start and end get the same device and the same edge test. Waiting for an event that has
  // already started the sentence means waiting for it to happen once more, hence "again".
  for (CsmBiCondition* pair : {&line->StartCondition(), &line->EndCondition()}) {
    pair->SetOp(CsmOpFirst);
    CsmCondition* c = pair->GetCondition(0);
    c->SetKind(CsmKindInput);
    c->SetDevice(button);
    c->SetTestKind(CsdTestGoesOn);
  }
  line->UpdateText();
  EXPECT_TRUE(line->IsAgainPhrase());
  EXPECT_TRUE(line->GetText().Std().ends_with(u" again.")) << Utf8(line->GetText());
  // A test for being on differs from the start's test for going on, so the two conditions no
  // longer match and the word goes away.
  line->EndCondition().GetCondition(0)->SetTestKind(CsdTestIsOn);
  line->UpdateText();
  EXPECT_FALSE(line->IsAgainPhrase());
  EXPECT_FALSE(line->GetText().Contains(u" again")) << Utf8(line->GetText());
}

TEST_F(SentenceText, OneSentenceModuleRepeatsAndTwoDoNot) {
  CsmLineArray list;
  CsmLineCreate first;
  first.kind = 1;
  list.AppendLine(first);
  // The pointer is used after a second sentence is added and deleted, so the list must keep
  // sentences at a fixed address while it changes.
  CsmLine* line = list.LineAt(0);
  EXPECT_EQ(Utf8(line->GetText()), "Switch on output? for 2 seconds. Repeat.");
  CsmLineCreate second;
  second.kind = 1;
  list.AppendLine(second);
  // The list rewrites the first sentence when its neighbour arrives, without a call to UpdateText.
  // "Repeat." belongs to a sentence that stands alone, so it returns after the deletion.
  EXPECT_EQ(Utf8(line->GetText()), "Switch on output? for 2 seconds.");
  list.DeleteLineAt(1);
  EXPECT_EQ(Utf8(line->GetText()), "Switch on output? for 2 seconds. Repeat.");
  list.DeleteAll();
}

TEST_F(SentenceText, ChangedDisplayTextMarksTheWholeTextForEveryPhrase) {
  auto line = Line(1);
  line->SetDisplayText(u"my own words");
  // Words typed by hand no longer map to phrases, so each phrase number gets the whole text, 0 to
  // 12 for these twelve characters.
  for (int32_t phrase : {0, 1, 2}) {
    int32_t start = -1, end = -1;
    line->GetPhraseRange(phrase, start, end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 12);
  }
  // Drops the custom words and restores the phrase ranges. In "Switch on output? for 2 seconds."
  // phrase 1 then runs from 18 to 31, without the space before it or the full stop after it.
  line->UpdateText();
  int32_t start = -1, end = -1;
  line->GetPhraseRange(1, start, end);
  EXPECT_EQ(Utf8(CxxTString(line->GetText().Std().substr(start, end - start))), "for 2 seconds");
}

}  // namespace
