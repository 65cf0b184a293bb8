#pragma once
// The System view: the system as a diagram of symbols with the links between them, on a pale
// cream background, links shown in every run mode.
#include "views/base/editing_view.h"

class CcvSymbol final : public CcvBase {
 public:
  static constexpr int kPaneId = 0xE900;
  static constexpr COLORREF kBackground = 0x02E7FBFE;

  CcvSymbol(wxWindow* parent, CWrenDoc& document);

  void OnInitialUpdate() override;
  void OnUpdate(const void* sender, int32_t hint, CsoObject* object) override;
  CcdView* GetVisualList() const override;
  void DrawScreenLayer(CdwRoot& drawer, const RECT& clip) override;
  void DrawPictureLayer(CdwRoot& drawer, const RECT& rect) override;
  void DrawOutputLayer(CdwRoot& drawer, const RECT& rect) override;
  void DrawShadeLayer(CdwRoot& drawer, const RECT& bounds, const RECT& clip) override;
};
