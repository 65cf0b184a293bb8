#include "uikit/print/printing.h"

#include <cairo.h>
#include <gtk/gtk.h>

#include <wx/app.h>
#include <wx/cmndata.h>
#include <wx/dc.h>
#include <wx/frame.h>
#include <wx/graphics.h>
#include <wx/paper.h>
#include <wx/print.h>
#include <wx/printdlg.h>
#include <wx/sizer.h>
#include <wx/gtk/print.h>
#include <wx/weakref.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/gdi/gdi.h"
#include "uikit/app/app_base.h"
#include "uikit/app/wx_text.h"

namespace {

constexpr int kFilePrint = 57607;
constexpr uint32_t kCommandFailedId = 61705;  // "Command failed."

std::function<void(bool)>& PreviewModeHook() {
  static std::function<void(bool)> hook;
  return hook;
}

wxWeakRef<wxFrame>& OpenPreview() {
  static wxWeakRef<wxFrame> frame;
  return frame;
}

CaaPrintSource*& OpenPreviewSource() {
  static CaaPrintSource* source = nullptr;
  return source;
}

// The millimetres of the settings' paper, orientation applied; false when unknown.
bool PaperMillimetres(const wxPrintData& data, double& width, double& height) {
  width = height = 0;
  if (wxPrintPaperType* paper = wxThePrintPaperDatabase
                                    ? wxThePrintPaperDatabase->FindPaperType(data.GetPaperId())
                                    : nullptr) {
    width = paper->GetWidth() / 10.0;
    height = paper->GetHeight() / 10.0;
  } else if (data.GetPaperSize().x > 0 && data.GetPaperSize().y > 0) {
    width = data.GetPaperSize().x;
    height = data.GetPaperSize().y;
  } else {
    // No paper chosen yet: the desktop's default for the user's locale.
    GtkPaperSize* paper = gtk_paper_size_new(nullptr);
    width = gtk_paper_size_get_width(paper, GTK_UNIT_MM);
    height = gtk_paper_size_get_height(paper, GTK_UNIT_MM);
    gtk_paper_size_free(paper);
  }
  if (data.GetOrientation() == wxLANDSCAPE) std::swap(width, height);
  return width > 0 && height > 0;
}


// The margins of a page that a printer cannot print on, in millimetres.
struct Margins {
  double left = 0, top = 0, right = 0, bottom = 0;
};

// The usual margins of the desktop's paper of that size (none for a size it does not know).
Margins PaperMargins(double width, double height, bool landscape) {
  Margins m;
  if (landscape) std::swap(width, height);
  GList* papers = gtk_paper_size_get_paper_sizes(TRUE);
  for (GList* p = papers; p; p = p->next) {
    auto* paper = static_cast<GtkPaperSize*>(p->data);
    if (std::abs(gtk_paper_size_get_width(paper, GTK_UNIT_MM) - width) < 1 &&
        std::abs(gtk_paper_size_get_height(paper, GTK_UNIT_MM) - height) < 1 && m.left == 0 &&
        m.top == 0) {
      m = Margins{gtk_paper_size_get_default_left_margin(paper, GTK_UNIT_MM),
                  gtk_paper_size_get_default_top_margin(paper, GTK_UNIT_MM),
                  gtk_paper_size_get_default_right_margin(paper, GTK_UNIT_MM),
                  gtk_paper_size_get_default_bottom_margin(paper, GTK_UNIT_MM)};
    }
    gtk_paper_size_free(paper);
  }
  g_list_free(papers);
  // Turned on its side, the paper's left margin is the page's top.
  if (landscape) m = Margins{m.top, m.right, m.bottom, m.left};
  return m;
}

Margins SettingsMargins(const wxPrintData& data) {
  double width = 0, height = 0;
  if (!PaperMillimetres(data, width, height)) return Margins{};
  return PaperMargins(width, height, data.GetOrientation() == wxLANDSCAPE);
}

// While a job prints, the margins of the page the printer set up.
Margins JobMargins() {
  auto* native = dynamic_cast<wxGtkPrintNativeData*>(CaaPrintData().GetNativeData());
  GtkPrintContext* context = native ? native->GetPrintContext() : nullptr;
  GtkPageSetup* setup = context ? gtk_print_context_get_page_setup(context) : nullptr;
  if (!setup) return SettingsMargins(CaaPrintData());
  return Margins{gtk_page_setup_get_left_margin(setup, GTK_UNIT_MM),
                 gtk_page_setup_get_top_margin(setup, GTK_UNIT_MM),
                 gtk_page_setup_get_right_margin(setup, GTK_UNIT_MM),
                 gtk_page_setup_get_bottom_margin(setup, GTK_UNIT_MM)};
}

int Pixels(double mm, int dpi) { return static_cast<int>(mm * dpi / 25.4 + 0.5); }

// The cairo context a print or preview DC draws through: the printer's own, or that of the
// graphics context behind a preview page's memory DC.
cairo_t* CairoOf(wxDC& dc) {
  if (wxGraphicsContext* context = dc.GetGraphicsContext())
    return static_cast<cairo_t*>(context->GetNativeContext());
  return static_cast<cairo_t*>(dc.GetImpl()->GetCairoContext());
}

class Printout final : public wxPrintout {
 public:
  Printout(CaaPrintSource& source, const wxString& title) : wxPrintout(title), m_source(source) {}

