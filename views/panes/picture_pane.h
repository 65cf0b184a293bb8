#pragma once
// The floating picture pane: the scene's topmost "Art" picture over the System and Scene
// views, cut to the picture's outline. It can be dragged about the container, resized from
// near an edge (the picture keeps its proportions), and a click opens the notes.
#include "shell/document/document.h"
#include "shell/parts/notes.h"
#include "views/base/view.h"
#include "views/panes/floating_pane.h"

class CcvBlart final : public CcvView, public CWrenDocListener {
 public:
  static constexpr int kPaneId = 0xE903;
  static constexpr int32_t kDefaultWidth = 240;
  static constexpr int32_t kDefaultHeight = 160;
  static constexpr int32_t kLeftGap = 10;
  static constexpr int32_t kBottomGap = 18;

  CcvBlart(wxWindow* parent, CWrenDoc& document);
  ~CcvBlart() override;

  void OnInitialUpdate();
  void OnDocumentUpdate(const void* sender, int32_t hint, CsoObject* object) override;
  void OnDraw(HDC dc, const RECT& deviceClip) override;

  void PlaceDefault();
  void Reposition();
  void UpdateVisibility();
  void BuildRegion();

  float GetScale() const { return m_scale; }
  RECT GetPlacedRect() const { return m_placedRect; }
  HRGN GetRegion() const { return m_shape.Region(); }
  // Clicks do not make the pane the active view, nor give it the keys.
  bool AcceptsFocus() const override { return false; }

 private:
  CscSystem* GetSystem() const { return m_document.GetActiveSystem(); }
  CaaMedia* TopArt() const;
  SIZE ScaledSize(float scale) const;
  SIZE ParentSize() const { return CcvParentSize(*this); }
  void MoveTo(const RECT& rect);
  void OnLeftDown(wxMouseEvent& event);
  void OnMotion(wxMouseEvent& event);
  void OnLeftUp(wxMouseEvent& event);
  void OnCaptureLost(wxMouseCaptureLostEvent& event);
  void OnPaneSize(wxSizeEvent& event);

  CWrenDoc& m_document;
  CcvPaneShape m_shape;
  float m_scale = 1.0f;
  CcvPaneDrag m_drag;
  RECT m_placedRect{0, 0, 0, 0};
  CcdNotesLayout m_picture;
};
