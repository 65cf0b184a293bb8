#pragma once
// A window object standing in for a control of a dialog template: it makes its own window
// with the control's id, place and size, takes the control's place in the tab order and in
// its sizer, its font, tip, visibility and state, and the template's control goes.
#include <functional>

class wxWindow;

class CaaItemStandIn {
 public:
  virtual ~CaaItemStandIn() = default;
  // Takes the place of the control `id` of `dialog`; false (nothing changed) when there is
  // no such control or the window cannot be made.
  virtual bool SubclassItem(int id, wxWindow* dialog) = 0;
};

// The dialog's control `id`; null for a missing one or id -1.
wxWindow* CaaFindItem(wxWindow* dialog, int id);

// `create(item)` makes `self`'s window beside `item` (same parent and id); then `self` takes
// the item's place and the item is destroyed. False when `create` fails or `self` already
// has a window.
bool CaaTakeItemPlace(wxWindow* self, wxWindow* item, const std::function<bool(wxWindow*)>& create);
