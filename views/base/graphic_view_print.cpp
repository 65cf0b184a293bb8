// Printing a graphic view: the page layout on the printer's context (hint 14), each page
// tiled from the content or the content fitted onto one page, drawn through the scene drawer
// and the view's output layer, and the print and preview commands.
#include <wx/event.h>

#include <algorithm>

#include "drawing/draw/root_dc.h"
#include "drawing/draw/scene_drawer.h"
#include "platform/gdi/gdi.h"
#include "scene/objects/scene_object.h"
#include "shell/parts/content_views.h"
#include "shell/system/system.h"
#include "uikit/app/wx_text.h"
#include "views/base/graphic_view.h"
#include "views/base/zoom.h"

namespace {

constexpr uint32_t kPreviewTitleId = 57609;   // its second line: "Print Preview"

// Sets a byte for the life of a scope.
struct FlagScope {
  explicit FlagScope(uint8_t& flag) : m_flag(flag) { m_flag = 1; }
  ~FlagScope() { m_flag = 0; }
  uint8_t& m_flag;
};

}  // namespace

void CcvRoot::LayoutPrintPages(HDC printer) {
  SIZE extent{0, 0};
  {
    FlagScope printing(m_printing);
    extent = GetContentExtent();
    m_printPages = CcvLayoutPrintPages(GetDeviceCaps(printer, HORZRES), GetDeviceCaps(printer, VERTRES),
                                       GetDeviceCaps(printer, LOGPIXELSX),
                                       GetDeviceCaps(printer, LOGPIXELSY), m_printZoom, extent,
                                       m_fitToPage != 0);
  }
  // After the flag: the screen's scroll sizes follow the view's zoom, not the printer's.
  ApplyScrollSizes();
}

void CcvRoot::PreparePrintPage(HDC dc, int32_t page) {
  CdwPrepareZoom(dc, m_printZoom);
  const POINT origin = CcvPrintPageOrigin(m_printPages, page);
  SetWindowOrgEx(dc, origin.x, origin.y, nullptr);
  SetViewportOrgEx(dc, 0, 0, nullptr);
  if (!m_fitToPage) return;
  RECT bounds{};
  GetContentBounds(bounds);
  RECT target{};
  const int32_t dpiX = GetDeviceCaps(dc, LOGPIXELSX), dpiY = GetDeviceCaps(dc, LOGPIXELSY);
  if (!CcvFitBoundsToPage(bounds, GetDeviceCaps(dc, HORZRES), GetDeviceCaps(dc, VERTRES), dpiX,
                          dpiY, target))
    return;
  const SIZE b{bounds.right - bounds.left, bounds.bottom - bounds.top};
  const SIZE t{target.right - target.left, target.bottom - target.top};
  SetMapMode(dc, MM_ISOTROPIC);
  SetWindowExtEx(dc, b.cx, b.cy, nullptr);
  SetViewportExtEx(dc, t.cx, t.cy, nullptr);
  SetWindowOrgEx(dc, bounds.left, bounds.top, nullptr);
  SetViewportOrgEx(dc, target.left, target.top, nullptr);
  m_printZoom = CcvComputeFitZoom(dpiX, dpiY, t.cx, t.cy, b.cx, b.cy);
}

void CcvRoot::OnPrint(HDC dc, int32_t page) {
  CcdView* list = GetVisualList();
  CscSystem* system = GetSystem();
  if (!dc || !list || !system) return;
  FlagScope printing(m_printing);
  PreparePrintPage(dc, page);
  RECT clip{0, 0, GetDeviceCaps(dc, HORZRES), GetDeviceCaps(dc, VERTRES)};
  DPtoLP(dc, reinterpret_cast<POINT*>(&clip), 2);
  clip = CsvNormalised(clip);
  CdwRoot drawer;
  drawer.GetDC().SetHDC(dc);
  drawer.SetZoom(GetZoom());
  drawer.SetSystem(system);
  drawer.SetList(list);
  drawer.GetDC().m_lineColour = m_linkColour;
  if (drawer.GetDC().BeginDraw(system)) {
    DrawOutputLayer(drawer, clip);
    drawer.GetDC().EndDraw();
  }
  drawer.GetDC().SetHDC(nullptr);
}

int32_t CcvRoot::BeginPrinting(HDC page) {
  // Every view lays out on this page; this one prints it.
  m_document.PrintTo(page, this);
  return m_printPages.count;
}

void CcvRoot::OnFilePrint() {
  CaaPrint(this, *this, CaaTextLine(CaaMessageText(kPreviewTitleId), 1));
  m_document.PrintTo(nullptr, nullptr);
}

void CcvRoot::OnFilePrintPreview() {
  wxWindow* top = wxGetTopLevelParent(this);
  CaaPrintPreview(top, this, *this, CaaTextLine(CaaMessageText(kPreviewTitleId), 1),
                  [this] { m_document.PrintTo(nullptr, nullptr); });
  m_document.PrintTo(nullptr, nullptr);
}

void CcvRoot::UpdatePreview(int32_t hint, CsoObject* object) {
  if (CaaGetPreviewSource() != this) return;
  CcdView* list = GetVisualList();
  bool changed = true;
  switch (hint) {
    case CWrenDoc::kHintPrinter: return;
    case 0: case 1: case 2: case 3:
      // The idle steps: only when a shown visual's object changed.
      changed = false;
      for (int32_t i = 0; list && i < list->GetItemCount() && !changed; ++i) {
        CsvRootVisual* v = list->GetItem(i);
        changed = v && v->IsLinkShown() && v->GetOwner() && v->GetOwner()->GetChanged() != 0;
      }
      break;
    case 28: changed = FindVisualItem(reinterpret_cast<CsvRoot*>(object)) != nullptr; break;
    case 29: changed = FindVisual(object) != nullptr; break;
    default: break;
  }
  if (changed) CaaRefreshPreview();
}

void CcvRoot::BindPrintCommands(int printId, int previewId) {
  Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnFilePrint(); }, printId);
  Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnFilePrintPreview(); }, previewId);
  for (int id : {printId, previewId})
    Bind(wxEVT_UPDATE_UI, [](wxUpdateUIEvent& e) { e.Enable(true); }, id);
}
