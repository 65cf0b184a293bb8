/*
 * Keeps one process-wide host pointer; while it is null, callers get a shared do-nothing host
 * instead.
 */
#include "shell/document/document_host.h"

namespace {
CWrenDocHost g_none;
CWrenDocHost* g_host = nullptr;
}  // namespace

CWrenDocHost* CWrenDocSetHost(CWrenDocHost* host) {
  CWrenDocHost* previous = g_host;
  g_host = host;
  return previous;
}

CWrenDocHost& CWrenDocGetHost() {
  return g_host ? *g_host : g_none;
}

bool CWrenDocHostInstalled() { return g_host != nullptr; }
