// The board-independent rules of the micro:bit alone.
#include "boards/assign/assign_base.h"

#include <gtest/gtest.h>

#include "boards/tests/assign/table_fixture.h"

namespace {

// Copies a port list up to its end mark, which is left out; a null list gives an empty vector, so
// a missing list shows up as a mismatch.
std::vector<int32_t> List(const int32_t* ports) {
  std::vector<int32_t> out;
  for (; ports && *ports != kCmbPortListEnd; ++ports) out.push_back(*ports);
  return out;
}

// The general pins in the order they are offered. 5 and 11 are absent; the cases below show them
// held together with ports 23 and 24.
const std::vector<int32_t> kP = {0, 1, 2, 3, 4, 6, 7, 8, 9, 10, 12, 13, 14, 15, 16, 17, 18};

}  // namespace

// Port 46 is the last one that can be free; 47, the spare number 67 and -1 report as used even on
// fresh rules.
TEST(AssignBase, SpareNumbersAndUnknownPortsCountAsUsed) {
  CmbAssignBase rules;
  EXPECT_FALSE(rules.IsPortUsed(0));
  EXPECT_FALSE(rules.IsPortUsed(46));
  EXPECT_TRUE(rules.IsPortUsed(47));
  EXPECT_TRUE(rules.IsPortUsed(67));
  EXPECT_TRUE(rules.IsPortUsed(-1));
  rules.SetPortUsed(67, true);  // ignored, nothing to mark
  EXPECT_FALSE(rules.IsPortUsed(0));
}

// Blocking works both ways but only one step far: port 40 takes pins 0 and 8 and with them 42 and
// 43, which share one of those pins. Pin 0 alone blocks 40 and 43, yet leaves 8 free.
TEST(AssignBase, TakingAPortTakesThePinsItHolds) {
  struct Case {
    int32_t taken;
    std::vector<int32_t> nowUsed, stillFree;
  };
  const Case cases[] = {
      {23, {23, 5}, {11, 24, 0}},
      {24, {24, 11}, {5, 23}},
      {36, {36, 3, 4, 6, 7, 9, 10}, {5, 8, 0}},
      {40, {40, 0, 8, 42, 43}, {41, 1, 12}},
      {42, {42, 8, 12, 39, 40, 41}, {43, 0, 16}},
      {0, {0, 40, 43}, {41, 42, 8}},
      {5, {5, 23}, {24}},
  };
  for (const Case& c : cases) {
    // Fresh rules for each case, since marks from an earlier one would make the free ports look
    // used.
    CmbAssignBase rules;
    rules.SetPortUsed(c.taken, true);
    for (int32_t port : c.nowUsed) EXPECT_TRUE(rules.IsPortUsed(port)) << c.taken << " " << port;
    for (int32_t port : c.stillFree) EXPECT_FALSE(rules.IsPortUsed(port)) << c.taken << " " << port;
  }
}

TEST(AssignBase, ClearingAPortFreesItsPins) {
  CmbAssignBase rules;
  rules.SetPortUsed(36, true);
  rules.SetPortUsed(36, false);
  EXPECT_FALSE(rules.IsPortUsed(36));
  // Pin 3 was taken only through port 36, so it has to come free together with it.
  EXPECT_FALSE(rules.IsPortUsed(3));
}

// For the motor class, ports 39 to 43 are the refused ones among 0 to 46.
TEST(AssignBase, WithoutAPermittedListNoMotorPortIsAllowed) {
  CmbAssignBase rules;
  for (int32_t port = 0; port < 47; ++port)
    EXPECT_EQ(rules.IsPortAllowed(port, kCmbClassMotor), port < 39 || port > 43) << port;
}

TEST(AssignBase, APermittedListAloneDecidesWhatIsAllowed) {
  // The list is passed without a length, so the closing 47 ends it and does not permit port 47.
  static const int32_t kList[] = {2, 40, 47};
  CmbAssignBase rules;
  rules.SetPermittedPorts(kList);
  EXPECT_TRUE(rules.IsPortAllowed(2, kCmbClassPushButton));
  EXPECT_TRUE(rules.IsPortAllowed(40, kCmbClassPushButton));  // the class is not consulted
  EXPECT_FALSE(rules.IsPortAllowed(0, kCmbClassPushButton));
  EXPECT_FALSE(rules.IsPortAllowed(47, kCmbClassPushButton));
}

