/*
 * Drives an LED display device through the steps of a run and checks what it shows. SetValue and
 * ApplyAction only leave a state and a content pending; OnTick then commits them, so the tests
 * look at the pending side before the tick and at the committed side after it. The display tests
 * share a fixture that has already started the run. The archive tests work on bare devices
 * instead, storing one to bytes and loading these into another.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "scene/devices/led_display.h"
#include "scene/tests/io_device_support.h"

namespace {

constexpr int32_t kLEDs = 67;
// Bits 0 to 4 are the top row, and kLeft has bits 0, 5, 10, 15 and 20. Both contain bit 0, so
// together they light nine lights, not ten.
constexpr uint32_t kTop = 0x1F;       // row 0
constexpr uint32_t kLeft = 0x108421;  // column 0

// Leaves the other fields as constructed, so two images made here differ in their pattern alone.
CsdDeviceValueLEDs Image(uint32_t pattern) {
  CsdDeviceValueLEDs c;
  c.m_mode = CsdLedsImage;
  c.m_image = pattern;
  return c;
}

// ValuesAndTexts reads the content of such a value after the temporary passed in here has gone, so
// the value must not merely point to it.
CsdDeviceValue LedValue(int32_t state, const CsdDeviceValueLEDs& content) {
  CsdDeviceValue v;
  v.SetLEDsState(state, &content);
  return v;
}

// The order of the members matters: they are destroyed in reverse, so the device detaches from its
// system while the system still exists.
struct Display {
  FakeSystemServices services;
  CscSystem system;
  IoDevicePtr<CsdLEDs> leds = MakeIoDevice<CsdLEDs>(&system, CsoTypeLEDs, kLEDs);
  Display() { leds->OnRunStart(); }
};

TEST(LedDisplay, ImagesWithinOneStepAreCombined) {
  Display d;
  d.leds->SetValue(LedValue(1, Image(kTop)));
  d.leds->SetValue(LedValue(1, Image(kLeft)));
  // 0x1F combined with 0x108421 gives 0x10843F.
  EXPECT_EQ(d.leds->GetPendingContent().m_shownPattern, kTop | kLeft);
  EXPECT_TRUE(d.leds->IsContentGiven());
  // The state waits for the tick just as the content does.
  EXPECT_FALSE(d.leds->IsOn());
  d.leds->OnTick();
  EXPECT_TRUE(d.leds->IsOn());
  EXPECT_EQ(d.leds->GetContent().m_shownPattern, kTop | kLeft);
  EXPECT_FALSE(d.leds->IsContentGiven());
  // The commit empties the pending pattern; otherwise the images of the next step would be added
  // to those of this one.
  EXPECT_EQ(d.leds->GetPendingContent().m_shownPattern, 0u);
}

TEST(LedDisplay, ARepeatedActionOfTheSameContentCommitsNothing) {
  Display d;
  d.leds->SetValue(LedValue(1, Image(kTop)));
  d.leds->OnTick();
  ASSERT_TRUE(d.leds->IsOn());
  // The action is compared with what is committed: the display is already on with this image, so
  // nothing becomes pending. The other image below differs, and that is enough.
  d.leds->ApplyAction(LedValue(1, Image(kTop)));
  EXPECT_EQ(d.leds->GetPending(), 0);
  EXPECT_FALSE(d.leds->IsContentGiven());  // an action takes no content
  d.leds->ApplyAction(LedValue(1, Image(kLeft)));
  EXPECT_EQ(d.leds->GetPending(), 1);
}

// The image that comes with state 0 is ignored: the change of state is pending, but no content
// counts as given, and the committed image stays in place for later.
TEST(LedDisplay, AValueThatIsNotOnTurnsTheDisplayOffAndKeepsTheContent) {
  Display d;
  d.leds->SetValue(LedValue(1, Image(kTop)));
  d.leds->OnTick();
  d.leds->SetValue(LedValue(0, Image(kLeft)));
  EXPECT_EQ(d.leds->GetPending(), 1);
  EXPECT_FALSE(d.leds->IsContentGiven());
  d.leds->OnTick();
  EXPECT_TRUE(d.leds->IsOff());
  EXPECT_EQ(d.leds->GetContent().m_image, kTop);
}

TEST(LedDisplay, AStepWithoutValuesChangesNothing) {
  Display d;
  d.leds->SetValue(LedValue(1, Image(kTop)));
  d.leds->OnTick();
  // A copy, so that the tick cannot change what the result is compared with.
  const CsdDeviceValueLEDs before(d.leds->GetContent());
  // Clears the mark left by the first commit, so a mark seen at the end could only come from the
  // second tick.
  d.leds->SetChanged(0);
  d.leds->OnTick();
  EXPECT_TRUE(d.leds->IsOn());
  EXPECT_FALSE(d.leds->GetContent().IsDifferent(before));
  EXPECT_EQ(d.leds->GetChanged(), 0);
  EXPECT_FALSE(d.leds->IsContentGiven());
}

// Unlike images, animations of one step are not merged. The two differ only in speed, 10 as
// constructed against 3, so the speed tells which one was committed.
TEST(LedDisplay, ALaterContentInTheStepReplacesTheEarlier) {
  Display d;
  CsdDeviceValueLEDs first;
  first.m_mode = CsdLedsAnimation;
  first.m_frames[0] = kTop;
  first.m_frames[1] = kLeft;
  first.m_frameCount = 2;
  CsdDeviceValueLEDs second = first;
  second.m_speed = 3;
  d.leds->SetValue(LedValue(1, first));
  d.leds->SetValue(LedValue(1, second));
  d.leds->OnTick();
  EXPECT_EQ(d.leds->GetContent().m_speed, 3);
  EXPECT_EQ(d.leds->GetContent().StepIntervalMs(), 333);
  // In a new step the first content wins again, so the earlier replacement leaves nothing behind.
  d.leds->SetValue(LedValue(1, first));
  d.leds->OnTick();
  EXPECT_EQ(d.leds->GetContent().m_speed, 10);
}

// The interval is 1000 ms divided by the speed and rounded: 1000 / 7 is 142.86, which gives 143.
// Speed 0 gives 1000 and is not divided by.
TEST(LedDisplay, StepIntervalsOfTheCommittedContent) {
  const std::pair<int32_t, int32_t> cases[] = {{3, 333}, {7, 143}, {10, 100}, {1, 1000}, {0, 1000}};
  for (const auto& [speed, ms] : cases) {
    // A new display for each case, so no content carries over from the previous speed.
    Display d;
    CsdDeviceValueLEDs c;
    c.m_mode = CsdLedsAnimation;
    c.m_frames[0] = kTop;
    c.m_speed = speed;
    d.leds->SetValue(LedValue(1, c));
    d.leds->OnTick();
    EXPECT_EQ(d.leds->GetContent().StepIntervalMs(), ms) << speed;
  }
}

TEST(LedDisplay, AMessageFollowsItsSourceStepByStep) {
  Display d;
  // Any object of the system will do as the source here, since the test writes the source text
  // into the content by hand.
  auto source = MakeIoDevice<CsdLEDs>(&d.system, CsoTypeLEDs, kLEDs);
  CsdDeviceValueLEDs c;
  c.m_mode = CsdLedsMessage;
  c.m_messageSource = source.get();
  c.m_sourceText = u"AB";
  d.leds->SetValue(LedValue(1, c));
  d.leds->OnTick();
  EXPECT_EQ(d.leds->GetContent().ShownText().Std(), u"AB");
  c.m_sourceText = u"C";
  // Only the source text has changed, from "AB" to "C", and that alone makes the action pending.
  d.leds->ApplyAction(LedValue(1, c));
  EXPECT_EQ(d.leds->GetPending(), 1);
  d.leds->OnTick();
  EXPECT_EQ(d.leds->GetContent().ShownText().Std(), u"C");
  // The scrolling frames come from the committed text.
  uint32_t frame = 0;
  CsdLedsScrollFrame(frame, d.leds->GetContent().ShownText(), 0);
  uint32_t expected = 0;
  CsdLedsScrollFrame(expected, CxxTString(u"C"), 0);
  EXPECT_EQ(frame, expected);
  // Two blank frames would also be equal, so this makes sure that something was drawn.
  EXPECT_NE(frame, 0u);
  EXPECT_TRUE(d.leds->UsesObject(source.get()));
  source.reset();  // deleting the source leaves no reference behind
  // The committed and the pending content each hold a pointer of their own, and either would
  // dangle if it were missed.
  EXPECT_EQ(d.leds->GetContent().m_messageSource, nullptr);
  EXPECT_EQ(d.leds->GetPendingContent().m_messageSource, nullptr);
}

TEST(LedDisplay, ValuesAndTexts) {
  Display d;
  d.leds->SetValue(LedValue(1, Image(kTop)));
  d.leds->OnTick();
  CsdDeviceValue v;
  d.leds->GetValue(v);
  EXPECT_EQ(v.GetKinds(), uint32_t{CsdValueState | CsdValueLEDs});
  ASSERT_NE(v.GetLEDs(), nullptr);
  v.GetLEDs()->m_image = kLeft;  // a copy
  EXPECT_EQ(d.leds->GetContent().m_image, kTop);
  CxxTString text;
  d.leds->ValueToText(text, v);
  EXPECT_EQ(text.Std(), u"1");
  // A value without a content keeps its single kind, whereas the one below keeps its own kLeft and
  // is not given the committed kTop.
  CsdDeviceValue t = CsdDeviceValue::FromState(0);
  d.leds->GetValueTemplate(t);
  EXPECT_EQ(t.GetKinds(), uint32_t{CsdValueState});  // bit 256 only with a content
  EXPECT_EQ(t.GetState(), 0);
  CsdDeviceValue own = LedValue(1, Image(kLeft));
  d.leds->GetValueTemplate(own);
  ASSERT_NE(own.GetLEDs(), nullptr);
  EXPECT_EQ(own.GetLEDs()->m_image, kLeft);
  // A display that is on compares equal to the number 1, in line with its text "1".
  EXPECT_TRUE(d.leds->IsEqual(CsdDeviceValue(1.0)));
}

TEST(LedDisplay, BrightnessIsTakenFromTheGivenContent) {
  Display d;
  CsdDeviceValueLEDs c = Image(kTop);
  c.m_brightness = 4;
  d.leds->SetValue(LedValue(1, c));
  d.leds->OnTick();
  EXPECT_EQ(d.leds->GetContent().m_brightness, 4);
  c.m_brightness = 9;
  d.leds->ApplyAction(LedValue(1, c));
  EXPECT_EQ(d.leds->GetPending(), 1);  // only the brightness differs
  d.leds->OnTick();
  EXPECT_EQ(d.leds->GetContent().m_brightness, 9);
}

// The committed and the pending image are made different, so a load that mixed up the two records
// would show.
TEST(LedDisplayArchive, RoundTrips) {
  SceneClasses classes;
  FakeSystemServices services;
  CsdLEDs leds;
  leds.Content() = Image(kTop | kLeft);
  leds.Content().m_message = u"hello";
  leds.SetValue(LedValue(1, Image(kLeft)));
  CsdLEDs copy;
  LoadBytes(copy, StoreBytes(leds));
  EXPECT_EQ(copy.GetContent().m_image, kTop | kLeft);
  EXPECT_EQ(copy.GetContent().m_message.Std(), u"hello");
  EXPECT_EQ(copy.GetPendingContent().m_image, kLeft);
  EXPECT_EQ(copy.GetPendingState(), 1);
  EXPECT_FALSE(copy.IsContentGiven());  // not archived
}

TEST(LedDisplayArchive, FrameCountsAbove23NeverWritePastTheFrames) {
  SceneClasses classes;
  FakeSystemServices services;
  CsdLEDs leds;
  leds.Content().m_mode = CsdLedsAnimation;
  // No frame is 0, so all 23 count as used and the stored count is 23.
  for (uint32_t i = 0; i < 23; ++i) leds.Content().m_frames[i] = i + 1;
  leds.Content().m_message = u"after";
  std::vector<uint8_t> bytes = StoreBytes(leds);
  // Rewrite the content's 23 frames as 30, as a damaged or foreign file might hold.
  const uint8_t head[] = {23, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0};
  // Searches for the count together with the first two frames, 1 and 2, as little-endian numbers;
  // the byte 23 alone could turn up elsewhere.
  auto at = std::search(bytes.begin(), bytes.end(), std::begin(head), std::end(head));
  ASSERT_NE(at, bytes.end());
  *at = 30;
  // Skips the four bytes of the count and 23 frames of four bytes each. The new frames go in here,
  // ahead of whatever follows the frames in the record.
  auto after = at + 4 + 23 * 4;
  std::vector<uint8_t> extra;
  for (uint32_t i = 24; i <= 30; ++i) extra.insert(extra.end(), {uint8_t(i), 0, 0, 0});
  bytes.insert(after, extra.begin(), extra.end());
  CsdLEDs copy;
  LoadBytes(copy, bytes);
  EXPECT_EQ(copy.GetContent().m_frameCount, 23);
  EXPECT_EQ(copy.GetContent().m_frames[22], 23u);
  EXPECT_EQ(copy.GetContent().m_message.Std(), u"after");  // the rest read in step
  // The pending content was never set, so it has to read back with its default mode.
  EXPECT_EQ(copy.GetPendingContent().m_mode, CsdLedsImage);
}

TEST(LedDisplay, ClonesCopyBothContents) {
  Display d;
  d.leds->SetValue(LedValue(1, Image(kTop)));
  d.leds->OnTick();
  // The clone gets the same deleter as a made device. Being declared after the fixture, it goes
  // first, while the system is still there to detach from.
  IoDevicePtr<CsoObject> copy(d.leds->Clone());
  auto* c = dynamic_cast<CsdLEDs*>(copy.get());
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->GetContent().m_image, kTop);
  EXPECT_TRUE(c->IsOn());
}

}  // namespace
