// Full repaints of a document's views as a window's paint event asks for them: a scene of
// 40 devices and one of 200, at zoom 1.25, into a 1280 x 800 image surface at 96 dpi.
// The goal for the 40-device scene is a quarter of a 60 Hz frame (4 ms).
#include <benchmark/benchmark.h>

#include <cairo.h>

#include <memory>

#include "base/persist/class_startup.h"
#include "drawing/draw/scene_drawer.h"
#include "drawing/visuals/visual_classes.h"
#include "flowchart/module/edit_services.h"
#include "platform/gdi/gdi.h"
#include "scene/devices/device.h"
#include "shell/catalogue/catalogue.h"
#include "shell/class_registration.h"
#include "shell/document/document.h"
#include "shell/document/scene_media_services.h"
#include "shell/system/draw_services.h"
#include "shell/system/edit_services.h"
#include "shell/system/scene_services.h"
#include "shell/system/system.h"

namespace {

// The services a running program installs at start-up.
struct Program {
  Program() {
    KorvaneRegisterPersistentClasses();
    CscInstallSceneServices();
    CcdInstallSceneMediaServices();
    CWrenDocInstallSchemaService();
    CsvInstallVisualFactory();
    CscInstallDrawServices();
    CscInstallEditServices();
  }
};

// A new document holding `devices` devices, the catalogue's device rows taken in turn.
std::unique_ptr<CWrenDoc> MakeDocument(int32_t devices) {
  static Program program;
  auto doc = std::make_unique<CWrenDoc>();
  if (!doc->OnNewDocument()) return nullptr;
  CscSystem* system = doc->GetSystem();
  int32_t made = 0;
  while (made < devices) {
    const int32_t before = made;
    for (const CsoCatalogueRow& row : CsoCatalogue::Rows()) {
      if (made >= devices) break;
      CsoObject* object = system->CreateObjectByCode(row.code);
      if (dynamic_cast<CsdDevice*>(object)) ++made;
    }
    if (made == before) return nullptr;  // the catalogue offers no device
  }
  return doc;
}

void PaintView(benchmark::State& state, int32_t mode) {
  const auto devices = static_cast<int32_t>(state.range(0));
  std::unique_ptr<CWrenDoc> doc = MakeDocument(devices);
  if (!doc) {
    state.SkipWithError("the document could not be built");
    return;
  }
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1280, 800);
  HDC dc = GdiCreateSurfaceDC(surface, 96, 0);
  CdwViewPaint paint;
  paint.system = doc->GetSystem();
  paint.mode = mode;
  paint.zoom = 1.25;
  paint.invalid = RECT{0, 0, 1280, 800};
  paint.marks = true;
  for (auto _ : state) {
    CdwPaintView(dc, paint);
    GdiFlush();
    benchmark::ClobberMemory();
  }
  state.counters["devices"] = devices;
  DeleteDC(dc);
  cairo_surface_destroy(surface);
}

void BM_PaintSceneView(benchmark::State& state) {
  PaintView(state, kCdwSceneView);
}
void BM_PaintSystemView(benchmark::State& state) {
  PaintView(state, kCdwSystemView);
}

BENCHMARK(BM_PaintSceneView)->Arg(40)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintSystemView)->Arg(40)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
