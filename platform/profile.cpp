#include "platform/profile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/file_replace.h"
#include "platform/folders.h"
#include "platform/text_codec.h"

namespace {

struct Line {
  std::string text;  // the line as stored, without its end
  std::string key;   // folded; empty for comments and blanks
};

// One section head and the lines up to the next; the lines before the first head form a
// section of their own, without a head and with an empty name.
struct Section {
  std::string head;    // the head line as stored
  std::string folded;  // the name, folded
  std::vector<Line> lines;
  std::unordered_map<std::string, size_t> keys;  // folded key: its first line

  void IndexKeys() {
    keys.clear();
    for (size_t i = 0; i < lines.size(); ++i)
      if (!lines[i].key.empty()) keys.emplace(lines[i].key, i);
  }
};

// The file as read, with the changes since.
struct Store {
  bool loaded = false;
  bool changed = false;
  bool tooLarge = false;
  bool keepFile = false;  // it exists but was not read, so it is not ours to write over
  std::vector<Section> sections;
  std::unordered_map<std::string, std::vector<size_t>> byName;  // folded name: its sections

  void IndexSections() {
    byName.clear();
    for (size_t i = 0; i < sections.size(); ++i) byName[sections[i].folded].push_back(i);
  }
};

std::mutex g_mutex;
std::string g_path;
Store g_store;

// Names match ignoring ASCII case, as the registry's do.
std::string Fold(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return s;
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

std::string ValueOf(const Line& line) {
  return Trim(line.text.substr(line.text.find('=') + 1));
}

std::string CurrentPath() {
  if (!g_path.empty()) return g_path;
  return PlatConfigHome() + "/Vostrand/settings.ini";
}

void Parse(const std::string& all, Store& store) {
  size_t start = 0;
  while (start < all.size()) {
    size_t end = all.find('\n', start);
    if (end == std::string::npos) end = all.size();
    std::string text = all.substr(start, end - start);
    start = end + 1;
    if (!text.empty() && text.back() == '\r') text.pop_back();
    const std::string t = Trim(text);
    if (t.size() >= 2 && t.front() == '[' && t.back() == ']') {
      store.sections.push_back({text, Fold(Trim(t.substr(1, t.size() - 2))), {}, {}});
      continue;
    }
    Line line{std::move(text), {}};
    if (!t.empty() && t[0] != ';' && t[0] != '#') {
      const size_t eq = t.find('=');
      if (eq != std::string::npos) line.key = Fold(Trim(t.substr(0, eq)));
    }
    store.sections.back().lines.push_back(std::move(line));
  }
}

// Reads the file once; what it holds stays in memory from then on.
void Load(Store& store) {
  if (store.loaded) return;
  store = Store{};
  store.loaded = true;
  store.sections.emplace_back();
  const int fd = ::open(CurrentPath().c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    store.keepFile = errno != ENOENT && errno != ENOTDIR;
    store.IndexSections();
    return;
  }
  struct stat info;
  std::string all;
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    store.keepFile = true;
  } else if (info.st_size > PlatProfile::kMaxFileBytes) {
    store.tooLarge = store.keepFile = true;
  } else {
    // One byte more than the limit tells a file that grew since it was measured.
    all.resize(static_cast<size_t>(PlatProfile::kMaxFileBytes) + 1);
    size_t got = 0;
    while (got < all.size()) {
      const ssize_t n = ::read(fd, all.data() + got, all.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) store.keepFile = true;
      if (n <= 0) break;
      got += static_cast<size_t>(n);
    }
    all.resize(got);
    if (got > static_cast<size_t>(PlatProfile::kMaxFileBytes))
      store.tooLarge = store.keepFile = true;
  }
  ::close(fd);
  if (!store.keepFile) Parse(all, store);
  for (Section& section : store.sections) section.IndexKeys();
  store.IndexSections();
}

Line* Find(Store& store, const std::string& section, const std::string& key) {
  const auto named = store.byName.find(section);
  if (named == store.byName.end()) return nullptr;
  for (size_t index : named->second) {
    Section& s = store.sections[index];
    const auto found = s.keys.find(key);
    if (found != s.keys.end()) return &s.lines[found->second];
  }
  return nullptr;
}

bool Save(Store& store) {
  if (!store.changed) return true;
  if (store.keepFile) return false;
  const std::string path = CurrentPath();
  const size_t slash = path.rfind('/');
  if (slash != std::string::npos && slash > 0) PlatMakeDirs(path.substr(0, slash));
  std::string all;
  for (const Section& section : store.sections) {
    if (!section.head.empty()) all += section.head + "\n";
    for (const Line& line : section.lines) all += line.text + "\n";
  }
  const bool written = PlatReplaceFile(path, [&all](FILE* file) {
    return std::fwrite(all.data(), 1, all.size(), file) == all.size();
  });
  if (written) store.changed = false;
  return written;
}
}  // namespace

