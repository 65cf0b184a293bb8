/*
 * Checks the font record CxxFontSpec in the forms it takes: one-line text, description, profile
 * entries, archive bytes and a device font. Many cases parse a text, put the spec through one form
 * and compare what TextOf gives, so they lean on ParseText and FormatText. The default face and
 * text are shared by the whole process, which is why the fixture swaps the family probe and resets
 * the defaults around each test. The device tests also need a registered font file and a fixed
 * screen resolution.
 */
#include "base/files/font_spec.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "base/app/global.h"
#include "base/persist/archive_error.h"
#include "base/persist/class_registry.h"
#include "base/persist/memory_archive.h"
#include "base/tests/test_folder.h"
#include "base/tests/test_string_table.h"
#include "platform/gdi/gdi.h"
#include "platform/profile.h"

#include <cairo.h>

namespace {

// The default face is decided once per process; each test decides it afresh.
class FontSpecTest : public ::testing::Test {
 protected:
  void SetUp() override { UseFamilies(true); }
  void TearDown() override {
    CxxFontSpecSetFamilyProbe(nullptr);
    CxxFontSpecResetDefaults();
  }
  static void UseFamilies(bool tahoma) {
    // The unary + turns each lambda into a plain function pointer, so both branches have one type.
    // The reset after it makes the next use of the default face ask the new probe.
    CxxFontSpecSetFamilyProbe(
        tahoma ? +[](const char16_t* f) { return std::u16string(f) == u"Tahoma"; }
               : +[](const char16_t*) { return false; });
    CxxFontSpecResetDefaults();
  }
};

std::u16string TextOf(const CxxFontSpec& spec) {
  CxxTString text;
  spec.FormatText(text);
  return text.Std();
}

}  // namespace

TEST_F(FontSpecTest, FreshSpecTextNamesTahomaWhenInstalledElseArial) {
  EXPECT_EQ(TextOf(CxxFontSpec()), u"80,0,0,0,0,400,0,0,0,0,7,32,2,0,Tahoma");
  UseFamilies(false);
  EXPECT_EQ(TextOf(CxxFontSpec()), u"80,0,0,0,0,400,0,0,0,0,7,32,2,0,Arial");
}

TEST_F(FontSpecTest, ParsingTakesFourteenValuesAndTheFace) {
  struct Case {
    const char16_t* text;
    int32_t count;
    const char16_t* result;  // the text form afterwards
  };
  // Numbers read like C literals: 0x50 is 80 and 010 is octal 8. A value too large for its byte
  // wraps, 300 - 256 = 44, and a face is cut to 31 units. With fewer than 14 numbers the count
  // tells how far the parse came and the spec keeps its defaults: Arial in the place of the last
  // number gives 13, and a space before a comma stops after 1, while one after a comma is skipped.
  const Case cases[] = {
      {u"120,-16,0,0,0,700,1,0,0,0,7,32,2,0,Arial", 14,
       u"120,-16,0,0,0,700,1,0,0,0,7,32,2,0,Arial"},
      {u"100,0,0,0,0,400,0,0,0,0,7,32,2,0,", 14, u"100,0,0,0,0,400,0,0,0,0,7,32,2,0,"},
      {u"100,0,0,0,0,400,0,0,0,0,7,32,2,0,ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", 14,
       u"100,0,0,0,0,400,0,0,0,0,7,32,2,0,ABCDEFGHIJKLMNOPQRSTUVWXYZ01234"},
      {u"100,0,0,0,0,400,0,0,0,0,7,32,2,Arial", 13, u"80,0,0,0,0,400,0,0,0,0,7,32,2,0,Tahoma"},
      {u"80,0,0,0,0,400,300,0,0,0,7,32,2,0,Arial", 14, u"80,0,0,0,0,400,44,0,0,0,7,32,2,0,Arial"},
      {u"0x50,0,0,0,0,400,0,0,0,0,7,32,2,0,Arial", 14, u"80,0,0,0,0,400,0,0,0,0,7,32,2,0,Arial"},
      {u"010, 0,0,0,0,400,0,0,0,0,7,32,2,0,Arial", 14, u"8,0,0,0,0,400,0,0,0,0,7,32,2,0,Arial"},
      {u"80 ,0,0,0,0,400,0,0,0,0,7,32,2,0,Arial", 1, u"80,0,0,0,0,400,0,0,0,0,7,32,2,0,Tahoma"},
      {u"", 0, u"80,0,0,0,0,400,0,0,0,0,7,32,2,0,Tahoma"},
  };
  for (const auto& c : cases) {
    CxxFontSpec spec;
    EXPECT_EQ(spec.ParseText(c.text), c.count) << std::string(c.text, c.text + 12);
    EXPECT_EQ(TextOf(spec), c.result);
  }
}

