/*
 * Checks what Quillon reports about its binding when the libraries beside it are present or left
 * out. The failure tests build a temporary program folder lacking one library, load the Quillon
 * copied there and collect its bound flag, its load message and the results of a small render and
 * verify. The remaining tests use the Quillon already loaded in the test process. A folder object
 * has to live until LoadCopy returns, because the libraries are opened from it.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "riscos/quillon/tests/draw_test_diagrams.h"
#include "riscos/quillon/tests/render_surface.h"

namespace {
// KORVANE_PROGRAM_DIR must be set, since a path cannot be built from the null pointer getenv
// returns otherwise.
std::filesystem::path ProgramDir() { return std::getenv("KORVANE_PROGRAM_DIR"); }

// A copy of the program folder without some of its libraries, removed when done.
class PartialProgramFolder {
 public:
  explicit PartialProgramFolder(const std::vector<std::string>& left_out) {
    // Process id and counter give each folder its own path. A path used twice could make dlopen
    // hand back the copy an earlier test left mapped, with that copy's binding result.
    dir_ = std::filesystem::temp_directory_path() / ("quillon_binding_" + std::to_string(::getpid()) + "_" + std::to_string(counter_++));
    std::filesystem::create_directories(dir_);
    for (const char* name : {"Quillon.so", "Hestle.so", "Spindrel.so", "Loomfen.so", "RO.INI", "Loomfen.ini"}) {
      if (std::find(left_out.begin(), left_out.end(), name) != left_out.end()) continue;
      std::filesystem::copy_file(ProgramDir() / name, dir_ / name);
    }
  }
  ~PartialProgramFolder() { std::filesystem::remove_all(dir_); }
  std::string Library() const { return (dir_ / "Quillon.so").string(); }
  std::filesystem::path dir() const { return dir_; }

 private:
  static inline int counter_ = 0;
  std::filesystem::path dir_;
};

struct LoadedCopy {
  void* handle = nullptr;
  // The flags start TRUE, the opposite of what the failure tests expect, so an early return from
  // LoadCopy cannot pass for a failed binding.
  BOOL bound = TRUE;
  std::string caption, text;
  BOOL render = TRUE, verify = TRUE;
};

// Loads the copy of Quillon, asks it what the host would ask, and unloads it.
LoadedCopy LoadCopy(const std::string& path) {
  LoadedCopy copy;
  // Kept mapped after dlclose, as Quillon keeps what it loads.
  copy.handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (!copy.handle) return copy;
  auto is_bound = reinterpret_cast<QuillonIsBoundFn>(dlsym(copy.handle, "Quillon_IsBound"));
  auto message = reinterpret_cast<BOOL (*)(char*, int32_t, char*, int32_t)>(dlsym(copy.handle, "Quillon_LoadMessage"));
  auto render = reinterpret_cast<DrawRenderDiagFn>(dlsym(copy.handle, "Draw_RenderDiag"));
  auto verify = reinterpret_cast<DrawVerifyDiagFn>(dlsym(copy.handle, "Draw_VerifyDiag"));
  if (!is_bound || !message || !render || !verify) return copy;
  copy.bound = is_bound();
  char caption[256] = {}, text[1024] = {};
  if (message(caption, sizeof caption, text, sizeof text)) {
    copy.caption = caption;
    copy.text = text;
  }
  // The diagram is a bare 40-byte header with no objects, so the calls have no content to draw or
  // check.
  TestDiagram t;
  HeldDiagram d(t.bytes());
  DrawError error{};
  RenderSurface surface(10, 10);
  copy.render = render(d.get(), surface.dc(), surface.Clip(), &kDrawIdentity, &error);
  copy.verify = verify(nullptr, d.get(), 0, TRUE, TRUE, 0);
  dlclose(copy.handle);
  return copy;
}

TEST(QuillonBinding, LoadedFromTheProgramFolderItIsBound) {
  EXPECT_TRUE(Quillon_IsBound());
  char caption[64], text[256];
  EXPECT_FALSE(Quillon_LoadMessage(caption, sizeof caption, text, sizeof text));
}

// The dlopen itself must succeed even here: the failure shows in the bound flag, in the message
// and in render and verify returning FALSE.
TEST(QuillonBinding, WithHestleMissingLoadingQuillonFails) {
  PartialProgramFolder folder({"Hestle.so"});
  LoadedCopy copy = LoadCopy(folder.Library());
  ASSERT_NE(copy.handle, nullptr) << dlerror();
  EXPECT_FALSE(copy.bound);
  EXPECT_NE(copy.text.find("Hestle.so"), std::string::npos) << copy.text;
  EXPECT_FALSE(copy.render);
  EXPECT_FALSE(copy.verify);
}

TEST(QuillonBinding, WithLoomfenMissingHestleReportsTheLibraryAndQuillonFails) {
  PartialProgramFolder folder({"Loomfen.so"});
  LoadedCopy copy = LoadCopy(folder.Library());
  ASSERT_NE(copy.handle, nullptr) << dlerror();
  EXPECT_FALSE(copy.bound);
  EXPECT_EQ(copy.caption, "Error");
  std::string expected = "An error has occured:\n\nError loading library " +
                         (folder.dir() / "Loomfen.so").string() + "\n\nReason:\n\n";
  // rfind with position 0 tests for a prefix; what follows "Reason:" is left unchecked.
  EXPECT_EQ(copy.text.rfind(expected, 0), 0u) << copy.text;
  EXPECT_FALSE(copy.render);
}

TEST(QuillonBinding, WithSpindrelMissingQuillonFails) {
  PartialProgramFolder folder({"Spindrel.so"});
  LoadedCopy copy = LoadCopy(folder.Library());
  ASSERT_NE(copy.handle, nullptr) << dlerror();
  EXPECT_FALSE(copy.bound);
  EXPECT_NE(copy.text.find("Spindrel.so"), std::string::npos) << copy.text;
}

TEST(QuillonBinding, ItsTableBindsEveryExportIncludingItsOwnRound) {
  // RTLD_NOLOAD yields a handle only if the library is already loaded, so this examines the
  // process's own copy; the comparison of table[0] with the linked Draw_RenderDiag confirms it.
  void* quillon = dlopen((ProgramDir() / "Quillon.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(quillon, nullptr);
  void* table[49] = {};
  ASSERT_TRUE(LoadFNs(quillon, table));
  for (void* entry : table) EXPECT_NE(entry, nullptr);
  // Slot 44 holds Quillon's own rounding, told from the C library's by halves going upwards: -2.5
  // gives -2, where the C round gives -3.
  auto quillon_round = reinterpret_cast<DrawRoundFn>(table[44]);
  EXPECT_EQ(quillon_round(2.5), 3);
  EXPECT_EQ(quillon_round(-2.5), -2);
  EXPECT_EQ(table[0], reinterpret_cast<void*>(&Draw_RenderDiag));
  // Nothing but the listed names leaves the library.
  EXPECT_EQ(dlsym(quillon, "_Z18DrawDispatchObject9DrawBytesRK13DrawObjectRefP9DrawErrori"), nullptr);
  EXPECT_EQ(dlsym(quillon, "_Z10DrawFixMulii"), nullptr);
  EXPECT_EQ(dlsym(quillon, "Draw_Round"), nullptr);
  dlclose(quillon);
}
}  // namespace
