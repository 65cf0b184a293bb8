/*
 * Keeps one global pointer to the system services; the setter returns the pointer it replaces, so
 * a caller can put that back.
 */
#include "scene/services/system_services.h"

namespace {
CsoSystemServices g_defaults;
CsoSystemServices* g_installed = nullptr;
}  // namespace

CsoSystemServices& CsoSystem() {
  return g_installed ? *g_installed : g_defaults;
}

CsoSystemServices* CsoSetSystemServices(CsoSystemServices* services) {
  CsoSystemServices* previous = g_installed;
  g_installed = services;
  return previous;
}

bool CsoSystemInstalled() { return g_installed != nullptr; }
