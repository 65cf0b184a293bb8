#pragma once
// A locked FIFO of frames. The send queue also keeps the burst counter: frames handed to the
// transport since the last acknowledgement, taken together with each pop under one lock.
#include <cstddef>
#include <deque>
#include <mutex>

#include "link/frame.h"

class CmbFrameQueue {
 public:
  explicit CmbFrameQueue(size_t capacity = 1024) : capacity_(capacity) {}

  // False when the queue is full or the copy cannot be made; the frame is then dropped.
  bool Push(const CmbFrame& frame);
  bool Pop(CmbFrame& out);
  void Clear();
  size_t Count();

  // Pops the oldest frame only while fewer than `window` frames are unacknowledged, and
  // counts it; both under the queue's lock.
  bool PopWithinWindow(CmbFrame& out, int32_t window);
  void ResetUnacknowledged();
  int32_t Unacknowledged();

 private:
  std::mutex lock_;
  std::deque<CmbFrame> frames_;
  size_t capacity_;
  int32_t unacknowledged_ = 0;
};
