/*
 * Maps font names to LOGFONTA descriptions and back, over a list kept in a profile file. Load
 * fills the list from numbered keys, Find goes from name to font, and ToRiscOS goes from font to
 * name, composing one when no entry matches. Add appends to the list and, given a write path, to
 * the file. An entry's index plus one is its key number, so gaps stay in the list as unnamed
 * entries and the order must not change.
 */
#include "riscos/loomfen/font_map.h"

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "riscos/hestle/private_profile.h"
#include "riscos/loomfen/loomfen.h"

namespace {
constexpr const char* kSection = "Fonts";
constexpr size_t kLineBuffer = 256;
// A count beyond this cannot come from a file we wrote; it is taken as damage.
constexpr int32_t kMostEntries = 4096;

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

// Stops at the terminator or after LF_FACESIZE characters, so a face that fills its array is not
// read past the end.
bool EqualFaceNoCase(const char* a, const char* b) {
  for (size_t i = 0; i < LF_FACESIZE; ++i) {
    if (Lower(a[i]) != Lower(b[i])) return false;
    if (a[i] == 0) return true;
  }
  return true;
}

std::string Face(const LOGFONTA& font) { return std::string(font.lfFaceName, strnlen(font.lfFaceName, LF_FACESIZE - 1)); }

void SetFace(LOGFONTA* font, const std::string& face) {
  std::memset(font->lfFaceName, 0, sizeof font->lfFaceName);
  std::memcpy(font->lfFaceName, face.data(), std::min(face.size(), size_t{LF_FACESIZE - 1}));
}

// Cuts at most seven times, so the eighth field, the face, keeps any commas of its own. There is
// at least one field even for an empty line, which lets Load use fields[0] unchecked.
std::vector<std::string> Split(const std::string& line) {
  std::vector<std::string> fields;
  size_t start = 0;
  while (fields.size() < 7) {
    size_t comma = line.find(',', start);
    if (comma == std::string::npos) break;
    fields.push_back(line.substr(start, comma - start));
    start = comma + 1;
  }
  fields.push_back(line.substr(start));
  return fields;
}

// A field that is absent or has no leading number counts as 0, so short lines still load.
int32_t Number(const std::vector<std::string>& fields, size_t i) {
  return i < fields.size() ? static_cast<int32_t>(std::strtol(fields[i].c_str(), nullptr, 10)) : 0;
}
}  // namespace

// Commas separate the fields of a stored line, so they become '_' along with control characters:
// "a,b" turns into "a_b". A name of nothing but spaces comes back empty, which callers take as no
// name.
std::string FontMap::SanitiseName(const std::string& name, size_t longest) {
  std::string out;
  for (char c : name) {
    unsigned char u = static_cast<unsigned char>(c);
    if (u == 0) break;
    out += (u < 0x20 || u == 0x7F || c == ',') ? '_' : c;
  }
  size_t b = out.find_first_not_of(' ');
  if (b == std::string::npos) return std::string();
  out = out.substr(b, out.find_last_not_of(' ') - b + 1);
  if (out.size() > longest) out.resize(longest);
  return out;
}

void FontMap::Load(const std::string& read_path, const std::string& write_path) {
  entries_.clear();
  read_path_ = read_path;
  write_path_ = write_path;
  int32_t count = PrivateProfileGetInt(read_path, kSection, "nFonts", 0);
  if (count <= 0) return;
  if (count > kMostEntries) count = kMostEntries;
  entries_.reserve(static_cast<size_t>(count));
  for (int32_t i = 1; i <= count; ++i) {
    Entry entry{};
    char key[32];
    std::snprintf(key, sizeof key, "Font%d", i);
    // Stands for a missing key, to tell it from an empty value. A line written by Add cannot equal
    // it, since control characters in names and faces are replaced.
    const std::string missing("\x01");
    std::string line = PrivateProfileGetString(read_path, kSection, key, missing, kLineBuffer);
    if (line != missing) {
      std::vector<std::string> fields = Split(line);
      entry.named = true;
      entry.name = SanitiseName(fields[0], kFontMapLongestName);
      entry.font.lfWeight = Number(fields, 1);
      entry.font.lfItalic = static_cast<BYTE>(Number(fields, 2));
      entry.font.lfUnderline = static_cast<BYTE>(Number(fields, 3));
      entry.font.lfStrikeOut = static_cast<BYTE>(Number(fields, 4));
      entry.font.lfCharSet = static_cast<BYTE>(Number(fields, 5));
      entry.font.lfPitchAndFamily = static_cast<BYTE>(Number(fields, 6));
      SetFace(&entry.font, fields.size() > 7 ? fields[7] : std::string());
    }
    // Added even when the key was missing, so that later entries keep their numbers.
    entries_.push_back(entry);
  }
}

