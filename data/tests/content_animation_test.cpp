// The frames of the devices that animate: each frame of a device looks different from every
// other, the position servo's arm sweeps from the left through the top to the right, and
// each of the buggy's senses points the way it drives.
#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "base/persist/class_startup.h"
#include "data/tests/picture_score.h"
#include "data/tests/program_folder.h"
#include "media/items/media.h"
#include "shell/parts/media_names.h"

namespace {

constexpr int kSide = 64;

std::string ResourceFile(uint32_t id) {
  CxxTString name;
  if (!CcdGetMediaResourceName(name, id)) return {};
  std::string out = "RES/";
  for (const char16_t* c = name.c_str(); *c; ++c) out += static_cast<char>(*c);
  return out;
}

class Frames : public ::testing::Test {
 protected:
  void SetUp() override { CxxRegisterPersistentClasses({&CaaOfferMediaClasses}); }
  void TearDown() override {
    for (auto& [id, s] : drawn_) cairo_surface_destroy(s);
    CxxUnregisterPersistentClasses();
  }

  // Resource picture `id` drawn by our readers at the side, kept for the test; null when
  // missing.
  cairo_surface_t* Drawn(uint32_t id, int side = kSide) {
    if (auto it = drawn_.find({id, side}); it != drawn_.end()) return it->second;
    const std::filesystem::path* file = data_test::Find(ResourceFile(id));
    cairo_surface_t* s = file ? data_test::DrawnByUs(*file, side, side) : nullptr;
    if (s) drawn_[{id, side}] = s;
    return s;
  }

  std::map<std::pair<uint32_t, int>, cairo_surface_t*> drawn_;
};

std::vector<uint32_t> Range(uint32_t first, uint32_t last) {
  std::vector<uint32_t> ids;
  for (uint32_t id = first; id <= last; ++id) ids.push_back(id);
  return ids;
}

struct Animation {
  const char* device;
  std::vector<uint32_t> frames;
};

// The frames each device shows in turn, by resource id.
const Animation kAnimations[] = {
    {"lamp", {325, 326}},
    {"buzzer", Range(330, 332)},
    {"motor", Range(345, 349)},
    {"bell", Range(390, 392)},
    {"position servo", [] {
       std::vector<uint32_t> ids = {543};
       for (uint32_t id : Range(524, 542)) ids.push_back(id);
       return ids;
     }()},
    {"rotation servo", Range(544, 549)},
    {"buggy", Range(428, 436)},
    {"ultrasound receiver", [] {
       std::vector<uint32_t> ids = {457, 458};
       for (uint32_t id : Range(476, 482)) ids.push_back(id);
       return ids;
     }()},
    {"ultrasound transmitter", [] {
       std::vector<uint32_t> ids = {465, 466};
       for (uint32_t id : Range(483, 489)) ids.push_back(id);
       return ids;
     }()},
    {"piezo sensor", {459, 460, 474, 475}},
    {"piezo sounder", {467, 468, 490, 491}},
    {"shaken gesture", Range(580, 583)},
};

// Two renderings differ when a fair share of their ink differs in colour or place.
bool Unlike(cairo_surface_t* a, cairo_surface_t* b) {
  const data_test::Difference d = data_test::Score(a, b);
  return std::max(d.colour, d.shape) > 0.02;
}

TEST_F(Frames, EveryFrameOfAnAnimationLooksItsOwn) {
  for (const Animation& animation : kAnimations) {
    SCOPED_TRACE(animation.device);
    std::vector<cairo_surface_t*> frames;
    for (uint32_t id : animation.frames) {
      cairo_surface_t* s = Drawn(id);
      ASSERT_NE(s, nullptr) << id << " " << ResourceFile(id);
      frames.push_back(s);
    }
    for (size_t a = 0; a < frames.size(); ++a)
      for (size_t b = a + 1; b < frames.size(); ++b)
        EXPECT_TRUE(Unlike(frames[a], frames[b]))
            << ResourceFile(animation.frames[a]) << " and " << ResourceFile(animation.frames[b]);
  }
}

// Where a set of pictures differs from what most of them show at each pixel: the moving
// part of a device whose frames share their body.
struct Centre {
  double x = 0, y = 0;
  long pixels = 0;
};

std::vector<Centre> MovingPartCentres(const std::vector<cairo_surface_t*>& frames) {
  std::vector<Centre> centres(frames.size());
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      std::map<uint32_t, int> votes;
      for (cairo_surface_t* s : frames) ++votes[data_test::Pixel(s, x, y)];
      const uint32_t common =
          std::max_element(votes.begin(), votes.end(),
                           [](const auto& a, const auto& b) { return a.second < b.second; })
              ->first;
      for (size_t i = 0; i < frames.size(); ++i) {
        if (data_test::Pixel(frames[i], x, y) == common) continue;
        centres[i].x += x;
        centres[i].y += y;
        ++centres[i].pixels;
      }
    }
  for (Centre& c : centres)
    if (c.pixels) c.x /= double(c.pixels), c.y /= double(c.pixels);
  return centres;
}

