/*
 * Keeps a short list of document paths, newest first, and moves it to and from the profile. Admits
 * is a separate test that Add does not make itself, so a caller has to ask it first. DisplayName
 * shortens a path for showing and leaves the list alone.
 */
#include "app/logic/recent_files.h"

#include <algorithm>

#include "base/routines/program_paths.h"
#include "platform/profile.h"

namespace {

constexpr const char16_t* kSection = u"Recent File List";

// Index 0 gives "File1". The number is a single character, so this holds only for indexes up to 8.
std::u16string KeyOf(int32_t i) { return u"File" + std::u16string(1, char16_t(u'1' + i)); }

// Folds only A to Z; letters outside ASCII must match exactly.
bool SameNoCase(const std::u16string& a, const std::u16string& b) {
  auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(),
                    [&](char16_t x, char16_t y) { return lower(x) == lower(y); });
}

}  // namespace

bool CWrenRecentFiles::Admits(const std::u16string& path, bool openAsNew) {
  if (openAsNew || path.empty()) return false;
  // The callee gets a bare pointer and no size, hence the 1024 characters of room beyond the path.
  // The resize below cuts the string at its terminator; with the trailing nulls left in, it would
  // never equal the path.
  std::u16string relative(path.size() + 1024, u'\0');
  AaMakeModuleRelative(relative.data(), path.c_str());
  relative.resize(std::char_traits<char16_t>::length(relative.c_str()));
  return relative == path;
}

void CWrenRecentFiles::Add(const std::u16string& path) {
  auto same = [&](const std::u16string& item) { return SameNoCase(item, path); };
  // Erasing before inserting keeps the list free of duplicates and spares the last entry: with A B
  // C D, adding C gives C A B D, while adding E gives E A B C.
  m_items.erase(std::remove_if(m_items.begin(), m_items.end(), same), m_items.end());
  m_items.insert(m_items.begin(), path);
  if (m_items.size() > kSize) m_items.resize(kSize);
}

void CWrenRecentFiles::Remove(int32_t index) {
  if (index >= 0 && index < static_cast<int32_t>(m_items.size())) m_items.erase(m_items.begin() + index);
}

std::u16string CWrenRecentFiles::DisplayName(const std::u16string& path,
                                             const std::u16string& currentFolder, size_t maxLength) {
  const size_t slash = path.rfind(u'\\');
  const std::u16string name = slash == std::u16string::npos ? path : path.substr(slash + 1);
  std::u16string folder = currentFolder;
  while (folder.size() > 1 && folder.back() == u'\\') folder.pop_back();
  // A file directly under the root has its only slash at 0, so one character is kept there to
  // compare "\\" and not an empty string.
  if (slash != std::u16string::npos && !folder.empty() &&
      SameNoCase(path.substr(0, slash == 0 ? 1 : slash), folder))
    return name;
  if (path.size() <= maxLength) return path;
  if (name.size() > maxLength || slash == std::u16string::npos) return name;
  // The volume: the first folder of the path (of "\\server\\share" the share), kept
  // whole; without a folder before the file name there is nothing to leave out.
  size_t volume = path.find(u'\\', path.compare(0, 2, u"\\\\") == 0 ? 2 : 1);
  if (path.compare(0, 2, u"\\\\") == 0 && volume != std::u16string::npos && volume < slash)
    volume = path.find(u'\\', volume + 1);
  if (volume == std::u16string::npos || volume >= slash) return name;
  // Makes sure that volume, "\\..." and file name fit together, so the loop below stops at the
  // last slash at the latest and never searches past it.
  if (volume + 4 + 1 + name.size() > maxLength) return name;
  // Leave out folders after the volume until "\\..." and the rest fit.
  size_t rest = volume;
  while (volume + 4 + (path.size() - rest) > maxLength) rest = path.find(u'\\', rest + 1);
  // With a limit of 30, "C:\\Work\\Projects\\Robots\\Line.wqs" has 32 characters and its volume
  // ends at 2. Starting the rest at 7 still gives 31, at 16 it gives 22, so
  // "C:\\...\\Robots\\Line.wqs" is shown.
  return path.substr(0, volume) + u"\\..." + path.substr(rest);
}

void CWrenRecentFiles::ReadProfile() {
  m_items.clear();
  for (int32_t i = 0; i < kSize; ++i) {
    std::u16string path = PlatProfile::GetString(kSection, KeyOf(i), u"");
    // Empty slots are skipped, so the entries close up and an index need not match its key's
    // number.
    if (!path.empty()) m_items.push_back(std::move(path));
  }
}

void CWrenRecentFiles::WriteProfile() const {
  // Goes over all the keys, not just the filled ones, so that a removed entry does not come back
  // at the next read.
  for (int32_t i = 0; i < kSize; ++i) {
    if (i < static_cast<int32_t>(m_items.size()))
      PlatProfile::WriteString(kSection, KeyOf(i), m_items[i]);
    else
      PlatProfile::Remove(kSection, KeyOf(i));
  }
}
