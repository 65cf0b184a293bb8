#pragma once
// Top-level windows as a tree of owners: finding one by the name of its class, and closing
// a window after every window it owns, deepest first. A window counts as gone once it is
// being destroyed (a closed frame is deleted only at the next idle time).
#include <string>

class wxWindow;

// The class name of the window object ("CMainFrame"), namespaces included.
std::string CaaWindowClassName(const wxWindow& window);
// Whether the window is still on the screen's list: a top-level window or a child of one,
// not being destroyed. Safe to ask of a window already deleted.
bool CaaWindowExists(const wxWindow* window);
// Closes every top-level window `window` owns, each after the windows it owns; true.
bool CaaCloseOwnedWindows(wxWindow* window);
// True at once when the window does not exist; else closes what it owns, then the window;
// true when it is gone afterwards (a window that refuses to close is not).
bool CaaCloseWindowTree(wxWindow* window);
