// Arbitrary bytes as Loomfen's font map file: the map is read, looked up both ways, added to
// (which writes the user's copy) and the user's copy read again.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>

#include "riscos/loomfen/font_map.h"
#include "riscos/loomfen/loomfen.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 16384) return 0;
  static const std::string base = "/tmp/korvane-fuzz-loomfen-" + std::to_string(::getpid());
  static const std::string readPath = base + ".ini", writePath = base + "-user.ini";
  {
    std::ofstream out(readPath, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  ::unlink(writePath.c_str());

  FontMap map;
  map.Load(readPath, writePath);
  LOGFONTA font{};
  map.Find("Trinity.Medium", &font);
  char name[kFontMapNameSize];
  map.ToRiscOS(font, name);
  LOGFONTA added{};
  added.lfWeight = 700;
  added.lfItalic = 1;
  std::strcpy(added.lfFaceName, "Liberation Sans");
  LOGFONTA stored{};
  map.Add("Corpus.Bold.Oblique", added, &stored);
  map.ToRiscOS(added, name);

  FontMap again;
  again.Load(writePath, writePath);
  again.Find("Corpus.Bold.Oblique", &font);
  ::unlink(readPath.c_str());
  ::unlink(writePath.c_str());
  return 0;
}
