/*
 * Registers the toolkit's resource handlers and then the compiled-in templates on the first call;
 * later calls return at once.
 */
#include "dialogs/instruction/instruction_templates.h"

#include <wx/xrc/xmlres.h>

extern void korvane_dialogs_instruction_InitXmlResource();

void CdgLoadInstructionTemplates() {
  static bool loaded = false;
  if (loaded) return;
  loaded = true;
  wxXmlResource::Get()->InitAllHandlers();
  korvane_dialogs_instruction_InitXmlResource();
}
