/*
 * Turns presses, mouse moves and document hints into what two program text windows list and
 * highlight. In the pane, LayoutScreen picks the listing from the view's mode, the selection and
 * m_expanded; a press either picks the sentence under it or flips that flag, and a highlighted
 * entry that has moved is scrolled into sight after a hint or a paint. The script window hit-tests
 * on mouse moves and repaints when the hit changes. In both, a hit is a pair of indexes left in
 * the text context, which CcvShowObjectInView turns into a selection and a current sentence. The
 * frame holds the script view and places itself by the display and its owner.
 */
#include "views/lines/program_lines.h"

#include <wx/display.h>
#include <wx/sizer.h>
#include <wx/splitter.h>

#include <algorithm>

#include "base/text/tstring.h"
#include "drawing/visuals/visual_base.h"
#include "flowchart/module/module.h"
#include "shell/parts/content_views.h"
#include "shell/system/entity.h"
#include "shell/system/system.h"
#include "views/base/window_title.h"
#include "views/frame/tool_bar.h"
#include "views/frame/wren_split.h"

namespace {
constexpr int kLinesPaneId = 0xE8FF;
constexpr int kScriptPaneId = 0xE900;
constexpr uint32_t kScriptTitleId = 6;
constexpr int32_t kHintDropSelection = 35;
constexpr int kPrintScript = 33056;
constexpr int kPreviewScript = 33052;
constexpr int kFilePrint = 57607;

// Decides what a press in the lines pane means: true picks a sentence, false switches the listing.
// No system or no current view counts as false.
bool DesignWithSelectedModule(CscSystem* system) {
  CcdView* view = system ? system->GetCurrentView() : nullptr;
  return view && view->IsDesignMode() && view->IsSingleSelectedModule(nullptr);
}
}  // namespace

CcvLines::CcvLines(wxWindow* parent, CWrenDoc& document) : CcvText(parent, kLinesPaneId, document) {
  auto down = [this](wxMouseEvent& event) {
    OnButtonDown(POINT{event.GetX(), event.GetY()});
  };
  // A quick second click arrives as a double click: it is a press like the first.
  for (const auto& type : {wxEVT_LEFT_DOWN, wxEVT_RIGHT_DOWN, wxEVT_LEFT_DCLICK, wxEVT_RIGHT_DCLICK})
    Bind(type, down);
  // Called from this constructor and not the base one, because only here do the virtual calls
  // inside it reach this class's GetTextExtent.
  OnInitialUpdate();
}

void CcvLines::OnInitialUpdate() {
  CcvText::OnInitialUpdate();
  FitRow();
}

void CcvLines::OnUpdate(const void* sender, int32_t hint, CsoObject* object) {
  CcvText::OnUpdate(sender, hint, object);
  FitRow();
  // A click on a module's arrows changes its current sentence with no hint of its own: at
  // the next hint a new current sentence is laid out and scrolled to.
  const std::pair<const CsmModule*, int32_t> current = ShownCurrentSentence();
  if (current == m_followedSentence) return;
  // The empty pair is stored too, so deselecting a module and selecting it again at the same
  // sentence counts as a change. The module pointer in it is only compared, never followed.
  m_followedSentence = current;
  if (!current.first) return;
  // The highlight's place must come from a layout made with the new sentence, so the old one is
  // dropped before measuring.
  GetTextDC().layoutValid = 0;
  UpdateScrollSizes();
  Repaint();
  FollowHighlight(GetTextDC().highlightTop, GetTextDC().highlightBottom, false);
}

std::pair<const CsmModule*, int32_t> CcvLines::ShownCurrentSentence() const {
  CscSystem* system = GetDocument().GetActiveSystem();
  CcdView* view = system ? system->GetCurrentView() : nullptr;
  if (!view || !view->IsDesignMode() || !view->IsSingleSelectedModule(nullptr)) return {nullptr, -1};
  CsvRootVisual* selected = view->GetSingleSelection();
  const auto* module = dynamic_cast<const CsmModule*>(selected ? selected->GetOwner() : nullptr);
  return {module, module ? module->GetCurrentLineIndex() : -1};
}

void CcvLines::OnDraw(HDC dc, const RECT& deviceClip) {
  CcvText::OnDraw(dc, deviceClip);
  // Every paint lays the text out afresh; a current sentence that moved is scrolled to once
  // the paint is over.
  // A hit test in between lays the text out only as far as its hit: the paint's places are
  // the ones to follow.
  const int32_t top = GetTextDC().highlightTop, bottom = GetTextDC().highlightBottom;
  if (top >= 0 && (top != m_followedTop || bottom != m_followedBottom))
    CallAfter([this, top, bottom] { FollowHighlight(top, bottom, false); });
}

