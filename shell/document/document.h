#pragma once
// The one document class: it owns the active system and around it the document media
// list, the undo history, the thumbnail and the last printer page size, and it reads and
// writes the ".wqs" file. One document object is reused for every New and Open.
#include <cstdint>
#include <string>
#include <vector>

#include "base/app/document_base.h"
#include "base/persist/object.h"
#include "platform/gdi/gdi_types.h"
#include "shell/document/thumb.h"
#include "shell/parts/media_list.h"
#include "shell/parts/media_owner.h"
#include "shell/parts/option_part.h"
#include "shell/system/system_document.h"
#include "shell/undo/undo_history.h"

class AppArchiveSchemaService;
class CcdOptionData;
class CsoObject;
class CxxArchive;

// The object of hint 14: the printer's context first, then the print information (none
// when the document laid out for the default printer).
struct CWrenPrintRecord {
  HDC dc = nullptr;
  const void* printInfo = nullptr;
};

// A view of the document: receives its update hints with the scene object they concern.
class CWrenDocListener : public CxDocumentView {
 public:
  virtual void OnDocumentUpdate(const void* sender, int32_t hint, CsoObject* object) = 0;
  void OnViewUpdate(const void* sender, int32_t hint, void* hintObject) final {
    OnDocumentUpdate(sender, hint, static_cast<CsoObject*>(hintObject));
  }
};

