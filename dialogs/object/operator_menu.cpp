/*
 * Builds two popup menus whose item positions stand for values, and turns a chosen command back
 * into its value through FindItem. Create must have filled the menu before a command can be
 * matched.
 */
#include "dialogs/object/operator_menu.h"

#include <wx/string.h>

#include "uikit/button/bitmap_resource.h"

CcmOperator::~CcmOperator() {
  if (Current == this) Current = nullptr;
}

bool CcmOperator::Create() {
  // A bitmap that already has a handle is kept, so a repeated call loads just the missing ones.
  for (int32_t n = 0; n < kOperatorCount; ++n)
    if (!m_bitmaps[n].GetSafeHandle() && !CaaLoadBitmapById(m_bitmaps[n], kBitmaps[n], true))
      return false;
  if (!CaaPopupMenu::Create()) return false;
  for (int32_t n = 0; n < kOperatorCount; ++n) AppendBitmapItem(kFirstId + n, &m_bitmaps[n]);
  return GetItemCount() > 0;
}

bool CcmOperator::TrackOperator(int32_t& op, int32_t id) const {
  // Set even on failure, so 0 alone does not prove that operator 0 was chosen.
  op = 0;
  const int32_t index = FindItem(id);
  if (index < 0 || index >= kOperatorCount) return false;
  op = index;
  return true;
}

CcmNumberBase::~CcmNumberBase() {
  if (Current == this) Current = nullptr;
}

bool CcmNumberBase::Create() {
  if (!CaaPopupMenu::Create()) return false;
  int32_t id = kFirstId;
  for (const char* text : {"Decimal", "Hexadecimal", "Binary"}) AppendItem(id++, text);
  return GetItemCount() > 0;
}

bool CcmNumberBase::TrackNumberBase(int32_t& base, int32_t id) const {
  static constexpr int32_t kBases[] = {10, 16, 2};
  // Index 1 gives 16; a foreign command leaves 10 and returns false.
  base = 10;
  const int32_t index = FindItem(id);
  if (index < 0 || index >= 3) return false;
  base = kBases[index];
  return true;
}
