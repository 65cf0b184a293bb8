/*
 * Connects the views to the mouse tools and the editing commands. A view's mouse, key and command
 * events arrive in EditingHooks, which passes them to the current tool or to the BaseToolView kept
 * for that view; the tool works on the view through that object, which forwards to the view's own
 * methods. These objects live in one map, are made on first use and go when the window is
 * destroyed, while the current tool is shared between the views. CcvInstallEditing has to run
 * first, as it hands over the hooks.
 */
#include "views/base/view_editing.h"

#include <wx/cursor.h>
#include <wx/image.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "drawing/draw/scene_drawer.h"
#include "editing/edit/edit_controller.h"
#include "editing/edit/visual_shell.h"
#include "editing/tools/tool.h"
#include "editing/tools/tool_view.h"
#include "platform/folders.h"
#include "shell/parts/content_views.h"
#include "shell/system/system.h"
#include "views/base/editing_view.h"
#include "views/base/view_tools.h"

namespace {

// An editable view as the tools see it: the primitives answered by the window, and the
// operations the views carry themselves (selection, invalidation, moving) left to them, so
// that what a derived view changes there holds for the tools too.
class BaseToolView final : public CcvToolView {
 public:
  // A view that is not editable (the gallery) opens no editor and deletes nothing.
  BaseToolView(CcvRoot& view, bool editable) : m_view(view), m_editable(editable) {}

  CcdView* GetVisualList() override { return m_view.GetVisualList(); }
  CscSystem* GetSystem() override { return m_view.GetSystem(); }
  // Cast to wxWindow first, because a void pointer must be turned back into the very type it was
  // made from; with several bases the addresses could differ.
  void* GetWindowHandle() override { return static_cast<wxWindow*>(&m_view); }
  void* GetDocumentHandle() override { return &m_view.GetDocument(); }
  const void* GetSender() override { return m_view.AsSender(); }
  POINT DPtoLP(POINT p) override {
    m_view.DPtoLPPoint(p);
    return p;
  }
  POINT LPtoDP(POINT p) override {
    m_view.LPtoDPPoint(p);
    return p;
  }
  CsvRootVisual* HitTestVisuals(POINT p, POINT& logical, int32_t* part) override {
    return m_view.HitTestVisuals(p, logical, part);
  }
  CsvRootVisual* HitTestLinks(POINT p, POINT& logical, CsvRootVisual** second,
                              int32_t* flag) override {
    return m_view.HitTestLinks(p, logical, second, flag);
  }
  RECT GetPartRect(CsvRootVisual* visual, int32_t code) override {
    if (!visual) return RECT{0, 0, 0, 0};
    CdwRoot drawer;
    m_view.PrepareMeasure(drawer);
    const RECT r = visual->GetPartRectEx(code, drawer);
    m_view.ReleaseMeasure(drawer);
    return r;
  }
  void InvalidateLogicalRect(const RECT& rect) override { m_view.InvalidateLogicalRect(rect, false); }
  void InvalidateAll() override { m_view.wxWindow::Refresh(false); }
  void UpdateWindowNow() override { m_view.Update(); }
  void SetCapture() override {
    // wxWidgets asserts when a window captures twice or releases a capture it does not hold, so
    // both methods test first.
    if (!m_view.HasCapture()) m_view.CaptureMouse();
  }
  void ReleaseCapture() override {
    if (m_view.HasCapture()) m_view.ReleaseMouse();
  }
  bool HasCapture() override { return m_view.HasCapture(); }
  void SetCursor(int32_t id) override {
    // Repeated requests for the same cursor build nothing. The remembered id starts at 0, so a
    // first request for 0 leaves the window's cursor alone.
    if (id == m_cursor) return;
    m_cursor = id;
    m_view.SetCursor(CcvCursorOf(id));
  }
  bool GetCursorClient(POINT& point) override {
    const wxPoint p = m_view.ScreenToClient(wxGetMousePosition());
    point = POINT{p.x, p.y};
    return IsClientPoint(point);
  }
  void SetCursorClient(POINT point) override { m_view.WarpPointer(point.x, point.y); }
  bool IsClientPoint(POINT point) override {
    return m_view.GetClientRect().Contains(wxPoint(point.x, point.y));
  }
  bool IsOwnWindowAt(POINT point) override {
    if (!IsClientPoint(point)) return false;
    wxWindow* under = wxFindWindowAtPoint(m_view.ClientToScreen(wxPoint(point.x, point.y)));
    // Walks up from the window under the pointer, so a child control of the view counts as the
    // view, while an unrelated window lying over it does not.
    for (wxWindow* w = under; w; w = w->GetParent())
      if (w == &m_view) return true;
    // Under a capture the pointer's window may not be known; inside the client area counts.
    return under == nullptr;
  }
  bool IsActiveView() override { return m_view.IsActiveView(); }