bool FontMap::Find(const std::string& name, LOGFONTA* font) const {
  // Stored names went through the same clean-up, so a raw name with a comma still finds its entry.
  std::string wanted = SanitiseName(name, kFontMapLongestName);
  if (wanted.empty()) return false;
  for (const Entry& entry : entries_) {
    if (entry.named && EqualNoCase(entry.name, wanted)) {
      if (font) *font = entry.font;
      return true;
    }
  }
  return false;
}

void FontMap::ToRiscOS(const LOGFONTA& font, char* name) const {
  if (!name) return;
  for (const Entry& entry : entries_) {
    const LOGFONTA& f = entry.font;
    // Only the fields kept in the file are compared; height, width and rotation play no part. The
    // first match wins.
    if (entry.named && EqualFaceNoCase(f.lfFaceName, font.lfFaceName) &&
        f.lfWeight == font.lfWeight && f.lfItalic == font.lfItalic &&
        f.lfUnderline == font.lfUnderline && f.lfStrikeOut == font.lfStrikeOut &&
        f.lfCharSet == font.lfCharSet && f.lfPitchAndFamily == font.lfPitchAndFamily) {
      std::snprintf(name, kFontMapNameSize, "%s", entry.name.c_str());
      return;
    }
  }
  const int32_t w = font.lfWeight;
  // Each step is an upper bound: 450 gives ".Medium" and 0 gives ".Thin". Face "Serif" at 700 with
  // italic becomes "Serif.Bold.Italic".
  const char* suffix = w <= 100   ? ".Thin"
                       : w <= 200 ? ".ExtraLight"
                       : w <= 300 ? ".Light"
                       : w <= 400 ? ".Regular"
                       : w <= 500 ? ".Medium"
                       : w <= 600 ? ".SemiBold"
                       : w <= 700 ? ".Bold"
                       : w <= 800 ? ".ExtraBold"
                                  : ".Black";
  std::snprintf(name, kFontMapNameSize, "%s%s%s", Face(font).c_str(), suffix,
                font.lfItalic ? ".Italic" : "");
}

// Returns 1, with stored filled, when the name is already mapped. Otherwise it returns 0, whether
// an entry was added or the name came out empty.
int FontMap::Add(const std::string& name, const LOGFONTA& font, LOGFONTA* stored) {
  if (Find(name, stored)) return 1;
  std::string clean = SanitiseName(name, kFontMapLongestName);
  if (clean.empty()) return 0;
  Entry entry{};
  entry.named = true;
  entry.name = clean;
  entry.font = font;
  // Size and rotation are not stored in the file, so they are zeroed to match what a later Load
  // would give.
  entry.font.lfHeight = entry.font.lfWidth = 0;
  entry.font.lfEscapement = entry.font.lfOrientation = 0;
  SetFace(&entry.font, SanitiseName(Face(font), LF_FACESIZE - 1));

  // The user's copy starts from the map that was read, so the numbering stays in step.
  std::error_code ec;
  // Done only while the user's file does not exist yet. The error_code overloads keep file system
  // failures from throwing.
  if (!write_path_.empty() && write_path_ != read_path_ && !read_path_.empty() &&
      !std::filesystem::exists(write_path_, ec) && std::filesystem::exists(read_path_, ec)) {
    std::filesystem::create_directories(std::filesystem::path(write_path_).parent_path(), ec);
    std::filesystem::copy_file(read_path_, write_path_, ec);
  }
  entries_.push_back(entry);
  if (write_path_.empty()) return 0;
  const LOGFONTA& f = entry.font;
  char line[512];
  std::snprintf(line, sizeof line, "%s,%d,%d,%d,%d,%d,%d,%s", clean.c_str(), f.lfWeight,
                f.lfItalic, f.lfUnderline, f.lfStrikeOut, f.lfCharSet, f.lfPitchAndFamily,
                Face(f).c_str());
  char key[32];
  // The entry is already in the list, so the size is its own number: a fourth entry is written as
  // Font4 with nFonts=4.
  std::snprintf(key, sizeof key, "Font%zu", entries_.size());
  // Should the second write fail, the raised count only leaves a gap, which Load keeps as an
  // unnamed entry. The entry in memory stays either way.
  PrivateProfileWriteString(write_path_, kSection, "nFonts", std::to_string(entries_.size()));
  PrivateProfileWriteString(write_path_, kSection, key, line);
  return 0;
}
