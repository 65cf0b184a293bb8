#pragma once
// The program's help: the HTML pages in the program folder's help/html folder, shown in one
// help window that follows the pages' links. A topic is a page name ("run.htm"), also in
// the help-file form "::/html/run.htm".
#include <wx/frame.h>

#include <string>

class wxHtmlWindow;

class CaaHelpWindow : public wxFrame {
 public:
  // Opens the topic in the help window (made on first use, raised after); false, with the
  // failed-to-launch message, when the page is not there.
  static bool ShowTopic(const std::u16string& topic);
  // The open help window, or null.
  static CaaHelpWindow* GetOpen();
  // The file a topic names, empty when there is none.
  static std::string FindTopicFile(const std::u16string& topic);

  // The page shown, as a file path.
  wxString GetPagePath() const;
  wxHtmlWindow* GetHtml() const { return m_html; }

  ~CaaHelpWindow() override;

 private:
  explicit CaaHelpWindow(wxWindow* parent);
  wxHtmlWindow* m_html = nullptr;
  wxString m_path;
};
