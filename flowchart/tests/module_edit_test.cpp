// The module's editing interface, roles, settings records and output timing, on the
// current sentence in design mode.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "flowchart/conditions/conditions.h"
#include "flowchart/module/workspace.h"
#include "flowchart/sentences/line.h"
#include "flowchart/sentences/line_array.h"
#include "flowchart/sentences/line_output.h"
#include "flowchart/sentences/line_parts.h"
#include "flowchart/tests/run_harness.h"
#include "scene/values/led_pattern.h"

namespace {

// Fixture that holds one system with the modules, devices and visuals a test makes in it.
// Ownership stays in the vectors, and the helpers hand out plain pointers that remain good until
// the test ends. The run mode keeps its starting value except where a test sets it, so edits act
// on the edit line rather than on the workspace's index.
class ModuleEdit : public ::testing::Test {
 protected:
  // The variant in the create info becomes the kind of the module's first sentence. A growing
  // vector moves the unique_ptrs and not the modules behind them, so pointers returned by earlier
  // calls stay valid.
  CsmModule* Module(int32_t firstKind) {
    auto m = std::make_unique<CsmModule>();
    CsoCreateInfo info;
    info.system = &system;
    info.objectType = CsoTypeModule;
    info.variant = firstKind;
    m->Initialise(info);
    modules.push_back(std::move(m));
    return modules.back().get();
  }
  // Type and kind go into the create info and are set once more after Initialise, so the device
  // ends up with exactly the codes the test asked for.
  TestDevice* Device(int32_t type, int32_t kind = 0) {
    auto d = std::make_unique<TestDevice>();
    CsoCreateInfo info;
    info.system = &system;
    info.objectType = type;
    info.kind = kind;
    d->Initialise(info);
    d->SetCodesForTest(type, kind);
    devices.push_back(std::move(d));
    return devices.back().get();
  }
  // Drops are made with a visual, and the module gets at the object through its owner. Each call
  // makes a new visual, so two calls for one device give different visuals with the same owner;
  // tests that drop a device twice depend on the match being made by owner.
  CsvRoot* Item(CsoObject* object) {
    auto v = std::make_unique<FakeVisual>();
    v->SetOwner(object);
    items.push_back(std::move(v));
    return items.back().get();
  }

  // Members are destroyed in reverse order: visuals, then devices and modules, then the system,
  // and the two fake services last. New members that refer to others belong below them.
  FakeSystemServices services;
  FakeEditServices edit;
  CscSystem system;
  std::vector<std::unique_ptr<CsmModule>> modules;
  std::vector<std::unique_ptr<TestDevice>> devices;
  std::vector<std::unique_ptr<FakeVisual>> items;
};

// Part codes for the drop methods: 12 leads to the sentence's StartCondition(), 13 to its
// EndCondition().
constexpr int32_t kStart = 12;
constexpr int32_t kEnd = 13;

}  // namespace

TEST_F(ModuleEdit, ANewModuleHasOneSentenceOfItsVariant) {
  CsmModule* m = Module(4);
  ASSERT_EQ(m->GetLineCount(), 1);
  EXPECT_EQ(m->GetLineAt(0)->GetKind(), 4);
  EXPECT_EQ(m->GetEditLine(), 0);
  // The two accessors differ on a bad index: GetLineAt throws, while GetLineAtOrNull answers null,
  // even for a negative index.
  EXPECT_THROW(m->GetLineAt(1), std::out_of_range);
  EXPECT_EQ(m->GetLineAtOrNull(-1), nullptr);
}

TEST_F(ModuleEdit, CurrentSentenceFollowsTheRunMode) {
  CsmModule* m = Module(1);
  m->AddLine();
  m->AddLine();
  // With three sentences the indexes run from 0 to 2, so asking for 5 leaves the last one, 2, as
  // the current sentence.
  m->SetEditLine(5);
  EXPECT_EQ(m->GetCurrentLineIndex(), 2);
  // In this mode the index comes from the workspace, which still stands at 0, and the edit line of
  // 2 is ignored.
  system.runMode = 2;
  EXPECT_EQ(m->GetCurrentLineIndex(), 0);
  system.runMode = 1;
  // 1 differs from the edit line, 2, so the answer below can only have come from the workspace.
  m->GetWorkspace()->SetIndex(1);
  EXPECT_EQ(m->GetCurrentLineIndex(), 1);
  m->DeleteLines();
  // -1 stands for no current sentence; callers must not use the index without checking for it.
  EXPECT_EQ(m->GetCurrentLineIndex(), -1);
}

