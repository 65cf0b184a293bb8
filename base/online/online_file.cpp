/*
 * Maps a record's name to a path in the cache folder and moves its contents between the address,
 * memory and that path. The cache path is built from a writable root, two process-wide folder
 * names and a sub-folder. The instance methods work on one record, as bytes or as UTF-8 text; the
 * static services set up a temporary record, hand its path back to the caller and run the same
 * methods on it. Those that write make the cache folder first, except DownloadTo, which takes a
 * path as given.
 */
#include "base/online/online_file.h"

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "base/routines/native_path.h"
#include "base/routines/program_paths.h"
#include "base/routines/text_convert.h"
#include "base/text/text_loader.h"
#include "platform/folders.h"

namespace {

// Shared by the whole process without a lock, so set them before any worker builds a cache path. A
// change moves the paths of records set afterwards; records already set keep theirs.
CxxTString gPart1;
CxxTString gPart2;

// A file "_XXXXXX" made in the native folder; its native path, or empty.
std::string MakeTempFile(const std::string& folder) {
  // mkstemp replaces the X's in place, hence the writable string, and creates the file, so the
  // name is taken from then on. The descriptor is closed and the empty file stays for the caller.
  std::string pattern = folder + "/_XXXXXX";
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0) return std::string();
  ::close(fd);
  return pattern;
}

// A folder that takes a new file, as the cache root; false when none does.
bool TryRoot(const std::string& folder, char16_t* buffer) {
  // Really creating a file is the test for a usable folder; the probe is removed again at once.
  if (folder.empty() || !PlatMakeDirs(folder)) return false;
  const std::string probe = MakeTempFile(folder);
  if (probe.empty()) return false;
  ::unlink(probe.c_str());
  const std::u16string path = AaSystemPath(folder);
  // The path needs room for its terminator: with 1024 units, at most 1023 may be used.
  if (path.size() >= static_cast<size_t>(CaaOnlineFile::kPathSize)) return false;
  path.copy(buffer, path.size());
  buffer[path.size()] = 0;
  return true;
}

void Append(char16_t* path, const CxxTString& part) {
  if (!part.IsEmpty()) AaPathAppend(path, part.c_str());
}

}  // namespace

// The cache -------------------------------------------------------------------------

bool CaaOnlineFile::GetCacheRoot(char16_t* buffer) {
  if (!buffer) return false;
  // Leaves an empty string in the buffer when neither root can be used.
  buffer[0] = 0;
  return TryRoot(PlatCacheHome() + "/Vostrand", buffer) || TryRoot(PlatTempDir(), buffer);
}

bool CaaOnlineFile::GetCacheFolder(char16_t* buffer, const char16_t* subFolder) {
  // Finding the root creates and deletes a probe file each time, so this call costs disk work;
  // work out the folder once for a whole list, as the index reader does.
  if (!GetCacheRoot(buffer)) return false;
  Append(buffer, gPart1);
  Append(buffer, gPart2);
  Append(buffer, CxxTString(subFolder));
  return true;
}

bool CaaOnlineFile::EnsureCacheFolder(const char16_t* subFolder) {
  char16_t path[kPathSize];
  if (!GetCacheRoot(path)) return false;
  for (const CxxTString& part : {gPart1, gPart2, CxxTString(subFolder)}) {
    // An empty part adds no level, matching Append, so the folders made here are the ones
    // GetCacheFolder names.
    if (part.IsEmpty()) continue;
    AaPathAppend(path, part.c_str());
    PlatMakeDirs(AaNativePath(path));
  }
  return true;
}

void CaaOnlineFile::SetCacheFolderNames(const char16_t* part1, const char16_t* part2) {
  gPart1 = CxxTString(part1);
  gPart2 = CxxTString(part2);
}

bool CaaOnlineFile::MakeTempName(const char16_t* folder, char16_t* out) {
  if (!folder || !out) return false;
  const std::string made = MakeTempFile(AaNativePath(folder));
  if (made.empty()) return false;
  const std::u16string path = AaSystemPath(made);
  // The file already exists at this point, so a name too long for the caller's buffer is deleted,
  // not left behind.
  if (path.size() >= static_cast<size_t>(kPathSize)) {
    ::unlink(made.c_str());
    return false;
  }
  path.copy(out, path.size());
  out[path.size()] = 0;
  return true;
}

