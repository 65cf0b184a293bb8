#pragma once
// The tests' boards flash from a mount table of their own; a board that comes back waits
// until the flasher has seen it go, however long the flasher's copy took.
#include <chrono>
#include <thread>

#include "platform/tests/file_events.h"

// Waits until the table, just changed, has been read twice since `reads` began counting:
// the flasher reads it one poll after another, so the second read began after the change.
inline bool WaitForTableRead(FileEvents& reads,
                             std::chrono::seconds limit = std::chrono::seconds(30)) {
  const int before = reads.Reads();
  const auto end = std::chrono::steady_clock::now() + limit;
  while (reads.Reads() < before + 2) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}
