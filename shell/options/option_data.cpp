/*
 * Moves one set of user options between memory, the profile and archives, and sets or compares its
 * flags by preset. Both stores keep the flags in the sequence of kStoredOrder, so that table fixes
 * the meaning of saved data and existing positions must not shift. Each reading path applies
 * preset 1 first and then overwrites flags through SetFlag, so a flag the stored data lacks still
 * has a known value. A set loaded from an archive ends by taking the shared settings from
 * AppGetOptionData, so the application's record has to be filled before documents load.
 */
#include "shell/options/option_data.h"

#include <algorithm>

#include "base/persist/archive.h"
#include "base/persist/archive_schema.h"
#include "base/text/tstring.h"
#include "platform/profile.h"
#include "shell/forwarders/app_forwarders.h"

namespace {

constexpr const char16_t* kSection = u"Options";

// Flag numbers in the order the profile and the archive store them. Flag 76 stands
// twice (positions 57 and 63); the later one wins when reading.
constexpr int32_t kStoredOrder[CcdOptionData::kStoredCount] = {
    0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12,                          // 0-12
    14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32,  // 13-31
    34, 33, 45,                                                                  // 32-34
    54, 55, 56, 57, 58, 59, 60, 61, 62, 64, 63, 66, 67, 13,                      // 35-48
    68, 69, 70, 71, 72, 73, 74, 75, 76, 77, 78, 80, 81, 82, 76, 86};             // 49-64

// Positions of flags 33 and 45 in the stored order: where the older layouts stop.
constexpr int32_t kPositionOfFlag33 = 33;
constexpr int32_t kPositionOfFlag45 = 34;

// Zeroes the rest of the name after the five letters, so nothing of a longer earlier face name
// remains. Font fields other than size, weight and face name keep their values.
void SetArialFace(CxxFontSpec& font, int32_t size) {
  font.Size = size;
  font.Font.lfWeight = 400;
  const char16_t* face = u"Arial";
  size_t n = 0;
  for (; face[n]; ++n) font.Font.lfFaceName[n] = face[n];
  for (; n < std::size(font.Font.lfFaceName); ++n) font.Font.lfFaceName[n] = 0;
}

int32_t Clamp(int32_t value, int32_t low, int32_t high) {
  return std::clamp(value, low, high);
}

}  // namespace

// These two are set here because SetDefaults leaves them alone: a later reset to defaults keeps
// the user's start-up choices.
CcdOptionData::CcdOptionData() {
  m_startupNew = 1;
  m_createMyDocs = 1;
  SetDefaults();
}

// The copy constructor works through this too, so a new field must be added here as well as in
// SameAs.
CcdOptionData& CcdOptionData::operator=(const CcdOptionData& other) {
  if (this == &other) return *this;
  m_formatWord = other.m_formatWord;
  m_instructionFont = other.m_instructionFont;
  m_captionFont = other.m_captionFont;
  m_whileDelta = other.m_whileDelta;
  m_sceneLinkColour = other.m_sceneLinkColour;
  m_construction = other.m_construction;
  m_decimalPlaces = other.m_decimalPlaces;
  m_toolBarSize = other.m_toolBarSize;
  m_startupNew = other.m_startupNew;
  m_createMyDocs = other.m_createMyDocs;
  m_systemTooltips = other.m_systemTooltips;
  m_signalLanguage = other.m_signalLanguage;
  m_radioGroup = other.m_radioGroup;
  m_radioSender = other.m_radioSender;
  m_flags = other.m_flags;
  return *this;
}

// Fonts are compared by their formatted text, so a font difference that the text does not show
// counts as equal.
bool CcdOptionData::SameAs(const CcdOptionData& other) const {
  auto sameFont = [](const CxxFontSpec& a, const CxxFontSpec& b) {
    CxxTString first, second;
    a.FormatText(first);
    b.FormatText(second);
    return first == second;
  };
  return m_formatWord == other.m_formatWord && sameFont(m_instructionFont, other.m_instructionFont) &&
         sameFont(m_captionFont, other.m_captionFont) && m_whileDelta == other.m_whileDelta &&
         m_sceneLinkColour == other.m_sceneLinkColour && m_construction == other.m_construction &&
         m_decimalPlaces == other.m_decimalPlaces && m_toolBarSize == other.m_toolBarSize &&
         m_startupNew == other.m_startupNew && m_createMyDocs == other.m_createMyDocs &&
         m_systemTooltips == other.m_systemTooltips && m_signalLanguage == other.m_signalLanguage &&
         m_radioGroup == other.m_radioGroup && m_radioSender == other.m_radioSender &&
         m_flags == other.m_flags;
}