// One record ------------------------------------------------------------------------

bool CaaOnlineFile::Set(const char16_t* folder, const char16_t* url, const char16_t* name) {
  char16_t path[kPathSize];
  // A null folder or name counts as empty, and a long folder is cut to leave room for the
  // terminator.
  AaStrCopyN(path, folder ? folder : u"", kPathSize - 1);
  AaPathAppend(path, name ? name : u"");
  m_local.SetPath(path);
  m_name = CxxTString(name);
  // With a null URL the record keeps the address it had; DeleteCached relies on needing only the
  // path.
  if (url) m_url = CxxTString(url);
  return true;
}

bool CaaOnlineFile::SetInCache(const char16_t* url, const char16_t* subFolder,
                               const char16_t* name) {
  char16_t folder[kPathSize];
  if (!GetCacheFolder(folder, subFolder)) return false;
  return Set(folder, url, name);
}

bool CaaOnlineFile::IsLocal() const {
  return m_local.FileExists();
}

void CaaOnlineFile::DeleteLocal() const {
  // The result of unlink is ignored, so a file that is already gone is no error.
  if (!m_local.IsEmpty()) ::unlink(AaNativePath(m_local.Path()).c_str());
}

bool CaaOnlineFile::Fetch(CxxMemFile& file, CxxCancelFlag cancel) const {
  return !m_url.IsEmpty() && file.LoadFromUrl(m_url.c_str(), cancel);
}

bool CaaOnlineFile::SaveLocal(const CxxMemFile& file) const {
  return file.SaveToFile(m_local);
}

bool CaaOnlineFile::LoadLocal(CxxMemFile& file) const {
  return file.LoadFromFile(m_local);
}

bool CaaOnlineFile::Download(CxxCancelFlag cancel) {
  CxxMemFile file;
  return Download(file, cancel);
}

bool CaaOnlineFile::Download(CxxMemFile& file, CxxCancelFlag cancel) {
  return Fetch(file, cancel) && SaveLocal(file);
}

bool CaaOnlineFile::EnsureLocal(CxxCancelFlag cancel) {
  // Only existence is tested; the contents of an existing file are not read.
  if (IsLocal()) return true;
  CxxMemFile file;
  return Download(file, cancel);
}

bool CaaOnlineFile::Load(CxxMemFile& file, CxxCancelFlag cancel) {
  // A local copy that exists but cannot be read falls through to a new fetch.
  if (IsLocal() && LoadLocal(file)) return true;
  if (!Fetch(file, cancel)) return false;
  // The result is dropped on purpose: the caller has the bytes in memory even when the cache
  // cannot take them.
  SaveLocal(file);
  return true;
}

bool CaaOnlineFile::FetchText(CxxTStringStream& text, CxxCancelFlag cancel) const {
  return !m_url.IsEmpty() && CxxStreamLoadUtf8(text, m_url.c_str(), cancel);
}

bool CaaOnlineFile::SaveLocalText(CxxTStringStream& text) const {
  // Reading to the end leaves state flags set, and seekg does nothing on a failed stream, so the
  // flags are cleared first. Without the rewind a text that was already parsed would be saved from
  // its end.
  text.clear();
  text.seekg(0);
  return CxxStreamSaveFileUtf8(text, m_local);
}

bool CaaOnlineFile::LoadLocalText(CxxTStringStream& text) const {
  return IsLocal() && CxxStreamLoadFileUtf8(text, m_local);
}

bool CaaOnlineFile::DownloadText(CxxTStringStream& text, CxxCancelFlag cancel) {
  return FetchText(text, cancel) && SaveLocalText(text);
}

bool CaaOnlineFile::LoadText(CxxTStringStream& text, CxxCancelFlag cancel) {
  if (LoadLocalText(text)) return true;
  // Unlike Load, this fails when the text was fetched but could not be saved.
  return DownloadText(text, cancel);
}

// Cache services --------------------------------------------------------------------

