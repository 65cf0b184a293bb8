/*
 * Keeps one path in a fixed buffer with backslash separators and converts it with AaNativePath
 * before handing it to the system. Paths coming back from the system pass through AaSystemPath,
 * and SetPathRaw stores results, cutting them to the buffer. The display name is computed on
 * demand: a flag marks the cached text as current, and setters such as SetPath and SetExtension
 * reset it so that GetDisplayName refreshes the text. The free functions at the end wrap the
 * comparisons and convert paths against the program folder.
 */
#include "base/files/file_spec.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "base/app/global.h"
#include "base/routines/native_path.h"
#include "base/routines/path_parts.h"
#include "base/routines/program_paths.h"
#include "base/routines/text_convert.h"
#include "platform/folders.h"
#include "platform/text_codec.h"

namespace {

// One unit of the buffer is reserved for the closing zero, which leaves 1023 characters.
constexpr int32_t kMaxChars = CxxFileSpec::kPathSize - 1;

// Case folding for path comparison: the Latin letters of the first two Unicode blocks.
char16_t FoldPathChar(char16_t c) {
  if (c >= u'A' && c <= u'Z') return static_cast<char16_t>(c + 32);
  // Capitals lie 32 below their small forms here, so 0xC9 becomes 0xE9; 0xD7 is the multiplication
  // sign and has no small form.
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<char16_t>(c + 32);
  return c;
}

bool StartsWithNoCase(const char16_t* text, const char16_t* prefix, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    // The zero test stops at the end of a text shorter than the prefix, so nothing past it is
    // read.
    if (text[i] == 0 || FoldPathChar(text[i]) != FoldPathChar(prefix[i])) return false;
  }
  return true;
}

bool StatPath(const char16_t* path, struct stat& info) {
  // An empty path counts as not found and is not passed to stat.
  if (!path[0]) return false;
  return ::stat(AaNativePath(path).c_str(), &info) == 0;
}

