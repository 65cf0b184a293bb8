/*
 * Sets up the toolkit's resource handlers and this folder's compiled templates on the first call;
 * later calls return at once.
 */
#include "dialogs/object/object_templates.h"

#include <wx/xrc/xmlres.h>

extern void korvane_dialogs_object_InitXmlResource();

void CdgLoadObjectTemplates() {
  static bool loaded = false;
  if (loaded) return;
  loaded = true;
  wxXmlResource::Get()->InitAllHandlers();
  korvane_dialogs_object_InitXmlResource();
}
