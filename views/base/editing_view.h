#pragma once
// The base of the three editable graphic views (System, Scene, Connections): every mouse
// message and the arrow keys go to the current mouse tool, the editing operations and the
// editing commands go to the tools' hooks (view_tools.h), and a visual's link lines repaint
// with it.
#include <cstdint>
#include <set>

#include "views/base/graphic_view.h"

class CcvMoveDialog;

class CcvBase : public CcvRoot {
 public:
  CcvBase(wxWindow* parent, wxWindowID id, CWrenDoc& document);
  ~CcvBase() override;

  // The link line between two visuals repaints (without erasing) when the view is visible.
  virtual void InvalidateVisualLink(CsvRoot* a, CsvRoot* b);
  // A line with arrow heads between two logical points.
  void InvalidateLink(POINT a, POINT b);
  // The bounding rectangle of the link line between two visuals of this view.
  bool GetLinkRect(RECT& rect, CsvRoot* a, CsvRoot* b);
  bool GetLinksBounds(RECT& rect, CsoObject* object);
  // The three rectangles of the dialog's movement and the arrows between them repaint when
  // the view is visible.
  void InvalidateMovement(CcvMoveDialog* dialog);

  void OnVisualInvalidated(CsvRoot* visual) override;
  void EditVisual(CsvRoot* visual, int32_t part) override;
  void DeleteSelection() override;
  void ResetTool() override;
  void Nudge(int32_t dx, int32_t dy, bool firstPress) override;
  void EndNudge() override;

  // The nudge state the editing operations keep: the part code (16 idle) and its visual.
  int32_t GetNudgeCode() const { return m_nudgeCode; }
  CsvRoot* GetNudgeVisual() const { return m_nudgeVisual; }
  void SetNudge(int32_t code, CsvRoot* visual) {
    m_nudgeCode = code;
    m_nudgeVisual = visual;
  }

  // Keys: Backspace and Delete delete the selection, the arrows nudge.
  void OnKeyDown(int32_t key, bool firstPress);
  void OnKeyUp(int32_t key);

 private:
  void OnMouse(wxMouseEvent& event);
  void OnKey(wxKeyEvent& event);
  void OnEditingCommand(wxCommandEvent& event);
  void OnEditingUpdate(wxUpdateUIEvent& event);

  int32_t m_nudgeCode = 16;
  CsvRoot* m_nudgeVisual = nullptr;
  std::set<int> m_keysDown;
};
