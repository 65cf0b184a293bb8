/*
 * Runs one URL transfer on a worker thread while the calling thread polls for its end, a cancel or
 * a deadline. Load resets the shared state, starts the worker and waits; Run wraps Fetch, which
 * streams the body into the caller's memory file and leaves its outcome in atomics and a
 * mutex-guarded reason. Load then stops the worker and turns that outcome into a yes or no.
 * LoadFromUrl does all this with a local loader and keeps the failure per thread.
 */
#include "base/online/mem_file_online.h"

#include <chrono>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/text_codec.h"

namespace {

// Guards gLimits and gTimeLimitMs, which SetLimits changes as a pair; readers take copies, so the
// lock is not held during a transfer.
std::mutex gLimitsMutex;
PlatUrlLimits gLimits;
uint32_t gTimeLimitMs = CxxMemFileLoadOnline::kTimeLimitMs;
thread_local PlatUrlResult tLastError = PlatUrlResult::kOk;
thread_local std::string tLastReason;

uint32_t TimeLimit() {
  std::lock_guard<std::mutex> lock(gLimitsMutex);
  return gTimeLimitMs;
}

}  // namespace

std::string CxxMemFileLoadOnline::GetReason() const {
  std::lock_guard<std::mutex> lock(m_reasonMutex);
  return m_reason;
}

void CxxMemFileLoadOnline::SetReason(std::string reason) {
  std::lock_guard<std::mutex> lock(m_reasonMutex);
  m_reason = std::move(reason);
}

CxxMemFileLoadOnline::~CxxMemFileLoadOnline() {
  Stop();
}

void CxxMemFileLoadOnline::SetLimits(const PlatUrlLimits& limits, uint32_t timeLimitMs) {
  std::lock_guard<std::mutex> lock(gLimitsMutex);
  gLimits = limits;
  gTimeLimitMs = timeLimitMs;
}

PlatUrlLimits CxxMemFileLoadOnline::GetLimits() {
  std::lock_guard<std::mutex> lock(gLimitsMutex);
  return gLimits;
}

bool CxxMemFileLoadOnline::Fetch() {
  if (StopRequest.load() != 0) {
    m_error = PlatUrlResult::kCancelled;
    SetReason("Cancelled");
    return false;
  }
  CxxMemFile* target = m_target;
  std::string reason;
  const PlatUrlResult result = PlatUrlFetch(
      m_url.ToStdStringUtf8(), GetLimits(),
      [target](const uint8_t* bytes, size_t count) {
        return target && count <= UINT32_MAX &&
               target->Write(bytes, static_cast<uint32_t>(count)) == count;
      },
      [this](uint64_t received, uint64_t expected) {
        m_received = received;
        m_expected = expected;
      },
      [this] { return StopRequest.load() != 0; }, &reason);
  SetReason(std::move(reason));
  m_error = result;
  return result == PlatUrlResult::kOk;
}

uint32_t CxxMemFileLoadOnline::Run() {
  bool ok = false;
  try {
    // Anything thrown becomes an ordinary failure, and m_finished is still set; without it Load
    // could wait for a worker that is already gone.
    ok = Fetch();
  } catch (...) {
    m_error = PlatUrlResult::kFailed;
    SetReason("The transfer failed");
    ok = false;
  }
  // Stored before m_finished, because Load reads m_result once it has seen that flag.
  m_result = ok ? 1 : 0;
  m_finished = true;
  return 0;
}

bool CxxMemFileLoadOnline::Load(CxxMemFile& target, const char16_t* url, CxxCancelFlag cancel) {
  return Load(target, url, cancel, {});
}

bool CxxMemFileLoadOnline::Load(CxxMemFile& target, const char16_t* url, CxxCancelFlag cancel,
                                const std::function<bool()>& waiting) {
  // The worker reads these fields, so they are set before Start. The kFailed code stands if no
  // thread can be started.
  m_target = &target;
  m_url = CxxTString(url);
  m_result = 0;
  m_finished = false;
  m_received = 0;
  m_expected = 0;
  m_error = PlatUrlResult::kFailed;
  SetReason({});
  if (!url || !Start()) {
    SetReason(url ? "No worker thread" : "No address");
    return false;
  }
  const auto start = std::chrono::steady_clock::now();
  const uint32_t limit = TimeLimit();
  PlatUrlResult gaveUp = PlatUrlResult::kOk;
  while (!m_finished.load()) {
    if ((cancel && cancel->load() != 0) || (waiting && !waiting())) {
      gaveUp = PlatUrlResult::kCancelled;
      break;
    }
    // The deadline counts only when the caller has no other way to give up: a cancel flag or a
    // `waiting` callback turns it off.
    if (!cancel && !waiting &&
        std::chrono::steady_clock::now() - start > std::chrono::milliseconds(limit)) {
      gaveUp = PlatUrlResult::kTimedOut;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
  }
  Stop();
  if (gaveUp != PlatUrlResult::kOk) {
    // Set after Stop to replace what the worker stored. A cancel or timeout noticed by the loop
    // fails the load even if the transfer completed meanwhile.
    m_error = gaveUp;
    SetReason(gaveUp == PlatUrlResult::kCancelled
                  ? "Cancelled"
                  : "Not finished within " + std::to_string(limit) + " ms");
    return false;
  }
  return m_finished.load() && m_result.load() != 0;
}

bool CxxMemFileLoadOnline::LoadFromUrl(const char16_t* url, CxxMemFile& target,
                                       CxxCancelFlag cancel) {
  CxxMemFileLoadOnline loader;
  const bool ok = loader.Load(target, url, cancel);
  tLastError = ok ? PlatUrlResult::kOk : loader.GetError();
  tLastReason = ok ? std::string() : loader.GetReason();
  return ok;
}

PlatUrlResult CxxMemFileLoadOnline::LastError() {
  return tLastError;
}

std::string CxxMemFileLoadOnline::LastReason() {
  return tLastReason;
}
