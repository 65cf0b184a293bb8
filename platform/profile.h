#pragma once
// Settings in an INI file in place of the registry key "Vostrand":
// $XDG_CONFIG_HOME/Vostrand/settings.ini, with the same sections and keys.
#include <cstdint>
#include <string>

class PlatProfile {
 public:
  // The file the settings live in; tests point it elsewhere.
  static void SetPath(const std::string& path);
  static std::string Path();

  static std::u16string GetString(const std::u16string& section, const std::u16string& key,
                                  const std::u16string& fallback);
  static bool WriteString(const std::u16string& section, const std::u16string& key,
                          const std::u16string& value);
  static int32_t GetInt(const std::u16string& section, const std::u16string& key,
                        int32_t fallback);
  static bool WriteInt(const std::u16string& section, const std::u16string& key, int32_t value);
  // Removes one key, or the whole section when key is empty.
  static bool Remove(const std::u16string& section, const std::u16string& key);
};
