#include "shell/document/thumb_renderer.h"

namespace {
CdwThumbRenderer g_none;
CdwThumbRenderer* g_renderer = nullptr;
}  // namespace

CdwThumbRenderer* CdwSetThumbRenderer(CdwThumbRenderer* renderer) {
  CdwThumbRenderer* previous = g_renderer;
  g_renderer = renderer;
  return previous;
}

CdwThumbRenderer& CdwGetThumbRenderer() {
  return g_renderer ? *g_renderer : g_none;
}