void CcvLines::OnSizeChanged(bool refit) {
  CcvText::OnSizeChanged(refit);
  // A new pane height can hide the entry although its place in the layout is the same, hence the
  // forced follow.
  FollowHighlight(GetTextDC().highlightTop, GetTextDC().highlightBottom, true);
}

void CcvLines::FollowHighlight(int32_t top, int32_t bottom, bool always) {
  if (top < 0) return;
  if (!always && top == m_followedTop && bottom == m_followedBottom) return;
  // Stored even when no scrolling turns out to be needed, so that later paints with the same
  // highlight leave the user's own scrolling alone.
  m_followedTop = top;
  m_followedBottom = bottom;
  const int32_t shown = GetScrollPosition().y;
  const int32_t height = GetClientSize().y;
  int32_t y = shown;
  // In a pane 45 high scrolled to 0, an entry from 60 to 75 gives y 30, just enough to show its
  // end. An entry from 60 to 120 gives 75 here, and the check of the top brings it back to 60.
  if (bottom > y + height) y = bottom - height;
  // An entry taller than the pane shows from its first line.
  if (top < y) y = top;
  if (y == shown) return;
  ScrollToPosition(POINT{0, y});
  Repaint();
}

void CcvLines::FitRow() {
  // Before a document has measured the text, the window font's lines stand in for it, so
  // that the row never starts too low for its own scroll bar.
  const int32_t measured = GetTextDC().metrics.tmHeight;
  const int32_t ideal = 3 * (measured > 0 ? measured : GetCharHeight());
  // This runs after each hint, so an unchanged height stops here and does not move the sash again.
  if (ideal <= 0 || ideal == m_idealHeight) return;
  m_idealHeight = ideal;
  // wxWidgets caches the best size; without this, GetBestSize below could still answer with the
  // former height.
  InvalidateBestSize();
  auto* split = dynamic_cast<wxSplitterWindow*>(GetParent());
  if (split && split->IsSplit() && split->GetWindow1() == this)
    split->SetSashPosition(GetBestSize().y);
}

wxSize CcvLines::DoGetBestClientSize() const {
  return wxSize(-1, std::max<int32_t>(m_idealHeight, 0));
}

SIZE CcvLines::GetTextExtent() {
  SIZE size = CcvText::GetTextExtent();
  // The floor matches the height FitRow asks for: with lines of 15, a single line of text still
  // counts as 45.
  size.cy = std::max<int32_t>(size.cy, 3 * GetTextDC().metrics.tmHeight);
  return size;
}

bool CcvLines::IsSingleModuleShown() const {
  return DesignWithSelectedModule(GetDocument().GetActiveSystem());
}

void CcvLines::LayoutScreen(CdwText& text) {
  CscSystem* system = GetDocument().GetActiveSystem();
  CcdView* view = system ? system->GetCurrentView() : nullptr;
  if (!view) return;
  if (view->IsDesignMode()) {
    // A single selected module takes precedence over m_expanded, which keeps its value and applies
    // again once the selection is gone.
    if (view->IsSingleSelectedModule(nullptr))
      text.LayoutSelectedModule();
    else if (!m_expanded)
      text.LayoutAllModules();
    else
      text.LayoutLinesView();
    return;
  }
  if (!m_expanded) {
    text.LayoutAllModulesPlain();
    return;
  }
  // Outside Design mode no hit of an earlier pass may stand in the context when this listing is
  // laid out.
  GetTextDC().hitModule = GetTextDC().hitSentence = -1;
  text.LayoutLinesView();
}

void CcvLines::ToggleExpanded() {
  m_expanded = !m_expanded;
  Rebind();
  GetTextDC().layoutValid = 0;
  // UpdateScrollSizes keeps the top line number, which means nothing in the other listing, so the
  // position goes to the start first.
  ScrollToPosition(POINT{0, 0});
  UpdateScrollSizes();
  Repaint();
}

void CcvLines::OnButtonDown(POINT point) {
  if (DesignWithSelectedModule(GetDocument().GetActiveSystem())) {
    HitTestAt(point);
    SelectHitLine();
  } else {
    ToggleExpanded();
  }
}

