#pragma once
// The base of every dialog: modal loops inside the application's modal protocol, opening
// centred on the main window and inside its monitor's work area, and a data-exchange hook.
// The layout comes from the dialog's XRC template.
#include <wx/dialog.h>

#include <exception>
#include <functional>

class CaaDialog : public wxDialog {
 public:
  CaaDialog() = default;
  // Loads the XRC template `name` into this dialog; check IsOk() afterwards.
  CaaDialog(wxWindow* parent, const wxString& name);
  bool LoadTemplate(wxWindow* parent, const wxString& name);

  // The dialog's result: IDOK (1), IDCANCEL (2), or the id of the button that ended it.
  // A loop that throws ends as Cancel, with the error shown and logged.
  virtual int DoModal();
  // Centres the dialog on the main window; true.
  virtual bool OnInitDialog();
  // `save` true: controls to members.
  virtual bool DoDataExchange(bool save);
  virtual bool DoDataExchangeEx(bool save) { return true; }

  bool TransferDataToWindow() override;
  bool TransferDataFromWindow() override;

  // Sets the text only when it differs from the current one.
  static void SetWindowTextIfChanged(wxWindow* window, const wxString& text);

  // Tests take over a modal dialog once it shows: the hook runs inside the modal loop and
  // ends the dialog (EndModal) with the answer it chooses.
  using ModalHook = std::function<void(CaaDialog& dialog)>;
  static ModalHook SetModalHook(ModalHook hook);

  // Called by the application for an exception that reached the event loop: while a
  // dialog's modal loop runs, the exception ends that loop (true); otherwise false.
  static bool TakeLoopException();

 private:
  void OnInit(wxInitDialogEvent& event);

  std::exception_ptr m_loopException;
  CaaDialog* m_outerModal = nullptr;
};

// Makes the templates compiled into this library loadable; once.
void CaaLoadUikitTemplates();

// Dialog results in the values the program's callers compare with.
int CaaDialogResultFromWx(int wxId);
int CaaDialogResultToWx(int result);