TEST_F(ModuleEdit, DeletingTheOnlySentenceIsRefused) {
  CsmModule* m = Module(1);
  // A module keeps at least one sentence under DeleteLine. DeleteLines, used in other tests, does
  // empty it.
  m->DeleteLine();
  EXPECT_EQ(m->GetLineCount(), 1);
  m->AddLine();
  // A new sentence becomes the edit line at once, so the DeleteLine that follows removes the new
  // one, and the edit line falls back to 0.
  EXPECT_EQ(m->GetEditLine(), 1);
  m->DeleteLine();
  EXPECT_EQ(m->GetLineCount(), 1);
  EXPECT_EQ(m->GetEditLine(), 0);
}

TEST_F(ModuleEdit, DropsOntoTheEndPartReplaceTheTimeThenPairThenRefuse) {
  CsmModule* m = Module(1);
  TestDevice* a = Device(CsoTypeSwitch);
  TestDevice* b = Device(CsoTypeSwitch);
  TestDevice* c = Device(CsoTypeSwitch);
  CsmLine* line = m->GetLineAt(0);
  bool added = false, removed = false;

  // A sentence of kind 1 ends on a time at first. The first device takes over place 0 instead of
  // joining the time as a second condition, and the drop also links the device to the module.
  CsmCondition* first = m->DropDevice(Item(a), 0, kEnd, added, removed);
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(added);
  EXPECT_EQ(first, line->EndCondition().GetCondition(0));
  EXPECT_EQ(first->GetKind(), CsmKindInput);
  EXPECT_EQ(first->GetDevice(), a);
  EXPECT_TRUE(m->IsLinked(a));

  // Place 0 now holds a device, so the second one goes to place 1 and the two are joined with AND
  // without a separate call.
  CsmCondition* second = m->DropDevice(Item(b), 0, kEnd, added, removed);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second, line->EndCondition().GetCondition(1));
  EXPECT_EQ(line->EndCondition().GetOp(), CsmOpAnd);
  // One editor per successful drop: two drops so far, two editors.
  EXPECT_EQ(edit.editorsOpened, 2);

  // Both places are taken, so the third drop changes nothing: it returns null, reports added as
  // false and leaves one error text behind.
  EXPECT_EQ(m->DropDevice(Item(c), 0, kEnd, added, removed), nullptr);
  EXPECT_FALSE(added);
  ASSERT_EQ(edit.errors.size(), 1u);
  EXPECT_EQ(edit.errors[0], u"Only two inputs allowed");
  // After the refusal the condition last edited is the one in place 0, not the one filled just
  // before.
  EXPECT_EQ(edit.lastEdited, line->EndCondition().GetCondition(0));
}

// "Add AND/OR" makes the pair with an empty second place: the next device dropped goes
// there, as a second device dropped on a single condition does.
TEST_F(ModuleEdit, AnAddedAndPartWaitsForADeviceOfItsOwn) {
  CsmModule* m = Module(1);
  TestDevice* a = Device(CsoTypeSwitch);
  TestDevice* b = Device(CsoTypeSwitch);
  bool added = false, removed = false;
  CsmCondition* first = m->DropDevice(Item(a), 0, kStart, added, removed);
  ASSERT_NE(first, nullptr);
  // The returned pointer is place 1 of the same pair. It is empty but already counts as part of
  // the AND, which is why the operator is checked before any device is in it.
  CsmCondition* second = m->AddAndCondition(first);
  const CsmBiCondition& when = m->GetLineAt(0)->StartCondition();
  ASSERT_EQ(second, when.GetCondition(1));
  EXPECT_EQ(when.GetOp(), CsmOpAnd);
  EXPECT_TRUE(second->IsEmpty());
  EXPECT_EQ(first->GetDevice(), a);
  // The drop returns the very condition that was waiting. Were the empty place treated as taken,
  // this would be refused like the third drop in the test above.
  EXPECT_EQ(m->DropDevice(Item(b), 0, kStart, added, removed), second);
  EXPECT_EQ(second->GetDevice(), b);
  EXPECT_EQ(first->GetDevice(), a);
  EXPECT_TRUE(edit.errors.empty());
}

