// The rules of each board, run through the assignment object its board id selects.
#include "boards/assign/board_assign_rules.h"

#include <gtest/gtest.h>

#include <typeinfo>

#include "boards/tests/assign/table_fixture.h"

namespace {

// Several ids share a rules class: 53, 54 and 56 use the base class, and 58 and 61 the Kitronik
// one, so the id also carries differences that the class alone does not show.
enum BoardId : int32_t {
  kMicrobit = 53,
  kBreakout = 54,
  kControl = 55,
  kMicrobit2 = 56,
  k4Tronix = 57,
  kKitronik = 58,
  kServoLite = 59,
  kGvs = 60,
  kKitronikV2 = 61,
};

// The candidates the board offers the first device of a table.
std::vector<int32_t> Candidates(int32_t boardId, const std::vector<TestDevice>& devices) {
  auto table = MakeTable(devices);
  auto rules = CmbMakeBoardAssign(boardId);
  // A choice of -1 asks for the number of candidates, which ChoosePort leaves in request.choice.
  auto request = RequestFor(*table, 0, -1);
  rules->ChoosePort(request);
  std::vector<int32_t> ports;
  // The count is copied to n first, because the loop reuses request.choice to ask for candidate k,
  // whose port comes back in request.item.
  for (int32_t k = 0, n = request.choice; k < n; ++k) {
    request.choice = k;
    rules->ChoosePort(request);
    ports.push_back(request.item.port);
  }
  return ports;
}

// The index picks the one item to check after the whole table is placed; the other devices are
// there to influence where it lands.
struct TextCase {
  std::vector<TestDevice> devices;
  uint32_t index;
  int32_t port;
  const char16_t* text;
};

// A fresh placement on the board puts the item on the port, and both its caption and its
// port name read the text.
void ExpectTexts(int32_t boardId, std::span<const TextCase> cases) {
  for (const TextCase& c : cases) {
    auto table = MakeTable(c.devices);
    auto rules = CmbMakeBoardAssign(boardId);
    rules->AssignAllPorts(table.get());
    auto request = RequestFor(*table, static_cast<int32_t>(c.index));
    // RequestFor sets only table, index and choice, so PrepareItem has to run before the port name
    // can be read from request.item. The caption is read from the table instead.
    rules->PrepareItem(request);
    EXPECT_EQ(table->Item(c.index).port, c.port) << boardId << " " << c.index;
    EXPECT_EQ(Caption(*table, c.index), c.text) << boardId << " " << c.index;
    EXPECT_EQ(request.item.PortName(), c.text) << boardId << " " << c.index;
  }
}

// Both start with port -1 and flag 0, so any port or flag they end with was given by the rules.
const TestDevice kSwitch{kKindSwitch};
const TestDevice kMotor{kKindMotor};

}  // namespace

TEST(BoardAssignRules, BoardIdsSelectTheirRules) {
  EXPECT_EQ(typeid(*CmbMakeBoardAssign(kMicrobit)), typeid(CmbAssignBase));
  EXPECT_EQ(typeid(*CmbMakeBoardAssign(kMicrobit2)), typeid(CmbAssignBase));
  EXPECT_EQ(typeid(*CmbMakeBoardAssign(kBreakout)), typeid(CmbAssignBase));
  EXPECT_EQ(typeid(*CmbMakeBoardAssign(kControl)), typeid(CmbAssignDCControl));
  EXPECT_EQ(typeid(*CmbMakeBoardAssign(k4Tronix)), typeid(CmbAssign4Tronix));
  EXPECT_EQ(typeid(*CmbMakeBoardAssign(kKitronik)), typeid(CmbAssignKtkMotorDriver));
  EXPECT_EQ(typeid(*CmbMakeBoardAssign(kKitronikV2)), typeid(CmbAssignKtkMotorDriver));
  EXPECT_EQ(typeid(*CmbMakeBoardAssign(kServoLite)), typeid(CmbAssignKtkServoLite));
  EXPECT_EQ(typeid(*CmbMakeBoardAssign(kGvs)), typeid(CmbAssignDCGVS));
  // An unknown id falls back to the base rules, and below it has no list of permitted ports
  // either.
  EXPECT_EQ(typeid(*CmbMakeBoardAssign(99)), typeid(CmbAssignBase));

  EXPECT_EQ(CmbMakeBoardAssign(kMicrobit)->PermittedPorts(), nullptr);
  EXPECT_EQ(CmbMakeBoardAssign(99)->PermittedPorts(), nullptr);
  // The breakout board differs from the micro:bit by its port list, not by its class.
  EXPECT_EQ(CmbMakeBoardAssign(kBreakout)->PermittedPorts(), kCmbBreakoutPorts);
  auto v1 = CmbMakeBoardAssign(kKitronik);
  auto v2 = CmbMakeBoardAssign(kKitronikV2);
  EXPECT_FALSE(static_cast<CmbAssignKtkMotorDriver&>(*v1).IsSecondVersion());
  EXPECT_TRUE(static_cast<CmbAssignKtkMotorDriver&>(*v2).IsSecondVersion());
}

