// The placing tool: the objects a create command just made (or copies taken from the
// gallery) follow the mouse until the button is released, and are dropped there.
#include "drawing/visuals/visual_base.h"
#include "editing/edit/edit_controller.h"
#include "editing/tools/tool.h"
#include "editing/tools/tool_view.h"
#include "shell/parts/content_views.h"

namespace {
constexpr int32_t kCaptionCode = 36;
}

// Takes up either the given object with its linked ones or, for a null object, the current
// selection, whose head serves as the reference. With nothing to carry, it restores the saved tool
// and returns false.
bool CcvToolBarCreate::Begin(CcvToolView& view, CsoObject* object, int32_t code) {
  m_code = code;
  CcdView* list = view.GetVisualList();
  if (object) {
    view.SelectObject(object, true);
    view.SelectLinked(object, true);
  }
  CsvRootVisual* carried = nullptr;
  if (list && list->GetMarkedCount() > 0)
    carried = object ? list->FindItem(object)
                     : CsvVisualOf(dynamic_cast<CsvRoot*>(list->GetSelection().GetHead()));
  if (!carried) {
    RestoreSaved();
    return false;
  }
  // No button press started this, so one is made up at the centre of the carried visual. A
  // rectangle from 10 to 50 across and 20 to 40 down gives the point 30, 30.
  CcvToolEvent& e = Rec(kLeftDown);
  e.toolId = GetId();
  e.flags = kMkLButton;
  e.view = &view;
  e.part = 0;
  e.visual = carried;
  e.linkFirst = e.linkSecond = nullptr;
  const RECT r = CsvNormalised(carried->GetTrackRect());
  e.logical = POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  e.point = view.LPtoDP(e.logical);
  view.SetCapture();
  m_captureView = &view;
  view.SetCursor(kCursorPlace);
  // Makes the centre the starting point of the first move, which then covers the whole way to the
  // pointer.
  KeepAsPrevious(kLeftDown);
  // The objects jump to the pointer at once.
  POINT cursor;
  // Without a cursor position the move starts and ends at the centre, so the objects stay where
  // they are.
  if (!view.GetCursorClient(cursor)) cursor = e.point;
  OnMouseMove(view, kMkLButton, cursor);
  return true;
}

void CcvToolBarCreate::OnMouseMove(CcvToolView& view, uint32_t flags, POINT point) {
  RecordMove(view, flags, point);
  if (m_captureView == &view && view.HasCapture()) {
    view.Notify(kHintPlacing, nullptr);
    view.MoveSelection(GetRecord(kMove).logical, GetRecord(kPrevious).logical, kCsvFace);
    view.NotifyFromView(kHintPlacing);
    view.UpdateWindowNow();
    view.SetCursor(kCursorPlace);
  } else {
    view.SetCursor(kCsvCursorArrow);
  }
  // The next move is measured from here; without this, the distance already covered would be added
  // again.
  KeepAsPrevious(kMove);
}

void CcvToolBarCreate::OnLButtonUp(CcvToolView& view, uint32_t flags, POINT point) {
  RecordEvent(kLeftUp, view, flags, point, true);
  CcdEditController& edit = CcdEditController::Instance();
  edit.SetDocument(view.GetDocumentHandle());
  edit.SetWindow(view.GetWindowHandle());
  if (m_captureView != &view || !view.HasCapture()) return;
  view.CommitRects();
  view.Notify(kHintPlacing, nullptr);
  view.SetCursor(kCsvCursorArrow);
  ReleaseCapture();
  // Done before the drop is judged, so the placing tool ends whether the objects are kept or
  // discarded.
  RestoreSaved();
  if (!view.IsOwnWindowAt(point)) {
    // Objects dropped outside their view would be out of reach: they go again.
    view.DiscardSelection();
    view.UpdateWindowNow();
    return;
  }
  view.UpdateWindowNow();
  view.ApplyChange(kCauseCreate);
  // Needs a single selection: if several objects were placed together, no properties window opens.
  if (m_code == kCaptionCode)
    if (CcdView* list = view.GetVisualList())
      if (CsvRootVisual* placed = list->GetSingleSelection()) edit.OpenProperties(placed, 0, 0);
}
