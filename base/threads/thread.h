#pragma once
// Worker-thread bases with a virtual Run and a run-flag stop protocol: the owner clears
// RunFlag, Run sees it at its next check and returns, the owner joins. CxxThread creates
// its thread through the platform (pthreads), CxxThreadCRT through the run-time library
// (std::thread); otherwise they behave the same.
#include <atomic>
#include <cstdint>
#include <thread>

#include <pthread.h>

class CxxThread {
 public:
  CxxThread() = default;
  CxxThread(const CxxThread&) = delete;
  CxxThread& operator=(const CxxThread&) = delete;
  // Joins. A derived class whose Run uses its own members must Join in its own
  // destructor, before those members are gone.
  virtual ~CxxThread();

  // Joins any previous thread, then starts a new one running Run. False (with
  // LastError set to the platform's error) when no thread could be created.
  bool Start();
  // Clears the run flag, waits without limit for the thread to end and forgets it.
  void Join();

  bool HasThread() const { return hasHandle_; }
  uint32_t GetLastError() const { return lastError_; }
  uint32_t GetThreadId() const { return threadId_; }

  // 1 while the thread is meant to run; the owner clears it to ask the thread to end.
  std::atomic<uint8_t> RunFlag{0};
  // Set by the thread itself after Run returned.
  std::atomic<uint8_t> Finished{0};

 protected:
  // The thread's body; answers its exit code. The base yields while the run flag is set.
  virtual uint32_t Run();

 private:
  friend void* CxxThreadProc(void* object);

  uint32_t lastError_ = 0;
  pthread_t handle_{};
  bool hasHandle_ = false;
  uint32_t threadId_ = 0;
};

void* CxxThreadProc(void* object);

class CxxThreadCRT {
 public:
  CxxThreadCRT() = default;
  CxxThreadCRT(const CxxThreadCRT&) = delete;
  CxxThreadCRT& operator=(const CxxThreadCRT&) = delete;
  virtual ~CxxThreadCRT();

  // As CxxThread::Start; LastError is the run-time library's error number on failure.
  bool Start();
  void Join();

  bool HasThread() const { return handle_.joinable(); }
  uint32_t GetLastError() const { return lastError_; }
  uint32_t GetThreadId() const { return threadId_; }

  std::atomic<uint8_t> RunFlag{0};
  std::atomic<uint8_t> Finished{0};

 protected:
  virtual uint32_t Run();

 private:
  friend uint32_t CxxThreadCRTProc(CxxThreadCRT* object);

  uint32_t lastError_ = 0;
  std::thread handle_;
  uint32_t threadId_ = 0;
};

uint32_t CxxThreadCRTProc(CxxThreadCRT* object);

// Tests make the next `count` thread creations (of either class) fail with `error`.
void CxxThreadFailNextStarts(int count, uint32_t error);
