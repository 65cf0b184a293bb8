// Every face answers as its own board, both by its id and in its face record.
#include <gtest/gtest.h>

#include "boards/drivers/driver_records.h"
#include "boards/tests/faces/board_faces.h"

namespace {

TEST(BoardFaceIds, EveryFaceAnswersAsItsBoard) {
  // The micro:bit alone, the Breakout, Control, Robo:Bit, Kitronik Buggy, Servo:Lite, GVS
  // and Kitronik Buggy V2.0 boards.
  for (int32_t id : {53, 54, 55, 57, 58, 59, 60, 61}) {
    const auto face = board_faces_test::MakeFace(id);
    CqtaFaceRecord record;
    record.faceId = -1;  // the face must write its own
    face->GetFaceInfo(record);
    EXPECT_EQ(face->GetBoardId(), id);
    EXPECT_EQ(record.faceId, id);
  }
}

}  // namespace
