#pragma once
// What the visuals ask of the layers above and beside them that the drawing layer cannot
// include: the document shell (repaints, the modified mark, user values, property
// windows, the kind pictures, the notes pane, the current view's selection), the board
// object and the flowchart module. The shell installs the real implementation at
// start-up; with nothing installed every call does the harmless default, and tests
// install a fake.
#include <cstdint>

class CaaMedia;
class CaaMediaManager;
class CscSystem;
class CsdDeviceValue;
class CsoObject;
class CsvRoot;

class CsvShellServices {
 public:
  virtual ~CsvShellServices() = default;

  // CscSystem::NotifyHint28: the document's views repaint the visual.
  virtual void NotifyHint28(CscSystem* system, CsvRoot* visual) {}
  // CscSystem::NotifyDocumentValue(1): the document is marked modified.
  virtual void NotifyDocumentValue(CscSystem* system, int32_t value) {}
  // CscSystem::SetObjectValue: a value the user gave, for the next tick.
  virtual void SetObjectValue(CscSystem* system, CsoObject* object, const CsdDeviceValue& value) {}
  // CcdEditController::OpenProperties (visual, part, flag), anchored at the given view.
  virtual void OpenProperties(CsvRoot* visual, int32_t part, int32_t flag) {}
  // CsvView::SetEditAnchor: the view's window becomes the edit controller's anchor.
  virtual void SetEditAnchor(void* view) {}
  // CscSystem::GetDocumentPart: the document's media manager, or null.
  virtual CaaMediaManager* GetMediaManager(CscSystem* system) { return nullptr; }
  // CcdMedia::KindInfo: twelve int32 for the kind (interval, mode, stopMode, nine picture
  // ids); null when there is no table (no pictures, the shape defaults).
  virtual const int32_t* KindInfo(int32_t kind) { return nullptr; }
  // CaaMediaManager::GetResourceMedia: the item of a program picture id, or null.
  virtual CaaMedia* GetResourceMedia(CaaMediaManager* manager, uint32_t id) { return nullptr; }
  // The manager's release operation: gives one use back and clears the pointer.
  virtual void ReleaseMedia(CaaMediaManager* manager, CaaMedia*& item);
  // CcdNotes::Query: the notes pane takes the visual's picture over.
  virtual bool IsNotesPicture(CscSystem* system, const CsvRoot* visual) { return false; }
  // AppGetFace, CcdFace::IsConnectVisualShown.
  virtual bool IsConnectVisualShown(CscSystem* system, const CsvRoot* visual) { return true; }
  // The current view (CscSystem::GetCurrentView): its single selection, the item state of
  // a visual (0 plain, 1 selected, 2 single selection, 5 link target) and its link mode.
  virtual CsvRoot* GetSingleSelection(CscSystem* system) { return nullptr; }
  virtual int32_t GetItemState(CscSystem* system, const CsvRoot* visual) { return 0; }
  virtual int32_t GetLinkMode(CscSystem* system) { return 0; }
  // The module (CsmModule): sentence count, current sentence index (-1 for none) and the
  // kind word of a sentence.
  virtual int32_t GetModuleLineCount(const CsoObject* module) { return 0; }
  virtual int32_t GetModuleCurrentLine(const CsoObject* module) { return -1; }
  virtual int32_t GetModuleLineKind(const CsoObject* module, int32_t index) { return 0; }
  // CcdMedia::StdPictureId.
  virtual uint32_t StdPictureId(int32_t n) { return 0; }
};

CsvShellServices& CsvShell();
// Not owned; null restores the defaults. Answers the one installed before.
CsvShellServices* CsvSetShellServices(CsvShellServices* services);
// Whether one is installed (the start-up test asks; the defaults stay as they are).
bool CsvShellInstalled();
