// The direction pictures of motors and buggies, where a click on the direction button moves
// the direction to, and the menu of those pictures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "dialogs/object/dialog_exchange.h"
#include "dialogs/object/sense_menu.h"
#include "scene/devices/motors.h"
#include "scene/tests/io_device_support.h"

namespace {

// Checks picture and successor for each direction from 2 to 9 and for values outside that range,
// for a motor, a buggy and no device.
TEST(SenseDirections, EachDirectionHasItsPictureAndItsNext) {
  FakeSystemServices services;
  auto motor = MakeIoDevice<CsdMotor>(nullptr, CsoTypeMotor, 11);
  auto buggy = MakeIoDevice<CsdBuggy>(nullptr, CsoTypeBuggy, 41);
  struct Case {
    int32_t sense;
    int32_t motorBitmap, buggyBitmap;
    int32_t motorNext, buggyNext;
  };
  // Direction 3 shows the difference: a motor has picture 612 and goes back to 2, while a buggy
  // has 615 and goes on to 4. The values 10 and -1 fall back to picture 611 and direction 2 for
  // both.
  const Case cases[] = {
      {0, 611, 614, 2, 2},  {1, 611, 614, 2, 2},  {2, 611, 614, 3, 3},  {3, 612, 615, 2, 4},
      {4, 611, 616, 2, 5},  {5, 611, 618, 2, 6},  {6, 611, 619, 2, 7},  {7, 611, 620, 2, 8},
      {8, 611, 617, 2, 9},  {9, 611, 621, 2, 2},  {10, 611, 611, 2, 2}, {-1, 611, 611, 2, 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CdgSenseBitmapId(c.sense, motor.get()), c.motorBitmap) << c.sense;
    EXPECT_EQ(CdgSenseBitmapId(c.sense, buggy.get()), c.buggyBitmap) << c.sense;
    EXPECT_EQ(CdgNextSense(c.sense, motor.get()), c.motorNext) << c.sense;
    EXPECT_EQ(CdgNextSense(c.sense, buggy.get()), c.buggyNext) << c.sense;
    // Without a device the answer is the fallback for every direction, even for 3, where a motor
    // would show 612.
    EXPECT_EQ(CdgSenseBitmapId(c.sense, nullptr), 611) << c.sense;
    EXPECT_EQ(CdgNextSense(c.sense, nullptr), 2) << c.sense;
  }
}

TEST(SenseDirections, ABuggysButtonCyclesThroughAllEightAndAMotorsToggles) {
  FakeSystemServices services;
  auto motor = MakeIoDevice<CsdMotor>(nullptr, CsoTypeMotor, 11);
  auto buggy = MakeIoDevice<CsdBuggy>(nullptr, CsoTypeBuggy, 41);
  int32_t sense = kSenseForwards;
  std::vector<int32_t> seen;
  // The assignment inside the call feeds each answer into the next step, so eight steps from 2
  // give 3 to 9 and then 2 again.
  for (int i = 0; i < 8; ++i) seen.push_back(sense = CdgNextSense(sense, buggy.get()));
  EXPECT_EQ(seen, (std::vector<int32_t>{3, 4, 5, 6, 7, 8, 9, 2}));
  // A motor knows two directions, so two steps lead back to the start: 2, 3, 2.
  EXPECT_EQ(CdgNextSense(CdgNextSense(kSenseForwards, motor.get()), motor.get()), kSenseForwards);
}

}  // namespace

// The direction menu: a motor's two pictures, a buggy's eight or, where only forwards and the
// turns apply, three, each decoding to the direction it shows.

namespace {

// Builds the menu for each kind of device and set, decodes its items from top to bottom and
// compares the list, so a wrong order fails as well as a wrong direction.
TEST(SenseMenu, EachPictureDecodesToTheDirectionItShows) {
  struct Case {
    bool buggy, fullSet;
    std::vector<int32_t> senses;
  };
  // The full set makes a difference only for a buggy, eight pictures against three; a motor has
  // the same two either way.
  const Case cases[] = {
      {false, true, {kSenseForwards, kSenseBackwards}},
      {false, false, {kSenseForwards, kSenseBackwards}},
      {true, true,
       {kSenseForwards, kSenseBackwards, kSenseSpinLeft, kSenseSpinRight, kSenseSteerLeft,
        kSenseSteerRight, kSenseReverseLeft, kSenseReverseRight}},
      {true, false, {kSenseForwards, kSenseSteerLeft, kSenseSteerRight}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.buggy ? "buggy" : "motor") + (c.fullSet ? " full" : " reduced"));
    CcmSense menu;
    // Both flags have to be set before Create, which makes the items from them.
    menu.m_buggy = c.buggy;
    menu.m_fullSet = c.fullSet;
    ASSERT_TRUE(menu.Create()) << "the pictures are drawn into the program folder";
    ASSERT_EQ(menu.GetItemCount(), static_cast<int32_t>(c.senses.size()));
    std::vector<int32_t> decoded;
    for (int32_t i = 0; i < menu.GetItemCount(); ++i) {
      EXPECT_NE(menu.GetItemFlags(i) & MF_BITMAP, 0u) << i;
      // Starting at -1, which is no direction, shows up a call that answers true without writing
      // its result.
      int32_t sense = -1;
      EXPECT_TRUE(menu.TrackSense(sense, menu.GetItemId(i))) << i;
      decoded.push_back(sense);
    }
    EXPECT_EQ(decoded, c.senses);
    int32_t sense = -1;
    // The first id after the last item must be refused, and sense is overwritten with forwards
    // even so.
    EXPECT_FALSE(menu.TrackSense(sense, CaaPopupMenu::kFirstId + menu.GetItemCount()));
    EXPECT_EQ(sense, kSenseForwards) << "a command of no item answers forwards and false";
    EXPECT_FALSE(menu.TrackSense(sense, 33083));
  }
}

// A picture that cannot be loaded shows no menu at all.
TEST(SenseMenu, WithoutItsPicturesTheMenuIsNotMade) {
  const char* was = std::getenv("KORVANE_PROGRAM_DIR");
  // The value is copied because the setenv below may invalidate the pointer getenv returned; after
  // that `was` only tells whether the variable existed.
  const std::string saved = was ? was : "";
  setenv("KORVANE_PROGRAM_DIR", "/nonexistent/korvane", 1);
  CcmSense menu;
  menu.m_buggy = true;
  EXPECT_FALSE(menu.Create());
  // A failed Create must leave no items behind either.
  EXPECT_EQ(menu.GetItemCount(), 0);
  // A variable that did not exist is removed again, since an empty one is not the same to later
  // tests in this process.
  if (was)
    setenv("KORVANE_PROGRAM_DIR", saved.c_str(), 1);
  else
    unsetenv("KORVANE_PROGRAM_DIR");
}

}  // namespace
