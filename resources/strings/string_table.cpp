/*
 * Registers a program module before copying the built-in table into it entry by entry; if creating
 * one yields null, nothing is installed.
 */
#include "resources/strings/string_table.h"

#include "base/routines/modules.h"

void KorvaneInstallStringTable() {
  HMODULE program = AaGetProgramInstance();
  if (!program) {
    program = AaModuleCreate(AaModuleFileName(nullptr));
    if (!program) return;
    AaSetProgramInstance(program);
    if (!AaGetResourceInstance()) AaSetResourceInstance(program);
  }
  for (const KorvaneStringEntry& entry : KorvaneStringTable())
    AaModuleSetString(program, entry.id, entry.text);
}