std::u16string_view LastComponent(std::u16string_view path) {
  size_t slash = path.find_last_of(u'\\');
  return slash == std::u16string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

// ---- construction

CxxFileSpec::CxxFileSpec() {
  path_[0] = 0;
}

// The cached name and its flag are copied together, so a copy of a refreshed specification needs
// no refresh of its own.
CxxFileSpec::CxxFileSpec(const CxxFileSpec& other)
    : Name(other.Name),
      displayName_(other.displayName_),
      displayNameValid_(other.displayNameValid_) {
  std::copy(std::begin(other.path_), std::end(other.path_), path_);
}

CxxFileSpec& CxxFileSpec::operator=(const CxxFileSpec& other) {
  if (this != &other) {
    Name = other.Name;
    displayName_ = other.displayName_;
    displayNameValid_ = other.displayNameValid_;
    std::copy(std::begin(other.path_), std::end(other.path_), path_);
  }
  return *this;
}

CxxFileSpec::~CxxFileSpec() = default;

// ---- the path

void CxxFileSpec::SetPathRaw(const char16_t* text) {
  // A null text is stored as an empty path.
  AaStrCopyN(path_, text ? text : u"", kMaxChars);
  path_[kMaxChars] = 0;
}

void CxxFileSpec::Clear() {
  path_[0] = 0;
}

void CxxFileSpec::SetPath(const char16_t* text) {
  SetPathRaw(text);
  NormaliseSlashes();
}

void CxxFileSpec::NormaliseSlashes() {
  for (char16_t* p = path_; *p; ++p)
    if (*p == u'/') *p = u'\\';
  displayNameValid_ = 0;
}

const char16_t* CxxFileSpec::GetPath(CxxTString& out) const {
  out = path_;
  return out.c_str();
}

void CxxFileSpec::MakeAbsolute() {
  char16_t joined[kPathSize];
  AaMakeBasePath(path_, joined);
  SetPathRaw(joined);
  displayNameValid_ = 0;
}

void CxxFileSpec::MakeRelative() {
  char16_t base[kPathSize];
  // Joining an empty text yields the base folder itself, which is the prefix to remove.
  AaMakeBasePath(u"", base);
  size_t n = static_cast<size_t>(AaStrLen(base));
  if (n == 0 || !StartsWithNoCase(path_, base, n)) return;
  // The remainder lies inside path_, so it is copied out before path_ is overwritten.
  std::u16string rest(path_ + n);
  SetPathRaw(rest.c_str());
}

void CxxFileSpec::SetModuleFileFromMsg(uint32_t id) {
  CxxTString name;
  CxxTStringLoadMessage(name, id);
  char16_t joined[kPathSize];
  AaMakeBasePath(name.c_str(), joined);
  SetPathRaw(joined);
  displayNameValid_ = 0;
}

void CxxFileSpec::SetModuleFile(HMODULE module, const char16_t* folder, const char16_t* file,
                                const char16_t* extension) {
  char16_t dst[kPathSize];
  // If the module's folder cannot be determined, the path starts empty and consists of the file
  // name alone.
  if (!GetModuleRelativePath(module, folder, dst)) dst[0] = 0;
  std::u16string path(dst);
  if (file) path += file;
  SetPathRaw(path.c_str());
  displayNameValid_ = 0;
  // SetExtension replaces an extension the file name already has: "data.old" with "dat" becomes
  // "data.dat".
  if (extension) SetExtension(extension);
}

bool CxxFileSpec::SetInDocuments(uint32_t id) {
  std::string documents = PlatDocumentsDir();
  // Failure empties the path instead of keeping the former one.
  if (documents.empty()) {
    path_[0] = 0;
    displayNameValid_ = 0;
    return false;
  }
  std::u16string path = AaSystemPath(documents);
  if (path.empty() || path.back() != u'\\') path += u'\\';
  CxxTString name;
  CxxTStringLoadMessage(name, id);
  path += name.Std();
  SetPathRaw(path.c_str());
  displayNameValid_ = 0;
  return true;
}

bool CxxFileSpec::SetExtension(const char16_t* extension) {
  std::u16string path(path_);
  size_t componentStart = path.find_last_of(u'\\');
  componentStart = componentStart == std::u16string::npos ? 0 : componentStart + 1;
  size_t dot = path.find_last_of(u'.');
  // Only a dot in the last component counts. In "C:\a.b\file" the dot at index 4 lies before the
  // component start at 7, so it stays, and "txt" gives "C:\a.b\file.txt".
  if (dot != std::u16string::npos && dot >= componentStart) path.resize(dot);
  path += u'.';
  // A null extension leaves the name ending in a dot.
  if (extension) path += extension;
  SetPathRaw(path.c_str());
  displayNameValid_ = 0;
  return true;
}

bool CxxFileSpec::SetTempFile(const char16_t* prefix, const char16_t* extension, uint32_t unique) {
  std::string folder = PlatTempDir();
  if (folder.empty()) return false;
  // The name may not leave the temporary folder.
  std::string name = PlatUtf16ToUtf8(prefix ? prefix : u"");
  std::replace(name.begin(), name.end(), '/', '_');
  std::replace(name.begin(), name.end(), '\\', '_');
  if (unique) {
    char number[16];
    std::snprintf(number, sizeof number, "%X", unique);
    name += number;
  }
  std::string suffix = ".tmp";
  if (extension && *extension) {
    std::string ext = PlatUtf16ToUtf8(extension);
    std::replace(ext.begin(), ext.end(), '/', '_');
    std::replace(ext.begin(), ext.end(), '\\', '_');
    suffix = "." + ext;
  }
  // mkstemps needs the six X characters right before the suffix: prefix "ab", unique 255 and
  // extension "wav" give "abFFXXXXXX.wav" with a suffix length of 4.
  std::string pattern = folder + "/" + name + "XXXXXX" + suffix;
  std::u16string system = AaSystemPath(pattern);
  // The length is tested before the file is created, since a path cut afterwards would not name
  // that file.
  if (system.size() > static_cast<size_t>(kMaxChars)) return false;
  int fd = ::mkstemps(pattern.data(), static_cast<int>(suffix.size()));
  if (fd < 0) return false;
  ::close(fd);
  // mkstemps has written its chosen characters into pattern, which now holds the real name.
  SetPathRaw(AaSystemPath(pattern).c_str());
  displayNameValid_ = 0;
  return true;
}

bool CxxFileSpec::SetToCurrentDirectory() {
  char buffer[4 * kPathSize];
  if (!::getcwd(buffer, sizeof buffer)) return false;
  std::u16string path = AaSystemPath(buffer);
  // A folder whose path would be cut is refused, and the former path stays.
  if (path.size() > static_cast<size_t>(kMaxChars)) return false;
  SetPathRaw(path.c_str());
  displayNameValid_ = 0;
  return true;
}

bool CxxFileSpec::SetAsCurrentDirectory() const {
  // The current directory belongs to the whole process, so relative system paths used elsewhere
  // resolve differently afterwards.
  return path_[0] && ::chdir(AaNativePath(path_).c_str()) == 0;
}

// ---- tests

bool CxxFileSpec::FileExists() const {
  struct stat info;
  return StatPath(path_, info) && !S_ISDIR(info.st_mode);
}

bool CxxFileSpec::DirectoryExists() const {
  struct stat info;
  return StatPath(path_, info) && S_ISDIR(info.st_mode);
}

bool CxxFileSpec::IsMissingOrHidden() const {
  // An empty path is reported as neither missing nor hidden.
  if (!path_[0]) return false;
  struct stat info;
  if (!StatPath(path_, info)) return true;
  std::u16string_view name = LastComponent(path_);
  // A path ending in a backslash has an empty last component and does not count as hidden; "." and
  // ".." are excluded as well.
  return !name.empty() && name[0] == u'.' && name != u"." && name != u"..";
}

// ---- names

const char16_t* CxxFileSpec::GetDisplayName(CxxTString& out) {
  if (!displayNameValid_) RefreshDisplayName();
  out = displayName_;
  return out.c_str();
}

void CxxFileSpec::RefreshDisplayName() {
  char16_t title[kPathSize];
  // Starting with an empty title gives an empty display name if the call leaves the buffer
  // untouched.
  title[0] = 0;
  GetFileTitleText(path_, title, kPathSize);
  displayName_ = title;
  displayNameValid_ = 1;
}

const char16_t* CxxFileSpec::GetRelativeTo(const CxxFileSpec& base, CxxTString& out) const {
  std::u16string path(path_);
  std::u16string_view basePath(base.path_);
  if (!basePath.empty()) {
    // This search respects case. With base "C:\a" the path "C:\a\b.txt" loses four characters and
    // then the separator, leaving "b.txt"; without a match the whole path is returned.
    size_t at = path.find(basePath);
    if (at != std::u16string::npos) {
      path.erase(0, at + basePath.size());
      if (!path.empty() && path[0] == u'\\') path.erase(0, 1);
    }
  }
  out = path;
  return out.c_str();
}

// The constant false lets a caller report and fail in one return statement; without a global
// instance no box appears.
bool CxxFileSpec::ReportReadError() const {
  char16_t shown[256];
  ShortenPathTail(shown, path_, 255);
  if (CxxGlobal* global = CxxGlobal::GetInstance()) global->ErrorBoxId(27110, shown);
  return false;
}

bool CxxFileSpec::ReportWriteError() const {
  char16_t shown[256];
  ShortenPathTail(shown, path_, 255);
  if (CxxGlobal* global = CxxGlobal::GetInstance()) global->ErrorBoxId(27111, shown);
  return false;
}

void CxxFileSpec::FixLegacyNotesFolder() {
  CxxTString path(path_);
  // The separators on both sides make "\Notes PC\" match only as a complete folder name.
  std::u16string current = std::u16string(u"\\") + kCxxSampleNotesFolder + u"\\";
  std::u16string former = std::u16string(u"\\") + kCxxSampleNotesFolder + u" PC\\";
  path.Replace(former.c_str(), current.c_str());
  // An unchanged path keeps its cached display name.
  if (path.Std() != path_) {
    SetPathRaw(path.c_str());
    displayNameValid_ = 0;
  }
}

void CxxFileSpec::FixLegacyLightNames() {
  CxxTString path(path_);
  if (!path.ContainsNoCase(u"\\Funfair\\Light")) return;
  static const char16_t* const kOld[] = {u"\\Light00.aff", u"\\Light0.aff", u"\\Light1.aff",
                                         u"\\Light2.aff",  u"\\Light3.aff", u"\\Light4.aff",
                                         u"\\Light5.aff",  u"\\Light6.aff", u"\\Light7.aff"};
  static const char16_t* const kNew[] = {u"\\Light00i.aff", u"\\Light0i.aff", u"\\Light1i.aff",
                                         u"\\Light2i.aff",  u"\\Light3i.aff", u"\\Light4i.aff",
                                         u"\\Light5i.aff",  u"\\Light6i.aff", u"\\Light7i.aff"};
  // The tables pair by index, so both must keep the same order and length. The new names have an
  // "i" before the dot and contain none of the old ones, so a second run finds nothing to replace.
  for (size_t i = 0; i < std::size(kOld); ++i) path.Replace(kOld[i], kNew[i]);
  SetPathRaw(path.c_str());
  displayNameValid_ = 0;
}

// Not const, because either side may first have to fill its cached display name.
int CxxFileSpec::CompareDisplayName(CxxFileSpec& other) {
  CxxTString mine;
  CxxTString theirs;
  GetDisplayName(mine);
  other.GetDisplayName(theirs);
  return mine.CompareNoCase(theirs.c_str());
}

int CxxFileSpec::CompareName(const CxxFileSpec& other) const {
  return Name.CompareNoCase(other.Name.c_str());
}

int CxxFileSpecComparePath(const CxxFileSpec& a, const CxxFileSpec& b) {
  return CxxTString(a.Path()).CompareNoCase(b.Path());
}

int CxxFileSpecCompareName(const CxxFileSpec& a, const CxxFileSpec& b) {
  return a.CompareName(b);
}

int CxxFileSpecCompareDisplayName(CxxFileSpec& a, CxxFileSpec& b) {
  return a.CompareDisplayName(b);
}

void AaFileSpecMakeRelative(CxxFileSpec& spec) {
  std::u16string path(spec.Path());
  // The call without a buffer returns the size needed and the second call fills a buffer of that
  // size; the minimum of 1 keeps it from being empty.
  int needed = AaMakeModuleRelative(nullptr, path.c_str());
  std::u16string dst(static_cast<size_t>(std::max(needed, 1)), u'\0');
  AaMakeModuleRelative(dst.data(), path.c_str());
  spec.SetPath(dst.c_str());
}

void AaFileSpecMakeAbsolute(CxxFileSpec& spec) {
  std::u16string path(spec.Path());
  // Measures first and fills second, as AaFileSpecMakeRelative does.
  int needed = AaMakeModulePath(nullptr, path.c_str());
  std::u16string dst(static_cast<size_t>(std::max(needed, 1)), u'\0');
  AaMakeModulePath(dst.data(), path.c_str());
  spec.SetPath(dst.c_str());
}
