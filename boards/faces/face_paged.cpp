#include "boards/faces/face_paged.h"

#include <cmath>

#include "boards/board/connect_access.h"
#include "scene/objects/entity.h"

int32_t CmbLayoutRound(double v) {
  return static_cast<int32_t>(std::floor(v + 0.5));
}

RECT CmbMakeRect(double left, double top, double right, double bottom) {
  return RECT{CmbLayoutRound(left), CmbLayoutRound(top), CmbLayoutRound(right),
              CmbLayoutRound(bottom)};
}

POINT CmbMakePoint(double x, double y) {
  return POINT{CmbLayoutRound(x), CmbLayoutRound(y)};
}

std::unique_ptr<CmbFaceConnectPages> CmbFacePaged::BuildPages(CcdConnect* connect) {
  std::unique_ptr<CmbFaceConnectPages> pages = MakePages();
  pages->Build(connect);
  return pages;
}

bool CmbFacePaged::FindDeviceSlot(CcdConnect* connect, const CsoEntity* device, int32_t& slot) {
  return device && BuildPages(connect)->FindPage(device, slot) >= 0;
}

void CmbFacePaged::GetFacePictureRect(CcdConnect* connect, RECT& rect) {
  rect = PagedLayout().picture;
}

bool CmbFacePaged::IsVisualOnPage(CcdConnect* connect, const CsvRoot* visual) {
  const auto pages = BuildPages(connect);
  const int32_t current = CmbConnect().CurrentPage(connect);
  for (int32_t slot = 0; slot < pages->SlotsPerPage(); ++slot) {
    const CsoEntity* device = pages->GetEntry(current, slot);
    if (device && visual && device->GetConnectVisual() == visual) return true;
  }
  return false;
}

int32_t CmbFacePaged::NextPage(CcdConnect* connect, int32_t page) {
  const auto pages = BuildPages(connect);
  return page + 1 < pages->UsedPageCount() ? page + 1 : 0;
}

int32_t CmbFacePaged::PreviousPage(CcdConnect* connect, int32_t page) {
  if (page - 1 >= 0) return page - 1;
  const int32_t used = BuildPages(connect)->UsedPageCount();
  return used > 0 ? used - 1 : 0;
}

int32_t CmbFacePaged::FindDevicePage(CcdConnect* connect, int32_t pin, int32_t& slot) {
  const auto pages = BuildPages(connect);
  const CsoEntity* device = pages->FindConnectedDevice(connect, pin);
  if (!device) return 0;
  const int32_t page = pages->FindPage(device, slot);
  return page < 0 ? 0 : page;
}

bool CmbFacePaged::GetLayoutBounds(CcdConnect* connect, RECT& rect) {
  rect = PagedLayout().face;
  return true;
}

void CmbFacePaged::GetPageControlRects(CcdConnect* connect, RECT& leftArrow, RECT& rightArrow,
                                       RECT& leftBand) {
  const CmbFacePagedLayout l = PagedLayout();
  leftArrow = l.leftArrow;
  rightArrow = l.rightArrow;
  leftBand = l.leftBand;
}

RECT CmbFacePaged::PageTextRect() {
  const CmbFacePagedLayout l = PagedLayout();
  const double gap = l.rightArrow.left - l.leftArrow.right;
  const double height = l.leftArrow.bottom - l.leftArrow.top;
  return CmbMakeRect(l.leftArrow.right + gap / 8, l.leftArrow.top + height / 5,
                     l.rightArrow.left - gap / 8, l.leftArrow.bottom - height / 5);
}