void PlatProfile::SetPath(const std::string& path) {
  std::lock_guard<std::mutex> lock(g_mutex);
  Save(g_store);
  g_store = Store{};
  g_path = path;
}

std::string PlatProfile::Path() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return CurrentPath();
}

std::u16string PlatProfile::GetString(const std::u16string& section, const std::u16string& key,
                                      const std::u16string& fallback) {
  std::lock_guard<std::mutex> lock(g_mutex);
  Load(g_store);
  const Line* line = Find(g_store, Fold(PlatUtf16ToUtf8(section)), Fold(PlatUtf16ToUtf8(key)));
  // Values keep their bytes, so that a file name that is no UTF-8 comes back as it went.
  return line ? PlatBytesToUtf16(ValueOf(*line)) : fallback;
}

bool PlatProfile::WriteString(const std::u16string& section, const std::u16string& key,
                              const std::u16string& value) {
  std::lock_guard<std::mutex> lock(g_mutex);
  const std::string s = Trim(OneLine(PlatUtf16ToUtf8(section)));
  const std::string k = Trim(OneLine(PlatUtf16ToUtf8(key)));
  if (s.empty() || k.empty() || k.find('=') != std::string::npos ||
      s.find(']') != std::string::npos)
    return false;
  Load(g_store);
  const std::string entry = k + "=" + OneLine(PlatUtf16ToBytes(value));
  const std::string fs = Fold(s), fk = Fold(k);
  g_store.changed = true;
  if (Line* found = Find(g_store, fs, fk)) {
    found->text = entry;
    return true;
  }
  const auto named = g_store.byName.find(fs);
  if (named == g_store.byName.end()) {
    g_store.sections.push_back({"[" + s + "]", fs, {{entry, fk}}, {}});
    g_store.sections.back().IndexKeys();
    g_store.byName[fs].push_back(g_store.sections.size() - 1);
    return true;
  }
  // A new key goes after the last line of the section's last part that is not blank.
  Section& last = g_store.sections[named->second.back()];
  size_t at = last.lines.size();
  while (at > 0 && Trim(last.lines[at - 1].text).empty()) --at;
  last.lines.insert(last.lines.begin() + static_cast<std::ptrdiff_t>(at), Line{entry, fk});
  last.IndexKeys();
  return true;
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
  Load(g_store);
  const std::string s = Fold(PlatUtf16ToUtf8(section)), k = Fold(PlatUtf16ToUtf8(key));
  const auto named = g_store.byName.find(s);
  if (named == g_store.byName.end()) return true;
  bool removed = false;
  if (k.empty()) {
    std::vector<Section> kept;
    for (Section& part : g_store.sections) {
      // The lines before the first head have no head of their own to go with them.
      if (part.folded == s && !part.head.empty()) {
        removed = true;
      } else if (part.folded == s) {
        removed = removed || !part.lines.empty();
        part.lines.clear();
        part.keys.clear();
        kept.push_back(std::move(part));
      } else {
        kept.push_back(std::move(part));
      }
    }
    g_store.sections = std::move(kept);
    g_store.IndexSections();
  } else {
    for (size_t index : named->second) {
      Section& part = g_store.sections[index];
      const size_t before = part.lines.size();
      std::erase_if(part.lines, [&k](const Line& line) { return line.key == k; });
      if (part.lines.size() == before) continue;
      removed = true;
      part.IndexKeys();
    }
  }
  if (removed) g_store.changed = true;
  return true;
}

bool PlatProfile::Flush() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return Save(g_store);
}

bool PlatProfile::IsTooLarge() {
  std::lock_guard<std::mutex> lock(g_mutex);
  Load(g_store);
  return g_store.tooLarge;
}
