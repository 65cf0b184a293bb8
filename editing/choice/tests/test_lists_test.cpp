/*
 * Checks which tests FlowMenuForObject and FlowMenuForLine offer, in what order and in which
 * words. Every case starts from a fresh list, and the small helpers reduce a list to its values or
 * its texts. Comparing the whole vector makes a reordered entry fail just as a missing one does.
 * The first two tests go by object and wording, the last by the kind of a condition, its device
 * and the edges-only flag.
 */
#include "editing/choice/test_lists.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editing/choice/tests/editing_strings.h"
#include "flowchart/conditions/conditions.h"
#include "scene/devices/device.h"
#include "scene/values/device_value.h"
#include "shell/tests/parts/parts_fixture.h"

namespace {

std::vector<int32_t> Values(const CcdChoiceList& list) {
  std::vector<int32_t> values;
  for (const auto& item : list) values.push_back(item.value);
  return values;
}

std::vector<std::u16string> Texts(const CcdChoiceList& list) {
  std::vector<std::u16string> texts;
  for (const auto& item : list) texts.push_back(item.text.Std());
  return texts;
}

class TestLists : public PartsTest {
 protected:
  EditingStrings strings_;
  // Passed for all three value parameters, so the lists compared differ only by object and
  // wording.
  CsdDeviceValue none_;
};

}  // namespace

TEST_F(TestLists, ObjectsGetTheTestsOfTheirKind) {
  struct Case {
    int32_t code;
    std::vector<int32_t> tests;
  };
  // Order is part of the expectation: the motor has 10 and 11 ahead of 7, 8, 9 and 18, the buggy
  // has them after.
  const Case cases[] = {
      {14, {1, 2, 3, 4}},                                                // push button
      {23, {1, 2, 3, 4, 7, 8, 9, 18}},                                   // light level
      {27, {1, 2, 3, 4}},                                                // light
      {32, {1, 2, 3, 4, 10, 11, 7, 8, 9, 18}},                           // motor
      {33, {1, 2, 3, 4, 7, 8, 9, 18, 10, 11, 12, 13, 14, 15, 16, 17}},   // buggy
      {46, {1, 2, 3, 4}},                                                // NOT gate
      {62, {1, 2, 3, 4, 7, 8, 9, 18}},                                   // OUT port
  };
  for (const auto& c : cases) {
    CsoObject* object = Create(c.code);
    // An assertion, because a null object must not reach the menu call; it ends the whole test,
    // not just this case.
    ASSERT_NE(object, nullptr);
    CcdChoiceList list;
    FlowMenuForObject(list, object, none_, none_, none_, 0);
    EXPECT_EQ(Values(list), c.tests) << "code " << c.code;
  }
}

TEST_F(TestLists, WordingFollowsTheDeviceAndTimedTestsAreEvents) {
  CsoObject* button = Create(14);
  CsoObject* level = Create(23);
  struct Case {
    CsoObject* object;
    int32_t wording;
    std::vector<std::u16string> texts;
  };
  const Case cases[] = {
      {button, 0, {u"is high", u"is low", u"goes high (event)", u"goes low (event)"}},
      {button, 1, {u"is on", u"is off", u"goes on (event)", u"goes off (event)"}},
      // A level input keeps the electrical words in either wording.
      {level, 1,
       {u"is high", u"is low", u"goes high (event)", u"goes low (event)", u"is greater than",
        u"is less than", u"is equal to", u"is not equal to"}},
  };
  for (const auto& c : cases) {
    CcdChoiceList list;
    FlowMenuForObject(list, c.object, none_, none_, none_, c.wording);
    EXPECT_EQ(Texts(list), c.texts) << c.wording;
  }
  // Phrases are the device's own sentences, fully expanded.
  CcdChoiceList phrases;
  // Wording 2 selects the phrases. Their exact text is not pinned, only the count and the
  // properties checked below.
  FlowMenuForObject(phrases, button, none_, none_, none_, 2);
  ASSERT_EQ(phrases.size(), 4u);
  for (const auto& item : phrases) {
    EXPECT_FALSE(item.text.IsEmpty());
    // A percent sign left in the text would be a placeholder that was not filled in.
    EXPECT_FALSE(item.text.Contains(u"%")) << item.text.ToStdStringUtf8();
  }
  // Tests 1 and 2 are opposites, so their sentences must differ. The size assertion above keeps
  // both indexes valid.
  EXPECT_NE(phrases[0].text.Std(), phrases[1].text.Std());
}

TEST_F(TestLists, ConditionsOfferTestsByTheirKind) {
  auto* button = dynamic_cast<CsdDevice*>(Create(14));
  auto* motor = dynamic_cast<CsdDevice*>(Create(32));
  // A null device in the table means "set no device", so a failed cast would quietly turn the
  // button rows into the deviceless case.
  ASSERT_TRUE(button && motor);
  struct Case {
    int32_t kind;
    CsdDevice* device;
    bool edgesOnly;
    std::vector<int32_t> tests;
  };
  // Edges-only reduces input and output lists to 3 and 4. For a value it also gives 20, which its
  // full list lacks. An input without a device still offers the button's four tests.
  const Case cases[] = {
      {CsmKindInput, button, false, {1, 2, 3, 4}},
      {CsmKindInput, button, true, {3, 4}},
      {CsmKindInput, nullptr, false, {1, 2, 3, 4}},
      {CsmKindOutput, motor, false, {1, 2, 3, 4, 10, 11, 7, 8, 9, 18}},
      {CsmKindOutput, motor, true, {3, 4}},
      {CsmKindValue, nullptr, false, {1, 2, 3, 4, 7, 8, 9, 18}},
      {CsmKindValue, nullptr, true, {3, 4, 20}},
      {CsmKindTime, nullptr, false, {}},
      {CsmKindPulse, nullptr, false, {}},
      {CsmKindAlways, nullptr, false, {}},
  };
  for (const auto& c : cases) {
    // A new condition for each row keeps the device of an earlier row from carrying over into the
    // null-device rows.
    CsmCondition condition;
    condition.SetKind(c.kind);
    if (c.device) condition.SetDevice(c.device);
    CcdChoiceList list;
    FlowMenuForLine(list, &condition, c.edgesOnly, 0);
    EXPECT_EQ(Values(list), c.tests) << "kind " << c.kind << " edges " << c.edgesOnly;
    // Edge lists carry no event marks.
    if (c.edgesOnly) {
      for (const auto& item : list) EXPECT_FALSE(item.text.Contains(u"(event)"));
    }
  }
}
