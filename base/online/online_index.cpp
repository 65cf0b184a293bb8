/*
 * Parses an index text into header fields and file records whose local paths lie in the cache
 * folder. Read checks three header lines, then walks the rest with a current base address that
 * base lines replace and that relative addresses are joined to. It only builds paths and
 * addresses; fetching and deleting are left to the records.
 */
#include "base/online/online_index.h"

#include <string>

namespace {

// A line of the stream, trimmed; false at the end (a last line without a line end counts).
bool NextLine(CxxTStringStream& stream, CxxTString& line, bool& more) {
  more = CxxStreamReadLine(stream, line);
  line.TrimLeft();
  line.TrimRight();
  // A blank line in the middle still answers true, so the caller must skip it; `more` turning
  // false ends the loop after this line.
  return more || !line.IsEmpty();
}

// The cache folder holds every copy directly: no separators, no drive, no "." or "..".
bool IsPlainName(const CxxTString& name) {
  if (name.IsEmpty() || name == u"." || name == u"..") return false;
  for (char16_t c : name.Std())
    if (c == u'\\' || c == u'/' || c == u':' || c == 0) return false;
  return true;
}

}  // namespace

bool CaaOnlineIndex::Read(CxxTStringStream& stream, const char16_t* address,
                          const char16_t* subFolder) {
  std::u16string base;
  if (address) {
    base = address;
    const size_t slash = base.rfind(u'/');
    // Keeps everything up to the last slash: "x/y/list.txt" gives the base "x/y/".
    if (slash != std::u16string::npos) base.resize(slash + 1);
  }
  m_entries.clear();
  stream.clear();
  stream.seekg(0);
  bool more = true;
  CxxTString* header[3] = {&m_signature, &m_version, &m_stamp};
  for (CxxTString* line : header) {
    line->Clear();
    // Three header lines alone are valid, even without a final line end, and give an empty list.
    if (!more || !NextLine(stream, *line, more)) return false;
  }
  if (m_signature.CompareNoCase(u"PelmoraIndex") != 0 &&
      m_signature.CompareNoCase(u"QuibbIndex") != 0)
    return false;
  if (m_version != u"1.00" && m_version != u"1.01") return false;
  char16_t folder[CaaOnlineFile::kPathSize];
  if (!CaaOnlineFile::GetCacheFolder(folder, subFolder)) return false;
  try {
    CxxTString line, name, url;
    while (more && NextLine(stream, line, more)) {
      if (line.IsEmpty()) continue;
      // A new base affects only the lines after it. A retired one falls through and, having no
      // comma, is skipped as an entry, so the earlier base stays.
      if (line[0] == u'@' && !line.Contains(kCaaRetiredBasePrefix)) {
        CxxTString rest(line.Std().substr(1));
        rest.TrimLeft();
        rest.TrimRight();
        base = rest.Std();
        continue;
      }
      if (!line.GetField(name, u',', 0) || !line.GetField(url, u',', 1)) continue;
      if (!IsPlainName(name)) continue;
      if (!url.IsEmpty() && url[0] == u'@') {
        CxxTString rest(url.Std().substr(1));
        rest.TrimLeft();
        rest.TrimRight();
        // Joined as is, with no slash added: base "x/y/" and "@a.bin" give "x/y/a.bin".
        url = CxxTString(base + rest.Std());
      }
      CaaOnlineFile entry;
      entry.Set(folder, url.c_str(), name.c_str());
      m_entries.push_back(entry);
    }
  } catch (...) {
    return false;
  }
  return true;
}

void CaaOnlineIndex::DropCacheIfChanged(const CaaOnlineIndex& other) const {
  if (m_stamp == other.m_stamp) return;
  // Only the files go; both entry lists stay as they are.
  m_entries.DeleteAllLocal();
  other.m_entries.DeleteAllLocal();
}
