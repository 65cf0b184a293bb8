/*
 * Carries out on the model what the mouse tools and edit commands ask of a view: selecting,
 * moving, nudging, creating, linking and ordering. Marks live in the view's visual list; most
 * methods fetch that list first and do nothing without it. Moving has separate stages:
 * MoveSelection shifts the visuals, CommitRects commits their rectangles and tells the other
 * views, and CommitMove records the undo step. Visuals report repaints and selections through a
 * callback object that leads back to the same view.
 */
#include "editing/tools/tool_view.h"

#include <algorithm>
#include <vector>

#include "editing/edit/edit_controller.h"
#include "editing/edit/selection_edit.h"
#include "editing/tools/tool.h"
#include "flowchart/module/module.h"
#include "scene/devices/value_device.h"
#include "scene/objects/scene_object.h"
#include "shell/parts/content_views.h"
#include "shell/parts/window_selection.h"
#include "shell/system/entity.h"
#include "shell/system/system.h"
#include "shell/system/system_document.h"

// Repaints and selection requests of the visuals come back to the view that moved them.
class CcvToolView::Callback final : public CsvView, public CcdWindowSelection {
 public:
  explicit Callback(CcvToolView& view) : CsvView(view.GetWindowHandle()), m_view(view) {}
  void InvalidateVisual(CsvRoot* visual, int32_t flag) override {
    m_view.InvalidateVisual(visual, flag != 0);
  }
  void SelectByEntry(CsvRoot* visual, bool add) override { m_view.SelectVisual(visual, add); }
  void SelectByObject(CsoObject* object, bool add) override { m_view.SelectObject(object, add); }
  void SelectGroup(CsoObject* object, bool add) override { m_view.SelectLinked(object, add); }
  void DeselectAll() override { m_view.SelectVisual(nullptr, false); }
  void SelectObject(CsoObject* object, bool add) override { m_view.SelectObject(object, add); }

 private:
  CcvToolView& m_view;
};

CcvToolView::CcvToolView() = default;
CcvToolView::~CcvToolView() { delete m_callback; }

CsvView& CcvToolView::GetCsvView() {
  // Made on first use: the window it names is known only once the view is built.
  if (!m_callback) m_callback = new Callback(*this);
  return *m_callback;
}

CcdWindowSelection* CcvToolView::GetWindowSelection() {
  // Called for its side effect: it creates the callback if this is the first request.
  GetCsvView();
  return m_callback;
}

namespace {

// How far the handles and labels of a selected visual reach beyond its rectangle.
constexpr int32_t kHandleReach = 40;

// Returns a separate vector, so callers can move, commit or unmark visuals without walking the
// live selection. Entries that yield no visual are left out.
std::vector<CsvRootVisual*> SelectedVisuals(CcdView& list) {
  std::vector<CsvRootVisual*> visuals;
  for (CxObject* entry : list.GetSelection())
    if (CsvRootVisual* v = CsvVisualOf(dynamic_cast<CsvRoot*>(entry))) visuals.push_back(v);
  return visuals;
}

}  // namespace

int32_t CcvGetCurrentLineKind(const CsoObject* object) {
  auto* module = dynamic_cast<const CsmModule*>(object);
  if (!module || !module->Lines()) return 0;
  const int32_t n = module->GetCurrentLineIndex();
  // The index is checked before the kind is read, so a module with lines but no valid current one
  // also gives 0.
  if (n < 0 || n >= module->GetLineCount()) return 0;
  return module->GetCurrentKind();
}

// --- Selection and invalidation ---------------------------------------------------------------

void CcvToolView::InvalidateVisual(CsvRoot* visual, bool unselect) {
  CcdView* list = GetVisualList();
  CsvRootVisual* v = CsvVisualOf(visual);
  if (!v) return;
  // A rectangle of (100, 100, 200, 150) grows to (60, 60, 240, 190) when marked in the active
  // view, and to (98, 98, 202, 152) otherwise.
  RECT r = CsvNormalised(v->GetRect());
  // A marked visual shows its handles and labels around the rectangle.
  const int32_t reach = list && list->GetItemState(v) != 0 && IsActiveView() ? kHandleReach : 2;
  r = RECT{r.left - reach, r.top - reach, r.right + reach, r.bottom + reach};
  InvalidateLogicalRect(r);
  // Unmarking comes last because the reach above depends on the mark; done earlier, the handles
  // would stay on the screen.
  if (unselect && list) list->UnmarkItem(v);
}

