#pragma once
// Keeps an online index fresh in the background: the cached copy is read at once, then the
// worker downloads the index again (from the first address, else the second), caches it,
// and fetches every listed file that is not cached yet. The caller polls HasNewIndex and,
// with the worker stopped, takes a new edition with ApplyNewIndex and prepares again.
#include <atomic>
#include <cstdint>

#include "base/online/online_index.h"
#include "base/threads/thread_mfc.h"

class CaaOnlineDownloader : public CxxThreadMFC {
 public:
  static constexpr uint32_t kPauseMs = 100;

  CaaOnlineDownloader() = default;
  ~CaaOnlineDownloader() override;

  // Whether a cached copy was read into `index`; (re)starts the worker. While `refresh` is
  // set the worker downloads the index even though a copy is cached, and it clears the
  // flag once a download has replaced a cached copy.
  bool Prepare(CaaOnlineIndex& index, const char16_t* primary, const char16_t* alternative,
               const char16_t* subFolder, const char16_t* fileName, std::atomic<uint8_t>* refresh);
  // May be asked while the worker runs.
  bool HasNewIndex() const;
  // With the worker stopped: true when a new edition arrived; the cached files of both
  // editions are then gone, and Prepare lists the new one.
  bool ApplyNewIndex();
  // True when the file is there or was fetched whole and saved; a stop cancels.
  bool DownloadIfMissing(const CxxFileSpec& local, const CxxTString& url);
  // Deletes the files the cached index lists, and then the cached index.
  static void ClearCache(const char16_t* address, const char16_t* subFolder,
                         const char16_t* fileName);

  const CaaOnlineIndex& GetCachedIndex() const { return m_cached; }
  const CaaOnlineIndex& GetNewIndex() const { return m_new; }

 protected:
  uint32_t Run() override;

 private:
  // Downloads, parses and caches the index from one address into the new index.
  bool RefreshFrom(const CxxTString& address);
  bool Stopping() const { return StopRequest.load() != 0; }

  CxxTString m_primary;
  CxxTString m_alternative;
  CxxTString m_subFolder;
  CxxTString m_fileName;
  std::atomic<uint8_t>* m_refresh = nullptr;
  uint8_t m_cachedRead = 0;
  std::atomic<uint8_t> m_newRead{0};
  CaaOnlineIndex m_cached;
  CaaOnlineIndex m_new;
};
