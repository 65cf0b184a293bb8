#pragma once
// The main window's status bar: the message pane, the mode pane that shows the active
// system's run mode (fitted to its text) and the view pane that shows its view mode.
#include <wx/statusbr.h>

#include <functional>
#include <map>

class CscSystem;

class CWrenStatus final : public wxStatusBar {
 public:
  static constexpr int kModePaneId = 32969;
  static constexpr int kViewPaneId = 32970;
  using SystemSource = std::function<CscSystem*()>;

  // Created in the frame and made its status bar; `activeSystem` answers the frame's active
  // system (none without a document).
  static CWrenStatus* Create(wxFrame* frame, SystemSource activeSystem);

  // The mode and view panes follow the active system (run on every update-UI pass).
  void OnUpdateModePane();
  void OnUpdateViewPane();
  // Sets the pane's width to its text's in the bar's font.
  void FitPane(int pane);
  // A new font measures the texts anew.
  bool SetFont(const wxFont& font) override;

  wxString GetModeText() const { return GetStatusText(1); }
  wxString GetViewText() const { return GetStatusText(2); }
  bool IsModePaneEnabled() const { return m_modeEnabled; }

 private:
  CWrenStatus(wxFrame* frame, SystemSource activeSystem);
  int TextWidth(const wxString& text) const;
  // A pane that has no room yet (a bar not laid out) keeps its text and repaints nothing:
  // its rectangle would be of negative size.
  void DoUpdateStatusText(int number) override;
  void SetPaneWidth(int pane, int width);

  SystemSource m_system;
  int m_widths[3] = {-1, 0, 0};
  // The widest of the view pane's texts.
  int m_viewTextWidth = 0;
  mutable std::map<wxString, int> m_textWidths;
  bool m_modeEnabled = false;
  bool m_viewEnabled = false;
};

// The text of a string-table id as wx text (empty when the table has none).
wxString CvwText(unsigned id);
