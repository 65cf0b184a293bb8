#pragma once
// The notes over the System and Scene views: the document's note pictures one at a time,
// the window shaped to the picture. A click on its left or right half turns to the previous
// or next note, a drag near an edge resizes it, and dragged out of the view it folds into a
// tab that goes after 2.5 seconds and leaves the notes closed.
#include <wx/timer.h>

#include "shell/document/document.h"
#include "shell/parts/notes.h"
#include "uikit/app/wnd_timer.h"
#include "views/base/view.h"
#include "views/panes/floating_pane.h"

class CcvNotes final : public CcvView, public CWrenDocListener {
 public:
  static constexpr int kPaneId = 0xE904;
  static constexpr int32_t kDefaultWidth = 240;
  static constexpr int32_t kDefaultHeight = 160;
  static constexpr int32_t kEdgeGap = 18;
  static constexpr int32_t kNearGap = 10;
  static constexpr uint32_t kTabMs = 2500;

  CcvNotes(wxWindow* parent, CWrenDoc& document);
  ~CcvNotes() override;

  // Opens the notes, also from the folded tab; false when they show already, without a
  // system or without notes.
  bool ShowNotes();
  RECT KeepInside();
  void PlaceDefault();
  // Shows or hides the pane as the notes layout says (nothing while folded).
  void Refresh();
  void UpdateRegion();

  void OnInitialUpdate();
  void OnDocumentUpdate(const void* sender, int32_t hint, CsoObject* object) override;
  void OnDraw(HDC dc, const RECT& deviceClip) override;
  bool AcceptsFocus() const override { return false; }

  bool IsCollapsed() const { return m_collapsed; }
  float GetScale() const { return m_paneScale; }
  HRGN GetRegion() const { return m_shape.Region(); }
  const CcdNotesLayout& GetLastLayout() const { return m_lastLayout; }

 private:
  CscSystem* GetSystem() const { return m_document.GetActiveSystem(); }
  CcdNotesLayout ReadLayout() const;
  CaaMedia* CurrentNote() const;
  SIZE NoteSize(float scale) const;
  SIZE ParentSize() const { return CcvParentSize(*this); }
  CcvPaneZone HitZones(POINT point) const;
  void Collapse();
  void HideTab();
  void Repaint() { wxWindow::Refresh(true); }
  void DrawTab(HDC dc, const RECT& client);
  void OnLeftDown(wxMouseEvent& event);
  void OnMotion(wxMouseEvent& event);
  void OnLeftUp(wxMouseEvent& event);
  void OnCaptureLost(wxMouseCaptureLostEvent& event);
  void OnPaneSize(wxSizeEvent& event);
  void OnTimer(wxTimerEvent& event);

  CWrenDoc& m_document;
  CcvPaneShape m_shape;
  float m_paneScale = 1.0f;
  POINT m_releasePoint{0, 0};
  CcvPaneDrag m_drag;
  CaaWndTimer m_tabTimer;
  bool m_collapsed = false;
  RECT m_placedRect{0, 0, 0, 0};
  CcdNotesLayout m_lastLayout;
};
