// Writes every sample document into the program folder's Samples folder:
//   korvane-samples <program folder>
#include <cstdio>
#include <filesystem>
#include <string>

#include "base/routines/native_path.h"
#include "shell/document/document.h"
#include "tools/samples/sample_set.h"

namespace fs = std::filesystem;

// Goes on after a failed sample, so one run reports each file that could not be written. The exit
// status is 2 for wrong arguments, 1 after a failure, 0 otherwise.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: korvane-samples <program folder>\n");
    return 2;
  }
  // Has to outlive the documents below, since its destructor unregisters their classes and takes
  // the services away.
  SampleEnvironment environment(argv[1]);
  int failures = 0;
  for (const KorvaneSample& sample : KorvaneSamples()) {
    const fs::path folder = fs::path(argv[1]) / "Samples" / fs::path(sample.folder);
    const fs::path file = folder / fs::path(sample.file);
    // Keeps create_directories from throwing; the outcome is judged by the save.
    std::error_code error;
    fs::create_directories(folder, error);
    CWrenDoc doc;
    if (!KorvaneBuildSample(sample, doc) || !doc.OnSaveDocument(AaSystemPath(file.string()))) {
      std::fprintf(stderr, "korvane-samples: could not write %s\n", file.string().c_str());
      ++failures;
    }
  }
  return failures == 0 ? 0 : 1;
}
