// Arbitrary bytes as a settings file, read and rewritten through both INI readers: the
// program's settings (in place of the registry) and the libraries' private profiles.
// Names are taken from the input's own section heads and keys as well as fixed ones, so
// that the fuzzer reaches the lookups that match.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "platform/profile.h"
#include "platform/text_codec.h"
#include "riscos/hestle/private_profile.h"

namespace {
// The first section head and the first key after it, roughly as a reader would find them.
void FirstNames(const std::string& text, std::string& section, std::string& key) {
  section = "Settings";
  key = "Key";
  size_t open = text.find('[');
  size_t close = open == std::string::npos ? open : text.find(']', open);
  if (close != std::string::npos) {
    section = text.substr(open + 1, close - open - 1);
    size_t line = text.find('\n', close);
    size_t eq = line == std::string::npos ? line : text.find('=', line);
    if (eq != std::string::npos) key = text.substr(line + 1, eq - line - 1);
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > 65536) return 0;
  static const std::string path =
      "/tmp/korvane-fuzz-profile-" + std::to_string(::getpid()) + ".ini";
  const std::string text(reinterpret_cast<const char*>(data), size);
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
  }
  std::string section, key;
  FirstNames(text, section, key);
  const std::u16string wideSection = PlatUtf8ToUtf16(section), wideKey = PlatUtf8ToUtf16(key);

  PlatProfile::SetPath(path);
  PlatProfile::GetString(wideSection, wideKey, u"none");
  PlatProfile::GetInt(wideSection, wideKey, -1);
  PlatProfile::GetString(u"Settings", u"Key", u"");
  PlatProfile::WriteString(wideSection, u"Added", u"value");
  PlatProfile::WriteInt(u"Settings", wideKey, 42);
  PlatProfile::Remove(wideSection, wideKey);
  PlatProfile::GetString(wideSection, u"Added", u"");
  PlatProfile::Remove(u"Settings", u"");
  PlatProfile::Flush();

  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
  }
  PrivateProfileGetString(path, section, key, "none", 1 + data[0] % 64);
  PrivateProfileGetInt(path, section, key, -1);
  PrivateProfileWriteString(path, section, "Added", "value");
  PrivateProfileWriteString(path, "Fonts", key, "x");
  PrivateProfileGetString(path, section, "Added", "");
  ::unlink(path.c_str());
  return 0;
}
