/*
 * Keeps one pointer to the installed services and answers a built-in default object while it is
 * null, so callers need no null check.
 */
#include "media/items/media_services.h"

namespace {
CaaMediaServices g_defaults;
CaaMediaServices* g_installed = nullptr;
}  // namespace

CaaMediaServices& CaaMediaApp() {
  return g_installed ? *g_installed : g_defaults;
}

CaaMediaServices* CaaSetMediaServices(CaaMediaServices* services) {
  CaaMediaServices* old = g_installed;
  g_installed = services;
  return old;
}

bool CaaMediaAppInstalled() { return g_installed != nullptr; }
