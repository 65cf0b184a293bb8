// Linear gradients of the SVG converter: lookup, stops, bands and the point list.
#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <set>
#include <utility>
#include <string>
#include <vector>

#include "media/svg/svg_items.h"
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

std::vector<std::pair<float, float>> Vertices(const vellum_shape& s) {
  std::vector<std::pair<float, float>> out;
  const auto* p = static_cast<const float*>(s.data);
  for (uint32_t i = 0; i < s.path_length;) {
    const auto code = static_cast<int32_t>(p[i]);
    if (code == VELLUM_PATH_CLOSE) {
      ++i;
      continue;
    }
    EXPECT_TRUE(code == VELLUM_PATH_MOVE || code == VELLUM_PATH_LINE) << code;
    out.emplace_back(p[i + 1], p[i + 2]);
    i += 3;
  }
  return out;
}

// The picture drawn on red, which no grey hides.
struct Drawn {
  explicit Drawn(const std::string& svg, int w, int h) {
    surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 0, 0);
    cairo_paint(cr);
    CvellumImage image;
    ok = image.Load(reinterpret_cast<const uint8_t*>(svg.data()), static_cast<uint32_t>(svg.size()),
                    w, h) &&
         image.Draw(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
  }
  ~Drawn() { cairo_surface_destroy(surface); }
  uint32_t At(int x, int y) const {
    const unsigned char* data = cairo_image_surface_get_data(surface);
    return reinterpret_cast<const uint32_t*>(data + y * cairo_image_surface_get_stride(surface))[x] &
           0xFFFFFF;
  }
  cairo_surface_t* surface;
  bool ok = false;
};

// The sample points of the outline that the bands' corners use.
size_t PointCount(const Converted& r) {
  std::set<std::pair<float, float>> points;
  for (uint32_t i = 0; i < r.count(); ++i)
    if (r[i].fill_nonzero)
      for (const auto& v : Vertices(r[i])) points.insert(v);
  return points.size();
}

TEST(SvgGradient, TwoStopGradientRisesInBandsFromLeftToRight) {
  Converted r(Gradient("", kBlackToWhite) + "<rect width='100' height='10' fill='url(#g)'/></svg>");
  ASSERT_EQ(r.code, VELLUM_OK);
  // About 20 sample points along each horizontal edge, one on each vertical edge.
  EXPECT_GE(PointCount(r), 40u);
  EXPECT_LE(PointCount(r), 44u);
  ASSERT_GE(r.count(), 10u);
  // Neighbouring bands differ: a run of one colour is one band.
  for (uint32_t i = 1; i < r.count(); ++i) EXPECT_NE(r[i].fill, r[i - 1].fill) << i;
  // Drawn, the grey rises along the vector and follows the position within a band's step.
  Drawn drawn(Gradient("", kBlackToWhite) + "<rect width='100' height='10' fill='url(#g)'/></svg>",
              100, 100);
  ASSERT_TRUE(drawn.ok);
  int previous = 0;
  for (int x = 0; x < 100; ++x) {
    const uint32_t p = drawn.At(x, 5);
    const int red = int(p >> 16), green = int((p >> 8) & 0xFF), blue = int(p & 0xFF);
    EXPECT_EQ(red, green) << x;
    EXPECT_EQ(green, blue) << x;
    EXPECT_NEAR(red / 255.0, (x + 0.5) / 100.0, 0.12) << x;
    EXPECT_GE(red, previous) << x;
    previous = red;
  }
}