TEST_F(ModuleEdit, DroppingAHeldObjectTakesItOutAgain) {
  CsmModule* m = Module(2);
  TestDevice* a = Device(CsoTypeSwitch);
  bool added = false, removed = false;
  ASSERT_NE(m->DropDevice(Item(a), 0, kStart, added, removed), nullptr);
  CsmLine* line = m->GetLineAt(0);
  EXPECT_EQ(line->StartCondition().GetCondition(0)->GetDevice(), a);
  // A device that is already held is still accepted, because dropping it has a meaning of its own:
  // it takes the device out.
  EXPECT_TRUE(m->ConditionAccepts(Item(a), 0, kStart));
  // Null is not a refusal here. Callers have to look at removed to tell a device taken out from a
  // drop that was turned down.
  EXPECT_EQ(m->DropDevice(Item(a), 0, kStart, added, removed), nullptr);
  EXPECT_TRUE(removed);
  EXPECT_FALSE(line->StartCondition().RefersTo(a, 1));
}

// Code 14 is the time tool and 15 the pulse tool, both offered with the module's own visual. The
// pulse tool fits only the end part of a pulse sentence, kind 3: it is turned down on the end of a
// kind 1 sentence and on the start of a pulse sentence.
TEST_F(ModuleEdit, TimeAndPulseToolsGoWhereTheyMayGo) {
  CsmModule* m = Module(1);
  CsvRoot* self = Item(m);
  EXPECT_TRUE(m->CanAttachToCondition(self, 14, kStart));
  EXPECT_FALSE(m->CanAttachToCondition(self, 15, kEnd));  // not a pulse sentence
  EXPECT_FALSE(m->CanAttachToCondition(nullptr, 14, kStart));
  CsmModule* p = Module(3);
  CsvRoot* pulseSelf = Item(p);
  EXPECT_TRUE(p->CanAttachToCondition(pulseSelf, 15, kEnd));
  EXPECT_FALSE(p->CanAttachToCondition(pulseSelf, 15, kStart));
  // Given the module's own visual instead of a device, a pulse sentence gets a pulse count as its
  // condition.
  CsmCondition* c = p->AddSecondConditionInput(pulseSelf);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->GetKind(), CsmKindPulse);
}

TEST_F(ModuleEdit, ClearingAnAlwaysTrueStartChangesNothing) {
  CsmModule* m = Module(1);
  // False means that nothing was cleared: a new sentence's start is already always true, so there
  // is no condition to take away.
  EXPECT_FALSE(m->ClearConditions(kStart));
}

TEST_F(ModuleEdit, ScriptExcerptsShowTheLinesAroundTheCurrentSentence) {
  CsmModule* m = Module(1);
  // The module begins with one sentence, so 19 more give 20, enough to have text left out on both
  // sides of sentence 10.
  for (int32_t i = 1; i < 20; ++i) m->AddLine();
  auto lineText = [&](int32_t n) { return m->GetLineAt(n)->GetDisplayText().Std(); };
  m->SetEditLine(10);
  CxxTString text;
  // The 5 counts the lines of the excerpt, dots included. Around sentence 10 that is dots, 9, 10,
  // 11, dots.
  m->GetScriptExcerpt(text, 5);
  std::u16string expected = u"...\r\n" + lineText(9) + u"\r\n" + lineText(10) + u"\r\n" +
                            lineText(11) + u"\r\n...";
  EXPECT_EQ(text.Std(), expected);
  m->SetEditLine(0);
  CxxTString fromTop;
  // At the top nothing is left out before sentence 0, so the leading dots go and their line is
  // used for a sentence: 0, 1, 2, 3 and the closing dots again make five.
  m->GetScriptExcerpt(fromTop, 5);
  expected = lineText(0) + u"\r\n" + lineText(1) + u"\r\n" + lineText(2) + u"\r\n" +
             lineText(3) + u"\r\n...";
  EXPECT_EQ(fromTop.Std(), expected);
  CxxTString none;
  // Zero lines gives an empty text and not a lone line of dots.
  m->GetScriptExcerpt(none, 0);
  EXPECT_TRUE(none.IsEmpty());
}

TEST_F(ModuleEdit, CallTargetsThatMakeACircleAreRefused) {
  CsmModule* a = Module(6);
  CsmModule* b = Module(6);
  EXPECT_TRUE(a->SetCallTarget(Item(b)));
  EXPECT_EQ(a->GetLineAt(0)->CallPart().m_target, b);
  // a already calls b, so b calling a would close the circle. Both ways of setting the target, by
  // visual and by settings, have to make this check.
  EXPECT_FALSE(b->SetCallTarget(Item(a)));
  EXPECT_FALSE(b->SetCallSettings(a, 1));
  // The shortest circle is a module that calls itself.
  EXPECT_FALSE(a->SetCallTarget(Item(a)));
  // A refused target leaves the sentence as it was, here still without one.
  EXPECT_EQ(b->GetLineAt(0)->CallPart().m_target, nullptr);
  CsmModule* target = nullptr;
  int32_t link = 0;
  EXPECT_TRUE(a->GetCallSettings(target, link));
  EXPECT_EQ(target, b);
}

