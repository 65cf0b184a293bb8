#pragma once
// The interface face object: chooses a face of a driver plug-in, opens and closes it.
// Making one makes it the application's current interface face.
#include <cstdint>

#include "boards/drivers/driver.h"
#include "boards/drivers/face_spec.h"

class CqtaFace {
 public:
  CqtaFace();
  CqtaFace(const CqtaFace&) = delete;
  CqtaFace& operator=(const CqtaFace&) = delete;
  // Frees the driver; stops being the current interface face.
  virtual ~CqtaFace();

  // Hooks for derived faces; the base bodies do nothing or answer true.
  virtual void OnHook() {}
  virtual bool CanChange() { return true; }
  virtual void OnOpened() {}
  virtual void OnSpecChanged(const CqtaFaceSpec& spec) {}
  // Fills a fresh spec before a choice (for example from the profile).
  virtual void InitSpec(CqtaFaceSpec& spec) {}

  // Finds the stored choice among the drivers (asking the user when allowed and the face spec
  // says so, or when the stored face is missing) and opens it. True.
  bool Choose(bool promptAllowed);
  // The dialog over the given spec (Cancel allowed); Cancel answers false, changing
  // nothing.
  bool ChooseFrom(const CqtaFaceSpec& given);
  // The dialog over a copy of the current spec; false while busy, on Cancel or when the
  // face may not change.
  bool Reopen();
  // The "Interface" dialog; true after OK.
  bool RunDialog(CqtaFaceSpec& edited, bool& changed, bool cancelAllowed);

  bool Open();
  bool OpenWithSetup();
  // Command 34, then frees the driver.
  void Close();
  void SetSpec(const CqtaFaceSpec& given);

  CqtaFaceSpec spec;
  bool busy = false;
  bool open = false;
  bool pending = false;
  CqtaDriver driver;
  bool showPrompt = false;
  bool showOptions = true;

 private:
  bool TakeAndOpen(const CqtaFaceSpec& chosen, bool changed);
};
