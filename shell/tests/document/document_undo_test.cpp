/*
 * Checks the undo and redo of a document, which put a whole copy of the system in place of the
 * current one instead of reversing a single change. A pointer to the system or its objects taken
 * before an undo therefore no longer belongs to what the document shows. Listeners are told of the
 * exchange by a fixed row of hints, and the history can be used in Design mode only.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "shell/document/document.h"
#include "shell/system/system.h"
#include "shell/tests/document/document_fixture.h"

namespace {

using document_test::DocumentTest;
using document_test::HintRecorder;

using DocumentUndo = DocumentTest;

// Needs a document with a system; after DeleteContents there is none.
int32_t ObjectCount(const CWrenDoc& doc) {
  return doc.GetSystem()->GetEntity().GetObjects().GetSize();
}

TEST_F(DocumentUndo, UndoAndRedoPutWholeCopiesInPlaceWithHints51To56) {
  CWrenDoc doc;
  ASSERT_TRUE(doc.OnNewDocument());
  EXPECT_FALSE(doc.CanUndo());
  EXPECT_FALSE(doc.OnUndo());
  CsoObject* light = doc.GetSystem()->CreateObjectByCode(27);
  ASSERT_NE(light, nullptr);
  doc.ApplyChange(light, 141);
  doc.GetSystem()->SetViewMode(CscSystem::kSceneView);
  // Kept for comparing addresses only; it must not be followed once the undo has replaced the
  // system.
  CscSystem* before = doc.GetSystem();
  // Cleared so that the modified state found after the undo must come from the undo itself.
  doc.SetModified(false);

  HintRecorder hints(doc);
  ASSERT_TRUE(doc.CanUndo());
  ASSERT_TRUE(doc.OnUndo());
  EXPECT_NE(doc.GetSystem(), before);
  EXPECT_EQ(doc.GetSystem()->GetDocument(), &doc);
  EXPECT_EQ(ObjectCount(doc), 0);
  EXPECT_TRUE(doc.IsModified());
  // The view mode of the system shown stays, whatever the snapshot held.
  EXPECT_EQ(doc.GetSystem()->GetViewMode(), CscSystem::kSceneView);
  // Hints outside 51 to 56 may come in between, so only this range is kept, in the order of
  // arrival.
  std::vector<int32_t> replacement;
  std::copy_if(hints.hints.begin(), hints.hints.end(), std::back_inserter(replacement),
               [](int32_t h) { return h >= 51 && h <= 56; });
  EXPECT_EQ(replacement, (std::vector<int32_t>{51, 52, 53, 54, 55, 56}));
  EXPECT_FALSE(doc.CanUndo());

  ASSERT_TRUE(doc.CanRedo());
  ASSERT_TRUE(doc.OnRedo());
  EXPECT_EQ(ObjectCount(doc), 1);
  EXPECT_FALSE(doc.CanRedo());
  EXPECT_TRUE(doc.CanUndo());
}

TEST_F(DocumentUndo, ThereIsNoUndoOutsideDesignMode) {
  CWrenDoc doc;
  ASSERT_TRUE(doc.OnNewDocument());
  CsoObject* light = doc.GetSystem()->CreateObjectByCode(27);
  doc.ApplyChange(light, 141);
  doc.SetModeRun();
  EXPECT_FALSE(doc.CanUndo());
  EXPECT_EQ(doc.CloneForUndo(), nullptr);
  doc.SetModeDesign();
  // The history outlasts the run: the change made before it can be undone again.
  EXPECT_TRUE(doc.CanUndo());
}

TEST_F(DocumentUndo, ClearingTheDocumentEmptiesTheHistoryAndLeavesNoSystem) {
  CWrenDoc doc;
  ASSERT_TRUE(doc.OnNewDocument());
  doc.ApplyChange(doc.GetSystem()->CreateObjectByCode(27), 141);
  HintRecorder hints(doc);
  doc.DeleteContents();
  EXPECT_EQ(doc.GetSystem(), nullptr);
  EXPECT_TRUE(doc.GetUndoHistory().GetUndoList().IsEmpty());
  EXPECT_FALSE(doc.IsModified());
  // With at least two hints, the first and the last are separate entries.
  ASSERT_GE(hints.hints.size(), 2u);
  EXPECT_EQ(hints.hints.front(), 7);
  EXPECT_EQ(hints.hints.back(), 8);
  const size_t sent = hints.hints.size();
  // Commands without a system do nothing.
  doc.OnStart();
  doc.StepSystem();
  doc.OnIdle();
  EXPECT_FALSE(doc.OnUndo());
  EXPECT_EQ(hints.hints.size(), sent);
}

}  // namespace
