#pragma once
// The screen mode table and the default palettes, read from "RO.INI" once when Spindrel
// is loaded and kept for the life of the process.
#include <cstdint>
#include <string>
#include <vector>

#include "riscos/format/win_types.h"

struct SpriteModeRow {
  int32_t mode;
  int32_t bpp;
  int32_t xeig;
  int32_t yeig;
};

class SpriteSettings final {
 public:
  // The process-wide settings that Spindrel's exports answer from.
  static SpriteSettings& Instance();

  // Reads palettes, then the mode table. A missing file leaves no mode known and every
  // palette entry black.
  void Load(const std::string& path);
  // Where the program keeps "RO.INI": its data folder, found ignoring case.
  static std::string DefaultPath();

  // The first row for the mode, or nullptr when the table does not list it.
  const SpriteModeRow* Find(int32_t mode) const;
  size_t ModeCount() const { return modes_.size(); }

  COLORREF* Palette2() { return pal2_; }
  COLORREF* Palette4() { return pal4_; }
  COLORREF* Palette16() { return pal16_; }
  COLORREF* Palette256() { return pal256_; }
  // The default palette of a depth (1, 2, 4, 8), nullptr for any other.
  const COLORREF* DefaultPalette(int32_t bpp) const;

 private:
  std::vector<SpriteModeRow> modes_;
  COLORREF pal2_[2] = {};
  COLORREF pal4_[16] = {};  // 16 read, the first 4 used
  COLORREF pal16_[16] = {};
  COLORREF pal256_[256] = {};
};