void CcdOptionData::SetDefaults() {
  SetArialFace(m_instructionFont, 120);
  SetArialFace(m_captionFont, 80);
  m_whileDelta = 0;
  m_formatWord = 1;
  m_construction = 0;
  m_decimalPlaces = 0;
  m_sceneLinkColour = 0x02000000;
  m_signalLanguage = 2;
  m_toolBarSize = 2;
  SetPreset1();
  m_systemTooltips = 1;
  m_radioGroup = 1;
  m_radioSender = 1;
}

// Both ends are included and nothing is checked: last may be at most 86. It only switches flags
// on, which is why the presets clear all flags first.
void CcdOptionData::SetRange(int32_t first, int32_t last) {
  for (int32_t i = first; i <= last; ++i) m_flags[i] = 1;
}

// Leaves flags 0, 35-44, 65 and 79 off. As the base for reading, its values also decide flags that
// are not stored, such as 83-85, which are 1 after every load.
void CcdOptionData::SetPreset1() {
  ClearFlags();
  SetRange(1, 34);
  SetRange(45, 64);
  SetRange(66, 78);
  SetRange(80, 86);
}

void CcdOptionData::SetPreset2() {
  ClearFlags();
  SetRange(1, 5);
  SetRange(7, 8);
  SetRange(12, 34);
  m_flags[54] = 1;
  m_flags[58] = 1;
  SetRange(68, 77);
  SetRange(80, 86);
}

void CcdOptionData::SetPreset3() {
  ClearFlags();
  SetRange(1, 4);
  SetRange(7, 8);
  SetRange(12, 15);
  SetRange(22, 24);
  SetRange(27, 33);
  SetRange(68, 77);
  SetRange(80, 86);
}

// Compares the flags alone, against a temporary set; fonts, colours and the other options have no
// say.
bool CcdOptionData::IsPreset1() const {
  CcdOptionData preset;
  preset.SetPreset1();
  return SameFlags(preset);
}

bool CcdOptionData::IsPreset2() const {
  CcdOptionData preset;
  preset.SetPreset2();
  return SameFlags(preset);
}

bool CcdOptionData::IsPreset3() const {
  CcdOptionData preset;
  preset.SetPreset3();
  return SameFlags(preset);
}

void CcdOptionData::SetFlag(int32_t index, int32_t value) {
  // The stored order has no places for 46-53, so this is how they come back on reading: a stored 0
  // for flag 45 clears 45-53. It works one way only; setting 46 leaves 45 as it was.
  if (index == 45)
    for (int32_t i = 46; i <= 53; ++i) m_flags[i] = value;
  if (index >= 0 && index < kFlagCount) m_flags[index] = value;
}

int32_t CcdOptionData::GetFlag(int32_t index) const {
  return index >= 0 && index < kFlagCount ? m_flags[index] : 0;
}

// Answers -1 for a position outside 0-64, which SetFlag ignores and GetFlag answers with 0.
int32_t CcdOptionData::StoredFlag(int32_t position) {
  return position >= 0 && position < kStoredCount ? kStoredOrder[position] : -1;
}

// Out-of-range values move to the nearest limit: a radio group of 300 becomes 255, and -1 decimal
// places become 0.
void CcdOptionData::ClampToRanges() {
  m_whileDelta = Clamp(m_whileDelta, 0, kMaxWhileDelta);
  m_decimalPlaces = Clamp(m_decimalPlaces, 0, kMaxDecimalPlaces);
  m_toolBarSize = Clamp(m_toolBarSize, 0, kMaxToolBarSize);
  m_signalLanguage = Clamp(m_signalLanguage, 0, kMaxSignalLanguage);
  m_radioGroup = Clamp(m_radioGroup, 0, kMaxRadioGroup);
}

