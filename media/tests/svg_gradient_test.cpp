// Linear gradients of the SVG converter: lookup, stops, bands and the point list.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "media/svg/vellum_internal.h"
#include "media/svg/vellum_names.h"

namespace {

struct Converted {
  vellum_code code = VELLUM_OK;
  vellum_diagram* diagram = vellum_create();
  explicit Converted(const std::string& svg, int32_t w = 100, int32_t h = 100) {
    code = vellum_parse(diagram, reinterpret_cast<const uint8_t*>(svg.data()), svg.size(), nullptr,
                        w, h);
  }
  ~Converted() { vellum_free(diagram); }
  uint32_t count() const { return diagram->shape_count; }
  const vellum_shape& operator[](uint32_t i) const { return diagram->shape[i]; }
};

std::string Gradient(const std::string& attributes, const std::string& stops) {
  return "<svg width='100' height='100'><defs><linearGradient id='g' " + attributes + ">" + stops +
         "</linearGradient></defs>";
}

const char kBlackToWhite[] =
    "<stop offset='0' stop-color='black'/><stop offset='1' stop-color='white'/>";

float CentreX(const vellum_shape& s) {
  const auto* p = static_cast<const float*>(s.data);
  return (p[1] + p[4] + p[7]) / 3;
}

TEST(SvgGradient, TwoStopGradientRisesInBandsFromLeftToRight) {
  Converted r(Gradient("", kBlackToWhite) + "<rect width='100' height='10' fill='url(#g)'/></svg>");
  ASSERT_EQ(r.code, VELLUM_OK);
  // About 20 sample points along each horizontal edge, one on each vertical edge.
  ASSERT_GE(r.count(), 38u);
  ASSERT_LE(r.count(), 42u);
  float dark_x = 0, light_x = 0;
  int dark = 0, light = 0;
  for (uint32_t i = 0; i < r.count(); ++i) {
    const vellum_shape& s = r[i];
    ASSERT_EQ(s.kind, VELLUM_SHAPE_PATH);
    ASSERT_EQ(s.path_length, 10u);
    EXPECT_EQ(s.stroke, VELLUM_TRANSPARENT);
    uint32_t red = s.fill >> 16, green = (s.fill >> 8) & 0xFF, blue = s.fill & 0xFF;
    EXPECT_EQ(red, green);
    EXPECT_EQ(green, blue);
    // Grey level follows the band's position along the vector, within a band's step.
    EXPECT_NEAR(red / 255.0, CentreX(s) / 100.0, 0.12) << i;
    if (red < 64) dark_x += CentreX(s), ++dark;
    if (red > 191) light_x += CentreX(s), ++light;
  }
  ASSERT_GT(dark, 0);
  ASSERT_GT(light, 0);
  EXPECT_LT(dark_x / dark, light_x / light);
}

TEST(SvgGradient, ZeroLengthVectorPaintsTheFirstStop) {
  Converted r(Gradient("x1='0.5' x2='0.5'",
                       "<stop offset='0' stop-color='red'/><stop offset='1' stop-color='blue'/>") +
              "<rect width='100' height='10' fill='url(#g)'/></svg>");
  ASSERT_EQ(r.code, VELLUM_OK);
  ASSERT_EQ(r.count(), 2u);  // four points, one per edge: two triangles
  for (uint32_t i = 0; i < r.count(); ++i) EXPECT_EQ(r[i].fill, 0xFF0000u);
}

TEST(SvgGradient, StopCountDecidesThePaint) {
  struct Case {
    const char* stops;
    uint32_t fill;
  } cases[] = {
      {"<stop offset='0.3' stop-color='#123456'/>", 0x123456},
      {"", VELLUM_TRANSPARENT},
      {"<stop offset='2px' stop-color='red'/><stop offset='1'/>", VELLUM_TRANSPARENT},
      {"<stop offset='50%' style='stop-color: lime; x'/>", 0x00FF00},
  };
  for (const auto& c : cases) {
    Converted r(Gradient("", c.stops) + "<rect width='10' height='10' fill='url(#g)'/></svg>");
    ASSERT_EQ(r.count(), 1u) << c.stops;
    EXPECT_EQ(r[0].fill, c.fill) << c.stops;
  }
  Converted missing("<svg><rect fill='url(#nowhere)'/></svg>");
  ASSERT_EQ(missing.count(), 1u);
  EXPECT_EQ(missing[0].fill, VELLUM_TRANSPARENT);
}

// A gradient looked up on its own, through the converter's state.
class GradientLookup : public ::testing::Test {
 protected:
  void Load(const std::string& svg) {
    ASSERT_EQ(vellum_load(reinterpret_cast<const uint8_t*>(svg.data()), svg.size(), &doc_),
              VELLUM_OK);
    ASSERT_EQ(vellum_names_create(&names_), 0);
    std::memset(&state_, 0, sizeof(state_));
    state_.document = doc_;
    state_.names = &names_;
  }
  void TearDown() override {
    for (dom_string* s :
         {state_.gradient_x1, state_.gradient_y1, state_.gradient_x2, state_.gradient_y2})
      dom_string_unref(s);
    vellum_names_release(&names_);
    vellum_release_document(doc_);
  }
  dom_document* doc_ = nullptr;
  vellum_names names_{};
  vellum_parse_state state_{};
};

TEST_F(GradientLookup, StopOffsetsAreReadAndClamped) {
  Load(
      "<svg><linearGradient id='g'><stop offset='50%' stop-color='red'/>"
      "<stop offset='1.5' stop-color='red'/><stop offset='2px' stop-color='red'/>"
      "<stop offset='0.2'/><g><stop offset='-3' stop-color='blue'/></g></linearGradient></svg>");
  vellum_find_gradient("g", &state_);
  ASSERT_EQ(state_.stop_count, 3u);
  EXPECT_FLOAT_EQ(state_.stops[0].offset, 0.5f);
  EXPECT_FLOAT_EQ(state_.stops[1].offset, 1.0f);
  EXPECT_FLOAT_EQ(state_.stops[2].offset, 0.0f);  // a nested stop still counts
  EXPECT_EQ(state_.stops[2].colour, 0x0000FFu);
}

TEST_F(GradientLookup, HrefInheritsStopsWhileOwnCoordinatesApply) {
  Load(
      "<svg><linearGradient id='base' x1='0.25' gradientUnits='userSpaceOnUse'>"
      "<stop offset='0' stop-color='red'/><stop offset='1' stop-color='blue'/></linearGradient>"
      "<linearGradient id='g' href='#base' x2='0.75'/></svg>");
  vellum_find_gradient("g", &state_);
  EXPECT_EQ(state_.stop_count, 2u);
  EXPECT_STREQ(dom_string_data(state_.gradient_x1), "0.25");
  EXPECT_STREQ(dom_string_data(state_.gradient_x2), "0.75");
  EXPECT_TRUE(state_.gradient_user_space);
}

TEST_F(GradientLookup, GradientsReferringToEachOtherTerminate) {
  Load(
      "<svg xmlns:xlink='http://www.w3.org/1999/xlink'>"
      "<linearGradient id='a' xlink:href='#b'/><linearGradient id='b' xlink:href='#a'/></svg>");
  vellum_find_gradient("a", &state_);
  EXPECT_EQ(state_.stop_count, 0u);
  EXPECT_EQ(state_.gradient_depth, 0);
}

TEST(SvgGradient, StrokedGradientPathEndsWithItsOutline) {
  Converted r(Gradient("", kBlackToWhite) +
              "<rect width='100' height='10' fill='url(#g)' stroke='red'/></svg>");
  ASSERT_GT(r.count(), 2u);
  const vellum_shape& last = r[r.count() - 1];
  EXPECT_EQ(last.fill, VELLUM_TRANSPARENT);
  EXPECT_EQ(last.stroke, 0xFF0000u);
  EXPECT_EQ(last.path_length, 13u);
}

TEST(SvgGradient, SteepGradientsAreCappedAndInfinityCountsAsNoPosition) {
  struct Case {
    const char* transform;
    uint32_t min_bands, max_bands;
  } cases[] = {
      // Every point lies far along the vector: sampling stops at the point budget.
      {"scale(0.00001)", 60000, 65536},
      // The inverse overflows: positions are infinite, treated as none, one point per edge.
      {"scale(0.0000000000000000000000000000001)", 2, 2},
  };
  for (const auto& c : cases) {
    auto start = std::chrono::steady_clock::now();
    Converted r(Gradient(std::string("gradientTransform='") + c.transform + "'", kBlackToWhite) +
                "<rect width='100' height='10' fill='url(#g)'/></svg>");
    EXPECT_EQ(r.code, VELLUM_OK) << c.transform;
    EXPECT_GE(r.count(), c.min_bands) << c.transform;
    EXPECT_LE(r.count(), c.max_bands) << c.transform;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30)) << c.transform;
  }
}

