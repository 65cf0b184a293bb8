/*
 * Keeps one replaceable service object: CsmEdit answers the installed one or else a static
 * default, so callers need no null check. The installed pointer is borrowed and not deleted here.
 */
#include "flowchart/module/edit_services.h"

#include "base/app/global.h"

namespace {
CsmEditServices g_defaults;
CsmEditServices* g_installed = nullptr;
}  // namespace

void CsmEditServices::ErrorBox(const char16_t* text) {
  if (CxxGlobal* global = CxxGlobal::GetInstance()) global->ErrorBox(u"%s", text);
}

CsmEditServices& CsmEdit() {
  return g_installed ? *g_installed : g_defaults;
}

CsmEditServices* CsmSetEditServices(CsmEditServices* services) {
  CsmEditServices* previous = g_installed;
  g_installed = services;
  return previous;
}

bool CsmEditInstalled() { return g_installed != nullptr; }
