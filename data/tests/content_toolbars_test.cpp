// Tool bar strips, bitmaps and cursors by id: each strip holds one image per button of its
// bar at the size its tool bar size option selects, every slot drawn (not left as the key
// colour), and the key colour appears only where the button shows through.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace {

namespace fs = std::filesystem;

fs::path ProgramFolder() {
  const char* dir = std::getenv("KORVANE_PROGRAM_DIR");
  return fs::path(dir ? dir : "../../build/test/bin");
}

struct Strip {
  int id;
  int images;
  int width, height;
  uint32_t key;  // 0xRRGGBB
};

const Strip kStrips[] = {
    // main tool bar: 36 buttons
    {634, 36, 16, 16, 0xFC41FC}, {636, 36, 23, 22, 0xBFBFBF}, {632, 36, 32, 32, 0xFC41FC},
    {630, 36, 48, 48, 0xFC41FC}, {2, 36, 16, 15, 0xC0C0C0},   {9, 36, 23, 22, 0xC0C0C0},
    // creation bars: 58 buttons
    {633, 58, 16, 16, 0xFC41FC}, {635, 58, 23, 22, 0xC0C0C0}, {631, 58, 32, 32, 0xFC41FC},
    {629, 58, 48, 48, 0xFC41FC}, {7, 58, 16, 15, 0xC0C0C0},   {613, 58, 23, 22, 0xC0C0C0},
    // gallery bar: sensors, devices, objects
    {8, 3, 40, 15, 0xC0C0C0},
};

cairo_surface_t* Load(const fs::path& png) {
  cairo_surface_t* s = cairo_image_surface_create_from_png(png.c_str());
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return nullptr;
  }
  return s;
}

uint32_t Pixel(cairo_surface_t* s, int x, int y) {
  const uint8_t* row = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s);
  return reinterpret_cast<const uint32_t*>(row)[x] & 0xFFFFFF;
}

TEST(ToolBarStrips, EveryStripHoldsADrawnImageForEachButtonOnItsKeyColour) {
  for (const Strip& strip : kStrips) {
    SCOPED_TRACE(strip.id);
    cairo_surface_t* s = Load(ProgramFolder() / "RES" / "Bitmaps" / (std::to_string(strip.id) + ".png"));
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(cairo_image_surface_get_width(s), strip.images * strip.width);
    ASSERT_EQ(cairo_image_surface_get_height(s), strip.height);
    for (int image = 0; image < strip.images; ++image) {
      int drawn = 0, key = 0;
      for (int y = 0; y < strip.height; ++y)
        for (int x = image * strip.width; x < (image + 1) * strip.width; ++x)
          (Pixel(s, x, y) == strip.key ? key : drawn)++;
      const int area = strip.width * strip.height;
      EXPECT_GT(drawn, area / 10) << "image " << image << " is nearly empty";
      EXPECT_GT(key, 0) << "image " << image << " hides the whole button";
    }
    cairo_surface_destroy(s);
  }
}

TEST(Bitmaps, DirectionAndOperatorBitmapsAreDrawn) {
  const int ids[] = {611, 612, 614, 615, 616, 617, 618, 619, 620, 621,
                     643, 644, 645, 646, 647, 648, 649, 650, 676, 677};
  for (int id : ids) {
    cairo_surface_t* s = Load(ProgramFolder() / "RES" / "Bitmaps" / (std::to_string(id) + ".png"));
    ASSERT_NE(s, nullptr) << id;
    const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    int opaque = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const uint8_t* row = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s);
        opaque += (reinterpret_cast<const uint32_t*>(row)[x] >> 24) > 128;
      }
    EXPECT_GT(opaque, w * h / 40) << id;  // a minus sign covers little
    cairo_surface_destroy(s);
  }
}

TEST(Cursors, EachCursorHasItsPictureAndAHotspotInside) {
  std::ifstream list(ProgramFolder() / "RES" / "Cursors" / "hotspots.txt");
  ASSERT_TRUE(list.good());
  std::map<int, std::pair<int, int>> hotspots;
  std::string line;
  while (std::getline(list, line)) {
    if (line.empty() || line[0] == '#') continue;
    int id, x, y;
    ASSERT_EQ(std::sscanf(line.c_str(), "%d %d %d", &id, &x, &y), 3) << line;
    hotspots[id] = {x, y};
  }
  for (int id : {173, 174, 175}) {
    SCOPED_TRACE(id);
    ASSERT_TRUE(hotspots.count(id));
    cairo_surface_t* s = Load(ProgramFolder() / "RES" / "Cursors" / (std::to_string(id) + ".png"));
    ASSERT_NE(s, nullptr);
    const auto [x, y] = hotspots[id];
    EXPECT_GE(x, 0);
    EXPECT_GE(y, 0);
    EXPECT_LT(x, cairo_image_surface_get_width(s));
    EXPECT_LT(y, cairo_image_surface_get_height(s));
    // The hotspot lies on the drawn point of the cursor, not on its clear background.
    const uint8_t* row = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s);
    EXPECT_GT(reinterpret_cast<const uint32_t*>(row)[x] >> 24, 128u);
    cairo_surface_destroy(s);
  }
}

}  // namespace

namespace {

// The icon that cmake --install puts into the hicolor theme, at each size it names.
TEST(ApplicationIcon, EverySizeIsThatSizeAndDrawn) {
  const char* sources = std::getenv("KORVANE_ART_SOURCES");
  ASSERT_NE(sources, nullptr);
  const fs::path theme = fs::path(sources).parent_path() / "icons" / "hicolor";
  for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
    SCOPED_TRACE(size);
    const std::string folder = std::to_string(size) + "x" + std::to_string(size);
    cairo_surface_t* s = Load(theme / folder / "apps" / "korvane.png");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(cairo_image_surface_get_width(s), size);
    EXPECT_EQ(cairo_image_surface_get_height(s), size);
    // The middle of the icon is opaque: the icon fills its square.
    const uint8_t* row = cairo_image_surface_get_data(s) + (size / 2) * cairo_image_surface_get_stride(s);
    EXPECT_GT(reinterpret_cast<const uint32_t*>(row)[size / 2] >> 24, 200u);
    cairo_surface_destroy(s);
  }
  EXPECT_TRUE(fs::exists(theme / "scalable" / "apps" / "korvane.svg"));
}

}  // namespace
