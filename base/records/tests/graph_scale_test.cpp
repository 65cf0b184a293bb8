/*
 * Exercises the two-limit graph scale through tables of cases: each row gives limits, arguments
 * and the expected result, and a loop builds a new scale for each row, so no row depends on
 * another. The arithmetic tests need no set-up. The archive tests use a fixture that registers the
 * scale's class, because they look its creator up by name or send an object through an archive
 * that finds the class again on reading. In the tables a scale is written as the pair given to the
 * constructor, so a min greater than the max means a descending scale.
 */
#include "base/records/graph_scale.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <vector>

#include "base/files/class_version.h"
#include "base/persist/class_registry.h"
#include "base/persist/class_startup.h"
#include "base/persist/memory_archive.h"

namespace {

using Scale = CaaGraphScaleMinMax;

// A plain pair in constructor order. Nothing sorts it, so {10, 0} stays a descending scale and the
// direction is checked along with the values.
struct Limits {
  double min, max;
};

// Both checks are non-fatal, so a wrong min doesn't hide a wrong max; `what` names the case in the
// failure text. The comparison allows only a few units in the last place, so it suits results that
// come out practically exact. Decimal results are checked with EXPECT_NEAR instead.
void ExpectLimits(const Scale& s, Limits want, const char* what) {
  EXPECT_DOUBLE_EQ(s.GetMin(), want.min) << what;
  EXPECT_DOUBLE_EQ(s.GetMax(), want.max) << what;
}

}  // namespace

TEST(GraphScale, MapsFromOneScaleOntoAnotherAndPassesMarkersThrough) {
  struct Case {
    Limits to, from;
    double x, want;
  };
  // The position within `from` is carried over to `to`: 0.5 lies 0.75 of the way from -1 to 1, and
  // -32767 + 0.75 * 65534 = 16383.5. From a descending 10 to 0, 2.5 is also 0.75 of the way, hence
  // 75. The two marker values must come back unchanged, not mapped as numbers.
  const Case cases[] = {
      {{-32767, 32767}, {-1, 1}, 0.5, 16383.5},
      {{-32767, 32767}, {-1, 1}, -999999, -999999},
      {{-32767, 32767}, {-1, 1}, -999999.9, -999999.9},
      {{0, 100}, {0, 10}, 2.5, 25},
      {{100, 0}, {0, 10}, 2.5, 75},     // onto a descending scale
      {{0, 100}, {10, 0}, 2.5, 75},     // from a descending scale
      {{0, 100}, {0, 10}, 20, 200},     // beyond the from scale: not clamped
      {{7, 100}, {3, 3}, 42, 7},        // an empty from scale gives this min
  };
  for (const Case& c : cases) {
    const Scale to(c.to.min, c.to.max), from(c.from.min, c.from.max);
    EXPECT_DOUBLE_EQ(to.Map(c.x, from), c.want) << c.x << " onto [" << c.to.min << ", " << c.to.max << "]";
  }
}

