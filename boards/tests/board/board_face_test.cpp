// The application's board object: board ids and faces, names, the profile, the device check
// and the start of a hardware run.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "boards/board/board_face.h"
#include "boards/drivers/interface_global.h"
#include "boards/tests/faces/mb_scene.h"
#include "flowchart/module/module.h"
#include "flowchart/sentences/line.h"
#include "flowchart/sentences/line_output.h"
#include "platform/profile.h"
#include "scene/devices/level_inputs.h"
#include "scene/devices/motors.h"
#include "scene/devices/onoff_outputs.h"
#include "scene/devices/switch_inputs.h"

namespace {

// Uses the static overload, which names any id without a board object; the other overload names
// the board currently set.
std::u16string Name(int32_t board) {
  CxxTString text;
  return CcdBoardFace::BoardNameOf(text, board).Std();
}

TEST(BoardFace, EachBoardIdHasItsFaceAndName) {
  struct Case {
    int32_t board;
    const char16_t* name;
  };
  const Case cases[] = {
      {53, u"micro:bit alone"},
      {54, u"ScienceScope Breakout Board"},
      {55, u"ScienceScope Control Board"},
      {56, u"micro:bit alone"},
      {57, u"4Tronix Robo:Bit"},
      {58, u"Kitronik Buggy (5604)"},
      {59, u"Kitronik Servo:Lite / :MOVE mini"},
      {60, u"ScienceScope GVS Breakout Board"},
      {61, u"Kitronik Buggy V2.0 (5638)"},
  };
  CcdBoardFace board;
  EXPECT_EQ(board.GetBoard(), 53) << "a new board object stands for the micro:bit alone";
  // Collects the face addresses to show that no two ids share a face object, not even 53 and 56,
  // which have the same name.
  std::vector<CmbFaceBase*> seen;
  for (const Case& c : cases) {
    EXPECT_EQ(Name(c.board), c.name) << c.board;
    board.SetBoard(c.board);
    CmbFaceBase* face = &board.CurrentFace();
    EXPECT_EQ(std::count(seen.begin(), seen.end(), face), 0) << c.board << " has a face of its own";
    seen.push_back(face);
    CxxTString current;
    board.BoardNameOf(current);
    EXPECT_EQ(current.Std(), c.name) << c.board;
  }
  EXPECT_NE(dynamic_cast<CmbFace4Tronix*>(&board.FaceOf(57)), nullptr);
  EXPECT_NE(dynamic_cast<CmbFaceKtkServoLite*>(&board.FaceOf(59)), nullptr);
  EXPECT_NE(dynamic_cast<CmbFaceKtkMotorDriver2*>(&board.FaceOf(61)), nullptr);
  // typeid demands the exact class here, whereas the casts above would also accept a derived one.
  EXPECT_EQ(typeid(board.FaceOf(56)), typeid(CmbFaceMB));
}

TEST(BoardFace, UnknownIdBehavesAsTheMicrobitAlone) {
  CcdBoardFace board;
  CmbFaceBase* microbit = &board.FaceOf(53);
  // Each of these ids must reach the very face object of 53, not just one of the same type.
  // BoardHasNoFace is false for them too, because the fallback counts as a face.
  for (int32_t id : {0, 52, 62, -1, 1000}) {
    board.SetBoard(id);
    EXPECT_EQ(&board.CurrentFace(), microbit) << id;
    EXPECT_EQ(Name(id), u"micro:bit alone") << id;
    EXPECT_EQ(board.GetBoard(), id) << "the id itself is kept unchecked";
    EXPECT_FALSE(CcdBoardFace::BoardHasNoFace(id));
  }
}

// Points the profile at a temporary file for each test, so that saving a board does not touch the
// profile in use before.
class BoardProfile : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id in the name keeps test processes running at the same time from sharing a
    // file.
    path_ = (std::filesystem::temp_directory_path() /
             ("korvane-board-" + std::to_string(::getpid()) + ".ini"))
                .string();
    // A file left by an earlier process with the same id would break the test that expects a
    // missing value.
    std::remove(path_.c_str());
    old_ = PlatProfile::Path();
    PlatProfile::SetPath(path_);
  }
  void TearDown() override {
    // The path is shared by the whole process, so it has to be put back for the tests that follow.
    PlatProfile::SetPath(old_);
    std::remove(path_.c_str());
  }
  std::string path_, old_;
};