class CWrenDoc : public CxDocument,
                 public CxObject,
                 public CscSystemDocument,
                 public CcdMediaOwner,
                 public CcdUndoDocument {
 public:
  // Update hints of the life cycle.
  enum Hint : int32_t {
    kHintStepRun = 0,
    kHintStepCheck = 1,
    kHintStepControl = 2,
    kHintStepDesign = 3,
    kHintPause = 4,
    kHintRunStarted = 5,
    kHintRunStopped = 6,
    kHintBeforeDelete = 7,
    kHintAfterDelete = 8,
    kHintClosing = 9,
    kHintLoaded = 10,
    kHintOpened = 11,
    kHintNew = 12,
    kHintOptions = 13,
    kHintPrinter = 14,
    kHintBeforeModeChange = 30,
    kHintAfterModeChange = 31,
    kHintBeforeSave = 47,
    kHintReplaceFirst = 51,
  };
  // The message shown when an undo snapshot fails.
  static constexpr uint32_t kUndoRecordFailedId = 136;

  CWrenDoc();
  CWrenDoc(const CWrenDoc&) = delete;
  CWrenDoc& operator=(const CWrenDoc&) = delete;
  ~CWrenDoc() override;

  // Archive operations: the context of the archive becomes this document.
  void Serialize(CxxArchive& archive) override;
  virtual void SerializeContents(CxxArchive& archive);
  static bool PeekHeader(CxxArchive& archive, int32_t& schema);
  static bool IsDocumentFile(const std::u16string& path);

  // Life cycle.
  virtual bool OnNewDocument();
  virtual bool OnOpenDocument(const std::u16string& path);
  bool OnSaveDocument(const std::u16string& path) override;
  virtual void DeleteContents();
  virtual void OnCloseDocument();
  virtual bool SaveModified() { return true; }
  void SetPathName(const std::u16string& path, bool addToRecent = true) override;
  // Saving goes through the document base's DoSave, which asks for a name when needed.
  std::u16string GetDefaultExtension() const override { return u".wqs"; }
  std::u16string GetFileFilter() const override;
  // The main template's open: the file, then its path (by the untitled rules), then
  // AfterOpen. False, with this document as it was, when the file cannot be read.
  bool OpenDocumentFile(const std::u16string& path);
  void AfterOpen(const std::u16string& path);
  bool CreateSystem();

  // Idle stepping: one step of the system and exactly one of the hints 0-3.
  virtual void OnIdle();
  void StepSystem();

  // Run and mode commands the life cycle and the system need.
  void OnStart();
  void OnPause();
  void SetModeRun();
  void SetModeCheck();
  void SetModeControl();
  void EnsureUndoBase();

  // Option, reveal and gallery commands (each needs a system). The presets give the
  // system's options one of the three component levels; every option change ends as
  // ApplyOptionChange does: undo history marked, document modified, the frame laid out
  // again (the Construction menu follows), hint 13 and an "options" undo step.
  void ApplyOptionChange();
  void OnPreset1();
  void OnPreset2();
  void OnPreset3();
  // Turns "Construction" off in the system's document and default option sets and in the
  // application's; nothing when it is off already.
  void OnConstructionOff();
  void OnReveal();
  void OnDeleteFromGallery();

  // Undo.
  void RecordUndo(CscSystem* system, int32_t cause);
  void ClearAndSnapshot();
  void ResetUndo();
  bool CanUndo() const;
  bool CanRedo() const;
  bool OnUndo();
  bool OnRedo();
  // Binds the printer context (the default printer's when none is given): its page size
  // in millimetres is kept and the views get hint 14 with a CWrenPrintRecord. Without a
  // context and without a default printer nothing happens.
  void PrintTo(HDC dc = nullptr, const void* printInfo = nullptr);

  // CscSystemDocument.
  void UpdateViews(const void* sender, int32_t hint, CsoObject* object) override;
  void StopRun() override;
  void OnStop() override;
  void SetModeDesign() override;
  CcdMedia* GetMedia() override { return &m_media; }
  CcdOption* GetOptionPart() override { return &m_options; }
  CscSystem* GetActiveSystem() const override { return m_system; }
  void SetActiveSystem(CscSystem* system) override { m_system = system; }
  uint32_t GetSchema() const override { return static_cast<uint32_t>(m_schema); }
  void OnValueChanged() override;
  void ApplyChange(CsoObject* object, int32_t cause) override;
  void SetModified(bool modified) override { m_modified = modified; }

  // CcdMediaOwner.
  bool ThumbnailUsesMedia(const CaaMedia* item) override { return m_thumb.UsesMedia(item); }
  void ThumbnailForgetMedia(CaaMedia* item) override { m_thumb.ForgetMedia(item); }
  bool SnapshotsUseMedia(const CaaMedia* item) override;
  void SnapshotsForgetMedia(CaaMedia* item) override;

  // CcdUndoDocument.
  CscSystem* CloneForUndo() override;
  bool ReplaceSystem(const CscSystem& snapshot) override;
  void DeleteSnapshot(CscSystem* snapshot) override;

  // Accessors.
  CscSystem* GetSystem() const { return m_system; }
  // Takes ownership of the system (the old one is deleted).
  void SetSystem(CscSystem* system);
  int32_t GetHeaderWord() const { return m_headerWord; }
  void SetHeaderWord(int32_t word) { m_headerWord = word; }
  void SetSchema(int32_t schema) { m_schema = schema; }
  CcdThumb& GetThumb() { return m_thumb; }
  CcdUndoHistory& GetUndoHistory() { return m_undo; }
  int32_t GetPageWidth() const { return m_pageWidth; }
  int32_t GetPageHeight() const { return m_pageHeight; }
  bool IsModified() const { return m_modified; }
  const std::u16string& GetPathName() const override { return m_pathName; }
  // The name the window shows: the file's name even when the path was not kept (a
  // template or sample stays untitled for Save, yet shows what it is), or what New set.
  const std::u16string& GetTitle() const override { return m_title; }
  void SetTitle(const std::u16string& title) { m_title = title; }
  bool IsIdleBusy() const { return m_idleBusy != 0; }

  void AddListener(CWrenDocListener* listener) { AddView(listener); }
  void RemoveListener(CWrenDocListener* listener) { RemoveView(listener); }

 private:
  void ApplyPreset(void (CcdOptionData::*preset)());
  // Reads a whole file into this (empty) document; raises on any failure.
  void ReadFile(const std::u16string& path);
  // The contents of a document read elsewhere become this document's.
  void TakeContentsFrom(CWrenDoc& other);
  void StoreContents(CxxArchive& archive);
  // The body by the schema read; `root` is the system read once the archive handed it
  // over (this document's system from then on).
  void LoadContents(CxxArchive& archive, CscSystem* before, CscSystem*& root);
  // The end of every New and Open: changed marks cleared, the palette dropped, the hint,
  // unmodified, and an undo history of the one current state.
  void SettleContents(int32_t hint);
  void SetRunModeWithHints(int32_t mode);

  int32_t m_headerWord = 0;
  int32_t m_schema = 0;
  CcdOption m_options;
  CcdMedia m_media;
  int32_t m_pageWidth = 0;
  int32_t m_pageHeight = 0;
  CcdUndoHistory m_undo;
  uint32_t m_undoFailureId = kUndoRecordFailedId;
  CscSystem* m_system = nullptr;
  CcdThumb m_thumb;
  uint8_t m_nothingLoaded = 0;
  uint8_t m_idleBusy = 0;
  // While an open replaces the contents: the document read from the file.
  const CWrenDoc* m_incoming = nullptr;

  bool m_modified = false;
  std::u16string m_pathName;
  std::u16string m_title;
};

// Installs the schema service through which the class readers learn the schema of the
// document an archive belongs to (the application at start-up, and tests); answers the
// service installed before. The context of every archive is then a document.
AppArchiveSchemaService* CWrenDocInstallSchemaService();
