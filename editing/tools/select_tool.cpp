// The select tool's press, drag and release: selecting, the rubber band, moving and
// resizing, and telling a click from a link drag. What a click or a dropped link does to a
// module's sentence is in link_drops.cpp.
#include "drawing/visuals/visual_base.h"
#include "editing/edit/edit_controller.h"
#include "editing/tools/tool.h"
#include "editing/tools/tool_view.h"
#include "scene/objects/scene_object.h"
#include "shell/parts/content_views.h"

namespace {

bool SamePlace(const CcvToolEvent& a, const CcvToolEvent& b) {
  return a.visual && a.visual == b.visual && a.part == b.part;
}

bool IsModuleVisual(const CsvRootVisual* v) {
  return v && v->GetOwner() && v->GetOwner()->GetObjectType() == CsoTypeModule;
}

RECT PointRect(POINT p) { return RECT{p.x, p.y, p.x, p.y}; }

// The labels and the sentence arrows of a selected module.
bool IsModuleHandle(int32_t part) { return part >= kCsvPort1 && part <= kCsvNextLine; }

}  // namespace

bool CcvToolSelect::IsMovePart(const CcvToolEvent& e) const {
  return e.visual && (e.visual->IsMoveCode(e.part) || e.visual->IsSizeHandle(e.part));
}

void CcvToolSelect::RecordHits(int32_t kind, CcvToolView& view, uint32_t flags, POINT point) {
  RecordEvent(kind, view, flags, point, true);
  // A link line is drawn across the visuals between its ends; where it crosses one, the
  // press is on that visual (a selected module's label above all), not on another
  // object's link.
  CcvToolEvent& e = Rec(kind);
  if (!e.visual) return;
  e.linkFirst = e.linkSecond = nullptr;
  e.linkFlag = 0;
  if (kind == kLeftDown) KeepAsPrevious(kLeftDown);
}

void CcvToolSelect::OnLButtonDown(CcvToolView& view, uint32_t flags, POINT point) {
  RecordHits(kLeftDown, view, flags, point);
  const bool dialogHidden = CcdEditController::Instance().TakeDialogHidden();
  if (PressTakenByView(view)) return;
  m_moved = 0;
  CcdView* list = view.GetVisualList();
  if (!list) return;
  const CcvToolEvent& e = GetPressed();
  if (list->IsSingleSelectedModule(nullptr) && !e.linkFirst) {
    // A press on what the module cannot take ends its link editing, unless it only
    // brought back the window that had hidden itself.
    if (!list->CanLink(nullptr, nullptr, e.visual, e.part) && !dialogHidden)
      view.ClearSelectionAndLinkMode();
  }
  if (!list->IsSingleSelectedModule(nullptr) && !e.linkFirst) {
    const bool shift = (flags & kMkShift) != 0;
    if (!e.visual) {
      if (!shift) view.SelectVisual(nullptr, false);
      const RECT band = PointRect(e.logical);
      view.InvalidateFeedback();
      view.SetFeedback(&band, nullptr, 1);
      view.InvalidateFeedback();
    } else if (e.visual->IsMoveCode(e.part) && !list->IsMarked(e.visual)) {
      view.SelectVisual(e.visual, shift);
    }
  }
  view.SetCapture();
  m_captureView = &view;
}

void CcvToolSelect::Drag(CcvToolView& view) {
  const CcvToolEvent& move = GetRecord(kMove);
  const CcvToolEvent& previous = GetRecord(kPrevious);
  const CcvToolEvent& pressed = GetPressed();
  if (move.logical.x == previous.logical.x && move.logical.y == previous.logical.y) return;
  m_moved = 1;
  view.MoveSelection(move.logical, previous.logical, pressed.part);
  view.UpdateWindowNow();
  view.SetCursor(pressed.visual->GetHandleCursor(pressed.part));
}

void CcvToolSelect::TrackLink(CcvToolView& view) {
  const CcvToolEvent& move = GetRecord(kMove);
  const CcvToolEvent& previous = GetRecord(kPrevious);
  if (move.logical.x != previous.logical.x || move.logical.y != previous.logical.y) m_moved = 1;
  const RECT a = PointRect(GetPressed().logical);
  const RECT b = PointRect(move.logical);
  view.InvalidateFeedback();
  view.SetFeedback(&a, &b, 2);
  view.InvalidateFeedback();
}

