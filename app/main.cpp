// Korvane: the program's entry.
#include <wx/app.h>

#include "app/shell/wren_app.h"

wxIMPLEMENT_APP_NO_MAIN(CWrenApp);

int main(int argc, char** argv) {
  // Before the toolkit sees them: it drops a file name that is no text in the locale's
  // encoding.
  CWrenApp::KeepCommandLine(argc, argv);
  wxDISABLE_DEBUG_SUPPORT();
  return wxEntry(argc, argv);
}
