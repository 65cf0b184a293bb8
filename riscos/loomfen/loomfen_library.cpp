// Loomfen's exports over one process-wide font map, loaded when the library is.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/folders.h"
#include "riscos/loomfen/font_map.h"
#include "riscos/loomfen/loomfen.h"

namespace {
// Built on first use: the load-time constructor below may run before this file's static
// objects are constructed.
FontMap& Map() {
  static FontMap map;
  return map;
}
FontMapChooser g_chooser = nullptr;
LOGFONTA g_working{};

std::string OwnFolder() {
  Dl_info info{};
  if (!dladdr(reinterpret_cast<void*>(&OwnFolder), &info) || !info.dli_fname) return {};
  std::string path = info.dli_fname;
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// $KORVANE_LOOMFEN_INI names the one file to use; otherwise the user's copy in the config
// folder, read from the program folder's default until the first addition makes the copy.
void Load() {
  const char* override_path = std::getenv("KORVANE_LOOMFEN_INI");
  if (override_path && *override_path) {
    Map().Load(override_path, override_path);
    return;
  }
  std::string user = PlatConfigHome() + "/Vostrand/Loomfen.ini";
  std::string read = user;
  if (access(user.c_str(), R_OK) != 0) {
    std::string folder = OwnFolder();
    std::string shipped = folder.empty() ? std::string() : PlatFindNoCase(folder, "Loomfen.ini");
    if (!shipped.empty()) read = folder + "/" + shipped;
  }
  Map().Load(read, user);
}

// A map that cannot be read or allocated stays empty: every lookup then finds nothing.
__attribute__((constructor)) void LoomfenAttach() {
  try {
    Load();
  } catch (...) {
    Map() = FontMap();
  }
}
}  // namespace

extern "C" {

BOOL FontMap_RiscOSToLogFont(const char* riscos_name, LOGFONTA* font) {
  if (!riscos_name || !font) return FALSE;
  return Map().Find(riscos_name, font) ? TRUE : FALSE;
}

void FontMap_LogFontToRiscOS(const LOGFONTA* font, char* name) {
  if (!name) return;
  name[0] = 0;
  if (font) Map().ToRiscOS(*font, name);
}

BOOL FontMap_ChooseEquivalentFont(HWND owner, const char* riscos_name, LOGFONTA* font) {
  if (!g_chooser || !font) return FALSE;
  LOGFONTA chosen = g_working;
  if (!g_chooser(owner, riscos_name ? riscos_name : "", &chosen)) return FALSE;
  g_working = chosen;
  if (chosen.lfFaceName[0] == 0) return FALSE;
  *font = chosen;
  return TRUE;
}

BOOL FontMap_GetEquivalentLogFont(HWND owner, const char* riscos_name, LOGFONTA* font) {
  if (!riscos_name || !*riscos_name || !font) return FALSE;
  return FontMap_ChooseEquivalentFont(owner, riscos_name, font);
}

int32_t FontMap_Add(const char* riscos_name, LOGFONTA* font) {
  if (!riscos_name || !font) return 0;
  try {
    return Map().Add(riscos_name, *font, font);
  } catch (...) {
    return 0;  // no room for the entry: nothing changes
  }
}

void FontMap_SetChooser(FontMapChooser chooser) { g_chooser = chooser; }

}  // extern "C"
