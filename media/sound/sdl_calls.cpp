#include "media/sound/sdl_calls.h"

#include "platform/dynlib.h"

namespace {
constexpr const char* kSdlLibrary = "libSDL2-2.0.so.0";

CaaSdlCalls* Load() {
  // Kept open for the life of the process: SDL's audio thread may still run at exit.
  PlatLibrary library = PlatLoadSystemLibrary(kSdlLibrary);
  if (!library) return nullptr;
  static CaaSdlCalls calls;
  bool all = true;
#define CAA_SDL_BIND(name) all = all && PlatGetProc(library, "SDL_" #name, calls.name);
  CAA_SDL_CALLS(CAA_SDL_BIND)
#undef CAA_SDL_BIND
  if (!all) {
    PlatFreeLibrary(library);
    return nullptr;
  }
  return &calls;
}
}  // namespace

const CaaSdlCalls* CaaSdl() {
  static const CaaSdlCalls* const calls = Load();
  return calls;
}
