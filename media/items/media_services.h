#pragma once
// What the media library asks of the application above it: media resource names, the
// application palette and the file dialogs. The application installs the real one at
// start-up; with nothing installed names are unknown, there is no palette and every
// dialog is cancelled.
#include <cstdint>

class CaaPalette;
class CxxFileSpec;
class CxxTString;

class CaaMediaServices {
 public:
  virtual ~CaaMediaServices() = default;
  virtual bool GetMediaResourceName(CxxTString& out, uint32_t id) { return false; }
  virtual CaaPalette* GetPalette() { return nullptr; }
  virtual void DeleteAppPalette() {}
  virtual bool CreateAppPalette() { return false; }
  virtual bool PromptOpenFile(CxxFileSpec& out, const CxxTString& filter, void* parent,
                              const char16_t* initial) {
    return false;
  }
  virtual bool PromptSaveFile(CxxFileSpec& out, const CxxTString& filter, void* parent) {
    return false;
  }
  // The main window streaming sound cooperates with; null when there is none.
  virtual void* GetMainWindow() { return nullptr; }
  // A one-shot timer on the main window: `fire` (context) runs once on the user-interface
  // thread after `ms` milliseconds unless stopped first. One timer per context; starting
  // again replaces it. The default makes no timer (false).
  virtual bool StartTimer(void* context, uint32_t ms, void (*fire)(void* context)) { return false; }
  virtual void StopTimer(void* context) {}
};

CaaMediaServices& CaaMediaApp();
// Not owned; null restores the defaults. Answers the one installed before.
CaaMediaServices* CaaSetMediaServices(CaaMediaServices* services);
// Whether one is installed (the start-up test asks; the defaults stay as they are).
bool CaaMediaAppInstalled();
