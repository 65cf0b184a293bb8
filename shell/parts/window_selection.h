#pragma once
// The selection operations of a window that duplicating and creating from the gallery
// use on the window the user works in. The views implement it; without a window
// (null) nothing is selected.
class CsoObject;

class CcdWindowSelection {
 public:
  virtual ~CcdWindowSelection() = default;
  virtual void DeselectAll() = 0;
  // Selects the object's visual in the window, adding to the selection when asked.
  virtual void SelectObject(CsoObject* object, bool add) = 0;
};
