#pragma once
// The Scene view: the scene background, every object's scene visual, the links between them
// in Design mode. Outside Design mode a background picture bounds the scene.
#include "views/base/editing_view.h"

class CcvScene final : public CcvBase {
 public:
  static constexpr int kPaneId = 0xE901;

  CcvScene(wxWindow* parent, CWrenDoc& document);

  void OnInitialUpdate() override;
  void OnUpdate(const void* sender, int32_t hint, CsoObject* object) override;
  CcdView* GetVisualList() const override;
  void GetDeviceExtent(SIZE& size) override;
  bool GetContentBounds(RECT& bounds) override;
  void OnVisualInvalidated(CsvRoot* visual) override;
  void Refresh() override;
  void GetFitArea(RECT& area) override;
  void DrawScreenLayer(CdwRoot& drawer, const RECT& clip) override;
  void DrawPictureLayer(CdwRoot& drawer, const RECT& rect) override;
  void DrawOutputLayer(CdwRoot& drawer, const RECT& rect) override;
  void DrawShadeLayer(CdwRoot& drawer, const RECT& bounds, const RECT& clip) override;

  // The zoom that shows the whole scene (1.25 without a background); not with Shift held.
  void ZoomToScene();

 private:
  RECT BackgroundRect() const;
  void MarkBackgroundStale();
  // "SceneLinkColour" of the system's options, else the application's.
  COLORREF ReadLinkColour() const;
};
