/*
 * Checks the font map twice: FontMap by itself on ini files in a temporary folder, and the built
 * library, opened with dlopen and called through its exports. The usual path is to write a small
 * [Fonts] section, Load it, ask by name or by font and compare the answer or the file's exact
 * text. Where additions must last, a second FontMap reads the file back. KORVANE_PROGRAM_DIR must
 * be set for the shipped map and library tests.
 */
#include "riscos/loomfen/font_map.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "riscos/loomfen/loomfen.h"

namespace {
LOGFONTA Font(const char* face, int32_t weight, BYTE italic) {
  LOGFONTA f{};
  f.lfWeight = weight;
  f.lfItalic = italic;
  std::snprintf(f.lfFaceName, sizeof f.lfFaceName, "%s", face);
  return f;
}

// Process id and test name make the folder unique, so tests running side by side do not share an
// ini file. SetUp creates no file: a test that never calls Write starts without a map.
class FontMapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("loomfen_test_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
    ini_ = (dir_ / "Loomfen.ini").string();
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  // The temporary stream closes at the end of the statement, so the text is complete before a Load
  // follows.
  void Write(const std::string& text) { std::ofstream(ini_) << text; }
  std::string Text(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::filesystem::path dir_;
  std::string ini_;
};

TEST_F(FontMapTest, WithoutAFileLookupsFailAndTheFirstAddCreatesIt) {
  FontMap map;
  map.Load(ini_, ini_);
  LOGFONTA out{};
  EXPECT_FALSE(map.Find("Trinity.Medium", &out));
  LOGFONTA f = Font("Liberation Serif", 400, 0);
  EXPECT_EQ(map.Add("Trinity.Medium", f, &f), 0);
  EXPECT_EQ(Text(ini_), "[Fonts]\nnFonts=1\nFont1=Trinity.Medium,400,0,0,0,0,0,Liberation Serif\n");
  FontMap again;
  again.Load(ini_, ini_);
  ASSERT_TRUE(again.Find("Trinity.Medium", &out));
  EXPECT_STREQ(out.lfFaceName, "Liberation Serif");
  EXPECT_EQ(out.lfHeight, 0);
}

TEST_F(FontMapTest, NamesMatchIgnoringCase) {
  Write("[Fonts]\nnFonts=1\nFont1=Trinity.Medium,400,0,0,0,0,18,Liberation Serif\n");
  FontMap map;
  map.Load(ini_, ini_);
  LOGFONTA out{};
  ASSERT_TRUE(map.Find("trinity.medium", &out));
  EXPECT_EQ(out.lfWeight, 400);
  EXPECT_EQ(out.lfPitchAndFamily, 18);
}

TEST_F(FontMapTest, AddingAMappedNameHandsBackTheStoredFontAndWritesNothing) {
  Write("[Fonts]\nnFonts=1\nFont1=Trinity.Medium,400,0,0,0,0,18,Liberation Serif\n");
  std::string before = Text(ini_);
  FontMap map;
  map.Load(ini_, ini_);
  LOGFONTA f = Font("Other", 700, 1);
  // The name differs from the stored one only in case, so it counts as mapped: f goes in as Other,
  // 700 and comes back as Liberation Serif, 400.
  EXPECT_NE(map.Add("TRINITY.MEDIUM", f, &f), 0);
  EXPECT_STREQ(f.lfFaceName, "Liberation Serif");
  EXPECT_EQ(f.lfWeight, 400);
  EXPECT_EQ(Text(ini_), before);
}

TEST_F(FontMapTest, AMissingKeyNeverMatchesAndTheOthersStillDo) {
  Write("[Fonts]\nnFonts=3\nFont1=A,400,0,0,0,0,0,FaceA\nFont3=C,700,1,0,0,0,0,FaceC\n");
  FontMap map;
  map.Load(ini_, ini_);
  // nFonts says three and Font2 is absent, yet the gap still counts as an entry. The empty name
  // looked up below must not match it.
  EXPECT_EQ(map.Count(), 3u);
  LOGFONTA out{};
  EXPECT_TRUE(map.Find("A", &out));
  EXPECT_TRUE(map.Find("C", &out));
  EXPECT_EQ(out.lfWeight, 700);
  EXPECT_FALSE(map.Find("", &out));
}

TEST_F(FontMapTest, FacesLongerThan31CharactersAreCut) {
  Write("[Fonts]\nnFonts=1\nFont1=A,400,0,0,0,0,0," + std::string(40, 'f') + "\n");
  FontMap map;
  map.Load(ini_, ini_);
  LOGFONTA out{};
  ASSERT_TRUE(map.Find("A", &out));
  EXPECT_EQ(std::strlen(out.lfFaceName), 31u);
}

// No file exists here, so the map is empty and the name is built from the font: face, a word for
// the weight, then .Italic when slanted.
TEST_F(FontMapTest, UnmappedFontsAreNamedByFaceWeightAndSlant) {
  FontMap map;
  map.Load(ini_, ini_);
  struct Case { int32_t weight; BYTE italic; const char* name; };
  const Case cases[] = {{0, 0, "Face.Thin"},        {200, 0, "Face.ExtraLight"},
                        {300, 0, "Face.Light"},     {400, 0, "Face.Regular"},
                        {500, 0, "Face.Medium"},    {600, 0, "Face.SemiBold"},
                        {700, 1, "Face.Bold.Italic"}, {800, 0, "Face.ExtraBold"},
                        {900, 0, "Face.Black"}};
  for (auto& c : cases) {
    char name[kFontMapNameSize];
    map.ToRiscOS(Font("Face", c.weight, c.italic), name);
    EXPECT_STREQ(name, c.name) << c.weight;
  }
}

TEST_F(FontMapTest, MappedFontsGiveTheirRiscOSName) {
  Write("[Fonts]\nnFonts=2\nFont1=Homerton.Bold,700,0,0,0,0,34,Liberation Sans\n"
        "Font2=Homerton.Medium,400,0,0,0,0,34,Liberation Sans\n");
  FontMap map;
  map.Load(ini_, ini_);
  // Both entries share the face, so the weight of 400 decides for the second. The face is compared
  // without regard to case.
  LOGFONTA f = Font("liberation sans", 400, 0);
  f.lfPitchAndFamily = 34;
  char name[kFontMapNameSize];
  map.ToRiscOS(f, name);
  EXPECT_STREQ(name, "Homerton.Medium");
  f.lfPitchAndFamily = 0;  // every listed field must agree
  map.ToRiscOS(f, name);
  EXPECT_STREQ(name, "liberation sans.Regular");
}

TEST_F(FontMapTest, NamesFromFilesCannotBreakTheIniFile) {
  FontMap map;
  map.Load(ini_, ini_);
  LOGFONTA f = Font("Evil,Face", 400, 0);
  // Line breaks and commas would start new lines or fields, so they become '_'; brackets and '='
  // may stay because they now sit inside one line.
  map.Add("Bad\n[Fonts]\nnFonts=99,x", f, &f);
  std::string text = Text(ini_);
  EXPECT_EQ(text, "[Fonts]\nnFonts=1\nFont1=Bad_[Fonts]_nFonts=99_x,400,0,0,0,0,0,Evil_Face\n");
  FontMap again;
  again.Load(ini_, ini_);
  EXPECT_EQ(again.Count(), 1u);
  LOGFONTA out{};
  // The raw name still finds the entry although the file holds the cleaned one, so lookups have to
  // clean names as additions do.
  EXPECT_TRUE(again.Find("Bad\n[Fonts]\nnFonts=99,x", &out));
  EXPECT_STREQ(out.lfFaceName, "Evil_Face");
  // Spaces alone clean down to an empty name: nothing is added, yet the result is 0 as for a new
  // entry, so Count has to tell them apart.
  EXPECT_EQ(map.Add("   ", f, &f), 0);
  EXPECT_EQ(map.Count(), 1u);
  EXPECT_EQ(FontMap::SanitiseName(std::string(300, 'n'), kFontMapLongestName).size(),
            static_cast<size_t>(kFontMapLongestName));
}

TEST_F(FontMapTest, TheUserCopyStartsFromTheShippedMap) {
  Write("[Fonts]\nnFonts=1\nFont1=A,400,0,0,0,0,0,FaceA\n");
  std::string user = (dir_ / "user" / "Loomfen.ini").string();
  FontMap map;
  // The user folder does not exist yet: the first Add has to create it and carry entry A over,
  // while the file read from stays as it was.
  map.Load(ini_, user);
  LOGFONTA f = Font("FaceB", 700, 0);
  map.Add("B", f, &f);
  FontMap again;
  again.Load(user, user);
  LOGFONTA out{};
  EXPECT_TRUE(again.Find("A", &out));
  EXPECT_TRUE(again.Find("B", &out));
  EXPECT_EQ(Text(ini_), "[Fonts]\nnFonts=1\nFont1=A,400,0,0,0,0,0,FaceA\n");
}

TEST_F(FontMapTest, ShippedMapCoversTheStandardRiscOSFonts) {
  const char* dir = std::getenv("KORVANE_PROGRAM_DIR");
  ASSERT_NE(dir, nullptr);
  std::string shipped = std::string(dir) + "/Loomfen.ini";
  FontMap map;
  map.Load(shipped, shipped);
  const char* names[] = {"Trinity.Medium", "Trinity.Bold.Italic", "Homerton.Medium",
                         "Homerton.Bold.Oblique", "Corpus.Medium", "Corpus.Bold",
                         "Selwyn", "Sidney", "System.Fixed"};
  for (const char* name : names) {
    LOGFONTA out{};
    ASSERT_TRUE(map.Find(name, &out)) << name;
    std::string face = out.lfFaceName;
    EXPECT_TRUE(face == "Liberation Serif" || face == "Liberation Sans" ||
                face == "Liberation Mono" || face == "DejaVu Sans")
        << name << " " << face;
  }
  LOGFONTA bold{};
  ASSERT_TRUE(map.Find("Trinity.Bold.Italic", &bold));
  EXPECT_EQ(bold.lfWeight, 700);
  EXPECT_EQ(bold.lfItalic, 1);
}

BOOL Cancel(HWND, const char*, LOGFONTA*) { return FALSE; }
// Says yes but leaves no face, which the library has to treat like a cancel.
BOOL ChooseNothing(HWND, const char*, LOGFONTA* font) {
  font->lfFaceName[0] = 0;
  return TRUE;
}

BOOL g_chooser_called = FALSE;
BOOL ChooseSerif(HWND, const char* name, LOGFONTA* font) {
  g_chooser_called = TRUE;
  std::snprintf(font->lfFaceName, sizeof font->lfFaceName, "Chosen for %s", name);
  return TRUE;
}

TEST_F(FontMapTest, LibraryReadsTheOverrideFileAndAsksThroughTheHost) {
  // The library loads its map while dlopen runs, so file and variable must both be in place before
  // that call.
  Write("[Fonts]\nnFonts=1\nFont1=Trinity.Medium,400,0,0,0,0,18,Liberation Serif\n");
  ::setenv("KORVANE_LOOMFEN_INI", ini_.c_str(), 1);
  const char* dir = std::getenv("KORVANE_PROGRAM_DIR");
  ASSERT_NE(dir, nullptr);
  void* lib = dlopen((std::string(dir) + "/Loomfen.so").c_str(), RTLD_NOW | RTLD_LOCAL);
  ::unsetenv("KORVANE_LOOMFEN_INI");
  ASSERT_NE(lib, nullptr) << dlerror();
  auto to_logfont = reinterpret_cast<FontMapRiscOSToLogFontFn>(dlsym(lib, "FontMap_RiscOSToLogFont"));
  auto get = reinterpret_cast<FontMapGetEquivalentLogFontFn>(dlsym(lib, "FontMap_GetEquivalentLogFont"));
  auto set_chooser = reinterpret_cast<void (*)(FontMapChooser)>(dlsym(lib, "FontMap_SetChooser"));
  ASSERT_TRUE(to_logfont && get && set_chooser);
  LOGFONTA out{};
  EXPECT_TRUE(to_logfont("TRINITY.medium", &out));
  EXPECT_FALSE(to_logfont("Nothing", &out));
  // No host chooser: the question is cancelled.
  EXPECT_FALSE(get(nullptr, "Nothing", &out));
  set_chooser(&ChooseSerif);
  EXPECT_FALSE(get(nullptr, "", &out));
  // An empty name is turned down before the host is asked.
  EXPECT_FALSE(g_chooser_called);
  ASSERT_TRUE(get(nullptr, "Nothing", &out));
  EXPECT_STREQ(out.lfFaceName, "Chosen for Nothing");
  // Cancelling, or choosing no face, ends the question with FALSE and leaves the font.
  for (FontMapChooser chooser : {&Cancel, &ChooseNothing}) {
    set_chooser(chooser);
    // ChooseNothing clears the face in the library's working copy; the caller's font is written
    // only once a face was found, so this one keeps its text.
    LOGFONTA untouched = out;
    EXPECT_FALSE(get(nullptr, "Nothing", &untouched));
    EXPECT_STREQ(untouched.lfFaceName, "Chosen for Nothing");
  }
  set_chooser(nullptr);
  // The load hook has internal linkage, so the library does not export it.
  EXPECT_EQ(dlsym(lib, "LoomfenAttach"), nullptr);
  dlclose(lib);
}
}  // namespace
