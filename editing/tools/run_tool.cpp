// The run tool: a press on an on-screen input presses it, the release (or leaving the
// input with the button held) releases it.
#include "drawing/visuals/visual_base.h"
#include "editing/tools/tool.h"
#include "editing/tools/tool_view.h"
#include "scene/objects/scene_object.h"
#include "shell/system/system.h"

// The press cursor depends on the run mode as well as the object. A switch needs only run mode,
// even when paused, while a screen button in run mode must also be running and not paused; in
// control mode it may be paused.
int32_t CcvToolRun::CursorFor(const CsvRootVisual* visual) {
  const CsoObject* object = visual ? visual->GetOwner() : nullptr;
  CscSystem* system = visual ? visual->GetSystem() : nullptr;
  if (!object || !system) return kCsvCursorArrow;
  const int32_t mode = system->GetRunMode();
  const bool running = system->IsRunning() && !system->IsPaused();
  const int32_t type = object->GetObjectType();
  const int32_t kind = object->GetKind();
  bool presses = false;
  if (type == CsoTypeSwitch || type == CsoTypeLevel || type == CsoTypeAcceleration)
    presses = mode == CscSystem::kRun;
  else if (kind == CsdKindScreenSwitch || kind == CsdKindScreenButton)
    presses = (mode == CscSystem::kRun && running) || (mode == CscSystem::kControl && system->IsRunning());
  else if (type == CsoTypeGesture)
    presses = mode == CscSystem::kRun && running;
  else if (type == CsoTypeRadioRX)
    presses = system->IsSimulating();
  return presses ? kCursorPress : kCsvCursorArrow;
}

void CcvToolRun::OnLButtonDown(CcvToolView& view, uint32_t flags, POINT point) {
  RecordEvent(kLeftDown, view, flags, point, true);
  // Returning before the capture is taken means the matching release is not passed to any visual
  // either.
  if (PressTakenByView(view)) return;
  const CcvToolEvent& e = GetPressed();
  if (e.visual) {
    e.visual->OnClick(&view.GetCsvView());
    // The capture marks a press that still owes a release; OnLButtonUp and OnMouseMove send
    // OnRelease only while it is held.
    view.SetCapture();
    m_captureView = &view;
  } else {
    view.SelectVisual(nullptr, false);
  }
}

void CcvToolRun::OnLButtonUp(CcvToolView& view, uint32_t flags, POINT point) {
  RecordEvent(kLeftUp, view, flags, point, true);
  if (!view.HasCapture() || m_captureView != &view) return;
  // If the view handles the release itself, the visual gets no OnRelease, but the capture is given
  // up in both cases.
  if (!view.ToolButtonUp(*this)) {
    const CcvToolEvent& pressed = GetPressed();
    if (pressed.view == &view && pressed.visual) pressed.visual->OnRelease(&view.GetCsvView());
  }
  ReleaseCapture();
}

void CcvToolRun::OnMouseMove(CcvToolView& view, uint32_t flags, POINT point) {
  RecordEvent(kMove, view, flags, point, true);
  const CcvToolEvent& move = GetRecord(kMove);
  if (m_captureView && m_captureView->HasCapture()) {
    const CcvToolEvent& pressed = GetPressed();
    // Leaving the pressed input releases it at once, as a real button would.
    if (pressed.view != &view || move.visual != pressed.visual) {
      // Uses the view of the press, since this move may have arrived from a different one.
      if (pressed.visual && pressed.view) pressed.visual->OnRelease(&pressed.view->GetCsvView());
      // Ends the press, so the button-up that follows does not release the input a second time.
      ReleaseCapture();
    }
  }
  view.ToolMouseMove(*this);
  view.SetCursor(CursorFor(move.visual));
  KeepAsPrevious(kMove);
}
