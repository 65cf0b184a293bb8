#pragma once
// What the Connections view asks of the chosen board's face: its diagram's pages, the page
// buttons and board area, and its drawing bounds. The boards library lies above the views;
// the application installs the real face, and with nothing installed the diagram is one page
// without buttons.
#include <cstdint>

#include "platform/gdi/gdi_types.h"

class CcdConnect;

struct CcvConnectRegions {
  RECT previous{0, 0, 0, 0};
  RECT next{0, 0, 0, 0};
  RECT board{0, 0, 0, 0};
};

class CcvConnectPages {
 public:
  virtual ~CcvConnectPages() = default;
  virtual int32_t PreviousPage(CcdConnect& part, int32_t page) { return page; }
  virtual int32_t NextPage(CcdConnect& part, int32_t page) { return page; }
  virtual bool GetConnectBounds(CcdConnect& part, RECT& bounds) { return false; }
  virtual void GetConnectRegions(CcdConnect& part, CcvConnectRegions& regions) {
    regions = CcvConnectRegions{};
  }
};

CcvConnectPages& CcvPages();
// Not owned; null restores the default. Answers the one installed before.
CcvConnectPages* CcvSetConnectPages(CcvConnectPages* pages);
// Whether one is installed (the start-up test asks; the defaults stay as they are).
bool CcvPagesInstalled();
