/*
 * Holds one global hooks pointer; while it is null, calls land on a static default object whose
 * methods do nothing.
 */
#include "views/base/view_tools.h"

namespace {
CcvToolHooks g_defaults;
CcvToolHooks* g_hooks = nullptr;
}  // namespace

CcvToolHooks& CcvTools() {
  return g_hooks ? *g_hooks : g_defaults;
}

CcvToolHooks* CcvSetToolHooks(CcvToolHooks* hooks) {
  CcvToolHooks* before = g_hooks;
  g_hooks = hooks;
  return before;
}

bool CcvToolsInstalled() { return g_hooks != nullptr; }
