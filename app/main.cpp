// Korvane: the program's entry.
#include <wx/app.h>

#include "app/shell/wren_app.h"

wxIMPLEMENT_APP(CWrenApp);
