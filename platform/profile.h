#pragma once
// Settings in an INI file in place of the registry key "Vostrand":
// $XDG_CONFIG_HOME/Vostrand/settings.ini, with the same sections and keys.
// The file is read once, at the first question, and the answers and changes are kept in
// memory; `Flush` writes the changes back in one piece (the program does so at exit).
#include <cstdint>
#include <string>

class PlatProfile {
 public:
  // A settings file larger than this is not read: a real one is a few kilobytes, and a
  // file grown past it would only hold up the start.
  static constexpr int64_t kMaxFileBytes = 1024 * 1024;

  // The file the settings live in; tests point it elsewhere. Changes not yet written go
  // to the file they were made for first.
  static void SetPath(const std::string& path);
  static std::string Path();

  static std::u16string GetString(const std::u16string& section, const std::u16string& key,
                                  const std::u16string& fallback);
  static bool WriteString(const std::u16string& section, const std::u16string& key,
                          const std::u16string& value);
  static int32_t GetInt(const std::u16string& section, const std::u16string& key, int32_t fallback);
  static bool WriteInt(const std::u16string& section, const std::u16string& key, int32_t value);
  // Removes one key, or the whole section when key is empty.
  static bool Remove(const std::u16string& section, const std::u16string& key);

  // Writes the changes since the file was read, replacing the file whole; true when there
  // was nothing to write or it was written. A file that exists but could not be read (too
  // large, not a plain file, not readable) is never written over.
  static bool Flush();
  // The settings file was larger than kMaxFileBytes and was not read: every answer is its
  // fallback.
  static bool IsTooLarge();
};
