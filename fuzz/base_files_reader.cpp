// Arbitrary bytes through the readers of the base library's files and records: id-text
// message files, the font specification's text form, and the archive bodies of the
// memory file, the text vector and the file and font specifications. The first byte picks
// the reader. Every input must end in a clean result or an archive error.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/files/file_classes.h"
#include "base/files/file_spec.h"
#include "base/files/font_spec.h"
#include "base/files/mem_file.h"
#include "base/persist/archive_error.h"
#include "base/persist/class_startup.h"
#include "base/persist/memory_archive.h"
#include "base/text/msg_maps.h"
#include "base/text/text_loader.h"
#include "base/text/text_vector.h"

namespace {

void ReadArchive(uint8_t which, const uint8_t* data, size_t size) {
  CxxMemoryArchive archive(data, size);
  try {
    switch (which % 5) {
      case 0: {
        CxxMemFile file;
        file.Serialize(archive);
        break;
      }
      case 1: {
        CxxTStringVector texts;
        texts.Serialize(archive);
        break;
      }
      case 2: {
        CxxFileSpec spec;
        spec.Serialize(archive);
        break;
      }
      case 3: {
        CxxFontSpec spec;
        spec.Serialize(archive);
        break;
      }
      default: {
        CxxFontSpec spec;
        spec.SerializeFields(archive);
        break;
      }
    }
  } catch (const CxxArchiveException&) {
    // A damaged stream ends the read; that is the expected outcome.
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool registered = [] {
    CxxRegisterPersistentClasses({&CxxOfferFileClasses});
    // The default face without asking the font libraries: the input decides everything.
    CxxFontSpecSetFamilyProbe([](const char16_t*) { return false; });
    return true;
  }();
  (void)registered;
  if (size == 0) return 0;
  uint8_t mode = data[0];
  ++data;
  --size;
  if (mode < 0x40) {
    CxxStringStream bytes(std::string(reinterpret_cast<const char*>(data), size));
    CxxTStringStream text;
    CxxStreamNarrowToWide(text, bytes, 65001);
    CxxMapUnsText map;
    map.Load(text);
    text.clear();
    text.seekg(0);
    CxxMultiMapUnsText multi;
    multi.Load(text);
  } else if (mode < 0x80) {
    std::u16string text;
    for (size_t i = 0; i + 1 < size; i += 2) text.push_back(char16_t(data[i] | (data[i + 1] << 8)));
    CxxFontSpec spec;
    spec.ParseText(text.c_str());
    CxxTString out;
    spec.FormatText(out);
    spec.GetDescription(out);
  } else {
    ReadArchive(mode, data, size);
  }
  return 0;
}
