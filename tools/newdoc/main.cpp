// Writes the template document of File New, "new.wqs": an empty system with the default
// options, saved through the document's own serializer.
//   korvane-newdoc <program folder>
#include <cstdio>
#include <filesystem>

#include "base/routines/native_path.h"
#include "shell/document/document.h"
#include "tools/samples/sample_set.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: korvane-newdoc <program folder>\n");
    return 2;
  }
  // The samples' environment installs the same services a document needs to be saved.
  SampleEnvironment environment;
  const std::filesystem::path file = std::filesystem::path(argv[1]) / "new.wqs";
  CWrenDoc doc;
  if (!doc.OnNewDocument() || !doc.OnSaveDocument(AaSystemPath(file.string()))) {
    std::fprintf(stderr, "korvane-newdoc: could not write %s\n", file.string().c_str());
    return 1;
  }
  return 0;
}