  bool ToolButtonDown(CcvTool& tool) override {
    return m_view.ToolButtonDown(&tool, tool.GetPressed().logical);
  }
  bool ToolDoubleClick(CcvTool& tool) override { return m_view.ToolDoubleClick(&tool); }
  // The point comes from the tool's left-up record but the visual from the press, so the view
  // learns what was pressed even if the pointer has since left it.
  bool ToolButtonUp(CcvTool& tool) override {
    return m_view.ToolButtonUp(&tool, tool.GetRecord(CcvTool::kLeftUp).logical,
                               tool.GetPressed().visual);
  }
  bool ToolMouseMove(CcvTool& tool) override { return m_view.ToolMouseMove(&tool); }

  void InvalidateVisual(CsvRoot* visual, bool unselect) override {
    m_view.InvalidateVisual(visual, unselect);
  }
  void Select(CsvRoot* visual, bool add) override { m_view.Select(visual, add); }
  void DeselectVisual(CsvRoot* visual) override { m_view.DeselectVisual(visual); }
  void MoveSelection(POINT point, POINT reference, int32_t code) override {
    m_view.MoveSelection(point, reference, code);
  }
  void CommitMove() override { m_view.CommitMove(); }
  void EditVisual(CsvRoot* visual, int32_t part) override {
    if (m_editable) CcvToolView::EditVisual(visual, part);
  }
  void DeleteSelection() override {
    if (m_editable) CcvToolView::DeleteSelection();
  }

 private:
  CcvRoot& m_view;
  bool m_editable;
  int32_t m_cursor = 0;
};

std::map<CcvRoot*, std::unique_ptr<BaseToolView>>& Views() {
  static std::map<CcvRoot*, std::unique_ptr<BaseToolView>> views;
  return views;
}

// The editable flag counts only when the view is first seen; later calls get the object already
// made, whatever they pass. The map owns it through a pointer, so the reference stays good until
// the window goes.
CcvToolView& ToolsOf(CcvRoot& view, bool editable) {
  auto& views = Views();
  auto found = views.find(&view);
  if (found != views.end()) return *found->second;
  auto made = std::make_unique<BaseToolView>(view, editable);
  CcvToolView& tools = *made;
  views.emplace(&view, std::move(made));
  // The tools' view goes with its window.
  view.Bind(wxEVT_DESTROY, [&view](wxWindowDestroyEvent& event) {
    // Destroy events of child windows travel up to the view as well; without the test the first
    // child to go would take the view's tools with it.
    if (event.GetEventObject() == &view) Views().erase(&view);
    event.Skip();
  });
  return tools;
}

// An editable view gets its tools here if it has none yet; for another view the answer may be
// null, and the callers then do nothing.
CcvToolView* EditingOf(CcvRoot& view) {
  if (auto* base = dynamic_cast<CcvBase*>(&view)) return &CcvEditingOf(*base);
  // A view that is not editable has tools once its own tool has been at work in it.
  auto found = Views().find(&view);
  return found != Views().end() ? found->second.get() : nullptr;
}

class EditingHooks final : public CcvToolHooks {
 public:
  // The current tool is not kept per view, so a reset asked for by one view changes it for the
  // others too.
  void ResetTool(CcvRoot& view, bool runTool) override {
    CcvTool::MakeCurrent(runTool ? kToolRun : kToolSelect, true);
  }
  void OnSelectTool(CcvRoot& view) override {
    if (CcvToolView* tools = EditingOf(view)) tools->OnSelectTool();
  }
  bool IsSelectToolCurrent() const override {
    return CcvTool::Current && CcvTool::Current->GetId() == kToolSelect;
  }
  void DrawFeedback(CcvRoot& view, CdwRoot& drawer) override {
    CcvToolView* tools = EditingOf(view);
    if (!tools) return;
    const CcvDragFeedback& f = tools->GetFeedback();
    // A drag up or to the left can give reversed corners, hence the normalising before the
    // rectangle is drawn.
    if (f.mode == 1) drawer.DrawDragRect(CsvNormalised(f.a));
    if (f.mode == 2) drawer.DrawLinkPreview(f.a, f.b);
  }
  void OnMouse(CcvBase& view, CcvMouse message, uint32_t flags, POINT point) override {
    // Runs on every mouse message as well as at start-up, so creating the tools must stay harmless
    // when repeated.
    CcvTool::CreateProgramTools();
    CcvTool* tool = CcvTool::Current;
    if (!tool) return;
    CcvToolView& tools = CcvEditingOf(view);
    switch (message) {
      case CcvMouse::kMove: tool->OnMouseMove(tools, flags, point); break;
      case CcvMouse::kLeftDown: tool->OnLButtonDown(tools, flags, point); break;
      case CcvMouse::kLeftUp: tool->OnLButtonUp(tools, flags, point); break;
      case CcvMouse::kLeftDouble: tool->OnLButtonDblClk(tools, flags, point); break;
      case CcvMouse::kRightDown: tool->OnRButtonDown(tools, flags, point); break;
      case CcvMouse::kRightUp: tool->OnRButtonUp(tools, flags, point); break;
      case CcvMouse::kRightDouble: tool->OnRButtonDblClk(tools, flags, point); break;
    }
  }
  void OnKeyNudge(CcvBase& view, int32_t dx, int32_t dy, bool firstPress) override {
    // Keys do not create the tools as OnMouse does; with no current tool they are ignored.
    if (CcvTool::Current) CcvTool::Current->OnKeyNudge(CcvEditingOf(view), dx, dy, firstPress);
  }
  void OnKeyUp(CcvBase& view) override {
    if (CcvTool::Current) CcvTool::Current->OnKeyUp(CcvEditingOf(view));
  }
  void EditVisual(CcvBase& view, CsvRoot* visual, int32_t part) override {
    CcvEditingOf(view).CcvToolView::EditVisual(visual, part);
  }
  void DeleteSelection(CcvBase& view) override {
    CcvEditingOf(view).CcvToolView::DeleteSelection();
  }
  void Nudge(CcvBase& view, int32_t dx, int32_t dy, bool firstPress) override {
    CcvEditingOf(view).Nudge(dx, dy, firstPress);
  }
  void EndNudge(CcvBase& view) override { CcvEditingOf(view).EndNudge(); }
  bool OpenPortMenu(CcvBase& view, CsvRoot* pressed) override {
    CcdEditController& edit = CcdEditController::Instance();
    // The controller is one instance for the whole program, so it is pointed at this view's
    // document and window before the menu opens; otherwise it could still hold those of another
    // view.
    edit.SetDocument(&view.GetDocument());
    edit.SetWindow(static_cast<wxWindow*>(&view));
    return edit.OpenPortMenu(pressed);
  }
  void OpenBoardMenu(CcvBase& view, const RECT& anchor) override {
    CcdEditController& edit = CcdEditController::Instance();
    edit.SetDocument(&view.GetDocument());
    edit.OpenBoardMenu(view.GetSystem(), static_cast<wxWindow*>(&view), anchor);
  }
  bool OnCommand(CcvBase& view, int32_t id) override {
    return CcvEditingOf(view).ExecuteCommand(id);
  }
  bool OnUpdateCommand(CcvBase& view, int32_t id, wxUpdateUIEvent& event) override {
    CcvToolView::CommandState state;
    // False leaves the event untouched, so that the caller can tell the id was not handled here.
    if (!CcvEditingOf(view).UpdateCommand(id, state)) return false;
    event.Enable(state.enabled);
    if (event.IsCheckable()) event.Check(state.checked);
    return true;
  }
};

// The program's cursor files: RES/Cursors/<id>.png with the hot spots listed beside them.
wxCursor ProgramCursor(int id, wxStockCursor fallback) {
  const std::string dir = PlatProgramDir() + "/RES/Cursors/";
  wxImage image;
  // The file is looked for first because wxImage logs an error for one it cannot open.
  if (!wxFileExists(dir + std::to_string(id) + ".png") ||
      !image.LoadFile(dir + std::to_string(id) + ".png", wxBITMAP_TYPE_PNG))
    return wxCursor(fallback);
  std::ifstream spots(dir + "hotspots.txt");
  std::string line;
  while (std::getline(spots, line)) {
    std::istringstream fields(line);
    int spot = 0, x = 0, y = 0;
    // A line holds an id and its hot spot: "173 4 12" puts that of cursor 173 at x 4, y 12. Lines
    // that do not parse are skipped, and of two lines for one id the last wins.
    if (fields >> spot >> x >> y && spot == id) {
      image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_X, x);
      image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_Y, y);
    }
  }
  return wxCursor(image);
}

}  // namespace

