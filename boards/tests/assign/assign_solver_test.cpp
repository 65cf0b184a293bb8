// Fresh placement, repair and the entry points on the micro:bit alone.
#include <gtest/gtest.h>

#include <vector>

#include "boards/assign/assign_base.h"
#include "boards/tests/assign/table_fixture.h"

namespace {

constexpr int32_t kMicrobitAlone = 53;

// The micro:bit's rules, counting how often the search asks for an item's candidates; past
// the cut-off it offers none, so a runaway search ends (and shows in the count).
class CountingRules final : public CmbAssignBase {
 public:
  static constexpr int kCutOff = 100000;
  int asked = 0;
  const int32_t* CandidatePorts(int32_t portClass) override {
    return ++asked > kCutOff ? nullptr : CmbAssignBase::CandidatePorts(portClass);
  }
};

}  // namespace

TEST(AssignSolver, FreshPlacementOnTheMicrobitAlone) {
  const TestDevice sw{kKindSwitch};
  const PlacementCase cases[] = {
      {"two push buttons take pins 0 and 1",
       {{kKindPushButton}, {kKindPushButton}},
       {0, 1},
       {1, 1}},
      {"buttons take A, B, then pin 0",
       {{kKindButton}, {kKindButton}, {kKindButton}},
       {23, 24, 0},
       {1, 1, 1}},
      {"the display blocks its pins for the switches",
       {sw, {kKindDisplay}, sw, sw, sw, sw},
       {0, 36, 1, 2, 8, 12},
       {1, 1, 1, 1, 1, 1}},
      {"fixed ports are shared", {{kKindAcceleration}, {kKindAcceleration}}, {25, 25}, {1, 1}},
      {"built-in devices stand on their ports",
       {{kKindCompass},
        {kKindBuiltinTemperature},
        {kKindFaceUp},
        {kKindRadioTx},
        {kKindRadioSignal}},
       {34, 35, 44, 45, 46},
       {1, 1, 1, 1, 1}},
      {"analogue sensors are placed before switches", {sw, {kKindLightLevel}}, {1, 0}, {1, 1}},
      {"a motor gets a pin, never a motor port", {{kKindMotor}, {kKindLight}}, {0, 1}, {1, 1}},
  };
  ExpectPlacements(kMicrobitAlone, true, cases);
}

TEST(AssignSolver, FreshPlacementWritesCaptionsAndLeavesNumberedItems) {
  auto table = MakeTable({{kKindTimer, 5, 1}, {kKindSwitch, 9, 1}, {kKindDisplay}});
  CmbAssignBase rules;
  rules.AssignAllPorts(table.get());
  EXPECT_EQ(Ports(*table), (std::vector<int32_t>{5, 0, 36}));
  EXPECT_EQ(Flags(*table), (std::vector<int32_t>{0, 1, 1}));
  EXPECT_EQ(Caption(*table, 0), u"6");
  EXPECT_EQ(Caption(*table, 1), u"0");
  EXPECT_EQ(Caption(*table, 2), u"L");
}

TEST(AssignSolver, DeviceWithoutAFreePortKeepsItsPortUnassigned) {
  // Seventeen switches take every general pin; the eighteenth asks for one of them.
  std::vector<TestDevice> devices(17, TestDevice{kKindSwitch});
  devices.push_back({kKindSwitch, 7});
  auto table = MakeTable(devices);
  CmbAssignBase rules;
  rules.AssignAllPorts(table.get());
  EXPECT_EQ(table->Item(16).port, 18);
  EXPECT_EQ(table->Item(16).assigned, 1);
  EXPECT_EQ(table->Item(17).port, 7);
  EXPECT_EQ(table->Item(17).assigned, 0);
}

TEST(AssignSolver, RepairOnTheMicrobitAlone) {
  const PlacementCase cases[] = {
      {"valid ports stay even when they share a pin",
       {{kKindSwitch, 0, 1}, {kKindSwitch, 0, 1}},
       {0, 0},
       {1, 1}},
      {"a device without a port takes the first free candidate",
       {{kKindSwitch, 0, 1}, {kKindSwitch}},
       {0, 1},
       {1, 1}},
      {"the display's pins are not candidates",
       {{kKindDisplay, 36, 1}, {kKindSwitch, 3}, {kKindSwitch, 0}},
       {36, 1, 0},
       {1, 1, 1}},
      {"a holder moves so that an analogue sensor gets an analogue pin",
       {{kKindSwitch, 0},
        {kKindSwitch, 1},
        {kKindSwitch, 2},
        {kKindSwitch, 3},
        {kKindSwitch, 4},
        {kKindSwitch, 10},
        {kKindLightLevel}},
       {6, 1, 2, 3, 4, 10, 0},
       {1, 1, 1, 1, 1, 1, 1}},
      {"a motor left on a motor port moves to a pin outside it", {{kKindMotor, 40}}, {1}, {1}},
      {"fixed devices are never moved", {{kKindAcceleration, 3}}, {3}, {0}},
      {"the display is only re-checked", {{kKindDisplay, 2}, {kKindSwitch, 5}}, {2, 0}, {0, 1}},
  };
  ExpectPlacements(kMicrobitAlone, false, cases);
}

