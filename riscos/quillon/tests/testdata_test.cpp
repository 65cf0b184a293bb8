// Every Draw file of the test data: real diagrams verify and render; the malformed
// ones are refused or survived. New files in the folders are picked up as they come.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "riscos/quillon/tests/draw_test_diagrams.h"
#include "riscos/quillon/tests/render_surface.h"
#include "riscos/spindrel/spindrel.h"

namespace {
std::filesystem::path TestData() {
  const char* dir = std::getenv("KORVANE_TESTDATA");
  return dir ? std::filesystem::path(dir) / "riscos" : std::filesystem::path();
}

std::vector<uint8_t> Read(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<std::filesystem::path> DrawFiles(const std::filesystem::path& dir) {
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  for (auto& entry : std::filesystem::directory_iterator(dir, ec))
    if (entry.is_regular_file() && entry.path().extension() == ".aff") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

SpriteBPPFn SpindrelBpp() {
  void* spindrel = dlopen((std::string(std::getenv("KORVANE_PROGRAM_DIR")) + "/Spindrel.so").c_str(),
                          RTLD_NOW | RTLD_NOLOAD);
  return spindrel ? reinterpret_cast<SpriteBPPFn>(dlsym(spindrel, "SpriteBPP")) : nullptr;
}

// Whether any sprite in the object list has a mode Spindrel cannot draw: the render then
// stops there with FALSE, as it should.
bool HasUndrawableSprite(DrawBytes d, uint32_t first, uint32_t end, SpriteBPPFn bpp, int depth = 0) {
  DrawObjectWalk walk(d, first, end);
  DrawObjectRef o;
  while (walk.Next(&o)) {
    if (o.type == kDrawSprite || o.type == kDrawTransformedSprite) {
      uint32_t at = o.offset + (o.type == kDrawSprite ? 24 : 48) + 40;
      int32_t mode = 0;
      if (!d.Word(at, &mode) || bpp(mode) == 0) return true;
    } else if (o.type == kDrawGroup && depth < 64) {
      if (HasUndrawableSprite(d, o.offset + 36, o.offset + o.size, bpp, depth + 1)) return true;
    } else if (o.type == kDrawTagged && depth < 64) {
      if (HasUndrawableSprite(d, o.offset + 28, o.offset + o.size, bpp, depth + 1)) return true;
    }
  }
  return false;
}

// Whether the list holds a path with a fill or an outline, which must leave ink.
bool HasVisiblePath(DrawBytes d, uint32_t first, uint32_t end, int depth = 0) {
  DrawObjectWalk walk(d, first, end);
  DrawObjectRef o;
  while (walk.Next(&o)) {
    int32_t fill = -1, outline = -1;
    if (o.type == kDrawPath && d.Word(o.offset + 24, &fill) && d.Word(o.offset + 28, &outline) &&
        (fill != -1 || outline != -1))
      return true;
    if (o.type == kDrawGroup && depth < 64 && HasVisiblePath(d, o.offset + 36, o.offset + o.size, depth + 1))
      return true;
  }
  return false;
}

// A view that fits the box into a surface of about 400 pixels, y down.
DrawTransform FitView(const DrawBox& box, int* width, int* height) {
  double w = static_cast<double>(box.x1) - box.x0, h = static_cast<double>(box.y1) - box.y0;
  double scale = 400.0 / std::max(1.0, std::max(w, h));  // pixels per draw unit
  *width = std::max(1, static_cast<int>(w * scale) + 1);
  *height = std::max(1, static_cast<int>(h * scale) + 1);
  int32_t a = static_cast<int32_t>(scale * 256 * 65536);
  return {a, 0, 0, -a, static_cast<int32_t>(-box.x0 * scale * 256),
          static_cast<int32_t>(box.y1 * scale * 256)};
}

TEST(DrawTestData, EveryDrawFileVerifiesAndRenders) {
  auto files = DrawFiles(TestData() / "draw");
  ASSERT_FALSE(files.empty()) << "no Draw files under " << TestData();
  SpriteBPPFn bpp = SpindrelBpp();
  ASSERT_NE(bpp, nullptr);
  for (auto& path : files) {
    SCOPED_TRACE(path.filename().string());
    std::vector<uint8_t> bytes = Read(path);
    HeldDiagram d(bytes);
    ASSERT_TRUE(Draw_VerifyDiag(nullptr, d.get(), 0, TRUE, TRUE, 0));
    char name[256];
    while (Draw_TakeUnknownFont(name, sizeof name)) {
    }
    int32_t box[4];
    ASSERT_TRUE(Draw_GetDiagBbox(d.get(), box));
    DrawBox header{box[0], box[1], box[2], box[3]};
    std::vector<uint8_t> verified = d.Bytes();
    DrawBytes view{verified.data(), static_cast<uint32_t>(verified.size())};
    // The header box holds every top-level object's box.
    bool any = false;
    DrawObjectWalk walk(view, 40, view.size);
    DrawObjectRef o;
    while (walk.Next(&o)) {
      if (!DrawTypeHasBbox(o.type) || (o.type != 1 && o.type != 2 && o.type != 5 && o.type != 6 &&
                                       o.type != 7 && o.type != 9 && o.type != 12 && o.type != 13))
        continue;
      DrawBox b;
      std::memcpy(&b, verified.data() + o.offset + 8, 16);
      EXPECT_LE(b.x0, b.x1);
      EXPECT_LE(b.y0, b.y1);
      any = true;
    }
    if (!any) continue;
    ASSERT_LT(header.x0, header.x1);
    ASSERT_LT(header.y0, header.y1);
    // Within a few metres: a box beyond that is garbage, not a drawing.
    EXPECT_LT(static_cast<double>(header.x1) - header.x0, 46080.0 * 200);
    EXPECT_LT(static_cast<double>(header.y1) - header.y0, 46080.0 * 200);

    int width = 0, height = 0;
    DrawTransform fit = FitView(header, &width, &height);
    RenderSurface s(width, height);
    DrawError error{};
    BOOL rendered = Draw_RenderDiag(d.get(), s.dc(), s.Clip(), &fit, &error);
    if (HasUndrawableSprite(view, 40, view.size, bpp)) {
      EXPECT_FALSE(rendered);
    } else {
      EXPECT_TRUE(rendered) << error.message;
      if (HasVisiblePath(view, 40, view.size)) {
        EXPECT_TRUE(s.AnyInk());
      }
    }
  }
}

TEST(DrawTestData, MalformedFilesAreRefusedOrSurvived) {
  auto files = DrawFiles(TestData() / "malformed");
  ASSERT_FALSE(files.empty());
  // What the test data's notes say of each; files not listed need only be survived.
  const std::map<std::string, bool> verifies = {
      {"BadFile.aff", false}, {"Illegal.aff", false}, {"NotDraw.aff", false},
      {"SizeNought.aff", false}, {"Version.aff", false}, {"BadFontNo.aff", true}};
  for (auto& path : files) {
    SCOPED_TRACE(path.filename().string());
    std::vector<uint8_t> bytes = Read(path);
    HeldDiagram d(bytes);
    BOOL ok = Draw_VerifyDiag(nullptr, d.get(), 0, TRUE, TRUE, 0);
    auto known = verifies.find(path.filename().string());
    if (known != verifies.end()) {
      EXPECT_EQ(ok != FALSE, known->second);
    }
    if (!ok) {
      EXPECT_EQ(d.Bytes(), bytes);
    }
    char name[256];
    while (Draw_TakeUnknownFont(name, sizeof name)) {
    }
    // Rendering never reads outside the bytes, verified or not.
    RenderSurface s(64, 64);
    DrawTransform view{0x100, 0, 0, -0x100, 0, 64 * 256};
    const int32_t everywhere[4] = {-100000, -100000, 100000, 100000};
    DrawError error{};
    std::vector<uint8_t> current = d.Bytes();
    Draw_Render(s.dc(), current.data(), static_cast<uint32_t>(current.size()), everywhere, &view, &error);
    Draw_RenderDiag(d.get(), s.dc(), everywhere, &view, &error);
    if (ok && !HasUndrawableSprite(DrawBytes{current.data(), static_cast<uint32_t>(current.size())},
                                   40, static_cast<uint32_t>(current.size()), SpindrelBpp())) {
      EXPECT_TRUE(Draw_RenderDiag(d.get(), s.dc(), s.Clip(), &view, &error)) << error.message;
    }
  }
}
}  // namespace
