/*
 * Shows the current page of the system's gallery and turns a click on an item into a create
 * command for the main window. A left press is tried as a pick first; other mouse events go to the
 * current tool. Changes in the document arrive as hints, which repaint, rescroll, save the layout
 * or close the window. The window size is kept in the gallery in logical units, and
 * OnInitialUpdate turns it back into a frame size.
 */
#include "views/gallery/gallery_view.h"

#include <wx/display.h>

#include <algorithm>

#include "drawing/draw/scene_drawer.h"
#include "editing/tools/tool.h"
#include "editing/tools/tool_view.h"
#include "scene/objects/scene_object.h"
#include "shell/parts/gallery.h"
#include "shell/system/system.h"
#include "views/base/view_editing.h"
#include "views/base/zoom.h"
#include "views/gallery/gallery_bar.h"
#include "views/gallery/gallery_frame.h"

namespace {

constexpr int32_t kCmdCreateFromGallery = 33044;
// Pages run from 0 to 2, matching the three commands the frame binds.
constexpr int32_t kPageCount = 3;

uint32_t KeyFlags(const wxMouseEvent& event) {
  uint32_t flags = 0;
  if (event.LeftIsDown()) flags |= kMkLButton;
  if (event.RightIsDown()) flags |= kMkRButton;
  if (event.ShiftDown()) flags |= kMkShift;
  if (event.ControlDown()) flags |= kMkControl;
  return flags;
}

}  // namespace

CcvGallery::CcvGallery(CcfGallery* frame, CWrenDoc& document)
    : CcvRoot(frame, kPaneId, document), m_frame(frame) {
  for (const auto& type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_LEFT_DCLICK, wxEVT_RIGHT_DOWN,
                           wxEVT_RIGHT_UP, wxEVT_RIGHT_DCLICK, wxEVT_MOTION})
    Bind(type, &CcvGallery::OnMouse, this);
  // Handles and marks show while the gallery window is the active one.
  frame->Bind(wxEVT_ACTIVATE, [this](wxActivateEvent& event) {
    OnActivateView(event.GetActive());
    event.Skip();
  });
  frame->Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
    SaveLayout();
    // Lets the frame's own close handling go on; without it the window would stay open.
    event.Skip();
  });
}

// The layout was saved when the window closed: by the time a closed window goes, the
// document may hold another system.
CcvGallery::~CcvGallery() = default;

CcdGallery* CcvGallery::GetGallery() const {
  CscSystem* system = GetSystem();
  // Points into the active system, so it must not be kept across a change of system.
  return system ? &system->GetGallery() : nullptr;
}

CcdView* CcvGallery::GetVisualList() const {
  return GetGallery();
}

void CcvGallery::FormatTip(CxxTString& text, CsvRoot* visual) {
  // Cleared first, so a visual with no owner gives an empty tip.
  text.Std().clear();
  if (visual && visual->GetOwner()) text = visual->GetOwner()->GetName();
}

// --- Pages ------------------------------------------------------------------------------

void CcvGallery::UpdatePage(int32_t page, bool& enabled, bool& checked) const {
  const CcdGallery* gallery = GetGallery();
  enabled = gallery != nullptr;
  checked = gallery && gallery->GetPage() == page;
}

void CcvGallery::OnPage(int32_t page) {
  CcdGallery* gallery = GetGallery();
  if (!gallery || page < 0 || page >= kPageCount) return;
  // The selection is dropped while the old page is still current; the scroll range and repaint
  // follow once the new page is set.
  SelectVisual(nullptr, false);
  gallery->SetPage(page);
  RecalcScrollSizes();
  InvalidateAll(false);
}

// --- Picking ----------------------------------------------------------------------------

void CcvGallery::OnMouse(wxMouseEvent& event) {
  event.Skip();
  const POINT point{event.GetX(), event.GetY()};
  const uint32_t flags = KeyFlags(event);
  const wxEventType type = event.GetEventType();
  if (type == wxEVT_LEFT_DOWN) {
    OnLeftDown(flags, point);
    return;
  }
  // Comes before Find, which looks the current tool up by its id. When none is found, the event is
  // left to the default handling.
  CcvTool::CreateProgramTools();
  CcvTool* tool = CcvTool::Find(m_toolId);
  if (!tool) return;
  CcvToolView& tools = CcvToolsOfView(*this);
  if (type == wxEVT_LEFT_UP) tool->OnLButtonUp(tools, flags, point);
  else if (type == wxEVT_LEFT_DCLICK) tool->OnLButtonDblClk(tools, flags, point);
  else if (type == wxEVT_RIGHT_DOWN) tool->OnRButtonDown(tools, flags, point);
  else if (type == wxEVT_RIGHT_UP) tool->OnRButtonUp(tools, flags, point);
  else if (type == wxEVT_RIGHT_DCLICK) tool->OnRButtonDblClk(tools, flags, point);
  else if (type == wxEVT_MOTION) tool->OnMouseMove(tools, flags, point);
}

