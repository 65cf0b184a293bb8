// The commands every graphic view carries: the select tool, zoom, drawing order and
// duplicate. They are bound on the view; the frame routes menu and tool bar commands to the
// active view.
#include <wx/event.h>

#include "shell/parts/content_views.h"
#include "shell/parts/window_selection.h"
#include "shell/system/system.h"
#include "views/base/graphic_view.h"
#include "views/base/view_tools.h"
#include "views/base/zoom.h"

namespace {

enum : int {
  kSelectTool = 32940,
  kZoomIn = 32951,
  kZoomOut = 32952,
  kZoomFit = 32953,
  kToFront = 33040,
  kToBack = 33041,
  kDuplicate = 33050,
};

// Lets DuplicateSelection change the selection through this view's virtual SelectVisual and
// SelectObject, so a derived view's overrides take part. It keeps only a reference to the view and
// must not outlive it.
class WindowSelection final : public CcdWindowSelection {
 public:
  explicit WindowSelection(CcvRoot& view) : m_view(view) {}
  void DeselectAll() override { m_view.SelectVisual(nullptr, false); }
  void SelectObject(CsoObject* object, bool add) override { m_view.SelectObject(object, add); }

 private:
  CcvRoot& m_view;
};

}  // namespace

void CcvRoot::BindCommands() {
  // Looks up the active system on each call, so a change of system or mode shows at the next UI
  // update; without a system it gives false.
  auto design = [this] { return GetSystem() && GetSystem()->IsDesignMode(); };
  // Copied into the handlers bound below, which run long after this function returns, so it takes
  // design by value and fetches the content view afresh each time.
  auto orderable = [this, design] {
    CcdView* list = GetVisualList();
    return design() && IsActiveView() && list && list->GetMarkedCount() > 0;
  };
  Bind(wxEVT_MENU, [this](wxCommandEvent&) { CcvTools().OnSelectTool(*this); }, kSelectTool);
  Bind(wxEVT_UPDATE_UI,
       [design](wxUpdateUIEvent& e) {
         e.Enable(design());
         e.Check(CcvTools().IsSelectToolCurrent());
       },
       kSelectTool);
  Bind(wxEVT_MENU, [this](wxCommandEvent&) { ZoomIn(); }, kZoomIn);
  Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) { e.Enable(CanZoomIn()); }, kZoomIn);
  Bind(wxEVT_MENU, [this](wxCommandEvent&) { ZoomOut(); }, kZoomOut);
  Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) { e.Enable(CanZoomOut()); }, kZoomOut);
  Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnZoomFit(); }, kZoomFit);
  Bind(wxEVT_UPDATE_UI,
       [this](wxUpdateUIEvent& e) {
         e.Enable(true);
         // Checked at every zoom other than kCcvDefaultZoom, including one reached by zooming in
         // or out.
         e.Check(GetZoom() != kCcvDefaultZoom);
       },
       kZoomFit);
  Bind(wxEVT_MENU, [this](wxCommandEvent&) { BringToFront(); }, kToFront);
  Bind(wxEVT_MENU, [this](wxCommandEvent&) { SendToBack(); }, kToBack);
  Bind(wxEVT_MENU, [this](wxCommandEvent&) { Duplicate(); }, kDuplicate);
  for (int id : {kToFront, kToBack, kDuplicate})
    Bind(wxEVT_UPDATE_UI, [orderable](wxUpdateUIEvent& e) { e.Enable(orderable()); }, id);
  BindPictureCommands();
}

void CcvRoot::BringToFront() {
  CcdView* list = GetVisualList();
  if (!list) return;
  // The order changes before the repaint, so the visuals are drawn in their new places.
  list->BringSelectionToFront();
  RepaintSelection(nullptr, false);
  // The null sender matches no view, so the document doesn't skip this one when it passes the
  // change on.
  GetDocument().ApplyChange(nullptr, 150);
}

void CcvRoot::SendToBack() {
  CcdView* list = GetVisualList();
  if (!list) return;
  list->SendSelectionToBack();
  RepaintSelection(nullptr, false);
  GetDocument().ApplyChange(nullptr, 151);
}

void CcvRoot::Duplicate() {
  CcdView* list = GetVisualList();
  if (!list) return;
  // Runs while the originals are still the selection; the second repaint below covers whatever is
  // selected after the duplicate.
  RepaintSelection(nullptr, false);
  WindowSelection window(*this);
  list->DuplicateSelection(&window);
  RepaintSelection(nullptr, false);
  GetDocument().ApplyChange(nullptr, 152);
}
