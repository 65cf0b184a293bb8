// Printing the program as text: pages counted on the printer's context, each page laid out
// from where the one before it ended, and the print and preview commands, which close a
// window opened only for them once they end.
#include <wx/toplevel.h>

#include "platform/gdi/gdi.h"
#include "scene/objects/scene_object.h"
#include "scene/services/visual_root.h"
#include "uikit/app/wx_text.h"
#include "views/lines/line_text_view.h"

namespace {

constexpr uint32_t kPreviewTitleId = 57609;   // its second line: "Print Preview"

wxString Title() { return CaaTextLine(CaaMessageText(kPreviewTitleId), 1); }

}  // namespace

void CcvText::LayoutForPrinter(HDC hdc) {
  Rebind();
  CdwTextDC& dc = m_text.GetDC();
  HDC before = dc.GetHDC();
  dc.SetHDC(hdc);
  dc.layoutValid = 0;
  dc.printMode = 1;
  // A measuring pass in print mode counts the pages.
  dc.RunLayout(false);
  dc.SetHDC(before);
  dc.layoutValid = 0;
}

void CcvText::OnPrint(HDC hdc, int32_t page) {
  if (!hdc) return;
  LayoutForPrinter(hdc);
  CdwTextDC& dc = m_text.GetDC();
  dc.SetHDC(hdc);
  dc.printMode = 1;
  dc.measureOnly = 0;
  dc.hitTesting = 0;
  dc.pageToPrint = page - 1;
  dc.BeginLayout(false);
  LayoutPrint(m_text);
  dc.EndLayout();
  dc.SetHDC(nullptr);
  dc.pageToPrint = -1;
  dc.printMode = 0;
  dc.layoutValid = 0;
}

int32_t CcvText::BeginPrinting(HDC page) {
  GetDocument().PrintTo(page, this);
  return m_pageCount;
}

void CcvText::EndPrinting() {
  if (!m_closeAfterPrint) return;
  m_closeAfterPrint = 0;
  if (wxWindow* frame = wxGetTopLevelParent(this))
    frame->CallAfter([frame] { frame->Close(); });
}

void CcvText::UpdatePreview(int32_t hint, CsoObject* object) {
  if (CaaGetPreviewSource() != this) return;
  bool changed = true;
  switch (hint) {
    case CWrenDoc::kHintPrinter: return;
    case 0: case 1: case 2: case 3: changed = AnyModuleModified(); break;
    case 28: {
      auto* visual = reinterpret_cast<CsvRoot*>(object);
      const CsoObject* owner = visual ? visual->GetOwner() : nullptr;
      changed = owner && owner->GetObjectType() == CsoTypeModule;
      break;
    }
    case 29: changed = object && object->GetObjectType() == CsoTypeModule; break;
    default: break;
  }
  if (changed) CaaRefreshPreview();
}

void CcvText::OnFilePrint() {
  CaaPrint(this, *this, Title());
  GetDocument().PrintTo(nullptr, nullptr);
  EndPrinting();
}

void CcvText::OnFilePrintPreview() {
  wxWindow* top = wxGetTopLevelParent(this);
  // The preview takes the main window's place, as the main window's own preview does.
  wxWindow* over = top && top->GetParent() ? wxGetTopLevelParent(top->GetParent()) : top;
  CaaPrintPreview(over, this, *this, Title(), [this] {
    GetDocument().PrintTo(nullptr, nullptr);
    EndPrinting();
  });
  GetDocument().PrintTo(nullptr, nullptr);
}