TEST_F(ModuleEdit, RepeatSettingsRoundTrip) {
  CsmModule* m = Module(13);
  EXPECT_TRUE(m->SetRepeatSettings(4, 4));
  CsmLine* line = m->GetLineAt(0);
  EXPECT_EQ(line->EndCondition().GetOp(), CsmOpRepeat);
  // The code in the settings is not the stored count: code 4 is kept as 3 and read back as 4. Code
  // that touches the condition directly must use the count, and code that goes through the
  // settings must use the code.
  EXPECT_EQ(line->EndCondition().GetRepeatCount(), 3);
  int32_t code = 0, op = 0;
  EXPECT_TRUE(m->GetRepeatSettings(code, op));
  EXPECT_EQ(code, 4);
  EXPECT_EQ(op, CsmOpRepeat);
  EXPECT_TRUE(m->SetRepeatSettings(1, 5));
  EXPECT_TRUE(m->GetRepeatSettings(code, op));
  EXPECT_EQ(code, 1);
}

TEST_F(ModuleEdit, PulseSettingsReportThePlannedDuration) {
  CsmModule* m = Module(3);
  CsmLine* line = m->GetLineAt(0);
  // The end condition has to be a pulse count before the settings are applied, since the reported
  // duration is worked out from it.
  line->EndCondition().SetOp(CsmOpFirst);
  line->EndCondition().GetCondition(0)->SetKind(CsmKindPulse);
  line->EndCondition().GetCondition(0)->SetPulseCount(4);
  CxxTString duration, periods;
  EXPECT_TRUE(m->SetPulseSettings(1000, 1, 1, duration, periods));
  // An on time of 1000 with shares 1 to 1 gives 1000 off, so a cycle is 2000 and four pulses last
  // 4 x 2000 = 8000.
  EXPECT_EQ(duration.ToStdStringUtf8(), "8000");
  EXPECT_EQ(periods.ToStdStringUtf8(), "4");
  uint32_t on = 0;
  int32_t onShare = 0, offShare = 0;
  EXPECT_TRUE(m->GetPulseSettings(on, onShare, offShare, duration, periods));
  EXPECT_EQ(on, 1000u);
  EXPECT_EQ(onShare, 1);
  EXPECT_EQ(offShare, 1);
  // A sentence that never ends has no planned length, so both texts become a question mark, while
  // the on time and shares are still reported.
  line->EndCondition().SetOp(CsmOpNever);
  EXPECT_TRUE(m->GetPulseSettings(on, onShare, offShare, duration, periods));
  EXPECT_EQ(duration.ToStdStringUtf8(), "?");
  EXPECT_EQ(periods.ToStdStringUtf8(), "?");
  // Shares of 0 are kept at 1 so that the cycle never divides by zero.
  EXPECT_TRUE(m->SetPulseSettings(500, 0, 0, duration, periods));
  EXPECT_TRUE(m->GetPulseSettings(on, onShare, offShare, duration, periods));
  EXPECT_EQ(onShare, 1);
  EXPECT_EQ(offShare, 1);
}

TEST_F(ModuleEdit, SettingsOfAnotherKindAnswerFalseWithDefaults) {
  CsmModule* m = Module(5);
  CxxTString text(u"x");
  // The starting values differ from the defaults on purpose of the check: a getter that returned
  // false without writing its outputs would leave 0 and 7 here.
  int32_t shown = 0, only = 7;
  EXPECT_FALSE(m->GetMessageSettings(text, shown, only));
  EXPECT_TRUE(text.IsEmpty());
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(only, 0);
  // Starts as a real module so that the null expected below must have been written by the getter.
  CsmModule* target = m;
  int32_t link = 0;
  EXPECT_FALSE(m->GetCallSettings(target, link));
  EXPECT_EQ(target, nullptr);
  EXPECT_EQ(link, 1);
  // Setters follow the same rule as getters and refuse a sentence of another kind.
  EXPECT_FALSE(m->SetRepeatSettings(2, 4));
}

