/*
 * Checks the option record CcdOptionData: its defaults, comparison and flag presets, and its two
 * stored forms, the profile and the archive. Tests without a fixture work on records in memory;
 * those built on OptionProfile get a settings file in a temporary folder of their own. Archive
 * tests go through Store and Load, and those for older documents first put a FixedSchema in place
 * to answer the reader's question about the schema. Both stored forms list flags in the order of
 * StoredFlag, and flags outside that order come back as preset 1 has them. The profile path, the
 * application's record and the schema service are shared by the process, so changes to them are
 * undone afterwards.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/persist/archive_schema.h"
#include "base/persist/memory_archive.h"
#include "platform/profile.h"
#include "shell/forwarders/app_forwarders.h"
#include "shell/options/option_data.h"

namespace {

// Tests that write single keys must use the section that ReadProfile and WriteProfile use, or the
// record would not see them.
constexpr const char16_t* kSection = u"Options";

// A profile file of the test's own, and the application's option record restored after.
class OptionProfile : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "korvane-shell-XXXXXX").string();
    // mkdtemp replaces the six X characters in place, so it needs the string's own writable buffer
    // and not a constant.
    m_folder = ::mkdtemp(pattern.data());
    // The old path has to be fetched before SetPath replaces it, because TearDown puts it back.
    m_previousPath = PlatProfile::Path();
    PlatProfile::SetPath((m_folder / "settings.ini").string());
    // This is a copy of the whole record, not a pointer to it, so a test may overwrite the
    // application's record freely.
    m_savedApp = *AppGetOptionData();
  }
  void TearDown() override {
    *AppGetOptionData() = m_savedApp;
    PlatProfile::SetPath(m_previousPath);
    // With an error code remove_all reports a failure instead of throwing, so a folder that can't
    // be deleted does not fail the test.
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
  }

  std::filesystem::path m_folder;
  std::string m_previousPath;
  CcdOptionData m_savedApp;
};

std::u16string Face(const CxxFontSpec& font) {
  return std::u16string(font.Font.lfFaceName);
}

// The flags of a preset, built from the level's ranges rather than from the class.
std::vector<int32_t> FlagsFromRanges(std::initializer_list<std::pair<int, int>> ranges) {
  // Both ends of a range count, so {54, 54} sets one flag, and a flag in no range stays 0. The
  // ranges must lie within 0 to 86, as they index the vector directly.
  std::vector<int32_t> flags(CcdOptionData::kFlagCount, 0);
  for (auto [first, last] : ranges)
    for (int i = first; i <= last; ++i) flags[i] = 1;
  return flags;
}

// Reads all flags through GetFlag into a vector, so that one comparison covers them and a failure
// prints the elements that differ.
std::vector<int32_t> FlagsOf(const CcdOptionData& data) {
  std::vector<int32_t> flags;
  for (int i = 0; i < CcdOptionData::kFlagCount; ++i) flags.push_back(data.GetFlag(i));
  return flags;
}

// Installs itself as the schema service for as long as it lives. The destructor sets the service
// to null and does not bring back an earlier one, so two of these must not overlap; in a loop each
// one ends with its round.
class FixedSchema final : public AppArchiveSchemaService {
 public:
  explicit FixedSchema(uint32_t schema) : m_schema(schema) { AppSetArchiveSchemaService(this); }
  ~FixedSchema() override { AppSetArchiveSchemaService(nullptr); }
  uint32_t GetArchiveSchema(const CxxArchive&) override { return m_schema; }

 private:
  uint32_t m_schema;
};

// Serialize serves both directions, which is why the record is not const here. No context is set,
// so the record is written without asking the schema service.
std::vector<uint8_t> Store(CcdOptionData& data) {
  CxxMemoryArchive out;
  data.Serialize(out);
  return out.GetBytes();
}

// A document archive: the schema service is asked only when there is a context.
void Load(CcdOptionData& data, const std::vector<uint8_t>& bytes) {
  CxxMemoryArchive in(bytes);
  // The address of any local will do as the context; it has to stay valid until Serialize returns.
  int document = 0;
  in.SetContext(&document);
  data.Serialize(in);
  // A reader that takes one flag too few or too many would stop at another position, even if the
  // fields a test looks at happened to be right.
  EXPECT_EQ(in.GetPosition(), bytes.size()) << "the whole record is read";
}

}  // namespace

TEST(OptionData, NewRecordHoldsTheDefaults) {
  CcdOptionData data;
  EXPECT_EQ(data.m_formatWord, 1);
  EXPECT_EQ(Face(data.m_instructionFont), u"Arial");
  EXPECT_EQ(data.m_instructionFont.Size, 120);
  // 400 is the normal weight of a LOGFONT, FW_NORMAL.
  EXPECT_EQ(data.m_instructionFont.Font.lfWeight, 400);
  EXPECT_EQ(Face(data.m_captionFont), u"Arial");
  EXPECT_EQ(data.m_captionFont.Size, 80);
  EXPECT_EQ(data.m_whileDelta, 0);
  EXPECT_EQ(data.m_sceneLinkColour, 0x02000000u);
  EXPECT_EQ(data.m_construction, 0);
  EXPECT_EQ(data.m_decimalPlaces, 0);
  EXPECT_EQ(data.m_toolBarSize, 2);
  EXPECT_EQ(data.m_startupNew, 1);
  EXPECT_EQ(data.m_createMyDocs, 1);
  EXPECT_EQ(data.m_systemTooltips, 1);
  EXPECT_EQ(data.m_signalLanguage, 2);
  EXPECT_EQ(data.m_radioGroup, 1);
  EXPECT_EQ(data.m_radioSender, 1);
  // Other tests build on this: a fresh record serves them as the expected state with preset 1
  // flags.
  EXPECT_TRUE(data.IsPreset1());
}

// Each row changes a single field of a fresh copy, so a failure names the field that SameAs
// overlooks. A field added to the comparison needs a row of its own here.
TEST(OptionData, SameAsSeesAChangeInEachField) {
  const CcdOptionData original;
  struct Change {
    const char* field;
    void (*apply)(CcdOptionData&);
  };
  // The changes are relative to the current value, by adding or flipping bits, so they make a
  // difference whatever the default is. For the face, 'A' ^ 1 gives '@'; flag 40 is 0 in preset 1
  // and becomes 1.
  const Change changes[] = {
      {"format word", [](CcdOptionData& d) { d.m_formatWord = 2; }},
      {"instruction font", [](CcdOptionData& d) { d.m_instructionFont.Size += 10; }},
      {"caption font face", [](CcdOptionData& d) { d.m_captionFont.Font.lfFaceName[0] ^= 1; }},
      {"while delta", [](CcdOptionData& d) { d.m_whileDelta += 1; }},
      {"scene link colour", [](CcdOptionData& d) { d.m_sceneLinkColour ^= 0xFF; }},
      {"construction", [](CcdOptionData& d) { d.m_construction ^= 1; }},
      {"decimal places", [](CcdOptionData& d) { d.m_decimalPlaces += 1; }},
      {"tool bar size", [](CcdOptionData& d) { d.m_toolBarSize += 1; }},
      {"startup new", [](CcdOptionData& d) { d.m_startupNew ^= 1; }},
      {"create my documents", [](CcdOptionData& d) { d.m_createMyDocs ^= 1; }},
      {"system tooltips", [](CcdOptionData& d) { d.m_systemTooltips ^= 1; }},
      {"signal language", [](CcdOptionData& d) { d.m_signalLanguage ^= 1; }},
      {"radio group", [](CcdOptionData& d) { d.m_radioGroup += 1; }},
      {"radio sender", [](CcdOptionData& d) { d.m_radioSender += 1; }},
      {"a flag", [](CcdOptionData& d) { d.SetFlag(40, d.GetFlag(40) ? 0 : 1); }},
  };
  for (const Change& c : changes) {
    CcdOptionData changed = original;
    // The copy must start out equal, or the inequality below would prove nothing about the change.
    EXPECT_TRUE(changed.SameAs(original)) << c.field;
    c.apply(changed);
    EXPECT_FALSE(changed.SameAs(original)) << c.field;
    // The comparison has to give the same answer from either side.
    EXPECT_FALSE(original.SameAs(changed)) << c.field;
  }
}

// The two startup fields are moved off their default of 1 and must stay at 0. The radio group,
// moved to 9, and the preset 3 flags show that the other settings are really reset.
TEST(OptionData, SetDefaultsLeavesStartupChoicesAlone) {
  CcdOptionData data;
  data.m_startupNew = 0;
  data.m_createMyDocs = 0;
  data.m_radioGroup = 9;
  data.SetPreset3();
  data.SetDefaults();
  EXPECT_EQ(data.m_startupNew, 0);
  EXPECT_EQ(data.m_createMyDocs, 0);
  EXPECT_EQ(data.m_radioGroup, 1);
  EXPECT_TRUE(data.IsPreset1());
}

TEST(OptionData, PresetsSetTheFlagsOfTheirLevel) {
  struct Case {
    const char* name;
    // A pointer to a member function lets the loop run each preset method on a new record.
    void (CcdOptionData::*apply)();
    std::vector<int32_t> flags;
  };
  const Case cases[] = {
      {"Advanced", &CcdOptionData::SetPreset1,
       FlagsFromRanges({{1, 34}, {45, 64}, {66, 78}, {80, 86}})},
      {"Intermediate", &CcdOptionData::SetPreset2,
       FlagsFromRanges({{1, 5}, {7, 8}, {12, 34}, {54, 54}, {58, 58}, {68, 77}, {80, 86}})},
      {"Junior", &CcdOptionData::SetPreset3,
       FlagsFromRanges({{1, 4}, {7, 8}, {12, 15}, {22, 24}, {27, 33}, {68, 77}, {80, 86}})},
  };
  for (const auto& c : cases) {
    CcdOptionData data;
    // Flags 0 and 65 belong to none of the three presets, so either one left at 1 would show in
    // the comparison.
    data.SetFlag(0, 1);  // presets start from all clear
    data.SetFlag(65, 1);
    (data.*c.apply)();
    EXPECT_EQ(FlagsOf(data), c.flags) << c.name;
  }
  CcdOptionData data;
  data.SetPreset2();
  EXPECT_FALSE(data.IsPreset1());
  EXPECT_TRUE(data.IsPreset2());
  EXPECT_FALSE(data.IsPreset3());
  data.SetPreset3();
  EXPECT_TRUE(data.IsPreset3());
  // Flag 86 is part of preset 3. Clearing that one flag is enough to end the match, so a preset is
  // recognised by an exact fit.
  data.SetFlag(86, 0);
  EXPECT_FALSE(data.IsPreset3());
}

// A new record has preset 1, where flags 45 to 64 are all 1. Clearing 45 therefore has a visible
// effect on 46 to 53, while 54 shows where the carrying stops.
TEST(OptionData, LogicGatesFlagCarriesTheGateFlags) {
  CcdOptionData data;
  data.SetFlag(45, 0);
  for (int i = 45; i <= 53; ++i) EXPECT_EQ(data.GetFlag(i), 0) << i;
  EXPECT_EQ(data.GetFlag(54), 1);
  data.SetFlag(47, 1);
  EXPECT_EQ(data.GetFlag(47), 1);
  EXPECT_EQ(data.GetFlag(48), 0) << "only flag 45 carries the others";
  // 87 and -1 lie just past either end of the valid indexes; the copy shows that neither call
  // touches a flag.
  CcdOptionData before = data;
  data.SetFlag(87, 1);
  data.SetFlag(-1, 1);
  EXPECT_TRUE(data.SameFlags(before)) << "indexes outside 0-86 change nothing";
}

// StoredFlag turns a position in the stored list into a flag number. The list is not sorted: flag
// 13 comes at position 48, and 34 comes before 33. It is part of the file format, so another order
// would give stored settings to the wrong flags.
TEST(OptionData, StoredOrderListsSixtyFiveFlagsWithSeventySixTwice) {
  EXPECT_EQ(CcdOptionData::StoredFlag(0), 0);
  EXPECT_EQ(CcdOptionData::StoredFlag(12), 12);
  EXPECT_EQ(CcdOptionData::StoredFlag(13), 14);
  EXPECT_EQ(CcdOptionData::StoredFlag(32), 34);
  EXPECT_EQ(CcdOptionData::StoredFlag(33), 33);
  EXPECT_EQ(CcdOptionData::StoredFlag(34), 45);
  EXPECT_EQ(CcdOptionData::StoredFlag(44), 64);
  EXPECT_EQ(CcdOptionData::StoredFlag(45), 63);
  EXPECT_EQ(CcdOptionData::StoredFlag(48), 13);
  // Positions 57 and 63 both name flag 76, so the 65 positions cover 64 different flags.
  EXPECT_EQ(CcdOptionData::StoredFlag(57), 76);
  EXPECT_EQ(CcdOptionData::StoredFlag(63), 76);
  EXPECT_EQ(CcdOptionData::StoredFlag(64), 86);
  // The positions end at 64; one past the end gives -1 instead of a flag.
  EXPECT_EQ(CcdOptionData::StoredFlag(65), -1);
}

// Every value set here differs from the default of a new record, so a key that is not written or
// not read shows up as the default.
TEST_F(OptionProfile, WrittenOptionsReadBackTheSame) {
  CcdOptionData written;
  written.m_captionFont.Size = 100;
  written.m_instructionFont.Size = 140;
  written.m_whileDelta = 250;
  written.m_sceneLinkColour = 0x02FFFFFF;
  written.m_decimalPlaces = 2;
  written.m_signalLanguage = 1;
  written.m_toolBarSize = 4;
  written.m_systemTooltips = 0;
  written.m_startupNew = 0;
  written.m_createMyDocs = 0;
  written.m_radioGroup = 200;
  written.m_radioSender = 0;
  written.SetPreset2();
  written.SetFlag(0, 1);
  written.WriteProfile();

  CcdOptionData read;
  read.ReadProfile();
  EXPECT_EQ(read.m_captionFont.Size, 100);
  EXPECT_EQ(read.m_instructionFont.Size, 140);
  EXPECT_EQ(read.m_whileDelta, 250);
  EXPECT_EQ(read.m_sceneLinkColour, 0x02FFFFFFu);
  EXPECT_EQ(read.m_decimalPlaces, 2);
  EXPECT_EQ(read.m_signalLanguage, 1);
  EXPECT_EQ(read.m_toolBarSize, 4);
  EXPECT_EQ(read.m_systemTooltips, 0);
  EXPECT_EQ(read.m_startupNew, 0);
  EXPECT_EQ(read.m_createMyDocs, 0);
  EXPECT_EQ(read.m_radioGroup, 200);
  EXPECT_EQ(read.m_radioSender, 0);
  // Flags 35-44, 46-53 (after 45), 65, 79 and 83-85 are never stored: preset 1 values.
  CcdOptionData expected;
  // Starts from preset 1 and takes over just the flags that have a position. Flag 45 is 0 in
  // preset 2, and setting it here also clears 46 to 53, as reading does.
  for (int p = 0; p < CcdOptionData::kStoredCount; ++p) {
    int flag = CcdOptionData::StoredFlag(p);
    expected.SetFlag(flag, written.GetFlag(flag));
  }
  EXPECT_EQ(FlagsOf(read), FlagsOf(expected));
  // Flag 0 is 1 in no preset, and flag 6 is 1 in preset 1 but not in preset 2, so both values must
  // have come from the profile.
  EXPECT_EQ(read.GetFlag(0), 1);
  EXPECT_EQ(read.GetFlag(6), 0);
}

TEST_F(OptionProfile, CreateTextHasOneCharacterPerStoredFlag) {
  CcdOptionData data;
  data.SetPreset3();
  data.WriteProfile();
  std::u16string create = PlatProfile::GetString(kSection, u"Create", u"");
  // The loop below indexes the text by position, so a shorter one has to end the test here.
  ASSERT_EQ(create.size(), 65u);
  for (int p = 0; p < 65; ++p)
    EXPECT_EQ(create[p], data.GetFlag(CcdOptionData::StoredFlag(p)) ? u'1' : u'0') << p;
  // Position 0 stands for flag 0, which preset 3 leaves clear; flags 1 to 4 follow and are set.
  EXPECT_EQ(create.substr(0, 5), u"01111");
}

// The text "10" reaches flags 0 and 1. The record held preset 3 before, yet the other flags end up
// at preset 1, so reading does not build on what the record had.
TEST_F(OptionProfile, ShortCreateTextLeavesTheRestAtPresetOne) {
  PlatProfile::WriteString(kSection, u"Create", u"10");
  CcdOptionData data;
  data.SetPreset3();
  data.ReadProfile();
  CcdOptionData expected;
  expected.SetFlag(0, 1);
  expected.SetFlag(1, 0);
  EXPECT_EQ(FlagsOf(data), FlagsOf(expected));
}

// The value does reach the profile as 1, but ReadProfile does not take it over.
TEST_F(OptionProfile, ConstructionIsOffAfterEveryStart) {
  CcdOptionData data;
  data.m_construction = 1;
  data.WriteProfile();
  EXPECT_EQ(PlatProfile::GetInt(kSection, u"Construction", 0), 1);
  CcdOptionData read;
  read.ReadProfile();
  EXPECT_EQ(read.m_construction, 0);
}

// With SignalLanguage missing, SignalOnOff 0 gives language 0. Any other value turns a current 0
// into 2 and leaves 1 as it is, and 5 counts like 1. With both keys missing the current value
// stays.
TEST_F(OptionProfile, OlderSignalKeyDecidesWhenTheNewOneIsMissing) {
  struct Case {
    int32_t onOff;    // -1: absent
    int32_t current;  // signal language before reading
    int32_t expected;
  };
  const Case cases[] = {
      {0, 2, 0}, {1, 0, 2}, {1, 1, 1}, {5, 0, 2}, {-1, 0, 0}, {-1, 2, 2},
  };
  for (const auto& c : cases) {
    // The cases with -1 rely on SignalOnOff being gone, although the case before them wrote 5.
    PlatProfile::Remove(kSection, u"");
    if (c.onOff >= 0) PlatProfile::WriteInt(kSection, u"SignalOnOff", c.onOff);
    CcdOptionData data;
    data.m_signalLanguage = c.current;
    data.ReadProfile();
    EXPECT_EQ(data.m_signalLanguage, c.expected) << c.onOff << " " << c.current;
  }
  // Here the keys disagree: SignalOnOff alone would give 0, so the 1 must come from
  // SignalLanguage.
  PlatProfile::WriteInt(kSection, u"SignalOnOff", 0);
  PlatProfile::WriteInt(kSection, u"SignalLanguage", 1);
  CcdOptionData data;
  data.ReadProfile();
  EXPECT_EQ(data.m_signalLanguage, 1) << "the newer key wins";
}

// With FontSize alone in the section, its 110 replaces the default caption size of 80. Once a
// record has been written, its own size of 90 is what the next read finds.
TEST_F(OptionProfile, CaptionFontComesFromTheOlderKeysUnlessTheNewOneIsThere) {
  PlatProfile::WriteInt(kSection, u"FontSize", 110);
  CcdOptionData data;
  data.ReadProfile();
  EXPECT_EQ(data.m_captionFont.Size, 110);
  CcdOptionData newer;
  newer.m_captionFont.Size = 90;
  newer.WriteProfile();
  CcdOptionData read;
  read.ReadProfile();
  EXPECT_EQ(read.m_captionFont.Size, 90);
}

// A value out of range moves to the nearest limit and is not replaced by the default: 256 becomes
// 255 for the radio group, not 1. Rows with values inside the range, such as 1500 and 42, show
// that those pass unchanged.
TEST_F(OptionProfile, ProfileValuesOutsideTheirRangesAreClamped) {
  struct Case {
    const char16_t* key;
    int32_t stored;
    int32_t CcdOptionData::*field;
    int32_t expected;
  };
  const Case cases[] = {
      {u"WhileDelta", -5, &CcdOptionData::m_whileDelta, 0},
      {u"WhileDelta", 2100000000, &CcdOptionData::m_whileDelta, 2000000000},
      {u"WhileDelta", 1500, &CcdOptionData::m_whileDelta, 1500},
      {u"DecimalPlaces", 7, &CcdOptionData::m_decimalPlaces, 3},
      {u"DecimalPlaces", -1, &CcdOptionData::m_decimalPlaces, 0},
      {u"DecimalPlaces", 3, &CcdOptionData::m_decimalPlaces, 3},
      {u"LargeToolBars", 6, &CcdOptionData::m_toolBarSize, 5},
      {u"LargeToolBars", -2, &CcdOptionData::m_toolBarSize, 0},
      {u"SignalLanguage", 9, &CcdOptionData::m_signalLanguage, 2},
      {u"SignalLanguage", -4, &CcdOptionData::m_signalLanguage, 0},
      {u"RadioGroup", 256, &CcdOptionData::m_radioGroup, 255},
      {u"RadioGroup", -1, &CcdOptionData::m_radioGroup, 0},
      {u"RadioGroup", 42, &CcdOptionData::m_radioGroup, 42},
  };
  for (const auto& c : cases) {
    PlatProfile::Remove(kSection, u"");
    PlatProfile::WriteInt(kSection, c.key, c.stored);
    CcdOptionData data;
    data.ReadProfile();
    // The label is the first three characters of the key, narrowed one by one, so a key needs at
    // least three, all ASCII.
    EXPECT_EQ(data.*c.field, c.expected) << std::string(c.key, c.key + 3) << " " << c.stored;
  }
}

TEST_F(OptionProfile, ArchivedRecordKeepsItsOwnFieldsAndTakesTheRestFromTheApplication) {
  CcdOptionData& app = *AppGetOptionData();
  // Starts from the defaults so that the expected values do not depend on what the process had set
  // before; the fixture restores the old record.
  app = CcdOptionData();
  app.m_radioGroup = 77;
  app.m_toolBarSize = 5;
  app.m_signalLanguage = 0;

  CcdOptionData written;
  written.m_formatWord = 1;
  written.m_captionFont.Size = 130;
  written.m_whileDelta = 400;
  written.m_sceneLinkColour = 0x02FFFFFF;
  written.m_decimalPlaces = 3;
  written.m_construction = 1;
  // These fields differ between the written record and the application's, 3 against 77 here, so
  // the result tells which of the two it came from.
  written.m_radioGroup = 3;
  written.m_systemTooltips = 0;
  written.SetPreset2();
  written.SetFlag(40, 1);  // never stored
  std::vector<uint8_t> bytes = Store(written);
  // int32 word, font, 4 × int32, u16, int32, font, count byte, 65 flags, int32.
  EXPECT_EQ(bytes[0], 1);

  CcdOptionData read;
  Load(read, bytes);
  EXPECT_EQ(read.m_captionFont.Size, 130);
  EXPECT_EQ(read.m_whileDelta, 400);
  EXPECT_EQ(read.m_sceneLinkColour, 0x02FFFFFFu);
  EXPECT_EQ(read.m_decimalPlaces, 3);
  EXPECT_EQ(read.m_radioGroup, 77);
  EXPECT_EQ(read.m_toolBarSize, 5);
  EXPECT_EQ(read.m_signalLanguage, 0);
  EXPECT_EQ(read.m_construction, app.m_construction);
  // The written record has 0 and the application's has 1, so reading must not keep the archived
  // value.
  EXPECT_EQ(read.m_systemTooltips, app.m_systemTooltips);
  EXPECT_EQ(read.GetFlag(40), 0) << "unstored flags come back at preset 1";
  // Flags 6 and 55 are 1 in preset 1 and 0 in preset 2, so they show that the archived flags were
  // applied.
  EXPECT_EQ(read.GetFlag(6), 0);
  EXPECT_EQ(read.GetFlag(54), 1);
  EXPECT_EQ(read.GetFlag(55), 0);

  std::vector<uint8_t> again = Store(read);
  EXPECT_EQ(again.size(), bytes.size());
}

namespace {

// A record as an older document stores it: the flags of the first `count` positions
// without a count byte.
std::vector<uint8_t> OlderRecord(int32_t count, int32_t flagValue) {
  // The fields must be put in exactly the order in which Serialize reads them. As no count is
  // stored, the reader has to know the number of flags from the schema, and the last value lands
  // in the right place if both agree.
  CxxMemoryArchive out;
  CxxFontSpec font;
  out.PutInt(int32_t{1});
  font.SerializeFields(out);
  out.PutInt(int32_t{0});
  out.PutInt(int32_t{0x02000000});
  out.PutInt(int32_t{0});
  // Comes back as m_decimalPlaces; 1 is not the default, so the test can see that it was read.
  out.PutInt(int32_t{1});
  uint16_t language = 2;
  // Goes out as one item of two bytes, unlike its int32 neighbours.
  out.WriteSwapped(&language, sizeof language, 1);
  out.PutInt(int32_t{2});
  font.SerializeFields(out);
  for (int i = 0; i < count; ++i) out.PutInt(flagValue);
  out.PutInt(int32_t{1});
  return out.GetBytes();
}

}  // namespace

TEST_F(OptionProfile, OlderDocumentsStoreFewerFlags) {
  struct Case {
    uint32_t schema;
    int32_t count;
    int32_t flag33;
    int32_t flag45;
  };
  // Flags all 0 in the file: what was stored reads 0, the rest stays at preset 1.
  const Case cases[] = {{108, 33, 1, 1}, {109, 34, 0, 1}, {114, 35, 0, 0}};
  // 33 flags fill positions 0 to 32 and end with flag 34. The 34th adds flag 33, and the 35th adds
  // flag 45, which takes 46 to 53 along; that is why flag 50 changes together with 45.
  for (const auto& c : cases) {
    FixedSchema schema(c.schema);
    CcdOptionData read;
    Load(read, OlderRecord(c.count, 0));
    EXPECT_EQ(read.GetFlag(1), 0) << c.schema;
    EXPECT_EQ(read.GetFlag(34), 0) << c.schema;
    EXPECT_EQ(read.GetFlag(33), c.flag33) << c.schema;
    EXPECT_EQ(read.GetFlag(45), c.flag45) << c.schema;
    EXPECT_EQ(read.GetFlag(50), c.flag45) << c.schema << " gate flags follow flag 45";
    EXPECT_EQ(read.GetFlag(54), 1) << c.schema;
    EXPECT_EQ(read.m_decimalPlaces, 1) << c.schema;
  }
}

// At schema 103 the record ends after the word, one font and four numbers. The flags of preset 3
// set beforehand must not survive: with none in the file, reading goes back to preset 1.
TEST_F(OptionProfile, OldestDocumentsHaveNoFlagsAtAll) {
  FixedSchema schema(103);
  CxxMemoryArchive out;
  CxxFontSpec font;
  out.PutInt(int32_t{1});
  font.SerializeFields(out);
  // The first number is read as m_whileDelta and the last as m_decimalPlaces.
  for (int32_t v : {10, 0x02FFFFFF, 0, 2}) out.PutInt(v);
  CcdOptionData read;
  read.SetPreset3();
  Load(read, out.GetBytes());
  EXPECT_EQ(read.m_whileDelta, 10);
  EXPECT_EQ(read.m_decimalPlaces, 2);
  EXPECT_TRUE(read.IsPreset1());
}

TEST_F(OptionProfile, SurplusArchivedFlagsAreReadAndDropped) {
  CcdOptionData written;
  std::vector<uint8_t> bytes = Store(written);
  // Patch the count byte to 67 and add two more int32 values before the tooltip word.
  size_t tooltips = bytes.size() - 4;
  // Counts back from the end: the tooltip word takes the last 4 bytes, the flags 65 * 4 = 260
  // before it, and the count byte stands just ahead of those.
  size_t countAt = tooltips - 65 * 4 - 1;
  // Confirms that the arithmetic hit the count byte before it is overwritten.
  ASSERT_EQ(bytes[countAt], 65);
  bytes[countAt] = 67;
  // Eight bytes make two more flag values, neither of them 0 or 1. They go behind the 65 real
  // ones, so the count byte keeps its place and the tooltip word stays last.
  bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(tooltips), 8, uint8_t{0xAB});
  CcdOptionData read;
  Load(read, bytes);
  EXPECT_TRUE(read.IsPreset1());
}
