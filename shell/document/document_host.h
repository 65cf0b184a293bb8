#pragma once
// What the document asks of the application and its main frame. The application
// installs the real one; with nothing installed (tests, headless runs) there is no
// frame, no printer and no recent-file list, and nothing is shown.
#include <cstdint>
#include <string>

#include "platform/gdi/gdi_types.h"

class CWrenDocHost {
 public:
  virtual ~CWrenDocHost() = default;

  // The application opens the next document as new (it stays untitled).
  virtual bool IsOpenAsNew() { return false; }
  virtual void AddToRecentFiles(const std::u16string& path) {}
  // The main frame fits its splitter rows to the document / recalculates its layout.
  virtual void FitSplitter() {}
  virtual void RecalcLayout() {}
  // Idle processing is to begin at once.
  virtual void KickIdle() {}
  // The application's last template-idle time.
  virtual void StampTemplateIdle() {}
  // A context of the default printer's page, which the caller deletes; null without a
  // printer.
  virtual HDC CreateDefaultPrinterDC() { return nullptr; }
  // A message of the string table (an undo failure) in an exclamation box.
  virtual void ShowMessage(uint32_t id) {}
  // A file that could not be opened or saved, in the words of a message of the string
  // table whose "%s" stands for the path.
  virtual void ReportFileError(uint32_t messageId, const std::u16string& path) {}
};

// Installs the host (not owned; null restores the one that does nothing) and answers the
// one installed before.
CWrenDocHost* CWrenDocSetHost(CWrenDocHost* host);
CWrenDocHost& CWrenDocGetHost();
// Whether one is installed (the start-up test asks; the defaults stay as they are).
bool CWrenDocHostInstalled();