TEST_F(ModuleEdit, MessageSettingsRoundTrip) {
  CsmModule* m = Module(9);
  EXPECT_TRUE(m->SetMessageSettings(CxxTString(u"Hello"), 0, 1));
  CxxTString text;
  // Both flags start as the opposite of what was stored, so the values read back must come from
  // the sentence.
  int32_t shown = 1, only = 0;
  EXPECT_TRUE(m->GetMessageSettings(text, shown, only));
  EXPECT_EQ(text.Std(), u"Hello");
  EXPECT_EQ(shown, 0);
  EXPECT_EQ(only, 1);
}

TEST_F(ModuleEdit, AnimationOfTenFramesAtSpeedTenLastsOneSecond) {
  CsmModule* m = Module(1);
  TestDevice* leds = Device(CsoTypeLEDs);
  bool added = false;
  CsmLineOutput* action = m->AddOutputToLine(Item(leds), added);
  ASSERT_NE(action, nullptr);
  EXPECT_TRUE(added);
  bool again = true;
  // An object has one action per sentence. Adding it again returns the existing action, with added
  // set to false.
  EXPECT_EQ(m->AddOutputToLine(Item(leds), again), action);
  EXPECT_FALSE(again);
  // The LED content may not exist yet, and Value().GetLEDs() is dereferenced below, so it is made
  // here when missing.
  if (!action->GetValue().GetLEDs()) action->InitLEDs();
  CsdDeviceValueLEDs* content = action->Value().GetLEDs();
  ASSERT_NE(content, nullptr);
  content->m_mode = CsdLedsAnimation;
  content->m_speed = 10;
  // Each frame gets a different single bit, so none of the ten is blank.
  for (int32_t i = 0; i < 10; ++i) content->m_frames[i] = 1u << i;
  // The content fields were written directly, so the end time has to be fitted by an explicit
  // call. Ten frames at ten a second make 1000 ms.
  m->ApplySingleOutputTiming();
  EXPECT_EQ(m->GetLineAt(0)->EndCondition().GetCondition(0)->GetTime(), 1000u);

  TestDevice* lamp = Device(CsoTypeFlag, 7);
  ASSERT_NE(m->AddOutputToLine(Item(lamp), added), nullptr);
  // 3000 differs from the 1000 the animation would give, so any refitting would show.
  m->GetLineAt(0)->EndCondition().GetCondition(0)->SetTime(3000);
  m->ApplySingleOutputTiming();  // two actions: left alone
  EXPECT_EQ(m->GetLineAt(0)->EndCondition().GetCondition(0)->GetTime(), 3000u);
}

TEST_F(ModuleEdit, MessageModeWithASourceLastsTwoSeconds) {
  CsmModule* m = Module(1);
  TestDevice* leds = Device(CsoTypeLEDs);
  TestDevice* source = Device(CsoTypeCounter);
  bool added = false;
  CsmLineOutput* action = m->AddOutputToLine(Item(leds), added);
  ASSERT_NE(action, nullptr);
  if (!action->GetValue().GetLEDs()) action->InitLEDs();
  CsdDeviceValueLEDs* content = action->Value().GetLEDs();
  ASSERT_NE(content, nullptr);
  content->m_mode = CsdLedsMessage;
  content->m_messageSource = source;
  // A message taken from a device has no fixed text to measure; its length is a flat 2000 ms.
  EXPECT_EQ(m->GetOutputDurationMs(action), 2000);
  EXPECT_EQ(m->GetLineAt(0)->EndCondition().GetCondition(0)->GetTime(), 2000u);
}

TEST_F(ModuleEdit, RolesAndCategories) {
  TestDevice* motor39 = Device(CsoTypeMotor, 39);
  TestDevice* motor = Device(CsoTypeMotor, 5);
  CsmModule* m = Module(1);
  // The type alone does not decide: both devices are motors, but kind 39 does not count as an
  // output while kind 5 does.
  EXPECT_FALSE(CsmModule::IsOutputObject(motor39));
  EXPECT_TRUE(CsmModule::IsOutputObject(motor));
  // Whether null is usable depends on the category: 12 takes it, 3 does not. Callers cannot treat
  // null as refused across the board.
  EXPECT_TRUE(m->IsObjectUsable(nullptr, 12));
  EXPECT_TRUE(m->IsObjectUsable(motor, 12));
  EXPECT_FALSE(m->IsObjectUsable(nullptr, 3));
  EXPECT_TRUE(m->IsObjectUsable(motor, 7));
  // Category 2 splits the inputs: a switch is turned down and a level is taken.
  EXPECT_FALSE(m->IsObjectUsable(Device(CsoTypeSwitch), 2));
  EXPECT_TRUE(m->IsObjectUsable(Device(CsoTypeLevel), 2));
  EXPECT_TRUE(CsmModule::IsConditionObject(Device(CsoTypeGate)));
  EXPECT_FALSE(CsmModule::IsConditionObject(nullptr));
  EXPECT_EQ(CsmModule::ClassifySetters(motor), 11);  // no setter sentence anywhere
  // With no setter sentence to look at the answer is false, so true also promises that at least
  // one setter was found.
  EXPECT_FALSE(CsmModule::AllSettersPlain(motor));
}

