/*
 * Checks arrays of links, where a link ties a target object to three integer flags. The first
 * tests work in memory and look at merging, assigning, searching, removing, sorting and remapping
 * of targets. The last two write a byte stream by hand and expect the load to throw, with nothing
 * left in the array that was loading. Links are made with new and handed over to the array, so the
 * tests delete none of them.
 */
#include <gtest/gtest.h>

#include "scene/tests/internal_fakes.h"

namespace {

TEST(ObjectLinks, MergeWritesOnlyNonZeroFlagsIntoAnExistingLink) {
  TestDevice a, b;
  CsmLinkArray links;
  CsmLink* first = links.Merge(&a, 1, 0, 1);
  ASSERT_NE(first, nullptr);
  // Zero arguments leave the stored flags alone, so 1, 0, 1 merged with 0, 1, 0 gives 1, 1, 1 in
  // the same link.
  EXPECT_EQ(links.Merge(&a, 0, 1, 0), first);
  EXPECT_EQ(first->GetFirst(), 1);
  EXPECT_EQ(first->GetSecond(), 1);
  EXPECT_EQ(first->GetThird(), 1);
  CsmLink* fresh = links.Merge(&b, 0, 0, 0);
  EXPECT_EQ(fresh->GetFirst(), 0);
  EXPECT_EQ(links.GetCount(), 2);
}

TEST(ObjectLinks, AssignKeepsOneLinkPerTargetWithTheLaterFields) {
  TestDevice a;
  CsmLinkArray from;
  from.Add(new CsmLink(&a, 1, 0, 0));
  from.Add(new CsmLink(&a, 0, 1, 1));
  CsmLinkArray to;
  // Unlike Merge, a repeated target here takes over zeros as well: 1, 0, 0 followed by 0, 1, 1
  // ends as 0, 1, 1.
  to.Assign(from);
  ASSERT_EQ(to.GetCount(), 1);
  EXPECT_EQ(to.LinkAt(0)->GetFirst(), 0);
  EXPECT_EQ(to.LinkAt(0)->GetThird(), 1);
}

TEST(ObjectLinks, RemoveTakesTheFirstOfTwoAndQueriesOutOfRangeAreHarmless) {
  TestDevice a, b;
  CsmLinkArray links;
  links.Add(new CsmLink(&a, 1, 0, 0));
  links.Add(new CsmLink(&b, 1, 0, 0));
  links.Add(new CsmLink(&a, 7, 0, 0));
  EXPECT_EQ(links.LastIndexOf(&a), 2);
  EXPECT_EQ(links.IndexOfFrom(&a, 1), 2);
  EXPECT_EQ(links.LastIndexOfFrom(&a, -1), -1);
  // Only index 0 goes. The link to b moves down to 0, and the second link to a, with flag 7, to 1.
  links.Remove(&a);
  ASSERT_EQ(links.GetCount(), 2);
  EXPECT_EQ(links.GetFlagAt(1), 7);
  CsmLink out;
  EXPECT_FALSE(links.CopyLinkAt(2, out));
  EXPECT_FALSE(links.CopyLinkAt(-1, out));
  EXPECT_EQ(links.GetTargetAt(5), nullptr);
  EXPECT_EQ(links.GetFlagAt(-3), 0);
}

// Negative when x belongs first. The context pointer must point to an int, which counts the
// comparisons.
int32_t ByFirstFlag(const CsmLink* x, const CsmLink* y, void* calls) {
  ++*static_cast<int*>(calls);
  return x->GetFirst() - y->GetFirst();
}

TEST(ObjectLinks, SortOrdersByTheComparison) {
  int calls = 0;
  TestDevice t[5];
  CsmLinkArray links;
  links.Sort(&ByFirstFlag, &calls);
  links.Add(new CsmLink(&t[0], 4, 0, 0));
  links.Sort(&ByFirstFlag, &calls);
  EXPECT_EQ(calls, 0);
  // The index is read before Add, so the four new links take t[1] to t[4] in turn.
  for (int32_t f : {9, 1, 7, 3}) links.Add(new CsmLink(&t[links.GetCount()], f, 0, 0));
  links.Sort(&ByFirstFlag, &calls);
  std::vector<int32_t> flags;
  for (int32_t i = 0; i < links.GetCount(); ++i) flags.push_back(links.GetFlagAt(i));
  EXPECT_EQ(flags, (std::vector<int32_t>{1, 3, 4, 7, 9}));
}

TEST(ObjectLinks, ReplaceObjectRemapsTargets) {
  TestDevice a, b, c;
  CsoObjectArray olds, news;
  olds.Add(&a);
  news.Add(&b);
  CsmLink link(&c, 1, 0, 0);
  EXPECT_FALSE(link.ReplaceObject(olds, news));
  EXPECT_EQ(link.GetTarget(), &c);
  CsmLinkArray links;
  links.Add(new CsmLink(&a, 1, 0, 0));
  EXPECT_TRUE(links.ReplaceObject(olds, news));
  EXPECT_EQ(links.GetTargetAt(0), &b);
}

TEST(ObjectLinksArchive, ALinkHandedToTwoArraysEndsTheLoad) {
  InternalClasses classes;
  CsmLinkArray first;
  first.Add(new CsmLink(nullptr, 1, 0, 0));
  CxxMemoryArchive out;
  first.Serialize(out);
  CsoPutU32(out, 1);
  CsoWriteObject(out, first.LinkAt(0));  // a back-reference to the first array's link
  CsmLinkArray a, b;
  CxxMemoryArchive in(out.GetBytes());
  a.Serialize(in);
  ASSERT_EQ(a.GetCount(), 1);
  EXPECT_THROW(b.Serialize(in), CxxArchiveException);
  EXPECT_EQ(b.GetCount(), 0);  // the sanitizer sees a second delete otherwise
}

TEST(ObjectLinksArchive, ARecordThatIsNoLinkEndsTheLoad) {
  InternalClasses classes;
  CxxMemoryArchive out;
  CsoPutU32(out, 1);
  CsdDeviceValue stranger;
  // A well-formed record of another class: it can be written and counted, but it cannot become a
  // link.
  CsoWriteObject(out, &stranger);
  CsmLinkArray links;
  CxxMemoryArchive in(out.GetBytes());
  EXPECT_THROW(links.Serialize(in), CxxArchiveException);
  EXPECT_EQ(links.GetCount(), 0);
}

}  // namespace
