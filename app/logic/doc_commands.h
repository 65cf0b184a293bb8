#pragma once
// The document's run, mode, view and undo commands with their update rules: one table row
// per command id, each with its operation and the rule that enables, checks or names its
// menu item and tool bar button. Every rule first needs a system.
#include <cstdint>
#include <string>

class CWrenDoc;
class CcdWindowSelection;
class CsoObject;

struct CWrenCommandState {
  bool enabled = false;
  // -1 leaves the mark alone; 0 or 1 sets it (radio marks too).
  int check = -1;
  // The menu text when the rule gives one.
  bool hasText = false;
  std::u16string text;
};

// Runs the command on the document; false when the id is not one of these commands.
bool CWrenDocExecute(CWrenDoc& doc, int32_t id);
// The update rule; false when the id is not one of these commands.
bool CWrenDocUpdate(const CWrenDoc& doc, int32_t id, CWrenCommandState& state);
// The undo and redo texts for status line and tool tip: the command's message with
// " '<cause>'" appended when there is a cause; false for other ids or without a text.
bool CWrenDocGetCommandText(const CWrenDoc& doc, int32_t id, std::u16string& text);
// Empty when undo (redo) is not possible or nothing caused it.
std::u16string CWrenDocGetUndoCauseText(const CWrenDoc& doc);
std::u16string CWrenDocGetRedoCauseText(const CWrenDoc& doc);
// Creates the object of a creation code in the document's system, sends hint 50 with it
// and records one "create" step; the new object, or null when nothing was created. With a
// placement target (the shown view), the LEDs and button codes (71, 72) take a copy of the
// gallery's first item of their kind where the gallery has one.
CsoObject* CWrenDocCreateByCode(CWrenDoc& doc, int32_t code, CcdWindowSelection* target = nullptr);
// Sets the view mode (0 System, 1 Scene, 2 Connections) with its hint.
void CWrenDocSetViewMode(CWrenDoc& doc, int32_t mode);
// The board menu's choice: design mode with the link closed, the board object takes the
// board (every document follows), then the run mode the user was in starts again.
void CWrenDocSelectBoard(CWrenDoc& doc, int32_t boardId);
// Run mode 1 runs again; 0, 2 and 3 go to design; other values do nothing.
void CWrenDocRestoreRunOrDesign(CWrenDoc& doc, int32_t mode);

// Command ids of this table.
inline constexpr int32_t kCmdStart = 32938;
inline constexpr int32_t kCmdPause = 32937;
inline constexpr int32_t kCmdStop = 32935;
inline constexpr int32_t kCmdDesign = 32808;
inline constexpr int32_t kCmdRun = 32809;
inline constexpr int32_t kCmdCheck = 32810;
inline constexpr int32_t kCmdControl = 32811;
inline constexpr int32_t kCmdChooseMicrobit = 33107;
inline constexpr int32_t kCmdRemote = 33064;
inline constexpr int32_t kCmdDisplayScene = 32776;
inline constexpr int32_t kCmdDisplaySystem = 32777;
inline constexpr int32_t kCmdDisplayConnections = 32925;
inline constexpr int32_t kCmdUndo = 57643;
inline constexpr int32_t kCmdRedo = 57644;
inline constexpr int32_t kCmdReveal = 33092;
inline constexpr int32_t kCmdDeleteFromGallery = 33039;
inline constexpr int32_t kCmdThumbnail = 33084;
inline constexpr int32_t kCmdEditOptions = 32939;
// The board menu: one entry per row of the board table.
inline constexpr int32_t kCmdFirstBoardMenu = 51189;
inline constexpr int32_t kCmdLastBoardMenu = 51198;
