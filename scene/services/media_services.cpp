/*
 * Hands out the installed media services or a shared default. The default naming call empties the
 * caller's string, so no older name is left in it.
 */
#include "scene/services/media_services.h"

#include "base/text/tstring.h"

namespace {
CsoMediaServices g_defaults;
CsoMediaServices* g_installed = nullptr;
}  // namespace

CsoMediaServices& CsoMedia() {
  return g_installed ? *g_installed : g_defaults;
}

CsoMediaServices* CsoSetMediaServices(CsoMediaServices* services) {
  CsoMediaServices* previous = g_installed;
  g_installed = services;
  return previous;
}

void CsoMediaServices::GetDisplayName(const CaaMedia* item, CxxTString& name) {
  name.Clear();
}

bool CsoMediaInstalled() { return g_installed != nullptr; }
