/*
 * Turns a stretch of a dialog's child list into a block that is shown, hidden and moved as one.
 * Defining a group resets its record, then stores the bounds and the two ends of the stretch.
 * Later operations walk the dialog's present children between those ends through
 * CaaGroupForEachMember. Group moves all end in CaaGroupMoveTo, which shifts the members and the
 * stored rectangle by the same distance. A group must be defined before use, since without a first
 * member the walk visits nothing. The object form keeps one record and forwards to these functions
 * and to the dialog item helpers.
 */
#include "uikit/dialog/control_group.h"

#include <wx/bookctrl.h>
#include <wx/window.h>

#include "uikit/app/wx_text.h"
#include "uikit/dialog/dialog_items.h"
#include "uikit/dialog/item_place.h"
#include "uikit/dialog/saved_text.h"

namespace {

// The edge is one past the last pixel: x 10 and width 100 give 110, where wxRect::GetRight() would
// give 109.
int Right(const wxRect& r) { return r.x + r.width; }
int Bottom(const wxRect& r) { return r.y + r.height; }

bool Inside(const wxRect& inner, const wxRect& outer) {
  return inner.x >= outer.x && inner.y >= outer.y && Right(inner) <= Right(outer) &&
         Bottom(inner) <= Bottom(outer);
}

// All four edges must lie outside, so a control that shares even one edge with the group stays a
// member. A rectangle never strictly encloses itself, so a group of one control keeps that
// control.
bool StrictlyEncloses(const wxRect& outer, const wxRect& inner) {
  return outer.x < inner.x && outer.y < inner.y && Right(outer) > Right(inner) &&
         Bottom(outer) > Bottom(inner);
}

// Starts from a fresh record, so defining a group again drops its old members and hidden item and
// sets visible back to 1. Callers set the members after this call, which would clear them.
void Define(CaaGroupRecord& group, wxWindow* dialog, const wxRect& rect) {
  group = CaaGroupRecord{};
  group.window = dialog;
  group.rect = rect;
  group.homeX = group.targetX = rect.x;
  group.homeY = group.targetY = rect.y;
}

// The tab control's display area in the dialog's client coordinates: where its pages show.
wxRect DisplayArea(wxWindow* dialog, wxWindow* tab) {
  auto* book = dynamic_cast<wxBookCtrlBase*>(tab);
  wxWindow* page = book ? book->GetCurrentPage() : nullptr;
  // Without a current page the control's whole rectangle stands in, tabs included.
  if (!page) return tab->GetRect();
  // A page is a child of the book, so its own position is relative to the book; the way through
  // screen coordinates makes it relative to the dialog.
  wxRect area = page->GetScreenRect();
  area.SetPosition(dialog->ScreenToClient(area.GetPosition()));
  return area;
}

}  // namespace

void CaaGroupForEachMember(const CaaGroupRecord& group,
                           const std::function<void(wxWindow*, const wxRect&)>& fn) {
  if (!group.window || !group.firstMember) return;
  // Members are found among the dialog's present children, so a member that has gone since
  // the group was defined is never touched.
  const wxWindowList children = group.window->GetChildren();
  // Stays false when the first member is no longer among the children, and then nothing is
  // visited.
  bool inRun = false;
  for (wxWindow* child : children) {
    if (child == group.firstMember) inRun = true;
    if (!inRun) continue;
    const wxRect r = child->GetRect();
    if (!StrictlyEncloses(r, group.rect)) fn(child, r);
    if (child == group.lastMember) break;
  }
}

// Takes the bounds of every child from one control to the other, not only of the two named. A
// frame inside the run therefore widens the group to its own size and counts as a member.
void CaaGroupInit(CaaGroupRecord& group, wxWindow* dialog, int firstId, int lastId) {
  wxWindow* first = CaaFindItem(dialog, firstId);
  wxWindow* last = CaaFindItem(dialog, lastId);
  // Leaves a defined, empty group behind when the first control is not found.
  Define(group, dialog, wxRect());
  if (!first) return;
  wxRect bounds;
  if (first == last) {
    bounds = first->GetRect();
  } else {
    const wxWindowList& children = dialog->GetChildren();
    // The control met first in the child list becomes the first member. With children A, B, C and
    // the ids given as C, A, the loop meets A as `last` and swaps, so the run is A to C.
    for (wxWindow* child : children) {
      if (child == first) break;
      if (child == last) {
        std::swap(first, last);
        break;
      }
    }
    bool inRun = false;
    for (wxWindow* child : children) {
      if (child == first) {
        inRun = true;
        bounds = child->GetRect();
      } else if (inRun) {
        // Bounds of (10, 10) sized 50x20 and (10, 40) sized 80x20 become (10, 10) sized 80x50.
        bounds = CaaUnionRect(bounds, child->GetRect());
      }
      if (inRun && child == last) break;
    }
  }
  Define(group, dialog, bounds);
  group.firstMember = first;
  group.lastMember = last;
}