void CcvGallery::OnLeftDown(uint32_t flags, POINT point) {
  CcdGallery* gallery = GetGallery();
  if (!gallery) return;
  // With Ctrl held the press goes to the tool even over an item, and so does a press on an empty
  // spot.
  if (!(flags & kMkControl)) {
    POINT logical{0, 0};
    int32_t part = 0;
    if (CsvRootVisual* hit = HitTestVisuals(point, logical, &part)) {
      // A press on a marked item leaves the marks alone, so the command finds the whole group
      // still marked. An unmarked item is selected first, with Shift passed on.
      if (!gallery->IsMarked(hit)) SelectVisual(hit, (flags & kMkShift) != 0);
      // The main window's view makes the copies and its placing tool takes the mouse.
      if (wxWindow* main = m_frame ? m_frame->GetMainWindow() : nullptr) {
        wxCommandEvent create(wxEVT_MENU, kCmdCreateFromGallery);
        create.SetEventObject(this);
        // ProcessEvent returns only after the handlers have run, so they still see the selection.
        // Clearing it any earlier would take it away from them.
        main->GetEventHandler()->ProcessEvent(create);
      }
      SelectVisual(nullptr, false);
      return;
    }
  }
  CcvTool::CreateProgramTools();
  if (CcvTool* tool = CcvTool::Find(m_toolId)) tool->OnLButtonDown(CcvToolsOfView(*this), flags, point);
}

// --- Painting ---------------------------------------------------------------------------

void CcvGallery::DrawScreenLayer(CdwRoot& drawer, const RECT& clip) {
  // Marks belong to the active window on screen, not to a printout.
  const bool marks = IsActiveView() && !drawer.GetDC().IsPrinting();
  drawer.GetDC().DrawUnitFrame();
  if (!GetGallery()) return;
  // The gallery's shown test keeps to the current page.
  drawer.DrawInRect(clip, marks);
  DrawDraggedVisuals(drawer, true);
  DrawFeedback(drawer);
}

// --- Hints ------------------------------------------------------------------------------

void CcvGallery::CloseFrame() {
  if (m_frame) m_frame->Close();
}

void CcvGallery::OnUpdate(const void* sender, int32_t hint, CsoObject* object) {
  UpdateForHint(sender, hint, object);
  // A deleted item takes its tip down with it, as the scene's visuals do.
  CheckTip();
}

void CcvGallery::UpdateForHint(const void* sender, int32_t hint, CsoObject* object) {
  CcdGallery* gallery = GetGallery();
  // The object parameter isn't always a CsoObject: the hint decides its real type, and the cases
  // cast it back, to a visual for 28 and to a list for 45. Hint 32, sent for the Scene view, isn't
  // listed and goes to CcvRoot, unlike 33 and 34, which close the window.
  switch (hint) {
    case 0: case 1: case 2: case 3: case 4: case 5: case 6: case 8: case 13:
    case 15: case 16: case 17: case 18: case 19: case 20: case 21:
    case 23: case 24: case 25: case 26: case 31:
    case 37: case 38: case 39: case 40: case 42:
      return;
    case 7:  // the contents are about to go
    case 9:  // the document is closing
      // Closing comes last: the close handler runs SaveLayout, by then with the tool reset and the
      // zoom back at its default.
      if (gallery) gallery->FlushMarked();
      ResetTool();
      SetZoom(kCcvDefaultZoom);
      Refresh();
      CloseFrame();
      return;
    case 27:  // a drag in this view ended
      // The view can be named either as the sender or in the object parameter.
      if (sender == AsSender() || reinterpret_cast<const void*>(object) == AsSender())
        RecalcScrollSizes();
      return;
    case 28:
      if (gallery) {
        InvalidateVisual(gallery->ItemOfVisual(reinterpret_cast<CsvRoot*>(object)), false);
        RecalcScrollSizes();
      }
      return;
    case 29:
      if (gallery) {
        InvalidateVisual(gallery->FindItem(object), false);
        RecalcScrollSizes();
      }
      return;
    case 30:  // the run mode is about to change
      // Asked for before the flush, while the items are still marked.
      RepaintSelection(nullptr, false);
      if (gallery) gallery->FlushMarked();
      CloseFrame();
      return;
    case 33:  // the System view
    case 34:  // the Connections view
      CloseFrame();
      return;
    case 41:
      Refresh();
      InvalidateAll(false);
      ApplyScrollSizes();
      return;
    case 43:
    case 44:
      if (gallery) {
        InvalidateVisual(gallery->FindItem(object), false);
        RecalcScrollSizes();
      }
      return;
    case 45: {
      auto* list = reinterpret_cast<CsvRootList*>(object);
      // The flag is false only for the gallery's own selection; without a gallery it is true for
      // whatever list comes.
      RepaintSelection(list, !(gallery && list == &gallery->GetSelection()));
      return;
    }
    case 46:
      RepaintChanged();
      RecalcScrollSizes();
      return;
    case 47:  // about to be saved: the layout goes with the document
      SaveLayout();
      return;
    case 48:  // the placing tool moved what it carries
      InvalidateDraggedVisuals(false);
      return;
    default:
      CcvRoot::OnUpdate(sender, hint, object);
      return;
  }
}

