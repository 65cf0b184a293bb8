#include "platform/profile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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

// One change since the file was read, kept so that it can be made again over a file that
// another program wrote meanwhile.
struct Change {
  std::string section;  // as given (trimmed) for a new head; compared folded
  std::string key;      // folded; empty, with `remove`, for the whole section
  std::string entry;    // the line that sets the value
  bool remove = false;  // the key, or the whole section, goes
};

// The file as read, with the changes since.
struct Store {
  bool loaded = false;
  bool tooLarge = false;
  bool keepFile = false;  // it exists but was not read, so it is not ours to write over
  struct stat readAs {};  // the file as it was read; all 0 when there was none
  std::vector<Section> sections;
  std::unordered_map<std::string, std::vector<size_t>> byName;  // folded name: its sections
  std::vector<Change> changes;

  void IndexSections() {
    byName.clear();
    for (size_t i = 0; i < sections.size(); ++i) byName[sections[i].folded].push_back(i);
  }
  void Apply(const Change& change);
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
  struct stat& info = store.readAs;
  std::string all;
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    store.keepFile = true;
  } else if (info.st_size > PlatProfile::kMaxFileBytes) {
    store.tooLarge = store.keepFile = true;
  } else {
    // To its end, or until it is past the limit (it may have grown since it was measured).
    all.reserve(static_cast<size_t>(info.st_size));
    char chunk[65536];
    while (all.size() <= static_cast<size_t>(PlatProfile::kMaxFileBytes)) {
      const ssize_t n = ::read(fd, chunk, sizeof chunk);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) store.keepFile = true;
      if (n <= 0) break;
      all.append(chunk, static_cast<size_t>(n));
    }
    if (all.size() > static_cast<size_t>(PlatProfile::kMaxFileBytes))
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

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
         a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

bool Save(Store& store) {
  if (store.changes.empty()) return true;
  if (store.keepFile) return false;
  const std::string path = CurrentPath();
  struct stat now {};
  if (::stat(path.c_str(), &now) != 0) now = {};
  if (!SameFile(now, store.readAs)) {
    // Another program wrote the file since it was read: its settings stay, with these
    // changes made over them.
    Store fresh;
    Load(fresh);
    if (fresh.keepFile) return false;
    for (const Change& change : store.changes) fresh.Apply(change);
    fresh.changes = std::move(store.changes);
    store = std::move(fresh);
  }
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
  if (!written) return false;
  store.changes.clear();
  if (::stat(path.c_str(), &store.readAs) != 0) store.readAs = {};
  return true;
}

void Store::Apply(const Change& change) {
  const std::string folded = Fold(change.section);
  const auto named = byName.find(folded);
  if (change.remove && named == byName.end()) return;
  if (change.remove && change.key.empty()) {
    std::vector<Section> kept;
    for (Section& part : sections) {
      // The lines before the first head have no head of their own to go with them.
      if (part.folded == folded && !part.head.empty()) continue;
      if (part.folded == folded) {
        part.lines.clear();
        part.keys.clear();
      }
      kept.push_back(std::move(part));
    }
    sections = std::move(kept);
    IndexSections();
    return;
  }
  if (change.remove) {
    for (size_t index : named->second) {
      Section& part = sections[index];
      if (std::erase_if(part.lines, [&](const Line& line) { return line.key == change.key; }))
        part.IndexKeys();
    }
    return;
  }
  if (Line* found = Find(*this, folded, change.key)) {
    found->text = change.entry;
    return;
  }
  if (named == byName.end()) {
    sections.push_back({"[" + change.section + "]", folded, {{change.entry, change.key}}, {}});
    sections.back().IndexKeys();
    byName[folded].push_back(sections.size() - 1);
    return;
  }
  // A new key goes after the last line of the section's last part that is not blank.
  Section& last = sections[named->second.back()];
  size_t at = last.lines.size();
  while (at > 0 && Trim(last.lines[at - 1].text).empty()) --at;
  last.lines.insert(last.lines.begin() + static_cast<std::ptrdiff_t>(at),
                    Line{change.entry, change.key});
  last.IndexKeys();
}

// Makes a change and keeps it for the write.
void MakeChange(Store& store, Change change) {
  store.Apply(change);
  store.changes.push_back(std::move(change));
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
  MakeChange(g_store, {s, Fold(k), k + "=" + OneLine(PlatUtf16ToBytes(value)), false});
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
  const std::string s = PlatUtf16ToUtf8(section), k = Fold(PlatUtf16ToUtf8(key));
  const auto named = g_store.byName.find(Fold(s));
  if (named == g_store.byName.end()) return true;
  // Only what is there to remove counts as a change.
  const bool there = k.empty() ? std::any_of(named->second.begin(), named->second.end(),
                                             [](size_t i) {
                                               return !g_store.sections[i].head.empty() ||
                                                      !g_store.sections[i].lines.empty();
                                             })
                               : Find(g_store, Fold(s), k) != nullptr;
  if (there) MakeChange(g_store, {s, k, {}, true});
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