// Drawn, the bands meet without a seam: no pixel inside the shape shows the background
// through. The rectangle's bands are stretches of its outline; the notched shape's, which is
// not convex, are runs of triangles, which may still leave a trace where several narrow bands
// meet at one point of the outline (separate triangles leave thousands of such pixels).
TEST(SvgGradient, BandsMeetWithoutSeams) {
  struct Case {
    const char* shape;
    bool triangles;
    int seams;
  } cases[] = {
      {"<rect x='10' y='10' width='180' height='40' fill='url(#g)'/>", false, 0},
      {"<path d='M10 10 H190 V50 H120 V30 H80 V50 H10 Z' fill='url(#g)'/>", true, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shape);
    const std::string svg =
        "<svg width='200' height='60'><defs><linearGradient id='g' x1='10%' x2='90%' y2='30%'>" +
        std::string(kBlackToWhite) + "</linearGradient></defs>" + c.shape + "</svg>";
    Converted shapes(svg, 200, 60);
    ASSERT_GT(shapes.count(), 1u);
    size_t moves = 0;
    for (uint32_t i = 0; i < shapes.count(); ++i)
      for (uint32_t k = 0; k < shapes[i].path_length;) {
        const auto code = static_cast<int32_t>(static_cast<const float*>(shapes[i].data)[k]);
        moves += code == VELLUM_PATH_MOVE;
        k += code == VELLUM_PATH_CLOSE ? 1 : 3;
      }
    EXPECT_EQ(moves > shapes.count(), c.triangles);
    Drawn drawn(svg, 200, 60);
    ASSERT_TRUE(drawn.ok);
    int seams = 0, grey = 0;
    for (int y = 12; y < 28; ++y) {  // above the notch: inside in both shapes
      for (int x = 12; x < 188; ++x) {
        const int red = int(drawn.At(x, y) >> 16), green = int((drawn.At(x, y) >> 8) & 0xFF);
        if (std::abs(red - green) > 2) ++seams;
        if (red > 16 && red < 240) ++grey;
      }
    }
    EXPECT_LE(seams, c.seams);
    EXPECT_GT(grey, 1000);  // the gradient itself is there
  }
}

// Twice the signed area of a polygon's vertices (the shoelace sum).
double TwiceArea(const std::vector<std::pair<float, float>>& v) {
  double sum = 0;
  for (size_t i = 0; i < v.size(); ++i) {
    const auto& a = v[i];
    const auto& b = v[(i + 1) % v.size()];
    sum += double(a.first) * b.second - double(b.first) * a.second;
  }
  return sum;
}

// On a convex outline the bands are one run that tiles the outline: their areas add up to
// the outline's, each band turns the same way, and a second fill is a run of its own. The
// bands of an outline that is not convex overlap and are no run.
TEST(SvgGradient, BandsOfAConvexOutlineTileIt) {
  struct Case {
    const char* shape;
    const char* vector;
    bool run;
  } cases[] = {
      {"<rect x='20' y='20' width='160' height='160' fill='url(#g)'/>", "", true},
      {"<rect x='10' y='30' width='150' height='60' fill='url(#g)'/>", "x1='10%' x2='90%' y2='60%'", true},
      {"<circle cx='100' cy='100' r='70' fill='url(#g)'/>", "x1='0.2' y1='0.9' x2='0.7' y2='0.1'", true},
      {"<ellipse cx='90' cy='80' rx='60' ry='25' transform='rotate(30 90 80)' fill='url(#g)'/>",
       "gradientTransform='rotate(20)'", true},
      {"<path d='M10 10 H190 V50 H120 V30 H80 V50 H10 Z' fill='url(#g)'/>", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shape);
    const std::string svg = "<svg width='200' height='200'><defs><linearGradient id='g' " +
                            std::string(c.vector) + ">" + kBlackToWhite +
                            "</linearGradient></defs>" + c.shape +
                            "<rect x='0' y='0' width='5' height='5' fill='url(#g)'/></svg>";
    Converted r(svg, 200, 200);
    ASSERT_EQ(r.code, VELLUM_OK);
    ASSERT_GT(r.count(), 3u);
    const uint32_t run = r[0].band_run;
    EXPECT_EQ(run != 0, c.run);
    std::set<std::pair<float, float>> points;
    double bands = 0, sense = 0;
    uint32_t i = 0;
    for (; i < r.count() && r[i].band_run == run && (run != 0 || i == 0 || r[i].fill != r[0].fill);
         ++i) {
      const auto v = Vertices(r[i]);
      const double twice = TwiceArea(v);
      if (sense == 0) sense = twice;
      EXPECT_GT(twice * sense, 0) << "band " << i;
      bands += std::abs(twice);
      points.insert(v.begin(), v.end());
      if (run == 0) break;
    }
    if (!c.run) continue;
    // The outline is the hull of the bands' corners.
    std::vector<std::pair<float, float>> p(points.begin(), points.end()), hull;
    auto cross = [](auto o, auto a, auto b) {
      return (double(a.first) - o.first) * (double(b.second) - o.second) -
             (double(a.second) - o.second) * (double(b.first) - o.first);
    };
    for (int pass = 0; pass < 2; ++pass) {
      const size_t start = hull.size();
      for (size_t k = 0; k < p.size(); ++k) {
        const auto& q = pass == 0 ? p[k] : p[p.size() - 1 - k];
        while (hull.size() >= start + 2 && cross(hull[hull.size() - 2], hull.back(), q) <= 0)
          hull.pop_back();
        hull.push_back(q);
      }
      hull.pop_back();
    }
    EXPECT_NEAR(bands, std::abs(TwiceArea(hull)), 1e-4 * bands);
    ASSERT_LT(i, r.count());
    EXPECT_NE(r[i].band_run, run) << "the second fill is a run of its own";
    EXPECT_NE(r[i].band_run, 0u);
  }
}

