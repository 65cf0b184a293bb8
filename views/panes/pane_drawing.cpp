/*
 * Steps shared by the editable panes: deciding whether marks belong in a drawing, and moving,
 * announcing, recording and opening a newly made object.
 */
#include "views/panes/pane_drawing.h"

#include "drawing/draw/scene_drawer.h"
#include "shell/parts/content_views.h"
#include "views/base/editing_view.h"

bool CcvShowsMarks(const CcvRoot& view, CdwRoot& drawer) {
  return view.IsActiveView() && !drawer.GetDC().IsPrinting();
}

void CcvPlaceAtTopLeft(CcvBase& view, CsoObject* object) {
  if (!object) return;
  CcdView* list = view.GetVisualList();
  CsvRootVisual* v = list ? list->FindItem(object) : nullptr;
  if (v) {
    POINT corner{0, 0};
    view.DPtoLPPoint(corner);
    const RECT r = v->GetRect();
    CsvView callback(&view);
    // Only the corner changes, the size is kept: a 40 by 20 visual at corner (5, 8) becomes (5, 8,
    // 45, 28).
    v->MoveTo(RECT{corner.x, corner.y, corner.x + (r.right - r.left), corner.y + (r.bottom - r.top)},
              &callback);
    list->UpdateItemRect(object);
  }
  view.GetDocument().UpdateViews(nullptr, 50, object);
  view.GetDocument().ApplyChange(object, 141);
  if (v) view.EditVisual(v, 3);
}