CcvToolView& CcvEditingOf(CcvBase& view) {
  return ToolsOf(view, true);
}

CcvToolView& CcvToolsOfView(CcvRoot& view) {
  return ToolsOf(view, false);
}

wxCursor CcvCursorOf(int id) {
  switch (id) {
    case kCsvCursorSizeNWSE: return wxCursor(wxCURSOR_SIZENWSE);
    case kCsvCursorSizeNESW: return wxCursor(wxCURSOR_SIZENESW);
    case kCsvCursorSizeWE: return wxCursor(wxCURSOR_SIZEWE);
    case kCsvCursorSizeNS: return wxCursor(wxCURSOR_SIZENS);
    case kCursorPlace: {
      // Static, so the file is read once, on first use; a fallback taken then stays until the
      // program ends.
      static const wxCursor place = ProgramCursor(kCursorPlace, wxCURSOR_CROSS);
      return place;
    }
    case kCursorPress: {
      static const wxCursor press = ProgramCursor(kCursorPress, wxCURSOR_HAND);
      return press;
    }
    case kCursorAdd: {
      static const wxCursor add = ProgramCursor(kCursorAdd, wxCURSOR_CROSS);
      return add;
    }
    default: return wxCursor(wxCURSOR_ARROW);
  }
}

void CcvInstallEditing() {
  // Static because the hooks are installed by address and are called long after this function
  // returns.
  static EditingHooks hooks;
  CcvTool::CreateProgramTools();
  CcvSetToolHooks(&hooks);
  CcdInstallVisualShell();
}
