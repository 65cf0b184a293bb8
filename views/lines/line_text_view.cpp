/*
 * Runs one text layout for a scrolling window as a measuring pass, a painting pass and a hit test,
 * which share the context held by m_text. Painting and hit testing bind the layout to the active
 * system, lend the context a device context and take it back with null when done. Document hints
 * go to OnUpdate first and to the print preview second; in OnUpdate a hint ends in nothing, a
 * repaint, new scroll sizes or a complete new layout. Clearing layoutValid is how a caller makes
 * GetTextExtent measure again.
 */
#include "views/lines/line_text_view.h"

#include <algorithm>

#include "flowchart/module/module.h"
#include "platform/gdi/gdi.h"
#include "scene/objects/scene_object.h"
#include "shell/parts/content_views.h"
#include "shell/system/entity.h"
#include "shell/system/system.h"

namespace {
// One layout at a time may set the scroll sizes: setting them resizes, which lays out.
bool g_updatingScroll = false;

bool IsModule(const CsoObject* object) {
  return object && object->GetObjectType() == CsoTypeModule;
}
}  // namespace

// The document keeps this view as a listener until the destructor removes it, so the document must
// outlive the view.
CcvText::CcvText(wxWindow* parent, int paneId, CWrenDoc& document)
    : CcvView(parent, paneId), m_document(document) {
  m_document.AddListener(this);
}

CcvText::~CcvText() { m_document.RemoveListener(this); }

void CcvText::Rebind() { m_text.Bind(m_document.GetActiveSystem(), this); }

HDC CcvText::GetPreparedWindowDC() {
  HDC dc = GetDC(nullptr);
  if (dc) OnPrepareDC(dc);
  return dc;
}

void CcvText::ReleaseWindowDC(HDC dc) {
  if (dc) ReleaseDC(nullptr, dc);
}

RECT CcvText::GetClientRect() {
  const wxSize size = GetClientSize();
  return RECT{0, 0, size.x, size.y};
}

SIZE CcvText::GetTrueClientSize() {
  const wxSize size = GetSize();
  return SIZE{size.x, size.y};
}

SIZE CcvText::GetTextExtent() {
  Rebind();
  CdwTextDC& dc = m_text.GetDC();
  if (!dc.layoutValid) dc.EnsureLayout(true);
  return SIZE{dc.extentRect.right, dc.extentRect.bottom};
}

void CcvText::OnDraw(HDC hdc, const RECT& deviceClip) {
  OnPrepareDC(hdc);
  RECT clip = deviceClip;
  DPtoLP(hdc, reinterpret_cast<POINT*>(&clip), 2);
  CdwTextDC& dc = m_text.GetDC();
  // Repaint refreshes without erasing, so this fill is what clears the old text inside the clip.
  HBRUSH white = CreateSolidBrush(dc.normalBackground);
  FillRect(hdc, &clip, white);
  DeleteObject(white);
  Rebind();
  dc.SetHDC(hdc);
  // Hit tests and printing use the same context, so the paint sets its own mode each time instead
  // of relying on what the last pass left.
  dc.measureOnly = 0;
  dc.hitTesting = 0;
  dc.pageToPrint = -1;
  dc.BeginLayout(false);
  LayoutScreen(m_text);
  dc.EndLayout();
  dc.SetHDC(nullptr);
}

void CcvText::UpdateScrollSizes() {
  if (g_updatingScroll) return;
  g_updatingScroll = true;
  CdwTextDC& dc = m_text.GetDC();
  const int32_t lineHeight = std::max<int32_t>(dc.metrics.tmHeight, 1);
  const int32_t topLine = GetScrollPosition().y / lineHeight;
  if (m_document.GetActiveSystem()) {
    Rebind();
    dc.SetHDC(nullptr);
    dc.EnsureLayout(true);
  }
  const SIZE extent = GetTextExtent();
  SetScrollExtent(std::max<int32_t>(extent.cx, 1), std::max<int32_t>(extent.cy, 1));
  const int32_t line = std::max<int32_t>(dc.metrics.tmHeight, 1);
  int32_t y = topLine * line;
  // The last line stays reachable and no more: an extent of 100 with lines of 20 allows y up to
  // 80. Text shorter than one line gives a negative limit, which the outer max turns into 0.
  y = std::max<int32_t>(0, std::min<int32_t>(y, std::max<int32_t>(extent.cy, 1) - line));
  ScrollToPosition(POINT{0, y});
  g_updatingScroll = false;
}

