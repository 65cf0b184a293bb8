#pragma once
// The file dialog whose save name keeps its extension in step with the chosen file type:
// choosing a type gives the name that type's extension, and OK adds a missing extension and
// refuses one that no type of the list has. The list is the common-dialog filter
// ("Pictures|*.png|All Files (*.*)|*.*||").
#include <memory>
#include <string>

class wxFileDialog;
class wxWindow;

class CxdFile {
 public:
  // The common dialog's flags that mean something here.
  static constexpr unsigned kOverwritePrompt = 0x2;    // OFN_OVERWRITEPROMPT
  static constexpr unsigned kAllowMultiSelect = 0x200;  // OFN_ALLOWMULTISELECT
  static constexpr unsigned kFileMustExist = 0x1000;   // OFN_FILEMUSTEXIST
  // "%1\nThe file name extension is not valid..."
  static constexpr unsigned kBadExtensionId = 25504;

  // `defExt` without its point; `fileName` the proposed name or path (system form).
  CxdFile(bool open, const char16_t* defExt, const char16_t* fileName, unsigned flags,
          const char16_t* filter, wxWindow* parent);
  ~CxdFile();

  // Selects entry `n`: with a pattern "*.ext" that extension becomes the default and the
  // answer is n + 1; otherwise 0 with no default extension.
  int SetFilterIndex(int n);
  // IDOK or IDCANCEL, inside the application's modal protocol.
  int DoModal();
  // The chosen path (system form) after OK.
  const std::u16string& GetPathName() const { return m_path; }
  const std::u16string& GetDefaultExtension() const { return m_defExt; }
  bool IsOpenDialog() const { return m_open; }
  wxFileDialog& GetDialog() { return *m_dialog; }

  // Save dialogs: the name in the dialog takes the extension of the type now chosen.
  void OnTypeChange();

 private:
  bool m_open;
  std::u16string m_filter;
  std::u16string m_defExt;
  std::u16string m_path;
  std::unique_ptr<wxFileDialog> m_dialog;
};
