/*
 * Drives the undo history with small fake documents whose whole system is one integer, so the
 * contents of both lists can be compared as plain numbers. Change plays the part of an edit: it
 * sets the value, marks the history and takes a snapshot. The fakes can make a copy or a restore
 * fail, or call back into the history in the middle of a restore. In each test the document is
 * declared before its history, because the history's destructor still deletes snapshots through
 * it.
 */
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <vector>

#include "shell/undo/undo_history.h"

namespace {

// A document whose "system" is one number. Snapshots are small records that the history
// only passes back to the document, so the test hands them over as opaque systems.
struct State {
  int value;
};

CscSystem* AsSystem(State* state) {
  return reinterpret_cast<CscSystem*>(state);
}
const State& AsState(const CscSystem& system) {
  return reinterpret_cast<const State&>(system);
}

class FakeDocument final : public CcdUndoDocument {
 public:
  // Runs after the history's destructor, so anything left in the live set is a snapshot that no
  // list deleted.
  ~FakeDocument() override { EXPECT_TRUE(live.empty()) << "every snapshot deleted once"; }

  CscSystem* CloneForUndo() override {
    ++clones;
    // Counts down, so a test can have the first few copies fail and a later one succeed. The
    // clones counter above includes the failed attempts.
    if (cloneFailures > 0) {
      --cloneFailures;
      return nullptr;
    }
    if (cloneThrows) throw std::runtime_error("copy");
    auto* state = new State{value};
    live.insert(state);
    return AsSystem(state);
  }
  bool ReplaceSystem(const CscSystem& snapshot) override {
    if (replaceFails) return false;
    value = AsState(snapshot).value;
    return true;
  }
  void DeleteSnapshot(CscSystem* snapshot) override {
    auto* state = reinterpret_cast<State*>(snapshot);
    // Erasing by pointer yields 1 only for a snapshot made here and not yet deleted, so a snapshot
    // deleted from both lists is caught.
    EXPECT_EQ(live.erase(state), 1u) << "deleted twice or never made";
    delete state;
  }

  int value = 0;
  int clones = 0;
  int cloneFailures = 0;
  bool cloneThrows = false;
  bool replaceFails = false;
  std::set<State*> live;
};

// Newest first, the order in which the list holds its entries.
std::vector<int> Values(const CcdUndoList& list) {
  std::vector<int> values;
  for (CscSystem* s : list.Items()) values.push_back(AsState(*s).value);
  return values;
}

// A change made in Design mode: the model changes, the history is marked, a snapshot
// records it, as the document does after each change.
void Change(FakeDocument& doc, CcdUndoHistory& history, int value) {
  doc.value = value;
  history.MarkChanged();
  ASSERT_TRUE(history.Snapshot());
}

}  // namespace

// Thirteen snapshots are taken, 0 to 12, and the capacity of ten leaves 12 down to 3. Nine undos
// bring the document to 3, whose snapshot is then the only one in the undo list, so a tenth has
// nothing to step to.
TEST(UndoHistory, TwelveChangesKeepTheNewestTenStates) {
  FakeDocument doc;
  CcdUndoHistory history(doc);
  ASSERT_TRUE(history.Snapshot());  // base state 0
  for (int v = 1; v <= 12; ++v) Change(doc, history, v);
  EXPECT_EQ(history.GetUndoList().GetCount(), 10);
  EXPECT_EQ(Values(history.GetUndoList()), (std::vector<int>{12, 11, 10, 9, 8, 7, 6, 5, 4, 3}));
  for (int i = 0; i < 9; ++i) ASSERT_TRUE(history.Undo());
  EXPECT_EQ(doc.value, 3);
  EXPECT_FALSE(history.CanUndo());
  EXPECT_FALSE(history.Undo()) << "the two oldest states are gone";
  EXPECT_EQ(doc.value, 3);
}

