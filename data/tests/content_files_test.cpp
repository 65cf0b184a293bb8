// The program folder's pictures: every name the program loads a picture by is a file there
// (case ignored), every one of them is drawn by our own readers, and what they draw agrees
// with rsvg-convert's rendering of the same SVG.
#include <gtest/gtest.h>

#include <cairo.h>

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
#include "media/items/media.h"
#include "media/items/media_services.h"
#include "media/picture/drawing_context.h"
#include "platform/gdi/gdi.h"
#include "shell/parts/media_list.h"

namespace {

namespace fs = std::filesystem;
using data_test::Score;

struct ResourceName {
  uint32_t id;
  const char16_t* name;
};

// The program's table of media resource names, in table order.
const ResourceName kResourceNames[] = {
    {2000, u"CQT.aff"}, {2001, u"CQTS.aff"}, {2002, u"CQTF.aff"}, {201, u"mNull.aff"},
    {202, u"mSimple.svg"}, {203, u"mSignal.svg"}, {204, u"mPulse.svg"}, {207, u"mCall.aff"},
    {212, u"mReset.aff"}, {213, u"mPause.svg"}, {214, u"mRepeet.svg"}, {205, u"mTimer.svg"},
    {206, u"mCounter.svg"}, {208, u"mMemory.aff"}, {209, u"mLogger.aff"}, {210, u"mMessage.svg"},
    {211, u"mSound.svg"}, {405, u"mTimer.svg"}, {410, u"mCounter.svg"}, {415, u"mMemory.aff"},
    {400, u"mLogger.aff"}, {420, u"mMessage.svg"}, {425, u"mSound.svg"}, {300, u"sNull0.aff"},
    {305, u"sButton0.svg"}, {306, u"sButton1.svg"}, {310, u"sSwitch0.svg"}, {311, u"sSwitch1.svg"},
    {315, u"sGate0.aff"}, {316, u"sGate1.aff"}, {320, u"sPad0.aff"}, {321, u"sPad1.aff"},
    {325, u"sLamp0.svg"}, {326, u"sLamp1.svg"}, {330, u"sBuzzer0.svg"}, {331, u"sBuzzer1.svg"},
    {332, u"sBuzzer2.svg"}, {335, u"sRelay0.svg"}, {336, u"sRelay1.svg"}, {340, u"sSoleno0.svg"},
    {341, u"sSoleno1.svg"}, {345, u"sMotor0.svg"}, {346, u"sMotor1.svg"}, {347, u"sMotor2.svg"},
    {348, u"sMotor3.svg"}, {349, u"sMotor4.svg"}, {350, u"sTemp0.svg"}, {351, u"sTemp1.svg"},
    {524, u"servo_180_0.svg"}, {525, u"servo_180_1.svg"}, {526, u"servo_180_2.svg"}, {527, u"servo_180_3.svg"},
    {528, u"servo_180_4.svg"}, {529, u"servo_180_5.svg"}, {530, u"servo_180_6.svg"}, {531, u"servo_180_7.svg"},
    {532, u"servo_180_8.svg"}, {533, u"servo_180_9.svg"}, {534, u"servo_180_10.svg"}, {535, u"servo_180_11.svg"},
    {536, u"servo_180_12.svg"}, {537, u"servo_180_13.svg"}, {538, u"servo_180_14.svg"}, {539, u"servo_180_15.svg"},
    {540, u"servo_180_16.svg"}, {541, u"servo_180_17.svg"}, {542, u"servo_180_18.svg"}, {543, u"servo_180_00.svg"},
    {544, u"servo_360_0.svg"}, {545, u"servo_360_1.svg"}, {546, u"servo_360_2.svg"}, {547, u"servo_360_3.svg"},
    {548, u"servo_360_4.svg"}, {549, u"servo_360_5.svg"}, {355, u"sLight0.svg"}, {356, u"sLight1.svg"},
    {360, u"sSound0.svg"}, {361, u"sSound1.svg"}, {365, u"sPos0.aff"}, {366, u"sPos1.aff"},
    {370, u"sVoltag0.aff"}, {371, u"sVoltag1.aff"}, {375, u"sLightS0.svg"}, {376, u"sLightS1.svg"},
    {380, u"sMicros0.svg"}, {381, u"sMicros1.svg"}, {385, u"sMagnet0.svg"}, {386, u"sMagnet1.svg"},
    {426, u"sTilt0.aff"}, {427, u"sTilt1.aff"}, {390, u"sBell0.aff"}, {391, u"sBell1.aff"},
    {392, u"sBell2.aff"}, {395, u"sSign0.aff"}, {428, u"sBuggy0.svg"}, {429, u"sBuggyF.svg"},
    {430, u"sBuggyR.svg"}, {431, u"sBuggySR.svg"}, {432, u"sBuggySL.svg"}, {433, u"sBuggyFR.svg"},
    {434, u"sBuggyFL.svg"}, {435, u"sBuggyRR.svg"}, {436, u"sBuggyRL.svg"}, {437, u"sgNOT0.aff"},
    {438, u"sgNOT1.aff"}, {439, u"sgAND0.aff"}, {440, u"sgAND1.aff"}, {441, u"sgOR0.aff"},
    {442, u"sgOR1.aff"}, {443, u"sgXOR0.aff"}, {444, u"sgXOR1.aff"}, {445, u"sgNAND0.aff"},
    {446, u"sgNAND1.aff"}, {447, u"sgNOR0.aff"}, {448, u"sgNOR1.aff"}, {449, u"sgXNOR0.aff"},
    {450, u"sgXNOR1.aff"}, {451, u"sgNIB0.aff"}, {452, u"sgNIB1.aff"}, {453, u"sPhdiode0.aff"},
    {454, u"sPhdiode1.aff"}, {455, u"sRECEIVE0.aff"}, {456, u"sRECEIVE1.aff"}, {457, u"sULTRAIN0.aff"},
    {458, u"sULTRAIN1.aff"}, {476, u"sULTRAIN2.aff"}, {477, u"sULTRAIN3.aff"}, {478, u"sULTRAIN4.aff"},
    {479, u"sULTRAIN5.aff"}, {480, u"sULTRAIN6.aff"}, {481, u"sULTRAIN7.aff"}, {482, u"sULTRAIN8.aff"},
    {459, u"sPIEZOIN0.aff"}, {460, u"sPIEZOIN1.aff"}, {474, u"sPIEZOIN2.aff"}, {475, u"sPIEZOIN3.aff"},
    {461, u"sLED0.svg"}, {462, u"sLED1.svg"}, {463, u"sTRANS0.aff"}, {464, u"sTRANS1.aff"},
    {465, u"sULTRAOP0.aff"}, {466, u"sULTRAOP1.aff"}, {483, u"sULTRAOP2.aff"}, {484, u"sULTRAOP3.aff"},
    {485, u"sULTRAOP4.aff"}, {486, u"sULTRAOP5.aff"}, {487, u"sULTRAOP6.aff"}, {488, u"sULTRAOP7.aff"},
    {489, u"sULTRAOP8.aff"}, {467, u"sPIEZOOP0.svg"}, {468, u"sPIEZOOP1.svg"}, {490, u"sPIEZOOP2.svg"},
    {491, u"sPIEZOOP3.svg"}, {469, u"sOUTPORT0.aff"}, {470, u"sOUTPORT1.aff"}, {471, u"sOUTPUT0.svg"},
    {472, u"sOUTPUT1.svg"}, {473, u"mCalc.svg"}, {516, u"mSetter.svg"}, {492, u"sINPORT0.aff"},
    {493, u"sINPORT1.aff"}, {494, u"sINPUT0.svg"}, {495, u"sINPUT1.svg"}, {26006, u"qvrBOX.png"},
    {496, u"smbCOMPASS0.svg"}, {497, u"smbCOMPASS1.svg"}, {498, u"smbACCELERATION0.svg"}, {499, u"smbACCELERATION1.svg"},
    {500, u"smbTILTLEVEL0.svg"}, {501, u"smbTILTLEVEL1.svg"}, {502, u"smbLEDs0.png"}, {503, u"smbLEDs1.png"},
    {514, u"smbButton0.svg"}, {515, u"smbButton1.svg"}, {504, u"sINPUT0.aff"}, {505, u"sINPUT1.aff"},
    {506, u"sOUTPUT0.aff"}, {507, u"sOUTPUT1.aff"}, {508, u"sPot0.svg"}, {509, u"sPot1.svg"},
    {599, u"sMoisture0.svg"}, {600, u"sMoisture1.svg"}, {510, u"sPIEZOOP0.svg"}, {511, u"sPIEZOOP1.svg"},
    {512, u"sPIEZOOP2.svg"}, {513, u"sPIEZOOP3.svg"}, {552, u"sUserButton00.svg"}, {553, u"sUserButton01.svg"},
    {554, u"sUserButton10.svg"}, {555, u"sUserButton11.svg"}, {556, u"sUserButton20.svg"}, {557, u"sUserButton21.svg"},
    {558, u"sUserButton30.svg"}, {559, u"sUserButton31.svg"}, {560, u"sUserButton40.svg"}, {561, u"sUserButton41.svg"},
    {562, u"sUserButton50.svg"}, {563, u"sUserButton51.svg"}, {564, u"sUserButton60.svg"}, {565, u"sUserButton61.svg"},
    {566, u"sUserButton70.svg"}, {567, u"sUserButton71.svg"}, {568, u"sGestureFaceUp0.svg"}, {570, u"sGestureFaceDown0.svg"},
    {572, u"sGestureStandingUp0.svg"}, {574, u"sGestureInverted0.svg"}, {576, u"sGestureTiltedLeft0.svg"}, {578, u"sGestureTiltedRight0.svg"},
    {580, u"sGestureShaken0.svg"}, {584, u"sGestureFreefall0.svg"}, {586, u"sGesture3g0.svg"}, {588, u"sGesture6g0.svg"},
    {590, u"sGesture8g0.svg"}, {569, u"sGestureFaceUp1.svg"}, {571, u"sGestureFaceDown1.svg"}, {573, u"sGestureStandingUp1.svg"},
    {575, u"sGestureInverted1.svg"}, {577, u"sGestureTiltedLeft1.svg"}, {579, u"sGestureTiltedRight1.svg"}, {581, u"sGestureShaken1.svg"},
    {585, u"sGestureFreefall1.svg"}, {587, u"sGesture3g1.svg"}, {589, u"sGesture6g1.svg"}, {591, u"sGesture8g1.svg"},
    {598, u"sGesture.svg"}, {582, u"sGestureShaken2.svg"}, {583, u"sGestureShaken3.svg"}, {592, u"sUSDistance0.svg"},
    {593, u"sUSDistance1.svg"}, {594, u"sMRadioTX0.svg"}, {595, u"sMRadioTX1.svg"}, {596, u"sMRadioRX0.svg"},
    {597, u"sMRadioRX1.svg"},
};

fs::path ProgramFolder() {
  const char* dir = std::getenv("KORVANE_PROGRAM_DIR");
  return dir ? fs::path(dir) : fs::path("../../build/test/bin");
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string Utf8(const char16_t* s) {
  std::string out;
  for (; *s; ++s) out += static_cast<char>(*s);  // the names are ASCII
  return out;
}

// Every file under the program folder by its lower-case relative path.
const std::map<std::string, fs::path>& Files() {
  static const std::map<std::string, fs::path> files = [] {
    std::map<std::string, fs::path> m;
    for (const auto& e : fs::recursive_directory_iterator(ProgramFolder()))
      if (e.is_regular_file())
        m[Lower(fs::relative(e.path(), ProgramFolder()).generic_string())] = e.path();
    return m;
  }();
  return files;
}

const fs::path* Find(const std::string& relative) {
  auto it = Files().find(Lower(relative));
  return it == Files().end() ? nullptr : &it->second;
}

class Pictures : public ::testing::Test {
 protected:
  void SetUp() override { CxxRegisterPersistentClasses({&CaaOfferMediaClasses}); }
  void TearDown() override { CxxUnregisterPersistentClasses(); }
};

// A surface of the given size, white, with the picture drawn over it by its own format.
cairo_surface_t* DrawnByUs(const fs::path& file, int w, int h) {
  CxxFileSpec spec;
  spec.SetPath(AaSystemPath(file.string()).c_str());
  CaaMedia* item = CaaMedia::NewFromFile(spec, true, false);
  if (!item || !item->GetFormat()) {
    delete item;
    return nullptr;
  }
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
  HDC hdc = GdiCreateSurfaceDC(surface, 96, 0);
  CaaDC dc(hdc);
  dc.FillRect(RECT{0, 0, w, h}, RGB(255, 255, 255));
  const bool drawn = item->GetFormat()->Draw(dc, RECT{0, 0, w, h}, false, false);
  GdiFlush();
  DeleteDC(hdc);
  delete item;
  cairo_surface_flush(surface);
  if (!drawn) {
    cairo_surface_destroy(surface);
    return nullptr;
  }
  return surface;
}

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
  for (const ResourceName& r : kResourceNames) {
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
    for (const ResourceName& r : kResourceNames)
      if (r.id == id) {
        out = r.name;
        return true;
      }
    out = u"";
    return false;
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

}  // namespace
