#pragma once
// The mouse tools: what the mouse and the arrow keys do in the editable views. Three
// tools exist for the life of the program, each one static instance: the select tool
// (Design mode editing), the run tool (pressing on-screen inputs during a run) and the
// placing tool (carrying objects just created until they are dropped). The views hand
// every mouse message and arrow key to `CcvTool::Current`.
#include <cstdint>
#include <vector>

#include "platform/gdi/gdi_types.h"

class CcvToolView;
class CsvRootVisual;
class CsoObject;

// Key state flags of a mouse message.
inline constexpr uint32_t kMkLButton = 0x0001;
inline constexpr uint32_t kMkRButton = 0x0002;
inline constexpr uint32_t kMkShift = 0x0004;
inline constexpr uint32_t kMkControl = 0x0008;

// The program's cursors: carrying new objects, pointing at an input that a click presses,
// and pointing at a device that a click adds to the selected module's sentence.
inline constexpr int32_t kCursorPlace = 173;
inline constexpr int32_t kCursorPress = 174;
inline constexpr int32_t kCursorAdd = 175;

enum CcvToolId : int32_t { kToolSelect = 0, kToolRun = 1, kToolPlace = 2, kToolPlain = 4 };

struct CcvToolEvent {
  int32_t toolId = kToolPlain;
  POINT point{0, 0};  // client device units
  uint32_t flags = 0;
  CcvToolView* view = nullptr;
  POINT logical{0, 0};
  CsvRootVisual* visual = nullptr;    // under the point
  CsvRootVisual* linkSecond = nullptr;  // ends of the link line under the point
  CsvRootVisual* linkFirst = nullptr;
  uint8_t linkFlag = 0;
  int32_t part = 0;
  uint32_t time = 0;
};

class CcvTool {
 public:
  enum Record : int32_t {
    kLeftDown,
    kLeftUp,
    kLeftDouble,
    kRightDown,
    kRightUp,
    kRightDouble,
    kPrevious,
    kMove,
    kRecordCount,
  };

  explicit CcvTool(int32_t id = kToolPlain);
  virtual ~CcvTool();
  CcvTool(const CcvTool&) = delete;
  CcvTool& operator=(const CcvTool&) = delete;

  virtual void OnLButtonDown(CcvToolView& view, uint32_t flags, POINT point);
  virtual void OnLButtonDblClk(CcvToolView& view, uint32_t flags, POINT point);
  virtual void OnLButtonUp(CcvToolView& view, uint32_t flags, POINT point);
  virtual void OnRButtonDown(CcvToolView& view, uint32_t flags, POINT point);
  virtual void OnRButtonDblClk(CcvToolView& view, uint32_t flags, POINT point);
  virtual void OnRButtonUp(CcvToolView& view, uint32_t flags, POINT point);
  virtual void OnMouseMove(CcvToolView& view, uint32_t flags, POINT point);
  virtual void Cancel();
  virtual void ReleaseCapture();
  virtual void OnKeyNudge(CcvToolView& view, int32_t dx, int32_t dy, bool firstPress);
  virtual void OnKeyUp(CcvToolView& view) {}

  int32_t GetId() const { return m_id; }
  const CcvToolEvent& GetRecord(int32_t kind) const { return m_records[kind]; }
  // The current move's logical point (the Connections view reads it in its hooks).
  POINT GetCurrentPoint() const { return m_records[kMove].logical; }
  const CcvToolEvent& GetPressed() const { return m_records[kLeftDown]; }
  // The view that holds the mouse for this tool (the placing tool's carrying view).
  CcvToolView* GetCaptureView() const { return m_captureView; }

  static CcvTool* Find(int32_t id);
  static CcvTool* Current;
  static CcvTool* Saved;
  static std::vector<CcvTool*>& List();
  // Makes a tool current (and saved); restores the saved one.
  static void MakeCurrent(int32_t id, bool saved);
  static void RestoreSaved() { Current = Saved; }
  // The three program tools, made on first use in their order.
  static void CreateProgramTools();

