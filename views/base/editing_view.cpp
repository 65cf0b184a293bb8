/*
 * Turns the mouse, key and command events of a view into calls on the hooks that CcvTools()
 * returns, passing the view itself along. The other half finds the area of link lines: GetLinkRect
 * computes one line, and VisitPair applies it to the links that the system's entity reports,
 * either repainting each or joining them into one rectangle. CcvRoot::InvalidateVisual gets here
 * through OnVisualInvalidated, so a repainted visual takes its links with it. Link areas are in
 * logical units, while mouse points are passed on in client pixels.
 */
#include "views/base/editing_view.h"

#include <wx/event.h>

#include <algorithm>

#include "drawing/draw/link_geometry.h"
#include "drawing/visuals/animation.h"
#include "shell/parts/content_views.h"
#include "shell/system/system.h"
#include "views/base/move_dialog.h"
#include "views/base/view_tools.h"

namespace {

constexpr int kPrintPicture = 33059;
constexpr int kPreviewPicture = 33060;

// The commands of the editable views that the editing half carries out.
struct IdRange {
  // Both ends belong to the range, as Bind expects, so a single command has first equal to last.
  int first, last;
};
constexpr IdRange kEditingCommands[] = {
    {51101, 51159},  // create commands
    {51160, 51166},  // module menu
    {51183, 51183},  // create a servo
    {33044, 33044},  // create from gallery
    {32926, 32926},  // properties
    {33028, 33028},  // properties of a non-module
    {32996, 32997},  // edit pictures, edit text
    {33045, 33045},  // sound
    {57632, 57632},  // erase
    {32927, 32928},  // link, unlink
    {33030, 33030},  // copy to gallery
};

// Several bits can be set at once: a drag with the left button and Shift gives kCcvMkLButton |
// kCcvMkShift.
uint32_t MouseFlags(const wxMouseEvent& e) {
  uint32_t flags = 0;
  if (e.LeftIsDown()) flags |= kCcvMkLButton;
  if (e.RightIsDown()) flags |= kCcvMkRButton;
  if (e.MiddleIsDown()) flags |= kCcvMkMButton;
  if (e.ShiftDown()) flags |= kCcvMkShift;
  if (e.ControlDown()) flags |= kCcvMkControl;
  return flags;
}

}  // namespace

CcvBase::CcvBase(wxWindow* parent, wxWindowID id, CWrenDoc& document)
    : CcvRoot(parent, id, document) {
  // wxWidgets calls the handler bound last first, and OnMouse does not call Skip, so CcvRoot's own
  // motion handler is not reached from here. That is why OnMouse makes the tip test itself.
  for (const auto& type : {wxEVT_MOTION, wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_LEFT_DCLICK,
                           wxEVT_RIGHT_DOWN, wxEVT_RIGHT_UP, wxEVT_RIGHT_DCLICK})
    Bind(type, &CcvBase::OnMouse, this);
  Bind(wxEVT_KEY_DOWN, &CcvBase::OnKey, this);
  Bind(wxEVT_KEY_UP, &CcvBase::OnKey, this);
  for (const IdRange& r : kEditingCommands) {
    Bind(wxEVT_MENU, &CcvBase::OnEditingCommand, this, r.first, r.last);
    Bind(wxEVT_UPDATE_UI, &CcvBase::OnEditingUpdate, this, r.first, r.last);
  }
  // Print Picture and Preview Picture: whichever of the three views is shown prints itself.
  BindPrintCommands(kPrintPicture, kPreviewPicture);
}

CcvBase::~CcvBase() = default;

void CcvBase::OnMouse(wxMouseEvent& event) {
  const POINT point{event.GetX(), event.GetY()};
  const uint32_t flags = MouseFlags(event);
  const wxEventType type = event.GetEventType();
  CcvMouse message = CcvMouse::kMove;
  if (type == wxEVT_MOTION) {
    // The tip follows the pointer (the base's handler runs on Skip below).
    message = CcvMouse::kMove;
  } else if (type == wxEVT_LEFT_DOWN) {
    message = CcvMouse::kLeftDown;
    // The press takes the keyboard focus, so that the arrows and Delete that follow arrive in this
    // view's OnKey.
    SetFocus();
  } else if (type == wxEVT_LEFT_UP) {
    message = CcvMouse::kLeftUp;
  } else if (type == wxEVT_LEFT_DCLICK) {
    message = CcvMouse::kLeftDouble;
  } else if (type == wxEVT_RIGHT_DOWN) {
    message = CcvMouse::kRightDown;
    SetFocus();
  } else if (type == wxEVT_RIGHT_UP) {
    message = CcvMouse::kRightUp;
  } else if (type == wxEVT_RIGHT_DCLICK) {
    message = CcvMouse::kRightDouble;
  }
  if (type == wxEVT_MOTION) TipHitTest(flags, point);
  CcvTools().OnMouse(*this, message, flags, point);
}