// Frames 1 to 19 of the position servo are 0 to 180 degrees in steps of ten: the arm goes
// from the left over the top to the right.
TEST_F(Frames, ThePositionServoSweepsFromLeftOverTheTopToRight) {
  std::vector<cairo_surface_t*> angles;
  for (uint32_t id : Range(524, 542)) {
    cairo_surface_t* s = Drawn(id);
    ASSERT_NE(s, nullptr) << ResourceFile(id);
    angles.push_back(s);
  }
  const std::vector<Centre> arm = MovingPartCentres(angles);
  for (size_t i = 0; i < arm.size(); ++i) ASSERT_GT(arm[i].pixels, 0) << i * 10 << " degrees";
  for (size_t i = 1; i < arm.size(); ++i)
    EXPECT_GT(arm[i].x, arm[i - 1].x) << i * 10 << " degrees lies no further right";
  const auto highest = std::min_element(arm.begin(), arm.end(),
                                        [](const Centre& a, const Centre& b) { return a.y < b.y; });
  EXPECT_NEAR(static_cast<double>(highest - arm.begin()), 9, 1) << "the arm is highest off 90 degrees";
  EXPECT_NEAR(arm.front().y, arm.back().y, 2) << "0 and 180 degrees lie level";
}

// The buggy's pictures by its senses: forward, reverse, spinning right and left, and the four
// turns, the front at the top. The arrow (the ink the stopped buggy lacks) lies to the side
// the buggy turns to; a straight arrow's pointed head, not its blunt tail, is the end it
// drives to, and a turning arrow leans the way the buggy goes.
TEST_F(Frames, EveryBuggySensePointsTheWayItDrives) {
  struct Sense {
    uint32_t id;
    int ahead;  // 1 forward, -1 backward, 0 spinning on the spot
    int side;   // 1 right, -1 left, 0 straight
  };
  const Sense senses[] = {{429, 1, 0},  {430, -1, 0}, {431, 0, 1},  {432, 0, -1},
                          {433, 1, 1},  {434, 1, -1}, {435, -1, 1}, {436, -1, -1}};
  // Large enough that the arrow's pointed head and blunt tail come out plain.
  constexpr int kBig = 4 * kSide;
  cairo_surface_t* stopped = Drawn(428, kBig);
  ASSERT_NE(stopped, nullptr);
  Centre body;
  for (int y = 0; y < kBig; ++y)
    for (int x = 0; x < kBig; ++x)
      if (data_test::Ink(data_test::Pixel(stopped, x, y))) body.x += x, ++body.pixels;
  ASSERT_GT(body.pixels, 0);
  body.x /= double(body.pixels);
  for (const Sense& sense : senses) {
    SCOPED_TRACE(ResourceFile(sense.id));
    cairo_surface_t* s = Drawn(sense.id, kBig);
    ASSERT_NE(s, nullptr);
    std::vector<int> row(kBig, 0);
    double sx = 0, sy = 0, sxy = 0;
    long n = 0;
    for (int y = 0; y < kBig; ++y)
      for (int x = 0; x < kBig; ++x)
        if (data_test::Pixel(s, x, y) != data_test::Pixel(stopped, x, y))
          sx += x, sy += y, sxy += double(x) * y, ++n, ++row[y];
    ASSERT_GT(n, 300) << "no arrow";
    const double cx = sx / double(n), cy = sy / double(n);
    const int side = cx - body.x > 6 ? 1 : cx - body.x < -6 ? -1 : 0;
    EXPECT_EQ(side, sense.side);
    if (sense.ahead == 0) continue;
    if (sense.side != 0) {
      // A turn's arrow leans into it: forward right runs up to the right, reverse right
      // down to the right.
      const double lean = sxy / double(n) - cx * cy;
      EXPECT_EQ(lean < 0 ? 1 : -1, sense.ahead * sense.side) << "leans " << lean;
      continue;
    }
    const int top = int(std::find_if(row.begin(), row.end(), [](int k) { return k > 0; }) - row.begin());
    const int bottom =
        kBig - 1 - int(std::find_if(row.rbegin(), row.rend(), [](int k) { return k > 0; }) - row.rbegin());
    const int band = (bottom - top) / 5;
    int topInk = 0, bottomInk = 0;
    for (int i = 0; i < band; ++i) topInk += row[top + i], bottomInk += row[bottom - i];
    EXPECT_EQ(topInk < bottomInk ? 1 : -1, sense.ahead)
        << "ink at the top " << topInk << ", at the bottom " << bottomInk;
  }
}

}  // namespace