// Drawn, a later gradient fill covers an earlier one where they overlap, as any later shape
// does, and the bands of one fill show no background anywhere inside it.
TEST(SvgGradient, LaterFillsCoverEarlierOnes) {
  const std::string defs =
      "<svg width='120' height='80'><defs><linearGradient id='g'>" + std::string(kBlackToWhite) +
      "</linearGradient><linearGradient id='h' x2='0' y2='100%'><stop offset='0' "
      "stop-color='blue'/><stop offset='1' stop-color='lime'/></linearGradient></defs>";
  const std::string first = "<rect x='10' y='10' width='80' height='50' fill='url(#g)'/>";
  const std::string second = "<circle cx='70' cy='45' r='30' fill='url(#h)'/>";
  Drawn both(defs + first + second + "</svg>", 120, 80);
  Drawn alone(defs + second + "</svg>", 120, 80);
  Drawn under(defs + first + "</svg>", 120, 80);
  ASSERT_TRUE(both.ok && alone.ok && under.ok);
  int inside = 0;
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 120; ++x) {
      const double d = std::hypot(x + 0.5 - 70, y + 0.5 - 45);
      if (d < 29) {
        ++inside;
        EXPECT_EQ(both.At(x, y), alone.At(x, y)) << x << "," << y;
        EXPECT_EQ(alone.At(x, y) >> 16, 0u) << "no red shows through at " << x << "," << y;
      } else if (d > 31) {
        EXPECT_EQ(both.At(x, y), under.At(x, y)) << x << "," << y;
      }
    }
  EXPECT_GT(inside, 2000);
}

// The gradient's position at a point of a picture from its vector's two ends: 0 at the
// start, 1 at the end, constant across the vector.
double Position(double x, double y, const double* vector) {
  const double dx = vector[2] - vector[0], dy = vector[3] - vector[1];
  return ((x - vector[0]) * dx + (y - vector[1]) * dy) / (dx * dx + dy * dy);
}