TEST(GraphScale, ClampsIntoTheIntervalInEitherDirection) {
  struct Case {
    Limits scale;
    double x, want;
  };
  // The nearer limit wins whichever way the scale runs: 12 on {10, 0} gives 10, the min. The
  // markers lie far below 0 yet aren't pulled up to it.
  const Case cases[] = {
      {{10, 0}, 12, 10},  {{10, 0}, -3, 0},   {{10, 0}, 4, 4},
      {{0, 10}, 12, 10},  {{0, 10}, -3, 0},   {{-32767, 32767}, 40000, 32767},
      {{0, 10}, -999999, -999999},            {{0, 10}, -999999.9, -999999.9},
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(Scale(c.scale.min, c.scale.max).Clamp(c.x), c.want) << c.x;
}

TEST(GraphScale, ContainsTheClosedIntervalEitherWay) {
  const Scale up(0, 10), down(10, 0);
  // Both limits belong to the scale, and turning it round must not change the answer for any
  // value.
  for (const Scale* s : {&up, &down}) {
    EXPECT_TRUE(s->Contains(0));
    EXPECT_TRUE(s->Contains(10));
    EXPECT_TRUE(s->Contains(5));
    EXPECT_FALSE(s->Contains(-0.001));
    EXPECT_FALSE(s->Contains(10.001));
  }
}

TEST(GraphScale, DirectionOperations) {
  Scale s(5, 1);
  s.Normalise();
  ExpectLimits(s, {1, 5}, "normalised");
  // Only the sign of the argument counts: -1 turns {1, 5} round, while -3 finds it already
  // descending and leaves it, so orienting twice doesn't flip it back.
  s.OrientTo(-1);
  ExpectLimits(s, {5, 1}, "oriented downwards");
  s.OrientTo(-3);
  ExpectLimits(s, {5, 1}, "already downwards");
  s.OrientTo(1);
  ExpectLimits(s, {1, 5}, "oriented upwards");
  EXPECT_DOUBLE_EQ(Scale(5, 1).GetRange(), -4);
  EXPECT_TRUE(Scale(2, 2).IsEmpty());
  EXPECT_TRUE(Scale(1, 2).IsEqual(Scale(1, 2)));
  // Equality includes direction: the same two limits in the other order make a different scale.
  EXPECT_FALSE(Scale(1, 2).IsEqual(Scale(2, 1)));
}

TEST(GraphScale, CombinesWithOtherScales) {
  struct Case {
    const char* what;
    void (Scale::*op)(const Scale&);
    Limits scale, other, want;
  };
  // The operations differ in whose direction survives. Include and ClampTo keep the scale's own,
  // so {0, 10} with {20, 5} becomes {0, 20}; IncludeOriented and FitInside take the other's, so
  // the same pair becomes {20, 0}. An empty scale counts as descending in Include, which is why
  // {5, 5} with {1, 9} ends as {9, 1}.
  const Case cases[] = {
      {"include into ascending", &Scale::Include, {0, 10}, {-5, 3}, {-5, 10}},
      {"include a descending other", &Scale::Include, {0, 10}, {20, 5}, {0, 20}},
      {"include into the empty scale", &Scale::Include, {5, 5}, {1, 9}, {9, 1}},
      {"include into descending", &Scale::Include, {10, 0}, {-5, 3}, {10, -5}},
      {"include oriented as the other", &Scale::IncludeOriented, {0, 10}, {20, 5}, {20, 0}},
      {"clamp to, direction of the other ignored", &Scale::ClampTo, {-5, 15}, {10, 0}, {0, 10}},
      {"clamp to keeps own direction", &Scale::ClampTo, {15, -5}, {0, 10}, {10, 0}},
      {"fit inside, oriented as the other", &Scale::FitInside, {2, 8}, {10, 0}, {8, 2}},
      {"fit inside an empty result takes the other", &Scale::FitInside, {20, 30}, {0, 10}, {0, 10}},
  };
  for (const Case& c : cases) {
    Scale s(c.scale.min, c.scale.max);
    (s.*c.op)(Scale(c.other.min, c.other.max));
    ExpectLimits(s, c.want, c.what);
  }
}

TEST(GraphScale, ScalesByTheFactorsOfScaledNumbers) {
  Scale s(2, 30);
  // The two factors read their signs in opposite ways: a positive first factor multiplies and a
  // negative one divides, while a negative second factor multiplies and a positive one divides. So
  // 2 * 10 * 100 = 2000 here, and 2000 / 1000 / 2 = 1 below.
  s.ScaleBy(10, -100);  // times ten, then times a hundred
  ExpectLimits(s, {2000, 30000}, "times 10, times 100");
  s.ScaleBy(-1000, 2);  // divided by a thousand, then by two
  ExpectLimits(s, {1, 15}, "over 1000, over 2");
}

TEST(GraphScale, StretchingAboutAPivot) {
  struct Case {
    double value, p, now, old;
    bool ok;
    double want;
  };
  // The distance from the pivot p grows by (now - p) / (old - p): 10 * 4 / 2 = 20. Where that
  // ratio is useless or the result overflows, the call returns false and the value must be left as
  // it was, which `want` checks.
  const Case cases[] = {
      {10, 0, 4, 2, true, 20},         // dragged twice as far
      {0, 0, 4, 2, true, 0},           // the pivot itself stays
      {10, 0, 0, 2, false, 10},        // dragged onto the pivot
      {10, 0, 4, 0, false, 10},        // from the pivot
      {DBL_MAX, 0, 4, 2, false, DBL_MAX},  // would overflow
  };
  for (const Case& c : cases) {
    double v = c.value;
    EXPECT_EQ(Scale::ScaleAbout(v, c.p, c.now, c.old), c.ok) << c.value;
    EXPECT_DOUBLE_EQ(v, c.want) << c.value;
  }
  Scale s(2, 10);
  // Each one-sided zoom holds the opposite limit as pivot: 2 + (10 - 2) * (18 - 2) / (10 - 2) =
  // 18. The next works about the max of 18 that this one set, so the order of the calls matters.
  EXPECT_TRUE(s.ZoomMax(18, 10));
  ExpectLimits(s, {2, 18}, "max about min");
  EXPECT_TRUE(s.ZoomMin(-6, 2));
  ExpectLimits(s, {-6, 18}, "min about max");
  EXPECT_TRUE(s.Zoom(0, 1, 2));
  ExpectLimits(s, {-3, 9}, "both about 0");
  // The max fails first: the min is left alone.
  Scale z(1, 5);
  // The drag starts on the pivot (both are 5), so there is no ratio to stretch by and neither
  // limit may change.
  EXPECT_FALSE(z.Zoom(5, 3, 5));
  ExpectLimits(z, {1, 5}, "failed zoom");
}

TEST(GraphScale, RoundingWithTolerance) {
  struct Case {
    double x, floorTol, ceilTol;
  };
  // A value very close to a whole number counts as that number in both directions: 2.999995 floors
  // to 3 and 3.000005 has a ceiling of 3. Beyond the tolerance the usual rules hold, also below
  // zero, where -2.5 floors to -3.
  const Case cases[] = {
      {2.5, 2, 3},   {2.999995, 3, 3}, {3.000005, 3, 3},
      {-2.5, -3, -2}, {-2.999995, -3, -3}, {4, 4, 4},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(Scale::FloorTol(c.x), c.floorTol) << c.x;
    EXPECT_DOUBLE_EQ(Scale::CeilTol(c.x), c.ceilTol) << c.x;
  }
  EXPECT_EQ(Scale::ExponentFloor(999.99999), 3);  // log10 within T of 3
  EXPECT_EQ(Scale::ExponentFloor(999), 2);
  EXPECT_EQ(Scale::ExponentCeil(1000.001), 3);
  // log10(0.02) is about -1.7, so the ceiling is -1 and the floor is -2. The next line shows that
  // a negative number is judged by its magnitude.
  EXPECT_EQ(Scale::ExponentCeil(0.02), -1);
  EXPECT_EQ(Scale::ExponentFloor(-0.02), -2);
  EXPECT_DOUBLE_EQ(Scale::PowerOfTen(11), 1e11);
  EXPECT_DOUBLE_EQ(Scale::PowerOfTen(-3), 0.001);
}

TEST(GraphScale, DigitsAndDisplayFactor) {
  EXPECT_EQ(Scale::OverflowDigits(0, 6, 2), 0);
  // 123456 with two decimals needs 6 digits, a point and 2 more places, 9 in all and 3 over a
  // width of 6. A minus sign costs one more, and with no decimals the point goes too.
  EXPECT_EQ(Scale::OverflowDigits(123456, 6, 2), 3);
  EXPECT_EQ(Scale::OverflowDigits(-123456, 6, 2), 4);
  EXPECT_EQ(Scale::OverflowDigits(123456, 6, 0), 0);
  EXPECT_EQ(Scale::ExponentForDigits(0, 5), 0);
  EXPECT_EQ(Scale::ExponentForDigits(150, 5), 5);
  EXPECT_EQ(Scale::ExponentForDigits(150, 1), 2);
  struct Case {
    Limits scale;
    int width, decimals;
    double want;
  };
  // The excess is rounded up to a multiple of three before it becomes a power of ten: 4 digits
  // over gives 10^6, 2 over gives 10^3. The factors in this table are therefore 1, a thousand or a
  // million.
  const Case cases[] = {
      {{0, 123456}, 6, 2, 1000000},  // max over by 3, the span by 4: up to 6
      {{0, 99}, 6, 2, 1},
      {{0, 1234}, 6, 2, 1000},       // the span over by 2
      {{-5, 5}, 5, 1, 1},
      {{-5, 5}, 3, 1, 1000},     // a sign and a point leave no room for "-10"
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(Scale(c.scale.min, c.scale.max).DisplayFactor(c.width, c.decimals), c.want)
        << c.scale.max;
  // The limit of larger magnitude decides, without its sign: 50000 is 5 * 10^4, so the fraction is
  // 5.
  EXPECT_DOUBLE_EQ(Scale(-50000, 20).MagnitudeFraction(), 5);
  EXPECT_DOUBLE_EQ(Scale(-50000, 20).MinimumStep(), 10);
  // This is 0.001 held as a float and widened to double. The double 0.001 differs by far more than
  // the comparison allows and would fail.
  EXPECT_DOUBLE_EQ(Scale(0, 0).MinimumStep(), 0.0010000000474974513);
}

TEST(GraphScale, RoundsLimitsOutwardsInwardsOrBothAlike) {
  struct Case {
    int mode;
    Limits scale, want;
  };
  // Here limits are rounded to tenths. Outwards and inwards follow the scale's direction, so on
  // {9.81, 0.12} outwards raises the min to 9.9 and lowers the max to 0.1. Mode 3 ignores
  // direction and raises both. An unknown mode leaves the limits alone.
  const Case cases[] = {
      {1, {0.12, 9.81}, {0.1, 9.9}},  // outwards
      {1, {9.81, 0.12}, {9.9, 0.1}},  // outwards, descending
      {2, {0.12, 9.81}, {0.2, 9.8}},  // inwards
      {2, {9.81, 0.12}, {9.8, 0.2}},  // inwards, descending
      {3, {0.12, 9.81}, {0.2, 9.9}},  // both upwards
      {0, {0.16, 9.84}, {0.2, 9.8}},  // both nearest
      {5, {0.12, 9.81}, {0.12, 9.81}},  // no such mode
  };
  for (const Case& c : cases) {
    Scale s(c.scale.min, c.scale.max);
    s.RoundLimits(c.mode, 1, 6);
    EXPECT_NEAR(s.GetMin(), c.want.min, 1e-12) << c.mode;
    EXPECT_NEAR(s.GetMax(), c.want.max, 1e-12) << c.mode;
  }
}

TEST(GraphScale, EnsuresAMinimumSpan) {
  struct Case {
    Limits scale;
    int decimals;
    Limits want;
  };
  // Two decimals make the unit 0.01. A span that is too small is widened by moving both limits
  // outwards, but a limit at 0 stays there and only the other moves: {0, 0.001} becomes {0, 0.01}.
  // The call returns true even for {1, 5}, which needs no change.
  const Case cases[] = {
      {{0, 0}, 2, {-0.01, 0.01}},
      {{3, 3.001}, 2, {2.99, 3.01}},
      {{3.001, 3}, 2, {3.01, 2.99}},  // keeps its direction
      {{0, 0.001}, 2, {0, 0.01}},
      {{-0.001, 0}, 2, {-0.01, 0}},
      {{1, 5}, 2, {1, 5}},
  };
  for (const Case& c : cases) {
    Scale s(c.scale.min, c.scale.max);
    EXPECT_TRUE(s.EnsureMinimumSpan(c.decimals));
    EXPECT_NEAR(s.GetMin(), c.want.min, 1e-12) << c.scale.min << ", " << c.scale.max;
    EXPECT_NEAR(s.GetMax(), c.want.max, 1e-12) << c.scale.min << ", " << c.scale.max;
  }
  Scale negative(-3, -3);
  // Unlike the call above, this one returns whether it changed something: the last scale, already
  // ascending, positive and wide enough, gives false. The result here has the span of -4 to -2,
  // moved up to begin at 0.
  EXPECT_TRUE(negative.EnsureMinimumSpanPositive(0));
  ExpectLimits(negative, {0, 2}, "shifted up to start at 0");
  Scale fine(9, 2);
  EXPECT_TRUE(fine.EnsureMinimumSpanPositive(0));
  ExpectLimits(fine, {2, 9}, "made ascending");
  Scale same(2, 9);
  EXPECT_FALSE(same.EnsureMinimumSpanPositive(0));
}

TEST(GraphScale, RoundsToASteps) {
  struct Case {
    bool up;
    double value, span, want;
  };
  // For values below 1 the noted unit is the number of steps per one: 0.123 * 100 = 12.3 goes up
  // to 13, giving 0.13. For larger values it is the step itself: 123456 / 10000 = 12.3 goes down
  // to 12, giving 120000.
  const Case cases[] = {
      {true, 37, 37, 40},        // unit 10
      {false, -10, 45, -10},     // unit 1
      {true, 0.123, 0.5, 0.13},  // unit 100
      {true, 0.5, 0.5, 0.5},     // unit 10
      {true, 0, 37, 0},          // a value near 0 takes the span's unit
      {false, 123456, 123456, 120000},  // unit 10000
      {true, 3000000, 3000000, 3000000},  // unit 100000
      {false, 0.0123, 0.0123, 0.012},     // unit 1000
  };
  for (const Case& c : cases) {
    double v = c.value;
    if (c.up)
      Scale::RoundUpToStep(v, c.span);
    else
      Scale::RoundDownToStep(v, c.span);
    EXPECT_NEAR(v, c.want, 1e-12) << c.value << " in " << c.span;
  }
}

TEST(GraphScale, NextTickUpAndDown) {
  struct Case {
    double value, span;
    bool up;
    int decimals;
    double want;
  };
  // The result lies strictly beyond the value, so a value already on a tick moves a full step: 5
  // goes to 10 or 0 in steps of 5. A value between ticks goes to the next one, as 3 goes to 5.
  const Case cases[] = {
      {0, 10, true, 0, 1},
      {0, 10, false, 0, -1},
      {3, 50, true, 0, 5},     // steps of 5
      {5, 50, true, 0, 10},    // from a tick to the next
      {5, 50, false, 0, 0},
      {0.3, 2, true, 1, 0.4},  // steps of 0.2: past 0.2 to 0.4
      {7, 0, true, 0, 8},      // no span: the decimals' unit
  };
  for (const Case& c : cases)
    EXPECT_NEAR(Scale::NextTick(c.value, c.span, c.up, c.decimals), c.want, 1e-12)
        << c.value << (c.up ? " up" : " down");
}

TEST(GraphScale, AutoScaleGrowsToRoundLimitsKeepingZeroInPlace) {
  struct Case {
    Limits scale, data;
    bool changed;
    Limits want;
  };
  // One factor stretches both limits, which keeps zero at the same place on the axis: data up to
  // 35 needs a max of 40, twice 20, so the min doubles from -10 to -20 although -5 already fitted.
  const Case cases[] = {
      {{-10, 20}, {-5, 35}, true, {-20, 40}},   // the ratio of the limits is kept
      {{0, 10}, {2, 8}, false, {0, 10}},        // the data fits
      {{0, 10}, {2, 37}, true, {0, 40}},
      {{10, 0}, {2, 37}, true, {40, 0}},        // a descending scale stays descending
  };
  for (const Case& c : cases) {
    Scale s(c.scale.min, c.scale.max);
    EXPECT_EQ(s.AutoScale(Scale(c.data.min, c.data.max), 0), c.changed);
    ExpectLimits(s, c.want, "auto scale");
  }
}

// The registry is shared by the whole process, so each test registers the class and takes it out
// again, leaving nothing for the next. The suite has its own name because googletest doesn't allow
// TEST and TEST_F in one suite.
class GraphScaleArchive : public ::testing::Test {
 protected:
  void SetUp() override { CxxRegisterPersistentClasses({&CaaOfferGraphScaleClasses}); }
  void TearDown() override { CxxUnregisterPersistentClasses(); }
};

TEST_F(GraphScaleArchive, ANewScaleIsZeroToOneAndItsBodyIsTwoDoubles) {
  const CxxDynamic* creator = CxxDynamic::FindByName("CaaGraphScaleMinMax");
  ASSERT_NE(creator, nullptr);
  EXPECT_EQ(creator->GetSchema(), 1u);
  auto* made = static_cast<Scale*>(creator->CreateObject());
  ExpectLimits(*made, {0, 1}, "registry-made");
  CxxMemoryArchive version;
  // The version record goes to an archive of its own just to learn its length, so the check on the
  // body doesn't depend on how that record is laid out.
  CxxSerializeClassVersion(version, "CaaGraphScaleMinMax");
  CxxMemoryArchive out;
  made->Serialize(out);
  // The creator made the object, so the creator deletes it, and before the fatal check below,
  // which could otherwise leave the test early and leak it.
  creator->DeleteObject(made);
  const std::vector<uint8_t>& bytes = out.GetBytes();
  const size_t head = version.GetBytes().size();
  // Fatal, because the iterator arithmetic that follows needs at least `head` bytes. The 16 are
  // two doubles of eight bytes.
  ASSERT_EQ(bytes.size(), head + 16);
  const std::vector<uint8_t> body(bytes.begin() + static_cast<std::ptrdiff_t>(head), bytes.end());
  const std::vector<uint8_t> want = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F};
  EXPECT_EQ(body, want);
}

TEST_F(GraphScaleArchive, AnArchiveHoldingOneLoadsByItsName) {
  for (bool swapping : {false, true}) {
    Scale scale(-2.5, 1e9);
    CxxMemoryArchive out;
    out.SetSwapping(swapping);
    ASSERT_TRUE(out.WriteObject(&scale, typeid(Scale).name()));
    CxxMemoryArchive in(out.GetBytes());
    // The reader must use the byte order of the writer, set before the first read; each order is
    // tried in turn.
    in.SetSwapping(swapping);
    void* read = nullptr;
    ASSERT_TRUE(in.ReadObject(read));
    ASSERT_NE(read, nullptr);
    auto* back = static_cast<Scale*>(read);
    ExpectLimits(*back, {-2.5, 1e9}, swapping ? "swapped" : "plain");
    // The read must end exactly at the end of the archive; a body read too short or too long would
    // upset whatever record came next.
    EXPECT_EQ(in.GetPosition(), out.GetBytes().size());
    CxxDynamic::FindByName("CaaGraphScaleMinMax")->DeleteObject(read);
  }
}

TEST_F(GraphScaleArchive, ACutRecordFailsTheRead) {
  Scale scale(1, 2);
  CxxMemoryArchive out;
  ASSERT_TRUE(out.WriteObject(&scale, typeid(Scale).name()));
  std::vector<uint8_t> bytes = out.GetBytes();
  // With three bytes gone the record is incomplete, and the read has to throw, not return normally
  // with part of the data.
  bytes.resize(bytes.size() - 3);
  CxxMemoryArchive in(bytes);
  void* read = nullptr;
  EXPECT_ANY_THROW(in.ReadObject(read));
}
