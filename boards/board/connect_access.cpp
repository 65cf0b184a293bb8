/*
 * Carries out the board faces' reads and writes on a connections part, through a replaceable
 * object that is reached by CmbConnect(). The default methods accept a null part: they then answer
 * 0 or null, or do nothing. An installed replacement is kept as a bare pointer, so it must stay
 * alive until another one or null is set.
 */
#include "boards/board/connect_access.h"

#include "boards/faces/geometry.h"
#include "drawing/visuals/visual_base.h"
#include "shell/parts/connect.h"
#include "shell/parts/media_list.h"
#include "shell/system/system.h"

namespace {

CmbConnectAccess gDefaultAccess;
CmbConnectAccess* gAccess = nullptr;

}  // namespace

int32_t CmbConnectAccess::ItemCount(CcdConnect* part) {
  return part ? part->GetItemCount() : 0;
}

CsoObject* CmbConnectAccess::ItemObject(CcdConnect* part, int32_t n) {
  // Valid items run from 0 to the count less one: with three items, 2 is the last and 3 answers
  // null.
  if (!part || n < 0 || n >= part->GetItemCount()) return nullptr;
  CsvRootVisual* visual = part->GetItem(n);
  return visual ? visual->GetOwner() : nullptr;
}

int32_t CmbConnectAccess::CurrentPage(CcdConnect* part) {
  return part ? part->GetPage() : 0;
}

uint64_t CmbConnectAccess::LayoutPass(CcdConnect* part) {
  return part ? part->GetLayoutPass() : 0;
}

void CmbConnectAccess::ReleasePictures(CcdConnect* part) {
  if (part) part->ReleasePictures();
}

CaaMedia* CmbConnectAccess::FacePicture(CcdConnect* part) {
  return part ? part->GetFacePicture() : nullptr;
}

CaaMedia* CmbConnectAccess::PinPicture(CcdConnect* part, int32_t n) {
  // The sign is tested before the cast, since -1 would turn into 4294967295 as an unsigned index.
  return part && n >= 0 ? part->GetPinPicture(static_cast<uint32_t>(n)) : nullptr;
}

void CmbConnectAccess::SetFacePicture(CcdConnect* part, CaaMedia* item) {
  if (part) part->SetFacePicture(item);
}

void CmbConnectAccess::SetPinPicture(CcdConnect* part, int32_t n, CaaMedia* item) {
  if (part && n >= 0) part->SetPinPicture(static_cast<uint32_t>(n), item);
}

CaaMediaManager* CmbConnectAccess::MediaManager(CcdConnect* part) {
  // A part may have no system, and that ends in null just as a null part does.
  CscSystem* system = part ? part->GetSystem() : nullptr;
  return system ? system->GetDocumentPart() : nullptr;
}

void CmbConnectAccess::SetFaceRect(CcdConnect* part, const CmbFaceLayout& rect) {
  if (!part) return;
  CcdFaceGeometry& g = part->GetFaceGeometry();
  // The part's record names these three fields differently: units, box width and box height go to
  // a, b and c.
  g.a = rect.units;
  g.b = rect.boxWidth;
  g.c = rect.boxHeight;
  g.scale = rect.scale;
  g.left = rect.left;
  g.top = rect.top;
  g.right = rect.right;
  g.bottom = rect.bottom;
}

CmbConnectAccess& CmbConnect() {
  return gAccess ? *gAccess : gDefaultAccess;
}

CmbConnectAccess* CmbSetConnectAccess(CmbConnectAccess* access) {
  CmbConnectAccess* old = gAccess;
  gAccess = access;
  return old;
}
