#pragma once
// The model of the "Interface" dialog (template 10908): a face combo (1100), a port combo
// (1101), the "Show at start" box (1103), OK, Cancel and "Options..." (3). The window
// shows what Fill gives and reports the user's choices back; it is installed as the
// runner. Without a runner the dialog cannot be shown and answers Cancel.
#include <cstdint>
#include <string>
#include <vector>

#include "boards/drivers/driver_list.h"
#include "boards/drivers/face_spec.h"

struct CqtaInterfaceRequest {
  CqtaFaceSpec* spec = nullptr;
  bool showPrompt = false;
  bool showOptions = false;
  bool cancelAllowed = false;
  bool prompt = false;
  bool changed = false;
};

// What the controls show after a fill.
struct CqtaDgFaceControls {
  std::vector<std::u16string> faces;  // item data = index
  int32_t faceSelection = -1;
  std::vector<std::u16string> ports;  // item data = index
  int32_t portSelection = -1;
  bool promptChecked = false;
  bool cancelEnabled = false;
  bool promptShown = false;
  bool optionsShown = false;
  bool optionsEnabled = false;
  // Neither the box nor the button: the window ends below the Cancel button.
  bool compact = false;
};

class CqtaDgFace;

class CqtaDgFaceRunner {
 public:
  virtual ~CqtaDgFaceRunner() = default;
  // Runs the window modally over the model; true for OK, after Save.
  virtual bool RunModal(CqtaDgFace& dialog) = 0;
};

class CqtaDgFace {
 public:
  virtual ~CqtaDgFace() = default;

  // Installs the window's runner (null: none); answers the one before.
  static CqtaDgFaceRunner* SetRunner(CqtaDgFaceRunner* runner);
  static bool HasRunner();

  // Modal; true after OK, when the request takes the edited spec.
  bool Run(CqtaInterfaceRequest& request);

  // The steps the window drives.
  void Prepare(const CqtaInterfaceRequest& request);
  CqtaDgFaceControls Fill();
  CqtaDgFaceControls OnFaceChanged(int32_t faceSelection);
  void OnPortChanged(int32_t faceSelection, int32_t portSelection);
  // Opens the face spec's driver on its port, sends command 30 and frees it again.
  bool OnOptions();
  void Save(int32_t faceSelection, int32_t portSelection, bool promptChecked);

  CqtaFaceSpec spec;
  CqtaDrivers drivers;
  int32_t promptValue = 0;
  bool showPrompt = false;
  bool showOptions = false;
  bool cancelAllowed = false;
};
