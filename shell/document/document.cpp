#include "shell/document/document.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include "base/persist/archive.h"
#include "base/persist/archive_schema.h"
#include "base/persist/stream_archive.h"
#include "base/routines/file_replace.h"
#include "base/routines/native_path.h"
#include "base/text/msg.h"
#include "media/items/media.h"
#include "platform/gdi/gdi.h"
#include "scene/objects/scene_object.h"
#include "shell/document/document_header.h"
#include "shell/document/document_host.h"
#include "shell/document/document_paths.h"
#include "shell/document/read_failure.h"
#include "shell/system/system.h"

namespace {
constexpr uint32_t kFilterNameId = 46103;   // "Pelmora Zoket Files (*.wqs)"
constexpr uint32_t kAllFilesId = 61442;     // "All Files (*.*)"
constexpr uint32_t kWriteFailedId = 27111;  // "Could not write to file '%s'"

// The hints a step sends by run mode: 0-2 for the run modes, 3 in Design mode.
int32_t StepHint(int32_t runMode) {
  switch (runMode) {
    case CscSystem::kRun:
      return CWrenDoc::kHintStepRun;
    case CscSystem::kCheck:
      return CWrenDoc::kHintStepCheck;
    case CscSystem::kControl:
      return CWrenDoc::kHintStepControl;
    default:
      return CWrenDoc::kHintStepDesign;
  }
}

// Clears a flag on every way out of a scope.
struct FlagScope {
  explicit FlagScope(uint8_t& flag) : m_flag(flag) { m_flag = 1; }
  ~FlagScope() { m_flag = 0; }
  uint8_t& m_flag;
};
}  // namespace

CWrenDoc::CWrenDoc() : m_schema(kWrenDocSchemaCurrent), m_undo(*this) {
  m_media.SetOwner(this);
  m_thumb.SetOwner(this);
}

CWrenDoc::~CWrenDoc() {
  delete m_system;
  m_system = nullptr;
  m_undo.Clear();
}

// Archive ---------------------------------------------------------------------------

void CWrenDoc::Serialize(CxxArchive& archive) {
  archive.SetContext(static_cast<CscSystemDocument*>(this));
  SerializeContents(archive);
}

bool CWrenDoc::PeekHeader(CxxArchive& archive, int32_t& schema) {
  return CcdPeekDocumentHeader(archive, schema);
}

bool CWrenDoc::IsDocumentFile(const std::u16string& path) {
  return CcdIsDocumentFile(path);
}

void CWrenDoc::SerializeContents(CxxArchive& archive) {
  m_nothingLoaded = 0;
  if (archive.IsStoring()) {
    StoreContents(archive);
    return;
  }
  CscSystem* const before = m_system;
  CscSystem* root = nullptr;
  try {
    LoadContents(archive, before, root);
  } catch (...) {
    // A system record makes itself this document's system while it is read, and the
    // archive frees it again when its read fails: only the root handed over is ours.
    m_system = root ? root : before;
    throw;
  }
}

void CWrenDoc::StoreContents(CxxArchive& archive) {
  m_headerWord = kWrenDocHeaderWord;
  m_schema = kWrenDocSchemaCurrent;
  CcdWriteDocumentHeader(archive);
  m_thumb.Serialize(archive);
  m_media.Serialize(archive);
  archive.PutInt(m_pageWidth);
  archive.PutInt(m_pageHeight);
  if (!archive.WriteCxObject(m_system)) archive.Fail(archive.GetError());
  m_schema = kWrenDocSchemaCurrent;
}

void CWrenDoc::LoadContents(CxxArchive& archive, CscSystem* before, CscSystem*& root) {
  m_headerWord = kWrenDocHeaderWord;
  m_schema = CcdReadDocumentHeader(archive);
  if (m_schema >= kWrenDocSchemaFirstThumb) m_thumb.Serialize(archive);
  const bool oldLayout = m_schema <= kWrenDocSchemaLastOldLayout;
  if (oldLayout)
    m_options.Serialize(archive);
  else
    m_media.Serialize(archive);
  archive.GetInt(m_pageWidth);
  archive.GetInt(m_pageHeight);
  const uint32_t loaded = archive.GetLoadCount();
  CscSystem* read = nullptr;
  if (!archive.ReadObjectAs(read)) archive.Fail(archive.GetError());
  m_system = before;
  if (!read) return;
  // A back-reference names a system that something read earlier holds already.
  if (archive.GetLoadCount() == loaded) archive.Fail(kArchiveBadClass);
  root = read;
  SetSystem(root);
  if (!oldLayout) m_system->RebuildModuleLinks();
  m_system->GetGallery().ClearAllOutputs();
}

