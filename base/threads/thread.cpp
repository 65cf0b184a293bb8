/*
 * Starts and joins worker threads for two classes, one over pthreads and one over std::thread,
 * which share a thread-id counter and an injected-failure count. Start joins any earlier thread,
 * raises RunFlag and creates the new one, whose entry function calls the virtual Run and then sets
 * Finished. Join clears RunFlag and blocks until that function has returned, so a Run that ignores
 * the flag also holds up Start and the destructors.
 */
#include "base/threads/thread.h"

#include <cerrno>
#include <system_error>

namespace {

std::atomic<uint32_t> gNextThreadId{1};
std::atomic<int> gFailingStarts{0};
std::atomic<uint32_t> gFailingError{0};

// True (and the error to report) when a test asked this creation to fail.
bool InjectedFailure(uint32_t& error) {
  int left = gFailingStarts.load();
  while (left > 0) {
    // A failed exchange reloads left, so concurrent starts use up one failure apiece and the count
    // stops at zero: with 2, two starts fail and the third goes on.
    if (gFailingStarts.compare_exchange_weak(left, left - 1)) {
      error = gFailingError.load();
      return true;
    }
  }
  return false;
}

}  // namespace

void CxxThreadFailNextStarts(int count, uint32_t error) {
  // The error is stored first, so a start that sees the new count also reads its error.
  gFailingError = error;
  gFailingStarts = count;
}

// ---- CxxThread

CxxThread::~CxxThread() {
  Join();
}

void CxxThread::Join() {
  RunFlag = 0;
  if (hasHandle_) {
    pthread_join(handle_, nullptr);
    hasHandle_ = false;
  }
}

bool CxxThread::Start() {
  Join();
  RunFlag = 0;
  Finished = 0;
  // The flag is raised before the thread exists, so Run never sees a stop request that
  // nobody made.
  RunFlag = 1;
  uint32_t error = 0;
  int rc = InjectedFailure(error) ? static_cast<int>(error)
                                  : pthread_create(&handle_, nullptr, CxxThreadProc, this);
  if (rc != 0) {
    RunFlag = 0;
    lastError_ = static_cast<uint32_t>(rc);
    return false;
  }
  hasHandle_ = true;
  threadId_ = gNextThreadId++;
  return true;
}

uint32_t CxxThread::Run() {
  while (RunFlag) std::this_thread::yield();
  return 0;
}

void* CxxThreadProc(void* object) {
  auto* thread = static_cast<CxxThread*>(object);
  uint32_t code = thread->Run();
  thread->Finished = 1;
  return reinterpret_cast<void*>(static_cast<uintptr_t>(code));
}

// ---- CxxThreadCRT

CxxThreadCRT::~CxxThreadCRT() {
  Join();
}

void CxxThreadCRT::Join() {
  RunFlag = 0;
  if (handle_.joinable()) handle_.join();
}

bool CxxThreadCRT::Start() {
  Join();
  RunFlag = 0;
  Finished = 0;
  RunFlag = 1;
  uint32_t error = 0;
  try {
    // Throwing sends an injected failure through the same handler as a real refusal by
    // std::thread.
    if (InjectedFailure(error))
      throw std::system_error(static_cast<int>(error), std::generic_category());
    handle_ = std::thread(CxxThreadCRTProc, this);
  } catch (const std::system_error& e) {
    RunFlag = 0;
    lastError_ = static_cast<uint32_t>(e.code().value());
    return false;
  }
  threadId_ = gNextThreadId++;
  return true;
}

uint32_t CxxThreadCRT::Run() {
  while (RunFlag) std::this_thread::yield();
  return 0;
}

uint32_t CxxThreadCRTProc(CxxThreadCRT* object) {
  uint32_t code = object->Run();
  object->Finished = 1;
  return code;
}
