#pragma once
// The main frame's menu bar and accelerators.
#include <cstdint>

class wxMenuBar;
class wxAcceleratorTable;

// One row per menu entry in order: a row with a title opens the next menu; id 0 is a
// separator.
struct CWrenMenuRow {
  const char* title;
  int32_t id;
  const char* text;
};

struct CWrenAccelRow {
  int flags;  // wxAcceleratorEntryFlags
  int key;
  int32_t id;
};

// The recent-file slots of the File menu.
inline constexpr int32_t kCmdRecentFirst = 57616;
inline constexpr int32_t kCmdRecentLast = 57619;
// The first command of the Construction menu, by which the menu is found.
inline constexpr int32_t kCmdEditPictures = 32996;

wxMenuBar* CWrenBuildMenuBar();
// Every accelerator but Space, which the frame handles itself so that a text field keeps
// its spaces.
wxAcceleratorTable CWrenBuildAccelerators();
int CWrenMenuRowCount();
const CWrenMenuRow* CWrenMenuRows();
int CWrenAccelRowCount();
const CWrenAccelRow* CWrenAccelRows();
// A key that the accelerator table gives another command than the menu item whose text
// shows it (Ctrl+N: the chooser, while "New" shows Ctrl+N): the table's command, else 0.
// The table wins, as it does before menus on the original desktop.
int32_t CWrenTableCommandForKey(int flags, int key);