// A run's bands carry where the gradient lies (its start, its end and a point across from
// its start, in picture coordinates) and where each band hands over to the next, in order
// along the gradient and between the positions of the band's own corners.
TEST(SvgGradient, BandsCarryTheirGradientAndWhereEachEnds) {
  struct Case {
    const char* gradient;
    const char* shape;
    double vector[4];  // the gradient's ends in the picture
  } cases[] = {
      {"", "<rect x='20' y='20' width='160' height='100' fill='url(#g)'/>", {20, 20, 180, 20}},
      {"x1='10' y1='30' x2='150' y2='100' gradientUnits='userSpaceOnUse'",
       "<circle cx='90' cy='70' r='50' fill='url(#g)'/>", {10, 30, 150, 100}},
      {"gradientTransform='rotate(90)' x2='50%'",
       "<rect x='0' y='0' width='100' height='100' transform='translate(50 20)' fill='url(#g)'/>",
       {50, 20, 50, 70}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shape);
    Converted r(Gradient(c.gradient, kBlackToWhite) + c.shape + "</svg>", 200, 200);
    ASSERT_EQ(r.code, VELLUM_OK);
    ASSERT_GT(r.count(), 4u);
    ASSERT_NE(r[0].band_run, 0u);
    const float* frame = r[0].gradient_frame;
    EXPECT_NEAR(Position(frame[0], frame[1], c.vector), 0, 1e-4);
    EXPECT_NEAR(Position(frame[2], frame[3], c.vector), 1, 1e-4);
    EXPECT_NEAR(Position(frame[4], frame[5], c.vector), 0, 1e-4);
    EXPECT_GT(std::hypot(frame[4] - frame[0], frame[5] - frame[1]), 1);
    double previous = -1;
    for (uint32_t i = 0; i < r.count(); ++i) {
      EXPECT_EQ(r[i].band_run, r[0].band_run);
      EXPECT_EQ(std::memcmp(r[i].gradient_frame, frame, sizeof(r[i].gradient_frame)), 0);
      if (i + 1 == r.count()) {
        EXPECT_TRUE(std::isinf(r[i].band_edge)) << "the last band runs on";
        break;
      }
      double low = 2, high = -1;
      for (const auto& v : Vertices(r[i])) {
        low = std::min(low, Position(v.first, v.second, c.vector));
        high = std::max(high, Position(v.first, v.second, c.vector));
      }
      EXPECT_GE(r[i].band_edge, low - 1e-4) << "band " << i;
      EXPECT_LE(r[i].band_edge, high + 1e-4) << "band " << i;
      EXPECT_GE(r[i].band_edge, previous - 1e-4) << "band " << i;
      previous = r[i].band_edge;
    }
  }
}

// Drawn, a run is one gradient: every pixel well inside takes the colour of the band whose
// stretch along the gradient holds its centre, so the bands run straight across, even when
// the picture is scaled after it was converted and drawn.
TEST(SvgGradient, EachPixelTakesTheBandOfItsPosition) {
  struct Case {
    const char* gradient;
    const char* shape;
    double vector[4];  // at the converted size, 200 x 100
    int width, height;  // drawn at
    double inside[4];   // well inside the shape, at the drawn size
  } cases[] = {
      {"", "<rect x='20' y='10' width='160' height='80' fill='url(#g)'/>", {20, 10, 180, 10},
       200, 100, {22, 12, 178, 88}},
      {"x1='10%' y1='0%' x2='80%' y2='100%'", "<rect x='20' y='10' width='160' height='80' fill='url(#g)'/>",
       {36, 10, 148, 90}, 200, 100, {22, 12, 178, 88}},
      {"x1='10%' y1='0%' x2='80%' y2='100%'", "<rect x='20' y='10' width='160' height='80' fill='url(#g)'/>",
       {36, 10, 148, 90}, 300, 150, {33, 18, 267, 132}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.gradient) + " at " + std::to_string(c.width));
    const std::string svg = "<svg width='200' height='100'><defs><linearGradient id='g' " +
                            std::string(c.gradient) + ">" + kBlackToWhite +
                            "</linearGradient></defs>" + c.shape + "</svg>";
    Converted r(svg, 200, 100);
    ASSERT_GT(r.count(), 10u);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, c.width, c.height);
    cairo_t* cr = cairo_create(surface);
    CvellumImage image;
    ASSERT_TRUE(image.Load(reinterpret_cast<const uint8_t*>(svg.data()),
                           static_cast<uint32_t>(svg.size()), 200, 100));
    // Drawn once before it is scaled: what the first drawing kept must follow the scaling.
    cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 200, 100);
    cairo_t* first = cairo_create(scratch);
    ASSERT_TRUE(image.Draw(first));
    cairo_destroy(first);
    cairo_surface_destroy(scratch);
    image.Transform(c.width, c.height, nullptr);
    ASSERT_TRUE(image.Draw(cr));
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    const double sx = c.width / 200.0, sy = c.height / 100.0;
    const double length = std::hypot((c.vector[2] - c.vector[0]) * sx, (c.vector[3] - c.vector[1]) * sy);
    int checked = 0, wrong = 0;
    for (int y = int(c.inside[1]); y < int(c.inside[3]); ++y)
      for (int x = int(c.inside[0]); x < int(c.inside[2]); ++x) {
        const double at = Position((x + 0.5) / sx, (y + 0.5) / sy, c.vector);
        uint32_t k = 0;
        while (k + 1 < r.count() && at >= r[k].band_edge) ++k;
        // Pixels whose centre lies within a hundredth of a pixel of an edge could go either way.
        const bool near = (k > 0 && (at - r[k - 1].band_edge) * length < 0.01) ||
                          (k + 1 < r.count() && (r[k].band_edge - at) * length < 0.01);
        if (near) continue;
        ++checked;
        const uint32_t drawn = reinterpret_cast<const uint32_t*>(
                                   cairo_image_surface_get_data(surface) +
                                   y * cairo_image_surface_get_stride(surface))[x] & 0xFFFFFF;
        if (drawn != r[k].fill && ++wrong <= 5)
          ADD_FAILURE() << x << "," << y << ": " << std::hex << drawn << " is not band " << std::dec
                        << k << "'s " << std::hex << r[k].fill;
      }
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(checked, (c.inside[2] - c.inside[0]) * (c.inside[3] - c.inside[1]) * 0.9);
    cairo_surface_destroy(surface);
  }
}

