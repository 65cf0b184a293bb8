/*
 * Runs the automatic port assignment of the add-on faces over small device tables and compares the
 * ports handed out with those each board should give. A second table with more devices than pins
 * shows which pins a face is willing to use, and a last test asks for the sockets offered for a
 * single device.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "boards/tests/assign/table_fixture.h"
#include "boards/tests/faces/board_faces.h"

namespace {

using board_faces_test::MakeFace;

TEST(BoardFaceAssignment, EachFacePlacesDevicesByItsBoardsRules) {
  struct Case {
    int32_t board;
    std::vector<TestDevice> devices;
    std::vector<int32_t> ports;
  };
  // Ports are listed in the order of the devices. The same pair of motors lands differently by
  // board: left and right get 40 and 41 on board 57, but 43 and 42 on board 58.
  const Case cases[] = {
      {57, {{kKindLeftMotor}, {kKindRightMotor}, {kKindMotor}}, {40, 41, 2}},
      {58, {{kKindLeftMotor}, {kKindRightMotor}}, {43, 42}},
      {61, {{kKindMotor}, {kKindLightSwitch}}, {42, 2}},
      {58, {{kKindMotor}, {kKindLightSwitch}}, {42, 1}},
      {59, {{kKindLeftMotor}, {kKindRightMotor}}, {2, 1}},
      {55, {{kKindMotor}}, {39}},
  };
  for (const Case& c : cases) {
    CmbAssignTablePtr table = MakeTable(c.devices);
    ASSERT_TRUE(MakeFace(c.board)->AssignAllPorts(table.get())) << c.board;
    EXPECT_EQ(Ports(*table), c.ports) << c.board;
  }
}

TEST(BoardFaceAssignment, ScienceScopeFacesUseOnlyThePinsTheirBoardsBringOut) {
  struct Case {
    int32_t board, kind;
    std::vector<int32_t> allowed;
  };
  const Case cases[] = {
      {54, kKindPushButton, {0, 1, 2, 3, 4, 10, 13, 14, 15, 16, 17, 18}},
      {60, kKindSwitch, {0, 1, 2, 3, 4, 6, 7, 8, 9, 10, 12, 13, 14, 15, 16}},
  };
  for (const Case& c : cases) {
    // Twenty devices exceed both lists (12 and 15 pins), so the face runs out of pins and some
    // items stay unassigned.
    const std::vector<TestDevice> buttons(20, TestDevice{c.kind});
    CmbAssignTablePtr table = MakeTable(buttons);
    MakeFace(c.board)->AssignAllPorts(table.get());
    int32_t placed = 0;
    for (uint32_t i = 0; i < table->count; ++i) {
      if (!table->Item(i).assigned) continue;
      ++placed;
      const int32_t port = table->Item(i).port;
      EXPECT_NE(std::find(c.allowed.begin(), c.allowed.end(), port), c.allowed.end())
          << c.board << " placed a button on " << port;
    }
    // The check in the loop would also pass with nothing placed; the count demands as many placed
    // devices as there are allowed pins.
    EXPECT_EQ(placed, static_cast<int32_t>(c.allowed.size())) << c.board;
  }
}

TEST(BoardFaceAssignment, ChoosingASocketOffersTheBoardsCandidates) {
  CmbAssignTablePtr table = MakeTable({{kKindMotor}});
  CmbAssignChooseRequest request;
  request.table = table.get();
  request.index = 0;
  request.choice = -1;
  request.item = table->Item(0);
  CmbFaceDCControl control;
  EXPECT_EQ(control.ChoosePort(request), 1);
  EXPECT_EQ(request.choice, 7);  // 39, then pins 0, 1, 2, 8, 13 and 14

  CmbFaceMB alone;
  // The copy is made after the first face has written its 7, so the choice must go back to -1 or
  // the old value would be compared below.
  CmbAssignChooseRequest plain = request;
  plain.choice = -1;
  alone.ChoosePort(plain);
  EXPECT_NE(plain.choice, 7);
}

}  // namespace