TEST(SvgGradient, ShapeRecordsAreBoundedPerDiagram) {
  std::string svg = Gradient("gradientTransform='scale(0.00001)'", kBlackToWhite);
  for (int i = 0; i < 17; ++i) svg += "<rect width='100' height='10' fill='url(#g)'/>";
  Converted r(svg + "</svg>");
  EXPECT_EQ(r.code, VELLUM_OUT_OF_MEMORY);
  EXPECT_EQ(r.count(), kVellumMaxShapes);
}

TEST_F(GradientLookup, FirstElementWithTheIdWins) {
  Load(
      "<svg><g><linearGradient id='g'><stop offset='0' stop-color='red'/></linearGradient></g>"
      "<linearGradient id='g'><stop offset='0' stop-color='blue'/></linearGradient>"
      "<rect id='r'/></svg>");
  vellum_find_gradient("g", &state_);
  ASSERT_EQ(state_.stop_count, 1u);
  EXPECT_EQ(state_.stops[0].colour, 0xFF0000u);
  vellum_find_gradient("r", &state_);  // not a gradient: the reset state
  EXPECT_EQ(state_.stop_count, 0u);
}

TEST(SvgGradient, PointListGrowsByAboutAnEighth) {
  struct Case {
    uint32_t size, allocated;
  } cases[] = {{0, 0}, {1, 4}, {9, 16}, {100, 118}};
  for (const auto& c : cases) {
    vellum_list* list = vellum_list_create(12);
    ASSERT_EQ(vellum_list_resize(list, c.size), VELLUM_OK);
    EXPECT_EQ(list->allocated, c.allocated) << c.size;
    EXPECT_EQ(vellum_list_size(list), c.size);
    ASSERT_EQ(vellum_list_resize(list, 0), VELLUM_OK);
    EXPECT_EQ(list->allocated, c.allocated);  // never shrinks
    vellum_list_free(list);
  }
}

}  // namespace
