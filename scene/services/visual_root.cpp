/*
 * Keeps the replaceable factory of the visuals and makes new visuals through it.
 */
#include "scene/services/visual_root.h"

namespace {
CsoVisualFactory g_defaults;
CsoVisualFactory* g_installed = nullptr;
}  // namespace

CsoVisualFactory& CsoVisuals() {
  return g_installed ? *g_installed : g_defaults;
}

CsoVisualFactory* CsoSetVisualFactory(CsoVisualFactory* factory) {
  CsoVisualFactory* previous = g_installed;
  g_installed = factory;
  return previous;
}

// The owner is set after the factory has answered; a null answer goes straight back to the caller.
CsvRoot* CsoCreateVisual(const char* visualClass, CsoObject* owner) {
  CsvRoot* visual = CsoVisuals().CreateVisual(visualClass);
  if (visual) visual->SetOwner(owner);
  return visual;
}

bool CsoVisualsInstalled() { return g_installed != nullptr; }