TEST_F(ModuleEdit, SetterSentencesGiveVariablesTheirRole) {
  CsmModule* m = Module(15);
  TestDevice* variable = Device(CsoTypeSetter);
  // Only the value mode changes between the two halves of this test, so it alone moves the
  // variable from one role to the other.
  m->GetLineAt(0)->SetterPart().m_valueMode = 0;
  EXPECT_EQ(CsmModule::ClassifySetters(variable), 1);
  EXPECT_TRUE(CsmModule::AllSettersPlain(variable));
  EXPECT_FALSE(m->IsObjectUsable(variable, 5));
  // Mode 2 is the one used with random bounds. It makes the variable usable in category 5 and
  // turns its class from 1 into 11, the same class an object gets when there is no setter at all.
  m->GetLineAt(0)->SetterPart().m_valueMode = 2;
  EXPECT_TRUE(m->IsObjectUsable(variable, 5));
  EXPECT_EQ(CsmModule::ClassifySetters(variable), 11);
}

TEST_F(ModuleEdit, UnlinkingRespectsWhatInstructionsUse) {
  CsmModule* m = Module(2);
  TestDevice* sw = Device(CsoTypeSwitch);
  bool added = false, removed = false;
  ASSERT_NE(m->DropDevice(Item(sw), 0, kStart, added, removed), nullptr);
  ASSERT_TRUE(m->IsLinked(sw));
  EXPECT_FALSE(m->CanLink(sw));  // already linked, no instruction uses it
  EXPECT_TRUE(m->CanUnlink(sw));
  // The link was there before CanLink and CanUnlink and is gone after them, together with the
  // reference in the start condition. In spite of the names the pair must not be called as a
  // harmless question.
  EXPECT_FALSE(m->IsLinked(sw));
  EXPECT_FALSE(m->GetLineAt(0)->StartCondition().RefersTo(sw, 1));
  // A module cannot be unlinked from itself, and null is turned down rather than followed.
  EXPECT_FALSE(m->CanUnlink(m));
  EXPECT_FALSE(m->CanUnlink(nullptr));
}

TEST_F(ModuleEdit, CopyingAModuleCopiesSentencesLinksAndEditLine) {
  CsmModule* m = Module(1);
  m->AddLine();
  TestDevice* sw = Device(CsoTypeSwitch);
  bool added = false, removed = false;
  ASSERT_NE(m->DropDevice(Item(sw), 0, kEnd, added, removed), nullptr);
  // Run state is moved away from 0 so that the check on the copy means something: sentences, links
  // and edit line are copied, but the copy's workspace starts at 0.
  m->GetWorkspace()->SetIndex(1);
  // The caller owns the clone. The cast pointer below only looks into it and must not outlive it.
  std::unique_ptr<CsoObject> copy(m->Clone());
  auto* c = dynamic_cast<CsmModule*>(copy.get());
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->GetLineCount(), 2);
  EXPECT_EQ(c->GetEditLine(), 1);
  EXPECT_TRUE(c->IsLinked(sw));
  EXPECT_EQ(c->GetWorkspace()->GetIndex(), 0);
  EXPECT_NE(c->GetLineAt(0), m->GetLineAt(0));
}

TEST_F(ModuleEdit, CalculationOperandsShiftAlong) {
  CsmModule* m = Module(14);
  TestDevice* a = Device(CsoTypeCounter);
  TestDevice* b = Device(CsoTypeCounter);
  TestDevice* c = Device(CsoTypeCounter);
  EXPECT_TRUE(m->AddResultOperand(Item(a)));
  EXPECT_TRUE(m->AddResultOperand(Item(b)));
  // Both operands are taken, so the older ones move along: (a, b) becomes (b, c) and a drops out.
  EXPECT_TRUE(m->AddResultOperand(Item(c)));
  EXPECT_EQ(m->GetLineAt(0)->ResultPart().m_first, b);
  EXPECT_EQ(m->GetLineAt(0)->ResultPart().m_second, c);
  EXPECT_FALSE(m->AddResultOperand(nullptr));
}

