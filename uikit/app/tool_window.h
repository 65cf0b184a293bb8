#pragma once
// A tool window that a click does not activate: the window the user works in keeps the
// focus and its keys while the tool window is used with the mouse.
class wxTopLevelWindow;

void CaaKeepFocusAway(wxTopLevelWindow* window);