// The format word is not written, and ReadProfile leaves it untouched.
void CcdOptionData::WriteProfile() const {
  m_captionFont.WriteProfile(kSection, u"FontCaption");
  m_instructionFont.WriteProfile(kSection, u"FontInstruction");
  PlatProfile::WriteInt(kSection, u"WhileDelta", m_whileDelta);
  PlatProfile::WriteInt(kSection, u"SceneLinkColour", static_cast<int32_t>(m_sceneLinkColour));
  PlatProfile::WriteInt(kSection, u"Construction", m_construction);
  PlatProfile::WriteInt(kSection, u"DecimalPlaces", m_decimalPlaces);
  PlatProfile::WriteInt(kSection, u"SignalLanguage", m_signalLanguage);
  PlatProfile::WriteInt(kSection, u"LargeToolBars", m_toolBarSize);
  PlatProfile::WriteInt(kSection, u"SystemTooltips", m_systemTooltips);
  PlatProfile::WriteInt(kSection, u"StartupNew", m_startupNew);
  PlatProfile::WriteInt(kSection, u"CreateMyDocs", m_createMyDocs);
  PlatProfile::WriteInt(kSection, u"RadioGroup", m_radioGroup);
  PlatProfile::WriteInt(kSection, u"RadioSender", m_radioSender);
  // One character per stored position, any nonzero flag as '1'. Position and flag number differ in
  // places: character 32 is flag 34 and character 48 is flag 13.
  std::u16string create;
  for (int32_t i = 0; i < kStoredCount; ++i) create += m_flags[kStoredOrder[i]] ? u'1' : u'0';
  PlatProfile::WriteString(kSection, u"Create", create);
}

// Each integer key falls back to the value the set already holds, except the signal language, so
// the caller decides the defaults by what it puts in beforehand.
void CcdOptionData::ReadProfile() {
  // The split size and face keys come first so that FontCaption, read after them, has the last
  // word.
  m_captionFont.ReadProfileSplit(kSection, u"FontSize", u"Font");
  m_captionFont.ReadProfile(kSection, u"FontCaption");
  m_instructionFont.ReadProfile(kSection, u"FontInstruction");
  m_whileDelta = PlatProfile::GetInt(kSection, u"WhileDelta", m_whileDelta);
  m_sceneLinkColour = static_cast<uint32_t>(
      PlatProfile::GetInt(kSection, u"SceneLinkColour", static_cast<int32_t>(m_sceneLinkColour)));
  m_construction = PlatProfile::GetInt(kSection, u"Construction", m_construction);
  m_decimalPlaces = PlatProfile::GetInt(kSection, u"DecimalPlaces", m_decimalPlaces);
  m_toolBarSize = PlatProfile::GetInt(kSection, u"LargeToolBars", m_toolBarSize);
  m_systemTooltips = PlatProfile::GetInt(kSection, u"SystemTooltips", m_systemTooltips);
  m_startupNew = PlatProfile::GetInt(kSection, u"StartupNew", m_startupNew);
  m_createMyDocs = PlatProfile::GetInt(kSection, u"CreateMyDocs", m_createMyDocs);
  m_radioGroup = PlatProfile::GetInt(kSection, u"RadioGroup", m_radioGroup);
  m_radioSender = PlatProfile::GetInt(kSection, u"RadioSender", m_radioSender);

  // 3 stands for "not stored": then the older on/off key decides.
  int32_t language = PlatProfile::GetInt(kSection, u"SignalLanguage", 3);
  if (language != 3) {
    m_signalLanguage = language;
  } else {
    // The fallback is built from the current language, so with neither key stored nothing changes.
    // A stored 1 turns a current 0 into 2 but leaves a current 1 alone.
    int32_t onOff = PlatProfile::GetInt(kSection, u"SignalOnOff", m_signalLanguage ? 1 : 0);
    if (onOff == 0)
      m_signalLanguage = 0;
    else if (m_signalLanguage == 0)
      m_signalLanguage = 2;
  }

  // Must precede the flags: a shorter string leaves the flags beyond its end at preset 1. With 35
  // characters, positions 0-34 are read and flag 54 at position 35 stays 1.
  SetPreset1();
  std::u16string create = PlatProfile::GetString(kSection, u"Create", u"");
  // The limit keeps a longer string from running past the end of kStoredOrder.
  int32_t n = std::min<int32_t>(static_cast<int32_t>(create.size()), kStoredCount);
  for (int32_t i = 0; i < n; ++i) SetFlag(kStoredOrder[i], create[i] == u'1' ? 1 : 0);

  // The profile is outside input: keep what it gives inside the ranges the program uses.
  ClampToRanges();
  // Construction always starts at 0 after reading, whatever the key held.
  m_construction = 0;
}

