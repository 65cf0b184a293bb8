/*
 * Reads and writes ini-style files, with reads answered from a cache in memory. Both getters go
 * through one lookup, which stats the file and parses it again only when its presence, device,
 * inode, size or modification time differs from the cached copy. A write bypasses that cache: it
 * edits the file's own lines, so comments and order survive, renames a finished temporary file
 * into place and then drops the cached entry. One mutex guards the cache.
 */
#include "riscos/hestle/private_profile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/folders.h"

namespace {
std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
  return s.substr(b, e - b);
}

char Fold(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Fold(a[i]) != Fold(b[i])) return false;
  return true;
}

// A missing file gives no lines, which is how a write starts a new one. The '\r' of a CRLF file is
// dropped here, so a rewrite leaves plain '\n' endings.
std::vector<std::string> ReadLines(const std::string& file) {
  std::vector<std::string> lines;
  std::ifstream in(file, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// Text after the ']' is ignored and the name is trimmed: "[ Fonts ] x" gives "Fonts".
bool SectionHeader(const std::string& line, std::string* name) {
  std::string t = Trim(line);
  if (t.size() < 2 || t.front() != '[') return false;
  size_t close = t.find(']');
  if (close == std::string::npos) return false;
  *name = Trim(t.substr(1, close - 1));
  return true;
}

bool KeyLine(const std::string& line, std::string* key, std::string* value) {
  std::string t = Trim(line);
  if (t.empty() || t[0] == ';') return false;
  // Only the first '=' splits the line, so "a=b=c" is key "a" with value "b=c".
  size_t eq = t.find('=');
  if (eq == std::string::npos) return false;
  *key = Trim(t.substr(0, eq));
  *value = Trim(t.substr(eq + 1));
  return true;
}

std::string Lower(std::string s) {
  for (char& c : s) c = Fold(c);
  return s;
}

// A file's keys, read once and kept while the file stays as it was: a settings load asks for
// hundreds of keys of one file, and reading the whole file for each made it quadratic.
struct FileKeys {
  bool present = false;
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{};
  std::unordered_map<std::string, std::string> values;  // "section\nkey" in lower case
};

// A line read from the file cannot hold '\n', so the joined form is unambiguous: section "ab" with
// key "c" stays apart from "a" with "bc".
std::string KeyOf(const std::string& section, const std::string& key) {
  return Lower(section) + '\n' + Lower(key);
}

bool SameFile(const FileKeys& keys, bool present, const struct stat& st) {
  // Absence is cached too: a file missing then and now counts as unchanged.
  if (!present || !keys.present) return present == keys.present;
  return keys.device == st.st_dev && keys.inode == st.st_ino && keys.size == st.st_size &&
         keys.modified.tv_sec == st.st_mtim.tv_sec && keys.modified.tv_nsec == st.st_mtim.tv_nsec;
}

std::mutex& CacheLock() {
  static std::mutex lock;
  return lock;
}

std::unordered_map<std::string, FileKeys>& Cache() {
  static std::unordered_map<std::string, FileKeys> cache;
  return cache;
}

// Takes the lock itself, so it must not be called with the lock held; std::mutex is not recursive.
void Forget(const std::string& file) {
  std::lock_guard<std::mutex> hold(CacheLock());
  Cache().erase(file);
}

bool Find(const std::string& file, const std::string& section, const std::string& key,
          std::string* value) {
  struct stat st {};
  // The stat comes before the read, so a change landing between them leaves an older stamp in the
  // cache and the next lookup reads again.
  const bool present = ::stat(file.c_str(), &st) == 0;
  std::lock_guard<std::mutex> hold(CacheLock());
  auto& cache = Cache();
  auto it = cache.find(file);
  if (it == cache.end() || !SameFile(it->second, present, st)) {
    // Clearing invalidates the iterator, which is set again from the insert below.
    if (cache.size() > 16) cache.clear();  // a handful of files are ever read
    FileKeys keys;
    keys.present = present;
    if (present) {
      keys.device = st.st_dev;
      keys.inode = st.st_ino;
      keys.size = st.st_size;
      keys.modified = st.st_mtim;
    }
    // The first line of a key in any section of that name answers, as a read from the top would.
    std::string current, k, v;
    bool in_section = false;
    for (const std::string& line : ReadLines(file)) {
      if (SectionHeader(line, &current)) {
        in_section = true;
        continue;
      }
      // emplace leaves an existing entry alone, so the first line wins. Keys above the first
      // header belong to no section and are skipped.
      if (in_section && KeyLine(line, &k, &v)) keys.values.emplace(KeyOf(current, k), v);
    }
    it = cache.insert_or_assign(file, std::move(keys)).first;
  }
  // The value is copied out while the lock is held, since another thread's reload could replace
  // the map.
  auto found = it->second.values.find(KeyOf(section, key));
  if (found == it->second.values.end()) return false;
  *value = found->second;
  return true;
}

bool HasLineBreak(const std::string& s) {
  return s.find('\n') != std::string::npos || s.find('\r') != std::string::npos ||
         s.find('\0') != std::string::npos;
}
}  // namespace

std::string PrivateProfileGetString(const std::string& file, const std::string& section,
                                    const std::string& key, const std::string& fallback,
                                    size_t buffer) {
  std::string value;
  if (!Find(file, section, key, &value)) value = fallback;
  if (buffer == 0) return std::string();
  // One place is kept for a terminator, and the cut applies to the fallback as well: a buffer of
  // 128 gives at most 127 characters.
  if (value.size() > buffer - 1) value.resize(buffer - 1);
  return value;
}

int32_t PrivateProfileGetInt(const std::string& file, const std::string& section,
                             const std::string& key, int32_t fallback) {
  std::string value;
  if (!Find(file, section, key, &value)) return fallback;
  size_t i = 0;
  bool negative = false;
  if (i < value.size() && (value[i] == '-' || value[i] == '+')) negative = value[i++] == '-';
  int64_t n = 0;
  for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i) {
    n = n * 10 + (value[i] - '0');
    // Pinning n just past the positive limit keeps any number of digits from overflowing 64 bits,
    // while -2147483648 still comes out exact. "99999999999" ends as 2147483647.
    if (n > 0x7FFFFFFFLL) n = 0x80000000LL;
  }
  if (negative) n = -n;
  if (n > 0x7FFFFFFFLL) n = 0x7FFFFFFFLL;
  if (n < -0x80000000LL) n = -0x80000000LL;
  return static_cast<int32_t>(n);
}

