#pragma once
// What the App forwarders ask of the application object: its option record, its board
// object, its documents and the interface-driver global. The application installs the
// real implementation at start-up; with nothing installed the option record is a
// process-wide one, there is no board and no document, and polling does nothing.
#include <cstdint>

class CcdFace;
class CcdOptionData;

class AppApplicationServices {
 public:
  virtual ~AppApplicationServices() = default;

  // The application's option record; null means the process-wide fallback.
  virtual CcdOptionData* GetOptionData() { return nullptr; }
  // The application's board object, or none.
  virtual CcdFace* GetFace() { return nullptr; }

  // Every document with an active system reloads (refresh) or checks (update) its board.
  virtual void RefreshBoardAllDocs() {}
  virtual void UpdateBoardAllDocs() {}

  // The interface-driver global: the 5 ms poll timer with its callback, the link-lost
  // message and the run-active flag.
  virtual void StartPolling(void (*callback)()) {}
  virtual void StopPolling() {}
  virtual void ReportLinkLost() {}
  virtual void SetRunActive() {}
  virtual void ClearRunActive() {}
};

// Installs `services` (null restores the defaults); answers the one installed before.
// The caller keeps ownership.
AppApplicationServices* AppSetApplicationServices(AppApplicationServices* services);
AppApplicationServices& AppServices();
// Whether one is installed (the start-up test asks; the defaults stay as they are).
bool AppServicesInstalled();
