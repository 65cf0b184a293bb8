/*
 * Gives callers the installed window services through one shared pointer, or the do-nothing
 * defaults while it is null.
 */
#include "base/routines/window_services.h"

namespace {
AaWindowServices g_default;
AaWindowServices* g_services = nullptr;
}  // namespace

AaWindowServices& AaWindows() {
  return g_services ? *g_services : g_default;
}

AaWindowServices* AaSetWindowServices(AaWindowServices* services) {
  AaWindowServices* previous = g_services;
  g_services = services;
  return previous;
}