// --- Layout -----------------------------------------------------------------------------

void CcvGallery::SaveLayout() {
  CcdGallery* gallery = GetGallery();
  if (!gallery) return;
  const wxSize size = GetClientSize();
  RECT rect{0, 0, size.x, size.y};
  // Logical units are what OnInitialUpdate later reads back and hands to SizeFrameTo.
  DPtoLPRect(rect);
  gallery->SetRect(rect);
}

void CcvGallery::OnInitialUpdate() {
  CcvRoot::OnInitialUpdate();
  CcdGallery* gallery = GetGallery();
  if (!gallery || !m_frame) return;
  const RECT& saved = gallery->GetRect();
  SIZE wanted{saved.right - saved.left, saved.bottom - saved.top};
  const SIZE extent = GetContentExtent();
  // A window for one kind fits its content instead of the saved size, with 4 units to spare and at
  // least 90 wide: an extent of 80 gives 90, and 100 gives 104. With no content the saved size is
  // used.
  if (m_frame->IsSingleKind() && extent.cx > 0 && extent.cy > 0) {
    wanted = SIZE{extent.cx + 4, extent.cy + 4};
    if (extent.cx < 86) wanted.cx = 90;
  }
  // Without a usable saved size, Place takes both size and position from the main window.
  if (wanted.cx <= 0 || wanted.cy <= 0) {
    m_frame->Place(true, true);
    RecalcScrollSizes();
    return;
  }
  SizeFrameTo(wanted);
  RecalcScrollSizes();
  // Aligned after sizing, as the position depends on the frame's final width.
  m_frame->Place(false, true);
}

void CcvGallery::FitFrameToScreen() {
  if (!m_frame) return;
  const wxRect area = wxDisplay(0u).GetClientArea();
  m_frame->SetSize(area.x, area.y, area.width, area.height);
  CcvRoot::OnInitialUpdate();
  InvalidateAll(false);
}

void CcvGallery::SizeFrameTo(SIZE wanted) {
  // The largest frame the screen leaves: the screen's width less two scroll bars, the main
  // window's client height less one. Client sizes, which hold before the window manager has
  // told the frame's borders.
  const wxRect area = wxDisplay(0u).GetClientArea();
  wxWindow* main = m_frame->GetMainWindow();
  const wxSize chrome = m_frame->GetSize() - m_frame->GetClientSize();
  const int maxWidth = area.width - 2 * CcfScrollBarHeight() - chrome.x;
  const int maxHeight = (main ? main->GetClientSize().y : area.height) - CcfScrollBarHeight() - chrome.y;
  // The wanted size goes in as the scroll extent, and the total read back is the device size the
  // frame needs.
  SetScrollExtent(wanted.cx, wanted.cy);
  const SIZE device = GetTotalSize();
  // A missing or hidden bar adds no height.
  const int bar = m_frame->GetBar() && m_frame->GetBar()->IsShown() ? m_frame->GetBar()->GetBestSize().y : 0;
  wxSize size(device.cx, device.cy + bar);
  // Where the content does not fit, room for the scroll bar it then needs.
  if (size.x > maxWidth) size.y += CcfScrollBarHeight();
  // This test sees the height just added. With limits of 800 x 600 and 17-pixel scroll bars, 900 x
  // 590 becomes 900 x 607, then 917 x 607, and is cut to 800 x 600 below.
  if (size.y > maxHeight) size.x += CcfScrollBarWidth();
  m_frame->SetClientSize(std::min(size.x, maxWidth), std::min(size.y, maxHeight));
  m_frame->Layout();
}