void CcvBase::OnKey(wxKeyEvent& event) {
  const int key = event.GetKeyCode();
  const bool arrow = key == WXK_LEFT || key == WXK_UP || key == WXK_RIGHT || key == WXK_DOWN;
  if (event.GetEventType() == wxEVT_KEY_DOWN) {
    // A held key sends repeated key-down events. insert reports true just for the first of them,
    // so holding Right gives firstPress true, then false until OnKey erases the key on its
    // release.
    const bool first = m_keysDown.insert(key).second;
    OnKeyDown(key, first);
  } else {
    m_keysDown.erase(key);
    OnKeyUp(key);
  }
  // The arrows nudge here: passed on, the toolkit would move the keyboard focus to the
  // next window, and the rest of a held key and its release would go there.
  if (!arrow) event.Skip();
}

void CcvBase::OnKeyDown(int32_t key, bool firstPress) {
  switch (key) {
    case WXK_BACK:
    case WXK_DELETE:
      DeleteSelection();
      break;
    case WXK_LEFT:
      // The two numbers are a direction, with y growing downwards: Left is (-1, 0) and Up is (0,
      // -1).
      CcvTools().OnKeyNudge(*this, -1, 0, firstPress);
      break;
    case WXK_UP:
      CcvTools().OnKeyNudge(*this, 0, -1, firstPress);
      break;
    case WXK_RIGHT:
      CcvTools().OnKeyNudge(*this, 1, 0, firstPress);
      break;
    case WXK_DOWN:
      CcvTools().OnKeyNudge(*this, 0, 1, firstPress);
      break;
    default:
      break;
  }
}

void CcvBase::OnKeyUp(int32_t key) {
  if (key == WXK_LEFT || key == WXK_UP || key == WXK_RIGHT || key == WXK_DOWN)
    CcvTools().OnKeyUp(*this);
}

void CcvBase::OnEditingCommand(wxCommandEvent& event) {
  // A false result means the hooks did not take the command; Skip then lets the next handler have
  // it.
  if (!CcvTools().OnCommand(*this, event.GetId())) event.Skip();
}

void CcvBase::OnEditingUpdate(wxUpdateUIEvent& event) {
  if (!CcvTools().OnUpdateCommand(*this, event.GetId(), event)) event.Skip();
}

void CcvBase::EditVisual(CsvRoot* visual, int32_t part) {
  CcvTools().EditVisual(*this, visual, part);
}

void CcvBase::DeleteSelection() {
  CcvTools().DeleteSelection(*this);
}

void CcvBase::ResetTool() {
  CscSystem* system = GetSystem();
  if (!system) {
    CcvRoot::ResetTool();
    return;
  }
  // Modes 1 to 3 pass true to the hook, any other mode false. Without a system there is no mode to
  // ask for, and the base's reset, which passes false, is used.
  const int32_t mode = system->GetRunMode();
  CcvTools().ResetTool(*this, mode >= 1 && mode <= 3);
}

void CcvBase::Nudge(int32_t dx, int32_t dy, bool firstPress) {
  CcvTools().Nudge(*this, dx, dy, firstPress);
}

void CcvBase::EndNudge() {
  CcvTools().EndNudge(*this);
}

// --- Link lines -------------------------------------------------------------------------

bool CcvBase::GetLinkRect(RECT& rect, CsvRoot* a, CsvRoot* b) {
  // Cleared first, so the caller gets a zero rectangle along with false when either visual is not
  // in this view's list.
  rect = RECT{0, 0, 0, 0};
  CcdView* list = GetVisualList();
  CsvRootVisual* va = list ? list->ItemOfVisual(a) : nullptr;
  CsvRootVisual* vb = list ? list->ItemOfVisual(b) : nullptr;
  if (!va || !vb) return false;
  CdwLinkGeometry g;
  g.a = va->GetRect();
  g.b = vb->GetRect();
  // The position in the list decides which end counts as first: with a at index 2 and b at 5 this
  // is 1, the other way round 0.
  g.sourceFirst = list->FindItemIndex(va) < list->FindItemIndex(vb) ? 1 : 0;
  CdwLinkLine(g);
  RECT bounds;
  CdwArrowHeads(g.pointA, g.pointB, g.forward, g.backward, bounds);
  // One unit more than the drawer's own rectangle on every side.
  rect = RECT{bounds.left - 1, bounds.top - 1, bounds.right + 1, bounds.bottom + 1};
  return true;
}

