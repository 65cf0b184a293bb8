/*
 * Keeps one process-wide table of screen modes and four default palettes, which Load fills from an
 * INI file and the lookups then read. Lookups return pointers into this object, so another Load
 * changes the palettes under their holders and invalidates rows returned by Find.
 */
#include "riscos/spindrel/sprite_settings.h"

#include <cstdlib>
#include <cstring>

#include "platform/folders.h"
#include "riscos/hestle/private_profile.h"

namespace {
// A table far larger than any set of screen modes is not a mode table.
constexpr int32_t kMaxModeRows = 4096;

// Up to `count` decimal numbers separated by ","; absent ones are 0.
void ParseNumbers(const std::string& text, int32_t* out, int count) {
  size_t at = 0;
  for (int i = 0; i < count; ++i) {
    out[i] = 0;
    // Once the text is used up, the position sits past its end and the remaining numbers stay 0.
    // An empty field also reads as 0: "1,,3" gives 1, 0, 3.
    if (at > text.size()) continue;
    size_t comma = text.find(',', at);
    std::string part = text.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
    out[i] = static_cast<int32_t>(std::strtol(part.c_str(), nullptr, 10));
    at = comma == std::string::npos ? text.size() + 1 : comma + 1;
  }
}

// Keys are read into 128-character buffers, as the settings were always read.
constexpr size_t kValueBuffer = 128;

void ReadPalette(const std::string& ini, const char* section, COLORREF* out, int count) {
  for (int i = 0; i < count; ++i) {
    int32_t rgb[3];
    ParseNumbers(PrivateProfileGetString(ini, section, std::to_string(i), "0,0,0", kValueBuffer),
                 rgb, 3);
    // Each component keeps its low byte only, so 300 becomes 44; red lands in the lowest byte.
    out[i] = static_cast<COLORREF>((rgb[0] & 0xFF) | (rgb[1] & 0xFF) << 8 | (rgb[2] & 0xFF) << 16);
  }
}
}  // namespace

SpriteSettings& SpriteSettings::Instance() {
  // Built on first use, so it exists even when called from a load-time constructor.
  static SpriteSettings settings;
  return settings;
}

std::string SpriteSettings::DefaultPath() {
  return PlatFindNoCase(PlatProgramDir(), "RO.INI");
}

void SpriteSettings::Load(const std::string& ini) {
  ReadPalette(ini, "1bppPalette", pal2_, 2);
  ReadPalette(ini, "2bppPalette", pal4_, 16);
  ReadPalette(ini, "4bppPalette", pal16_, 16);
  ReadPalette(ini, "8bppPalette", pal256_, 256);

  // Clearing first makes a repeated Load replace the table rather than append to it.
  modes_.clear();
  int32_t n = ini.empty() ? 0 : PrivateProfileGetInt(ini, "ModeBPP", "nModes", 0);
  if (n > kMaxModeRows) n = kMaxModeRows;
  // Mode keys count from 1, unlike palette keys, which count from 0. A negative count reads no
  // rows.
  for (int32_t i = 1; i <= n; ++i) {
    std::string key = std::to_string(i);
    std::string value = PrivateProfileGetString(ini, "ModeBPP", key, "", kValueBuffer);
    if (value.empty()) break;  // the rows read so far are the table
    int32_t v[4];
    ParseNumbers(value, v, 4);
    // The order is mode, depth, then the two eigen values; "12,4" leaves both of those 0.
    modes_.push_back({v[0], v[1], v[2], v[3]});
  }
}

const SpriteModeRow* SpriteSettings::Find(int32_t mode) const {
  // With duplicate modes the earlier row hides the later one.
  for (const SpriteModeRow& row : modes_)
    if (row.mode == mode) return &row;
  return nullptr;
}

const COLORREF* SpriteSettings::DefaultPalette(int32_t bpp) const {
  switch (bpp) {
    case 1:
      return pal2_;
    case 2:
      return pal4_;
    case 4:
      return pal16_;
    case 8:
      return pal256_;
    default:
      // Callers must check the depth first, or be ready for a null palette.
      return nullptr;
  }
}
