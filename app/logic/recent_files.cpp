#include "app/logic/recent_files.h"

#include <algorithm>

#include "base/routines/program_paths.h"
#include "platform/profile.h"

namespace {

constexpr const char16_t* kSection = u"Recent File List";

std::u16string KeyOf(int32_t i) { return u"File" + std::u16string(1, char16_t(u'1' + i)); }

bool SameNoCase(const std::u16string& a, const std::u16string& b) {
  auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(),
                    [&](char16_t x, char16_t y) { return lower(x) == lower(y); });
}

}  // namespace

bool CWrenRecentFiles::Admits(const std::u16string& path, bool openAsNew) {
  if (openAsNew || path.empty()) return false;
  std::u16string relative(path.size() + 1024, u'\0');
  AaMakeModuleRelative(relative.data(), path.c_str());
  relative.resize(std::char_traits<char16_t>::length(relative.c_str()));
  return relative == path;
}

void CWrenRecentFiles::Add(const std::u16string& path) {
  auto same = [&](const std::u16string& item) { return SameNoCase(item, path); };
  m_items.erase(std::remove_if(m_items.begin(), m_items.end(), same), m_items.end());
  m_items.insert(m_items.begin(), path);
  if (m_items.size() > kSize) m_items.resize(kSize);
}

void CWrenRecentFiles::Remove(int32_t index) {
  if (index >= 0 && index < static_cast<int32_t>(m_items.size())) m_items.erase(m_items.begin() + index);
}

void CWrenRecentFiles::ReadProfile() {
  m_items.clear();
  for (int32_t i = 0; i < kSize; ++i) {
    std::u16string path = PlatProfile::GetString(kSection, KeyOf(i), u"");
    if (!path.empty()) m_items.push_back(std::move(path));
  }
}

void CWrenRecentFiles::WriteProfile() const {
  for (int32_t i = 0; i < kSize; ++i) {
    if (i < static_cast<int32_t>(m_items.size()))
      PlatProfile::WriteString(kSection, KeyOf(i), m_items[i]);
    else
      PlatProfile::Remove(kSection, KeyOf(i));
  }
}