TEST_F(FontSpecTest, DescriptionReadsFaceStyleAndWholePoints) {
  TestStringTable table({{27191, u"Bold"}, {27192, u"Italic"}, {27193, u"pt"}});
  CxxGlobal global;
  struct Case {
    const char16_t* text;
    const char16_t* description;
  };
  // Whole points drop the remainder, 85 / 10 = 8, and a size of 0 is left out. Weights 700 and 900
  // both read as Bold. With an empty face the space before the size remains.
  const Case cases[] = {{u"80,0,0,0,0,400,0,0,0,0,7,32,2,0,Tahoma", u"Tahoma 8 pt"},
                        {u"120,0,0,0,0,700,1,0,0,0,7,32,2,0,Arial", u"Arial Bold Italic 12 pt"},
                        {u"85,0,0,0,0,400,0,0,0,0,7,32,2,0,Arial", u"Arial 8 pt"},
                        {u"0,0,0,0,0,900,0,0,0,0,7,32,2,0,Arial", u"Arial Bold"},
                        {u"100,0,0,0,0,400,0,0,0,0,7,32,2,0,", u" 10 pt"}};
  for (const auto& c : cases) {
    CxxFontSpec spec;
    ASSERT_EQ(spec.ParseText(c.text), 14);
    CxxTString out;
    spec.GetDescription(out);
    EXPECT_EQ(out.Std(), c.description);
  }
}

TEST_F(FontSpecTest, ZoomedHeightStaysBetweenOneAnd30000) {
  struct Case {
    int32_t size;
    double zoom;
    int32_t height;
  };
  // The height is size * zoom, rounded and held to the limits: 85 * 0.5 = 42.5 gives 43, and 0.8
  // gives 1. 80 * 1e300 does not fit an int32_t, so the limit must act before the conversion to a
  // whole number.
  const Case cases[] = {{80, 0.01, 1}, {80, 1000, 30000}, {80, 1.0, 80},    {85, 0.5, 43},
                        {80, 0.0, 1},  {-5, 1.0, 1},      {120, 1.25, 150}, {80, 1e300, 30000}};
  for (const auto& c : cases)
    EXPECT_EQ(CxxFontSpecScaledHeight(c.size, c.zoom), c.height) << c.size << " x " << c.zoom;
}

TEST_F(FontSpecTest, DefaultTextOfTheStringTableBecomesTheDefault) {
  TestStringTable table({{27238, u"90,0,0,0,0,400,0,0,0,0,7,32,2,0,Tahoma"}});
  CxxGlobal global;
  // Has to come before InitDefault: the table's text names Tahoma, which this probe denies, so the
  // face becomes Arial while the size 90 stays.
  UseFamilies(false);
  CxxFontSpec::InitDefault();
  EXPECT_EQ(CxxFontSpec::DefaultText().Std(), u"90,0,0,0,0,400,0,0,0,0,7,32,2,0,Arial");
  EXPECT_EQ(TextOf(CxxFontSpec()), u"90,0,0,0,0,400,0,0,0,0,7,32,2,0,Arial");
  CxxFontSpec spec;
  spec.ParseText(u"120,0,0,0,0,700,0,0,0,0,7,32,2,0,Arial");
  spec.SetDefault();
  EXPECT_EQ(spec.Size, 90);
}