void CcvToolView::RepaintSelection() {
  CcdView* list = GetVisualList();
  if (!list) return;
  for (CsvRootVisual* v : SelectedVisuals(*list)) InvalidateVisual(v, false);
}

void CcvToolView::Select(CsvRoot* visual, bool add) {
  CcdView* list = GetVisualList();
  if (!list) return;
  if (!add) {
    // Must precede the flush: afterwards the list no longer tells which visuals have handles to
    // erase.
    RepaintSelection();
    list->FlushMarked();
  }
  if (visual && !list->IsMarked(visual)) {
    list->MarkItem(visual);
    InvalidateVisual(visual, false);
  }
}

void CcvToolView::SelectObject(CsoObject* object, bool add) {
  CcdView* list = GetVisualList();
  if (!list) return;
  // An object without a visual in this list acts like null: with add false it clears the
  // selection, with add true it changes nothing.
  Select(object ? list->FindItem(object) : nullptr, add);
}

void CcvToolView::SelectVisual(CsvRoot* visual, bool add) {
  CcdView* list = GetVisualList();
  if (!list) return;
  Select(visual ? list->ItemOfVisual(visual) : nullptr, add);
}

void CcvToolView::SelectInRect(const RECT& rect, bool add) {
  CcdView* list = GetVisualList();
  if (!list) return;
  // Clears once up front, so that each visual caught below can be added to the others.
  if (!add) SelectVisual(nullptr, false);
  const RECT band = CsvNormalised(rect);
  for (int32_t i = 0; i < list->GetItemCount(); ++i) {
    CsvRootVisual* v = list->GetItem(i);
    if (!v || !v->IsShown()) continue;
    const RECT r = CsvNormalised(v->GetRect());
    // Rectangles that only touch do not catch: the overlap must have an area.
    if (std::max(r.left, band.left) < std::min(r.right, band.right) &&
        std::max(r.top, band.top) < std::min(r.bottom, band.bottom))
      SelectVisual(v, true);
  }
}

namespace {

// Context handed through the untyped data pointer of VisitContent; it lives on the stack of
// SelectLinked for the length of the walk.
struct LinkedWalk {
  CcvToolView* view;
  CsoObject* walker;
  CcdEntity* entity;
};

// Adds one visited content object to the selection. It returns 1 for skipped content too, so an
// empty slot or an object of another module gives the same answer as a selected one.
int32_t SelectContent(void* content, void* data) {
  auto& walk = *static_cast<LinkedWalk*>(data);
  // The walk hands the slots that hold the content objects.
  CsoObject* object = content ? *static_cast<CsdValue**>(content) : nullptr;
  if (!object) return 1;
  // An object another module owns stays out: it travels with that module.
  CsmModule* owner = walk.entity ? walk.entity->FindModuleUsing(object) : nullptr;
  if (owner && owner != walk.walker) return 1;
  walk.view->SelectObject(object, true);
  return 1;
}

}  // namespace

// Selects what the object's content walk visits, not the object as such; StartCreate therefore
// selects the object itself first. With add false the old selection goes even when the object is
// null.
void CcvToolView::SelectLinked(CsoObject* object, bool add) {
  CcdView* list = GetVisualList();
  if (!list) return;
  if (!add) SelectVisual(nullptr, false);
  if (!object) return;
  CscSystem* system = GetSystem();
  LinkedWalk walk{this, object, system ? &system->GetEntity() : nullptr};
  object->VisitContent(&SelectContent, &walk);
}

void CcvToolView::DeselectVisual(CsvRoot* visual) {
  CcdView* list = GetVisualList();
  if (!list || !visual) return;
  CsvRootVisual* v = list->ItemOfVisual(visual);
  if (!v) return;
  list->UnmarkItem(v);
  InvalidateVisual(v, false);
}

void CcvToolView::ClearSelectionAndLinkMode() {
  CcdView* list = GetVisualList();
  if (!list) return;
  RepaintSelection();
  list->DeselectAll();
  InvalidateAll();
}

CsvRootVisual* CcvToolView::FindVisual(const CsoObject* object) {
  CcdView* list = GetVisualList();
  return list && object ? list->FindItem(object) : nullptr;
}

// --- Moving ------------------------------------------------------------------------------------

void CcvToolView::MoveSelection(POINT point, POINT reference, int32_t code) {
  CcdView* list = GetVisualList();
  if (!list) return;
  // Point (130, 80) against reference (100, 100) gives a delta of (30, -20).
  const POINT delta{point.x - reference.x, point.y - reference.y};
  for (CsvRootVisual* v : SelectedVisuals(*list)) {
    // Each visual judges the code for itself, so one drag code may move some, resize others and
    // leave the rest where they are.
    if (v->IsMoveCode(code))
      v->Offset(delta, &GetCsvView());
    else if (v->IsSizeHandle(code))
      v->ResizeByHandleDelta(code, delta.x, delta.y, &GetCsvView());
  }
}

