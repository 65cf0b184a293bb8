#pragma once
// A growable ring buffer of bytes with its own lock. Operations on a queue that is not
// ready (not opened) do nothing and answer 0.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "link/hid_layer.h"

class AaByteQueue {
 public:
  void Init(size_t growthStep);
  bool Open();
  void Close();
  bool IsReady();

  size_t Count();
  size_t Space();
  size_t Capacity();
  void Reset();
  void Clear();
  bool Reserve(size_t size);
  bool Put(const uint8_t* data, size_t n);
  bool Get(uint8_t* out, size_t n);
  bool Peek(uint8_t* out, size_t n);
  bool Skip(size_t n);
  // Takes whole reports of `reportLength` and writes each; after a failed write the rest are
  // still taken but not written. A missing handle empties the queue and succeeds.
  bool WriteReports(AaHidHandle handle, size_t reportLength);

 private:
  bool GrowLocked(size_t size);
  void CopyOutLocked(uint8_t* out, size_t n);

  // The lock lives as long as the queue, so a close can never pull it from under a user.
  std::mutex lock_;
  std::vector<uint8_t> data_;
  size_t growth_ = 0;
  size_t write_ = 0, read_ = 0, count_ = 0;
  bool ready_ = false;
};
