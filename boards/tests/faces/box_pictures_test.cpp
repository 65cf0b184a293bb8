/*
 * Loads the pictures of each board face from a temporary program folder and checks that the face
 * picture and the expected plug pictures are really found. The folder is announced through
 * KORVANE_PROGRAM_DIR, which is shared by the whole process, so it is set for the life of a
 * BoxFolder and then put back.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "boards/faces/face_4tronix.h"
#include "boards/faces/face_kitronik.h"
#include "boards/faces/face_sciencescope.h"
#include "boards/tests/faces/board_face_fixture.h"
#include "media/items/media.h"
#include "media/items/media_manager.h"

namespace {

namespace fs = std::filesystem;
using board_faces_test::Scene;

// A program folder whose "box" folder is the pictures the build puts beside the program.
class BoxFolder {
 public:
  BoxFolder() {
    // mkdtemp replaces the X's in place, so it needs a writable string.
    std::string pattern = (fs::temp_directory_path() / "korvane-box-XXXXXX").string();
    root_ = ::mkdtemp(pattern.data());
    const char* program = ::getenv("KORVANE_PROGRAM_DIR");
    // The fallback is made absolute because a relative link target would be resolved from the
    // temporary folder, not from the working directory.
    const fs::path box = program ? fs::path(program) / "box" : fs::absolute("../../build/bin/box");
    fs::create_directory_symlink(box, root_ / "box");
    if (program) previous_ = program;
    ::setenv("KORVANE_PROGRAM_DIR", root_.c_str(), 1);
  }
  ~BoxFolder() {
    if (previous_.empty())
      ::unsetenv("KORVANE_PROGRAM_DIR");
    else
      ::setenv("KORVANE_PROGRAM_DIR", previous_.c_str(), 1);
    // The error code keeps a failed removal from throwing out of the destructor. remove_all
    // deletes the link itself and does not follow it, so the build's pictures stay.
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

 private:
  fs::path root_;
  std::string previous_;
};

// A failed ASSERT leaves only this helper: a null item is not dereferenced, and the caller goes on
// with its next picture.
void ExpectPicture(const CaaMedia* item, const std::string& what) {
  ASSERT_NE(item, nullptr) << what;
  EXPECT_TRUE(item->IsPicture()) << what;
  EXPECT_FALSE(item->IsMissing()) << what;
}

TEST(BoxPictures, EveryBoardFaceFindsItsPicturesBesideTheProgram) {
  BoxFolder folder;
  CmbFaceMB alone;
  CmbFace4Tronix robobit;
  CmbFaceDCBreakout breakout;
  CmbFaceDCControl control;
  CmbFaceDCGVS gvs;
  CmbFaceKtkMotorDriver buggy;
  CmbFaceKtkMotorDriver2 buggy2;
  CmbFaceKtkServoLite servoLite;
  struct Case {
    CmbFaceMB* face;
    const char* name;
    std::vector<int32_t> plugs;
  };
  // Plug numbers may have gaps: the micro:bit and the Breakout have no 8, while the Control has
  // one.
  const Case cases[] = {
      {&alone, "micro:bit", {0, 1, 2, 3, 4, 5, 6, 7, 9, 10}},
      {&robobit, "Robo:Bit", {0}},
      {&breakout, "Breakout", {0, 1, 2, 3, 4, 5, 6, 7, 9, 10}},
      {&control, "Control", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {&gvs, "GVS", {0, 1, 2, 3, 4, 5, 6, 7}},
      {&buggy, "Buggy", {0, 1}},
      {&buggy2, "Buggy V2.0", {0, 1}},
      {&servoLite, "Servo:Lite", {0, 1}},
  };
  for (const Case& c : cases) {
    Scene scene;
    CaaMediaManager manager;
    scene.manager = &manager;
    c.face->LoadPictures(scene.Part());
    ExpectPicture(scene.facePicture, std::string(c.name) + " face");
    // Counted before the loop, because looking up a missing number with [] would add a null entry
    // and change the size.
    EXPECT_EQ(scene.pinPictures.size(), c.plugs.size()) << c.name;
    for (int32_t n : c.plugs)
      ExpectPicture(scene.pinPictures[n], std::string(c.name) + " plug " + std::to_string(n));
    // The face rectangle record is the micro:bit's at 96 units.
    EXPECT_EQ(scene.faceRect.right, 624) << c.name;
    EXPECT_EQ(scene.faceRect.bottom, 360) << c.name;
    // Nothing holds a use of them here.
    manager.DeleteUnused();
  }
}

TEST(BoxPictures, WithoutADocumentNoPictureIsLoaded) {
  Scene scene;
  // The scene's media manager is still null, which is how a face sees that there is no document.
  CmbFaceKtkServoLite face;
  face.LoadPictures(scene.Part());
  EXPECT_EQ(scene.facePicture, nullptr);
  EXPECT_TRUE(scene.pinPictures.empty());
  // The face rectangle does not depend on the manager and is expected even when no picture was
  // loaded.
  EXPECT_EQ(scene.faceRect.units, 96);
  EXPECT_EQ(scene.faceRect.boxHeight, 48);
}

}  // namespace