void CcvText::HitTestAt(POINT device) {
  Rebind();
  HDC hdc = GetPreparedWindowDC();
  // Without a device context the hit of the previous test stays in the context.
  if (!hdc) return;
  POINT logical = device;
  DPtoLP(hdc, &logical, 1);
  CdwTextDC& dc = m_text.GetDC();
  dc.SetHDC(hdc);
  m_text.HitTest(logical);
  dc.SetHDC(nullptr);
  ReleaseWindowDC(hdc);
}

void CcvText::Relayout() {
  m_text.GetDC().layoutValid = 0;
  UpdateScrollSizes();
  Repaint();
}

void CcvText::OnSizeChanged(bool) {
  Rebind();
  Relayout();
}

void CcvText::OnInitialUpdate() {
  Rebind();
  SetScrollExtent(1, 1);
  UpdateScrollSizes();
  Repaint();
}

bool CcvText::AnyModuleModified() const {
  CscSystem* system = m_document.GetActiveSystem();
  if (!system) return false;
  const CsoObjectArray& modules = system->GetEntity().GetModules();
  for (int32_t i = 0; i < modules.GetSize(); ++i)
    if (modules.GetAt(i) && modules.GetAt(i)->GetChanged()) return true;
  return false;
}

void CcvText::OnDocumentUpdate(const void* sender, int32_t hint, CsoObject* object) {
  OnUpdate(sender, hint, object);
  UpdatePreview(hint, object);
}

void CcvText::OnUpdate(const void*, int32_t hint, CsoObject* object) {
  const bool visible = IsShownOnScreen();
  switch (hint) {
    case 0: case 1: case 2: case 3: case 4: case 5: case 6: case 15: case 16: case 17: case 18:
    case 19: case 22: case 23: case 24: case 26:
      if (visible && AnyModuleModified()) Relayout();
      return;
    case 7: case 8: case 9: case 11: case 12: case 13: case 52: case 53: case 56: case 57:
    case 36:
      UpdateScrollSizes();
      Repaint();
      return;
    case CWrenDoc::kHintPrinter:
      // With this hint the object pointer carries a print record, not a scene object.
      // LayoutForPrinter leaves the layout marked invalid, so the scroll sizes after it are
      // measured again for the screen.
      if (const auto* record = reinterpret_cast<const CWrenPrintRecord*>(object))
        if (record->dc) LayoutForPrinter(record->dc);
      UpdateScrollSizes();
      Repaint();
      return;
    case 20: case 21: case 29:
      if (visible && IsModule(object)) Relayout();
      return;
    case 25:
    case 28:
      // The objects of these hints are a selection list and a visual: a module among
      // them is told by the redraw mark of the system's modules.
      if (visible && AnyModuleModified()) Relayout();
      return;
    case 30: case 31: case 38: case 40: case 41:
      Repaint();
      return;
    case 10: case 27: case 32: case 33: case 34: case 35: case 37: case 39: case 54: case 55:
    case 58:
      return;
    default:
      // Hint 50, which CcvShowObjectInView sends, is in this ignored range; numbers above 58 get
      // new scroll sizes and a repaint.
      if (hint >= 42 && hint <= 51) return;
      if (hint > 58) {
        UpdateScrollSizes();
        Repaint();
      }
      return;
  }
}

void CcvShowObjectInView(CWrenDoc& document, CsoObject* object, int32_t sentence) {
  CscSystem* system = document.GetActiveSystem();
  if (!system || !object || !system->IsDesignMode() || system->GetViewMode() == 2) return;
  if (CcdView* view = system->GetCurrentView()) {
    view->FlushMarked();
    if (CsvRootVisual* visual = view->FindItem(object)) view->MarkItem(visual);
  }
  system->UpdateAllViews(nullptr, 50, object);
  auto* module = dynamic_cast<CsmModule*>(object);
  // A sentence of -1 means none was hit: the object is still shown, but its current sentence
  // stays. With three sentences, 0 to 2 are accepted.
  if (module && sentence >= 0 && sentence < module->GetLineCount()) {
    module->SetEditLine(sentence);
    system->NotifyObjectChanged(module);
  }
}
