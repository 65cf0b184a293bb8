// Arbitrary bytes as a ".wqs" document: the header, the thumbnail record, the options or
// media list, the page size and the whole system below its root. Every input must end
// in a loaded document or a read error that leaves the document whole: never a crash, a
// leak or a read past the bytes. A document that loads is written again, so that what a
// damaged file left behind can also be stored.
#include <cstddef>
#include <cstdint>

#include "base/persist/memory_archive.h"
#include "scene/services/system_services.h"
#include "shell/class_registration.h"
#include "shell/document/document.h"
#include "shell/document/scene_media_services.h"
#include "shell/system/scene_services.h"

// fontconfig and its friends keep process-wide caches until exit; the fonts of the
// option records reach them.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig\nleak:libpango\nleak:libcairo\nleak:libharfbuzz\nleak:libglib\n"
         "leak:libgobject\nleak:libpixman\nleak:libfreetype\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    KorvaneRegisterPersistentClasses();
    CscInstallSceneServices();
    CcdInstallSceneMediaServices();
    CWrenDocInstallSchemaService();
    return true;
  }();
  (void)ready;
  CWrenDoc doc;
  bool loaded = false;
  try {
    CxxMemoryArchive in(data, size);
    doc.Serialize(in);
    loaded = doc.GetSystem() != nullptr;
  } catch (...) {
    // The expected end of a damaged document.
  }
  if (loaded) {
    try {
      CxxMemoryArchive out;
      doc.Serialize(out);
    } catch (...) {
    }
  }
  return 0;
}