TEST(AssignBase, CandidatesDependOnTheClass) {
  CmbAssignBase rules;
  const std::vector<int32_t> analogue = {0, 1, 2, 3, 4, 10};
  std::vector<int32_t> button = {23, 24};
  // 23 and 24 go in front of the general pins; the comparison below checks order as well as
  // content, because placement takes earlier candidates first.
  button.insert(button.end(), kP.begin(), kP.end());
  struct Case {
    int32_t portClass;
    const std::vector<int32_t>* expected;
  };
  const Case cases[] = {{36, &analogue}, {37, &analogue}, {42, &analogue}, {71, &analogue},
                        {72, &analogue}, {73, &kP},       {68, &button},   {23, &kP},
                        {54, &kP},       {79, &kP},       {43, &kP}};
  for (const Case& c : cases)
    EXPECT_EQ(List(rules.CandidatePorts(c.portClass)), *c.expected) << c.portClass;
}

// Spare numbers start at 67, and only those of other placeable items block one.
TEST(AssignBase, SpareNumberIsTheSmallestFreeOneOrTheItemsOwn) {
  CmbAssignBase rules;
  auto table =
      MakeTable({{kKindSwitch, 67}, {kKindSwitch, 68}, {kKindSwitch, 70}, {kKindTimer, 69}});
  // 67, 68 and 70 belong to switches; 69 stands on the timer, so it is still free.
  EXPECT_EQ(rules.FreePlaceholder(*table, 3), 69);  // a numbered item's port does not count
  // Item 0 gets its own 67 back, while item 1 finds 67 held and stays on 68.
  EXPECT_EQ(rules.FreePlaceholder(*table, 0), 67);
  EXPECT_EQ(rules.FreePlaceholder(*table, 1), 68);
  auto empty = MakeTable({{kKindSwitch, 2}});
  EXPECT_EQ(rules.FreePlaceholder(*empty, 0), 67);
}

// A port's number and its text can differ: port 17 reads "19" and port 19 reads "17". Only -1
// gives an empty text; -2 is printed as an unsigned 32-bit number, 4294967294.
TEST(AssignBase, PortTextIsTheNameOfThePortOrItsNumber) {
  struct Case {
    int32_t port;
    const char16_t* text;
  };
  const Case cases[] = {{0, u"0"},      {16, u"16"},  {17, u"19"}, {18, u"20"},
                        {19, u"17"},    {23, u"A"},   {25, u"AT"}, {36, u"L"},
                        {39, u"12+16"}, {40, u"0+8"}, {44, u"G"},  {46, u"RX"},
                        {-1, u""},      {47, u"47"},  {67, u"67"}, {-2, u"4294967294"}};
  CmbAssignBase rules;
  for (const Case& c : cases) {
    CmbAssignItem item{};
    item.portClass = kCmbClassPushButton;
    item.port = c.port;
    // The old name makes it visible when SetPortText leaves the text alone, above all for -1,
    // where it must be emptied.
    item.SetPortName(u"old");
    rules.SetPortText(item);
    EXPECT_EQ(item.PortName(), c.text) << c.port;
  }
}

// Numbered items show their port plus one, so 4 reads "5" and -1 reads "0"; the others show the
// port's text.
TEST(AssignBase, ItemTextIsTheNumberOfNumberedItemsAndThePortOfOthers) {
  struct Case {
    int32_t portClass, port;
    const char16_t* caption;
  };
  const Case cases[] = {{0, -1, u"0"},  {0, 4, u"5"},    {22, 0, u"1"}, {23, 17, u"19"},
                        {67, 36, u"L"}, {57, 25, u"AT"}, {24, -1, u""}, {24, 70, u"70"}};
  CmbAssignBase rules;
  for (const Case& c : cases) {
    CmbAssignItem item{};
    item.portClass = c.portClass;
    item.port = c.port;
    // SetItemText may write the caption only, so this name has to survive.
    item.SetPortName(u"kept");
    rules.SetItemText(item);
    EXPECT_EQ(item.Caption(), c.caption) << c.portClass << " " << c.port;
    EXPECT_EQ(item.PortName(), u"kept");
  }
}

TEST(AssignBase, ValueItemsAreNumberedFromTheirItemNumber) {
  auto table =
      MakeTable({{kKindTimer, 9, 1}, {kKindTimer}, {kKindUnlisted, 3}, {kKindSwitch, 4, 1}});
  CmbAssignBase rules;
  rules.NumberValueItems(*table);
  // The timers' old 9 gives way to 0 and 1, and the unlisted kind's 3 to 0; the switch is no value
  // item and keeps port 4.
  EXPECT_EQ(Ports(*table), (std::vector<int32_t>{0, 1, 0, 4}));
  // Numbering also clears the first timer's assigned flag, while the switch keeps its own.
  EXPECT_EQ(Flags(*table), (std::vector<int32_t>{0, 0, 0, 1}));
  EXPECT_EQ(Caption(*table, 1), u"2");
  EXPECT_EQ(PortName(*table, 1), u"2");
  EXPECT_EQ(Caption(*table, 2), u"1");  // a kind outside the class list is a numbered item
}
