/*
 * Splits a dialog filter text into description and pattern pairs and derives extensions from them.
 * XcFilterEntries does the splitting, XcFilterPattern picks one pattern from its result, and the
 * extension lookups and path edits build on that. The text is split anew on each call, and the
 * entries are views into it, so the caller's filter must outlive them. XcCheckSaveName joins the
 * steps for a save: add a default extension, then find the matching entry.
 */
#include "base/files/file_filter.h"

#include <algorithm>

namespace {

bool IsSeparator(char16_t c) { return c == u'|' || c == u'\0'; }

// Folds ASCII letters only, so accented letters in an extension must match exactly.
char16_t Lower(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; }

bool EqualNoCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

std::u16string_view TrimBlanks(std::u16string_view text) {
  while (!text.empty() && (text.front() == u' ' || text.front() == u'\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == u' ' || text.back() == u'\t')) text.remove_suffix(1);
  return text;
}

// The first of several patterns ("*.bmp;*.dib"): what names the entry's extension.
std::u16string_view FirstPattern(std::u16string_view pattern) {
  return pattern.substr(0, pattern.find(u';'));
}

// The pattern of entry n when it is "*.ext" other than "*.*".
std::optional<std::u16string_view> UsableExt(std::u16string_view filter, int n) {
  // Offset 1 drops the star, so "*.bmp;*.dib" arrives as ".bmp;*.dib" and is then cut to ".bmp".
  auto ext = XcFilterPattern(filter, n, 1);
  if (!ext) return std::nullopt;
  const std::u16string_view first = TrimBlanks(FirstPattern(*ext));
  // The lone point left from "*." is no extension, and ".*" would put a literal star into the
  // path.
  if (first.size() < 2 || first == u".*") return std::nullopt;
  return first;
}

}  // namespace

std::vector<XcFilterEntry> XcFilterEntries(std::u16string_view filter) {
  std::vector<XcFilterEntry> entries;
  size_t at = 0;
  while (at < filter.size()) {
    size_t end = at;
    while (end < filter.size() && !IsSeparator(filter[end])) ++end;
    const std::u16string_view description = filter.substr(at, end - at);
    // The doubled separator that closes a list reads as an empty description and stops the loop
    // here.
    if (description.empty()) break;
    // At the text's end there is no separator to step over, so a last description without a
    // pattern gets an empty one.
    at = end < filter.size() ? end + 1 : end;
    end = at;
    while (end < filter.size() && !IsSeparator(filter[end])) ++end;
    entries.push_back({description, filter.substr(at, end - at)});
    at = end < filter.size() ? end + 1 : end;
  }
  return entries;
}

std::optional<std::u16string_view> XcFilterPattern(std::u16string_view filter, int n,
                                                   int offset) {
  const std::vector<XcFilterEntry> entries = XcFilterEntries(filter);
  if (n < 0 || n >= static_cast<int>(entries.size())) return std::nullopt;
  std::u16string_view pattern = entries[n].pattern;
  while (!pattern.empty() && pattern.front() == u' ') pattern.remove_prefix(1);
  if (pattern.size() < 2 || pattern[0] != u'*' || pattern[1] != u'.') return std::nullopt;
  if (offset < 0) offset = 0;
  // The clamp keeps substr from throwing when the offset lies past the pattern's end.
  return pattern.substr(std::min<size_t>(offset, pattern.size()));
}

int XcFilterIndexOfExt(std::u16string_view filter, std::u16string_view ext) {
  const int count = static_cast<int>(XcFilterEntries(filter).size());
  for (int n = 0; n < count; ++n) {
    auto pattern = XcFilterPattern(filter, n, 1);
    if (!pattern) return -1;
    if (EqualNoCase(TrimBlanks(FirstPattern(*pattern)), ext)) return n;
  }
  return -1;
}

std::u16string_view XcPathExt(std::u16string_view path) {
  const size_t name = path.find_last_of(u"\\/:");
  const size_t point = path.find_last_of(u'.');
  // A point before the last separator belongs to a folder: "a.b\c" has no extension.
  if (point == std::u16string_view::npos || (name != std::u16string_view::npos && point < name))
    return {};
  return path.substr(point);
}

int XcFilterIndexOfPath(std::u16string_view path, std::u16string_view filter) {
  return XcFilterIndexOfExt(filter, XcPathExt(path));
}

std::u16string XcFilterExtCopy(std::u16string_view filter, int n) {
  auto pattern = XcFilterPattern(filter, n, 1);
  return pattern ? std::u16string(TrimBlanks(FirstPattern(*pattern))) : std::u16string();
}

void XcReplaceExtByFilter(std::u16string& path, std::u16string_view filter, int n) {
  auto ext = UsableExt(filter, n);
  if (!ext) return;
  // XcPathExt returns a tail of the path, so cutting by its length removes exactly the extension,
  // or nothing when there is none.
  path.resize(path.size() - XcPathExt(path).size());
  path += *ext;
}

bool XcAddDefaultExt(std::u16string_view filter, std::u16string& path, int n) {
  if (!XcPathExt(path).empty()) return false;
  auto ext = UsableExt(filter, n);
  if (!ext) ext = UsableExt(filter, 0);
  if (!ext) return false;
  path += *ext;
  return true;
}

bool XcCheckSaveName(std::u16string_view filter, std::u16string& name, int& index) {
  // Without a selected type the name is accepted as typed.
  if (index < 0) return true;
  XcAddDefaultExt(filter, name, index);
  const int found = XcFilterIndexOfPath(name, filter);
  // On failure index keeps its value, but name may already have gained an extension.
  if (found < 0) return false;
  index = found;
  return true;
}

std::u16string XcFilterToWildcard(std::u16string_view filter) {
  std::u16string wildcard;
  for (const XcFilterEntry& entry : XcFilterEntries(filter)) {
    std::u16string patterns;
    std::u16string_view rest = entry.pattern;
    // Cuts at each semicolon, so "*.png; *.bmp" is rejoined as "*.png;*.bmp"; empty pieces are
    // dropped.
    while (true) {
      const size_t cut = rest.find(u';');
      std::u16string_view one = TrimBlanks(rest.substr(0, cut));
      if (one == u"*.*") one = u"*";
      if (!one.empty()) {
        if (!patterns.empty()) patterns += u';';
        patterns += one;
      }
      if (cut == std::u16string_view::npos) break;
      rest.remove_prefix(cut + 1);
    }
    // An entry left without patterns still needs one, or the later description and pattern pairs
    // would shift.
    if (patterns.empty()) patterns = u"*";
    if (!wildcard.empty()) wildcard += u'|';
    wildcard.append(entry.description).append(u"|").append(patterns);
  }
  return wildcard;
}