TEST(BoardAssignRules, FourTronixMotorsTakeMotorPortsAAndB) {
  // Ports and flags are listed in device order. A device that cannot be placed keeps the port it
  // started with and gets flag 0: the second left motor keeps 9 because 40 is its only candidate
  // and is held, and the sixth switch keeps 7 after 2, 13, 14, 15 and 16 are used up.
  const PlacementCase cases[] = {
      {"left, right, then a plain motor",
       {{kKindLeftMotor}, {kKindRightMotor}, kMotor},
       {40, 41, 2},
       {1, 1, 1}},
      {"three plain motors", {kMotor, kMotor, kMotor}, {40, 41, 2}, {1, 1, 1}},
      {"a second left motor finds no port",
       {{kKindLeftMotor}, {kKindLeftMotor, 9}},
       {40, 9},
       {1, 0}},
      {"switches never get pins 0, 1, 8 or 12",
       {kSwitch, kSwitch, kSwitch, kSwitch, kSwitch, {kKindSwitch, 7}},
       {2, 13, 14, 15, 16, 7},
       {1, 1, 1, 1, 1, 0}},
      {"motors before outputs", {{kKindLight}, kMotor}, {2, 40}, {1, 1}},
  };
  // The true argument places every device anew. The call must report success even for the cases
  // with an unplaced device, so flag 0 is the only sign of a failed placement.
  ExpectPlacements(k4Tronix, true, cases);
  // The third motor lands on a plain pin, so its text is the pin number and not a motor name.
  const TextCase texts[] = {{{{kKindLeftMotor}, {kKindRightMotor}}, 0, 40, u"Motor A"},
                            {{{kKindLeftMotor}, {kKindRightMotor}}, 1, 41, u"Motor B"},
                            {{kMotor, kMotor, kMotor}, 2, 2, u"2"}};
  ExpectTexts(k4Tronix, texts);
}

TEST(BoardAssignRules, FourTronixOffersItsOwnLists) {
  // Pins 0, 8, 1 and 12 are missing from these lists; they are the pins that motor ports 40 and 41
  // hold.
  EXPECT_EQ(Candidates(k4Tronix, {kMotor}), (std::vector<int32_t>{40, 41, 2, 13, 14, 15, 16}));
  EXPECT_EQ(Candidates(k4Tronix, {{kKindLeftMotor}}), (std::vector<int32_t>{40}));
  EXPECT_EQ(Candidates(k4Tronix, {{kKindRightMotor}}), (std::vector<int32_t>{41}));
  // The light switch is offered ports 23 and 24 ahead of the pins, which a plain switch is not
  // offered at all.
  EXPECT_EQ(Candidates(k4Tronix, {{kKindLightSwitch}}),
            (std::vector<int32_t>{23, 24, 2, 13, 14, 15, 16}));
  EXPECT_EQ(Candidates(k4Tronix, {{90}}), (std::vector<int32_t>{13, 2, 14, 15, 16}));  // distance
  EXPECT_EQ(Candidates(k4Tronix, {kSwitch}), (std::vector<int32_t>{2, 13, 14, 15, 16}));
  EXPECT_EQ(Candidates(k4Tronix, {{kKindButton}}),
            (std::vector<int32_t>{23, 24, 2, 13, 14, 15, 16}));
}