TEST_F(FontSpecTest, ProfileHoldsTheOneLineFormAndTheOlderSplitForm) {
  TestFolder folder;
  // The profile path is one setting for the whole process, so it is kept here and put back at the
  // end.
  std::string previous = PlatProfile::Path();
  PlatProfile::SetPath(folder.Native("settings.ini").string());
  CxxFontSpec spec;
  spec.ParseText(u"120,0,0,0,0,700,0,0,0,0,7,32,2,0,Arial");
  spec.WriteProfile(u"Options", u"Font");
  EXPECT_EQ(PlatProfile::GetString(u"Options", u"Font", u""),
            u"120,0,0,0,0,700,0,0,0,0,7,32,2,0,Arial");
  CxxFontSpec read;
  read.ReadProfile(u"Options", u"Font");
  EXPECT_EQ(TextOf(read), u"120,0,0,0,0,700,0,0,0,0,7,32,2,0,Arial");
  CxxFontSpec unchanged;
  unchanged.ReadProfile(u"Options", u"Missing");
  EXPECT_EQ(TextOf(unchanged), TextOf(CxxFontSpec()));

  PlatProfile::WriteInt(u"Old", u"FontSize", 140);
  // The older form has the size in an entry of its own, so this text holds 13 numbers and the
  // face; 140 in front makes the usual 14.
  PlatProfile::WriteString(u"Old", u"FontText", u"0,0,0,0,400,1,0,0,0,7,32,2,0,Courier");
  CxxFontSpec split;
  split.ReadProfileSplit(u"Old", u"FontSize", u"FontText");
  EXPECT_EQ(TextOf(split), u"140,0,0,0,0,400,1,0,0,0,7,32,2,0,Courier");
  PlatProfile::WriteString(u"Old", u"Short", u"0,0,0,0,400,1");
  CxxFontSpec kept;
  // Six numbers are too few and NoSize has no entry, so the spec keeps its defaults.
  kept.ReadProfileSplit(u"Old", u"NoSize", u"Short");
  EXPECT_EQ(TextOf(kept), TextOf(CxxFontSpec()));
  PlatProfile::SetPath(previous);
}

TEST_F(FontSpecTest, ArchiveFormsRoundTrip) {
  CxxDynamicCreator<CxxFontSpec> creator("CxxFontSpec", 1, 1);
  CxxFontSpec spec;
  spec.ParseText(u"120,-16,1,2,3,700,1,1,1,0,7,32,2,34,Liberation Sans");
  CxxMemoryArchive out;
  spec.Serialize(out);
  spec.SerializeFields(out);
  CxxMemoryArchive in(out.GetBytes());
  CxxFontSpec a;
  CxxFontSpec b;
  // Both forms lie one after the other in the same bytes and must be read in the order written.
  // Ending exactly at the last byte shows that neither reads too much or too little.
  a.Serialize(in);
  b.SerializeFields(in);
  EXPECT_EQ(TextOf(a), TextOf(spec));
  EXPECT_EQ(TextOf(b), TextOf(spec));
  EXPECT_EQ(in.GetPosition(), out.GetBytes().size());
  // The fields form: six int32, eight bytes, then the face record.
  size_t fieldsStart = out.GetBytes().size() - (24 + 8 + 4 + 2 * 15);
  // The face record is 4 bytes and 15 two-byte units, 34 in all, so this form takes 66 bytes. It
  // starts with the size, low byte first.
  EXPECT_EQ(out.GetBytes()[fieldsStart], 120);
}

