/*
 * Serves a cached index at once and lets a worker renew it and fill in the files it lists. Prepare
 * stops any earlier worker, reads the cached copy and starts a new run; Run downloads a new index
 * when one is wanted, picks the new or the cached one and fetches its missing files one by one.
 * The atomic m_newRead tells the polling caller that m_new is complete, while most other members
 * are plain and are set only with the worker stopped.
 */
#include "base/online/online_downloader.h"

#include <chrono>
#include <thread>

#include "base/text/text_loader.h"

CaaOnlineDownloader::~CaaOnlineDownloader() {
  Stop();
}

bool CaaOnlineDownloader::Prepare(CaaOnlineIndex& index, const char16_t* primary,
                                  const char16_t* alternative, const char16_t* subFolder,
                                  const char16_t* fileName, std::atomic<uint8_t>* refresh) {
  // The worker reads the members below without a lock, so it has to be stopped before they change.
  Stop();
  m_primary = CxxTString(primary);
  m_alternative = CxxTString(alternative);
  m_subFolder = CxxTString(subFolder);
  m_fileName = CxxTString(fileName);
  m_refresh = refresh;
  m_cachedRead = 0;
  m_newRead = 0;
  m_cached.m_entries.clear();
  m_new.m_entries.clear();
  CxxFileSpec local;
  if (CaaOnlineFile::GetCached(local, m_primary.c_str(), m_subFolder.c_str(), m_fileName.c_str())) {
    CxxTStringStream text;
    if (CxxStreamLoadFileUtf8(text, local) &&
        m_cached.Read(text, m_primary.c_str(), m_subFolder.c_str()) &&
        index.Read(text, m_primary.c_str(), m_subFolder.c_str()))
      m_cachedRead = 1;
  }
  Start();
  return m_cachedRead != 0;
}

bool CaaOnlineDownloader::RefreshFrom(const CxxTString& address) {
  if (address.IsEmpty()) return false;
  CxxTStringStream text;
  CxxFileSpec local;
  if (!CaaOnlineFile::FetchTextForCache(text, local, address.c_str(), m_subFolder.c_str(),
                                        m_fileName.c_str(), &StopRequest))
    return false;
  // Parsed before it is saved, so a download that is not a valid index leaves the cached copy as
  // it was.
  if (Stopping() || !m_new.Read(text, address.c_str(), m_subFolder.c_str())) return false;
  return CaaOnlineFile::SaveTextToCache(text, local, address.c_str(), m_subFolder.c_str(),
                                        m_fileName.c_str());
}

uint32_t CaaOnlineDownloader::Run() {
  // The download is skipped only when a cached copy was read and the caller's flag exists and is
  // 0.
  if (!m_cachedRead || !m_refresh || m_refresh->load()) {
    bool read = RefreshFrom(m_primary);
    if (Stopping()) return 0;
    if (!read) read = RefreshFrom(m_alternative);
    if (Stopping()) return 0;
    // Set only after m_new is filled, since HasNewIndex reads m_new's stamp as soon as it sees
    // this.
    m_newRead = read ? 1 : 0;
  }
  const CaaOnlineIndex* chosen = nullptr;
  if (m_cachedRead) {
    chosen = m_newRead ? &m_new : &m_cached;
    if (m_newRead && m_refresh) *m_refresh = 0;
  } else if (m_newRead) {
    chosen = &m_new;
  } else {
    return 0;
  }
  for (const CaaOnlineFile& entry : chosen->m_entries) {
    if (Stopping()) return 0;
    DownloadIfMissing(entry.m_local, entry.m_url);
    // The pause is cut into 10 ms steps, ten for 100 ms, so that a stop is noticed quickly. It
    // also follows entries that were already present.
    for (uint32_t waited = 0; waited < kPauseMs; waited += 10) {
      if (Stopping()) return 0;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  return 0;
}

bool CaaOnlineDownloader::HasNewIndex() const {
  if (!m_newRead.load()) return false;
  if (!m_cachedRead) return true;
  return m_cached.m_stamp != m_new.m_stamp;
}

bool CaaOnlineDownloader::ApplyNewIndex() {
  if (!m_newRead.load()) return false;
  // Equal stamps mean the same edition, whose local files are kept.
  if (m_cachedRead && m_cached.m_stamp == m_new.m_stamp) return false;
  m_cached.m_entries.DeleteAllLocal();
  m_new.m_entries.DeleteAllLocal();
  m_cachedRead = 0;
  return true;
}

bool CaaOnlineDownloader::DownloadIfMissing(const CxxFileSpec& local, const CxxTString& url) {
  if (local.FileExists()) return true;
  if (Stopping()) return false;
  CaaOnlineFile record;
  record.m_url = url;
  record.m_local = local;
  CxxMemFile file;
  const bool fetched = record.Fetch(file, &StopRequest);
  // A stop that arrives during the fetch also prevents the save.
  return fetched && !Stopping() && record.SaveLocal(file);
}

void CaaOnlineDownloader::ClearCache(const char16_t* address, const char16_t* subFolder,
                                     const char16_t* fileName) {
  CxxFileSpec local;
  if (!CaaOnlineFile::GetCached(local, address, subFolder, fileName)) return;
  CxxTStringStream text;
  CaaOnlineIndex index;
  // The index is the only list of the files to delete, so it is read first and removed last; if it
  // does not parse, nothing is deleted.
  if (!CxxStreamLoadFileUtf8(text, local) || !index.Read(text, address, subFolder)) return;
  index.m_entries.DeleteAllLocal();
  CaaOnlineFile::DeleteCached(subFolder, fileName);
}
