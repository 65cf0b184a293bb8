#pragma once
// SDL's audio calls, reached through the library loaded when sound is first wanted: SDL
// brings the whole audio stack (a score of libraries) with it, which a start that plays
// nothing yet need not load before its window shows.
#include <SDL.h>

// The calls used, named without their "SDL_".
#define CAA_SDL_CALLS(X)                                                                 \
  X(SetHint) X(InitSubSystem) X(QuitSubSystem) X(OpenAudioDevice) X(PauseAudioDevice)    \
  X(CloseAudioDevice) X(NewAudioStream) X(FreeAudioStream) X(AudioStreamPut)             \
  X(AudioStreamGet) X(AudioStreamAvailable) X(AudioStreamClear) X(MixAudioFormat)

struct CaaSdlCalls {
#define CAA_SDL_FIELD(name) decltype(&::SDL_##name) name;
  CAA_SDL_CALLS(CAA_SDL_FIELD)
#undef CAA_SDL_FIELD
};

// The calls, loading the library on the first use; null when it or one of them is missing,
// which leaves the program without sound as a failed audio start does.
const CaaSdlCalls* CaaSdl();
