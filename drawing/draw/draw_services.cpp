/*
 * Keeps one replaceable pointer to the drawer's services and falls back to a static default object
 * while it is null, so CdwScene has a valid reference to give before any installation.
 */
#include "drawing/draw/draw_services.h"

#include "drawing/draw/scene_drawer.h"

namespace {

CdwSceneServices gDefaultServices;
CdwSceneServices* gServices = nullptr;

}  // namespace

CdwSceneServices& CdwScene() {
  return gServices ? *gServices : gDefaultServices;
}

CdwSceneServices* CdwSetSceneServices(CdwSceneServices* services) {
  CdwSceneServices* old = gServices;
  gServices = services;
  return old;
}

void CdwSceneServices::DrawConnectPage(CscSystem* system, CdwRoot& drawer, const RECT& update,
                                       bool marks) {
  drawer.DrawConnections(marks);
}

bool CdwSceneInstalled() { return gServices != nullptr; }
