/*
 * Drives a CWrenDoc through creation, printer binding and changes, and checks the state it keeps
 * against the hints it sends to its listeners. The fixture's host decides whether a default
 * printer exists, so host.printer has to be set before the document asks for one. A HintRecorder
 * sees just what is sent after it is attached, and is declared after the document so that it
 * detaches while the document still exists. The last test covers how an archive finds the schema
 * of the document it belongs to.
 */
#include <gtest/gtest.h>

#include <vector>

#include "base/persist/archive_schema.h"
#include "base/persist/memory_archive.h"

#include "platform/gdi/gdi.h"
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
  // The single state is the starting point that later changes return to, so there is nothing to
  // undo yet.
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
  // 4961 pixels at 600 dpi are 210.02 mm and 7016 are 297.01 mm, kept as 210 and 297.
  EXPECT_EQ(doc.GetPageWidth(), 210);
  EXPECT_EQ(doc.GetPageHeight(), 297);
  EXPECT_EQ(hints.hints, (std::vector<int32_t>{7, 8, 14, 12}));
  ASSERT_EQ(hints.printWidths.size(), 1u);
  EXPECT_EQ(hints.printWidths[0], 4961) << "the views lay out on the default printer's page";
  EXPECT_EQ(hints.printRecords[0].printInfo, nullptr);
}

TEST_F(DocumentLifeCycle, PrintToBindsTheGivenPrinterOrTheDefaultOne) {
  struct Case {
    const char* what;
    bool defaultPrinter;
    int givenWidth, givenHeight, givenDpi;  // 0: no context given
    int32_t pageWidthMm, pageHeightMm;      // kept by the document
    int32_t hintPixels;                     // the width the views are told; 0: no hint
  };
  // Sizes are rounded to the nearest millimetre, not cut off: 2550 pixels at 300 dpi are 215.9 mm,
  // kept as 216. The second case has a default printer too, and the given context must win over
  // it.
  const Case cases[] = {
      {"a given letter page at 300 dpi", false, 2550, 3300, 300, 216, 279, 2550},
      {"a given landscape A5 page at 150 dpi", true, 1240, 874, 150, 210, 148, 1240},
      {"none: the default printer's A4 page", true, 0, 0, 0, 210, 297, 4961},
      {"none without a printer: nothing", false, 0, 0, 0, 0, 0, 0},
  };
  const int info = 0;
  for (const Case& c : cases) {
    host.printer = c.defaultPrinter;
    CWrenDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    // Attached after OnNewDocument, so the hints of creation, which include a printer hint when
    // there is a default printer, stay out of the record.
    HintRecorder hints(doc);
    HDC given = c.givenWidth ? GdiCreatePageDC(c.givenWidth, c.givenHeight, c.givenDpi) : nullptr;
    doc.PrintTo(given, &info);
    EXPECT_EQ(doc.GetPageWidth(), c.pageWidthMm) << c.what;
    EXPECT_EQ(doc.GetPageHeight(), c.pageHeightMm) << c.what;
    if (c.hintPixels == 0) {
      EXPECT_TRUE(hints.hints.empty()) << c.what;
    } else {
      ASSERT_EQ(hints.hints, std::vector<int32_t>{CWrenDoc::kHintPrinter}) << c.what;
      // The recorder measured this width while the hint was being delivered, so the check does not
      // need the context to be alive still.
      EXPECT_EQ(hints.printWidths[0], c.hintPixels) << c.what;
      EXPECT_EQ(hints.printRecords[0].printInfo, &info) << c.what;
      if (given) {
        EXPECT_EQ(hints.printRecords[0].dc, given) << c.what;
      }
    }
    // The given context remains the caller's to delete after PrintTo.
    if (given) DeleteDC(given);
  }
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
  // One state from OnNewDocument and one more from creating the lamp and applying the change
  // together.
  EXPECT_EQ(doc.GetUndoHistory().GetUndoList().GetCount(), 2);
  EXPECT_TRUE(doc.CanUndo());
  EXPECT_EQ(system->GetChangeCause(), 141);
  // Cleared first, so that the flag can come only from OnValueChanged.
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
  // With no context set the answer is the current schema, although the document is already at 121.
  EXPECT_EQ(AppGetArchiveSchema(archive), 143u);
  archive.SetContext(static_cast<CscSystemDocument*>(&doc));
  EXPECT_EQ(AppGetArchiveSchema(archive), 121u);
  // The schema is looked up on each call: changing the document is enough, without setting the
  // context again.
  doc.SetSchema(143);
  EXPECT_EQ(AppGetArchiveSchema(archive), 143u);
}

}  // namespace