TEST_F(ModuleEdit, SetterRandomBoundsAreStoredInOrderAndTheTextIsKept) {
  CsmModule* m = Module(15);
  // The bounds arrive as 9 and 2 and are stored as 2 and 9, so readers can rely on from not being
  // above to.
  EXPECT_TRUE(m->SetSetterSettings(0, 2, 9, 2, nullptr, CxxTString(u"abc"), 0, 1, 0));
  EXPECT_EQ(m->GetLineAt(0)->SetterPart().m_randomFrom, 2);
  EXPECT_EQ(m->GetLineAt(0)->SetterPart().m_randomTo, 9);
  CsdDevice *variable = nullptr, *source = nullptr;
  int32_t operation = 0, mode = 0, from = 0, to = 0, shown = 0, only = 0;
  double number = 0;
  CxxTString text;
  EXPECT_TRUE(
      m->GetSetterSettings(variable, operation, mode, from, to, source, text, number, shown, only));
  // The text is kept although the mode is the random one, so switching modes does not lose what
  // was typed.
  EXPECT_EQ(text.ToStdStringUtf8(), "abc");
  EXPECT_EQ(mode, 2);
  EXPECT_EQ(from, 2);
  EXPECT_EQ(to, 9);
}

TEST_F(ModuleEdit, TimerSettingsOfAnotherSentenceAnswerFalse) {
  CsmModule* m = Module(5);
  // None of these starts at its default, so each default checked below must have been written in
  // spite of the false result.
  int32_t mode = 9, shown = 0, only = 9;
  CxxTString start(u"x");
  EXPECT_FALSE(m->GetTimerSettings(mode, start, shown, only));
  EXPECT_EQ(mode, 0);
  EXPECT_TRUE(start.IsEmpty());
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(only, 0);
}

TEST_F(ModuleEdit, TimerModeCodesRoundTrip) {
  CsmModule* m = Module(4);
  for (int32_t code : {0, 1, 2}) {
    EXPECT_TRUE(m->SetTimerSettings(code, CxxTString(u"5"), 1, 0));
    // -1 is not one of the codes, so a getter that leaves it alone cannot pass for any of the
    // three.
    int32_t back = -1, shown = 0, only = 0;
    CxxTString start;
    EXPECT_TRUE(m->GetTimerSettings(back, start, shown, only));
    EXPECT_EQ(back, code);
  }
}

TEST_F(ModuleEdit, ResetAndMemorySettingsRoundTrip) {
  CsmModule* r = Module(11);
  CsoObject* target = r;
  int32_t link = 0;
  EXPECT_TRUE(r->GetResetSettings(target, link));
  // A new reset sentence has no target, yet the call succeeds: true speaks for the kind of
  // sentence, not for a target being set.
  EXPECT_EQ(target, nullptr);
  // Null is a valid target to store, unlike in the call sentence's drop methods, where a refused
  // target leaves the old one.
  EXPECT_TRUE(r->SetResetSettings(nullptr, 0));
  EXPECT_TRUE(r->GetResetSettings(target, link));
  EXPECT_EQ(link, 0);
  CsmModule* mem = Module(7);
  EXPECT_TRUE(mem->SetMemorySettings(1, 0, 1));
  int32_t test = 0, shown = 1, only = 0;
  EXPECT_TRUE(mem->GetMemorySettings(test, shown, only));
  EXPECT_EQ(test, 1);
}

TEST_F(ModuleEdit, DropsOntoAPointGraphFillChannelsZeroThenOneThenZeroAgain) {
  CsmModule* m = Module(1);
  TestDevice* leds = Device(CsoTypeLEDs);
  bool added = false;
  CsmLineOutput* action = m->AddOutputToLine(Item(leds), added);
  ASSERT_NE(action, nullptr);
  if (!action->GetValue().GetLEDs()) action->InitLEDs();
  CsdDeviceValueLEDs* content = action->Value().GetLEDs();
  ASSERT_NE(content, nullptr);
  content->m_mode = CsdLedsGraph;
  content->m_graphType = CsdLedsPointGraph;
  TestDevice* a = Device(CsoTypeLevel);
  TestDevice* b = Device(CsoTypeLevel);
  TestDevice* c = Device(CsoTypeLevel);
  EXPECT_EQ(m->AddLEDsGraphSource(Item(a)), action);
  EXPECT_EQ(m->AddLEDsGraphSource(Item(b)), action);
  EXPECT_EQ(content->m_traceSources[0], a);
  EXPECT_EQ(content->m_traceSources[1], b);
  // Two channels are filled in turn. With both taken, the third device goes back to channel 0 and
  // replaces a.
  EXPECT_EQ(m->AddLEDsGraphSource(Item(c)), action);
  EXPECT_EQ(content->m_traceSources[0], c);
  EXPECT_EQ(content->m_traceMaximums[0], 1.0);  // a level input's own maximum
  // A graph source is linked to the module like a device dropped on a condition.
  EXPECT_TRUE(m->IsLinked(c));
}