TEST_F(BoardProfile, BoardIsSavedAsBoardAndReadBackAtTheNextStart) {
  {
    CcdBoardFace board;
    board.SetBoard(58);
    board.SaveBoard();
  }
  // The default of 0 differs from 58, so a value that was never written cannot pass.
  EXPECT_EQ(PlatProfile::GetInt(u"qvrInterface", u"Board", 0), 58);
  CcdBoardFace next;
  next.LoadBoard();
  EXPECT_EQ(next.GetBoard(), 58);
}

TEST_F(BoardProfile, MissingValueKeepsTheMicrobitAlone) {
  CcdBoardFace board;
  // With no file to read, the load must leave the starting value of 53 alone.
  board.LoadBoard();
  EXPECT_EQ(board.GetBoard(), 53);
}

TEST(BoardFace, FaceInfoNamesTheBoard) {
  CcdBoardFace board;
  CqtaFaceRecord record;
  // A value other than 0 is set beforehand so that the clearing can be seen.
  record.version = 9;
  board.FaceOf(53).GetFaceInfo(record);
  EXPECT_EQ(record.faceId, 53);
  EXPECT_EQ(record.version, 0) << "the record is cleared first";
  EXPECT_EQ(record.passed[0], 3);
  EXPECT_EQ(record.passed[1], 6);
  EXPECT_EQ(record.flags, 72);
  EXPECT_EQ(std::u16string(record.name), u"micro:bit alone");
}

TEST(BoardFace, FaceRectangleOfTheMicrobit) {
  CcdBoardFace board;
  RECT rect{};
  EXPECT_TRUE(board.GetFaceRect(rect));
  EXPECT_EQ(rect.left, 0);
  EXPECT_EQ(rect.top, 0);
  EXPECT_EQ(rect.right, 624);
  EXPECT_EQ(rect.bottom, 360);
}

// A module with one sentence that drives the motor in the given direction.
CsmModule* AddMotorSentence(MbScene& scene, CsoObject* motor, int32_t direction) {
  auto* module = scene.Add<CsmModule>(CsoTypeModule, 2);
  CsmLine* line = module->GetLineAt(0);
  // ASSERT macros need a function that returns void, so this helper uses EXPECT, which carries on
  // after a failure, and guards the pointer itself.
  EXPECT_NE(line, nullptr);
  if (!line) return module;
  line->SetKind(1, false);
  CsmLineOutput* action = line->Outputs().AddTarget(motor);
  EXPECT_NE(action, nullptr);
  if (action) action->SetDirection(direction);
  return module;
}

TEST(BoardCheckDevices, AllPortsAndForwardMotorsPass) {
  MbScene scene;
  scene.Add<CsdSwitch>(1, 4, 0);
  auto* motor = scene.Add<CsdMotor>(4, 11, 1);
  // Direction 2 is forward and passes; the tests below use 3, which is backwards.
  AddMotorSentence(scene, motor, 2);
  CcdBoardFace board;
  // The old text must be gone after a passing check, since callers read an empty text as no
  // complaint.
  CxxTString text(u"old");
  EXPECT_TRUE(board.CheckDevices(nullptr, text));
  EXPECT_TRUE(text.IsEmpty());
}

TEST(BoardCheckDevices, InputsWithoutPortsGiveOneMessage) {
  MbScene scene;
  // Leaving out the third argument creates the device without a port. Two such inputs give the
  // message once, not once per device.
  scene.Add<CsdSwitch>(1, 4);
  scene.Add<CsdLevel>(2, 19);
  scene.Add<CsdFlag>(3, 7, 0);
  CcdBoardFace board;
  CxxTString text;
  EXPECT_FALSE(board.CheckDevices(nullptr, text));
  EXPECT_EQ(text.Std(), u"There are too many sensors or devices for the interface. ");
}

