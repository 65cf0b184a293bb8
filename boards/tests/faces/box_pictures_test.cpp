#include <cairo.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "boards/faces/face_4tronix.h"
#include "boards/faces/face_kitronik.h"
#include "boards/faces/face_sciencescope.h"
#include "boards/tests/faces/board_face_fixture.h"
#include "media/items/media.h"
#include "media/items/media_manager.h"
#include "media/picture/drawing_context.h"
#include "platform/gdi/gdi.h"
#include "scene/devices/motors.h"
#include "scene/devices/switch_inputs.h"

namespace {

namespace fs = std::filesystem;
using board_faces_test::kPlainMotor;
using board_faces_test::kPlainSwitch;
using board_faces_test::Scene;

// A program folder whose "box" folder is the pictures the build puts beside the program.
class BoxFolder {
 public:
  BoxFolder() {
    std::string pattern = (fs::temp_directory_path() / "korvane-box-XXXXXX").string();
    root_ = ::mkdtemp(pattern.data());
    const char* program = ::getenv("KORVANE_PROGRAM_DIR");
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
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

 private:
  fs::path root_;
  std::string previous_;
};

void ExpectPicture(const CaaMedia* item, const std::string& what) {
  ASSERT_NE(item, nullptr) << what;
  EXPECT_TRUE(item->IsPicture()) << what;
  EXPECT_FALSE(item->IsMissing()) << what;
}

// Every board's face, and the pictures the build puts beside the program.
class BoxPictures : public ::testing::Test {
 protected:
  BoxFolder folder;
  CmbFaceMB alone;
  CmbFace4Tronix robobit;
  CmbFaceDCBreakout breakout;
  CmbFaceDCControl control;
  CmbFaceDCGVS gvs;
  CmbFaceKtkMotorDriver buggy;
  CmbFaceKtkMotorDriver2 buggy2;
  CmbFaceKtkServoLite servoLite;
};

TEST_F(BoxPictures, EveryBoardFaceFindsItsPicturesBesideTheProgram) {
  struct Case {
    CmbFaceMB* face;
    const char* name;
    std::vector<int32_t> plugs;
  };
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

// A board picture drawn over its face area, one layout unit a pixel, as the page draws it.
class Drawn {
 public:
  Drawn(CaaMedia* picture, const RECT& face) {
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, face.right, face.bottom);
    dc_ = GdiCreateSurfaceDC(surface_, 96, 0);
    HBRUSH white = CreateSolidBrush(0xFFFFFF);
    FillRect(dc_, &face, white);
    DeleteObject(white);
    if (picture) {
      CaaDC context(dc_);
      picture->DrawTransparent(context, face, false, false, 0xFFFFFF);
    }
  }
  ~Drawn() {
    DeleteDC(dc_);
    cairo_surface_destroy(surface_);
  }
  Drawn(const Drawn&) = delete;
  Drawn& operator=(const Drawn&) = delete;

  COLORREF At(POINT p) const { return GdiGetDevicePixel(dc_, p.x, p.y); }
  // How many pixels of the box pass the test.
  template <class Test>
  int Count(const RECT& box, Test test) const {
    int n = 0;
    for (int y = box.top; y < box.bottom; ++y)
      for (int x = box.left; x < box.right; ++x)
        if (test(GdiGetDevicePixel(dc_, x, y))) ++n;
    return n;
  }

 private:
  cairo_surface_t* surface_;
  HDC dc_;
};

bool Near(COLORREF c, int r, int g, int b, int tolerance) {
  return std::abs(GetRValue(c) - r) <= tolerance && std::abs(GetGValue(c) - g) <= tolerance &&
         std::abs(GetBValue(c) - b) <= tolerance;
}
bool Gold(COLORREF c) { return Near(c, 0xd8, 0xb0, 0x40, 40); }
// The names' white strokes are thin enough that few pixels are wholly white.
bool White(COLORREF c) { return GetRValue(c) > 140 && GetGValue(c) > 140 && GetBValue(c) > 140; }
bool Dark(COLORREF c) { return GetRValue(c) < 90 && GetGValue(c) < 90 && GetBValue(c) < 90; }

RECT Box(POINT at, int left, int top, int right, int bottom) {
  return RECT{at.x + left, at.y + top, at.x + right, at.y + bottom};
}

// Every board's picture has a pad or socket where its page ends a device's wire, and the
// pad's name (its port's short name) printed beside it, where the page leaves it clear of
// the marker and the lead it draws there.
TEST_F(BoxPictures, EveryBoardsPadsStandWhereItsPageWiresThemAndCarryTheirNames) {
  // Where, from the end of a pin's wire, the pad shows and its name is printed.
  struct Look {
    POINT pad;
    bool (*padColour)(COLORREF);
    RECT name;
    bool (*nameColour)(COLORREF);
  };
  struct Case {
    CmbFaceMB* face;
    const char* board;
    std::vector<int32_t> pins;
    int32_t picture;  // -1 the face picture, else that plug picture
    Look look;
  };
  const Look microbit{{12, -10}, Gold, {-8, -59, 8, -50}, White};
  const Look robobitEdge{{58, 0}, Gold, {84, -7, 110, 7}, White};
  const Look robobitTopMotor{{44, 0}, Dark, {30, 38, 60, 48}, White};
  const Look robobitBottomMotor{{44, 0}, Dark, {30, -45, 60, -35}, White};
  const Look scienceScope{{0, 0}, Gold, {-8, -19, 8, -10}, White};
  const Look gvsLook{{0, -88}, Gold, {-14, -41, -2, -33}, White};
  const Look buggyOwn{{0, -45}, Dark, {3, -13, 17, -4}, Dark};
  const Look buggyConnector{{0, -53}, Gold, {3, -13, 13, -4}, Dark};
  const Look servoLiteLook{{21, -36}, Gold, {16, -78, 27, -68}, White};
  const Case cases[] = {
      {&alone, "micro:bit", {0, 1, 2}, -1, microbit},
      {&robobit, "Robo:Bit edge", {2, 13, 14, 5, 11, 15, 16}, -1, robobitEdge},
      {&robobit, "Robo:Bit motor 1+12", {41}, -1, robobitTopMotor},
      {&robobit, "Robo:Bit motor 0+8", {40}, -1, robobitBottomMotor},
      {&breakout, "Breakout", {0, 1, 2, 3, 4, 10, 13, 14, 15, 16, 17, 18}, -1, scienceScope},
      {&control, "Control", {0, 1, 2, 8, 12, 13, 14, 16}, -1, scienceScope},
      {&gvs, "GVS", {0, 1, 2, 5, 9, 10, 16}, -1, gvsLook},
      {&buggy, "Buggy", {1, 2, 23, 24, 42, 43}, -1, buggyOwn},
      {&buggy, "Buggy connector", {0, 3, 8, 12, 13, 16, 17, 18}, 1, buggyConnector},
      {&servoLite, "Servo:Lite", {0, 1, 2}, -1, servoLiteLook},
  };
  for (const Case& c : cases) {
    for (int32_t pin : c.pins) {
      SCOPED_TRACE(std::string(c.board) + " pin " + std::to_string(pin));
      Scene scene;
      CaaMediaManager manager;
      scene.manager = &manager;
      CsoEntity* device =
          pin >= 40 ? static_cast<CsoEntity*>(scene.Add<CsdMotor>(CsoTypeMotor, kPlainMotor, pin))
                    : scene.Add<CsdSwitch>(CsoTypeSwitch, kPlainSwitch, pin);
      scene.WithVisual(device);
      c.face->LoadPictures(scene.Part());
      // The rectangle the page draws its board picture into.
      const CmbDiagram diagram = c.face->BuildDiagram(scene.Part(), false);
      const CmbDiagramStep step =
          c.picture < 0 ? CmbDiagramStep::FacePicture : CmbDiagramStep::PinPicture;
      auto board = std::find_if(diagram.items.begin(), diagram.items.end(),
                                [&](const CmbDiagramItem& i) { return i.step == step; });
      ASSERT_NE(board, diagram.items.end());
      ASSERT_EQ(board->picture, c.picture);
      const RECT face = board->rect;
      CmbDeviceLayout layout{};
      c.face->GetDeviceLayout(scene.Part(), device, layout);
      ASSERT_TRUE(layout.shown);
      CaaMedia* picture = c.picture < 0 ? scene.facePicture : scene.pinPictures[c.picture];
      ASSERT_NE(picture, nullptr);
      Drawn drawn(picture, face);
      const POINT pad{layout.pin.x + c.look.pad.x, layout.pin.y + c.look.pad.y};
      EXPECT_TRUE(c.look.padColour(drawn.At(pad)))
          << "no pad at " << pad.x << "," << pad.y << ": " << std::hex << drawn.At(pad);
      const RECT name = Box(layout.pin, c.look.name.left, c.look.name.top, c.look.name.right,
                            c.look.name.bottom);
      EXPECT_GE(drawn.Count(name, c.look.nameColour), 8)
          << "no name in " << name.left << "," << name.top << "-" << name.right << ","
          << name.bottom;
      manager.DeleteUnused();
    }
  }
}

TEST_F(BoxPictures, WithoutADocumentNoPictureIsLoaded) {
  Scene scene;
  servoLite.LoadPictures(scene.Part());
  EXPECT_EQ(scene.facePicture, nullptr);
  EXPECT_TRUE(scene.pinPictures.empty());
  EXPECT_EQ(scene.faceRect.units, 96);
  EXPECT_EQ(scene.faceRect.boxHeight, 48);
}

}  // namespace