namespace {

// The record set in the cache, `local` given its local file, and the cache's folder made.
bool SetInCacheFolder(CaaOnlineFile& record, CxxFileSpec& local, const char16_t* url,
                      const char16_t* subFolder, const char16_t* name) {
  if (!record.SetInCache(url, subFolder, name)) return false;
  // Copied before the folder is made, so the caller knows the path even if a later step fails.
  local = record.m_local;
  return CaaOnlineFile::EnsureCacheFolder(subFolder);
}

}  // namespace

bool CaaOnlineFile::GetCached(CxxFileSpec& local, const char16_t* url, const char16_t* subFolder,
                              const char16_t* name) {
  CaaOnlineFile record;
  if (!record.SetInCache(url, subFolder, name)) return false;
  local = record.m_local;
  // False means no file is there, but `local` then already holds the path where it would go.
  return record.IsLocal();
}

bool CaaOnlineFile::EnsureCached(CxxFileSpec& local, const char16_t* url, const char16_t* subFolder,
                                 const char16_t* name, CxxCancelFlag cancel) {
  CaaOnlineFile record;
  return SetInCacheFolder(record, local, url, subFolder, name) && record.EnsureLocal(cancel);
}

bool CaaOnlineFile::FetchTextForCache(CxxTStringStream& text, CxxFileSpec& local,
                                      const char16_t* url, const char16_t* subFolder,
                                      const char16_t* name, CxxCancelFlag cancel) {
  CaaOnlineFile record;
  // Together with SaveTextToCache this splits DownloadTextToCache in two, letting a caller check
  // the text before it replaces the cached file.
  return SetInCacheFolder(record, local, url, subFolder, name) && record.FetchText(text, cancel);
}

bool CaaOnlineFile::SaveTextToCache(CxxTStringStream& text, CxxFileSpec& local, const char16_t* url,
                                    const char16_t* subFolder, const char16_t* name) {
  CaaOnlineFile record;
  return SetInCacheFolder(record, local, url, subFolder, name) && record.SaveLocalText(text);
}

bool CaaOnlineFile::DownloadTextToCache(CxxTStringStream& text, CxxFileSpec& local,
                                        const char16_t* url, const char16_t* subFolder,
                                        const char16_t* name, CxxCancelFlag cancel) {
  CaaOnlineFile record;
  return SetInCacheFolder(record, local, url, subFolder, name) && record.FetchText(text, cancel) &&
         record.SaveLocalText(text);
}

bool CaaOnlineFile::DeleteCached(const char16_t* subFolder, const char16_t* name) {
  CaaOnlineFile record;
  // The null address is enough because deletion needs only the path. The answer is true even when
  // there was nothing to delete.
  if (record.SetInCache(nullptr, subFolder, name)) record.DeleteLocal();
  return true;
}

bool CaaOnlineFile::DownloadTo(const CxxFileSpec& local, const char16_t* url,
                               CxxCancelFlag cancel) {
  CaaOnlineFile record;
  record.m_url = CxxTString(url);
  record.m_local = local;
  CxxMemFile file;
  // No folder is created here, so the target's folder must already exist.
  return record.Fetch(file, cancel) && record.SaveLocal(file);
}

// Lists -------------------------------------------------------------------------------

void CaaOnlineFileV::DeleteAllLocal() const {
  for (const CaaOnlineFile& entry : *this) entry.DeleteLocal();
}

bool CaaOnlineFileV::DeleteLocalByName(const CxxTString& name) const {
  for (size_t i = size(); i-- > 0;)
    if ((*this)[i].m_name.CompareNoCase(name.c_str()) == 0) (*this)[i].DeleteLocal();
  return false;
}

int32_t CaaOnlineFileV::FindByUrlAndName(CxxFileSpec& local, const CxxTString& url,
                                         const CxxTString& name) const {
  for (size_t i = 0; i < size(); ++i) {
    const CaaOnlineFile& entry = (*this)[i];
    if (entry.m_url.CompareNoCase(url.c_str()) == 0 &&
        entry.m_name.CompareNoCase(name.c_str()) == 0) {
      // Written only on a match; when the answer is -1, `local` keeps its earlier value.
      local = entry.m_local;
      return static_cast<int32_t>(i);
    }
  }
  return -1;
}
