#include "media/sound/sdl_calls.h"

#include <dlfcn.h>

#include <mutex>

namespace {
constexpr const char* kSdlLibrary = "libSDL2-2.0.so.0";

template <typename Call>
bool Bind(void* library, const char* name, Call& call) {
  call = reinterpret_cast<Call>(::dlsym(library, name));
  return call != nullptr;
}

CaaSdlCalls* Load() {
  // Kept open for the life of the process: SDL's audio thread may still run at exit.
  void* library = ::dlopen(kSdlLibrary, RTLD_NOW | RTLD_LOCAL);
  if (!library) return nullptr;
  static CaaSdlCalls calls;
  bool all = true;
#define CAA_SDL_BIND(name) all = all && Bind(library, "SDL_" #name, calls.name);
  CAA_SDL_CALLS(CAA_SDL_BIND)
#undef CAA_SDL_BIND
  if (!all) {
    ::dlclose(library);
    return nullptr;
  }
  return &calls;
}
}  // namespace

const CaaSdlCalls* CaaSdl() {
  static std::once_flag once;
  static const CaaSdlCalls* calls = nullptr;
  std::call_once(once, [] { calls = Load(); });
  return calls;
}
