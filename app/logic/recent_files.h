#pragma once
// The four most recent documents, newest first, kept in the profile section
// "Recent File List" as "File1" to "File4". Documents of the program folder (templates and
// samples) and documents opened as new never enter it.
#include <cstdint>
#include <string>
#include <vector>

class CWrenRecentFiles {
 public:
  static constexpr int32_t kSize = 4;

  // The recent-file rule: nothing while opening as new; otherwise only a path that lies
  // outside the program folder (its program-relative form is the path itself, any case).
  static bool Admits(const std::u16string& path, bool openAsNew);

  // Puts the path first (an entry of the same path, any case, moves up).
  void Add(const std::u16string& path);
  void Remove(int32_t index);
  const std::vector<std::u16string>& Items() const { return m_items; }

  // How the File menu shows a recent path (system form, "\\" separators): the file name
  // alone when the file lies in the current folder; otherwise the path itself when it has
  // at most `maxLength` characters, else the first folder, "\\..." and as many of the last
  // folders as fit with the file name, else the file name alone.
  static std::u16string DisplayName(const std::u16string& path, const std::u16string& currentFolder,
                                    size_t maxLength = kDisplayLength);
  static constexpr size_t kDisplayLength = 30;

  void ReadProfile();
  void WriteProfile() const;

 private:
  std::vector<std::u16string> m_items;
};
