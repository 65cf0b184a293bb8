// The context table of the window timers.
#include "uikit/app/wnd_timer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The table is shared by the whole process and may hold entries of other code, so the test notes
// how many are in use, fills just the rest, and takes its own ids out again.
TEST(WndTimerContexts, RegisterReusesEntriesAndStopsAtOneHundred) {
  const int base = 900000;
  // Ids of this range that are still registered would otherwise be counted in inUse.
  for (int i = 0; i < CaaWndTimer::kContextCapacity; ++i) CaaWndTimer::UnregisterContext(base + i);
  const int inUse = CaaWndTimer::ContextsInUse();
  std::vector<int> ids;
  for (int i = 0; CaaWndTimer::ContextsInUse() < CaaWndTimer::kContextCapacity; ++i) {
    ASSERT_TRUE(CaaWndTimer::RegisterContext(base + i, 7 + i));
    ids.push_back(base + i);
  }
  EXPECT_FALSE(CaaWndTimer::RegisterContext(base + 500, 1)) << "the table is full";
  EXPECT_TRUE(CaaWndTimer::RegisterContext(ids[3], 42)) << "an id already there takes a new context";
  EXPECT_EQ(CaaWndTimer::LookupContext(ids[3]), 42);
  CaaWndTimer::UnregisterContext(ids[5]);
  EXPECT_EQ(CaaWndTimer::LookupContext(ids[5]), 0);
  EXPECT_TRUE(CaaWndTimer::RegisterContext(base + 500, 9)) << "the freed entry is reused";
  // ids[5] was registered right after ids[4], so its freed entry is the next index, and the new id
  // must land there.
  EXPECT_EQ(CaaWndTimer::FindContextIndex(base + 500), CaaWndTimer::FindContextIndex(ids[4]) + 1);
  EXPECT_LE(CaaWndTimer::ContextCount(), CaaWndTimer::kContextCapacity);
  for (int id : ids) CaaWndTimer::UnregisterContext(id);
  CaaWndTimer::UnregisterContext(base + 500);
  EXPECT_EQ(CaaWndTimer::ContextsInUse(), inUse);
  EXPECT_EQ(CaaWndTimer::FindContextIndex(0), -1) << "0 marks a free entry, never an id";
}

}  // namespace