// Life cycle ------------------------------------------------------------------------

bool CWrenDoc::CreateSystem() {
  SetSystem(nullptr);
  CscSystem* system = nullptr;
  try {
    system = new CscSystem;
    system->SetDocument(this);
    m_system = system;
    system->Init();
  } catch (...) {
    if (m_system == system) m_system = nullptr;
    delete system;
  }
  return m_system != nullptr;
}

void CWrenDoc::SetSystem(CscSystem* system) {
  if (system == m_system) return;
  CscSystem* old = m_system;
  m_system = system;
  delete old;
  if (m_system) m_system->SetDocument(this);
}

bool CWrenDoc::OnNewDocument() {
  DeleteContents();
  m_pathName.clear();
  m_schema = kWrenDocSchemaCurrent;
  m_headerWord = kWrenDocHeaderWord;
  if (!CreateSystem()) return false;
  m_thumb.ClearForNew();
  PrintTo();
  SettleContents(kHintNew);
  return true;
}

void CWrenDoc::SettleContents(int32_t hint) {
  m_system->GetEntity().ClearChangedFlags(0);
  SetModified(false);
  m_media.DeletePalette();
  UpdateViews(nullptr, hint, nullptr);
  SetModified(false);
  ResetUndo();
}

void CWrenDoc::ReadFile(const std::u16string& path) {
  std::ifstream in(AaNativePath(path), std::ios::binary);
  if (!in) throw CxxArchiveException(kArchiveTransfer, path);
  CxxStreamArchive archive(in);
  archive.SetFileName(path);
  Serialize(archive);
  // A file without its root system is no document to open.
  if (!m_system) throw CxxArchiveException(kArchiveEmptyObject, path);
}

void CWrenDoc::TakeContentsFrom(CWrenDoc& other) {
  m_headerWord = other.m_headerWord;
  m_schema = other.m_schema;
  m_options.CopyFrom(other.m_options);
  m_pageWidth = other.m_pageWidth;
  m_pageHeight = other.m_pageHeight;
  const bool userChosen = other.m_thumb.IsUserChosen();
  m_thumb.SetPicture(other.m_thumb.TakePicture());
  m_thumb.SetUserChosen(userChosen);
  // The media items move with their use counts; they now belong to this list.
  m_media.Items().splice(m_media.Items().end(), other.m_media.Items());
  m_media.SetManager(&m_media);
  CscSystem* system = other.m_system;
  other.m_system = nullptr;
  SetSystem(system);
}

bool CWrenDoc::OnOpenDocument(const std::u16string& path) {
  CaaMediaLastFailedFile.Clear();
  m_nothingLoaded = 1;
  bool result = false;
  {
    FlagScope busy(m_idleBusy);
    try {
      // Only a regular file is a document: a folder or a device reads as nothing at all.
      std::error_code error;
      const std::filesystem::path native(AaNativePath(path));
      if (!std::filesystem::is_regular_file(native, error))
        throw CxxArchiveException(kArchiveTransfer, path);
      const bool empty = std::filesystem::file_size(native, error) == 0 && !error;
      if (empty) {
        result = OnNewDocument();
      } else {
        // Read into a document of its own first, so that a file that fails half-way
        // leaves this one as it was.
        auto staged = std::make_unique<CWrenDoc>();
        staged->ReadFile(path);
        m_thumb.ClearForOpen();
        m_incoming = staged.get();
        DeleteContents();
        m_incoming = nullptr;
        TakeContentsFrom(*staged);
        staged.reset();
        m_nothingLoaded = 0;
        m_system->AfterLoad();
        SettleContents(kHintLoaded);
        result = true;
      }
    } catch (...) {
      m_incoming = nullptr;
      result = false;
    }
    if (!result) {
      if (!CaaMediaLastFailedFile.IsEmpty()) CaaMediaLastFailedFile.ReportReadError();
      CcdReportReadFailure(CWrenDocGetHost(), path, CcdReadFailureOf(path));
    }
  }
  m_nothingLoaded = 0;
  return result;
}

