#pragma once
// What the visuals ask of the document shell, answered from the system: repaints, user
// values, the current view's selection and link mode, the module's sentences and the
// document's media list with its kind pictures. The edit controller adds the property
// windows on top (editing/edit).
#include "drawing/visuals/visual_services.h"

class CscVisualServices : public CsvShellServices {
 public:
  void NotifyHint28(CscSystem* system, CsvRoot* visual) override;
  void NotifyDocumentValue(CscSystem* system, int32_t value) override;
  void SetObjectValue(CscSystem* system, CsoObject* object, const CsdDeviceValue& value) override;
  CaaMediaManager* GetMediaManager(CscSystem* system) override;
  const int32_t* KindInfo(int32_t kind) override;
  CaaMedia* GetResourceMedia(CaaMediaManager* manager, uint32_t id) override;
  CsvRoot* GetSingleSelection(CscSystem* system) override;
  int32_t GetItemState(CscSystem* system, const CsvRoot* visual) override;
  int32_t GetLinkMode(CscSystem* system) override;
  int32_t GetModuleLineCount(const CsoObject* object) override;
  int32_t GetModuleCurrentLine(const CsoObject* object) override;
  int32_t GetModuleLineKind(const CsoObject* object, int32_t index) override;
  uint32_t StdPictureId(int32_t n) override;
  bool IsNotesPicture(CscSystem* system, const CsvRoot* visual) override;
};

// Installs the shell's answers without property windows (programs that build documents
// without a window); answers the services installed before.
CsvShellServices* CscInstallVisualServices();
