#include "views/frame/status_bar.h"

#include <wx/dcclient.h>
#include <wx/frame.h>

#include <algorithm>

#include "base/routines/modules.h"
#include "base/text/tstring.h"
#include "shell/system/system.h"

namespace {
constexpr unsigned kModeTexts = 59700;  // Design mode, Run mode, Check mode, Control mode
constexpr unsigned kViewTexts = 59704;  // System view, Scene view, Connections view
// Room either side of a pane's text, as a status pane's borders take it.
constexpr int kPanePadding = 24;
}  // namespace

wxString CvwText(unsigned id) {
  std::u16string text;
  if (!AaFindStringRes(nullptr, id, &text)) return wxString();
  return wxString::FromUTF8(CxxTString(text).ToStdStringUtf8());
}

CWrenStatus::CWrenStatus(wxFrame* frame, SystemSource activeSystem)
    : wxStatusBar(frame, wxID_ANY, wxSTB_DEFAULT_STYLE), m_system(std::move(activeSystem)) {
  SetName("CWrenStatus");
  m_widths[1] = TextWidth(CvwText(kModePaneId)) + kPanePadding;
  // The view pane keeps its width, wide enough for the longest of its texts: its indicator's
  // text alone ("Connections") would cut "Connections view" short.
  int viewWidth = TextWidth(CvwText(kViewPaneId));
  for (unsigned mode = 0; mode < 3; ++mode)
    viewWidth = std::max(viewWidth, TextWidth(CvwText(kViewTexts + mode)));
  m_viewTextWidth = viewWidth;
  m_widths[2] = viewWidth + kPanePadding;
  SetFieldsCount(3, m_widths);
  // The panes follow the model on every update-UI pass, as the frame's other items do.
  SetExtraStyle(GetExtraStyle() | wxWS_EX_PROCESS_UI_UPDATES);
  Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent&) {
    OnUpdateModePane();
    OnUpdateViewPane();
  });
}

CWrenStatus* CWrenStatus::Create(wxFrame* frame, SystemSource activeSystem) {
  auto* bar = new CWrenStatus(frame, std::move(activeSystem));
  frame->SetStatusBar(bar);
  return bar;
}

void CWrenStatus::DoUpdateStatusText(int number) {
  wxRect pane;
  if (!GetFieldRect(number, pane) || pane.width <= 0 || pane.height <= 0) return;
  wxStatusBar::DoUpdateStatusText(number);
}

int CWrenStatus::TextWidth(const wxString& text) const {
  // Each text is measured once: the mode pane is fitted on every update-UI pass, and a
  // measuring context costs more than the rest of the pass.
  const auto known = m_textWidths.find(text);
  if (known != m_textWidths.end()) return known->second;
  wxClientDC dc(const_cast<CWrenStatus*>(this));
  dc.SetFont(GetFont());
  const int width = dc.GetTextExtent(text).x;
  m_textWidths.emplace(text, width);
  return width;
}

bool CWrenStatus::SetFont(const wxFont& font) {
  m_textWidths.clear();
  return wxStatusBar::SetFont(font);
}

void CWrenStatus::SetPaneWidth(int pane, int width) {
  if (m_widths[pane] == width) return;
  m_widths[pane] = width;
  SetStatusWidths(3, m_widths);
}

void CWrenStatus::FitPane(int pane) {
  SetPaneWidth(pane, TextWidth(GetStatusText(pane)) + kPanePadding);
}

void CWrenStatus::OnUpdateModePane() {
  CscSystem* system = m_system ? m_system() : nullptr;
  wxString text;
  if (system) {
    const int32_t mode = system->GetRunMode();
    if (mode >= 0 && mode <= 3) text = CvwText(kModeTexts + static_cast<unsigned>(mode));
  }
  if (GetStatusText(1) != text) SetStatusText(text, 1);
  if (system) FitPane(1);
  m_modeEnabled = system != nullptr;
}

void CWrenStatus::OnUpdateViewPane() {
  CscSystem* system = m_system ? m_system() : nullptr;
  wxString text;
  if (system) {
    const int32_t mode = system->GetViewMode();
    if (mode >= 0 && mode <= 2) text = CvwText(kViewTexts + static_cast<unsigned>(mode));
  }
  if (GetStatusText(2) != text) SetStatusText(text, 2);
  // The last pane's text stops short of the size grip, so the pane takes the grip's room too;
  // the grip comes and goes as the frame is maximised and the bar's height sets its width.
  const int grip = ShowsSizeGrip() ? GetClientSize().y : 0;
  SetPaneWidth(2, m_viewTextWidth + kPanePadding + grip);
  m_viewEnabled = system != nullptr;
}
