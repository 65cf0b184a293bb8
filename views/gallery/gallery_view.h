#pragma once
// The gallery view: the ready-made objects of the system's gallery, one page at a time.
// Pressing the left button on an item picks it: the item is selected, the main window
// creates a copy from the gallery in its view and the placing tool carries it off; with
// Control held, or away from every item, the view's own tool (the select tool) takes the
// press. It shows over itself the copies being carried out of it.
#include <cstdint>

#include "views/base/graphic_view.h"

class CcdGallery;
class CcfGallery;
class wxMouseEvent;

class CcvGallery final : public CcvRoot {
 public:
  static constexpr int kPaneId = 0xE900;

  CcvGallery(CcfGallery* frame, CWrenDoc& document);
  ~CcvGallery() override;

  void OnInitialUpdate() override;
  void OnUpdate(const void* sender, int32_t hint, CsoObject* object) override;
  CcdView* GetVisualList() const override;
  void DrawScreenLayer(CdwRoot& drawer, const RECT& clip) override;
  bool TooltipsEnabled() const override { return true; }
  void FormatTip(CxxTString& text, CsvRoot* visual) override;

  // The gallery part of the active system, none without a system.
  CcdGallery* GetGallery() const;
  // The page buttons 33033-33035 (page 0-2): enabled with a gallery, checked on its page.
  void UpdatePage(int32_t page, bool& enabled, bool& checked) const;
  void OnPage(int32_t page);
  // The client rectangle in logical units becomes the gallery's saved layout.
  void SaveLayout();
  // The initial sizing with the frame first as large as the screen.
  void FitFrameToScreen();
  int32_t GetToolId() const { return m_toolId; }

 private:
  void UpdateForHint(const void* sender, int32_t hint, CsoObject* object);
  void OnMouse(wxMouseEvent& event);
  void OnLeftDown(uint32_t flags, POINT point);
  // The frame just large enough for the wanted logical size, within the screen.
  void SizeFrameTo(SIZE wanted);
  void CloseFrame();

  CcfGallery* m_frame;
  int32_t m_toolId = 0;
};