void CaaGroupInitRect(CaaGroupRecord& group, wxWindow* dialog, const wxRect& rect) {
  Define(group, dialog, rect);
  if (!dialog) return;
  for (wxWindow* child : dialog->GetChildren()) {
    if (!Inside(child->GetRect(), rect)) continue;
    // Only the two ends are kept, the first and the last child found inside. A frame drawn round
    // the rectangle that stands between them in the list is passed over by the walk.
    if (!group.firstMember) group.firstMember = child;
    group.lastMember = child;
  }
}

// With both ids the same the rectangle is the control's own, and since shared edges count as
// inside, a frame becomes a member together with the controls it surrounds.
void CaaGroupInitFrame(CaaGroupRecord& group, wxWindow* dialog, int id1, int id2) {
  CaaGroupInitRect(group, dialog,
                   CaaUnionRect(XcGetDlgItemRect(dialog, id1), XcGetDlgItemRect(dialog, id2)));
}

void CaaGroupShow(CaaGroupRecord& group, bool show) {
  group.visible = show;
  CaaGroupForEachMember(group, [&](wxWindow* member, const wxRect&) {
    // XcShowWindow instead of wxWindow::Show, because hiding must also blank the member's text.
    // The hidden item gets false whichever way the group goes.
    XcShowWindow(member, member == group.hiddenItem ? false : show);
  });
}

// Moves by difference: a group at (10, 20) sent to (110, 20) shifts by 100 and 0, so a member at
// (15, 30) lands on (115, 30). The target is recorded even when the group already stands there.
void CaaGroupMoveTo(CaaGroupRecord& group, int x, int y) {
  group.targetX = x;
  group.targetY = y;
  const int dx = x - group.rect.x;
  const int dy = y - group.rect.y;
  if (dx == 0 && dy == 0) return;
  CaaGroupForEachMember(group, [&](wxWindow* member, const wxRect& r) {
    member->Move(r.x + dx, r.y + dy);
  });
  // Only after the walk, which tests each child against the rectangle where the group still
  // stands; shifted earlier, it could let an enclosing frame pass for a member.
  group.rect.Offset(dx, dy);
}

void CaaGroupMoveHome(CaaGroupRecord& group) { CaaGroupMoveTo(group, group.homeX, group.homeY); }

void CaaGroupMoveToItem(CaaGroupRecord& group, int id) {
  if (id == 0) {
    CaaGroupMoveHome(group);
    return;
  }
  const wxRect r = XcGetDlgItemRect(group.window, id);
  CaaGroupMoveTo(group, r.x, r.y);
}

void CaaGroupMoveRelative(CaaGroupRecord& group, int anchorId, int refId) {
  if (anchorId == 0 || refId == 0) {
    CaaGroupMoveHome(group);
    return;
  }
  const wxRect anchor = XcGetDlgItemRect(group.window, anchorId);
  const wxRect reference = XcGetDlgItemRect(group.window, refId);
  // Keeps the group's distance from the reference: with the group at x 50, the reference at 40 and
  // the anchor at 200, the new x is 200 + 50 - 40 = 210, again 10 to the right.
  CaaGroupMoveTo(group, anchor.x + group.rect.x - reference.x,
                 anchor.y + group.rect.y - reference.y);
}

void CaaGroupCentreInTab(CaaGroupRecord& group, int tabId) {
  wxWindow* tab = tabId != 0 ? CaaFindItem(group.window, tabId) : nullptr;
  if (!tab) {
    CaaGroupMoveHome(group);
    return;
  }
  const wxRect area = DisplayArea(group.window, tab);
  const int spareWidth = area.width - group.rect.width;
  const int spareHeight = area.height - group.rect.height;
  // Each direction is decided by itself. An area at x 10, 300 wide, and a group 200 wide leave 100
  // spare, so x becomes 60; an odd spare of 31 is halved to 15.
  CaaGroupMoveTo(group, spareWidth >= 1 ? area.x + spareWidth / 2 : area.x,
                 spareHeight >= 1 ? area.y + spareHeight / 2 : area.y);
}

void CaaGroupForgetTexts(CaaGroupRecord& group) {
  CaaGroupForEachMember(group, [](wxWindow* member, const wxRect&) { XcDiscardSavedText(member); });
}

void CaaGroup::Init(wxWindow* dialog, int firstId, int lastId) {
  CaaGroupInit(m_group, dialog, firstId, lastId);
}

void CaaGroup::InitRect(wxWindow* dialog, const wxRect& rect) {
  CaaGroupInitRect(m_group, dialog, rect);
}

void CaaGroup::InitFrame(wxWindow* dialog, int id1, int id2) {
  CaaGroupInitFrame(m_group, dialog, id1, id2);
}

void CaaGroup::Show(bool show) { CaaGroupShow(m_group, show); }

// Changes state as well as answering: the control found replaces the earlier hidden item, and an
// id that finds nothing clears it. The control's visibility changes only at the next Show.
wxWindow* CaaGroup::GetItem(int id) {
  m_group.hiddenItem = CaaFindItem(m_group.window, id);
  return m_group.hiddenItem;
}

