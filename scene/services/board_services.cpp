/*
 * Hands out the installed board services, or a shared do-nothing object while none is installed,
 * so callers need no null check.
 */
#include "scene/services/board_services.h"

namespace {
CsoBoardServices g_defaults;
CsoBoardServices* g_installed = nullptr;
}  // namespace

CsoBoardServices& CsoBoard() {
  return g_installed ? *g_installed : g_defaults;
}

CsoBoardServices* CsoSetBoardServices(CsoBoardServices* services) {
  CsoBoardServices* previous = g_installed;
  g_installed = services;
  return previous;
}

bool CsoBoardInstalled() { return g_installed != nullptr; }