TEST(BoardCheckDevices, BackwardsMotorOnTheMicrobitNamesItsPin) {
  MbScene scene;
  auto* first = scene.Add<CsdMotor>(4, 11, 0);
  auto* second = scene.Add<CsdMotor>(4, 11, 2);
  // Both motors run backwards, on pins 0 and 2, but the text names just the first one found.
  AddMotorSentence(scene, first, 3);
  AddMotorSentence(scene, second, 3);
  CcdBoardFace board;
  CxxTString text;
  EXPECT_FALSE(board.CheckDevices(nullptr, text));
  EXPECT_EQ(text.Std(), u"The motor at pin 0 cannot go backwards. ");
}

TEST(BoardCheckDevices, BothFailuresGiveBothTextsTooManyFirst) {
  MbScene scene;
  // The motor is added before the switches, so the order of the two texts comes from the check and
  // not from the scene. Each text ends in a space so that they can be joined.
  auto* motor = scene.Add<CsdMotor>(4, 11, 2);
  AddMotorSentence(scene, motor, 3);
  scene.Add<CsdSwitch>(1, 4);
  scene.Add<CsdSwitch>(1, 4);
  CcdBoardFace board;
  CxxTString text;
  EXPECT_FALSE(board.CheckDevices(nullptr, text));
  EXPECT_EQ(text.Std(),
            u"There are too many sensors or devices for the interface. "
            u"The motor at pin 2 cannot go backwards. ");
}

TEST(BoardCheckDevices, MotorTheBoardDrivesMayGoBackwards) {
  MbScene scene;
  // Port 40 is a motor port that board 57 drives itself, so direction 3, refused for a motor on a
  // plain micro:bit pin, is accepted.
  auto* motor = scene.Add<CsdMotor>(4, 11, 40);
  AddMotorSentence(scene, motor, 3);
  CcdBoardFace board;
  board.SetBoard(57);
  ASSERT_TRUE(board.DrivesDevice(motor)) << "a 4Tronix motor port";
  CxxTString text;
  EXPECT_TRUE(board.CheckDevices(nullptr, text));
  EXPECT_TRUE(text.IsEmpty());
}

TEST(BoardStart, ClosedLinkSaysSoOnceAndDoesNotStart) {
  MbScene scene;
  MbLink link;
  MbBoxes boxes;
  CqtaGlobal global;
  CcdBoardFace board;
  EXPECT_FALSE(board.StartBoard(nullptr));
  // A failed start leads to a retry, yet the user must see a single message box.
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(boxes.texts[0], u"Sorry! Could not link to the micro:bit.");
  EXPECT_EQ(global.LastDriverResult, 4) << "the retry gives up quietly";
  EXPECT_FALSE(board.IsOpen());
}

TEST(BoardStart, OpenLinkStartsAndShutdownCloses) {
  MbScene scene;
  MbLink link;
  // The fake link has to be open before StartBoard, which otherwise fails as in the test above.
  link.fake.open = true;
  MbBoxes boxes;
  CqtaGlobal global;
  CcdBoardFace board;
  EXPECT_TRUE(board.StartBoard(nullptr));
  EXPECT_TRUE(boxes.texts.empty());
  EXPECT_TRUE(board.IsOpen());
  EXPECT_FALSE(board.CanChooseInterface()) << "no interface choice while the board is open";
  board.SetBoard(57);
  EXPECT_FALSE(board.IsOpen()) << "the 4Tronix face is another face";
  // IsOpen answers for the current face, so board 53 is chosen again to make ShutdownFace act on
  // the face that was started.
  board.SetBoard(53);
  EXPECT_EQ(board.ShutdownFace(), 1);
  EXPECT_FALSE(board.IsOpen());
  EXPECT_FALSE(link.fake.open) << "the micro:bit face closes the link";
}

}  // namespace