void CcvBase::InvalidateVisualLink(CsvRoot* a, CsvRoot* b) {
  if (!IsVisible()) return;
  RECT r;
  if (GetLinkRect(r, a, b)) InvalidateLogicalRect(r, false);
}

void CcvBase::InvalidateLink(POINT a, POINT b) {
  POINT atA[3], atB[3];
  RECT bounds;
  CdwArrowHeads(a, b, atA, atB, bounds);
  // The same margin of one unit as in GetLinkRect, so both ways of repainting a line cover the
  // same area.
  InvalidateLogicalRect(RECT{bounds.left - 1, bounds.top - 1, bounds.right + 1, bounds.bottom + 1},
                        false);
}

void CcvBase::InvalidateMovement(CcvMoveDialog* dialog) {
  if (!dialog || !IsVisible()) return;
  const CsvMovementShape& shape = dialog->GetMovementShape();
  for (const RECT* r : {&shape.forwardRect, &shape.restRect, &shape.backRect})
    InvalidateLogicalRect(*r, false);
  // Integer division drops the half unit: edges 10 and 31 give 20.
  auto centre = [](const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; };
  InvalidateLink(centre(shape.backRect), centre(shape.restRect));
  InvalidateLink(centre(shape.restRect), centre(shape.forwardRect));
}

namespace {

// Lives on the stack of the function that starts the walk, which reads the result as soon as
// ForEachLinkOf returns.
struct PairWalk {
  CcvBase* view;
  CcdView* list;
  RECT* bounds;  // null: invalidate each pair; else their union
  bool any;
};

// Handles one link for both uses of PairWalk. A pair is passed over when either end has no visual
// in this list or is not shown, and the return value is 1 in that case too.
int32_t VisitPair(CsoObject* holder, CsoObject* target, int32_t, void* data) {
  auto* walk = static_cast<PairWalk*>(data);
  CsvRootVisual* va = holder ? walk->list->FindItem(holder) : nullptr;
  CsvRootVisual* vb = target ? walk->list->FindItem(target) : nullptr;
  if (!va || !vb || !va->IsLinkShown() || !vb->IsLinkShown()) return 1;
  if (!walk->bounds) {
    walk->view->InvalidateVisualLink(va, vb);
    return 1;
  }
  RECT r;
  if (walk->view->GetLinkRect(r, va, vb)) {
    RECT& u = *walk->bounds;
    // The first rectangle is copied, not joined, because the caller's rectangle starts at zero:
    // joining {50,60,90,80} with it would give {0,0,90,80} and stretch the result to the origin.
    u = walk->any ? RECT{std::min(u.left, r.left), std::min(u.top, r.top),
                         std::max(u.right, r.right), std::max(u.bottom, r.bottom)}
                  : r;
    walk->any = true;
  }
  return 1;
}

}  // namespace

// VisitPair answers with InvalidateVisualLink and not with InvalidateVisual, so the repaint of the
// links does not lead back into this method.
void CcvBase::OnVisualInvalidated(CsvRoot* visual) {
  CcdView* list = GetVisualList();
  if (!list || !visual || !IsVisible() || !visual->GetOwner()) return;
  CscSystem* system = GetSystem();
  if (!system) return;
  // Every link in which the visual's object is the holder or the target.
  PairWalk walk{this, list, nullptr, false};
  system->GetEntity().ForEachLinkOf(visual->GetOwner(), &VisitPair, &walk);
}

bool CcvBase::GetLinksBounds(RECT& rect, CsoObject* object) {
  rect = RECT{0, 0, 0, 0};
  CcdView* list = GetVisualList();
  CscSystem* system = GetSystem();
  if (!list || !system || !list->FindItem(object)) return false;
  PairWalk walk{this, list, &rect, false};
  system->GetEntity().ForEachLinkOf(object, &VisitPair, &walk);
  // False also when no link of the object has both ends shown; rect is then still zero.
  return walk.any && rect.right > rect.left && rect.bottom > rect.top;
}