TEST_F(FontSpecTest, ArchivedTextThatDoesNotParseLeavesTheSpec) {
  CxxDynamicCreator<CxxFontSpec> creator("CxxFontSpec", 1, 1);
  CxxMemoryArchive out;
  // Writes the class record by hand, so that Serialize gets past it and meets a text without a
  // number.
  CxxFontSpec::VersionRecord(out);
  CxxTString(u"garbage").Write(out);
  CxxMemoryArchive in(out.GetBytes());
  CxxFontSpec spec;
  spec.ParseText(u"100,0,0,0,0,400,0,0,0,0,7,32,2,0,Arial");
  spec.Serialize(in);
  EXPECT_EQ(TextOf(spec), u"100,0,0,0,0,400,0,0,0,0,7,32,2,0,Arial");
}

namespace {

// The drawing layer's fonts at 96 dpi, with the pinned test font known to it.
class FontSpecDevice : public FontSpecTest {
 protected:
  // Runs once, before the suite's first test. The font file is found through the environment
  // variable or, without it, from the place of this source file.
  static void SetUpTestSuite() {
    const char* source = std::getenv("KORVANE_SOURCE_DIR");
    std::string root =
        source ? source : (std::filesystem::path(__FILE__).parent_path() / "../..").string();
    std::string font = root + "/platform/gdi/tests/data/DejaVuSans.ttf";
    ASSERT_EQ(AddFontResourceExA(font.c_str(), FR_PRIVATE, nullptr), 1);
    GdiSetScreenDpi(96);
  }
  static LOGFONTW RecordOf(HFONT font) {
    LOGFONTW record{};
    EXPECT_EQ(GetObjectW(font, sizeof record, &record), static_cast<int>(sizeof record));
    return record;
  }
};

}  // namespace

TEST_F(FontSpecDevice, InstalledFamiliesAreToldFromSubstitutes) {
  // SetUp has put in a probe that knows only Tahoma, so a true answer shows that this function
  // does not ask the probe. Case in the name does not matter.
  EXPECT_TRUE(CxxFontSpecFamilyInstalled(u"DejaVu Sans"));
  EXPECT_TRUE(CxxFontSpecFamilyInstalled(u"dejavu sans"));
  EXPECT_FALSE(CxxFontSpecFamilyInstalled(u"No Such Family Korvane"));
  EXPECT_FALSE(CxxFontSpecFamilyInstalled(u""));
}

TEST_F(FontSpecDevice, DeviceFontHeightFollowsSizeZoomAndResolution) {
  struct Case {
    int32_t size;
    double zoom;
    int dpi;
    int32_t height;
  };
  // The height is minus size * zoom * dpi / 720, rounded: 80 * 96 / 720 = 10.67 gives 11. At zoom
  // 1000 the scaled size is first held to 30000, and 30000 * 96 / 720 = 4000.
  const Case cases[] = {{120, 1.0, 96, -16},
                        {120, 2.0, 96, -32},
                        {80, 1.0, 96, -11},
                        {120, 1.0, 192, -32},
                        {80, 1000, 96, -4000}};
  for (const auto& c : cases) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4, 4);
    HDC dc = GdiCreateSurfaceDC(surface, c.dpi, 0);
    cairo_surface_destroy(surface);
    CxxFontSpec spec;
    spec.Size = c.size;
    HFONT font = nullptr;
    ASSERT_TRUE(spec.CreateFontScaled(font, dc, c.zoom));
    LOGFONTW record = RecordOf(font);
    EXPECT_EQ(record.lfHeight, c.height) << c.size << " x " << c.zoom << " at " << c.dpi;
    EXPECT_EQ(std::u16string(record.lfFaceName), std::u16string(spec.Font.lfFaceName));
    DeleteObject(font);
    DeleteDC(dc);
  }
  CxxFontSpec spec;
  spec.Size = 120;
  HFONT screen = nullptr;
  // Without a device context the screen's resolution counts, set to 96 for the suite: 120 * 96 /
  // 720 = 16.
  ASSERT_TRUE(spec.CreateFontScaled(screen, nullptr, 1.0));
  EXPECT_EQ(RecordOf(screen).lfHeight, -16);
  DeleteObject(screen);
}
