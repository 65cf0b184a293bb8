#pragma once
// The font map behind Loomfen's exports: entries in key order, read from one ini file and
// written through to another (the user's copy) as they are added.
#include <string>
#include <vector>

#include "platform/gdi/gdi_types.h"

class FontMap final {
 public:
  // Reads [Fonts] from read_path; additions go to write_path (which starts as a copy of
  // read_path when it does not exist yet).
  void Load(const std::string& read_path, const std::string& write_path);
  bool Find(const std::string& name, LOGFONTA* font) const;
  // name receives at most kFontMapNameSize bytes with the terminator.
  void ToRiscOS(const LOGFONTA& font, char* name) const;
  // Nonzero when the name was already mapped (font then receives the stored one).
  int Add(const std::string& name, const LOGFONTA& font, LOGFONTA* stored);
  size_t Count() const { return entries_.size(); }

  // Names and faces go into a comma-separated line: commas and control characters become
  // '_', surrounding spaces go, and the length is capped.
  static std::string SanitiseName(const std::string& name, size_t longest);

 private:
  struct Entry {
    LOGFONTA font;
    bool named;
    std::string name;
  };
  std::vector<Entry> entries_;
  std::string read_path_;
  std::string write_path_;
};
