#pragma once
// Printing through the desktop's print system: a view lays its pages out on a printer
// context and draws each one through the GDI layer onto the cairo context of the printer,
// or of a preview page. The print settings live as long as the program, so that Print Setup
// and the print dialog remember what the user chose.
#include <wx/string.h>

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/gdi/gdi_types.h"

class wxPrintData;
class wxPrintDialogData;
class wxWindow;

// What a view prints.
class CaaPrintSource {
 public:
  virtual ~CaaPrintSource() = default;
  // Lays the pages out on a context of the printer's page (measured, not drawn on); the
  // number of pages.
  virtual int32_t BeginPrinting(HDC page) = 0;
  // Draws page `page` (from 1) on a printer context of the same page.
  virtual void PrintPage(HDC dc, int32_t page) = 0;
  virtual void EndPrinting() {}
};

// The program's print settings.
wxPrintDialogData& CaaPrintDialogData();
wxPrintData& CaaPrintData();
// The resolution a printer context draws at for the settings' quality.
int CaaPrintResolution(const wxPrintData& data);
// A context of what the printer reaches of the chosen paper (orientation applied, the
// paper's usual margins taken off) at the settings' resolution, which the caller deletes;
// null when the paper is unknown.
HDC CaaCreateDefaultPrinterDC();

// Prints the source: the print dialog first when `prompt` is set. False when cancelled or
// failed.
bool CaaPrint(wxWindow* parent, CaaPrintSource& source, const wxString& title, bool prompt = true);

// The preview window over `over` (the window whose place it takes). Its Print button closes
// it and sends File Print (57607) to `starter`'s frame. `ended` runs once the window is gone.
// False when the preview cannot start: the framework's failure message has shown and
// `ended` has run.
bool CaaPrintPreview(wxWindow* over, wxWindow* starter, CaaPrintSource& source,
                     const wxString& title, std::function<void()> ended);
// The preview window while one is open, else null, and the source it shows.
wxWindow* CaaGetPreviewWindow();
CaaPrintSource* CaaGetPreviewSource();
// The open preview draws its pages again from its source (the model changed under it).
void CaaRefreshPreview();

// The window that hides its bars while a preview shows: called with true as the preview
// opens and false once it has gone.
void CaaSetPreviewModeHook(std::function<void(bool)> hook);

// The desktop's page setup dialog over the program's settings; true on OK, which keeps the
// choice.
bool CaaPrintSetup(wxWindow* parent);