TEST(AssignSolver, RepairNumbersValueItemsAndWritesBothTexts) {
  auto table = MakeTable({{kKindTimer, 7, 1}, {kKindTimer}, {kKindSwitch, 17}});
  CmbAssignBase rules;
  rules.AssignFreePorts(table.get());
  EXPECT_EQ(Ports(*table), (std::vector<int32_t>{0, 1, 17}));
  EXPECT_EQ(Caption(*table, 1), u"2");
  EXPECT_EQ(Caption(*table, 2), u"19");
  EXPECT_EQ(PortName(*table, 2), u"19");
}

TEST(AssignSolver, UnplacedDevicesKeepSmallSpareNumbers) {
  auto table = MakeTable({{kKindSwitch, 69}, {kKindSwitch, 71}, {kKindSwitch, 0}});
  CmbAssignBase rules;
  rules.RenumberUnplaced(*table);
  EXPECT_EQ(Ports(*table), (std::vector<int32_t>{69, 67, 0}));
  auto none = MakeTable({{kKindSwitch, -1}, {kKindTimer, -1}});
  rules.RenumberUnplaced(*none);
  EXPECT_EQ(Ports(*none), (std::vector<int32_t>{67, -1}));
}

TEST(AssignSolver, RepairOfAFullBoardEndsQuicklyWithASpareNumber) {
  // Seventeen switches fill the general pins; two more cannot be placed. Each is asked to
  // move once per attempt, so the search stays short however full the board is.
  const int32_t pins[] = {0, 1, 2, 3, 4, 6, 7, 8, 9, 10, 12, 13, 14, 15, 16, 17, 18};
  CmbAssignTablePtr full(CmbAssignTable::Allocate(19));
  for (uint32_t i = 0; i < 19; ++i) {
    CmbAssignItem& item = full->Item(i);
    item.objectIndex = static_cast<int32_t>(i);
    item.deviceKind = kKindSwitch;
    item.itemNumber = static_cast<int32_t>(i);
    item.portClass = CmbPortClassOfKind(kKindSwitch);
    item.port = i < 17 ? pins[i] : -1;
    item.assigned = i < 17;
  }
  CountingRules rules;
  rules.AssignFreePorts(full.get());
  // Each search asks for the candidates of every item it tries to move; an item asked once
  // per attempt keeps that below the square of the count, a search without the marks runs
  // into the cut-off.
  EXPECT_LT(rules.asked, 19 * 19) << rules.asked;
  for (uint32_t i = 0; i < 17; ++i) EXPECT_EQ(full->Item(i).port, pins[i]) << i;
  EXPECT_EQ(full->Item(17).port, 67);
  EXPECT_EQ(full->Item(18).port, 68);
  EXPECT_EQ(full->Item(17).assigned, 0);
  EXPECT_EQ(Caption(*full, 18), u"68");
}

TEST(AssignSolver, ChoosePortCountsAndPicksCandidates) {
  auto table = MakeTable({{kKindSwitch, 4, 1}, {kKindDisplay, 36, 1}, {kKindAcceleration, 25, 1}});
  CmbAssignBase rules;
  auto request = RequestFor(*table, 0, -1);
  EXPECT_TRUE(rules.ChoosePort(request));
  EXPECT_EQ(request.choice, 11);  // P without the display's six pins

  struct Case {
    int32_t choice, port;
    const char16_t* text;
  };
  const Case cases[] = {{0, 0, u"0"}, {3, 8, u"8"}, {9, 17, u"19"}, {12, 1, u"1"}};
  for (const Case& c : cases) {
    request.choice = c.choice;
    EXPECT_TRUE(rules.ChoosePort(request));
    EXPECT_EQ(request.item.port, c.port) << c.choice;
    EXPECT_EQ(request.item.assigned, 1);
    EXPECT_EQ(request.item.Caption(), c.text);
    EXPECT_EQ(request.item.PortName(), c.text);
  }
  EXPECT_EQ(Ports(*table), (std::vector<int32_t>{4, 36, 25}));  // the table is not changed

  // A fixed device is offered the general list but is never moved: the plain copy comes back.
  request.index = 2;
  request.choice = 0;
  table->Item(2).SetCaption(u"as built");
  rules.ChoosePort(request);
  EXPECT_EQ(request.item.port, 25);
  EXPECT_EQ(request.item.Caption(), u"as built");
}