void CcvLines::SelectHitLine() {
  CscSystem* system = GetDocument().GetActiveSystem();
  if (!system || !system->IsDesignMode()) return;
  const CdwTextDC& dc = GetTextDC();
  // A negative index means that the press met no entry; the other views are then told by a hint
  // and no module is shown.
  if (dc.hitModule < 0) {
    system->UpdateAllViews(nullptr, kHintDropSelection, nullptr);
    return;
  }
  const CsoObjectArray& modules = system->GetEntity().GetModules();
  if (dc.hitModule < modules.GetSize())
    CcvShowObjectInView(GetDocument(), modules.GetAt(dc.hitModule), dc.hitSentence);
}

CcvScript::CcvScript(wxWindow* parent, CWrenDoc& document)
    : CcvText(parent, kScriptPaneId, document) {
  auto down = [this](wxMouseEvent& event) {
    OnButtonDown(POINT{event.GetX(), event.GetY()});
  };
  for (const auto& type : {wxEVT_LEFT_DOWN, wxEVT_RIGHT_DOWN, wxEVT_LEFT_DCLICK, wxEVT_RIGHT_DCLICK})
    Bind(type, down);
  Bind(wxEVT_MOTION, [this](wxMouseEvent& event) { OnHover(POINT{event.GetX(), event.GetY()}); });
  Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnFilePrint(); }, kPrintScript);
  Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnFilePrintPreview(); }, kPreviewScript);
  OnInitialUpdate();
}

void CcvScript::OnHover(POINT point) {
  // The old hit is read first because HitTestAt overwrites it; moving within one sentence then
  // costs no repaint.
  const int32_t module = GetTextDC().hitModule, sentence = GetTextDC().hitSentence;
  HitTestAt(point);
  if (module != GetTextDC().hitModule || sentence != GetTextDC().hitSentence) Repaint();
}

void CcvScript::OnButtonDown(POINT point) {
  HitTestAt(point);
  CscSystem* system = GetDocument().GetActiveSystem();
  const CdwTextDC& dc = GetTextDC();
  // Unlike in the lines pane, a press beside the entries does nothing here, and no module has to
  // be selected beforehand.
  if (!system || !system->IsDesignMode() || dc.hitModule < 0) return;
  const CsoObjectArray& modules = system->GetEntity().GetModules();
  if (dc.hitModule < modules.GetSize())
    CcvShowObjectInView(GetDocument(), modules.GetAt(dc.hitModule), dc.hitSentence);
}

CcfFrame::CcfFrame(wxWindow* owner, CWrenDoc& document)
    : wxFrame(owner, wxID_ANY, CcvTitle(kScriptTitleId), wxDefaultPosition, wxDefaultSize,
              wxCAPTION | wxSYSTEM_MENU | wxRESIZE_BORDER | wxCLOSE_BOX | wxFRAME_FLOAT_ON_PARENT) {
  m_view = new CcvScript(this, document);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(m_view, 1, wxEXPAND);
  SetSizer(sizer);
  Place(true, false);
  // File Print from this window (the preview's Print button) is the main window's command.
  Bind(wxEVT_MENU, [this](wxCommandEvent& event) {
    // wxQueueEvent takes ownership of what it is given and delivers it later, when the original
    // event is gone, so a clone is sent.
    if (wxWindow* owner = GetParent()) wxQueueEvent(owner, event.Clone());
  }, kFilePrint);
}

void CcfFrame::Place(bool resize, bool align) {
  wxRect rect = GetRect();
  if (resize) {
    const wxRect area = wxDisplay(0u).GetClientArea();
    rect.SetSize(wxSize(area.width, area.height));
  }
  if (align && GetParent()) {
    const wxRect owner = GetParent()->GetScreenRect();
    // Below the main tool bar, whose right end holds buttons too; within the work area.
    const int top = CvwBelowMainToolBar(GetParent(), owner.GetTop());
    // GetRight is the last column inside the rectangle: an owner from 100 to 899 and a width of
    // 300 give x 600, so both end at column 899.
    rect.SetPosition(wxPoint(owner.GetRight() + 1 - rect.width, top));
    const wxRect area = wxDisplay(0u).GetClientArea();
    // GetBottom is inclusive as well: an area ending at 1039 with top 140 leaves a height of 900.
    // The height never drops below 120 here, even where less room is left.
    if (rect.GetBottom() > area.GetBottom()) rect.height = std::max(area.GetBottom() + 1 - top, 120);
  }
  SetSize(rect);
}

void CcvInstallLinesPane() {
  CWrenSplit::SetLinesPaneFactory(
      [](wxWindow* parent, CWrenDoc& document) -> wxWindow* { return new CcvLines(parent, document); });
}
