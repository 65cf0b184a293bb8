/*
 * These tests pin down how a workspace starts, copies, nests, counts cycles and travels through an
 * archive. WorkspaceBody builds streams by hand, calling itself for each nested workspace, so that
 * older layouts and damaged data can be loaded. Tests that load nested workspaces first create
 * WorkspaceClasses. CountingMedia must be declared before the workspaces that hold players,
 * because locals are destroyed in reverse order and it has to be installed while they go.
 */
#include <gtest/gtest.h>

#include <set>

#include "flowchart/module/workspace.h"
#include "flowchart/tests/run_harness.h"
#include "scene/services/media_services.h"

namespace {

// Installs itself on construction and puts the earlier service back on destruction. DeletePlayer
// records the address without dereferencing it, which is why the tests can pass addresses of plain
// ints as players.
class CountingMedia final : public CsoMediaServices {
 public:
  CountingMedia() : previous_(CsoSetMediaServices(this)) {}
  ~CountingMedia() override { CsoSetMediaServices(previous_); }
  void DeletePlayer(CaaSoundPlayer* player) override { deleted.insert(player); }
  std::set<CaaSoundPlayer*> deleted;

 private:
  CsoMediaServices* previous_;
};

struct WorkspaceClasses {
  CxxDynamicCreator<CsmWorkspace> workspace{"CsmWorkspace", 1, 1};
};

// The body of a stored workspace, newest layout, with `nested` more workspaces inside.
void WorkspaceBody(Bytes& b, int32_t nested, bool firstClass, uint32_t schema) {
  b.u32(5).u16(2).u32(6).u32(7).u32(8).u32(3).u32(1).u32(4);
  if (schema >= 108) b.u32(0).u32(2).u32(2);
  b.u16(0);  // no system
  if (nested > 0) {
    if (firstClass) {
      // 0xFFFF announces a class met for the first time: schema 1, name length 12, then the 12
      // letters. Deeper levels write 0x8001 instead, the class bit plus index 1, because this
      // first class record took index 1.
      b.u16(0xFFFF).u16(1).u16(12);
      for (char c : std::string("CsmWorkspace")) b.u8(static_cast<uint8_t>(c));
    } else {
      b.u16(0x8001);
    }
    WorkspaceBody(b, nested - 1, false, schema);
  } else {
    b.u16(0);
  }
  // Follows the nested workspace, so the closing fields of all levels pile up at the end of the
  // stream, innermost first.
  if (schema >= 117) b.u32(99);
}

}  // namespace

TEST(WorkspaceTests, StartsAtItsInitialValues) {
  CsmWorkspace w;
  EXPECT_EQ(w.GetIndex(), -1);
  EXPECT_EQ(w.GetRepeatStart(), -1);
  EXPECT_EQ(w.GetRepeatEnd(), -1);
  EXPECT_EQ(w.GetRepeatCounter(), 0);
  EXPECT_EQ(w.PeekNested(), nullptr);
}

TEST(WorkspaceTests, CopyKeepsSystemPlayerAndNestedWorkspace) {
  CountingMedia media;
  CscSystem s1, s2;
  CsmWorkspace a(&s1), b(&s2);
  int token = 0;
  auto* player = reinterpret_cast<CaaSoundPlayer*>(&token);
  b.SetSoundPlayer(player);
  a.SetIndex(3);
  a.SetCycle(9);
  a.SetRepeatCounter(2);
  a.GetNested();
  // The target keeps its own system and player, and gets no nested workspace even though the
  // source has one.
  b.CopyFrom(a);
  EXPECT_EQ(b.GetIndex(), 3);
  EXPECT_EQ(b.GetCycle(), 9);
  EXPECT_EQ(b.GetRepeatCounter(), 2);
  EXPECT_EQ(b.GetSystem(), &s2);
  EXPECT_EQ(b.GetSoundPlayer(), player);
  EXPECT_EQ(b.PeekNested(), nullptr);
}

TEST(WorkspaceTests, DeletingDeletesEveryNestedWorkspaceAndItsPlayer) {
  CountingMedia media;
  int tokens[3];
  {
    CsmWorkspace w;
    w.SetSoundPlayer(reinterpret_cast<CaaSoundPlayer*>(&tokens[0]));
    CsmWorkspace* n1 = w.GetNested();
    n1->SetSoundPlayer(reinterpret_cast<CaaSoundPlayer*>(&tokens[1]));
    n1->GetNested()->SetSoundPlayer(reinterpret_cast<CaaSoundPlayer*>(&tokens[2]));
  }
  EXPECT_EQ(media.deleted.size(), 3u);
}

TEST(WorkspaceTests, NestingStopsAtItsLimit) {
  CsmWorkspace w;
  CsmWorkspace* deepest = &w;
  int32_t levels = 0;
  while (CsmWorkspace* next = deepest->GetNested()) {
    deepest = next;
    ++levels;
    ASSERT_LT(levels, 1000);
  }
  // The outermost workspace counts as one level, hence the minus one.
  EXPECT_EQ(levels, CsmWorkspace::kMaxNesting - 1);
}

