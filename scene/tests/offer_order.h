#pragma once
// Checks that a library's class offer holds exactly `names`, each at its place in the
// start-up order: later than the one before (or no earlier, when `strictly` is false).
#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "base/persist/class_startup.h"

inline void ExpectOfferedInStartUpOrder(CxxClassOfferHook hook,
                                        std::span<const char* const> names, bool strictly) {
  CxxClassOffers offers;
  hook(offers);
  EXPECT_EQ(offers.GetCount(), names.size());
  std::vector<std::string> order;
  for (const auto& r : CxxClassRegistrationOrder()) order.emplace_back(r.name);
  size_t last = 0;
  for (const char* name : names) {
    EXPECT_NE(offers.Find(name), nullptr) << name;
    auto at = std::find(order.begin(), order.end(), name);
    ASSERT_NE(at, order.end()) << name;
    const size_t position = static_cast<size_t>(at - order.begin());
    if (strictly)
      EXPECT_GT(position, last) << name;
    else
      EXPECT_GE(position, last) << name;
    last = position;
  }
}