TEST(SvgGradient, ZeroLengthVectorPaintsTheFirstStop) {
  Converted r(Gradient("x1='0.5' x2='0.5'",
                       "<stop offset='0' stop-color='red'/><stop offset='1' stop-color='blue'/>") +
              "<rect width='100' height='10' fill='url(#g)'/></svg>");
  ASSERT_EQ(r.code, VELLUM_OK);
  ASSERT_EQ(r.count(), 1u);  // four points, one per edge: one band
  EXPECT_EQ(r[0].fill, 0xFF0000u);
  EXPECT_EQ(PointCount(r), 4u);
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
    const char* shape;  // not convex, so that every sample point is a corner of a band
    uint32_t min_points, max_points;
  } cases[] = {
      // Every point lies far along the vector: sampling stops at the point budget (each of
      // the eight segments still gives its start).
      {"scale(0.00001)", "<path d='M0 0 H100 V10 H60 V5 H40 V10 H0 Z'", 60000, 65536 + 8},
      // The inverse overflows: positions are infinite, treated as none, one point per edge.
      {"scale(0.0000000000000000000000000000001)", "<rect width='100' height='10'", 4, 4},
  };
  for (const auto& c : cases) {
    auto start = std::chrono::steady_clock::now();
    Converted r(Gradient(std::string("gradientTransform='") + c.transform + "'", kBlackToWhite) +
                c.shape + " fill='url(#g)'/></svg>");
    EXPECT_EQ(r.code, VELLUM_OK) << c.transform;
    EXPECT_GE(PointCount(r), c.min_points) << c.transform;
    EXPECT_LE(PointCount(r), c.max_points) << c.transform;
    // The point counts show the budget; this guards against work that makes no points (a
    // second here, far more on a loaded machine's sanitizer build).
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(120)) << c.transform;
  }
}

// A diagram nearly full takes a gradient's first bands, then the conversion fails.
TEST(SvgGradient, ShapeRecordsAreBoundedPerDiagram) {
  vellum_diagram* diagram = vellum_create();
  for (uint32_t i = 0; i + 3 < kVellumMaxShapes; ++i) ASSERT_NE(vellum_add_shape(diagram), nullptr);
  const std::string svg =
      Gradient("", kBlackToWhite) + "<rect width='100' height='10' fill='url(#g)'/></svg>";
  EXPECT_EQ(vellum_parse(diagram, reinterpret_cast<const uint8_t*>(svg.data()), svg.size(), nullptr,
                         100, 100),
            VELLUM_OUT_OF_MEMORY);
  EXPECT_EQ(diagram->shape_count, kVellumMaxShapes);
  EXPECT_EQ(vellum_add_shape(diagram), nullptr);
  vellum_free(diagram);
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
