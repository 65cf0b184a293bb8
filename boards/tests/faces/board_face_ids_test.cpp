// Every face answers as its own board, both by its id and in its face record.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

#include "boards/drivers/driver_records.h"
#include "boards/faces/face_4tronix.h"
#include "boards/faces/face_kitronik.h"
#include "boards/faces/face_mb.h"
#include "boards/faces/face_sciencescope.h"

namespace {

template <class Face>
std::unique_ptr<CmbFaceMB> Make() {
  return std::make_unique<Face>();
}

TEST(BoardFaceIds, EveryFaceAnswersAsItsBoard) {
  struct Case {
    const char* face;
    std::function<std::unique_ptr<CmbFaceMB>()> make;
    int32_t id;
  };
  const Case cases[] = {
      {"micro:bit", Make<CmbFaceMB>, 53},
      {"Breakout Board", Make<CmbFaceDCBreakout>, 54},
      {"Control Board", Make<CmbFaceDCControl>, 55},
      {"Robo:Bit", Make<CmbFace4Tronix>, 57},
      {"Kitronik Buggy", Make<CmbFaceKtkMotorDriver>, 58},
      {"Servo:Lite", Make<CmbFaceKtkServoLite>, 59},
      {"GVS Breakout Board", Make<CmbFaceDCGVS>, 60},
      {"Kitronik Buggy V2.0", Make<CmbFaceKtkMotorDriver2>, 61},
  };
  for (const Case& c : cases) {
    const auto face = c.make();
    CqtaFaceRecord record;
    std::memset(&record, 0xFF, sizeof record);
    face->GetFaceInfo(record);
    EXPECT_EQ(face->GetBoardId(), c.id) << c.face;
    EXPECT_EQ(record.faceId, c.id) << c.face;
  }
}

}  // namespace
