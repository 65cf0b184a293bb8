// Full repaints of a document's views as a window's paint event asks for them, at zoom 1.25
// into a 1280 x 800 image surface at 96 dpi, the devices carrying their kinds' pictures as
// in the program:
// - the catalogue's rows taken in turn: 40 and 200 devices, and 5000 objects, where the
//   System view's columns run out of room and most visuals lie under others (building that
//   document takes a minute or two; it is built once);
// - the samples' kinds of device taken in turn, laid out side by side in the Scene view:
//   40, 200 and 668 pictures.
// Goals: the 40-device scene at most a quarter of a 60 Hz frame (4 ms); the System view of
// 5000 objects at most a frame (16 ms); 200 devices with pictures at most 4 ms. "drawn" is
// how many visuals a repaint drew.
#include <benchmark/benchmark.h>

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "bench/program_services.h"
#include "drawing/draw/scene_drawer.h"
#include "drawing/visuals/visual_base.h"
#include "platform/gdi/gdi.h"
#include "scene/devices/device.h"
#include "shell/catalogue/catalogue.h"
#include "shell/document/document.h"
#include "shell/system/draw_services.h"
#include "shell/system/system.h"
#include "tools/samples/sample_set.h"

namespace {

constexpr int kWidth = 1280, kHeight = 800;
constexpr double kZoom = 1.25;

// The services a running program installs at start-up, the module pictures among them.
void StartProgram() {
  BenchProgram::Get();
}

// A new document of the catalogue's rows taken in turn, until it holds `devices` devices
// or `objects` objects (0: no limit).
std::unique_ptr<CWrenDoc> MakeCatalogueDocument(int32_t devices, int32_t objects) {
  StartProgram();
  auto doc = std::make_unique<CWrenDoc>();
  if (!doc->OnNewDocument()) return nullptr;
  CscSystem* system = doc->GetSystem();
  int32_t made = 0;
  auto full = [&] {
    return (devices && made >= devices) ||
           (objects && system->GetEntity().GetObjects().GetSize() >= objects);
  };
  while (!full()) {
    const int32_t before = made;
    for (const CsoCatalogueRow& row : CsoCatalogue::Rows()) {
      if (full()) break;
      CsoObject* object = system->CreateObjectByCode(row.code);
      if (dynamic_cast<CsdDevice*>(object)) ++made;
    }
    if (!full() && made == before) return nullptr;  // the catalogue offers no device
  }
  return doc;
}

// The catalogue codes of the devices the samples use, each once, in the samples' order.
std::vector<int32_t> SampleDeviceCodes() {
  StartProgram();
  std::vector<int32_t> codes;
  std::set<int32_t> seen;
  for (const KorvaneSample& sample : KorvaneSamples()) {
    CWrenDoc doc;
    if (!doc.OnNewDocument() || !KorvaneBuildSample(sample, doc)) continue;
    const CsoObjectArray& objects = doc.GetSystem()->GetEntity().GetObjects();
    for (int32_t i = 0; i < objects.GetSize(); ++i)
      if (auto* device = dynamic_cast<CsdDevice*>(objects.GetAt(i))) {
        const int32_t code = CsoCatalogue::CodeOfKind(device->GetKind());
        if (code != 0 && seen.insert(code).second) codes.push_back(code);
      }
    doc.OnCloseDocument();
  }
  return codes;
}

// `devices` devices of the samples' kinds in turn, their Scene pictures side by side in a
// grid that fills the surface.
std::unique_ptr<CWrenDoc> MakeSampleKindsDocument(int32_t devices) {
  const std::vector<int32_t> codes = SampleDeviceCodes();
  auto doc = std::make_unique<CWrenDoc>();
  if (codes.empty() || !doc->OnNewDocument()) return nullptr;
  CscSystem* system = doc->GetSystem();
  // Scene units across and down the surface at the zoom.
  const double across = kWidth / kZoom, down = kHeight / kZoom;
  const auto columns = static_cast<int32_t>(std::ceil(std::sqrt(devices * across / down)));
  const int32_t rows = (devices + columns - 1) / columns;
  const auto cell = static_cast<int32_t>(std::min(across / columns, down / rows));
  for (int32_t i = 0; i < devices; ++i) {
    CsoObject* object = system->CreateObjectByCode(codes[size_t(i) % codes.size()]);
    CsvRootVisual* v = object ? CsvVisualOf(object->GetSceneVisual()) : nullptr;
    if (!v) return nullptr;
    const int32_t x = i % columns * cell, y = i / columns * cell;
    v->SetRect(RECT{x + 2, y + 2, x + cell - 2, y + cell - 2});
  }
  return doc;
}

// Each document is built once (the large one takes long) and kept to the end, past the
// services it needs when freed.
CWrenDoc* Document(bool sampleKinds, int32_t devices, int32_t objects) {
  static auto* built = new std::map<std::pair<bool, std::pair<int32_t, int32_t>>, std::unique_ptr<CWrenDoc>>;
  const auto key = std::make_pair(sampleKinds, std::make_pair(devices, objects));
  auto found = built->find(key);
  if (found == built->end())
    found = built
                ->emplace(key, sampleKinds ? MakeSampleKindsDocument(devices)
                                           : MakeCatalogueDocument(devices, objects))
                .first;
  return found->second.get();
}

void PaintView(benchmark::State& state, CWrenDoc* doc, int32_t mode) {
  if (!doc) {
    state.SkipWithError("the document could not be built");
    return;
  }
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
  HDC dc = GdiCreateSurfaceDC(surface, 96, 0);
  CdwViewPaint paint;
  paint.system = doc->GetSystem();
  paint.mode = mode;
  paint.zoom = kZoom;
  paint.invalid = RECT{0, 0, kWidth, kHeight};
  paint.marks = true;
  const uint64_t before = CdwRoot::VisualsDrawn();
  for (auto _ : state) {
    CdwPaintView(dc, paint);
    GdiFlush();
    benchmark::ClobberMemory();
  }
  state.counters["objects"] = doc->GetSystem()->GetEntity().GetObjects().GetSize();
  state.counters["drawn"] = benchmark::Counter(double(CdwRoot::VisualsDrawn() - before),
                                               benchmark::Counter::kAvgIterations);
  DeleteDC(dc);
  cairo_surface_destroy(surface);
}

// range(0): devices (0: any), range(1): objects (0: any).
void BM_PaintSceneView(benchmark::State& state) {
  PaintView(state, Document(false, int32_t(state.range(0)), int32_t(state.range(1))), kCdwSceneView);
}
void BM_PaintSystemView(benchmark::State& state) {
  PaintView(state, Document(false, int32_t(state.range(0)), int32_t(state.range(1))), kCdwSystemView);
}
// range(0): devices of the samples' kinds.
void BM_PaintScenePictures(benchmark::State& state) {
  PaintView(state, Document(true, int32_t(state.range(0)), 0), kCdwSceneView);
}

BENCHMARK(BM_PaintSceneView)->Args({40, 0})->Args({200, 0})->Args({0, 5000})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintSystemView)->Args({40, 0})->Args({200, 0})->Args({0, 5000})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintScenePictures)->Arg(40)->Arg(200)->Arg(668)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