void CcvToolView::CommitRects() {
  CcdView* list = GetVisualList();
  if (!list) return;
  for (CsvRootVisual* v : SelectedVisuals(*list)) v->CommitRect(&GetCsvView());
  // Sent after the loop, so that views reacting to the hint find all selected rectangles
  // committed.
  NotifyFromView(kHintDragEnded);
}

void CcvToolView::CommitMove() { ApplyChange(kCauseMove); }

// Moves or resizes the selection by one arrow-key step. The first press chooses the visual and
// part, and repeats reuse that choice until EndNudge resets the code. Each step is committed at
// once, but the undo step waits for EndNudge.
void CcvToolView::Nudge(int32_t dx, int32_t dy, bool firstPress) {
  CcdView* list = GetVisualList();
  CscSystem* system = GetSystem();
  if (!list || !system || !system->IsDesignMode() || list->GetMarkedCount() == 0) return;
  if (firstPress) {
    POINT client{0, 0};
    CsvRootVisual* hit = nullptr;
    int32_t code = 0;
    if (GetCursorClient(client)) {
      POINT logical;
      hit = HitTestVisuals(client, logical, &code);
    }
    // With the pointer over no visual, the head of the selection is pushed by its face.
    if (!hit) {
      hit = CsvVisualOf(dynamic_cast<CsvRoot*>(list->GetSelection().GetHead()));
      code = kCsvFace;
    }
    // A part that neither moves nor sizes the visual, such as some other hit area, counts as the
    // face.
    if (hit && !hit->IsMoveCode(code) && !hit->IsSizeHandle(code)) code = kCsvFace;
    m_nudgeVisual = hit;
    m_nudgeCode = code;
  }
  if (m_nudgeCode == kNudgeIdle || !m_nudgeVisual) return;
  // With a zero reference the step itself becomes the delta.
  MoveSelection(POINT{dx, dy}, POINT{0, 0}, m_nudgeCode);
  for (CsvRootVisual* v : SelectedVisuals(*list)) v->CommitRect(&GetCsvView());
  NotifyFromView(kHintDragEnded);
  // The pointer follows what it pushes, so that a held key keeps pushing the same part.
  POINT client;
  if (!GetCursorClient(client)) return;
  // The face stands for the whole rectangle; a size handle has its own small one, so the pointer
  // lands on the handle again.
  RECT r = m_nudgeCode == kCsvFace ? m_nudgeVisual->GetRect()
                                   : GetPartRect(m_nudgeVisual, m_nudgeCode);
  r = CsvNormalised(r);
  const POINT centre = LPtoDP(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  if (IsClientPoint(centre)) SetCursorClient(centre);
}

void CcvToolView::EndNudge() {
  // Without this check, releasing a key after no nudge would still record an undo step. A held key
  // thus ends in one step however many repeats it made.
  if (m_nudgeCode == kNudgeIdle) return;
  m_nudgeCode = kNudgeIdle;
  POINT client;
  if (GetCursorClient(client)) SetCursorClient(client);
  ApplyChange(kCauseMove);
}

// --- Editing commands ----------------------------------------------------------------------------

void CcvToolView::EditVisual(CsvRoot* visual, int32_t part) {
  if (!visual) return;
  CcdEditController& edit = CcdEditController::Instance();
  // The controller is one shared instance, so it is pointed at this view's document and window
  // before anything opens.
  edit.SetDocument(GetDocumentHandle());
  edit.SetWindow(GetWindowHandle());
  CsoObject* owner = visual->GetOwner();
  if (owner && owner->GetObjectType() == CsoTypeModule)
    edit.OpenModuleMenu(visual);
  else
    edit.OpenProperties(visual, part, 0);
}

void CcvToolView::DeleteSelection() {
  CcdView* list = GetVisualList();
  CscSystem* system = GetSystem();
  if (!list || !system) return;
  CcdDeleteSelection(*system, *list);
}

void CcvToolView::DiscardSelection() {
  CcdView* list = GetVisualList();
  CscSystem* system = GetSystem();
  if (!list || !system) return;
  CcdDeleteSelection(*system, *list, false);
}

// Creates the objects, selects them with everything that belongs to them, and hands the selection
// to the placing tool. The order matters: the tool carries what is selected when it begins.
bool CcvToolView::StartCreate(int32_t code) {
  CcdView* list = GetVisualList();
  if (!list || code == 0) return false;
  CscSystem* system = GetSystem();
  if (!system || !system->IsDesignMode()) {
    CcvTool::RestoreSaved();
    return false;
  }
  // Raised just for the creating call, so code reached from it can ask IsCreating.
  m_creating = true;
  CsoObject* object = system->CreateObjectByCode(code);
  m_creating = false;
  if (!object) return false;
  // Replaces the old selection; the calls after it only add to the new one.
  SelectObject(object, false);
  SelectLinked(object, true);
  list->AddReferencedToSelection();
  list->AddOutputPortsToSelection();
  list->AddInputPortsToSelection();
  // Not saved, so RestoreSaved can go back to the tool used before placing.
  CcvTool::MakeCurrent(kToolPlace, false);
  auto* place = static_cast<CcvToolBarCreate*>(CcvTool::Find(kToolPlace));
  return place && place->Begin(*this, object, code);
}

bool CcvToolView::LinkSelectedPairs(bool apply, bool link) {
  CcdView* list = GetVisualList();
  CscSystem* system = GetSystem();
  if (!list || !system) return false;
  const bool found = CcdLinkSelectedPairs(*system, *list, apply, link);
  // With apply false the result only reports whether pairs were found, and no undo step is
  // recorded.
  if (apply && found) ApplyChange(link ? kCauseLink : kCauseUnlink);
  return found;
}

void CcvToolView::BringToFront() {
  CcdView* list = GetVisualList();
  if (!list) return;
  list->BringSelectionToFront();
  RepaintSelection();
  ApplyChange(kCauseFront);
}

void CcvToolView::SendToBack() {
  CcdView* list = GetVisualList();
  if (!list) return;
  list->SendSelectionToBack();
  RepaintSelection();
  ApplyChange(kCauseBack);
}

void CcvToolView::Duplicate() {
  CcdView* list = GetVisualList();
  if (!list) return;
  // The first repaint covers the visuals marked before duplicating, the second whatever selection
  // the duplication leaves.
  RepaintSelection();
  list->DuplicateSelection(GetWindowSelection());
  RepaintSelection();
  ApplyChange(kCauseDuplicate);
}

CcvTool* CcvToolView::ResetTool() {
  CscSystem* system = GetSystem();
  // Modes 1 to 3 count as running; any other mode, or no system, gives the select tool.
  const bool run = system && system->GetRunMode() >= 1 && system->GetRunMode() <= 3;
  CcvTool::MakeCurrent(run ? kToolRun : kToolSelect, true);
  return CcvTool::Current;
}

void CcvToolView::ApplyChange(int32_t cause) {
  CscSystem* system = GetSystem();
  CscSystemDocument* document = system ? system->GetDocument() : nullptr;
  if (document) document->ApplyChange(nullptr, cause);
}

void CcvToolView::Notify(int32_t hint, CsoObject* object) {
  // Names no sender, unlike NotifyFromView, so this view is not marked out to be skipped.
  if (CscSystem* system = GetSystem()) system->UpdateAllViews(nullptr, hint, object);
}

void CcvToolView::NotifyFromView(int32_t hint) {
  // The view that moved the objects is the sender: it has repainted them already.
  if (CscSystem* system = GetSystem()) system->UpdateAllViews(GetSender(), hint, nullptr);
}

// --- Feedback -------------------------------------------------------------------------------------

void CcvToolView::SetFeedback(const RECT* a, const RECT* b, int32_t mode) {
  m_feedback.a = a ? *a : RECT{0, 0, 0, 0};
  m_feedback.b = b ? *b : RECT{0, 0, 0, 0};
  m_feedback.mode = mode;
}

void CcvToolView::InvalidateFeedback() {
  const CcvDragFeedback& f = m_feedback;
  if (f.mode == 0) return;
  RECT r = CsvNormalised(f.a);
  if (f.mode == 2) {
    // Mode 2 needs the box around both ends: (10, 10, 20, 20) and (100, 50, 110, 60) give (10, 10,
    // 110, 60), widened below to (-4, -4, 124, 74).
    const RECT b = CsvNormalised(f.b);
    r = RECT{std::min(r.left, b.left), std::min(r.top, b.top), std::max(r.right, b.right),
             std::max(r.bottom, b.bottom)};
  }
  // The arrow heads and the pen reach a little beyond the line's box.
  InvalidateLogicalRect(RECT{r.left - 14, r.top - 14, r.right + 14, r.bottom + 14});
}
