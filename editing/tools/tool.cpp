/*
 * Keeps the registry of tools and, inside each tool, one record per kind of mouse event. A tool
 * enters the list when it is constructed, and MakeCurrent picks the active one from that list by
 * id. Button handlers store the position and what the view's hit tests found there; moves store
 * the position alone. Beyond recording, the base class passes the visual under a right-button
 * release to the view for editing and shifts the pointer for arrow keys.
 */
#include "editing/tools/tool.h"

#include <algorithm>

#include "drawing/visuals/visual_base.h"
#include "editing/tools/tool_view.h"
#include "platform/mmtime.h"

CcvTool* CcvTool::Current = nullptr;
CcvTool* CcvTool::Saved = nullptr;

std::vector<CcvTool*>& CcvTool::List() {
  // Built on the first call, which a tool's constructor may make, so a static tool finds the list
  // ready and can still leave it in its destructor at exit.
  static std::vector<CcvTool*> list;
  return list;
}

CcvTool::CcvTool(int32_t id) : m_id(id) {
  for (auto& record : m_records) record.toolId = id;
  List().push_back(this);
  if (!Saved) Saved = this;
  if (!Current) Current = this;
}

CcvTool::~CcvTool() {
  auto& list = List();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  if (Current == this) Current = nullptr;
  if (Saved == this) Saved = nullptr;
}

CcvTool* CcvTool::Find(int32_t id) {
  for (CcvTool* tool : List())
    if (tool->GetId() == id) return tool;
  return nullptr;
}

void CcvTool::CreateProgramTools() {
  // Static instances in start-up order: the select tool becomes current and saved.
  static CcvToolSelect select;
  static CcvToolRun run;
  static CcvToolBarCreate place;
}

void CcvTool::MakeCurrent(int32_t id, bool saved) {
  // The tools must exist before Find runs; an id that no listed tool carries leaves Current null.
  CreateProgramTools();
  CcvTool* tool = Find(id);
  Current = tool;
  if (saved) Saved = tool;
}

void CcvTool::RecordEvent(int32_t kind, CcvToolView& view, uint32_t flags, POINT point,
                          bool hits) {
  CcvToolEvent& e = m_records[kind];
  e.toolId = m_id;
  e.point = point;
  e.flags = flags;
  e.view = &view;
  e.time = timeGetTime();
  // Records are reused, so hits of the previous event are cleared even when no hit test follows.
  e.visual = e.linkFirst = e.linkSecond = nullptr;
  e.linkFlag = 0;
  e.part = 0;
  e.logical = view.DPtoLP(point);
  if (hits) {
    int32_t flag = 0;
    e.linkFirst = view.HitTestLinks(point, e.logical, &e.linkSecond, &flag);
    e.linkFlag = static_cast<uint8_t>(flag != 0);
    e.visual = view.HitTestVisuals(point, e.logical, &e.part);
  }
  if (kind == kLeftDown) m_records[kPrevious] = e;
}

void CcvTool::RecordMove(CcvToolView& view, uint32_t flags, POINT point) {
  RecordEvent(kMove, view, flags, point, false);
}

void CcvTool::OnLButtonDown(CcvToolView& view, uint32_t flags, POINT point) {
  RecordEvent(kLeftDown, view, flags, point, true);
}
void CcvTool::OnLButtonDblClk(CcvToolView& view, uint32_t flags, POINT point) {
  RecordEvent(kLeftDouble, view, flags, point, true);
}
void CcvTool::OnLButtonUp(CcvToolView& view, uint32_t flags, POINT point) {
  RecordEvent(kLeftUp, view, flags, point, true);
}
void CcvTool::OnRButtonDown(CcvToolView& view, uint32_t flags, POINT point) {
  RecordEvent(kRightDown, view, flags, point, true);
}
void CcvTool::OnRButtonDblClk(CcvToolView& view, uint32_t flags, POINT point) {
  RecordEvent(kRightDouble, view, flags, point, true);
}
void CcvTool::OnRButtonUp(CcvToolView& view, uint32_t flags, POINT point) {
  RecordEvent(kRightUp, view, flags, point, true);
  const CcvToolEvent& e = m_records[kRightUp];
  if (e.visual) view.EditVisual(e.visual, e.part);
}
void CcvTool::OnMouseMove(CcvToolView& view, uint32_t flags, POINT point) {
  RecordMove(view, flags, point);
}

void CcvTool::Cancel() { ReleaseCapture(); }

bool CcvTool::PressTakenByView(CcvToolView& view) {
  if (!view.ToolButtonDown(*this)) return false;
  // Asked after the hook has run, since the hook is where the view may take the capture.
  if (view.HasCapture()) m_captureView = &view;
  return true;
}

void CcvTool::ReleaseCapture() {
  if (m_captureView) m_captureView->ReleaseCapture();
  m_captureView = nullptr;
}

void CcvTool::OnKeyNudge(CcvToolView& view, int32_t dx, int32_t dy, bool firstPress) {
  POINT client;
  if (!view.GetCursorClient(client)) return;
  // The step is added in logical units, so its length on screen follows the view's mapping:
  // logical (100, 50) with dx 5 aims at (105, 50).
  POINT logical = view.DPtoLP(client);
  logical.x += dx;
  logical.y += dy;
  const POINT moved = view.LPtoDP(logical);
  if (view.IsClientPoint(moved)) view.SetCursorClient(moved);
}