  void OnPreparePrinting() override { Layout(); }
  // A preview lays out again before each page it renders: the model may have moved on.
  void OnBeginPrinting() override { Layout(); }
  void GetPageInfo(int* minPage, int* maxPage, int* fromPage, int* toPage) override {
    *minPage = *fromPage = 1;
    *maxPage = *toPage = m_pages;
  }
  bool HasPage(int page) override { return page >= 1 && page <= m_pages; }

  bool OnPrintPage(int page) override {
    wxDC* dc = GetDC();
    cairo_t* cr = dc ? CairoOf(*dc) : nullptr;
    if (!cr) return false;
    int paperW = 0, paperH = 0, dcW = 0, dcH = 0;
    GetPageSizePixels(&paperW, &paperH);
    dc->GetSize(&dcW, &dcH);
    const wxRect area = PrintableArea();
    if (paperW <= 0 || paperH <= 0 || dcW <= 0 || dcH <= 0 || area.IsEmpty()) return false;
    cairo_save(cr);
    // The page is drawn in printer pixels from the corner of what the printer can reach; a
    // preview page is the same page made small.
    cairo_scale(cr, double(dcW) / paperW, double(dcH) / paperH);
    cairo_translate(cr, area.x, area.y);
    HDC gdi = GdiCreateCairoDC(cr, area.width, area.height, Resolution());
    if (gdi) {
      GdiSetTechnology(gdi, DT_RASPRINTER);
      m_source.PrintPage(gdi, page);
      DeleteDC(gdi);
    }
    cairo_restore(cr);
    return gdi != nullptr;
  }

 private:
  int Resolution() {
    int dpiX = 0, dpiY = 0;
    GetPPIPrinter(&dpiX, &dpiY);
    return dpiX;
  }

  // The part of the paper the printer reaches, in printer pixels: the paper less the job's
  // margins, or for a preview the paper's usual margins.
  wxRect PrintableArea() {
    int w = 0, h = 0;
    GetPageSizePixels(&w, &h);
    const int dpi = Resolution();
    const Margins m = IsPreview() ? SettingsMargins(CaaPrintData()) : JobMargins();
    const int left = Pixels(m.left, dpi), top = Pixels(m.top, dpi);
    return wxRect(left, top, std::max(0, w - left - Pixels(m.right, dpi)),
                  std::max(0, h - top - Pixels(m.bottom, dpi)));
  }

  void Layout() {
    const wxRect area = PrintableArea();
    HDC page = GdiCreatePageDC(area.width, area.height, Resolution());
    m_pages = page ? std::max<int32_t>(1, m_source.BeginPrinting(page)) : 1;
    if (page) DeleteDC(page);
  }

  CaaPrintSource& m_source;
  int32_t m_pages = 1;
};

// The least height of the preview's page, in pixels.
constexpr int kLeastPageHeight = 160;

// The preview's Print button prints from the frame that started it, through its own Print
// command, rather than from the preview's printout.
class Preview final : public wxPrintPreview {
 public:
  Preview(wxPrintout* shown, wxPrintout* printed, wxWindow* starter)
      : wxPrintPreview(shown, printed, &CaaPrintDialogData()), m_starter(starter) {}

  bool Print(bool) override {
    wxWeakRef<wxFrame> frame(GetFrame());
    wxWeakRef<wxWindow> target(m_starter ? wxGetTopLevelParent(m_starter) : wxTheApp->GetTopWindow());
    wxTheApp->CallAfter([frame, target] {
      if (frame) frame->Close(true);
      if (target) wxQueueEvent(target.get(), new wxCommandEvent(wxEVT_MENU, kFilePrint));
    });
    return true;
  }