// When showing, the move comes first so that the members appear in their new place. Hiding sends
// the group home, so a later plain Show finds it there.
void CaaGroup::ShowAtItem(int id, bool show) {
  if (show)
    CaaGroupMoveToItem(m_group, id);
  else
    CaaGroupMoveHome(m_group);
  CaaGroupShow(m_group, show);
}

void CaaGroup::ForgetTexts() { CaaGroupForgetTexts(m_group); }

void CaaGroup::MoveTo(int x, int y) { CaaGroupMoveTo(m_group, x, y); }

void CaaGroup::MoveToPoint(const wxPoint* point) {
  if (point)
    CaaGroupMoveTo(m_group, point->x, point->y);
  else
    CaaGroupMoveHome(m_group);
}

void CaaGroup::MoveToItem(int id) { CaaGroupMoveToItem(m_group, id); }

void CaaGroup::MoveRelative(int anchorId, int refId) {
  CaaGroupMoveRelative(m_group, anchorId, refId);
}

void CaaGroup::CentreInTab(int tabId) { CaaGroupCentreInTab(m_group, tabId); }

// Only the record is reset; the controls stay where they are, shown or hidden as before.
void CxcGroup::Clear() { m_group = CaaGroupRecord{}; }

// The text and placement helpers are the dialog items' own, under the group's names.

void CaaGroup::SetItemText(wxWindow* window, const wxString& text) {
  XcSetWindowText(window, text);
}

void CaaGroup::SetWindowText(wxWindow* window, const wxString& text) {
  XcSetWindowText(window, text);
}

// The id is looked up in the group's dialog, so the group must be defined first, but the control
// need not be a member.
void CaaGroup::SetItemTextId(int id, uint32_t stringId) {
  XcSetDlgItemTextId(m_group.window, id, stringId);
}

void CaaGroup::SetWindowTextId(wxWindow* window, uint32_t stringId) {
  XcSetWindowTextId(window, stringId);
}

void CaaGroup::GetText(wxWindow* window, char16_t* buffer, int size) {
  XcGetWindowText(window, buffer, size);
}

void CaaGroup::GetItemText(int id, CxxTString& text) {
  text = CaaFromWx(XcGetDlgItemText(m_group.window, id));
}

void CaaGroup::GetItemText(int id, wxString& text) { text = XcGetDlgItemText(m_group.window, id); }

void CaaGroup::GetItemText(int id, char16_t* buffer, int size) {
  XcGetDlgItemTextBuf(m_group.window, id, buffer, size);
}

void CaaGroup::GetWindowText(wxWindow* window, wxString& text) { text = XcGetWindowText(window); }

void CaaGroup::GetWindowText(wxWindow* window, char16_t* buffer, int size) {
  XcGetWindowText(window, buffer, size);
}

int CaaGroup::GetTextLength(wxWindow* window) { return XcGetWindowTextLength(window); }

int CaaGroup::GetItemTextLength(int id) { return XcGetDlgItemTextLength(m_group.window, id); }

int CaaGroup::GetWindowTextLength(wxWindow* window) { return XcGetWindowTextLength(window); }

bool CaaGroup::HasSavedText(wxWindow* window) { return XcHasSavedText(window); }

// Acts on this window alone: the group's hidden item and its visible flag play no part.
void CaaGroup::ShowItem(wxWindow* window, bool show) { XcShowWindow(window, show); }

void CaaGroup::ShowDlgItem(wxWindow* dialog, int id, bool show) { XcShowDlgItem(dialog, id, show); }

void CaaGroup::ForgetSavedText(wxWindow* window) { XcDiscardSavedText(window); }

void CaaGroup::ForgetItemSavedText(wxWindow* dialog, int id) {
  XcDiscardDlgItemSavedText(dialog, id);
}

void CaaGroup::ForgetChildTexts(wxWindow* parent) { XcDiscardAllSavedTexts(parent); }

void CaaGroup::ForEachChild(wxWindow* parent, void (*fn)(wxWindow*, int), int userValue) {
  XcForEachChild(parent, fn, userValue);
}

wxRect CaaGroup::GetWindowRectInParent(wxWindow* window) { return XcGetWindowRectInParent(window); }

wxRect CaaGroup::GetItemRectIn(wxWindow* dialog, int id) { return XcGetDlgItemRect(dialog, id); }

wxRect CaaGroup::GetItemRect(int id) { return XcGetDlgItemRect(m_group.window, id); }

// This and the single-control moves below leave the group's rectangle as it is. A member moved
// this way is carried on from its new place by later group moves.
void CaaGroup::MoveWindowTo(wxWindow* window, const wxPoint& point) {
  XcMoveWindow(window, point.x, point.y);
}

void CaaGroup::MoveDlgItemTo(wxWindow* dialog, int id, const wxPoint& point) {
  XcMoveDlgItem(dialog, id, point.x, point.y);
}

void CaaGroup::OffsetWindow(wxWindow* window, int dx, int dy) { XcOffsetWindow(window, dx, dy); }

void CaaGroup::MoveDlgItemToItem(wxWindow* dialog, int id, int refId) {
  XcPlaceDlgItem(dialog, id, refId);
}

bool CaaGroup::IsVisibleStyle(wxWindow* window) { return XcIsWindowVisible(window); }
