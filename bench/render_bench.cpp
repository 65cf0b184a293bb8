// Drawing the SVG and Draw files of the test data. Each SVG is drawn at 300 x 300 by the
// media library's converter, and in the same run by librsvg at the same size; the counters
// give librsvg's time and the ratio (goal: at most 1). Each Draw file is drawn fitted into
// 800 x 600 (goal for the text-heaviest: at most 10 ms). The documents are read once; only
// the drawing is timed. With --dump=FOLDER it draws every file once to PNGs instead, for
// comparing one build's pictures with another's.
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

void DrawSvg(benchmark::State& state, const std::vector<uint8_t>& bytes) {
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

// A Draw file ready to draw fitted into the surface; false when it does not verify or has
// no extent.
bool PrepareDrawFile(HeldDiagram& diagram, DrawTransform* view) {
  int32_t box[4];
  if (!Draw_VerifyDiag(nullptr, diagram.get(), 0, TRUE, TRUE, 0) ||
      !Draw_GetDiagBbox(diagram.get(), box) || box[0] >= box[2] || box[1] >= box[3])
    return false;
  char name[256];
  while (Draw_TakeUnknownFont(name, sizeof name)) {
  }
  *view = FitView(box);
  return true;
}

void DrawDrawFile(benchmark::State& state, const fs::path& path) {
  HeldDiagram diagram(Read(path));
  DrawTransform view;
  if (!PrepareDrawFile(diagram, &view)) {
    state.SkipWithError("the file does not verify or has no extent");
    return;
  }
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kDrawWidth, kDrawHeight);
  HDC dc = GdiCreateSurfaceDC(surface, 96, 0);
  const int32_t clip[4] = {0, 0, kDrawWidth, kDrawHeight};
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

// Clearing the Draw surface, as a view does before it draws.
void ClearDrawSurface(benchmark::State& state) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kDrawWidth, kDrawHeight);
  HDC dc = GdiCreateSurfaceDC(surface, 96, 0);
  for (auto _ : state) {
    PatBlt(dc, 0, 0, kDrawWidth, kDrawHeight, WHITENESS);
    GdiFlush();
  }
  DeleteDC(dc);
  cairo_surface_destroy(surface);
}

// Where librsvg draws another picture than the file's: the same file with what it refuses
// taken out, so that both draw the same picture. A gradient that refers to itself through
// another is an error to librsvg, which then leaves the rectangle unfilled.
struct SamePicture {
  const char* file;
  const char* cut;
} const kSamePicture[] = {
    {"recursive-xlink-href-1.svg", " xlink:href=\"#lg2\""},
};

// Every file drawn once to a PNG in `folder`, for comparing one build's pictures with
// another's pixel by pixel.
int Dump(const fs::path& folder) {
  fs::create_directories(folder);
  int failures = 0;
  const fs::path svgs = TestData() / "media" / "svg";
  for (const fs::path& path : Files(svgs, ".svg")) {
    std::vector<uint8_t> bytes = Read(path);
    CvellumImage image;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kSvgSize, kSvgSize);
    cairo_t* cr = cairo_create(surface);
    Clear(cr);
    if (!image.Load(bytes.data(), static_cast<uint32_t>(bytes.size()), kSvgSize, kSvgSize) ||
        !image.Draw(cr))
      ++failures;
    cairo_destroy(cr);
    std::string name = fs::relative(path, svgs).string();
    std::replace(name.begin(), name.end(), '/', '_');
    cairo_surface_write_to_png(surface, (folder / ("svg_" + name + ".png")).c_str());
    cairo_surface_destroy(surface);
  }
  for (const fs::path& path : Files(TestData() / "riscos" / "draw", ".aff")) {
    HeldDiagram diagram(Read(path));
    DrawTransform view;
    if (!PrepareDrawFile(diagram, &view)) continue;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kDrawWidth, kDrawHeight);
    HDC dc = GdiCreateSurfaceDC(surface, 96, 0);
    PatBlt(dc, 0, 0, kDrawWidth, kDrawHeight, WHITENESS);
    const int32_t clip[4] = {0, 0, kDrawWidth, kDrawHeight};
    DrawError error{};
    if (!Draw_RenderDiag(diagram.get(), dc, clip, &view, &error)) ++failures;
    GdiFlush();
    DeleteDC(dc);
    cairo_surface_write_to_png(surface, (folder / ("draw_" + path.filename().string() + ".png")).c_str());
    cairo_surface_destroy(surface);
  }
  return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  // --dump=FOLDER: draw every file once to PNGs instead of timing.
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], "--dump=", 7) == 0) return Dump(argv[i] + 7);
  for (const fs::path& path : Files(TestData() / "media" / "svg", ".svg")) {
    const std::string name = "svg/" + fs::relative(path, TestData() / "media" / "svg").string();
    const std::vector<uint8_t> bytes = Read(path);
    benchmark::RegisterBenchmark(name.c_str(), [bytes](benchmark::State& s) { DrawSvg(s, bytes); })
        ->Unit(benchmark::kMicrosecond)
        ->UseRealTime();
    for (const SamePicture& same : kSamePicture) {
      std::string text(bytes.begin(), bytes.end());
      const size_t at = text.find(same.cut);
      if (path.filename() != same.file || at == std::string::npos) continue;
      text.erase(at, std::strlen(same.cut));
      const std::vector<uint8_t> cut(text.begin(), text.end());
      benchmark::RegisterBenchmark((name + " (as librsvg can draw it)").c_str(),
                                   [cut](benchmark::State& s) { DrawSvg(s, cut); })
          ->Unit(benchmark::kMicrosecond)
          ->UseRealTime();
    }
  }
  benchmark::RegisterBenchmark("gdi/PatBlt WHITENESS 800x600", ClearDrawSurface)
      ->Unit(benchmark::kMillisecond);
  for (const fs::path& path : Files(TestData() / "riscos" / "draw", ".aff"))
    benchmark::RegisterBenchmark(("draw/" + path.filename().string()).c_str(),
                                 [path](benchmark::State& s) { DrawDrawFile(s, path); })
        ->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