void CcvToolSelect::OnMouseMove(CcvToolView& view, uint32_t flags, POINT point) {
  CcdView* list = view.GetVisualList();
  if (view.HasCapture() && m_captureView == &view) {
    RecordMove(view, flags, point);
    if (!view.ToolMouseMove(*this) && list) {
      const CcvToolEvent& pressed = GetPressed();
      CsvRootVisual* single = list->GetSingleSelection();
      const bool linkHandle = pressed.visual && pressed.visual->IsLinkHandle(pressed.part);
      if (list->IsSingleSelectedModule(nullptr)) {
        if (pressed.visual == single && IsMovePart(pressed))
          Drag(view);
        else if (linkHandle)
          TrackLink(view);
      } else if (view.GetFeedback().mode == 1) {
        const CcvToolEvent& move = GetRecord(kMove);
        const RECT band = CsvNormalised(RECT{pressed.logical.x, pressed.logical.y,
                                             move.logical.x, move.logical.y});
        view.InvalidateFeedback();
        view.SetFeedback(&band, nullptr, 1);
        view.InvalidateFeedback();
      } else if (!pressed.linkFirst && IsMovePart(pressed)) {
        Drag(view);
      } else if (linkHandle) {
        TrackLink(view);
      }
    }
  } else {
    RecordEvent(kMove, view, flags, point, true);
    const CcvToolEvent& e = GetRecord(kMove);
    // A link mode stays on after a drop; the pointer tells what a click will add.
    if (ClickAdds(view, e.visual, e.part))
      view.SetCursor(kCursorAdd);
    else
      view.SetCursor(e.visual ? e.visual->GetHandleCursor(e.part) : kCsvCursorArrow);
  }
  KeepAsPrevious(kMove);
}

void CcvToolSelect::CommitDrag(CcvToolView& view) {
  view.CommitRects();
  if (m_moved) view.CommitMove();
}

void CcvToolSelect::EndClick(CcvToolView& view) {
  ReleaseCapture();
  view.ReleaseCapture();
}

void CcvToolSelect::OnLButtonUp(CcvToolView& view, uint32_t flags, POINT point) {
  RecordHits(kLeftUp, view, flags, point);
  if (!view.HasCapture() || m_captureView != &view) return;
  if (view.ToolButtonUp(*this)) return EndClick(view);
  CcdView* list = view.GetVisualList();
  if (!list) return EndClick(view);
  const CcvToolEvent& pressed = GetPressed();
  const CcvToolEvent& up = GetRecord(kLeftUp);
  if (pressed.linkFirst) {
    // Press and release on the same link line remove it; released elsewhere, nothing.
    if (up.linkFirst == pressed.linkFirst && up.linkSecond == pressed.linkSecond)
      ClickLink(view, pressed.linkFirst, pressed.linkSecond);
    return EndClick(view);
  }
  const bool linkHandle = pressed.visual && pressed.visual->IsLinkHandle(pressed.part);
  if (list->IsSingleSelectedModule(nullptr)) {
    if (pressed.visual && pressed.visual == list->GetSingleSelection() && IsMovePart(pressed))
      CommitDrag(view);
    else if (SamePlace(pressed, up))
      OnTargetClick(view);
    else if (linkHandle)
      DropLink(view);
  } else if (pressed.visual) {
    if (!IsMovePart(pressed)) {
      if (SamePlace(pressed, up))
        OnTargetClick(view);
      else if (linkHandle)
        DropLink(view);
    } else if (m_moved) {
      CommitDrag(view);
    } else if (SamePlace(pressed, up)) {
      // Several selected modules stay selected so that they can be merged, and a click
      // with Shift keeps what the press added to.
      const bool shift = (pressed.flags & kMkShift) != 0;
      if (!shift && !(IsModuleVisual(pressed.visual) && list->SeveralModulesSelected()))
        view.SelectVisual(pressed.visual, false);
      OnTargetClick(view);
    }
  } else if (view.GetFeedback().mode == 1) {
    const CcvToolEvent& previous = GetRecord(kPrevious);
    view.InvalidateFeedback();
    view.SetFeedback(nullptr, nullptr, 0);
    view.SelectInRect(RECT{pressed.logical.x, pressed.logical.y, previous.logical.x,
                           previous.logical.y},
                      true);
  }
  EndClick(view);
}

void CcvToolSelect::OnLButtonDblClk(CcvToolView& view, uint32_t flags, POINT point) {
  RecordHits(kLeftDouble, view, flags, point);
  if (view.ToolDoubleClick(*this)) return;
  const CcvToolEvent& e = GetRecord(kLeftDouble);
  if (!e.visual) return;
  if (flags & kMkShift) return view.DeselectVisual(e.visual);
  // The second click on a module's label or arrow is one more click there: a pupil who
  // clicks a label twice quickly means the label, not the module's menu.
  if (IsModuleVisual(e.visual) && IsModuleHandle(e.part))
    return OnLButtonDown(view, flags, point);
  view.EditVisual(e.visual, e.part);
}

void CcvToolSelect::OnKeyNudge(CcvToolView& view, int32_t dx, int32_t dy, bool firstPress) {
  CcdView* list = view.GetVisualList();
  if (!view.HasCapture() && list && list->GetMarkedCount() > 0)
    view.Nudge(dx, dy, firstPress);
  else
    CcvTool::OnKeyNudge(view, dx, dy, firstPress);
}

void CcvToolSelect::OnKeyUp(CcvToolView& view) { view.EndNudge(); }
