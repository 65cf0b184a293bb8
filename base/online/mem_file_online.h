#pragma once
// One URL into a memory file on a worker thread of its own while the caller waits: with
// a cancel flag until the flag is set, without one for at most 20000 ms. The transfer is
// libcurl's (platform/url_fetch.h); the program installs LoadFromUrl as the memory
// file's URL fetcher.
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "base/files/mem_file.h"
#include "base/text/tstring.h"
#include "base/threads/thread_mfc.h"
#include "platform/url_fetch.h"

class CxxMemFileLoadOnline : public CxxThreadMFC {
 public:
  static constexpr uint32_t kTimeLimitMs = 20000;
  static constexpr uint32_t kPollMs = 5;

  CxxMemFileLoadOnline() = default;
  ~CxxMemFileLoadOnline() override;

  // True only when the whole body was appended to the target.
  bool Load(CxxMemFile& target, const char16_t* url, CxxCancelFlag cancel);
  // The same, calling `waiting` on the calling thread every few milliseconds (a progress
  // window's turn); its false cancels. No time limit then: the stall timeout still holds.
  bool Load(CxxMemFile& target, const char16_t* url, CxxCancelFlag cancel,
            const std::function<bool()>& waiting);
  // The transfer itself, on the worker.
  bool Fetch();

  // Why the last Load failed, and how far it got.
  PlatUrlResult GetError() const { return m_error.load(); }
  // The transfer's own words for the failure ("certificate has expired").
  std::string GetReason() const;
  uint64_t GetReceived() const { return m_received.load(); }
  // 0 while the size is not known.
  uint64_t GetExpected() const { return m_expected.load(); }

  // The memory file's URL fetcher: a loader of its own for each call.
  static bool LoadFromUrl(const char16_t* url, CxxMemFile& target, CxxCancelFlag cancel);
  // Why the calling thread's last LoadFromUrl failed.
  static PlatUrlResult LastError();
  static std::string LastReason();
  // Size cap, timeouts and trusted authorities of every transfer; tests shorten them and
  // trust an authority of their own.
  static void SetLimits(const PlatUrlLimits& limits, uint32_t timeLimitMs = kTimeLimitMs);
  static PlatUrlLimits GetLimits();

 protected:
  uint32_t Run() override;

 private:
  CxxMemFile* m_target = nullptr;
  CxxTString m_url;
  std::atomic<uint8_t> m_result{0};
  std::atomic<bool> m_finished{false};
  std::atomic<PlatUrlResult> m_error{PlatUrlResult::kOk};
  void SetReason(std::string reason);
  // A worker that outlived Stop may still write it.
  mutable std::mutex m_reasonMutex;
  std::string m_reason;
  std::atomic<uint64_t> m_received{0};
  std::atomic<uint64_t> m_expected{0};
};
