#pragma once
// What the mouse tools and the editing operations do in the editable views. The views route
// their mouse and key messages here and call here for the editing operations; the tools
// install the real implementation, and with nothing installed every call does the harmless
// default (nothing happens, nothing is handled).
#include <cstdint>

#include "platform/gdi/gdi_types.h"

class CcvBase;
class CdwRoot;
class CcvRoot;
class CsvRoot;
class wxUpdateUIEvent;

// The mouse messages a view passes to the current tool.
enum class CcvMouse : int32_t {
  kMove,
  kLeftDown,
  kLeftUp,
  kLeftDouble,
  kRightDown,
  kRightUp,
  kRightDouble,
};

// Key-state flags of a mouse message.
enum CcvMouseFlags : uint32_t {
  kCcvMkLButton = 0x0001,
  kCcvMkRButton = 0x0002,
  kCcvMkShift = 0x0004,
  kCcvMkControl = 0x0008,
  kCcvMkMButton = 0x0010,
};

class CcvToolHooks {
 public:
  virtual ~CcvToolHooks() = default;

  // The select tool (design) or the run tool (run modes) becomes current and saved; `runTool`
  // chooses which.
  virtual void ResetTool(CcvRoot& view, bool runTool) {}
  // Command 32940 and its check mark.
  virtual void OnSelectTool(CcvRoot& view) {}
  virtual bool IsSelectToolCurrent() const { return false; }

  // Draws the select tool's rubber band or link line over the view's screen layer.
  virtual void DrawFeedback(CcvRoot& view, CdwRoot& drawer) {}
  // Mouse messages (client device point) and the arrow keys, for the current tool.
  virtual void OnMouse(CcvBase& view, CcvMouse message, uint32_t flags, POINT point) {}
  virtual void OnKeyNudge(CcvBase& view, int32_t dx, int32_t dy, bool firstPress) {}
  virtual void OnKeyUp(CcvBase& view) {}

  // The editing operations of the editable views.
  virtual void EditVisual(CcvBase& view, CsvRoot* visual, int32_t part) {}
  virtual void DeleteSelection(CcvBase& view) {}
  virtual void Nudge(CcvBase& view, int32_t dx, int32_t dy, bool firstPress) {}
  virtual void EndNudge(CcvBase& view) {}
  // The Connections view's menus: the port menu of a pressed visual, the board menu at the
  // board area (device rectangle of the view).
  virtual bool OpenPortMenu(CcvBase& view, CsvRoot* pressed) { return false; }
  virtual void OpenBoardMenu(CcvBase& view, const RECT& anchor) {}
  // Commands of the editable views that editing owns (create, properties, link, gallery,
  // module menu ...): true when handled.
  virtual bool OnCommand(CcvBase& view, int32_t id) { return false; }
  virtual bool OnUpdateCommand(CcvBase& view, int32_t id, wxUpdateUIEvent& event) {
    return false;
  }
};

CcvToolHooks& CcvTools();
// Not owned; null restores the defaults. Answers the hooks installed before.
CcvToolHooks* CcvSetToolHooks(CcvToolHooks* hooks);
// Whether one is installed (the start-up test asks; the defaults stay as they are).
bool CcvToolsInstalled();
