#pragma once
// A downloadable file of an online index: its name (also its file name in the cache), the
// address it comes from and where its local copy lives, with the cache folders the copies
// go in. Every failure is a false answer; a transfer that fails or is cancelled writes
// nothing, and a whole one is written under a temporary name and then renamed.
#include <cstdint>
#include <vector>

#include "base/files/file_spec.h"
#include "base/files/mem_file.h"
#include "base/text/tstring.h"

class CaaOnlineFile {
 public:
  static constexpr int32_t kPathSize = 1024;

  CaaOnlineFile() = default;
  CaaOnlineFile(const CaaOnlineFile&) = default;
  CaaOnlineFile& operator=(const CaaOnlineFile&) = default;
  virtual ~CaaOnlineFile() = default;

  // The cache: $XDG_CACHE_HOME/Vostrand when a file can be made there, else the temporary
  // folder. Buffers hold kPathSize units; paths have "\" separators.
  static bool GetCacheRoot(char16_t* buffer);
  // root \ part 1 \ part 2 \ sub-folder, nothing created.
  static bool GetCacheFolder(char16_t* buffer, const char16_t* subFolder);
  // Makes each level in turn; false only without a root.
  static bool EnsureCacheFolder(const char16_t* subFolder);
  // Two process-wide folder names between the root and the sub-folders; empty adds nothing.
  static void SetCacheFolderNames(const char16_t* part1, const char16_t* part2);
  // A new, created file "_<unique>" in the folder.
  static bool MakeTempName(const char16_t* folder, char16_t* out);

  // local file := folder \ name; the URL only when one is given.
  bool Set(const char16_t* folder, const char16_t* url, const char16_t* name);
  bool SetInCache(const char16_t* url, const char16_t* subFolder, const char16_t* name);
  bool IsLocal() const;
  void DeleteLocal() const;

  bool Fetch(CxxMemFile& file, CxxCancelFlag cancel) const;
  bool SaveLocal(const CxxMemFile& file) const;
  bool LoadLocal(CxxMemFile& file) const;
  bool Download(CxxCancelFlag cancel);
  bool Download(CxxMemFile& file, CxxCancelFlag cancel);
  bool EnsureLocal(CxxCancelFlag cancel);
  // The local copy when it reads, else fetched (and saved when that works).
  bool Load(CxxMemFile& file, CxxCancelFlag cancel);

  // The same for UTF-8 texts.
  bool FetchText(CxxTStringStream& text, CxxCancelFlag cancel) const;
  bool SaveLocalText(CxxTStringStream& text) const;
  bool LoadLocalText(CxxTStringStream& text) const;
  bool DownloadText(CxxTStringStream& text, CxxCancelFlag cancel);
  bool LoadText(CxxTStringStream& text, CxxCancelFlag cancel);

  // On a temporary record set in the cache; `local` gets its local file first.
  static bool GetCached(CxxFileSpec& local, const char16_t* url, const char16_t* subFolder,
                        const char16_t* name);
  static bool EnsureCached(CxxFileSpec& local, const char16_t* url, const char16_t* subFolder,
                           const char16_t* name, CxxCancelFlag cancel);
  static bool FetchTextForCache(CxxTStringStream& text, CxxFileSpec& local, const char16_t* url,
                                const char16_t* subFolder, const char16_t* name,
                                CxxCancelFlag cancel);
  static bool SaveTextToCache(CxxTStringStream& text, CxxFileSpec& local, const char16_t* url,
                              const char16_t* subFolder, const char16_t* name);
  static bool DownloadTextToCache(CxxTStringStream& text, CxxFileSpec& local, const char16_t* url,
                                  const char16_t* subFolder, const char16_t* name,
                                  CxxCancelFlag cancel);
  static bool DeleteCached(const char16_t* subFolder, const char16_t* name);
  static bool DownloadTo(const CxxFileSpec& local, const char16_t* url, CxxCancelFlag cancel);

  CxxTString m_name;
  CxxTString m_url;
  CxxFileSpec m_local;
};

class CaaOnlineFileV : public std::vector<CaaOnlineFile> {
 public:
  virtual ~CaaOnlineFileV() = default;

  void DeleteAllLocal() const;
  // Every entry of that name, ignoring case; false.
  bool DeleteLocalByName(const CxxTString& name) const;
  // The first entry with both, ignoring case, its local file copied out; -1 when none.
  int32_t FindByUrlAndName(CxxFileSpec& local, const CxxTString& url, const CxxTString& name) const;
};
