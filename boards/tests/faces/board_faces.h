#pragma once
// The face of a board by its id; the micro:bit's for an id no add-on board has.
#include <cstdint>
#include <memory>

#include "boards/faces/face_4tronix.h"
#include "boards/faces/face_kitronik.h"
#include "boards/faces/face_mb.h"
#include "boards/faces/face_sciencescope.h"

namespace board_faces_test {

inline std::unique_ptr<CmbFaceMB> MakeFace(int32_t boardId) {
  switch (boardId) {
    case 54:
      return std::make_unique<CmbFaceDCBreakout>();
    case 55:
      return std::make_unique<CmbFaceDCControl>();
    case 57:
      return std::make_unique<CmbFace4Tronix>();
    case 58:
      return std::make_unique<CmbFaceKtkMotorDriver>();
    case 59:
      return std::make_unique<CmbFaceKtkServoLite>();
    case 60:
      return std::make_unique<CmbFaceDCGVS>();
    case 61:
      return std::make_unique<CmbFaceKtkMotorDriver2>();
    default:
      return std::make_unique<CmbFaceMB>();
  }
}

}  // namespace board_faces_test
