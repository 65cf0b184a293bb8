#pragma once
// A run of neighbouring controls of one dialog, shown, hidden and moved as one block while
// the controls keep their places relative to each other: the sentence and condition dialogs
// swap the controls of one kind for another's this way. The members are the dialog's
// children from the first member to the last in tab order (the toolkit's z-order), except a
// window that strictly encloses the group (a frame drawn round it). Hiding blanks the
// members' texts through saved_text.h, so a hidden label or button keeps no mnemonic.
//
// The group record and the plain functions over it do the work; CaaGroup is their object
// form, CxcGroup the same under the framework's names.
#include <wx/gdicmn.h>
#include <wx/string.h>

#include <cstdint>
#include <functional>

#include "base/text/tstring.h"

class wxWindow;

struct CaaGroupRecord {
  wxWindow* window = nullptr;
  // The top-left of the group when it was defined; moves never change it.
  int homeX = 0;
  int homeY = 0;
  // In the dialog's client coordinates, following the group as it moves.
  wxRect rect;
  wxWindow* firstMember = nullptr;
  wxWindow* lastMember = nullptr;
  // A member that showing the group keeps hidden.
  wxWindow* hiddenItem = nullptr;
  int targetX = 0;
  int targetY = 0;
  int visible = 1;
};

// Members from control `firstId` to control `lastId` (either order), the group their bounds.
void CaaGroupInit(CaaGroupRecord& group, wxWindow* dialog, int firstId, int lastId);
// Members: the controls lying wholly inside `rect`, edges included.
void CaaGroupInitRect(CaaGroupRecord& group, wxWindow* dialog, const wxRect& rect);
// The union of the two controls' rectangles (an id -1 adds nothing), then as InitRect.
void CaaGroupInitFrame(CaaGroupRecord& group, wxWindow* dialog, int id1, int id2);
void CaaGroupShow(CaaGroupRecord& group, bool show);
void CaaGroupMoveTo(CaaGroupRecord& group, int x, int y);
void CaaGroupMoveHome(CaaGroupRecord& group);
// 0: home; -1: (0, 0); else the control's top-left.
void CaaGroupMoveToItem(CaaGroupRecord& group, int id);
// Both non-zero: to stand to control `anchorId` as the group now stands to `refId`;
// otherwise home.
void CaaGroupMoveRelative(CaaGroupRecord& group, int anchorId, int refId);
// 0: home; else centred in the display area of the tab control `tabId`, or at its left or
// top edge when the group does not fit.
void CaaGroupCentreInTab(CaaGroupRecord& group, int tabId);
void CaaGroupForgetTexts(CaaGroupRecord& group);
// `fn` for each member with its rectangle in the dialog's client coordinates.
void CaaGroupForEachMember(const CaaGroupRecord& group,
                           const std::function<void(wxWindow*, const wxRect&)>& fn);

class CaaGroup {
 public:
  CaaGroup() = default;
  virtual ~CaaGroup() = default;

  void Init(wxWindow* dialog, int firstId, int lastId);
  void InitRect(wxWindow* dialog, const wxRect& rect);
  void InitFrame(wxWindow* dialog, int id1, int id2);
  void InitFrame(wxWindow* dialog, int id) { InitFrame(dialog, id, id); }

  void Show(bool show);
  // The dialog's control `id`, which showing the group keeps hidden from now on.
  wxWindow* GetItem(int id);
  // Show: moved to the control's top-left and shown; else moved home and hidden.
  void ShowAtItem(int id, bool show);
  // Drops the members' saved texts without putting them back.
  void ForgetTexts();

  void MoveTo(int x, int y);
  // Null: home.
  void MoveToPoint(const wxPoint* point);
  void MoveToItem(int id);
  void MoveRelative(int anchorId, int refId);
  void CentreInTab(int tabId);

  const CaaGroupRecord& Record() const { return m_group; }
  wxWindow* GetDialog() const { return m_group.window; }

  // Texts that keep to the saved-text scheme of hidden controls (saved_text.h).
  static void SetItemText(wxWindow* window, const wxString& text);
  static void SetWindowText(wxWindow* window, const wxString& text);
  // A string of the string table; a missing one sets the empty text.
  void SetItemTextId(int id, uint32_t stringId);
  static void SetWindowTextId(wxWindow* window, uint32_t stringId);
  // At most size - 1 characters and a terminator.
  static void GetText(wxWindow* window, char16_t* buffer, int size);
  void GetItemText(int id, CxxTString& text);
  void GetItemText(int id, wxString& text);
  void GetItemText(int id, char16_t* buffer, int size);
  static void GetWindowText(wxWindow* window, wxString& text);
  static void GetWindowText(wxWindow* window, char16_t* buffer, int size);
  static int GetTextLength(wxWindow* window);
  int GetItemTextLength(int id);
  static int GetWindowTextLength(wxWindow* window);
  static bool HasSavedText(wxWindow* window);
  static void ShowItem(wxWindow* window, bool show);
  static void ShowDlgItem(wxWindow* dialog, int id, bool show);
  static void ForgetSavedText(wxWindow* window);
  static void ForgetItemSavedText(wxWindow* dialog, int id);
  static void ForgetChildTexts(wxWindow* parent);
  static void ForEachChild(wxWindow* parent, void (*fn)(wxWindow*, int), int userValue);

  // Places in the parent's (or dialog's) client coordinates; moves keep the size.
  static wxRect GetWindowRectInParent(wxWindow* window);
  static wxRect GetItemRectIn(wxWindow* dialog, int id);
  wxRect GetItemRect(int id);
  static void MoveWindowTo(wxWindow* window, const wxPoint& point);
  static void MoveDlgItemTo(wxWindow* dialog, int id, const wxPoint& point);
  static void OffsetWindow(wxWindow* window, int dx, int dy);
  static void MoveDlgItemToItem(wxWindow* dialog, int id, int refId);
  static bool IsVisibleStyle(wxWindow* window);

 protected:
  CaaGroupRecord m_group;
};

// The group under the framework's names.
class CxcGroup : public CaaGroup {
 public:
  void Attach(wxWindow* dialog, int firstId, int lastId) { Init(dialog, firstId, lastId); }
  void AttachRect(wxWindow* dialog, const wxRect& rect) { InitRect(dialog, rect); }
  // One control: both ids the same.
  void AttachItems(wxWindow* dialog, int id1, int id2) { InitFrame(dialog, id1, id2); }
  void SetHiddenItem(int id) { GetItem(id); }
  // Null: home.
  void MoveTo(const wxPoint* point) { MoveToPoint(point); }
  using CaaGroup::MoveTo;
  void ClearSavedTexts() { ForgetTexts(); }
  void ForEachMember(const std::function<void(wxWindow*, const wxRect&)>& fn) const {
    CaaGroupForEachMember(m_group, fn);
  }
  // Back to the state of a new group.
  void Clear();
};
