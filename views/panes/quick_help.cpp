/*
 * Shows a folder of picture files as one scrolling column and keeps the tool window around it as
 * wide as that column. A reload reads the folder for the current run and view mode, sets the
 * scroll range and then has the frame place itself, so the pages must be loaded before anything is
 * measured. LineSize is the common measure behind scrolling, drawing and the frame's width, and
 * gives every page the first page's size.
 */
#include "views/panes/quick_help.h"

#include <wx/settings.h>
#include <wx/sizer.h>

#include <algorithm>

#include "base/files/file_spec.h"
#include "base/text/tstring.h"
#include "media/items/media.h"
#include "media/items/media_format.h"
#include "media/picture/drawing_context.h"
#include "platform/gdi/gdi.h"
#include "shell/system/system.h"
#include "views/base/window_title.h"
#include "views/frame/tool_bar.h"

namespace {

constexpr COLORREF kWhite = 0x00FFFFFF;
constexpr uint32_t kTitleId = 12;  // "Quick Help"
constexpr int32_t kPictureDpi = 96;

// Guards against the scroll sizes being set again while they are being set.
bool g_updatingHelpScroll = false;

}  // namespace

CcvQuickHelp::CcvQuickHelp(wxWindow* parent, CWrenDoc& document)
    : CcvView(parent, kPaneId, wxVSCROLL), m_document(document) {
  SetName("CcvQuickHelp");
  m_document.AddListener(this);
}

CcvQuickHelp::~CcvQuickHelp() {
  m_document.RemoveListener(this);
  m_helpPages.ReleaseAll();
}

const char16_t* CcvQuickHelp::HelpFolderFor(int32_t runMode, int32_t viewMode) {
  // The view mode counts only in run mode 0: (0, 1) gives the scene folder, while (2, 1) gives the
  // control folder like any other view mode.
  switch (runMode) {
    case 0: return viewMode == 1 ? u"HelpScene" : u"HelpSystem";
    case 1: return u"HelpRun";
    case 2:
    case 3: return u"HelpControl";
    default: return u"HelpSystem";
  }
}

void CcvQuickHelp::LoadHelpPages() {
  CscSystem* system = m_document.GetActiveSystem();
  if (!system) return;
  CxxFileSpec folder;
  folder.SetPath(HelpFolderFor(system->GetRunMode(), system->GetViewMode()));
  AaFileSpecMakeAbsolute(folder);
  CxxFileSpecVector files;
  files.AddFolder(folder);
  // The names must be filled in before the sort, which goes by them and so sets the order of the
  // pages.
  files.RefreshDisplayNames();
  files.SortByDisplayName();
  m_helpPages.ReleaseAll();
  // A file that yields no media is passed over and leaves no gap in the column.
  for (const CxxFileSpec& file : files)
    if (CaaMedia* page = CaaMedia::NewFromFile(file, true, false)) m_helpPages.Add(page);
}

SIZE CcvQuickHelp::LineSize() const {
  if (!m_document.GetActiveSystem() || m_helpPages.GetSize() == 0)
    return SIZE{kEmptyWidth, kEmptyHeight};
  CaaMediaFormat* format = m_helpPages.GetAt(0)->GetFormat();
  const int32_t width = format ? format->ScaleX1(kPictureDpi) : kPictureDpi;
  const int32_t height = format ? format->ScaleY1(kPictureDpi) : kPictureDpi;
  // A page 300 high gives a line of 305. The lower bound of 1 matters because UpdateScrollSizes
  // divides by the height.
  return SIZE{std::max(width, 1), std::max(height + kPageGap, 1)};
}

SIZE CcvQuickHelp::GetContentSize() const {
  if (!m_document.GetActiveSystem() || m_helpPages.GetSize() == 0)
    return SIZE{kEmptyWidth, kEmptyHeight};
  const SIZE line = LineSize();
  return SIZE{line.cx, std::max(line.cy * m_helpPages.GetSize(), 1)};
}

void CcvQuickHelp::UpdateScrollSizes() {
  // If setting the extent resizes the view, OnSizeChanged calls in here again; that inner call
  // ends at once.
  if (g_updatingHelpScroll) return;
  g_updatingHelpScroll = true;
  const SIZE line = LineSize();
  // Whole division snaps the view to the top of a page: at position 700 with lines of 305 the top
  // line is 2, and the view scrolls to 610.
  const int32_t topLine = GetScrollPosition().y / line.cy;
  const SIZE total = GetContentSize();
  SetScrollExtent(total.cx, total.cy);
  ScrollToPosition(POINT{0, line.cy * topLine});
  g_updatingHelpScroll = false;
}

