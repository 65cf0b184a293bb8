/*
 * Builds the picture menu from one of three tables and turns a chosen command back into a
 * direction. Create and TrackSense both pick the table by m_buggy and m_fullSet, so neither flag
 * may change between the two calls. The row number links the steps: row i becomes command kFirstId
 * + i, and the index of that item leads back to the same row.
 */
#include "dialogs/object/sense_menu.h"

#include <iterator>

#include "dialogs/object/dialog_exchange.h"
#include "uikit/button/bitmap_resource.h"

namespace {

struct SenseItem {
  uint32_t bitmap;
  int32_t sense;
};

constexpr SenseItem kMotor[] = {{611, kSenseForwards}, {612, kSenseBackwards}};
constexpr SenseItem kBuggyFull[] = {
    {614, kSenseForwards},     {615, kSenseBackwards},   {618, kSenseSpinLeft},
    {616, kSenseSpinRight},    {620, kSenseSteerLeft},   {619, kSenseSteerRight},
    {621, kSenseReverseLeft},  {617, kSenseReverseRight},
};
constexpr SenseItem kBuggyForwardOnly[] = {
    {614, kSenseForwards}, {620, kSenseSteerLeft}, {619, kSenseSteerRight}};

struct Items {
  const SenseItem* first;
  size_t count;
};

Items ItemsOf(bool buggy, bool fullSet) {
  if (!buggy) return {kMotor, std::size(kMotor)};
  if (fullSet) return {kBuggyFull, std::size(kBuggyFull)};
  return {kBuggyForwardOnly, std::size(kBuggyForwardOnly)};
}

// Packs the bitmap ids into the ten slots of m_bitmaps: 611 and 612 take 0 and 1, 614 to 621 take
// 2 to 9, and 613 gives -1 like any other id.
int SlotOf(uint32_t id) {
  if (id == 611) return 0;
  if (id == 612) return 1;
  if (id >= 614 && id <= 621) return static_cast<int>(id - 614) + 2;
  return -1;
}

}  // namespace

const CxxBitmap* CcmSense::Picture(uint32_t id) {
  const int slot = SlotOf(id);
  if (slot < 0) return nullptr;
  CxxBitmap& bitmap = m_bitmaps[slot];
  if (!bitmap.GetSafeHandle() && !CaaLoadBitmapById(bitmap, id, false)) return nullptr;
  return &bitmap;
}

bool CcmSense::Create() {
  const Items items = ItemsOf(m_buggy, m_fullSet);
  // The pictures load first, so a failed load returns before any item is added.
  for (size_t i = 0; i < items.count; ++i)
    if (!Picture(items.first[i].bitmap)) return false;
  if (!CaaPopupMenu::Create()) return false;
  for (size_t i = 0; i < items.count; ++i)
    AppendBitmapItem(kFirstId + static_cast<int32_t>(i), Picture(items.first[i].bitmap));
  return GetItemCount() > 0;
}

bool CcmSense::TrackSense(int32_t& sense, int32_t id) const {
  sense = kSenseForwards;
  const int32_t index = FindItem(id);
  const Items items = ItemsOf(m_buggy, m_fullSet);
  if (index < 0 || static_cast<size_t>(index) >= items.count) return false;
  sense = items.first[index].sense;
  return true;
}
