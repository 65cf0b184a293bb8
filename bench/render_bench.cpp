// Drawing the SVG and Draw files of the test data. Each SVG is drawn at 300 x 300 by the
// media library's converter, and in the same run by librsvg at the same size; the counters
// give librsvg's time and the ratio (goal: at most 1). Each Draw file is drawn fitted into
// 800 x 600 (goal for the text-heaviest: at most 10 ms). The documents are read once; only
// the drawing is timed.
#include <benchmark/benchmark.h>

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "media/svg/svg_items.h"
#include "platform/gdi/gdi.h"
#include "riscos/quillon/quillon.h"
#include "riscos/quillon/tests/draw_test_diagrams.h"

namespace {

namespace fs = std::filesystem;

fs::path TestData() {
  const char* dir = std::getenv("KORVANE_TESTDATA");
  return dir ? fs::path(dir) : fs::path(KORVANE_SOURCE_TESTDATA);
}

std::vector<uint8_t> Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<fs::path> Files(const fs::path& dir, const std::string& extension) {
  std::vector<fs::path> files;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(dir, ec); it != fs::recursive_directory_iterator();
       it.increment(ec))
    if (it->is_regular_file() && it->path().extension() == extension) files.push_back(it->path());
  std::sort(files.begin(), files.end());
  return files;
}

constexpr int kSvgSize = 300;

void Clear(cairo_t* cr) {
  cairo_save(cr);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_restore(cr);
}

// Mean seconds per librsvg render of the file, over at least a fifth of a second.
double LibrsvgSeconds(const std::vector<uint8_t>& bytes, cairo_t* cr) {
  GError* error = nullptr;
  RsvgHandle* handle = rsvg_handle_new_from_data(bytes.data(), bytes.size(), &error);
  if (!handle) {
    if (error) g_error_free(error);
    return 0;
  }
  const RsvgRectangle viewport{0, 0, kSvgSize, kSvgSize};
  using Clock = std::chrono::steady_clock;
  int runs = 0;
  const auto start = Clock::now();
  do {
    Clear(cr);
    rsvg_handle_render_document(handle, cr, &viewport, nullptr);
    cairo_surface_flush(cairo_get_target(cr));
    ++runs;
  } while (Clock::now() - start < std::chrono::milliseconds(200));
  g_object_unref(handle);
  return std::chrono::duration<double>(Clock::now() - start).count() / runs;
}

void DrawSvg(benchmark::State& state, const fs::path& path) {
  std::vector<uint8_t> bytes = Read(path);
  CvellumImage image;
  if (!image.Load(bytes.data(), static_cast<uint32_t>(bytes.size()), kSvgSize, kSvgSize)) {
    state.SkipWithError("the converter refused the file");
    return;
  }
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kSvgSize, kSvgSize);
  cairo_t* cr = cairo_create(surface);
  for (auto _ : state) {
    Clear(cr);
    image.Draw(cr);
    cairo_surface_flush(surface);
  }
  const double theirs = LibrsvgSeconds(bytes, cr);
  state.counters["librsvg_us"] = theirs * 1e6;
  // Our mean time per draw over librsvg's, the figure whose goal is at most 1.
  state.counters["ratio"] = benchmark::Counter(
      theirs, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}

constexpr int kDrawWidth = 800, kDrawHeight = 600;

// The diagram's box fitted into the surface, y down.
DrawTransform FitView(const int32_t* box) {
  const double w = double(box[2]) - box[0], h = double(box[3]) - box[1];
  const double scale = std::min(kDrawWidth / std::max(1.0, w), kDrawHeight / std::max(1.0, h));
  const auto a = static_cast<int32_t>(scale * 256 * 65536);
  return {a, 0, 0, -a, static_cast<int32_t>(-box[0] * scale * 256),
          static_cast<int32_t>(box[3] * scale * 256)};
}

void DrawDrawFile(benchmark::State& state, const fs::path& path) {
  HeldDiagram diagram(Read(path));
  int32_t box[4];
  if (!Draw_VerifyDiag(nullptr, diagram.get(), 0, TRUE, TRUE, 0) ||
      !Draw_GetDiagBbox(diagram.get(), box) || box[0] >= box[2] || box[1] >= box[3]) {
    state.SkipWithError("the file does not verify or has no extent");
    return;
  }
  char name[256];
  while (Draw_TakeUnknownFont(name, sizeof name)) {
  }
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kDrawWidth, kDrawHeight);
  HDC dc = GdiCreateSurfaceDC(surface, 96, 0);
  const int32_t clip[4] = {0, 0, kDrawWidth, kDrawHeight};
  const DrawTransform view = FitView(box);
  for (auto _ : state) {
    // Clearing the surface is not drawing the file.
    state.PauseTiming();
    PatBlt(dc, 0, 0, kDrawWidth, kDrawHeight, WHITENESS);
    GdiFlush();
    state.ResumeTiming();
    DrawError error{};
    Draw_RenderDiag(diagram.get(), dc, clip, &view, &error);
    GdiFlush();
  }
  DeleteDC(dc);
  cairo_surface_destroy(surface);
}

}  // namespace

int main(int argc, char** argv) {
  for (const fs::path& path : Files(TestData() / "media" / "svg", ".svg"))
    benchmark::RegisterBenchmark(("svg/" + fs::relative(path, TestData() / "media" / "svg").string()).c_str(),
                                 [path](benchmark::State& s) { DrawSvg(s, path); })
        ->Unit(benchmark::kMicrosecond)
        ->UseRealTime();
  for (const fs::path& path : Files(TestData() / "riscos" / "draw", ".aff"))
    benchmark::RegisterBenchmark(("draw/" + path.filename().string()).c_str(),
                                 [path](benchmark::State& s) { DrawDrawFile(s, path); })
        ->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
