/*
 * Documents are made in memory by repeating one unit through a sample builder, then saved to a
 * file whose path is remembered by object count. A count is built at most once per process, and a
 * failure is remembered too, as an empty path. The paths live in a function-local static, whose
 * destructor deletes the temporary files when the program exits.
 */
#include "bench/unit_documents.h"

#include <unistd.h>

#include <cstdlib>
#include <map>
#include <string>

#include "base/routines/native_path.h"
#include "flowchart/module/module.h"
#include "scene/devices/device.h"
#include "shell/document/document.h"
#include "tools/samples/sample_builder.h"

namespace fs = std::filesystem;

namespace {

constexpr int32_t kSimpleControl = 1;
constexpr int32_t kPushButton = 14;
constexpr int32_t kLight = 27;

}  // namespace

std::unique_ptr<CWrenDoc> BuildUnitDocument(int32_t objects) {
  auto doc = std::make_unique<CWrenDoc>();
  if (!doc->OnNewDocument()) return nullptr;
  SampleBuilder b(*doc);
  CsmModule* last = nullptr;
  // Rounds up to whole units: 10 objects give units 0 to 3, which is 12 objects.
  for (int32_t unit = 0; unit * 3 < objects; ++unit) {
    // Three letters, the first changing fastest: unit 0 ends in "aaa" and unit 27 in "bba". The
    // names repeat after 26 x 26 x 26 = 17576 units.
    const std::u16string n = std::u16string(u" ") + std::u16string(1, char16_t(u'a' + unit % 26)) +
                             char16_t(u'a' + unit / 26 % 26) + char16_t(u'a' + unit / 676 % 26);
    CsdDevice* button = b.Device(kPushButton, (u"button" + n).c_str());
    CsdDevice* light = b.Device(kLight, (u"light" + n).c_str());
    CsmModule* module = b.Module(kSimpleControl, (u"module" + n).c_str());
    if (CsmLine* line = b.Sentence(module, 0, CsmLineKindSwitchWhen)) {
      SampleBuilder::When(line->StartCondition(), button, CsdTestIsOn);
      line->Outputs().AddTarget(light);
      SampleBuilder::When(line->EndCondition(), button, CsdTestIsOff);
    }
    last = module;
  }
  // With a count of zero or less no unit was made, so there is no module to finish.
  if (last) b.Finish(last);
  if (b.Failed()) return nullptr;
  return doc;
}

fs::path UnitDocumentFile(int32_t objects) {
  struct Files {
    std::map<int32_t, fs::path> paths;
    bool temporary = true;
    ~Files() {
      std::error_code ec;
      if (temporary)
        for (const auto& entry : paths) fs::remove(entry.second, ec);
    }
  };
  static Files files;
  auto found = files.paths.find(objects);
  if (found != files.paths.end()) return found->second;
  const char* kept = std::getenv("KORVANE_BENCH_DOCUMENTS");
  // A variable that is set but empty counts as not set.
  files.temporary = !kept || !*kept;
  const std::string name = "units-" + std::to_string(objects) + ".wqs";
  // The process id keeps benches that run at the same time from sharing a temporary file.
  fs::path file = files.temporary
                      ? fs::temp_directory_path() / ("korvane-bench-" + std::to_string(getpid()) + "-" + name)
                      : fs::path(kept) / name;
  std::error_code ec;
  if (files.temporary || !fs::exists(file, ec)) {
    if (!files.temporary) fs::create_directories(file.parent_path(), ec);
    std::unique_ptr<CWrenDoc> doc = BuildUnitDocument(objects);
    if (!doc || !doc->OnSaveDocument(AaSystemPath(file.string()))) file.clear();
    if (doc) doc->OnCloseDocument();
  }
  files.paths.emplace(objects, file);
  return file;
}