bool PrivateProfileWriteString(const std::string& file, const std::string& section,
                               const std::string& key, const std::string& value) {
  if (file.empty() || section.empty() || key.empty()) return false;
  if (HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value)) return false;
  // Such a key would not read back: blanks at its ends are trimmed, a leading '[' can make a
  // header and a leading ';' makes a comment.
  if (section.find(']') != std::string::npos || key.find('=') != std::string::npos ||
      Trim(key) != key || key[0] == '[' || key[0] == ';')
    return false;

  std::vector<std::string> lines = ReadLines(file);
  std::string current, k, v;
  const std::string entry = key + "=" + value;
  bool in_section = false, done = false;
  // Index after the section's header or its last non-blank line, so a new key lands before the
  // blank lines that part it from the next section. npos means the section was not found.
  size_t section_end = std::string::npos;
  for (size_t i = 0; i < lines.size() && !done; ++i) {
    if (SectionHeader(lines[i], &current)) {
      // Only the first section of the name is edited. A key added there comes before one in a
      // later section of that name, so reads find the new value.
      if (in_section) break;
      in_section = EqualNoCase(current, section);
      if (in_section) section_end = i + 1;
      continue;
    }
    if (!in_section) continue;
    if (KeyLine(lines[i], &k, &v) && EqualNoCase(k, key)) {
      lines[i] = k + "=" + value;  // the key keeps its spelling
      done = true;
    } else if (!Trim(lines[i]).empty()) {
      section_end = i + 1;
    }
  }
  if (!done) {
    if (section_end == std::string::npos) {
      if (!lines.empty() && !Trim(lines.back()).empty()) lines.push_back("");
      lines.push_back("[" + section + "]");
      lines.push_back(entry);
    } else {
      lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(section_end), entry);
    }
  }

  size_t slash = file.rfind('/');
  if (slash != std::string::npos && slash > 0) PlatMakeDirs(file.substr(0, slash));
  // The temporary file sits beside the target, so the rename stays on one file system and readers
  // see either the old file or the whole new one.
  std::string temp = file + ".XXXXXX";
  int fd = ::mkstemp(temp.data());
  if (fd < 0) return false;
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  ::fchmod(fd, 0600);
  // close stands first in the expression so that the descriptor is released even after a short
  // write.
  ok = ::close(fd) == 0 && ok;
  if (ok) ok = ::rename(temp.c_str(), file.c_str()) == 0;
  if (!ok) ::unlink(temp.c_str());
  Forget(file);
  return ok;
}