 protected:
  // Fills the record of the kind; with `hits`, the link line and visual under the point.
  void RecordEvent(int32_t kind, CcvToolView& view, uint32_t flags, POINT point, bool hits);
  void RecordMove(CcvToolView& view, uint32_t flags, POINT point);
  void KeepAsPrevious(int32_t kind) { m_records[kPrevious] = m_records[kind]; }
  // Offers the press to the view first; true when the view took it. The capture the view
  // took then is this tool's, so that the release goes back to the view.
  bool PressTakenByView(CcvToolView& view);
  CcvToolEvent& Rec(int32_t kind) { return m_records[kind]; }

  CcvToolView* m_captureView = nullptr;

 private:
  int32_t m_id;
  CcvToolEvent m_records[kRecordCount];
};

class CcvToolSelect final : public CcvTool {
 public:
  CcvToolSelect() : CcvTool(kToolSelect) {}
  void OnLButtonDown(CcvToolView& view, uint32_t flags, POINT point) override;
  void OnLButtonDblClk(CcvToolView& view, uint32_t flags, POINT point) override;
  void OnLButtonUp(CcvToolView& view, uint32_t flags, POINT point) override;
  void OnMouseMove(CcvToolView& view, uint32_t flags, POINT point) override;
  void OnKeyNudge(CcvToolView& view, int32_t dx, int32_t dy, bool firstPress) override;
  void OnKeyUp(CcvToolView& view) override;
  void OnHandleClick(CcvToolView& view);
  void OnTargetClick(CcvToolView& view);
  bool IsMoved() const { return m_moved != 0; }

  // The link mode of a module handle: 12 mode 1, 13 mode 2, 15 mode 3 (only for a current
  // sentence of kind 1 to 3); 0 for others.
  static int32_t LinkModeForHandle(CsvRootVisual* visual, int32_t handle);
  static void SetLinkModeForHandle(CcvToolView& view, CsvRootVisual* visual, int32_t handle);
  static bool IsHandleLinkActive(CcvToolView& view, CsvRootVisual* visual, int32_t handle);
  // Whether a click on the visual's part adds its object to the single selected module's
  // current sentence in the view's link mode.
  static bool ClickAdds(CcvToolView& view, CsvRootVisual* visual, int32_t part);

 private:
  // Records the event with its hits; a link line counts only where no visual is hit.
  void RecordHits(int32_t kind, CcvToolView& view, uint32_t flags, POINT point);
  void Drag(CcvToolView& view);
  void TrackLink(CcvToolView& view);
  void CommitDrag(CcvToolView& view);
  void ClickLink(CcvToolView& view, CsvRootVisual* a, CsvRootVisual* b);
  void DropLink(CcvToolView& view);
  void DropLinkOnNothing(CcvToolView& view);
  void DropOnModuleHandle(CcvToolView& view, CsvRootVisual* pressed, CsvRootVisual* target);
  void ModuleClick(CcvToolView& view, CsvRootVisual* module, CsvRootVisual* clicked);
  bool IsMovePart(const CcvToolEvent& e) const;
  void EndClick(CcvToolView& view);

  int32_t m_moved = 0;
};

class CcvToolRun final : public CcvTool {
 public:
  CcvToolRun() : CcvTool(kToolRun) {}
  void OnLButtonDown(CcvToolView& view, uint32_t flags, POINT point) override;
  void OnLButtonUp(CcvToolView& view, uint32_t flags, POINT point) override;
  void OnMouseMove(CcvToolView& view, uint32_t flags, POINT point) override;
  // The cursor over a visual in the run modes: 174 over an input a click presses.
  static int32_t CursorFor(const CsvRootVisual* visual);
};

class CcvToolBarCreate final : public CcvTool {
 public:
  CcvToolBarCreate() : CcvTool(kToolPlace) {}
  // Starts carrying the object (or the selection) with the creation code.
  bool Begin(CcvToolView& view, CsoObject* object, int32_t code);
  void OnLButtonUp(CcvToolView& view, uint32_t flags, POINT point) override;
  void OnMouseMove(CcvToolView& view, uint32_t flags, POINT point) override;
  int32_t GetCode() const { return m_code; }

 private:
  int32_t m_code = 0;
};
