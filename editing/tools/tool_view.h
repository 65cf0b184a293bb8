#pragma once
// What the mouse tools ask of the editable view they work in. The view gives a handful of
// window primitives (coordinates, hit tests, capture, cursor, invalidation); everything the
// tools and the edit commands do to the model through the view (selecting, moving,
// committing, nudging, deleting, creating, linking, ordering, duplicating) is here, once,
// so that a headless test drives the same code a window does.
#include <cstdint>

#include "drawing/visuals/visual_base.h"
#include "platform/gdi/gdi_types.h"

class CcdView;
class CcdWindowSelection;
class CcvTool;
class CscSystem;
class CsoObject;
class CsvRootVisual;

// The rubber band (mode 1, rectangle a) or the link line (mode 2, from a to b) that the
// select tool draws while dragging; mode 0 draws nothing.
struct CcvDragFeedback {
  RECT a{0, 0, 0, 0};
  RECT b{0, 0, 0, 0};
  int32_t mode = 0;
};

// Update hints the editing sends.
inline constexpr int32_t kHintLinksGrew = 23;
inline constexpr int32_t kHintLinksShrank = 24;
inline constexpr int32_t kHintModuleText = 19;
inline constexpr int32_t kHintDragEnded = 27;
inline constexpr int32_t kHintPlacing = 48;
inline constexpr int32_t kHintShowObject = 50;
// Undo causes.
inline constexpr int32_t kCauseCreate = 141;
inline constexpr int32_t kCauseFront = 150;
inline constexpr int32_t kCauseBack = 151;
inline constexpr int32_t kCauseDuplicate = 152;
inline constexpr int32_t kCauseMove = 153;
// Nudge part code when no nudge is active.
inline constexpr int32_t kNudgeIdle = 16;
// Message of a full condition pair.
inline constexpr uint32_t kMsgOnlyTwoInputs = 63101;

class CcvToolView {
 public:
  CcvToolView();
  virtual ~CcvToolView();
  CcvToolView(const CcvToolView&) = delete;
  CcvToolView& operator=(const CcvToolView&) = delete;

  // --- Primitives of the window -------------------------------------------------------
  // The content view shown (none without a system) and the document's active system.
  virtual CcdView* GetVisualList() = 0;
  virtual CscSystem* GetSystem() = 0;
  // The window and document handed to the edit controller as anchor and document.
  virtual void* GetWindowHandle() = 0;
  virtual void* GetDocumentHandle() = 0;
  // The sender of the hints this view sends about itself (the document skips it).
  virtual const void* GetSender() { return GetWindowHandle(); }
  virtual POINT DPtoLP(POINT device) = 0;
  virtual POINT LPtoDP(POINT logical) = 0;
  virtual CsvRootVisual* HitTestVisuals(POINT device, POINT& logical, int32_t* part) = 0;
  // The first end of the link line under the point; `second` gets the other end.
  virtual CsvRootVisual* HitTestLinks(POINT device, POINT& logical, CsvRootVisual** second,
                                      int32_t* flag) = 0;
  // The part rectangle of a visual's handle, in logical units.
  virtual RECT GetPartRect(CsvRootVisual* visual, int32_t code) = 0;
  virtual void InvalidateLogicalRect(const RECT& rect) = 0;
  virtual void InvalidateAll() = 0;
  virtual void UpdateWindowNow() = 0;
  virtual void SetCapture() = 0;
  virtual void ReleaseCapture() = 0;
  virtual bool HasCapture() = 0;
  // Cursor ids: the system ids of the visuals' handles and the program's 173 and 174.
  virtual void SetCursor(int32_t id) = 0;
  // The mouse pointer in client coordinates; false when it lies outside the client area.
  virtual bool GetCursorClient(POINT& point) = 0;
  virtual void SetCursorClient(POINT point) = 0;
  virtual bool IsClientPoint(POINT point) = 0;
  // Whether this view's window is the one under a client point (a drop point may lie over
  // another window).
  virtual bool IsOwnWindowAt(POINT point) = 0;
  virtual bool IsActiveView() = 0;

  // --- Hooks a derived view takes events with (true ends the tool's handling) ---------
  virtual bool ToolButtonDown(CcvTool& tool) { return false; }
  virtual bool ToolDoubleClick(CcvTool& tool) { return false; }
  virtual bool ToolButtonUp(CcvTool& tool) { return false; }
  virtual bool ToolMouseMove(CcvTool& tool) { return false; }

  // --- Selection and invalidation --------------------------------------------------------
  virtual void InvalidateVisual(CsvRoot* visual, bool unselect);
  void RepaintSelection();
  virtual void Select(CsvRoot* visual, bool add);
  void SelectObject(CsoObject* object, bool add);
  void SelectVisual(CsvRoot* visual, bool add);
  void SelectInRect(const RECT& rect, bool add);
  void SelectLinked(CsoObject* object, bool add);
  virtual void DeselectVisual(CsvRoot* visual);
  void ClearSelectionAndLinkMode();
  CsvRootVisual* FindVisual(const CsoObject* object);

  // --- Moving ------------------------------------------------------------------------------
  virtual void MoveSelection(POINT point, POINT reference, int32_t code);
  // Every selected visual commits its rectangle; hint 27 with this view.
  void CommitRects();
  virtual void CommitMove();
  void Nudge(int32_t dx, int32_t dy, bool firstPress);
  void EndNudge();
  int32_t GetNudgeCode() const { return m_nudgeCode; }

  // --- Editing commands ----------------------------------------------------------------------
  virtual void EditVisual(CsvRoot* visual, int32_t part);
  virtual void DeleteSelection();
  // Deletes the selection without an undo step (objects that were never placed).
  void DiscardSelection();
  // Creates the objects of a creation code and starts placing them; false when nothing was
  // made.
  bool StartCreate(int32_t code);
  bool IsCreating() const { return m_creating; }
  bool LinkSelectedPairs(bool apply, bool link);
  void BringToFront();
  void SendToBack();
  void Duplicate();
  // The select tool in Design mode, the run tool in the run modes, as current and saved.
  CcvTool* ResetTool();
  // Records an undo step of the active system's document.
  void ApplyChange(int32_t cause);
  void Notify(int32_t hint, CsoObject* object);
  void NotifyFromView(int32_t hint);

  // --- Commands of the editable views ---------------------------------------------------------
  struct CommandState {
    bool enabled = false;
    bool checked = false;
  };
  // False for a command the views do not carry.
  bool UpdateCommand(int32_t id, CommandState& state);
  bool ExecuteCommand(int32_t id);
  void OnSelectTool();
  bool CreateFromGallery();

  // --- Feedback ----------------------------------------------------------------------------------
  const CcvDragFeedback& GetFeedback() const { return m_feedback; }
  void SetFeedback(const RECT* a, const RECT* b, int32_t mode);
  void InvalidateFeedback();

  // The callback the visuals get: repaints and selections come back to this view.
  CsvView& GetCsvView();
  // The same callback as the shell's parts select through it.
  CcdWindowSelection* GetWindowSelection();

 private:
  class Callback;
  CcvDragFeedback m_feedback;
  int32_t m_nudgeCode = kNudgeIdle;
  CsvRootVisual* m_nudgeVisual = nullptr;
  bool m_creating = false;
  Callback* m_callback = nullptr;
};

// The current sentence kind of a module (0 without module or current sentence).
int32_t CcvGetCurrentLineKind(const CsoObject* module);
