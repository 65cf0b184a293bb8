#pragma once
// The document tests' set-up: every persistent class registered, the shell's services for
// the scene, a host that records what the document asks of the application, and a
// listener that records the update hints.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/persist/archive_schema.h"
#include "base/persist/class_startup.h"
#include "media/items/media.h"
#include "platform/gdi/gdi.h"
#include "scene/services/system_services.h"
#include "shell/class_registration.h"
#include "shell/document/document.h"
#include "shell/document/document_host.h"
#include "shell/document/scene_media_services.h"
#include "shell/system/scene_services.h"
#include "shell/system/system.h"
#include "shell/tests/document/document_test_support.h"

namespace document_test {

class RecordingHost final : public CWrenDocHost {
 public:
  bool IsOpenAsNew() override { return openAsNew; }
  void AddToRecentFiles(const std::u16string& path) override { recent.push_back(path); }
  // An A4 page at 600 dpi.
  HDC CreateDefaultPrinterDC() override { return printer ? GdiCreatePageDC(4961, 7016, 600) : nullptr; }
  void ShowMessage(uint32_t id) override { messages.push_back(id); }
  void ReportFileError(uint32_t messageId, const std::u16string& path) override {
    (messageId == kWriteFailedId ? saveErrors : openErrors).push_back(path);
    errorMessages.push_back(messageId);
  }

  static constexpr uint32_t kWriteFailedId = 27111;  // "Could not write to file '%s'"

  bool openAsNew = false;
  bool printer = false;
  std::vector<std::u16string> recent;
  std::vector<uint32_t> messages;
  std::vector<std::u16string> openErrors;
  std::vector<std::u16string> saveErrors;
  std::vector<uint32_t> errorMessages;  // of every file error, in turn
};

class HintRecorder final : public CWrenDocListener {
 public:
  explicit HintRecorder(CWrenDoc& document) : m_document(document) { m_document.AddListener(this); }
  ~HintRecorder() override { m_document.RemoveListener(this); }
  HintRecorder(const HintRecorder&) = delete;
  HintRecorder& operator=(const HintRecorder&) = delete;

  void OnDocumentUpdate(const void*, int32_t hint, CsoObject* object) override {
    hints.push_back(hint);
    if (hint != CWrenDoc::kHintPrinter) return;
    const auto* record = reinterpret_cast<const CWrenPrintRecord*>(object);
    printRecords.push_back(*record);
    printWidths.push_back(record->dc ? GetDeviceCaps(record->dc, HORZRES) : -1);
  }
  std::vector<int32_t> hints;
  // What hint 14 carried, and the page width in pixels of its context at the time.
  std::vector<CWrenPrintRecord> printRecords;
  std::vector<int32_t> printWidths;

 private:
  CWrenDoc& m_document;
};

// A damaged document: the media list holds one record, a whole system (the document's).
inline std::vector<uint8_t> SystemAsMediaBytes(CWrenDoc& source) {
  CxxMemoryArchive out;
  out.SetContext(static_cast<CscSystemDocument*>(&source));
  WriteHeader(out, 143);
  out.PutInt(0);
  out.PutByte(0);
  out.WriteCount(1);
  EXPECT_TRUE(out.WriteCxObject(source.GetSystem()));
  return out.GetBytes();
}

class DocumentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KorvaneRegisterPersistentClasses();
    m_previousScene = CscInstallSceneServices();
    m_previousMedia = CcdInstallSceneMediaServices();
    m_previousSchema = CWrenDocInstallSchemaService();
    m_previousHost = CWrenDocSetHost(&host);
  }
  void TearDown() override {
    CWrenDocSetHost(m_previousHost);
    AppSetArchiveSchemaService(m_previousSchema);
    CsoSetMediaServices(m_previousMedia);
    CsoSetSystemServices(m_previousScene);
    CxxUnregisterPersistentClasses();
    ArchiveSchemaBefore122 = ArchiveSchemaIs122 = false;
  }

  RecordingHost host;
  Folder folder;

 private:
  CsoSystemServices* m_previousScene = nullptr;
  CsoMediaServices* m_previousMedia = nullptr;
  AppArchiveSchemaService* m_previousSchema = nullptr;
  CWrenDocHost* m_previousHost = nullptr;
};

}  // namespace document_test