// The caller keeps end at or below kStoredCount. Going through SetFlag lets flag 45 carry its
// group, and the rising order lets the second entry of flag 76 win.
void CcdOptionData::ReadStoredFlags(CxxArchive& archive, int32_t end) {
  for (int32_t i = 0; i < end; ++i) {
    int32_t value = 0;
    archive.GetInt(value);
    SetFlag(kStoredOrder[i], value);
  }
}

// Storing and loading must handle the fields in the same sequence and widths, since the archive
// has no field names. The start-up and radio options are not part of the layout.
void CcdOptionData::Serialize(CxxArchive& archive) {
  if (archive.IsStoring()) {
    archive.PutInt(m_formatWord);
    m_captionFont.SerializeFields(archive);
    archive.PutInt(m_whileDelta);
    archive.PutInt(m_sceneLinkColour);
    archive.PutInt(m_construction);
    archive.PutInt(m_decimalPlaces);
    // The language takes 16 bits in the archive, not the 32 of the member, so both directions go
    // through a uint16_t.
    uint16_t language = static_cast<uint16_t>(m_signalLanguage);
    archive.WriteSwapped(&language, sizeof language, 1);
    archive.PutInt(m_toolBarSize);
    m_instructionFont.SerializeFields(archive);
    // The count goes ahead of the flags so that a reader with a different kStoredCount still finds
    // the field behind them.
    archive.PutByte(static_cast<uint8_t>(kStoredCount));
    for (int32_t i = 0; i < kStoredCount; ++i) archive.PutInt(m_flags[kStoredOrder[i]]);
    archive.PutInt(m_systemTooltips);
    return;
  }

  uint32_t schema = AppGetArchiveSchema(archive);
  archive.GetInt(m_formatWord);
  m_captionFont.SerializeFields(archive);
  archive.GetInt(m_whileDelta);
  archive.GetInt(m_sceneLinkColour);
  archive.GetInt(m_construction);
  archive.GetInt(m_decimalPlaces);
  // Schemas below 104 end here without any flags, and later ones may hold fewer than 65; what they
  // lack keeps its preset 1 value.
  SetPreset1();
  if (schema >= 104) {
    uint16_t language = 0;
    archive.ReadSwapped(&language, sizeof language, 1);
    m_signalLanguage = language;
    archive.GetInt(m_toolBarSize);
    m_instructionFont.SerializeFields(archive);
  }
  if (schema >= 115) {
    uint8_t count = 0;
    archive.GetByte(count);
    int32_t stored = std::min<int32_t>(count, kStoredCount);
    ReadStoredFlags(archive, stored);
    // Surplus flags are read and dropped to keep the archive in step: with a count of 70, 65 are
    // used and 5 skipped before the tooltips value. With a count of 60, positions 60-64 keep
    // preset 1.
    for (int32_t i = stored; i < count; ++i) {
      int32_t dropped = 0;
      archive.GetInt(dropped);
    }
    archive.GetInt(m_systemTooltips);
  } else if (schema >= 104) {
    // Without a count byte the schema gives the number of flags: 33 up to schema 108, 34 for 109
    // (adds flag 33) and 35 for 110-114 (adds flag 45).
    int32_t end = schema <= 108   ? kPositionOfFlag33
                  : schema == 109 ? kPositionOfFlag45
                                  : kPositionOfFlag45 + 1;
    ReadStoredFlags(archive, end);
    archive.GetInt(m_systemTooltips);
  }

  // The document keeps only its own format word, caption font, while delta, link colour,
  // decimal places and flags; the rest follow the application's settings.
  const CcdOptionData& app = *AppGetOptionData();
  // The application's own record has no other set to follow, so it keeps what it just read. In any
  // other set the archived language, tool bar size, instruction font, tooltips and construction
  // are replaced below; they were read only to pass over them.
  if (&app == this) return;
  m_signalLanguage = app.m_signalLanguage;
  m_toolBarSize = app.m_toolBarSize;
  m_instructionFont = app.m_instructionFont;
  m_systemTooltips = app.m_systemTooltips;
  m_construction = app.m_construction;
  m_startupNew = app.m_startupNew;
  m_createMyDocs = app.m_createMyDocs;
  m_radioGroup = app.m_radioGroup;
  m_radioSender = app.m_radioSender;
}