TEST(BoardAssignRules, KitronikBuggyMotorsTakeMotor1And2) {
  // Port 42 holds pins 8 and 12, and port 43 holds 0 and 16. With both in use a third motor goes
  // to pin 1, which neither holds. The side motors have one port each: left is 43 and right is 42,
  // whatever their order in the table.
  const PlacementCase cases[] = {
      {"right on Motor 1, left on Motor 2",
       {{kKindLeftMotor}, {kKindRightMotor}},
       {43, 42},
       {1, 1}},
      {"a third plain motor lands on a pin only in the last motor pass",
       {kMotor, kMotor, kMotor},
       {42, 43, 1},
       {1, 1, 1}},
      {"the light switch prefers pin 1 and the motor Motor 1",
       {kMotor, {kKindLightSwitch}},
       {42, 1},
       {1, 1}},
      {"switches start at pins 1 and 2", {kSwitch, kSwitch, kSwitch}, {1, 2, 0}, {1, 1, 1}},
      {"analogue sensors too", {{kKindLightLevel}}, {1}, {1}},
  };
  ExpectPlacements(kKitronik, true, cases);
  const TextCase texts[] = {{{{kKindLeftMotor}, {kKindRightMotor}}, 1, 42, u"Motor 1"},
                            {{{kKindLeftMotor}, {kKindRightMotor}}, 0, 43, u"Motor 2"}};
  ExpectTexts(kKitronik, texts);
}

TEST(BoardAssignRules, KitronikSecondVersionPutsTheLineSensorOnPin2) {
  // The first case has the same devices as one in the first version's test, where the light switch
  // got pin 1. Plain switches keep the order that starts at 1.
  const PlacementCase cases[] = {
      {"the light switch prefers pin 2", {kMotor, {kKindLightSwitch}}, {42, 2}, {1, 1}},
      {"other switches still start at pin 1", {kSwitch, {kKindLightSwitch}}, {1, 2}, {1, 1}},
  };
  ExpectPlacements(kKitronikV2, true, cases);
}

TEST(BoardAssignRules, KitronikOffersMotorPortsThenPinsOutsideThePasses) {
  // Pins 5 and 11 are absent because they are held by ports 23 and 24, which a push button is
  // offered separately.
  const std::vector<int32_t> q = {1, 2, 0, 3, 4, 6, 7, 8, 9, 10, 12, 13, 14, 15, 16, 17, 18};
  std::vector<int32_t> motor = {42, 43};
  motor.insert(motor.end(), q.begin(), q.end());
  EXPECT_EQ(Candidates(kKitronik, {kMotor}), motor);
  // A side motor has a single candidate, while a plain motor may choose either motor port or a
  // pin.
  EXPECT_EQ(Candidates(kKitronik, {{kKindLeftMotor}}), (std::vector<int32_t>{43}));
  // For the push button ports 23 and 24 come after the pins, the reverse of the order the 4Tronix
  // board gives its light switch.
  std::vector<int32_t> pushButton = q;
  pushButton.insert(pushButton.end(), {23, 24});
  EXPECT_EQ(Candidates(kKitronik, {{kKindPushButton}}), pushButton);
  EXPECT_EQ(Candidates(kKitronik, {{kKindLight}}), q);
  EXPECT_EQ(Candidates(kKitronik, {{kKindLightLevel}}), (std::vector<int32_t>{1, 2, 0, 3, 4, 10}));
}

TEST(BoardAssignRules, KitronikRepairKeepsPlainMotorsOnMotorPortsFirst) {
  // Here devices start with ports that the repair may keep or change. A switch on pin 8 blocks
  // port 42, so the motor goes to the free 43. In the last case 43 is held by the left motor, so
  // the plain motor takes 42 anyway, and the switches on 8 and 12 give way to pins 1 and 2.
  const PlacementCase cases[] = {
      {"a motor without a port takes Motor 1", {kMotor}, {42}, {1}},
      {"a motor on a pin moves to a free motor port", {{kKindMotor, 1}}, {42}, {1}},
      {"a motor on a pin stays when both motor ports are held",
       {{kKindLeftMotor, 43}, {kKindRightMotor, 42}, {kKindMotor, 1}},
       {43, 42, 1},
       {1, 1, 1}},
      {"a motor port's pins are taken by a switch: the next motor port",
       {{kKindSwitch, 8}, kMotor},
       {8, 43},
       {1, 1}},
      {"both pins of the motor port are held: both switches move",
       {{kKindLeftMotor, 43}, {kKindSwitch, 8}, {kKindSwitch, 12}, kMotor},
       {43, 1, 2, 42},
       {1, 1, 1, 1}},
  };
  // The false argument runs AssignFreePorts, which works from the ports already in the table.
  ExpectPlacements(kKitronik, false, cases);
}

