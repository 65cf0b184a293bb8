// The program folder's pictures: every name the program loads a picture by is a file there
// (case ignored), every one of them is drawn by our own readers, and what they draw agrees
// with rsvg-convert's rendering of the same SVG.
#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/persist/class_startup.h"
#include "base/routines/modules.h"
#include "base/routines/native_path.h"
#include "base/routines/program_paths.h"
#include "data/tests/picture_score.h"
#include "data/tests/program_folder.h"
#include "media/items/media.h"
#include "media/items/media_services.h"
#include "media/picture/drawing_context.h"
#include "platform/gdi/gdi.h"
#include "resources/strings/string_table.h"
#include "shell/parts/media_list.h"
#include "shell/parts/media_names.h"

namespace {

namespace fs = std::filesystem;
using data_test::DrawnByUs;
using data_test::Files;
using data_test::Find;
using data_test::Lower;
using data_test::ProgramFolder;
using data_test::Score;

std::string Utf8(const char16_t* s) {
  std::string out;
  for (; *s; ++s) out += static_cast<char>(*s);  // the names are ASCII
  return out;
}

class Pictures : public ::testing::Test {
 protected:
  void SetUp() override { CxxRegisterPersistentClasses({&CaaOfferMediaClasses}); }
  void TearDown() override { CxxUnregisterPersistentClasses(); }
};

// rsvg-convert's rendering of an SVG at the given size, over white.
cairo_surface_t* DrawnByRsvg(const fs::path& svg, int w, int h) {
  const char* tool = std::getenv("KORVANE_RSVG_CONVERT");
  const fs::path png = fs::temp_directory_path() / ("korvane-rsvg-" + std::to_string(::getpid()) + ".png");
  const std::string command = std::string(tool ? tool : "rsvg-convert") + " -b white -w " +
                              std::to_string(w) + " -h " + std::to_string(h) + " -o '" +
                              png.string() + "' '" + svg.string() + "'";
  if (std::system(command.c_str()) != 0) return nullptr;
  cairo_surface_t* image = cairo_image_surface_create_from_png(png.c_str());
  fs::remove(png);
  if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(image);
    return nullptr;
  }
  return image;
}

TEST_F(Pictures, EveryResourceNameIsAFileOurReadersDraw) {
  for (const CcdMediaResourceName& r : CcdMediaResourceNames()) {
    const std::string name = "RES/" + Utf8(r.name);
    SCOPED_TRACE(name);
    const fs::path* file = Find(name);
    ASSERT_NE(file, nullptr) << r.id;
    cairo_surface_t* ours = DrawnByUs(*file, 64, 64);
    ASSERT_NE(ours, nullptr);
    EXPECT_GT(data_test::InkShare(ours), 0.03) << "blank picture";
    cairo_surface_destroy(ours);
  }
}

// The program's own answer to "which file is resource n", as the application gives it.
class NamedResources : public CaaMediaServices {
 public:
  bool GetMediaResourceName(CxxTString& out, uint32_t id) override {
    return CcdGetMediaResourceName(out, id);
  }
};

// Every picture a device kind or module variant shows loads through the document's media
// list, from the program folder, by the same path the program takes.
TEST_F(Pictures, EveryKindAndStandardPictureLoadsThroughTheMediaList) {
  NamedResources names;
  CaaMediaServices* previous = CaaSetMediaServices(&names);
  HMODULE program = AaModuleCreate(AaSystemPath((ProgramFolder() / "korvane").string()));
  AaSetProgramInstance(program);
  // Relative paths (the missing picture's) resolve against the program folder.
  const std::u16string previousBase = AaGetBaseFolder();
  AaSetBaseFolder((AaSystemPath(ProgramFolder().string()) + u"\\").c_str());
  {
    CcdMedia media;
    for (int32_t kind = 0; kind < CcdMedia::kKindRows; ++kind) {
      const CcdMedia::KindRow& row = CcdMedia::KindInfo(kind);
      for (int word = 3; word < CcdMedia::kKindWords; ++word) {
        if (row[word] == 0) continue;
        CaaMedia* item = media.GetPictureById(static_cast<uint32_t>(row[word]));
        EXPECT_TRUE(item && item->IsPicture()) << "kind " << kind << " id " << row[word];
      }
    }
    for (int32_t index = 0; index < CcdMedia::kStdPictureCount; ++index)
      EXPECT_NE(media.StdPicture(index), nullptr) << index;
    // The board's face-up picture is taken by its own id.
    EXPECT_NE(media.GetPictureById(598), nullptr);
    EXPECT_NE(media.GetDefaultMedia(), nullptr);
  }
  AaSetBaseFolder(previousBase.c_str());
  AaSetProgramInstance(nullptr);
  AaModuleDestroy(program);
  CaaSetMediaServices(previous);
}

