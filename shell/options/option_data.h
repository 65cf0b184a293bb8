#pragma once
// One complete set of user options: two fonts, the scene link colour, run-time and
// display settings, radio settings and the 87 component flags of the creation toolbars.
// The application keeps one set in the profile; every document keeps its own.
#include <array>
#include <cstdint>

#include "base/files/font_spec.h"
#include "base/persist/object.h"

class CxxArchive;

class CcdOptionData : public CxObject {
 public:
  static constexpr int32_t kFlagCount = 87;
  static constexpr int32_t kStoredCount = 65;
  // Highest values the documented ranges allow.
  static constexpr int32_t kMaxWhileDelta = 2000000000;
  static constexpr int32_t kMaxDecimalPlaces = 3;
  static constexpr int32_t kMaxToolBarSize = 5;
  static constexpr int32_t kMaxSignalLanguage = 2;
  static constexpr int32_t kMaxRadioGroup = 255;

  CcdOptionData();
  CcdOptionData(const CcdOptionData& other) : CcdOptionData() { *this = other; }
  CcdOptionData& operator=(const CcdOptionData& other);
  // Every field the same, the fonts as their profile text.
  bool SameAs(const CcdOptionData& other) const;

  void Serialize(CxxArchive& archive) override;

  void SetDefaults();
  void SetPreset1();
  void SetPreset2();
  void SetPreset3();
  bool IsPreset1() const;
  bool IsPreset2() const;
  bool IsPreset3() const;

  // Flag 45 (logic gates) carries flags 46-53 with it; other indexes above 86 are ignored.
  void SetFlag(int32_t index, int32_t value);
  int32_t GetFlag(int32_t index) const;
  void CopyFlagsFrom(const CcdOptionData& other) { m_flags = other.m_flags; }
  bool SameFlags(const CcdOptionData& other) const { return m_flags == other.m_flags; }

  void ReadProfile();
  void WriteProfile() const;

  // The flag number stored at position i (0-64).
  static int32_t StoredFlag(int32_t position);

  int32_t m_formatWord = 1;
  CxxFontSpec m_instructionFont;
  CxxFontSpec m_captionFont;
  int32_t m_whileDelta = 0;
  uint32_t m_sceneLinkColour = 0x02000000;
  int32_t m_construction = 0;
  int32_t m_decimalPlaces = 0;
  int32_t m_toolBarSize = 2;
  int32_t m_startupNew = 1;
  int32_t m_createMyDocs = 1;
  int32_t m_systemTooltips = 1;
  int32_t m_signalLanguage = 2;
  int32_t m_radioGroup = 1;
  int32_t m_radioSender = 1;

 private:
  void ClearFlags() { m_flags.fill(0); }
  void SetRange(int32_t first, int32_t last);
  // Reads positions [0, end) of the stored order as int32 flags.
  void ReadStoredFlags(CxxArchive& archive, int32_t end);
  // Keeps each ranged option inside the range the program works with.
  void ClampToRanges();

  std::array<int32_t, kFlagCount> m_flags{};
};
