#include "boards/faces/diagram_drawer.h"

#include "drawing/draw/draw_services.h"
#include "drawing/draw/scene_drawer.h"
#include "drawing/visuals/visual_base.h"
#include "platform/gdi/gdi.h"
#include "scene/objects/entity.h"

namespace {

// The drawer of the page being painted, for the GDI painter's visual callback.
thread_local CdwRoot* g_drawer = nullptr;

void DrawVisual(HDC, const CmbDiagramItem& item) {
  if (!g_drawer || !item.device) return;
  CsvRootVisual* v = CsvVisualOf(item.device->GetConnectVisual());
  if (!v) return;
  // Drawn where the page places it, without moving it in the model.
  const RECT kept = v->GetRect();
  v->SetEffectiveRect(item.rect);
  v->Draw(*g_drawer);
  // Marks go only on a device the view has selected, not on every device of the page.
  if (item.selected && CdwScene().IsSelected(g_drawer->GetList(), v)) v->DrawMarks(*g_drawer, 1);
  v->SetEffectiveRect(kept);
}

}  // namespace

void CmbDrawerPainter::Paint(CdwRootDC* dc, CcdConnect* connect, const CmbDiagram& diagram) {
  CdwRoot* drawer = dc ? dc->GetDrawer() : nullptr;
  if (!drawer || !dc->GetHDC()) return;
  ++m_painted;
  CmbDiagram rest;
  auto flush = [&] {
    CmbPaintDiagramGdi(dc->GetHDC(), connect, rest, &DrawVisual);
    rest.items.clear();
  };
  CdwRoot* outer = g_drawer;
  g_drawer = drawer;
  for (const CmbDiagramItem& item : diagram.items) {
    switch (item.step) {
      case CmbDiagramStep::UnitFrame:
        flush();
        dc->DrawUnitFrame();
        break;
      case CmbDiagramStep::ClearMarks:
        flush();
        CdwScene().SyncSelectionMarks(drawer->GetList());
        break;
      default:
        rest.items.push_back(item);
    }
  }
  flush();
  g_drawer = outer;
}
