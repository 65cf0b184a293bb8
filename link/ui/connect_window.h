#pragma once
// The window of "Choose a micro:bit" (template 645) over the dialog's behaviour in
// link/connect. It shows the controls the dialog gives, hands it every button, list and
// timer event, and ends modally or, for tests, as a shown window.
#include <wx/dialog.h>
#include <wx/timer.h>

#include "link/connect/connect_dialog.h"

class wxComboBox;
class wxGauge;

class CdgMBConnectWindow final : public wxDialog, public CdgMBConnectView {
 public:
  CdgMBConnectWindow(wxWindow* parent, CdgMBConnect& dialog);
  ~CdgMBConnectWindow() override;

  // The dialog's result once it has ended (0 while it runs).
  int32_t Result() const { return result_; }
  CdgMBConnect& Dialog() { return dialog_; }

  // CdgMBConnectView
  void ShowControls(const CdgMBConnectControls& controls) override;
  void ReadControls(int32_t& microbitSelection, int32_t& boardSelection) override;
  void EndDialog(int32_t result) override;
  void Wake() override;
  bool OpenHelp(const char* topic) override;
  bool OpenBluetoothSettings() override;
  void BeginPairingPlacement() override;
  void EndPairingPlacement() override;

 private:
  void OnTick(wxTimerEvent& event);
  void OnButton(wxCommandEvent& event);
  void Finish();

  CdgMBConnect& dialog_;
  wxTimer tick_;
  wxWindow* choosePage_ = nullptr;
  wxWindow* connectPage_ = nullptr;
  wxComboBox* microbits_ = nullptr;
  wxComboBox* boards_ = nullptr;
  wxGauge* progress_ = nullptr;
  int32_t result_ = 0;
  bool filling_ = false;
  bool finished_ = false;
};

// Installs the window as the dialog's runner (modal over the program's top window).
void CdgMBConnectInstallWindow();
// Loads the templates of the link's windows into the program's resources, once.
void CdgMBConnectLoadTemplates();