TEST(UndoHistory, UndoThenRedoMovesTheSameSnapshotsBetweenTheLists) {
  FakeDocument doc;
  CcdUndoHistory history(doc);
  ASSERT_TRUE(history.Snapshot());
  Change(doc, history, 1);
  Change(doc, history, 2);
  // The pointer is kept to show that the very same snapshot travels to the redo list and back, not
  // an equal copy.
  CscSystem* newest = history.GetUndoList().Front();
  int clones = doc.clones;

  ASSERT_TRUE(history.Undo());
  EXPECT_EQ(doc.value, 1);
  EXPECT_EQ(history.GetRedoList().Front(), newest);
  EXPECT_EQ(Values(history.GetUndoList()), (std::vector<int>{1, 0}));
  EXPECT_TRUE(history.CanRedo());

  ASSERT_TRUE(history.Redo());
  EXPECT_EQ(doc.value, 2);
  EXPECT_EQ(history.GetUndoList().Front(), newest);
  EXPECT_TRUE(history.GetRedoList().IsEmpty());
  EXPECT_EQ(doc.clones, clones) << "undo and redo copy nothing";
  EXPECT_FALSE(history.Redo());
}

TEST(UndoHistory, AChangeAfterUndoEmptiesTheRedoList) {
  FakeDocument doc;
  CcdUndoHistory history(doc);
  ASSERT_TRUE(history.Snapshot());
  Change(doc, history, 1);
  Change(doc, history, 2);
  ASSERT_TRUE(history.Undo());
  ASSERT_TRUE(history.Undo());
  EXPECT_EQ(history.GetRedoList().GetCount(), 2);
  doc.value = 5;
  history.MarkChanged();
  // Marking the change is enough to drop the redo states; the history does not wait for the
  // snapshot that follows.
  EXPECT_TRUE(history.GetRedoList().IsEmpty());
  EXPECT_FALSE(history.CanRedo());
  ASSERT_TRUE(history.Snapshot());
  EXPECT_EQ(Values(history.GetUndoList()), (std::vector<int>{5, 0}));
}

TEST(UndoHistory, UndoWithNothingEarlierIsDisabledAndChangesNothing) {
  FakeDocument doc;
  CcdUndoHistory history(doc);
  EXPECT_FALSE(history.CanUndo());
  EXPECT_FALSE(history.Undo()) << "an empty history";
  ASSERT_TRUE(history.Snapshot());
  EXPECT_FALSE(history.CanUndo());
  int clones = doc.clones;
  EXPECT_FALSE(history.Undo());
  EXPECT_EQ(doc.clones, clones);
  EXPECT_EQ(history.GetUndoList().GetCount(), 1);
  EXPECT_FALSE(history.IsBusy());
}

// The unrecorded 4 is first saved as a snapshot, giving 4, 0. The step back then restores 0 and
// moves 4 to the redo list, so the pending edit can be redone.
TEST(UndoHistory, UndoRecordsAPendingChangeFirstThenReturnsToTheBaseState) {
  FakeDocument doc;
  CcdUndoHistory history(doc);
  ASSERT_TRUE(history.Snapshot());
  doc.value = 4;
  history.MarkChanged();
  EXPECT_TRUE(history.CanUndo());
  ASSERT_TRUE(history.Undo());
  EXPECT_EQ(doc.value, 0);
  EXPECT_EQ(Values(history.GetRedoList()), (std::vector<int>{4}));
  EXPECT_FALSE(history.IsChangePending());
}

TEST(UndoHistory, SnapshotNeedsAPendingChangeExceptForTheBaseState) {
  FakeDocument doc;
  CcdUndoHistory history(doc);
  // The first snapshot needs no mark because the undo list is still empty.
  EXPECT_TRUE(history.Snapshot());
  EXPECT_FALSE(history.Snapshot()) << "nothing changed since";
  history.MarkChanged();
  EXPECT_TRUE(history.IsChangePending());
  EXPECT_TRUE(history.Snapshot());
  EXPECT_FALSE(history.IsChangePending());
}

TEST(UndoHistory, CopyShortOfMemoryDropsOldStatesDownToOne) {
  FakeDocument doc;
  CcdUndoHistory history(doc);
  ASSERT_TRUE(history.Snapshot());
  for (int v = 1; v <= 4; ++v) Change(doc, history, v);
  doc.value = 9;
  history.MarkChanged();
  // The list holds 4, 3, 2, 1, 0. Each of the two failed copies costs the oldest entry, first 0
  // and then 1, and the third attempt succeeds.
  doc.cloneFailures = 2;
  ASSERT_TRUE(history.Snapshot());
  EXPECT_EQ(Values(history.GetUndoList()), (std::vector<int>{9, 4, 3, 2}));

  doc.value = 10;
  history.MarkChanged();
  // More failures than there are states to give up: 2, 3 and 4 are dropped in turn, then the
  // snapshot fails with only 9 left.
  doc.cloneFailures = 100;
  EXPECT_FALSE(history.Snapshot());
  EXPECT_EQ(history.GetUndoList().GetCount(), 1) << "one state is always kept";
  EXPECT_FALSE(history.IsBusy());
}

