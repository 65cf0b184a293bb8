/*
 * Drives message, music and logger devices by hand through a run and checks what they show,
 * compare as, record and archive. A call such as SetText or SetRecording stays pending until the
 * device's next OnTick, so the tests tick before they look at the result. Time comes from the
 * clock of the shared system, which the tests move themselves; delays and recording slots are
 * measured against it. The logger tests share a fixture whose recording has already started at
 * clock 0.
 */
#include <gtest/gtest.h>

#include "scene/tests/internal_fakes.h"

namespace {

TEST(Message, TwoSentencesInOneStepCountTwoAndStartTheTimingOnce) {
  RunningSystem run;
  auto m = MakeObject<CsdMessage>(&run.system, CsoTypeMessage, 16);
  m->SetDelayLength(100);
  m->OnRunStart();
  run.system.runClock = 40;
  m->BeginShow(CxxTString(u"hello"));
  // Both calls fall in the same step: the second text replaces the first, but both add to the use
  // count, so the text is world while the count is 2.
  m->BeginShow(CxxTString(u"world"));
  EXPECT_FALSE(m->IsOn());
  m->OnTick();
  EXPECT_EQ(m->GetUseCount(), 2);
  EXPECT_TRUE(m->IsOn());
  EXPECT_EQ(m->GetShownText().Std(), u"world");
  CxxTString text;
  m->GetValueText(text);
  EXPECT_EQ(text.Std(), u"?");
  EXPECT_EQ(m->GetTiming(), 1);
  EXPECT_EQ(m->GetDelayStart(), 40u);
  // The delay of 100 began at 40, so this step brings the clock to 140, where the delay has just
  // run out and the message goes on.
  run.Step(100, {m.get()});
  EXPECT_TRUE(m->GoesOn());
  // Two BeginShow calls need two EndUse calls. The next step of 10 moves the clock to 150, and
  // timing starts afresh from there for the change to off.
  m->EndUse();
  m->EndUse();
  run.Step(10, {m.get()});
  EXPECT_TRUE(m->IsOff());
  EXPECT_EQ(m->GetTiming(), 1);
  EXPECT_EQ(m->GetDelayStart(), 150u);
}

TEST(Message, TheSameTextAgainChangesNothing) {
  RunningSystem run;
  auto m = MakeObject<CsdMessage>(&run.system, CsoTypeMessage, 16);
  m->OnRunStart();
  m->SetText(CxxTString(u"a"));
  m->SetText(CxxTString(u"b"));  // the last set of the step wins
  m->OnTick();
  EXPECT_EQ(m->GetShownText().Std(), u"b");
  // Clearing the changed flag by hand lets the next tick prove that an equal text does not raise
  // it again.
  m->SetChanged(0);
  m->SetText(CxxTString(u"b"));
  m->OnTick();
  EXPECT_EQ(m->GetChanged(), 0);
  EXPECT_EQ(m->GetPending(), 0);
  m->OnRunStop();
  EXPECT_TRUE(m->GetShownText().IsEmpty());
  EXPECT_EQ(m->GetPendingText().Std(), u"b");
}

TEST(Message, ValuesTestsAndTexts) {
  RunningSystem run;
  auto m = MakeObject<CsdMessage>(&run.system, CsoTypeMessage, 16);
  m->OnRunStart();
  m->BeginShow(CxxTString(u"x"));
  m->OnTick();
  CsdDeviceValue v;
  m->GetValue(v);
  EXPECT_EQ(v.GetKinds(), uint32_t{CsdValueText | CsdValueState});
  EXPECT_EQ(v.GetState(), 1);
  EXPECT_EQ(v.GetText().Std(), u"x");
  // With one text shown the message compares as the number 1. Against a value that holds nothing,
  // IsGreater answers false.
  EXPECT_TRUE(m->IsEqual(CsdDeviceValue(1.0)));
  EXPECT_TRUE(m->IsLess(CsdDeviceValue(2.0)));
  EXPECT_FALSE(m->IsGreater(CsdDeviceValue()));
  CsdDeviceValue t;
  EXPECT_TRUE(m->TextToValue(t, CxxTString(u"maybe")));
  EXPECT_EQ(t.GetState(), 2);
}

TEST(Music, IsHiddenWhileRunningUntilShownAndOnWhilePlaying) {
  RunningSystem run;
  auto music = MakeObject<CsdMusic>(&run.system, CsoTypeMusic, 17);
  EXPECT_EQ(music->GetShown(), 0);
  EXPECT_TRUE(music->IsViewerShown(true));
  EXPECT_FALSE(music->IsViewerShown(false));
  music->SetShown(1);
  EXPECT_TRUE(music->IsViewerShown(false));
  music->OnRunStart();
  music->BeginUse();
  EXPECT_EQ(music->GetPending(), 0);  // begin-use leaves the pending flag alone
  music->OnTick();
  EXPECT_TRUE(music->IsOn());
  EXPECT_TRUE(music->GoesOn());
  CxxTString text;
  music->GetValueText(text);
  EXPECT_EQ(text.Std(), u"1");
  music->EndUse();
  music->OnTick();
  EXPECT_TRUE(music->IsOff());
  EXPECT_TRUE(music->GoesOff());
}

// Members are destroyed in reverse order, so the logger goes before its source, and the source
// before the level it points at.
struct Recording {
  RunningSystem run;
  double level = 4.0;
  std::unique_ptr<TestDevice> source = MakeInput(&run.system, CsoTypeLevel, 19);
  std::unique_ptr<CsdLogger> logger = MakeObject<CsdLogger>(&run.system, CsoTypeLogger, 12);
  Recording() {
    source->referenceNumber = &level;
    logger->OnRunStart();
    // OnRunStart drops the current source, so the recording has to begin after it.
    logger->BeginRecording(source.get());
    logger->OnTick();  // starts the recording
  }
  void At(uint32_t ms) {
    run.system.runClock = ms;
    logger->OnTick();
  }
};

TEST(Logger, RecordsTheSourceAtItsIntervalAndTellsTheViews) {
  Recording r;
  EXPECT_EQ(r.logger->GetSource(), r.source.get());
  EXPECT_EQ(r.logger->GetLog().GetCount(), 0);
  EXPECT_TRUE(CsdIsNoValue(r.logger->GetLastSample()));
  // The interval is 500 ms, so 600 falls in slot 600 / 500 = 1, and the log then counts slots 0
  // and 1.
  r.At(600);
  EXPECT_EQ(r.logger->GetLog().GetCount(), 2);
  EXPECT_EQ(r.logger->GetLastSample(), 4.0);
  ASSERT_EQ(r.run.services.hints.size(), 1u);
  EXPECT_EQ(r.run.services.hints[0].first, 49);
  EXPECT_EQ(r.run.services.hints[0].second, r.logger.get());
  r.At(700);  // the same slot: refused, no hint
  EXPECT_EQ(r.run.services.hints.size(), 1u);
  CsdDeviceValue v;
  r.logger->GetReferenceValue(v);
  EXPECT_EQ(v.GetNumberField(), 4.0);
}

TEST(Logger, AFullLogHalvesItsResolution) {
  Recording r;
  for (uint32_t k = 1; k <= 120; ++k) r.At(500 * k);
  EXPECT_EQ(r.logger->GetLog().GetCount(), 121);
  EXPECT_EQ(r.logger->GetLog().GetInterval(), 500);
  // The 121 entries cover 0 to 60000 ms in steps of 500. The tick at 60500 leaves the count as it
  // is; by 61000 the interval has doubled, and the sample lands at 61000 / 1000 = 61, which makes
  // the count 62.
  r.At(60500);
  EXPECT_EQ(r.logger->GetLog().GetCount(), 121);
  r.At(61000);
  EXPECT_EQ(r.logger->GetLog().GetInterval(), 1000);
  EXPECT_EQ(r.logger->GetLog().GetCount(), 62);  // 61 kept, the new one at index 61
}

TEST(Logger, SwitchingTheSourceStartsANewRecordingWithoutItsFirstSample) {
  Recording r;
  r.At(1200);
  EXPECT_EQ(r.logger->GetLog().GetCount(), 3);
  double other = 9.0;
  auto second = MakeInput(&r.run.system, CsoTypeLevel, 19);
  second->referenceNumber = &other;
  r.logger->SetRecording(r.source.get());  // the same source: nothing to do
  EXPECT_EQ(r.logger->GetPending(), 0);
  auto third = MakeInput(&r.run.system, CsoTypeLevel, 19);
  r.logger->SetRecording(third.get());
  r.logger->SetRecording(second.get());  // the last set wins
  // The switch happens on this tick and restarts the log at 1300. The tick at 1900 is 600 ms
  // later, in slot 1, and takes 9.0 from the new source.
  r.At(1300);
  EXPECT_EQ(r.logger->GetSource(), second.get());
  EXPECT_EQ(r.logger->GetLog().GetCount(), 0);
  EXPECT_EQ(r.logger->GetLog().GetStart(), 1300u);
  r.At(1900);
  EXPECT_EQ(r.logger->GetLastSample(), 9.0);
}

TEST(Logger, OnAndOffNeedASourceOnValueWithANumber) {
  Recording r;
  r.At(600);
  // A level's on value here is a state: it holds no number.
  EXPECT_FALSE(r.logger->IsOn());
  EXPECT_FALSE(r.logger->IsOff());
  auto counter = MakeObject<CsdCounter>(&r.run.system, CsoTypeCounter, 14);
  counter->SetLimit(3);
  r.logger->SetRecording(counter.get());
  r.At(700);
  EXPECT_EQ(r.logger->GetSourceOnValue(), 3);
  EXPECT_EQ(r.logger->GetMaximum(), 100.0);
  r.At(1300);  // the counter has no value: an empty sample
  EXPECT_TRUE(CsdIsNoValue(r.logger->GetLastSample()));
  EXPECT_FALSE(r.logger->IsOn());
  // An empty sample must not be compared as if it were 0, or it would count as greater than -1.
  EXPECT_FALSE(r.logger->IsGreater(CsdDeviceValue(-1.0)));
}

TEST(Logger, ADeletedSourceIsForgottenAndRecordsEmptySamples) {
  Recording r;
  EXPECT_TRUE(r.logger->UsesObject(r.source.get()));
  r.source.reset();
  EXPECT_EQ(r.logger->GetSource(), nullptr);
  EXPECT_EQ(r.logger->GetMinimum(), 0.0);
  EXPECT_EQ(r.logger->GetMaximum(), 100.0);
  EXPECT_EQ(r.logger->GetSourceOnValue(), 0.0);
  r.At(600);
  EXPECT_TRUE(CsdIsNoValue(r.logger->GetLastSample()));
}

TEST(Logger, RemapsItsSources) {
  Recording r;
  auto replacement = MakeInput(&r.run.system, CsoTypeLevel, 19);
  CsoObjectArray olds, news;
  olds.Add(r.source.get());
  news.Add(replacement.get());
  EXPECT_TRUE(r.logger->RemapObjects(olds, news));
  EXPECT_EQ(r.logger->GetSource(), replacement.get());
  EXPECT_EQ(r.logger->GetPendingSource(), replacement.get());
}

TEST(Logger, KeepsItsLogAfterTheRunAndEmptiesItAtTheNext) {
  Recording r;
  r.At(600);
  r.logger->OnRunStop();
  EXPECT_EQ(r.logger->GetLog().GetCount(), 2);
  r.logger->OnRunStart();
  EXPECT_EQ(r.logger->GetLog().GetCount(), 0);
  EXPECT_EQ(r.logger->GetSource(), nullptr);
}

TEST(ActivityDeviceArchive, MessageMusicAndLoggerRoundTrip) {
  InternalClasses classes;
  InternalServices services;
  CsdMessage m;
  m.BeginShow(CxxTString(u"soon"));
  m.OnTick();
  m.SetText(CxxTString(u"later"));
  CsdMessage mc;
  LoadBytes(mc, StoreBytes(m));
  EXPECT_EQ(mc.GetShownText().Std(), u"soon");
  EXPECT_EQ(mc.GetPendingText().Std(), u"later");
  EXPECT_EQ(mc.GetUseCount(), 1);

  CsdMusic music;
  music.SetShown(1);
  CsdMusic musicCopy;
  LoadBytes(musicCopy, StoreBytes(music));
  EXPECT_EQ(musicCopy.GetShown(), 1);

  TestDevice source;
  source.SetCodesForTest(CsoTypeLevel, 19);
  double level = 2.0;
  source.referenceNumber = &level;
  CsdLogger logger;
  logger.SetDecimalPlaces(3);
  logger.OnRunStart();
  logger.BeginRecording(&source);
  logger.OnTick();
  logger.Log().AddSample(600, 2.0);
  CsdLogger copy;
  LoadBytes(copy, StoreBytes(logger));
  EXPECT_EQ(copy.GetDecimalPlaces(), 3);
  ASSERT_NE(copy.GetSource(), nullptr);
  EXPECT_EQ(copy.GetSource(), copy.GetPendingSource());  // one record, then a back-reference
  EXPECT_EQ(copy.GetLog().GetCount(), 2);
  EXPECT_EQ(copy.GetLastSample(), 2.0);
  // Loading made a new source object that the logger does not own, so the test deletes it, and the
  // logger must then drop its pointer.
  delete copy.GetSource();
  EXPECT_EQ(copy.GetSource(), nullptr);
}

}  // namespace
