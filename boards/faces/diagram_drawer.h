#pragma once
// The connection diagram painted through the view's scene drawer: the board picture,
// arrows, text, wires and markers as the GDI painter paints them, and each device's
// Connections visual drawn by the drawer in its place, with its mark when selected.
#include <cstdint>

#include "boards/faces/diagram.h"

class CmbDrawerPainter final : public CmbDiagramPainter {
 public:
  void Paint(CdwRootDC* drawer, CcdConnect* connect, const CmbDiagram& diagram) override;
  // Pages painted since the count was last taken.
  int32_t TakePaintCount() {
    const int32_t n = m_painted;
    m_painted = 0;
    return n;
  }

 private:
  int32_t m_painted = 0;
};
