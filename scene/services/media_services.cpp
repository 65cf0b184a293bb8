#include "scene/services/media_services.h"

namespace {
CsoMediaServices g_defaults;
CsoMediaServices* g_installed = nullptr;
}  // namespace

CsoMediaServices& CsoMedia() { return g_installed ? *g_installed : g_defaults; }

CsoMediaServices* CsoSetMediaServices(CsoMediaServices* services) {
  CsoMediaServices* previous = g_installed;
  g_installed = services;
  return previous;
}
