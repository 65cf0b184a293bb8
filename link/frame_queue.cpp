/*
 * Guards the frames and the unacknowledged count with one mutex, so each call sees both in a
 * consistent state.
 */
#include "link/frame_queue.h"

#include <new>

bool CmbFrameQueue::Push(const CmbFrame& frame) {
  std::lock_guard guard(lock_);
  if (frames_.size() >= capacity_) return false;
  try {
    frames_.push_back(frame);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

bool CmbFrameQueue::Pop(CmbFrame& out) {
  std::lock_guard guard(lock_);
  if (frames_.empty()) return false;
  out = frames_.front();
  frames_.pop_front();
  return true;
}

// Drops the waiting frames only; the unacknowledged count stays until ResetUnacknowledged.
void CmbFrameQueue::Clear() {
  std::lock_guard guard(lock_);
  frames_.clear();
}

size_t CmbFrameQueue::Count() {
  std::lock_guard guard(lock_);
  return frames_.size();
}

bool CmbFrameQueue::PopWithinWindow(CmbFrame& out, int32_t window) {
  std::lock_guard guard(lock_);
  // With a window of 3, three pops succeed and the fourth answers false until the count is reset,
  // even with frames waiting.
  if (unacknowledged_ >= window || frames_.empty()) return false;
  out = frames_.front();
  frames_.pop_front();
  ++unacknowledged_;
  return true;
}

void CmbFrameQueue::ResetUnacknowledged() {
  std::lock_guard guard(lock_);
  unacknowledged_ = 0;
}

int32_t CmbFrameQueue::Unacknowledged() {
  std::lock_guard guard(lock_);
  return unacknowledged_;
}