TEST_F(ModuleEdit, ADropOntoAnImageSwitchesItToAMessageFromTheDevice) {
  CsmModule* m = Module(1);
  TestDevice* leds = Device(CsoTypeLEDs);
  bool added = false;
  CsmLineOutput* action = m->AddOutputToLine(Item(leds), added);
  ASSERT_NE(action, nullptr);
  if (!action->GetValue().GetLEDs()) action->InitLEDs();
  CsdDeviceValueLEDs* content = action->Value().GetLEDs();
  ASSERT_NE(content, nullptr);
  content->m_mode = CsdLedsImage;
  TestDevice* counter = Device(CsoTypeCounter);
  // An image has no place for a source, so the drop changes the mode to a message and makes the
  // counter its source.
  EXPECT_EQ(m->AddLEDsGraphSource(Item(counter)), action);
  EXPECT_EQ(content->m_mode, CsdLedsMessage);
  EXPECT_EQ(content->m_messageSource, counter);
  // The end time follows the change of mode: a message from a device lasts 2000 ms.
  EXPECT_EQ(m->GetLineAt(0)->EndCondition().GetCondition(0)->GetTime(), 2000u);
}

TEST_F(ModuleEdit, ClearingTheControlDeviceKeepsTheReferenceBit) {
  CsmModule* m = Module(1);
  TestDevice* motor = Device(CsoTypeMotor, 5);
  TestDevice* level = Device(CsoTypeLevel);
  bool added = false;
  ASSERT_NE(m->AddOutputToLine(Item(motor), added), nullptr);
  // The action is looked up by its target, the motor; the level becomes the device that controls
  // it.
  CsmLineOutput* action = m->SetOutputControlDevice(motor, level);
  ASSERT_NE(action, nullptr);
  EXPECT_EQ(action->GetValue().GetReference(), level);
  EXPECT_EQ(m->SetOutputControlDevice(motor, nullptr), action);
  EXPECT_EQ(action->GetValue().GetReference(), nullptr);
  // The kind bit stays set after the reference is cleared, so a set bit does not promise a device:
  // readers must check GetReference() for null as well.
  EXPECT_NE(action->GetValue().GetKinds() & CsdValueReference, 0u);
  EXPECT_EQ(m->SetOutputControlDevice(level, nullptr), nullptr);  // no action for it
}

TEST_F(ModuleEdit, APatternBlockSetsTheFramesAndFitsTheTime) {
  CsmModule* m = Module(1);
  TestDevice* leds = Device(CsoTypeLEDs);
  bool added = false;
  CsmLineOutput* action = m->AddOutputToLine(Item(leds), added);
  ASSERT_NE(action, nullptr);
  if (!action->GetValue().GetLEDs()) action->InitLEDs();
  CsdDeviceValueLEDs* content = action->Value().GetLEDs();
  ASSERT_NE(content, nullptr);
  m->SetLEDsMode(action, CsdLedsAnimation);
  // Layout as used here: byte 0 holds the frame count, and the frames follow from offset 4, four
  // bytes each with the low byte first. Frame 4 thus begins at offset 20 and holds 5.
  std::vector<uint8_t> block(96, 0);
  block[0] = 5;
  for (int32_t i = 0; i < 5; ++i) block[4 * (1 + i)] = static_cast<uint8_t>(1 + i);
  // One byte short of the full 96, so the whole block is refused and no frame is taken over in
  // part.
  m->SetLEDsPattern(action, block.data(), 95);  // short: refused
  EXPECT_EQ(content->m_frameCount, 0);
  // The speed, 5, is set before the pattern because the pattern call fits the end time: 5 frames
  // at 5 a second make 1000 ms.
  m->SetLEDsLevels(action, 10, 0, 5);
  m->SetLEDsPattern(action, block.data(), block.size());
  EXPECT_EQ(content->m_frameCount, 5);
  EXPECT_EQ(content->m_frames[4], 5u);
  EXPECT_EQ(m->GetLineAt(0)->EndCondition().GetCondition(0)->GetTime(), 1000u);  // 5 at 5
}