bool CWrenDoc::OpenDocumentFile(const std::u16string& path) {
  if (!OnOpenDocument(path)) return false;
  SetPathName(path);
  AfterOpen(path);
  return true;
}

void CWrenDoc::AfterOpen(const std::u16string&) {
  UpdateViews(nullptr, kHintOpened, nullptr);
  CWrenDocGetHost().FitSplitter();
  SetModified(false);
  if (!m_system) return;
  if (m_system->GetRunMode() != CscSystem::kDesign) {
    // A document saved in any run mode opens running in Run mode.
    SetModeRun();
    OnStart();
    return;
  }
  m_system->StopRun();
  CWrenDocGetHost().RecalcLayout();
  UpdateViews(nullptr, kHintRunStopped, nullptr);
  SetModeDesign();
}

bool CWrenDoc::OnSaveDocument(const std::u16string& path) {
  UpdateViews(nullptr, kHintBeforeSave, nullptr);
  std::ostringstream buffer;
  bool written = false;
  try {
    CxxStreamArchive archive(buffer);
    archive.SetFileName(path);
    Serialize(archive);
    archive.Flush();
    written = true;
  } catch (...) {
    written = false;
  }
  m_schema = kWrenDocSchemaCurrent;
  // The old file is replaced only by a complete new one.
  if (written) {
    // Taken, not copied: a copy of a large document is as many fresh pages again.
    const std::string bytes = std::move(buffer).str();
    written = AaReplaceFile(AaNativePath(path), [&bytes](FILE* file) {
      return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    });
  }
  if (!written) {
    CWrenDocGetHost().ReportFileError(kWriteFailedId, path);
    return false;
  }
  SetModified(false);
  return true;
}

std::u16string CWrenDoc::GetFileFilter() const {
  CxxTString name, all;
  CxxTStringLoadString(name, kFilterNameId);
  CxxTStringLoadString(all, kAllFilesId);
  return name.Std() + u"|*.wqs|" + all.Std() + u"|*.*||";
}

void CWrenDoc::DeleteContents() {
  UpdateViews(nullptr, kHintBeforeDelete, nullptr);
  CloseAllDialogs();
  // The system and its undo copies go together: everything else forgets all their objects
  // in one walk, rather than each system's objects while the others are still there. Their
  // lists are enough: a part missing from them is forgotten when its system removes it.
  std::vector<CsoObject*> going;
  auto collect = [&going](const CscSystem* system) {
    const CsoObjectArray& objects = system->GetEntity().GetObjects();
    for (int32_t i = 0; i < objects.GetSize(); ++i) going.push_back(objects.GetAt(i));
  };
  if (m_system) collect(m_system);
  if (!m_undo.IsBusy())
    for (const CcdUndoList* list : {&m_undo.GetUndoList(), &m_undo.GetRedoList()})
      for (CscSystem* snapshot : list->Items())
        if (snapshot) collect(snapshot);
  // The document an open just read holds nothing of this one's: its objects need not be asked.
  CsoObject::ForgetTogether(going, m_incoming ? m_incoming->m_system : nullptr);
  if (m_system) m_system->Reset();
  m_thumb.ClearForReset();
  m_media.Clear();
  UpdateViews(nullptr, kHintAfterDelete, nullptr);
  SetSystem(nullptr);
  m_undo.Clear();
  SetModified(false);
}

void CWrenDoc::OnCloseDocument() {
  UpdateViews(nullptr, kHintClosing, nullptr);
  DeleteContents();
  m_pathName.clear();
}

