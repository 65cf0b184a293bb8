// The board object as the scene's devices and the connections part reach it.
#include <gtest/gtest.h>

#include "boards/board/board_face.h"
#include "boards/board/board_services.h"
#include "boards/tests/faces/mb_scene.h"
#include "link/byte_routines.h"
#include "scene/devices/switch_inputs.h"
#include "shell/parts/connect.h"

namespace {

TEST(BoardServices, InstallsItselfAndRestoresThePreviousOnes) {
  // Both addresses are taken before the new services exist, so the comparison at the end shows
  // that the very same objects came back.
  CsoBoardServices* sceneBefore = &CsoBoard();
  CcdConnectFace* connectBefore = &CcdConnectFaces();
  CcdBoardFace board;
  {
    // The inner block ends the services before the board they work on, and their destructor puts
    // both earlier objects back.
    CcdBoardServices services(board);
    EXPECT_EQ(&CsoBoard(), static_cast<CsoBoardServices*>(&services));
    EXPECT_EQ(&CcdConnectFaces(), static_cast<CcdConnectFace*>(&services));
  }
  EXPECT_EQ(&CsoBoard(), sceneBefore);
  EXPECT_EQ(&CcdConnectFaces(), connectBefore);
}

TEST(BoardServices, RadioSendsOfTheSceneGoThroughTheChosenFace) {
  MbLink link;
  link.fake.open = true;
  CcdBoardFace board;
  CcdBoardServices services(board);
  CsoBoard().RadioSendNumber(5);
  const auto frames = link.fake.SentOfType(kCmbRadioNumber);
  ASSERT_EQ(frames.size(), 1u);
  // The number travels as a 32-bit value that starts at byte 3 of the frame.
  EXPECT_EQ(CmbGetU32(&frames[0].b[3]), 5u);
}

TEST(BoardServices, ConnectionsPartGetsTheBoardNameAndDevicePlaces) {
  MbScene scene;
  auto* device = scene.Add<CsdSwitch>(1, 4, 2);
  CcdBoardFace board;
  CcdBoardServices services(board);
  CxxTString name;
  CcdConnectFaces().BoardName(name);
  EXPECT_EQ(name.Std(), u"micro:bit alone");
  // The services already exist when the board changes, so the second name shows that they ask the
  // board at the time of the call.
  board.SetBoard(57);
  CcdConnectFaces().BoardName(name);
  EXPECT_EQ(name.Std(), u"4Tronix Robo:Bit");
  board.SetBoard(53);
  EXPECT_EQ(CcdConnectFaces().LayoutNumber(), 0);

  CcdConnect part;
  CcdConnectLayout layout;
  ASSERT_TRUE(CcdConnectFaces().GetConnectLayout(part, device, layout));
  EXPECT_EQ(layout.pin, 2);
  CmbDeviceLayout place;
  board.GetDeviceLayout(&part, device, place);
  EXPECT_EQ(layout.wire[0].x, place.pin.x);
  EXPECT_EQ(layout.wire[1].y, place.wire.y);
  EXPECT_EQ(layout.rect.left, place.column.left);

  // Without the third argument that gave the first switch its pin 2, this one has no place, and
  // the call must answer false.
  auto* loose = scene.Add<CsdSwitch>(1, 4);
  EXPECT_FALSE(CcdConnectFaces().GetConnectLayout(part, loose, layout)) << "not on a page";
}

}  // namespace
