#include "platform/profile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>
#include <vector>

#include "platform/folders.h"
#include "platform/text_codec.h"

namespace {
std::mutex g_mutex;
std::string g_path;

struct Line {
  std::string text;     // the line as stored, without its end
  std::string section;  // the section it belongs to
  std::string key;      // empty for comments, blanks and section heads
};

bool EqualNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y + 32);
    if (x != y) return false;
  }
  return true;
}

std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return {};
  size_t e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

// A value never spans lines: line ends inside it are stored as spaces.
std::string OneLine(std::string value) {
  for (char& c : value)
    if (c == '\n' || c == '\r') c = ' ';
  return value;
}

std::vector<Line> Load(const std::string& path) {
  std::vector<Line> lines;
  std::ifstream in(path, std::ios::binary);
  std::string text, section;
  while (std::getline(in, text)) {
    if (!text.empty() && text.back() == '\r') text.pop_back();
    Line line{text, section, {}};
    std::string t = Trim(text);
    if (t.size() >= 2 && t.front() == '[' && t.back() == ']') {
      section = Trim(t.substr(1, t.size() - 2));
      line.section = section;
    } else if (!t.empty() && t[0] != ';' && t[0] != '#') {
      size_t eq = t.find('=');
      if (eq != std::string::npos) line.key = Trim(t.substr(0, eq));
    }
    lines.push_back(line);
  }
  return lines;
}

std::string ValueOf(const Line& line) {
  size_t eq = line.text.find('=');
  return Trim(line.text.substr(eq + 1));
}

// Written to a temporary file beside the target and renamed over it, so a failed
// write never leaves half a settings file.
bool Save(const std::string& path, const std::vector<Line>& lines) {
  size_t slash = path.rfind('/');
  if (slash != std::string::npos && slash > 0) PlatMakeDirs(path.substr(0, slash));
  std::string tmpl = path + ".XXXXXX";
  std::vector<char> name(tmpl.begin(), tmpl.end());
  name.push_back('\0');
  int fd = mkstemp(name.data());
  if (fd < 0) return false;
  std::string all;
  for (const Line& l : lines) all += l.text + "\n";
  const char* p = all.data();
  size_t left = all.size();
  bool ok = true;
  while (left > 0) {
    ssize_t n = write(fd, p, left);
    if (n <= 0) {
      ok = false;
      break;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  if (fsync(fd) != 0) ok = false;
  if (close(fd) != 0) ok = false;
  if (ok && rename(name.data(), path.c_str()) == 0) return true;
  unlink(name.data());
  return false;
}

std::string CurrentPath() {
  if (!g_path.empty()) return g_path;
  return PlatConfigHome() + "/Vostrand/settings.ini";
}
}  // namespace

void PlatProfile::SetPath(const std::string& path) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_path = path;
}

std::string PlatProfile::Path() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return CurrentPath();
}

std::u16string PlatProfile::GetString(const std::u16string& section, const std::u16string& key,
                                      const std::u16string& fallback) {
  std::lock_guard<std::mutex> lock(g_mutex);
  std::string s = PlatUtf16ToUtf8(section), k = PlatUtf16ToUtf8(key);
  for (const Line& line : Load(CurrentPath())) {
    if (!line.key.empty() && EqualNoCase(line.section, s) && EqualNoCase(line.key, k))
      return PlatUtf8ToUtf16(ValueOf(line));
  }
  return fallback;
}

bool PlatProfile::WriteString(const std::u16string& section, const std::u16string& key,
                              const std::u16string& value) {
  std::lock_guard<std::mutex> lock(g_mutex);
  std::string s = Trim(OneLine(PlatUtf16ToUtf8(section)));
  std::string k = Trim(OneLine(PlatUtf16ToUtf8(key)));
  if (s.empty() || k.empty() || k.find('=') != std::string::npos ||
      s.find(']') != std::string::npos)
    return false;
  std::string entry = k + "=" + OneLine(PlatUtf16ToUtf8(value));
  std::vector<Line> lines = Load(CurrentPath());
  int lastInSection = -1;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (!EqualNoCase(lines[i].section, s)) continue;
    if (!lines[i].key.empty() && EqualNoCase(lines[i].key, k)) {
      lines[i].text = entry;
      return Save(CurrentPath(), lines);
    }
    if (!Trim(lines[i].text).empty()) lastInSection = static_cast<int>(i);
  }
  if (lastInSection < 0) {
    lines.push_back({"[" + s + "]", s, {}});
    lines.push_back({entry, s, k});
  } else {
    lines.insert(lines.begin() + lastInSection + 1, Line{entry, s, k});
  }
  return Save(CurrentPath(), lines);
}

int32_t PlatProfile::GetInt(const std::u16string& section, const std::u16string& key,
                            int32_t fallback) {
  std::u16string v = GetString(section, key, u"");
  std::string t = PlatUtf16ToUtf8(v);
  if (t.empty()) return fallback;
  char* end = nullptr;
  long long n = std::strtoll(t.c_str(), &end, 10);
  if (end == t.c_str()) return fallback;
  if (n > INT32_MAX || n < INT32_MIN) return fallback;
  return static_cast<int32_t>(n);
}

bool PlatProfile::WriteInt(const std::u16string& section, const std::u16string& key,
                           int32_t value) {
  return WriteString(section, key, PlatUtf8ToUtf16(std::to_string(value)));
}

bool PlatProfile::Remove(const std::u16string& section, const std::u16string& key) {
  std::lock_guard<std::mutex> lock(g_mutex);
  std::string s = PlatUtf16ToUtf8(section), k = PlatUtf16ToUtf8(key);
  std::vector<Line> lines = Load(CurrentPath());
  std::vector<Line> kept;
  bool removed = false;
  for (const Line& line : lines) {
    bool inSection = EqualNoCase(line.section, s);
    bool drop = inSection && (k.empty() || (!line.key.empty() && EqualNoCase(line.key, k)));
    if (drop) {
      removed = true;
      continue;
    }
    kept.push_back(line);
  }
  return removed ? Save(CurrentPath(), kept) : true;
}
