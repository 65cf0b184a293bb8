#include "base/threads/thread_mfc.h"

#include <system_error>
#include <thread>

namespace {

std::atomic<int> gFailingStarts{0};

bool InjectedFailure() {
  int left = gFailingStarts.load();
  while (left > 0) {
    if (gFailingStarts.compare_exchange_weak(left, left - 1)) return true;
  }
  return false;
}

}  // namespace

void CxxThreadMFCFailNextStarts(int count) {
  gFailingStarts = count;
}

void CxxThreadEvent::Set() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    signalled_ = true;
  }
  changed_.notify_one();
}

bool CxxThreadEvent::Wait(std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (!changed_.wait_for(lock, timeout, [this] { return signalled_; })) return false;
  signalled_ = false;
  return true;
}

CxxThreadTimer::CxxThreadTimer(std::chrono::milliseconds firstDue, std::chrono::milliseconds period)
    : due_(std::chrono::steady_clock::now() + firstDue), period_(period) {}

bool CxxThreadTimer::Wait(std::chrono::milliseconds timeout) {
  auto now = std::chrono::steady_clock::now();
  if (due_ > now) {
    if (due_ - now > timeout) {
      std::this_thread::sleep_for(timeout);
      return false;
    }
    std::this_thread::sleep_until(due_);
    now = due_;
  }
  // The tick is consumed; the next one is the first period boundary after now.
  auto missed = (now - due_) / period_;
  due_ += period_ * (missed + 1);
  return true;
}

CxxThreadMFC::~CxxThreadMFC() {
  if (!Stop() && state_) {
    // Run overran the bounded wait; the object must outlive it.
    while (!state_->ended) state_->done.Wait(std::chrono::milliseconds(100));
    state_.reset();
  }
}

bool CxxThreadMFC::Start() {
  if (!state_) {
    StopRequest = 0;
    if (InjectedFailure()) return false;
    // Set before the thread exists, so Run finds its timer; the thread holds the state
    // too, so signalling the done event stays safe whatever the owner does meanwhile.
    state_ = std::make_shared<State>();
    try {
      std::thread([this, state = state_] {
        CxxThreadMFCProc(this);
        state->ended = true;
        state->done.Set();
      }).detach();
    } catch (const std::system_error&) {
      state_.reset();
      return false;
    }
  }
  return true;
}

bool CxxThreadMFC::Stop() {
  StopRequest = kStopRequested;
  if (!state_) return false;
  if (!state_->ended && !state_->done.Wait(std::chrono::milliseconds(kStopWaitMs))) return false;
  state_.reset();
  return true;
}

void CxxThreadMFC::Reset() {
  state_.reset();
  StopRequest = 0;
}

uint32_t CxxThreadMFC::Run() {
  return 0;
}

bool CxxThreadMFC::WaitTimer(std::chrono::milliseconds timeout) {
  return state_ ? state_->timer.Wait(timeout) : false;
}

uint32_t CxxThreadMFCProc(CxxThreadMFC* object) {
  if (!object) return 1;
  return object->Run();
}