TEST(BoardAssignRules, ServoLiteServosAndWheelsTakePins1To0) {
  // Servos fill pins in the order 1, 2, 0, and a rotation servo shares that order. The fourth
  // servo has nothing left and keeps port 5 with flag 0. The wheels are tied to their pins: left
  // to 2 and right to 1.
  const PlacementCase cases[] = {
      {"three servos", {{kKindServo}, {kKindServo}, {kKindRotationServo}}, {1, 2, 0}, {1, 1, 1}},
      {"the wheels", {{kKindLeftMotor}, {kKindRightMotor}}, {2, 1}, {1, 1}},
      {"a fourth servo finds no pin",
       {{kKindServo}, {kKindServo}, {kKindServo}, {kKindServo, 5}},
       {1, 2, 0, 5},
       {1, 1, 1, 0}},
      {"sensors and buttons keep their ports",
       {{kKindAcceleration}, {kKindButton}},
       {25, 23},
       {1, 1}},
  };
  ExpectPlacements(kServoLite, true, cases);
  const std::vector<TestDevice> servos = {{kKindServo}, {kKindServo}, {kKindServo}};
  // Servo names follow the placement order and not the pin number, so pin 0 is Servo 3.
  const TextCase texts[] = {
      {servos, 0, 1, u"Servo 1"}, {servos, 1, 2, u"Servo 2"}, {servos, 2, 0, u"Servo 3"}};
  ExpectTexts(kServoLite, texts);
}

TEST(BoardAssignRules, ScienceScopeBoardsBringOutTheirPins) {
  // On this board the push button is offered pins only, without ports 23 and 24.
  EXPECT_EQ(Candidates(kBreakout, {{kKindPushButton}}),
            (std::vector<int32_t>{0, 1, 2, 3, 4, 10, 13, 14, 15, 16, 17, 18}));
  EXPECT_EQ(Candidates(kGvs, {kSwitch}),
            (std::vector<int32_t>{0, 1, 2, 3, 4, 6, 7, 8, 9, 10, 12, 13, 14, 15, 16}));
  // Pins 12 and 16 are not offered to a switch; together they form port 39, which the motor below
  // gets as its first candidate.
  EXPECT_EQ(Candidates(kControl, {kSwitch}), (std::vector<int32_t>{0, 1, 2, 8, 13, 14}));
  EXPECT_EQ(Candidates(kControl, {kMotor}), (std::vector<int32_t>{39, 0, 1, 2, 8, 13, 14}));
}

TEST(BoardAssignRules, ControlBoardMotorTakesTheMotorPortFirst) {
  // There is one motor port, so a second motor falls back to pin 0. In the second case the left
  // motor comes first in the table, but the plain motor is placed before it and takes 39.
  const PlacementCase cases[] = {
      {"a motor on 12+16, the next on a pin", {kMotor, kMotor}, {39, 0}, {1, 1}},
      {"plain motors are placed before the side motors",
       {{kKindLeftMotor}, kMotor},
       {0, 39},
       {1, 1}},
      {"switches first, then the motor", {kMotor, kSwitch}, {39, 0}, {1, 1}},
  };
  ExpectPlacements(kControl, true, cases);
  const TextCase texts[] = {{{kMotor}, 0, 39, u"12+16"}};
  ExpectTexts(kControl, texts);
}

TEST(BoardAssignRules, CommittedMotorPortClearsBothOfItsPins) {
  // Port 42 needs pins 8 and 12, and a switch with its flag set stands on each, so one commit has
  // to move two items.
  auto table = MakeTable({{kKindSwitch, 8, 1}, {kKindSwitch, 12, 1}, {kKindMotor, 1, 1}});
  auto rules = CmbMakeBoardAssign(kKitronik);
  auto request = RequestFor(*table, 2);
  rules->PrepareItem(request);
  // The chosen port goes into the request's item after PrepareItem has filled it; CommitPort then
  // writes it to the table.
  request.item.port = 42;
  EXPECT_TRUE(rules->CommitPort(request));
  // The first switch gets pin 1, which the motor has just given up, and the second gets pin 2.
  // Both stay assigned.
  EXPECT_EQ(Ports(*table), (std::vector<int32_t>{1, 2, 42}));
  EXPECT_EQ(Flags(*table), (std::vector<int32_t>{1, 1, 1}));
  EXPECT_EQ(Caption(*table, 2), u"Motor 1");
  EXPECT_EQ(PortName(*table, 2), u"Motor 1");
}