TEST(WorkspaceTests, CycleCountWrapsBelowTheLargestInteger) {
  CsmWorkspace w;
  // One below 2147483647, so a plain increment would reach the largest int32_t; the count goes to
  // 0 instead.
  w.SetCycle(2147483646);
  w.NextCycle();
  EXPECT_EQ(w.GetCycle(), 0);
}

TEST(WorkspaceTests, RoundTripsTheNewestLayout) {
  WorkspaceClasses classes;
  CsmWorkspace w;
  w.SetTimingStart(11);
  w.SetPhase(2);
  w.SetTimerStart(12);
  w.SetPulseStart(13);
  w.SetNextEdge(14);
  w.SetEdgeCount(15);
  // Index and repeat range start at -1, so reading back 1, 0 and 3 shows that they really went
  // through the stream.
  w.SetIndex(1);
  w.SetCycle(16);
  w.SetRepeatStart(0);
  w.SetRepeatEnd(3);
  w.SetRepeatCounter(2);
  w.SetRepeatTimingStart(17);
  w.GetNested()->SetIndex(4);
  CsmWorkspace back;
  LoadBytes(back, StoreBytes(w));
  EXPECT_EQ(back.GetTimingStart(), 11u);
  EXPECT_EQ(back.GetPhase(), 2);
  EXPECT_EQ(back.GetTimerStart(), 12u);
  EXPECT_EQ(back.GetPulseStart(), 13u);
  EXPECT_EQ(back.GetNextEdge(), 14u);
  EXPECT_EQ(back.GetEdgeCount(), 15);
  EXPECT_EQ(back.GetIndex(), 1);
  EXPECT_EQ(back.GetCycle(), 16);
  EXPECT_EQ(back.GetRepeatStart(), 0);
  EXPECT_EQ(back.GetRepeatEnd(), 3);
  EXPECT_EQ(back.GetRepeatCounter(), 2);
  EXPECT_EQ(back.GetRepeatTimingStart(), 17u);
  ASSERT_NE(back.PeekNested(), nullptr);
  EXPECT_EQ(back.PeekNested()->GetIndex(), 4);
  EXPECT_EQ(back.GetCurrentLine(), nullptr);
}

TEST(WorkspaceTests, OlderLayoutsFillWhatTheyLack) {
  WorkspaceClasses classes;
  {
    FixedSchema schema(110);
    Bytes b;
    WorkspaceBody(b, 0, true, 110);
    CsmWorkspace w;
    // Preset to 77 so that the expected 0 proves loading clears a field that layout 110 lacks.
    w.SetRepeatTimingStart(77);
    LoadBytes(w, b.b);
    EXPECT_EQ(w.GetRepeatTimingStart(), 0u);
    EXPECT_EQ(w.GetRepeatEnd(), 2);
    EXPECT_EQ(w.GetCurrentStartPair(), nullptr);
  }
  {
    FixedSchema schema(107);
    Bytes b;
    WorkspaceBody(b, 0, true, 107);
    CsmWorkspace w;
    w.SetRepeatCounter(5);
    LoadBytes(w, b.b);
    EXPECT_EQ(w.GetIndex(), 1);
    EXPECT_EQ(w.GetCycle(), 4);
    EXPECT_EQ(w.GetRepeatCounter(), 0);
    EXPECT_EQ(w.GetRepeatStart(), -1);
    EXPECT_EQ(w.GetRepeatEnd(), -1);
    EXPECT_EQ(w.GetRepeatCondition(), nullptr);
  }
}

TEST(WorkspaceTests, NestedWorkspacesFromAFileAreDepthLimited) {
  WorkspaceClasses classes;
  {
    Bytes b;
    WorkspaceBody(b, 4, true, 143);
    CsmWorkspace w;
    LoadBytes(w, b.b);
    int32_t depth = 0;
    for (CsmWorkspace* n = w.PeekNested(); n; n = n->PeekNested()) EXPECT_EQ(n->GetDepth(), ++depth);
    EXPECT_EQ(depth, 4);
  }
  {
    Bytes b;
    WorkspaceBody(b, CsmWorkspace::kMaxNesting + 5, true, 143);
    CsmWorkspace w;
    EXPECT_ANY_THROW(LoadBytes(w, b.b));
  }
}

// A nested workspace that has taken its own nested one and then runs out of bytes is freed
// with that one; nothing else is freed again.
TEST(WorkspaceTests, ANestedWorkspaceCutShortIsFreedOnceWithItsOwnNested) {
  WorkspaceClasses classes;
  Bytes b;
  // Three nested levels end in four 4-byte fields, innermost first. Cutting 6 bytes removes the
  // outer field and 2 bytes of the first nested one's, at a point where that level has already
  // read its own nested workspace.
  WorkspaceBody(b, 3, true, 143);
  // Drop the outer workspace's last field and half of its nested one's.
  b.b.resize(b.b.size() - 6);
  CsmWorkspace w;
  EXPECT_ANY_THROW(LoadBytes(w, b.b));
  // The outer workspace must not be left pointing at the freed one.
  EXPECT_EQ(w.PeekNested(), nullptr);
}
