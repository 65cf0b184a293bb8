#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "riscos/tarvick/tarvick.h"

namespace {
// A copy of Tarvick alone in a folder is a fresh library that finds neither Quillon nor
// Marrowick beside it: it stays unbound, keeps the message and converts nothing.
TEST(TarvickBinding, WithoutQuillonBesideItTarvickStaysUnboundWithTheMessage) {
  const char* program = std::getenv("KORVANE_PROGRAM_DIR");
  ASSERT_NE(program, nullptr);
  char folder[] = "/tmp/tarvick_alone_XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  std::string copy = std::string(folder) + "/Tarvick.so";
  std::filesystem::copy_file(std::string(program) + "/Tarvick.so", copy);
  void* lib = dlopen(copy.c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(lib, nullptr) << dlerror();
  auto is_bound = reinterpret_cast<BOOL (*)()>(dlsym(lib, "Tarvick_IsBound"));
  auto message =
      reinterpret_cast<BOOL (*)(char*, int32_t, char*, int32_t)>(dlsym(lib, "Tarvick_LoadMessage"));
  auto convert = reinterpret_cast<BOOL (*)(DrawDiag*, const DrawTransform*)>(
      dlsym(lib, "TxtPath_ConvertDiag"));
  ASSERT_TRUE(is_bound && message && convert);
  EXPECT_FALSE(is_bound());
  char caption[64], text[256];
  ASSERT_TRUE(message(caption, sizeof caption, text, sizeof text));
  EXPECT_STREQ(caption, "Tarvick.DLL");
  EXPECT_STREQ(text, "Error loading library \"Quillon.so\", error code 126");
  DrawDiag d{GlobalAlloc(GMEM_MOVEABLE, 40), 40};
  EXPECT_FALSE(convert(&d, nullptr));
  GlobalFree(d.handle);
  dlclose(lib);
  std::filesystem::remove_all(folder);

  // The one beside its libraries bound and has nothing to say.
  EXPECT_TRUE(Tarvick_IsBound());
  EXPECT_FALSE(Tarvick_LoadMessage(caption, sizeof caption, text, sizeof text));
}
}  // namespace
