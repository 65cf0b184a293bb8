// The shared connection sequence of every face: open with retries, the stored failure code,
// probing, starting and shutting down; and the prompts of a retry.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "boards/drivers/driver_records.h"
#include "boards/drivers/interface_global.h"
#include "boards/faces/face_base.h"
#include "boards/tests/faces/mb_scene.h"

namespace {

// A face whose Open answers from a script and that records what the sequence calls.
class ScriptFace final : public CmbFaceBase {
 public:
  void GetFaceInfo(CqtaFaceRecord& record) override {}
  // Hands out the scripted codes one by one and answers success once they run out, so a test
  // without a script connects at the first try.
  int32_t Open() override { return next < opens.size() ? opens[next++] : kCmbOpenOk; }
  void Close() override { calls += "close "; }
  bool Start() override {
    // The names pile up in one string, each with a trailing space, so a single comparison checks
    // which calls were made and in what order.
    calls += "start ";
    return startResult;
  }
  void Stop() override { calls += "stop "; }
  bool Finish() override {
    calls += "finish ";
    return true;
  }

  std::vector<int32_t> opens;
  size_t next = 0;
  bool startResult = true;
  std::string calls;
};

class FaceConnect : public ::testing::Test {
 protected:
  // Members are built in this order and destroyed in reverse, so the boxes and the global record
  // exist for the whole life of the face.
  MbBoxes boxes;
  CqtaGlobal global;
  ScriptFace face;
};

// Two failures give two prompts: OK answers the first and leads to another Open, Cancel answers
// the second and ends the loop. The stored code is then the given-up one, not the failure that
// Open returned last.
TEST_F(FaceConnect, FailingTwiceThenCancelledStoresGivenUp) {
  face.opens = {kCmbOpenFailed, kCmbOpenFailed};
  boxes.answers = {IDOK, IDCANCEL};
  EXPECT_FALSE(face.Connect());
  EXPECT_EQ(boxes.texts.size(), 2u);
  EXPECT_EQ(boxes.texts[0], u"Please check the connection to the interface.");
  EXPECT_EQ(global.LastDriverResult, kCmbOpenGivenUp);
  EXPECT_EQ(face.calls, "close ") << "Disconnect has run";
  EXPECT_FALSE(face.IsOpen());
}

TEST_F(FaceConnect, GivenUpAtOnceAsksNothing) {
  face.opens = {kCmbOpenGivenUp};
  EXPECT_FALSE(face.Connect());
  EXPECT_TRUE(boxes.texts.empty());
  EXPECT_EQ(global.LastDriverResult, kCmbOpenGivenUp);
}

TEST_F(FaceConnect, RetryThatSucceedsOpensTheFace) {
  face.opens = {kCmbOpenFailed, kCmbOpenOk};
  boxes.answers = {IDOK};
  EXPECT_TRUE(face.Connect());
  EXPECT_TRUE(face.IsOpen());
  EXPECT_EQ(global.LastDriverResult, 0) << "success leaves the word alone";
}

TEST_F(FaceConnect, ProbeConnectsAndDisconnects) {
  EXPECT_TRUE(face.Probe());
  EXPECT_FALSE(face.IsOpen());
  // Open is not logged, so a lone close shows that probing reached neither start, stop nor finish.
  EXPECT_EQ(face.calls, "close ");
}

TEST_F(FaceConnect, ConnectAndStartDisconnectsWhenStartFails) {
  // A failed start must not leave the connection open, and the same face can connect and start
  // again afterwards.
  face.startResult = false;
  EXPECT_FALSE(face.ConnectAndStart());
  EXPECT_EQ(face.calls, "start close ");
  EXPECT_FALSE(face.IsOpen());
  face.startResult = true;
  face.calls.clear();
  EXPECT_TRUE(face.ConnectAndStart());
  EXPECT_TRUE(face.IsOpen());
}

TEST_F(FaceConnect, ShutdownStopsFinishesAndDisconnects) {
  ASSERT_TRUE(face.Connect());
  EXPECT_TRUE(face.Shutdown());
  EXPECT_EQ(face.calls, "stop finish close ");
  EXPECT_FALSE(face.IsOpen());
}

TEST_F(FaceConnect, RetryPromptsByAttempt) {
  struct Case {
    int32_t attempt;
    bool b, c, alternate;
    const char16_t* text;
  };
  // At attempt 1, alternate without b asks for the Reset button, and b without alternate for
  // switching off and on. Attempt 3 with no flag set gets the general wording.
  const Case cases[] = {
      {1, false, false, true, u"Please press the 'Reset' button on the interface."},
      {1, true, false, false, u"Please reset the interface by switching it off and on."},
      {2, true, false, true, u"Please check that the interface is switched on and connected."},
      {0, false, true, false, u"Please check that the interface is awake and connected."},
      {3, false, false, false, u"Please check the connection to the interface."},
  };
  for (const Case& c : cases) {
    boxes.texts.clear();
    boxes.answers = {IDOK};
    boxes.next = 0;
    EXPECT_EQ(CmbFaceBase::RetryPrompt(c.attempt, c.b, c.c, c.alternate), kCmbOpenOk);
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(boxes.texts[0], c.text) << c.attempt;
  }
  // With no scripted answer the prompt comes back as given up.
  boxes.answers.clear();
  boxes.next = 0;
  EXPECT_EQ(CmbFaceBase::RetryPrompt(0, false, false, false), kCmbOpenGivenUp);
}

TEST_F(FaceConnect, BaseAnswersOfTheGeometry) {
  CmbFaceLayout rect;
  rect.units = 96;
  rect.boxWidth = 96;
  rect.boxHeight = 48;
  EXPECT_TRUE(face.GetFaceRect(rect));
  EXPECT_EQ(rect.right, 624);
  EXPECT_EQ(rect.bottom, 360);
  CmbFaceLayout pin;
  pin.port = 99;
  EXPECT_FALSE(face.GetPinPoints(pin)) << "a port without a pin record";
  EXPECT_EQ(pin.present, 0);
  CcdFaceDrawSpec spec;
  EXPECT_TRUE(face.GetDrawSpec(spec));
  EXPECT_EQ(spec.faceId, 26006u);
  // Starts at 5 so that the 0 below can only come from the call.
  int32_t variant = 5;
  EXPECT_TRUE(face.GetFaceVariant(variant));
  EXPECT_EQ(variant, 0);
}

}  // namespace