// The board faces' pictures and the plug pictures drawn at their pins, by the names the faces
// load them by from the "box" folder.
const char* const kBoardPictures[] = {
    "boxgvs", "boxgvs_button", "boxgvs_led", "boxgvs_motor", "boxgvs_pot",
    "boxgvs_switch", "boxgvs_temp", "boxgvs_touch", "boxmb", "boxmb_button",
    "boxmb_led", "boxmb_motor", "boxmb_pot", "boxmb_switch", "boxmb_temp",
    "boxmb_touch", "boxmbds", "boxmbds_button", "boxmbds_led", "boxmbds_motor",
    "boxmbds_plug", "boxmbds_plug2", "boxmbds_pot", "boxmbds_switch", "boxmbds_temp",
    "boxmbds_touch", "boxmotordriver", "boxmotordriver_pins", "boxmotordriver_plug", "boxrobobit",
    "boxrobobit_plug", "boxservolite", "boxservolite_lead", "boxservolite_plug", "boxsscb",
    "boxsscb_motor", "boxsscb_motor2",
};

TEST_F(Pictures, EveryBoardPictureIsThereAndDrawn) {
  for (const char* name : kBoardPictures) {
    SCOPED_TRACE(name);
    const fs::path* file = Find(std::string("box/") + name + ".svg");
    ASSERT_NE(file, nullptr);
    cairo_surface_t* s = DrawnByUs(*file, 96, 96);
    ASSERT_NE(s, nullptr);
    EXPECT_GT(data_test::InkShare(s), 0.03) << "blank picture";
    cairo_surface_destroy(s);
  }
}

// The screen button's property window shows the eight styles side by side, unlit but for
// the chosen one: no two may look alike, and each lights up.
TEST_F(Pictures, EveryScreenButtonStyleLooksItsOwn) {
  constexpr int kStyles = 8;
  cairo_surface_t* pictures[kStyles][2] = {};
  for (int style = 0; style < kStyles; ++style)
    for (int lit = 0; lit < 2; ++lit) {
      const std::string name = "RES/sUserButton" + std::to_string(style) + std::to_string(lit) + ".svg";
      const fs::path* file = Find(name);
      ASSERT_NE(file, nullptr) << name;
      pictures[style][lit] = DrawnByUs(*file, 64, 64);
      ASSERT_NE(pictures[style][lit], nullptr) << name;
    }
  auto unlike = [](cairo_surface_t* a, cairo_surface_t* b) {
    const data_test::Difference d = Score(a, b);
    return std::max(d.colour, d.shape) > 0.05;
  };
  for (int a = 0; a < kStyles; ++a) {
    EXPECT_TRUE(unlike(pictures[a][0], pictures[a][1])) << "style " << a << " does not light";
    for (int b = a + 1; b < kStyles; ++b)
      EXPECT_TRUE(unlike(pictures[a][0], pictures[b][0])) << "styles " << a << " and " << b;
  }
  for (auto& style : pictures)
    for (cairo_surface_t* s : style) cairo_surface_destroy(s);
}

// The welcome window's pictures and the missing picture, by the paths the program spells,
// relative to the program folder.
TEST_F(Pictures, TheProgramsOwnPathsOpen) {
  const std::u16string previousBase = AaGetBaseFolder();
  AaSetBaseFolder((AaSystemPath(ProgramFolder().string()) + u"\\").c_str());
  for (const char16_t* path : {u"system\\welcome.png", u"system\\home.png", u"system\\home2.png",
                               u"system\\help.png", u"system\\back.png", u"SYSTEM\\NONE.AFF",
                               u"RES\\help.svg", u"RES\\resultplus.png", u"RES\\resultround.png"}) {
    CxxFileSpec spec;
    spec.SetPath(path);
    spec.MakeAbsolute();
    CaaMedia* item = CaaMedia::NewFromFile(spec, true, false);
    EXPECT_TRUE(item && item->IsPicture()) << fs::path(std::u16string(path)).string();
    delete item;
  }
  AaSetBaseFolder(previousBase.c_str());
}

