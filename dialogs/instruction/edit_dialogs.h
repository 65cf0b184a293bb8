#pragma once
// The dialogs the edit controller opens: the sentence and condition dialogs by the target
// code it recorded, the name dialog, and the property windows of scene objects. Installed
// by the application at start-up.
#include <cstdint>

#include "editing/edit/edit_controller.h"

class CsvRoot;

// A row of the sentence and condition dialogs: the target codes that open it, its
// template, and its entry (null while the dialog is not built).
struct CdgInstructionRow {
  const char* className;
  unsigned templateId;
  int32_t targets[3];
  void (*edit)(CsvRoot* visual);
};

// The row that opens for a target code, or null.
const CdgInstructionRow* CdgFindInstructionRow(int32_t targetKind);

// A row of the property windows: the window class, its template and its maker (null while
// the window is not built).
struct CdgPropertyRow {
  CcdPropertyWindowClass windowClass;
  const char* className;
  unsigned templateId;
  CcdPropertyWindow* (*make)(CsoObject* object, void* document);
};

const CdgPropertyRow* CdgFindPropertyRow(CcdPropertyWindowClass windowClass);

class CdgEditDialogs final : public CcdEditDialogs {
 public:
  CcdPropertyWindow* CreatePropertyWindow(CcdPropertyWindowClass windowClass, CsoObject* object,
                                          void* document) override;
  void OpenNameDialog(CsvRoot* visual) override;
  void OpenInstructionDialog(int32_t targetKind, CsvRoot* visual) override;
  bool RunObjectSound(CsdDevice* device, CsdStateSounds& sounds) override;
  bool RunPictures(CsvMedia& pictures) override;
  bool RunImage(CaaMediaManager* manager, CaaMedia*& picture, int32_t& kind,
                bool& sizeToFit) override;
  bool RunBackground(CaaMediaManager* manager, CaaMedia*& picture) override;
  bool RunThumbnail(CWrenDoc* document, CaaMediaManager* manager, CaaMedia*& picture,
                    bool& userChosen) override;
  bool HasPictureChooser() override { return true; }
  bool HasThumbnail() override { return true; }
  bool HasObjectSound() override { return true; }
  bool HasPropertyWindow(CcdPropertyWindowClass windowClass) override;
  bool RunDeviceTexts(CsdDevice* device, CxxTString (&phrases)[17]) override;
  bool HasDeviceTexts() override { return true; }
};

// Installs the dialogs for the program's life; answers what was installed before.
CcdEditDialogs* CdgInstallEditDialogs();
