#pragma once
// A detached worker thread with a 1 ms periodic timer and a done event. Stopping asks
// the thread to end (StopRequest 256) and waits at most 5000 ms for Run to return.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

// An auto-reset event: Set wakes one waiter, or the next one to wait.
class CxxThreadEvent {
 public:
  void Set();
  // True when the event was set within the timeout (and resets it).
  bool Wait(std::chrono::milliseconds timeout);

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool signalled_ = false;
};

// A periodic auto-reset timer: each period signals once; ticks missed while nobody waited
// collapse into one.
class CxxThreadTimer {
 public:
  CxxThreadTimer(std::chrono::milliseconds firstDue, std::chrono::milliseconds period);
  // Waits for the next tick; false when it did not come within the timeout.
  bool Wait(std::chrono::milliseconds timeout);

 private:
  std::chrono::steady_clock::time_point due_;
  std::chrono::milliseconds period_;
};

class CxxThreadMFC {
 public:
  CxxThreadMFC() = default;
  CxxThreadMFC(const CxxThreadMFC&) = delete;
  CxxThreadMFC& operator=(const CxxThreadMFC&) = delete;
  // Stops; when the thread overran the bounded wait, waits on until Run has returned so
  // that the thread never outlives the object. A derived class whose Run uses its own
  // members must Stop in its own destructor.
  virtual ~CxxThreadMFC();

  // Creates the timer and the done event and starts the thread; true when it runs.
  bool Start();
  // Sets StopRequest to 256 and waits at most 5000 ms for Run to return. Answers true
  // when a started thread ended and its timer and event were closed; false when no thread
  // was started, or when it is still running after the wait (it is then kept).
  bool Stop();
  // Forgets the thread object, the event and the timer without waiting.
  void Reset();

  bool IsStarted() const { return state_ != nullptr; }

  // 0 after a start, 256 once the owner asked the thread to end.
  std::atomic<int> StopRequest{0};

  static constexpr int kStopRequested = 256;
  static constexpr uint32_t kStopWaitMs = 5000;

 protected:
  // The thread's body; must watch StopRequest. The base answers 0.
  virtual uint32_t Run();
  // For Run: waits for the next tick of the 1 ms timer.
  bool WaitTimer(std::chrono::milliseconds timeout);

 private:
  struct State {
    CxxThreadEvent done;
    CxxThreadTimer timer{std::chrono::milliseconds(1), std::chrono::milliseconds(1)};
    std::atomic<bool> ended{false};
  };
  friend uint32_t CxxThreadMFCProc(CxxThreadMFC* object);

  std::shared_ptr<State> state_;
  bool running_ = false;
};

// Runs the object's Run and signals its done event; 1 at once for a null object.
uint32_t CxxThreadMFCProc(CxxThreadMFC* object);

// Tests make the next `count` starts fail as if the platform refused the thread.
void CxxThreadMFCFailNextStarts(int count);
