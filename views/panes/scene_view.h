#pragma once
// The Scene view: the scene background, every object's scene visual, the links between them
// in Design mode, and the movement of an object while its movement dialog is open. Outside
// Design mode a background picture bounds the scene.
#include "views/base/editing_view.h"

class CcvMoveDialog;
class CsvDeviceVisual;
class CsvMovementShape;

class CcvScene final : public CcvBase {
 public:
  static constexpr int kPaneId = 0xE901;

  CcvScene(wxWindow* parent, CWrenDoc& document);
  // An open movement dialog goes first.
  ~CcvScene() override;

  void OnInitialUpdate() override;
  void OnUpdate(const void* sender, int32_t hint, CsoObject* object) override;
  CcdView* GetVisualList() const override;
  void GetDeviceExtent(SIZE& size) override;
  bool GetContentBounds(RECT& bounds) override;
  void OnVisualInvalidated(CsvRoot* visual) override;
  void Refresh() override;
  void Select(CsvRoot* visual, bool add) override;
  void DeselectVisual(CsvRoot* visual) override;
  // Nothing is recorded while the movement dialog is open: its positions are set by dragging.
  void CommitMove() override;
  void GetFitArea(RECT& area) override;
  void DrawScreenLayer(CdwRoot& drawer, const RECT& clip) override;
  void DrawPictureLayer(CdwRoot& drawer, const RECT& rect) override;
  void DrawOutputLayer(CdwRoot& drawer, const RECT& rect) override;
  void DrawShadeLayer(CdwRoot& drawer, const RECT& bounds, const RECT& clip) override;

  // The zoom that shows the whole scene (1.25 without a background); not with Shift held.
  void ZoomToScene();

  // The movement dialog the view owns while it is open, or null.
  CcvMoveDialog* GetMoveDialog() const { return m_moveDialog; }
  // Destroys the dialog's window and forgets it.
  void CloseMoveDialog();
  // Forgets the dialog; called by the dialog as its last act (the toolkit deletes it).
  void DeleteMoveDialog();
  // Movement (33027): the dialog for the selected device, placed above the view's top
  // right corner and shown.
  bool CanDefineMovement() const;
  void DefineMovement();
  // Create Object (33046): a picture object from a picture file, placed at the visible
  // top-left corner with its properties open.
  bool CanCreateObject() const;
  void CreateObject();
  // The callback through which the visuals of this view repaint in it.
  CsvView* VisualCallback() { return GetVisualCallback(); }

 private:
  RECT BackgroundRect() const;
  void MarkBackgroundStale();
  // "SceneLinkColour" of the system's options, else the application's.
  COLORREF ReadLinkColour() const;
  CsvMovementShape* MovementShape() const;

  CcvMoveDialog* m_moveDialog = nullptr;
};