// The quick-help window lists every picture of its mode's folder; each mode has some, and
// each is drawn.
TEST_F(Pictures, EveryQuickHelpFolderHoldsDrawnPictures) {
  for (const char* folder : {"HelpSystem", "HelpScene", "HelpRun", "HelpControl"}) {
    SCOPED_TRACE(folder);
    int pictures = 0;
    for (const auto& [key, file] : Files()) {
      if (key.rfind(Lower(folder) + "/", 0) != 0) continue;
      cairo_surface_t* s = DrawnByUs(file, 240, 80);
      ASSERT_NE(s, nullptr) << file;
      EXPECT_GT(data_test::InkShare(s), 0.03) << file;
      cairo_surface_destroy(s);
      ++pictures;
    }
    EXPECT_GE(pictures, 2);
  }
}

TEST_F(Pictures, TheMissingPictureIsACrossedBox) {
  const fs::path* file = Find("SYSTEM/NONE.AFF");
  ASSERT_NE(file, nullptr);
  cairo_surface_t* s = DrawnByUs(*file, 64, 64);
  ASSERT_NE(s, nullptr);
  struct Probe {
    int x, y;
    bool ink;
  };
  const Probe probes[] = {{32, 32, true}, {16, 16, true}, {47, 16, true}, {16, 47, true},
                          {32, 4, true},  {32, 16, false}, {16, 32, false}, {48, 32, false}};
  for (const Probe& p : probes)
    EXPECT_EQ(data_test::Ink(data_test::Pixel(s, p.x, p.y)), p.ink) << p.x << "," << p.y;
  cairo_surface_destroy(s);
}

// Every SVG that ships is drawn by our converter as rsvg-convert draws it; every Draw file
// as rsvg-convert draws the SVG it was written from. Draw files are rendered without
// anti-aliasing, so the edge pixels of their strokes come out whole where rsvg-convert blends
// them, and a wide outline is filled and then traced with a one-pixel pen, so strokes come out
// up to two pixels wider: they are compared at a larger size, where those pixels weigh less,
// and allowed more difference (thin arcs score worst). A blank, misplaced or mis-scaled
// picture scores well above either limit.
struct Allowed {
  double colour, shape;
};
constexpr Allowed kSvgAllowed{0.15, 0.15};
constexpr Allowed kDrawAllowed{0.45, 0.45};
// Some pictures are small marks the stave places over a larger box.
constexpr double kLeastInk = 0.001;

TEST_F(Pictures, ShippedPicturesDrawLikeRsvgConvert) {
  const char* sources = std::getenv("KORVANE_ART_SOURCES");
  ASSERT_NE(sources, nullptr);
  int compared = 0;
  for (const auto& [key, file] : Files()) {
    const std::string ext = Lower(file.extension().string());
    fs::path reference;
    if (ext == ".svg")
      reference = file;
    else if (ext == ".aff")
      reference = fs::path(sources) / (fs::relative(file, ProgramFolder()).string() + ".svg");
    else
      continue;
    SCOPED_TRACE(file.string());
    const int side = ext == ".aff" ? 192 : 96;
    cairo_surface_t* ours = DrawnByUs(file, side, side);
    cairo_surface_t* theirs = DrawnByRsvg(reference, side, side);
    ASSERT_NE(ours, nullptr);
    ASSERT_NE(theirs, nullptr);
    EXPECT_GT(data_test::InkShare(ours), kLeastInk) << "blank picture";
    // Set to a folder to look at what was compared.
    if (const char* keep = std::getenv("KORVANE_KEEP_RENDERINGS")) {
      const std::string stem = (fs::path(keep) / file.filename()).string();
      cairo_surface_write_to_png(ours, (stem + ".ours.png").c_str());
      cairo_surface_write_to_png(theirs, (stem + ".rsvg.png").c_str());
    }
    const data_test::Difference d = Score(ours, theirs);
    const Allowed allowed = ext == ".aff" ? kDrawAllowed : kSvgAllowed;
    EXPECT_LE(d.colour, allowed.colour);
    EXPECT_LE(d.shape, allowed.shape);
    cairo_surface_destroy(ours);
    cairo_surface_destroy(theirs);
    ++compared;
  }
  EXPECT_GT(compared, 200);
}

}  // namespace

