/*
 * Checks how links, each a target with three flags, are joined, ordered, removed, looked up and
 * redirected. Add appends a link as it is, even a second one for the same target, while Merge and
 * Assign leave one link per target and differ in whose flags survive. The targets are locals of
 * each test, so links only point at them.
 */
#include <gtest/gtest.h>

#include "flowchart/tests/run_harness.h"
#include "scene/objects/object_links.h"

namespace {

struct Pin : TestDevice {
  explicit Pin(int32_t n) : number(n) {}
  int32_t number;
};

// A negative result puts a first: 1 - 3 = -2. The casts hold only while each target in the array
// is a Pin.
int32_t ByPin(const CsmLink* a, const CsmLink* b, void*) {
  return static_cast<const Pin*>(a->GetTarget())->number -
         static_cast<const Pin*>(b->GetTarget())->number;
}

}  // namespace

// Flags add up: 0,1,0 then 1,0,0 then 0,0,1 ends as 1,1,1.
TEST(LinkTests, MergeNeverClearsAFlagOfAnExistingLink) {
  TestDevice d;
  CsmLinkArray links;
  CsmLink* fresh = links.Merge(&d, 0, 1, 0);
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->GetFirst(), 0);
  links.Merge(&d, 1, 0, 0);
  CsmLink* merged = links.Merge(&d, 0, 0, 1);
  EXPECT_EQ(links.GetCount(), 1);
  EXPECT_EQ(merged->GetFirst(), 1);
  EXPECT_EQ(merged->GetSecond(), 1);
  EXPECT_EQ(merged->GetThird(), 1);
}

// Here the later flags replace the earlier ones: the result is 0,1,1, not 1,1,1.
TEST(LinkTests, AssignJoinsLinksOfTheSameTargetKeepingTheLater) {
  TestDevice d;
  CsmLinkArray from;
  from.Add(new CsmLink(&d, 1, 0, 0));
  from.Add(new CsmLink(&d, 0, 1, 1));
  CsmLinkArray to;
  to.Assign(from);
  ASSERT_EQ(to.GetCount(), 1);
  EXPECT_EQ(to.LinkAt(0)->GetFirst(), 0);
  EXPECT_EQ(to.LinkAt(0)->GetThird(), 1);
}

TEST(LinkTests, SortOrdersByTheComparison) {
  Pin p3(3), p1(1), p2(2);
  CsmLinkArray links;
  links.Sort(ByPin, nullptr);  // empty: nothing happens
  links.Merge(&p3, 1, 0, 0);
  links.Sort(ByPin, nullptr);
  EXPECT_EQ(links.GetTargetAt(0), &p3);
  links.Merge(&p1, 1, 0, 0);
  links.Merge(&p2, 1, 0, 0);
  links.Sort(ByPin, nullptr);
  EXPECT_EQ(links.GetTargetAt(0), &p1);
  EXPECT_EQ(links.GetTargetAt(1), &p2);
  EXPECT_EQ(links.GetTargetAt(2), &p3);
}

TEST(LinkTests, RemoveTakesOnlyTheFirstOfTwoLinks) {
  TestDevice d, e;
  CsmLinkArray links;
  links.Add(new CsmLink(&d, 1, 0, 0));
  links.Add(new CsmLink(&e, 1, 0, 0));
  links.Add(new CsmLink(&d, 0, 0, 1));
  links.Remove(&d);
  ASSERT_EQ(links.GetCount(), 2);
  EXPECT_EQ(links.GetTargetAt(0), &e);
  EXPECT_EQ(links.LinkAt(1)->GetThird(), 1);
}

TEST(LinkTests, QueriesOutsideTheArrayAnswerNothing) {
  TestDevice d;
  CsmLinkArray links;
  links.Merge(&d, 1, 0, 0);
  CsmLink out;
  EXPECT_FALSE(links.CopyLinkAt(-1, out));
  EXPECT_FALSE(links.CopyLinkAt(1, out));
  EXPECT_EQ(links.GetTargetAt(5), nullptr);
  EXPECT_EQ(links.GetFlagAt(-2), 0);
  // A negative start searches forward from 0, but backward there is nothing left to search.
  EXPECT_EQ(links.IndexOfFrom(&d, -4), 0);
  EXPECT_EQ(links.LastIndexOfFrom(&d, -1), -1);
}

TEST(LinkTests, ReplaceWithoutTheTargetChangesNothing) {
  TestDevice d, a, b;
  CsmLink link(&d, 1, 0, 0);
  CsoObjectArray olds, news;
  olds.Add(&a);
  news.Add(&b);
  EXPECT_FALSE(link.ReplaceObject(olds, news));
  EXPECT_EQ(link.GetTarget(), &d);
  // The lists pair up by position: d is now second in olds, so the second entry of news replaces
  // it.
  olds.Add(&d);
  news.Add(&b);
  EXPECT_TRUE(link.ReplaceObject(olds, news));
  EXPECT_EQ(link.GetTarget(), &b);
}
