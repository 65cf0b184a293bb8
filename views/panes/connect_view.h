#pragma once
// The Connections view: the board picture, the devices and a wire from each device to its
// pin, drawn by the chosen board's face in pages; the view turns the pages and opens the
// board menu when the face's page buttons and board area are clicked.
#include "views/base/editing_view.h"

class CcdConnect;

class CcvConnectBase : public CcvBase {
 public:
  CcvConnectBase(wxWindow* parent, wxWindowID id, CWrenDoc& document);

  virtual void OnObjectInserted(CsoObject* object);
  virtual void OnSelectionDeleted();

  void OnInitialUpdate() override;
  void OnUpdate(const void* sender, int32_t hint, CsoObject* object) override;
  CcdView* GetVisualList() const override;
  bool GetContentBounds(RECT& bounds) override;
  void OnVisualInvalidated(CsvRoot* visual) override;
  void Refresh() override;
  void DrawScreenLayer(CdwRoot& drawer, const RECT& clip) override;
  void DrawPictureLayer(CdwRoot& drawer, const RECT& rect) override;
  void DrawOutputLayer(CdwRoot& drawer, const RECT& rect) override;

 protected:
  CcdConnect* GetConnect() const;
  void MarkBoardStale();
  // Every device laid out again, then the whole view.
  void Relayout();
};

class CcvConnect final : public CcvConnectBase {
 public:
  static constexpr int kPaneId = 0xE902;

  CcvConnect(wxWindow* parent, CWrenDoc& document);

  virtual void OpenBoardMenu();
  // 1 previous-page button, 2 next-page button, 3 board area, 0 none.
  int32_t HitRegion(POINT logical) const;
  int32_t GetPressedRegion() const { return m_pressed; }

  void OnUpdate(const void* sender, int32_t hint, CsoObject* object) override;
  void PreviousPage() override;
  void NextPage() override;
  bool GetContentBounds(RECT& bounds) override;
  void OnVisualInvalidated(CsvRoot* visual) override;
  void MoveSelection(POINT point, POINT reference, int32_t part) override {}
  bool ToolButtonDown(CcvTool* tool, POINT logical) override;
  bool ToolDoubleClick(CcvTool* tool) override { return m_pressed != 0 && m_pressing; }
  bool ToolButtonUp(CcvTool* tool, POINT logical, CsvRoot* pressed) override;
  bool ToolMouseMove(CcvTool* tool) override { return m_pressed != 0 && m_pressing; }
  void OnObjectInserted(CsoObject* object) override;
  void OnSelectionDeleted() override;

 private:
  int32_t m_pressed = 0;
  // Between a press in a region and its release.
  bool m_pressing = false;
};