namespace {

// Every third-party file of the repository's art folder has its line in the provenance file.
TEST(Provenance, EveryThirdPartyFileIsListed) {
  const char* source = std::getenv("KORVANE_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  std::ifstream in(fs::path(source) / "data" / "PROVENANCE.md");
  ASSERT_TRUE(in.good());
  std::stringstream text;
  text << in.rdbuf();
  int files = 0;
  for (const auto& e : fs::directory_iterator(fs::path(source) / "data" / "art")) {
    const std::string row = "| data/art/" + e.path().filename().string() + " |";
    EXPECT_NE(text.str().find(row), std::string::npos) << e.path();
    ++files;
  }
  EXPECT_GT(files, 0);
}

// The About box's credits, the string table's texts 25010-25019.
std::u16string Credits() {
  std::u16string credits;
  for (const KorvaneStringEntry& e : KorvaneStringTable())
    if (e.id >= 25010 && e.id <= 25019) credits += std::u16string(e.text) + u"\n";
  return credits;
}

std::u16string Utf16(const std::string& ascii) {
  return std::u16string(ascii.begin(), ascii.end());
}

// Every author and licence of the provenance file is named in the About box.
TEST(Provenance, TheAboutBoxCreditsEveryAuthorAndLicence) {
  const char* source = std::getenv("KORVANE_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  std::ifstream in(fs::path(source) / "data" / "PROVENANCE.md");
  ASSERT_TRUE(in.good());
  const std::u16string credits = Credits();
  int rows = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("| data/art/", 0) != 0) continue;
    std::vector<std::string> cells;
    std::stringstream row(line);
    for (std::string cell; std::getline(row, cell, '|');) cells.push_back(cell);
    ASSERT_GE(cells.size(), 5u) << line;
    auto trim = [](std::string t) {
      t.erase(0, t.find_first_not_of(' '));
      t.erase(t.find_last_not_of(' ') + 1);
      return t;
    };
    // Authors are listed as "A, B and C"; a licence's remarks follow "(" or ";".
    std::string authors = cells[3];
    for (size_t at; (at = authors.find(" and ")) != std::string::npos;) authors.replace(at, 5, ",");
    std::stringstream names(authors);
    for (std::string name; std::getline(names, name, ',');) {
      name = trim(name);
      if (!name.empty()) {
        EXPECT_NE(credits.find(Utf16(name)), std::u16string::npos) << name;
      }
    }
    const std::string licence = trim(cells[4].substr(0, cells[4].find_first_of("(;")));
    EXPECT_NE(credits.find(Utf16(licence)), std::u16string::npos) << licence;
    ++rows;
  }
  EXPECT_GT(rows, 0);
}

}  // namespace

namespace {

// Third-party data compiled into the program: every source file that carries another's
// copyright notice has its row in the provenance file, and every such row's file carries
// the whole MIT notice when the licence is MIT.
TEST(Provenance, CompiledThirdPartyDataIsListedWithItsNotice) {
  const char* source = std::getenv("KORVANE_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  const fs::path root(source);
  std::ifstream in(root / "data" / "PROVENANCE.md");
  ASSERT_TRUE(in.good());
  std::stringstream provenance;
  provenance << in.rdbuf();
  auto read = [](const fs::path& file) {
    std::ifstream f(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  };
  std::set<std::string> carrying;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    const std::string name = it->path().filename().string();
    if (it->is_directory() && (name == "build" || name == ".git" || name == "testdata")) {
      it.disable_recursion_pending();
      continue;
    }
    const std::string ext = it->path().extension().string();
    if (!it->is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
    if (it->path().filename() == "content_files_test.cpp") continue;
    if (read(it->path()).find("Copyright (c)") != std::string::npos)
      carrying.insert(fs::relative(it->path(), root).string());
  }
  EXPECT_FALSE(carrying.empty());
  for (const std::string& file : carrying)
    EXPECT_NE(provenance.str().find("| " + file + " |"), std::string::npos) << file;

  const std::string notice =
      "Permission is hereby granted, free of charge, to any person obtaining a";
  int rows = 0;
  for (std::string line; std::getline(provenance, line);) {
    if (line.rfind("| ", 0) != 0 || line.rfind("| data/art/", 0) == 0 || line.rfind("| file ", 0) == 0)
      continue;
    const std::string file = line.substr(2, line.find(" |") - 2);
    ++rows;
    ASSERT_TRUE(fs::is_regular_file(root / file)) << file;
    if (line.find("| MIT") != std::string::npos) {
      const std::string text = read(root / file);
      EXPECT_NE(text.find(notice), std::string::npos) << file;
      EXPECT_NE(text.find("THE SOFTWARE IS PROVIDED \"AS IS\""), std::string::npos) << file;
    }
  }
  EXPECT_EQ(rows, static_cast<int>(carrying.size()));
}

}  // namespace
