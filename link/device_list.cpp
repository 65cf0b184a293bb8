/*
 * Adds copies of items at the list's end; CopyFrom keeps what was there.
 */
#include "link/device_list.h"

void CmbDeviceV::CopyFrom(const CmbDeviceV& other) {
  for (const auto& item : other.items) Append(*item);
}

void CmbDeviceV::Append(const CmbDeviceVItem& item) {
  items.push_back(std::make_unique<CmbDeviceVItem>(item));
}
