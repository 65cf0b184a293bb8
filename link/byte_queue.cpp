/*
 * Keeps bytes in a ring until they are taken, singly or as whole reports for a HID device. Bytes
 * enter at write_ and leave at read_; count_ tells a full ring from an empty one, as the two
 * positions are equal in both cases. Public methods lock, directly or through another, while the
 * Locked helpers expect the lock to be held. Open must come before data moves, and Close hides the
 * stored bytes without dropping them.
 */
#include "link/byte_queue.h"

#include <algorithm>
#include <cstring>
#include <new>

void AaByteQueue::Init(size_t growthStep) {
  std::lock_guard guard(lock_);
  data_.clear();
  data_.shrink_to_fit();
  growth_ = growthStep;
  write_ = read_ = count_ = 0;
  ready_ = false;
}

bool AaByteQueue::Open() {
  std::lock_guard guard(lock_);
  ready_ = true;
  return true;
}

void AaByteQueue::Close() {
  std::lock_guard guard(lock_);
  ready_ = false;
}

bool AaByteQueue::IsReady() {
  std::lock_guard guard(lock_);
  return ready_;
}

size_t AaByteQueue::Count() {
  std::lock_guard guard(lock_);
  return ready_ ? count_ : 0;
}

size_t AaByteQueue::Space() {
  std::lock_guard guard(lock_);
  return ready_ ? data_.size() - count_ : 0;
}

size_t AaByteQueue::Capacity() {
  std::lock_guard guard(lock_);
  return data_.size();
}

void AaByteQueue::Reset() {
  std::lock_guard guard(lock_);
  data_.clear();
  data_.shrink_to_fit();
  write_ = read_ = count_ = 0;
}

void AaByteQueue::Clear() {
  std::lock_guard guard(lock_);
  write_ = read_ = count_ = 0;
}

void AaByteQueue::CopyOutLocked(uint8_t* out, size_t n) {
  size_t cap = data_.size();
  // With capacity 8, read_ 6 and n 5, two bytes come from the end and three from the start.
  size_t first = std::min(n, cap - read_);
  std::memcpy(out, data_.data() + read_, first);
  std::memcpy(out + first, data_.data(), n - first);
}

bool AaByteQueue::GrowLocked(size_t size) {
  if (size <= data_.size()) return true;
  try {
    std::vector<uint8_t> bigger(size);
    if (count_) CopyOutLocked(bigger.data(), count_);
    data_.swap(bigger);
  } catch (const std::bad_alloc&) {
    return false;
  }
  // The bytes now lie from offset 0; the modulo puts write_ back at 0 when they fill the buffer.
  read_ = 0;
  write_ = count_ % data_.size();
  return true;
}

bool AaByteQueue::Reserve(size_t size) {
  std::lock_guard guard(lock_);
  if (!ready_) return false;
  return GrowLocked(size);
}

bool AaByteQueue::Put(const uint8_t* data, size_t n) {
  std::lock_guard guard(lock_);
  if (!ready_) return false;
  size_t needed = count_ + n;
  if (needed > data_.size()) {
    if (growth_ == 0) return false;
    // Rounded up to whole growth steps: 70 bytes needed with a step of 64 make 128.
    size_t size = (needed + growth_ - 1) / growth_ * growth_;
    if (!GrowLocked(size)) return false;
  }
  size_t cap = data_.size();
  for (size_t i = 0; i < n; ++i) {
    data_[write_] = data[i];
    write_ = (write_ + 1) % cap;
  }
  count_ += n;
  return true;
}

bool AaByteQueue::Get(uint8_t* out, size_t n) {
  std::lock_guard guard(lock_);
  if (!ready_ || n > count_) return false;
  if (n) {
    CopyOutLocked(out, n);
    read_ = (read_ + n) % data_.size();
    count_ -= n;
  }
  return true;
}

bool AaByteQueue::Peek(uint8_t* out, size_t n) {
  std::lock_guard guard(lock_);
  if (!ready_ || n > count_) return false;
  if (n) CopyOutLocked(out, n);
  return true;
}

bool AaByteQueue::Skip(size_t n) {
  std::lock_guard guard(lock_);
  if (!ready_ || n > count_) return false;
  if (n) {
    read_ = (read_ + n) % data_.size();
    count_ -= n;
  }
  return true;
}

bool AaByteQueue::WriteReports(AaHidHandle handle, size_t reportLength) {
  if (!handle || !IsReady()) {
    Clear();
    return true;
  }
  // Get of 0 bytes succeeds without taking anything, so the loop below would not end.
  if (reportLength == 0) return false;
  bool ok = true;
  std::vector<uint8_t> report(reportLength);
  // Get locks for one report at a time, so Put can run during a write; a tail shorter than a
  // report stays queued.
  while (Get(report.data(), reportLength)) {
    if (ok && AaHidWrite(handle, report.data(), reportLength) != static_cast<int32_t>(reportLength))
      ok = false;
  }
  return ok;
}
