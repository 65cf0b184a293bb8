/*
 * Fills a list of file specifications from folders on disk, sorts it and searches it. The adding
 * methods all go through Walk, which appends to what the list already holds, so several calls can
 * be combined and duplicates are kept. The three sorts share one Shell sort and differ only in the
 * comparison they pass.
 */
#include "base/files/file_spec.h"

#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>

#include <string>

#include "base/routines/native_path.h"
#include "platform/text_codec.h"

namespace {

constexpr size_t kMaxChars = CxxFileSpec::kPathSize - 1;

// "*.*" matches every name, as the system's file search does; other patterns ignore case.
bool MatchesPattern(const std::string& name, const std::string& pattern) {
  if (pattern == "*.*" || pattern == "*") return true;
  return ::fnmatch(pattern.c_str(), name.c_str(), FNM_CASEFOLD) == 0;
}

// Shell sort with the gaps 1, 4, 13, 40 ...; an element moves only past strictly greater
// ones, so equal keys keep their order.
template <class Greater>
void ShellSort(std::vector<CxxFileSpec>& items, Greater greater) {
  size_t n = items.size();
  // For 20 elements the gap grows through 4 to 13, the passes then run with 13, 4 and 1, and (1 -
  // 1) / 3 = 0 ends the loop.
  size_t gap = 1;
  while (3 * gap + 1 < n) gap = 3 * gap + 1;
  for (; gap > 0; gap = (gap - 1) / 3) {
    // Applies to lists of zero or one element, where even a gap of 1 is too large.
    if (gap >= n) continue;
    for (size_t i = gap; i < n; ++i) {
      // A copy is needed because the shifts below overwrite position i.
      CxxFileSpec lifted = items[i];
      size_t hole = i;
      // Comparing hole with gap first keeps the unsigned subtraction from wrapping.
      while (hole >= gap && greater(items[hole - gap], lifted)) {
        items[hole] = items[hole - gap];
        hole -= gap;
      }
      items[hole] = lifted;
    }
  }
}

}  // namespace

void CxxFileSpecVector::Walk(const std::u16string& folder, const char16_t* pattern, bool addFolders,
                             bool addFiles, bool descend) {
  std::string native = AaNativePath(folder);
  // An empty folder path stands for the current directory.
  DIR* dir = ::opendir(native.empty() ? "." : native.c_str());
  // A folder that cannot be opened adds nothing, and the caller gets no sign of it.
  if (!dir) return;
  std::string wanted = PlatUtf16ToUtf8(pattern);
  while (dirent* entry = ::readdir(dir)) {
    std::string name = entry->d_name;
    if (!MatchesPattern(name, wanted)) continue;
    std::u16string full = folder;
    if (!full.empty() && full.back() != u'\\') full += u'\\';
    full += AaSystemPath(name);
    // A cut path would name another entry; such an entry is left out.
    if (full.size() > kMaxChars) continue;
    struct stat info;
    std::string entryPath = AaNativePath(full);
    // lstat describes the link itself and stat its target, so both are needed to recognise a
    // linked folder. A link whose target is gone fails stat and is treated as a file.
    bool linked = ::lstat(entryPath.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
    bool isFolder = ::stat(entryPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    // The dot entries are folders to stat, so they are not listed as files, and this test keeps
    // them from being listed as folders or entered.
    bool realFolder = isFolder && name != "." && name != "..";
    try {
      if ((realFolder && addFolders) || (!isFolder && addFiles)) {
        CxxFileSpec spec;
        spec.SetPath(full.c_str());
        push_back(spec);
      }
    } catch (...) {
      // The entry is skipped; the walk goes on.
    }
    // A linked folder is listed but not entered: a link back up would never end.
    if (realFolder && descend && !linked) Walk(full, pattern, addFolders, addFiles, descend);
  }
  ::closedir(dir);
}

void CxxFileSpecVector::AddFolder(const CxxFileSpec& folder) {
  AddFolderEx(folder, false, true, true);
}

void CxxFileSpecVector::AddFolderEx(const CxxFileSpec& folder, bool addFolders, bool addFiles,
                                    bool descend) {
  Walk(folder.Path(), u"*.*", addFolders, addFiles, descend);
}

void CxxFileSpecVector::AddFilesMatching(const CxxFileSpec& folder, const char16_t* pattern) {
  Walk(folder.Path(), pattern, false, true, true);
}

void CxxFileSpecVector::AddFilesDll(const CxxFileSpec& folder) {
  AddFilesMatching(folder, u"*.dll");
}
void CxxFileSpecVector::AddFilesKvo(const CxxFileSpec& folder) {
  AddFilesMatching(folder, u"*.kvo");
}
void CxxFileSpecVector::AddFilesKvu(const CxxFileSpec& folder) {
  AddFilesMatching(folder, u"*.kvu");
}
void CxxFileSpecVector::AddFilesSen(const CxxFileSpec& folder) {
  AddFilesMatching(folder, u"*.sen");
}

// Walk does not set Name, so the caller has to fill the names before this order means anything.
void CxxFileSpecVector::SortByName() {
  ShellSort(*this, [](const CxxFileSpec& a, const CxxFileSpec& b) {
    return a.Name.CompareNoCase(b.Name.c_str()) > 0;
  });
}

void CxxFileSpecVector::SortByPath() {
  ShellSort(*this, [](const CxxFileSpec& a, const CxxFileSpec& b) {
    return CxxFileSpecComparePath(a, b) > 0;
  });
}

void CxxFileSpecVector::SortByDisplayName() {
  // The elements are taken as non-const because comparing them may fill their cached display
  // names.
  ShellSort(*this, [](CxxFileSpec& a, CxxFileSpec& b) { return a.CompareDisplayName(b) > 0; });
}

void CxxFileSpecVector::RefreshDisplayNames() {
  // Recomputes each name even when its cached text is marked as current.
  for (CxxFileSpec& spec : *this) spec.RefreshDisplayName();
}

int32_t CxxFileSpecVector::FindRelative(const CxxFileSpec& base, const CxxTString& name) const {
  CxxTString relative;
  for (size_t i = 0; i < size(); ++i) {
    (*this)[i].GetRelativeTo(base, relative);
    // Cutting off the base respects case, while this comparison does not. An element without the
    // base in its path is compared by its full path.
    if (relative.CompareNoCase(name.c_str()) == 0) return static_cast<int32_t>(i);
  }
  return -1;
}
