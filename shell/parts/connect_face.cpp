/*
 * Supplies the connections part with board data, either from an installed face or from the default
 * one, which passes the questions on to the application's board object through the App forwarders.
 */
#include "shell/parts/connect_face.h"

#include "shell/forwarders/app_forwarders.h"
#include "shell/parts/connect.h"
#include "shell/parts/media_list.h"
#include "shell/system/system.h"

namespace {
CcdConnectFace g_defaultFace;
CcdConnectFace* g_installedFace = nullptr;
}  // namespace

void CcdConnectFace::BoardName(CxxTString& text) {
  AppFaceBoardNameOf(text);
}

int32_t CcdConnectFace::LayoutNumber() {
  int32_t number = 0;
  // A failed call may have changed the number, so it is set back to 0.
  if (!AppFaceGetLayoutNumber(number)) number = 0;
  return number;
}

void CcdConnectFace::LoadPictures(CcdConnect& part) {
  CscSystem* system = part.GetSystem();
  CcdMedia* media = system ? system->GetDocumentPart() : nullptr;
  CcdFaceDrawSpec spec;
  // Leaving early sets no slot, so the part stays without pictures; CcdConnect::LoadPictures has
  // released the old ones by then.
  if (!media || !AppFaceGetDrawSpec(spec)) return;
  part.SetFacePicture(AppFaceLoadFacePicture(*media, spec));
  for (int32_t n = 0; n < CcdConnect::kPinPictures; ++n)
    part.SetPinPicture(static_cast<uint32_t>(n), AppFaceLoadPinPicture(*media, spec, n));
}

bool CcdConnectFace::GetFaceRect(const CcdConnect& part, RECT& rect) {
  return AppFaceGetFaceRect(rect);
}

CcdConnectFace& CcdConnectFaces() {
  return g_installedFace ? *g_installedFace : g_defaultFace;
}

CcdConnectFace* CcdSetConnectFace(CcdConnectFace* face) {
  CcdConnectFace* old = g_installedFace;
  g_installedFace = face;
  return old;
}

bool CcdConnectFaceInstalled() { return g_installedFace != nullptr; }