// An exception counts as a copy that returned nothing. With no older state to give up, the
// snapshot fails at once, and busy is cleared on the way out.
TEST(UndoHistory, ACopyThatThrowsIsAFailedSnapshot) {
  FakeDocument doc;
  CcdUndoHistory history(doc);
  doc.cloneThrows = true;
  EXPECT_FALSE(history.Snapshot());
  EXPECT_FALSE(history.IsBusy());
  EXPECT_TRUE(history.GetUndoList().IsEmpty());
}

// During a restore the snapshot stands in both lists for a moment. After a failure it must be back
// in its first list alone, or it would be deleted twice at the end.
TEST(UndoHistory, FailedRestoreLeavesEachSnapshotInOneList) {
  FakeDocument doc;
  CcdUndoHistory history(doc);
  ASSERT_TRUE(history.Snapshot());
  Change(doc, history, 1);
  doc.replaceFails = true;
  EXPECT_FALSE(history.Undo());
  EXPECT_EQ(Values(history.GetUndoList()), (std::vector<int>{1, 0}));
  EXPECT_TRUE(history.GetRedoList().IsEmpty());
  EXPECT_FALSE(history.IsBusy());

  doc.replaceFails = false;
  ASSERT_TRUE(history.Undo());
  doc.replaceFails = true;
  EXPECT_FALSE(history.Redo());
  EXPECT_EQ(Values(history.GetUndoList()), (std::vector<int>{0}));
  EXPECT_EQ(Values(history.GetRedoList()), (std::vector<int>{1}));
}

namespace {

// A document whose replacement re-enters the history, as the views' notifications can.
class ReenteringDocument final : public CcdUndoDocument {
 public:
  CscSystem* CloneForUndo() override { return AsSystem(new State{value}); }
  bool ReplaceSystem(const CscSystem& snapshot) override {
    value = AsState(snapshot).value;
    history->MarkChanged();
    history->Clear();
    // Stays false only if all three calls refuse, since one success is enough to set it.
    reentered = history->Snapshot() || history->Undo() || history->Redo();
    return true;
  }
  void DeleteSnapshot(CscSystem* snapshot) override { delete reinterpret_cast<State*>(snapshot); }
  int value = 0;
  bool reentered = false;
  CcdUndoHistory* history = nullptr;
};

}  // namespace

// The undo moves from 1 to 0 while the document calls back. Had MarkChanged or Clear acted then,
// they would have deleted snapshots the undo was still using; instead 0 stays in the undo list and
// 1 reaches the redo list.
TEST(UndoHistory, WhileBusyEveryEntryPointRefuses) {
  ReenteringDocument doc;
  CcdUndoHistory history(doc);
  doc.history = &history;
  ASSERT_TRUE(history.Snapshot());
  doc.value = 1;
  history.MarkChanged();
  ASSERT_TRUE(history.Snapshot());
  ASSERT_TRUE(history.Undo());
  EXPECT_FALSE(doc.reentered);
  EXPECT_FALSE(history.IsChangePending()) << "MarkChanged did nothing while busy";
  EXPECT_EQ(history.GetUndoList().GetCount(), 1) << "Clear did nothing while busy";
  EXPECT_EQ(history.GetRedoList().GetCount(), 1);
}

TEST(UndoHistory, ClearDeletesEverySnapshot) {
  FakeDocument doc;
  CcdUndoHistory history(doc);
  ASSERT_TRUE(history.Snapshot());
  Change(doc, history, 1);
  ASSERT_TRUE(history.Undo());
  // Leaves a change pending, so that Clear is seen to reset the flag as well as empty the lists.
  history.MarkChanged();
  history.Clear();
  EXPECT_TRUE(history.GetUndoList().IsEmpty());
  EXPECT_TRUE(history.GetRedoList().IsEmpty());
  EXPECT_FALSE(history.IsChangePending());
  EXPECT_TRUE(doc.live.empty());
}
