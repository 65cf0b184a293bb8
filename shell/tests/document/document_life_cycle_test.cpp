#include <gtest/gtest.h>

#include <vector>

#include "base/persist/archive_schema.h"
#include "base/persist/memory_archive.h"

#include "shell/document/document.h"
#include "shell/system/system.h"
#include "shell/tests/document/document_fixture.h"

namespace {

using document_test::DocumentTest;
using document_test::HintRecorder;

using DocumentLifeCycle = DocumentTest;

TEST_F(DocumentLifeCycle, NewDocumentHoldsASystemInDesignModeWithOneUndoState) {
  CWrenDoc doc;
  EXPECT_EQ(doc.GetSchema(), 143u);
  EXPECT_EQ(doc.GetSystem(), nullptr);
  HintRecorder hints(doc);
  ASSERT_TRUE(doc.OnNewDocument());
  ASSERT_NE(doc.GetSystem(), nullptr);
  EXPECT_EQ(doc.GetSystem()->GetDocument(), &doc);
  EXPECT_TRUE(doc.GetSystem()->IsDesignMode());
  EXPECT_FALSE(doc.IsModified());
  EXPECT_EQ(doc.GetUndoHistory().GetUndoList().GetCount(), 1);
  EXPECT_FALSE(doc.CanUndo());
  EXPECT_EQ(hints.hints, (std::vector<int32_t>{7, 8, 12}));
  EXPECT_EQ(doc.GetPageWidth(), 0);
}

TEST_F(DocumentLifeCycle, NewDocumentAsksTheDefaultPrinterForThePageSize) {
  host.printer = true;
  CWrenDoc doc;
  HintRecorder hints(doc);
  ASSERT_TRUE(doc.OnNewDocument());
  EXPECT_EQ(doc.GetPageWidth(), 210);
  EXPECT_EQ(doc.GetPageHeight(), 297);
  EXPECT_EQ(hints.hints, (std::vector<int32_t>{7, 8, 14, 12}));
}

TEST_F(DocumentLifeCycle, EveryChangeMarksTheDocumentModifiedAndRecordsAnUndoState) {
  CWrenDoc doc;
  ASSERT_TRUE(doc.OnNewDocument());
  CscSystem* system = doc.GetSystem();
  CsoObject* lamp = system->CreateObjectByCode('L');
  ASSERT_NE(lamp, nullptr);
  EXPECT_TRUE(doc.IsModified());
  doc.ApplyChange(lamp, 141);
  EXPECT_TRUE(doc.IsModified());
  EXPECT_EQ(doc.GetUndoHistory().GetUndoList().GetCount(), 2);
  EXPECT_TRUE(doc.CanUndo());
  EXPECT_EQ(system->GetChangeCause(), 141);
  doc.SetModified(false);
  doc.OnValueChanged();
  EXPECT_TRUE(doc.IsModified());
}

}  // namespace

namespace {

TEST_F(DocumentLifeCycle, AnArchiveOfTheDocumentAnswersTheDocumentsSchema) {
  CWrenDoc doc;
  doc.SetSchema(121);
  CxxMemoryArchive archive;
  EXPECT_EQ(AppGetArchiveSchema(archive), 143u);
  archive.SetContext(static_cast<CscSystemDocument*>(&doc));
  EXPECT_EQ(AppGetArchiveSchema(archive), 121u);
  doc.SetSchema(143);
  EXPECT_EQ(AppGetArchiveSchema(archive), 143u);
}

}  // namespace