void CWrenDoc::SetPathName(const std::u16string& path, bool addToRecent) {
  // Documents opened as new or from the program folder or an application-data folder
  // stay untitled, so that Save asks for a name, and out of the recent files.
  const bool untitled =
      CWrenDocGetHost().IsOpenAsNew() || CcdIsInAppDataFolder(path) || CcdIsInProgramFolder(path);
  m_pathName = untitled ? std::u16string() : path;
  const size_t cut = path.find_last_of(u"/\\");
  m_title = cut == std::u16string::npos ? path : path.substr(cut + 1);
  if (addToRecent && !untitled) CWrenDocGetHost().AddToRecentFiles(path);
}

// Idle stepping ---------------------------------------------------------------------

void CWrenDoc::OnIdle() {
  if (m_idleBusy) return;
  CWrenDocGetHost().StampTemplateIdle();
  FlagScope busy(m_idleBusy);
  StepSystem();
}

void CWrenDoc::StepSystem() {
  if (!m_system) return;
  m_system->Step();
  const int32_t mode = m_system->GetRunMode();
  UpdateViews(nullptr, StepHint(mode), nullptr);
  if (!m_system) return;
  const bool changed = m_system->GetEntity().ClearChangedFlags(0);
  if (mode == CscSystem::kDesign && !changed && m_media.IsModified()) m_media.PurgeUnused();
}

// Run and mode commands -------------------------------------------------------------

void CWrenDoc::OnStart() {
  if (!m_system) return;
  m_system->Run();
  CWrenDocGetHost().RecalcLayout();
  UpdateViews(nullptr, kHintRunStarted, nullptr);
  CWrenDocGetHost().KickIdle();
}

void CWrenDoc::OnPause() {
  if (!m_system) return;
  m_system->TogglePause();
  UpdateViews(nullptr, kHintPause, nullptr);
}

void CWrenDoc::OnStop() {
  if (!m_system) return;
  m_system->StopRun();
  CWrenDocGetHost().RecalcLayout();
  UpdateViews(nullptr, kHintRunStopped, nullptr);
}

void CWrenDoc::StopRun() {
  OnStop();
}

void CWrenDoc::SetRunModeWithHints(int32_t mode) {
  if (!m_system) return;
  UpdateViews(nullptr, kHintBeforeModeChange, nullptr);
  m_system->SetRunMode(mode);
  CWrenDocGetHost().RecalcLayout();
  UpdateViews(nullptr, kHintAfterModeChange, nullptr);
  CWrenDocGetHost().KickIdle();
}

void CWrenDoc::SetModeRun() {
  SetRunModeWithHints(CscSystem::kRun);
}

void CWrenDoc::SetModeCheck() {
  SetRunModeWithHints(CscSystem::kCheck);
}

void CWrenDoc::SetModeControl() {
  SetRunModeWithHints(CscSystem::kControl);
}

void CWrenDoc::SetModeDesign() {
  if (!m_system) return;
  SetRunModeWithHints(CscSystem::kDesign);
  EnsureUndoBase();
}

void CWrenDoc::EnsureUndoBase() {
  if (!m_undo.GetUndoList().IsEmpty()) return;
  m_undo.Clear();
  RecordUndo(m_system, 0);
}

void CWrenDoc::PrintTo(HDC dc, const void* printInfo) {
  HDC own = dc ? nullptr : CWrenDocGetHost().CreateDefaultPrinterDC();
  CWrenPrintRecord record{dc ? dc : own, printInfo};
  if (!record.dc) return;
  m_pageWidth = GetDeviceCaps(record.dc, HORZSIZE);
  m_pageHeight = GetDeviceCaps(record.dc, VERTSIZE);
  UpdateViews(nullptr, kHintPrinter, reinterpret_cast<CsoObject*>(&record));
  if (own) DeleteDC(own);
}

// Changes and undo ------------------------------------------------------------------

void CWrenDoc::OnValueChanged() {
  if (m_system && m_system->IsDesignMode()) m_undo.MarkChanged();
  SetModified(true);
}

void CWrenDoc::ApplyChange(CsoObject*, int32_t cause) {
  if (m_system && m_system->IsDesignMode()) m_undo.MarkChanged();
  SetModified(true);
  RecordUndo(m_system, cause);
}