TEST(AssignSolver, RequestsOutsideTheTableChangeNothing) {
  auto table = MakeTable({{kKindSwitch, 4, 1}});
  CmbAssignBase rules;
  CmbAssignChooseRequest request;
  request.table = table.get();
  request.choice = -1;
  for (int32_t index : {-1, 1, 100}) {
    request.index = index;
    EXPECT_FALSE(rules.ChoosePort(request)) << index;
    EXPECT_FALSE(rules.PrepareItem(request)) << index;
    EXPECT_FALSE(rules.CommitPort(request)) << index;
  }
  EXPECT_EQ(request.choice, -1);
  request.table = nullptr;
  request.index = 0;
  EXPECT_FALSE(rules.ChoosePort(request));
  EXPECT_FALSE(rules.AssignAllPorts(nullptr));
  EXPECT_FALSE(rules.AssignFreePorts(nullptr));
  EXPECT_EQ(Ports(*table), (std::vector<int32_t>{4}));
}

TEST(AssignSolver, PrepareItemFillsTheTextsOfPlaceableItems) {
  auto table = MakeTable({{kKindSwitch, 17, 1}, {kKindTimer, 3}});
  CmbAssignBase rules;
  auto request = RequestFor(*table, 0);
  EXPECT_TRUE(rules.PrepareItem(request));
  EXPECT_EQ(request.item.port, 17);
  EXPECT_EQ(request.item.Caption(), u"19");
  EXPECT_EQ(request.item.PortName(), u"19");
  request.index = 1;
  EXPECT_TRUE(rules.PrepareItem(request));
  EXPECT_EQ(request.item.port, 3);
  EXPECT_EQ(request.item.Caption(), u"");
}

TEST(AssignSolver, CommitPortDisplacesTheHolderAndRepairsIt) {
  auto table = MakeTable({{kKindSwitch, 0, 1}, {kKindSwitch, 1, 1}, {kKindSwitch, 2, 1}});
  CmbAssignBase rules;
  auto request = RequestFor(*table, 0);
  rules.PrepareItem(request);
  request.item.port = 2;
  EXPECT_TRUE(rules.CommitPort(request));
  EXPECT_EQ(Ports(*table), (std::vector<int32_t>{2, 1, 0}));
  EXPECT_EQ(Flags(*table), (std::vector<int32_t>{1, 1, 1}));
  EXPECT_EQ(Caption(*table, 0), u"2");
  EXPECT_EQ(rules.EditedIndex(), -1);
}

TEST(AssignSolver, CommitPortMovesEveryOtherDeviceOffTheChosenPort) {
  // The edited switch already stands on the pin it is given again; the other switch there
  // still has to move.
  auto table = MakeTable({{kKindSwitch, 0, 1}, {kKindSwitch, 0, 1}});
  CmbAssignBase rules;
  auto request = RequestFor(*table, 0);
  rules.PrepareItem(request);
  rules.CommitPort(request);
  EXPECT_EQ(Ports(*table), (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(Flags(*table), (std::vector<int32_t>{1, 1}));
}

TEST(AssignSolver, CommitPortNeverDisplacesTheEditedDevice) {
  // One general pin is left for two devices: the displaced one could only get it back by
  // moving the edited one, so it keeps its spare number.
  auto table = MakeTable({{kKindLightLevel, 0, 1},
                          {kKindLightLevel, 1, 1},
                          {kKindLightLevel, 2, 1},
                          {kKindLightLevel, 3, 1},
                          {kKindLightLevel, 4, 1},
                          {kKindLightLevel, 10, 1},
                          {kKindLightLevel, 67, 0}});
  CmbAssignBase rules;
  auto request = RequestFor(*table, 6);
  rules.PrepareItem(request);
  request.item.port = 1;
  rules.CommitPort(request);
  EXPECT_EQ(Ports(*table), (std::vector<int32_t>{0, 68, 2, 3, 4, 10, 1}));
  EXPECT_EQ(Flags(*table), (std::vector<int32_t>{1, 0, 1, 1, 1, 1, 1}));
  EXPECT_EQ(Caption(*table, 1), u"68");
}

TEST(AssignSolver, PairPlacementCombinesBothMembers) {
  auto table = MakeTable({{kKindSwitch, 3, 0}, {kKindSwitch, 4, 0}, {kKindSwitch}});
  CmbAssignBase rules;
  const int32_t first[] = {3};
  const int32_t second[] = {4};
  ASSERT_TRUE(rules.TryPortPair(*table, 2, 1, first, second));
  EXPECT_EQ(table->Item(2).port, 43);
  EXPECT_EQ(table->Item(0).port, 0);  // both holders moved aside
  EXPECT_EQ(table->Item(1).port, 1);

  auto free = MakeTable({{kKindSwitch}});
  const int32_t a[] = {6, 7};
  const int32_t b[] = {8, 9};
  EXPECT_TRUE(rules.TryPortPair(*free, 0, 2, a, b));
  EXPECT_EQ(free->Item(0).port, 86);

  auto locked = MakeTable({{kKindSwitch, -1, 1}});
  EXPECT_FALSE(rules.TryPortPair(*locked, 0, 2, a, b));
  EXPECT_EQ(locked->Item(0).port, -1);
}