 private:
  wxWeakRef<wxWindow> m_starter;
};

}  // namespace

wxPrintDialogData& CaaPrintDialogData() {
  static wxPrintDialogData data;
  return data;
}

wxPrintData& CaaPrintData() { return CaaPrintDialogData().GetPrintData(); }

int CaaPrintResolution(const wxPrintData& data) {
  const int quality = data.GetQuality();
  if (quality > 0) return quality;
  switch (quality) {
    case wxPRINT_QUALITY_HIGH: return 1200;
    case wxPRINT_QUALITY_LOW: return 300;
    case wxPRINT_QUALITY_DRAFT: return 150;
    default: return 600;
  }
}

HDC CaaCreateDefaultPrinterDC() {
  const wxPrintData& data = CaaPrintData();
  double width = 0, height = 0;
  if (!PaperMillimetres(data, width, height)) return nullptr;
  const Margins m = SettingsMargins(data);
  const int dpi = CaaPrintResolution(data);
  return GdiCreatePageDC(Pixels(width - m.left - m.right, dpi), Pixels(height - m.top - m.bottom, dpi),
                         dpi);
}

bool CaaPrint(wxWindow* parent, CaaPrintSource& source, const wxString& title, bool prompt) {
  wxPrinter printer(&CaaPrintDialogData());
  Printout printout(source, title);
  const bool printed = printer.Print(parent, &printout, prompt);
  if (printed) CaaPrintDialogData() = printer.GetPrintDialogData();
  return printed;
}

bool CaaPrintPreview(wxWindow* over, wxWindow* starter, CaaPrintSource& source,
                     const wxString& title, std::function<void()> ended) {
  auto* preview = new Preview(new Printout(source, title), new Printout(source, title), starter);
  if (!preview->IsOk()) {
    delete preview;
    if (CaaApp* app = CaaApp::Get())
      app->DoMessageBox(CaaFromWx(CaaMessageText(kCommandFailedId)), u"", MB_OK | MB_ICONEXCLAMATION, 0);
    if (ended) ended();
    return false;
  }
  if (PreviewModeHook()) PreviewModeHook()(true);
  const wxRect place = over ? over->GetScreenRect() : wxRect(wxDefaultPosition, wxSize(800, 600));
  auto* frame = new wxPreviewFrame(preview, over, title, place.GetPosition(), place.GetSize());
  OpenPreview() = frame;
  OpenPreviewSource() = &source;
  frame->Bind(wxEVT_DESTROY, [frame, ended](wxWindowDestroyEvent& event) {
    event.Skip();
    if (event.GetEventObject() != frame) return;
    OpenPreviewSource() = nullptr;
    if (PreviewModeHook()) PreviewModeHook()(false);
    if (ended) ended();
  });
  frame->Initialize();
  // The toolkit first places the window at its least size, less the window manager's frame
  // round it, which the least size its sizer gave could not count (it is not known before
  // the window shows): with no room of its own for the page, that left the bar too short
  // for its buttons. The page keeps some room, and the bar its height.
  if (wxWindow* canvas = preview->GetCanvas()) {
    canvas->SetMinSize(wxSize(-1, kLeastPageHeight));
    if (wxSizer* sizer = frame->GetSizer()) sizer->SetSizeHints(frame);
  }
  frame->SetSize(place);
  frame->Show();
  return true;
}

wxWindow* CaaGetPreviewWindow() { return OpenPreview().get(); }

CaaPrintSource* CaaGetPreviewSource() { return OpenPreview() ? OpenPreviewSource() : nullptr; }

void CaaRefreshPreview() {
  auto* frame = wxDynamicCast(OpenPreview().get(), wxPreviewFrame);
  wxPreviewControlBar* bar = frame ? frame->GetControlBar() : nullptr;
  wxPrintPreviewBase* preview = bar ? bar->GetPrintPreview() : nullptr;
  if (!preview || !preview->GetCanvas()) return;
  preview->RenderPage(preview->GetCurrentPage());
  preview->GetCanvas()->Refresh(false);
}

void CaaSetPreviewModeHook(std::function<void(bool)> hook) { PreviewModeHook() = std::move(hook); }

bool CaaPrintSetup(wxWindow* parent) {
  wxPageSetupDialogData setup(CaaPrintData());
  wxPageSetupDialog dialog(parent, &setup);
  if (dialog.ShowModal() != wxID_OK) return false;
  CaaPrintData() = dialog.GetPageSetupDialogData().GetPrintData();
  return true;
}