void CWrenDoc::RecordUndo(CscSystem* system, int32_t cause) {
  if (!system || system != m_system || !system->IsDesignMode()) return;
  if (system->GetEntity().IsRunOrderUnsorted()) system->GetEntity().SortRunOrder();
  m_undoFailureId = kUndoRecordFailedId;
  system->SetChangeCause(cause);
  if (m_undo.Snapshot()) return;
  CWrenDocGetHost().ShowMessage(m_undoFailureId);
  ClearAndSnapshot();
}

void CWrenDoc::ClearAndSnapshot() {
  if (m_system) m_system->SetChangeCause(0);
  m_undo.Clear();
  if (m_system && m_system->IsDesignMode()) m_undo.Snapshot();
}

void CWrenDoc::ResetUndo() {
  if (m_system) m_system->SetChangeCause(0);
  m_undo.Clear();
  if (m_system && m_system->IsDesignMode()) {
    if (m_system->GetEntity().IsRunOrderUnsorted()) m_system->GetEntity().SortRunOrder();
    m_undo.Snapshot();
  }
  SetModified(false);
}

bool CWrenDoc::CanUndo() const {
  return m_system && m_system->IsDesignMode() && m_undo.CanUndo();
}

bool CWrenDoc::CanRedo() const {
  return m_system && m_system->IsDesignMode() && m_undo.CanRedo();
}

bool CWrenDoc::OnUndo() {
  if (!CanUndo()) return false;
  if (m_undo.Undo()) return true;
  CWrenDocGetHost().ShowMessage(134);
  ClearAndSnapshot();
  return false;
}

bool CWrenDoc::OnRedo() {
  if (!CanRedo()) return false;
  if (m_undo.Redo()) return true;
  CWrenDocGetHost().ShowMessage(135);
  ClearAndSnapshot();
  return false;
}

CscSystem* CWrenDoc::CloneForUndo() {
  if (!m_system || !m_system->IsDesignMode()) return nullptr;
  return m_system->Clone();
}

bool CWrenDoc::ReplaceSystem(const CscSystem& snapshot) {
  CscSystem* copy = snapshot.Clone();
  if (!copy) return false;
  copy->SetDocument(this);
  int32_t viewMode = 0, galleryPage = 0;
  CcdNotesLayout notes;
  if (m_system) {
    viewMode = m_system->GetViewMode();
    galleryPage = m_system->GetGallery().GetPage();
    m_system->GetNotes().Update(notes);
  }
  UpdateViews(nullptr, kHintReplaceFirst, nullptr);
  UpdateViews(nullptr, kHintReplaceFirst + 1, nullptr);
  if (m_system) m_system->Reset();
  UpdateViews(nullptr, kHintReplaceFirst + 2, nullptr);
  SetSystem(copy);
  copy->SetViewMode(viewMode);
  copy->GetGallery().SetPage(galleryPage);
  copy->GetNotes().Init(notes);
  SetModified(true);
  copy->RefreshAfterRestore();
  for (int32_t hint = kHintReplaceFirst + 3; hint <= kHintReplaceFirst + 5; ++hint)
    UpdateViews(nullptr, hint, nullptr);
  return true;
}

void CWrenDoc::DeleteSnapshot(CscSystem* snapshot) {
  delete snapshot;
}

bool CWrenDoc::SnapshotsUseMedia(const CaaMedia* item) {
  for (const CcdUndoList* list : {&m_undo.GetUndoList(), &m_undo.GetRedoList()})
    for (CscSystem* snapshot : list->Items())
      if (snapshot && snapshot->UsesMedia(item)) return true;
  return false;
}

void CWrenDoc::SnapshotsForgetMedia(CaaMedia* item) {
  for (const CcdUndoList* list : {&m_undo.GetUndoList(), &m_undo.GetRedoList()})
    for (CscSystem* snapshot : list->Items())
      if (snapshot) snapshot->ForgetMedia(item);
}

// Hints -----------------------------------------------------------------------------

void CWrenDoc::UpdateViews(const void* sender, int32_t hint, CsoObject* object) {
  UpdateAllViewsAndDialogs(sender, hint, object);
}