void CcvQuickHelp::DrawPages(HDC dc) {
  const SIZE line = LineSize();
  CaaDC out(dc);
  int32_t y = 0;
  HPEN pen = CreatePen(PS_SOLID, 1, 0x00000000);
  HGDIOBJ previous = SelectObject(dc, pen);
  for (CaaMedia* page : m_helpPages.Items()) {
    if (page && page->GetFormat()) page->GetFormat()->DrawSimple(out, RECT{0, y, line.cx, y + line.cy}, false);
    // With lines of 305 the rules fall at 303, 608 and so on.
    MoveToEx(dc, 0, y + line.cy - 2, nullptr);
    LineTo(dc, line.cx, y + line.cy - 2);
    y += line.cy;
  }
  // A pen still selected into a DC must not be deleted, so the former one goes back first.
  SelectObject(dc, previous);
  DeleteObject(pen);
}

void CcvQuickHelp::OnDraw(HDC dc, const RECT& deviceClip) {
  OnPrepareDC(dc);
  RECT clip = deviceClip;
  // Converts the clip's two corners to logical units. This has to follow OnPrepareDC, which sets
  // up the mapping for the scrolled position.
  DPtoLP(dc, reinterpret_cast<POINT*>(&clip), 2);
  HBRUSH white = CreateSolidBrush(kWhite);
  FillRect(dc, &clip, white);
  DeleteObject(white);
  DrawPages(dc);
}

void CcvQuickHelp::Reload() {
  LoadHelpPages();
  UpdateScrollSizes();
  // This is also reached from the frame's constructor, where m_view is already set, so PlaceBeside
  // can measure the pages just loaded.
  if (auto* frame = dynamic_cast<CcfQuickHelp*>(GetParent())) frame->PlaceBeside(true, true);
  wxWindow::Refresh(false);
}

void CcvQuickHelp::OnInitialUpdate() {
  Reload();
}

void CcvQuickHelp::OnDocumentUpdate(const void*, int32_t hint, CsoObject*) {
  // Hint 11 lies between the answered ones but does not reload the pages.
  if ((hint >= 8 && hint <= 10) || hint == 12 || (hint >= 30 && hint <= 34)) Reload();
}

void CcvQuickHelp::OnSizeChanged(bool) {
  UpdateScrollSizes();
  wxWindow::Refresh(false);
}

CcfQuickHelp::CcfQuickHelp(wxWindow* owner, CWrenDoc& document)
    : wxFrame(owner, wxID_ANY, CcvTitle(kTitleId), wxDefaultPosition, wxDefaultSize,
              wxCAPTION | wxSYSTEM_MENU | wxRESIZE_BORDER | wxCLOSE_BOX | wxFRAME_FLOAT_ON_PARENT |
                  wxFRAME_TOOL_WINDOW) {
  SetName("CcfQuickHelp");
  m_view = new CcvQuickHelp(this, document);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(m_view, 1, wxEXPAND);
  SetSizer(sizer);
  // Made over the whole screen first; the caller places it beside the main window.
  const wxSize screen(wxSystemSettings::GetMetric(wxSYS_SCREEN_X), wxSystemSettings::GetMetric(wxSYS_SCREEN_Y));
  SetSize(wxRect(wxPoint(0, 0), screen));
  // The view takes the client area before it measures its pages against it.
  Layout();
  m_view->OnInitialUpdate();
}

int CcfQuickHelp::LockedWidth() const {
  // A frame 256 wide with a client area of 240 has borders of 16; pages 400 wide then need 416.
  const int border = GetSize().x - GetClientSize().x;
  return std::max(border, 0) + m_view->GetContentSize().cx;
}

void CcfQuickHelp::LockWidth() {
  // Only the height can be dragged: the width is always what the pages need.
  const int width = LockedWidth();
  SetSizeHints(wxSize(width, -1), wxSize(width, -1));
}

void CcfQuickHelp::PlaceBeside(bool resize, bool align) {
  if (!m_view) return;
  wxWindow* owner = GetParent();
  wxRect rect = GetRect();
  // The view fills the client area; the frame's borders are what lies around it.
  const wxSize borders = GetSize() - GetClientSize();
  const SIZE content = m_view->GetContentSize();
  const int scrollHeight = std::max(wxSystemSettings::GetMetric(wxSYS_HSCROLL_Y, this), 0);
  const int scrollWidth = std::max(wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this), 0);
  // Without an owner the frame's own rectangle stands in for the main window's.
  const wxRect main = owner ? owner->GetScreenRect() : rect;
  // Below the main tool bar rather than over it: its right end holds the Help button.
  const int top = CvwBelowMainToolBar(owner, main.GetTop() + scrollWidth);
  if (resize) {
    rect.width = borders.x + content.cx;
    rect.height = borders.y + content.cy;
    // Keeps the frame's bottom inside the main window: with the main window ending at 800, a
    // scroll bar of 17 and a top of 100, at most 683 remain. GetBottom names the last row inside,
    // hence the + 1.
    rect.height = std::min(rect.height, main.GetBottom() + 1 - scrollHeight - top);
  }
  if (align && owner) {
    rect.x = main.GetRight() + 1 - scrollHeight - rect.width;
    rect.y = top;
  }
  // The fixed width from the last LockWidth must be lifted first, or it would hold back the new
  // width; LockWidth then fixes that one.
  SetSizeHints(wxDefaultSize, wxDefaultSize);
  SetSize(rect);
  LockWidth();
}
