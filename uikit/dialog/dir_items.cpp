/*
 * Keeps the entries of a tab as heap objects and turns them into a grid. Entries are added from a
 * folder or an online index, sorted, given one common cell size by Measure and placed by Layout;
 * drawing and hit-testing then use the cells as they stand. Each item carries its own cell, so
 * after adding or sorting Layout has to run again before places match the order. An item deletes
 * its picture only when it owns it, and the list deletes its items only in Clear.
 */
#include "uikit/dialog/dir_items.h"

#include <cairo.h>

#include <algorithm>
#include <new>

#include "media/items/media.h"
#include "media/items/media_format.h"
#include "media/picture/drawing_context.h"
#include "platform/gdi/gdi.h"
#include "uikit/app/wx_text.h"

namespace {

constexpr uint32_t kNewItemId = 25120;  // "(New)"

RECT Inflate(const RECT& r, int32_t by) {
  return RECT{r.left - by, r.top - by, r.right + by, r.bottom + by};
}

bool Same(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Edges that merely touch do not count as meeting, since right and bottom lie outside a rectangle.
bool Meets(const RECT& a, const RECT& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The side strips leave out the corners, which the top and bottom strips already cover; a pixel
// inverted twice would return to its old colour. For a frame 60 high and 3 wide the sides are 54
// high.
void InvertFrame(HDC dc, const RECT& r, int32_t width) {
  const int32_t w = r.right - r.left, h = r.bottom - r.top;
  PatBlt(dc, r.left, r.top, w, width, DSTINVERT);
  PatBlt(dc, r.left, r.bottom - width, w, width, DSTINVERT);
  PatBlt(dc, r.left, r.top + width, width, h - 2 * width, DSTINVERT);
  PatBlt(dc, r.right - width, r.top + width, width, h - 2 * width, DSTINVERT);
}

// The shell sort with the gaps 1, 4, 13, 40, ...
template <class Less>
void ShellSort(std::vector<CaaDirObj*>& items, Less less) {
  // For 20 items the gap grows to 13, and the divisions by 3 then give 4, 1 and 0, which ends the
  // loop. Equal items may change their order.
  const size_t n = items.size();
  size_t gap = 1;
  while (gap * 3 + 1 <= n) gap = gap * 3 + 1;
  for (; gap > 0; gap /= 3) {
    for (size_t i = gap; i < n; ++i) {
      CaaDirObj* item = items[i];
      size_t j = i;
      for (; j >= gap && less(item, items[j - gap]); j -= gap) items[j] = items[j - gap];
      items[j] = item;
    }
  }
}

int CompareNames(CaaDirObj* a, CaaDirObj* b) {
  return a->m_file.m_local.CompareDisplayName(b->m_file.m_local);
}

}  // namespace

CaaDirObj::~CaaDirObj() {
  if (m_ownsPicture) delete m_picture;
}

int32_t CaaDirObj::GetPictureWidth(HDC dc) const {
  if (!m_picture) return 0;
  const int32_t dpi = GetDeviceCaps(dc, LOGPIXELSX);
  CaaMediaFormat* format = m_picture->GetFormat();
  // A picture without a format counts as one inch, 96 pixels at 96 dpi.
  return format ? format->ScaleX1(dpi) : dpi;
}

int32_t CaaDirObj::GetPictureHeight(HDC dc) const {
  if (!m_picture) return 0;
  const int32_t dpi = GetDeviceCaps(dc, LOGPIXELSY);
  CaaMediaFormat* format = m_picture->GetFormat();
  return format ? format->ScaleY1(dpi) : dpi;
}

bool CaaDirObj::DrawPicture(HDC dc, const RECT& rect) {
  CaaMediaFormat* format = m_picture ? m_picture->GetFormat() : nullptr;
  // Having nothing to draw counts as success.
  if (!format) return true;
  CaaDC context(dc);
  return format->Draw(context, rect, false, true);
}

bool CaaDirObj::Draw(HDC dc, const RECT& clip) {
  if (!Meets(m_cell, clip)) return true;
  HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
  FillRect(dc, &m_cell, white);
  DeleteObject(white);
  RECT inner = Inflate(m_cell, -2);
  if (!m_name.IsEmpty()) {
    RECT text = inner;
    const UINT format = DT_CENTER | DT_WORDBREAK | DT_NOPREFIX | DT_END_ELLIPSIS;
    // This call only measures the wrapped name. It may change the rectangle's width too, so the
    // next step takes just the height and builds the rectangle anew at the bottom of the cell.
    DrawTextW(dc, m_name.c_str(), -1, &text, format | DT_CALCRECT);
    const int32_t height = text.bottom - text.top;
    text = RECT{inner.left, inner.bottom - height, inner.right, inner.bottom};
    SetBkMode(dc, TRANSPARENT);
    DrawTextW(dc, m_name.c_str(), -1, &text, format);
    // The picture gets what is left above the name: with 112 pixels inside and a name 15 high, 97
    // remain.
    inner.bottom = text.top;
  }
  if (m_picture) DrawPicture(dc, inner);
  // An incomplete item is darkened by half-transparent black over its whole cell, name included.
  if (!m_complete) {
    if (cairo_t* cr = GdiBeginCairo(dc)) {
      cairo_set_source_rgba(cr, 0, 0, 0, 0.5);
      cairo_rectangle(cr, m_cell.left, m_cell.top, m_cell.right - m_cell.left,
                      m_cell.bottom - m_cell.top);
      cairo_fill(cr);
      GdiEndCairo(dc);
    }
  }
  return true;
}

void CaaDirObj::SetPicture(CaaMedia* picture, bool owned) {
  // Without this test an owned picture set again would be deleted and then kept. The ownership
  // flag also stays as it was in that case.
  if (picture == m_picture) return;
  if (m_ownsPicture) delete m_picture;
  m_picture = picture;
  m_ownsPicture = owned ? 1 : 0;
}

void CaaDirObj::SetFileSpec(const CxxFileSpec& spec) {
  m_file.m_local = spec;
}

void CaaDirObj::SetIndexEntry(const CaaOnlineFile& entry) {
  m_file = entry;
}

// Has to follow SetFileSpec or SetIndexEntry, because the name is a copy and does not follow later
// changes of the file.
void CaaDirObj::SetNameFromFile() {
  CxxTString name;
  m_file.m_local.GetDisplayName(name);
  m_name = name;
}

// The list ----------------------------------------------------------------------------

void CaaDirObjV::Clear() {
  // Deleting an item also deletes the picture it owns, so no pointer to either may be used
  // afterwards.
  for (CaaDirObj* item : *this) delete item;
  clear();
  m_selected = -1;
}

// Sorting, measuring, layout and drawing use each pointer without a test, so null entries must be
// gone before those run.
void CaaDirObjV::RemoveNulls() { erase(std::remove(begin(), end(), nullptr), end()); }

// The item is appended like the others, so it comes first only when it is added to an empty list.
void CaaDirObjV::AddNewItem() {
  auto* item = new CaaDirObj;
  item->m_name = CxxTString(CaaFromWx(CaaMessageText(kNewItemId)));
  push_back(item);
}

void CaaDirObjV::AddFolderEntries(const CxxFileSpec& folder, bool folders, bool files,
                                  bool descend, const CxxFileSpecVector* skip) {
  CxxFileSpecVector entries;
  // A listing that fails is not reported; the loop goes on with whatever entries were collected.
  try {
    entries.AddFolderEx(folder, true, true, descend);
  } catch (...) {
  }
  for (CxxFileSpec& entry : entries) {
    // A failure on one entry drops that entry alone, and the rest are still added.
    try {
      if (skip) {
        bool skipped = false;
        for (const CxxFileSpec& s : *skip) skipped = skipped || CxxFileSpecComparePath(s, entry) == 0;
        if (skipped) continue;
      }
      if (entry.IsMissingOrHidden()) continue;
      const bool isFolder = entry.DirectoryExists();
      // The listing asks for folders and files alike and the choice is made here: with `folders`
      // false and `files` true only documents pass.
      if (isFolder ? !folders : !files) continue;
      auto* item = new CaaDirObj;
      item->m_folder = isFolder ? 1 : 0;
      item->SetFileSpec(entry);
      item->SetNameFromFile();
      push_back(item);
    } catch (...) {
    }
  }
}

bool CaaDirObjV::AddIndexEntries(const CaaOnlineIndex& index) {
  for (const CaaOnlineFile& entry : index.m_entries) {
    auto* item = new (std::nothrow) CaaDirObj;
    if (!item) return false;
    item->SetIndexEntry(entry);
    item->SetNameFromFile();
    push_back(item);
  }
  return true;
}

void CaaDirObjV::SortByName() {
  ShellSort(*this, [](CaaDirObj* a, CaaDirObj* b) {
    if (a->m_folder != b->m_folder) return a->m_folder > b->m_folder;
    // The files' names are compared, not m_name, so the caption of an item without a file plays no
    // part.
    return CompareNames(a, b) < 0;
  });
}

void CaaDirObjV::SortByState() {
  ShellSort(*this, [](CaaDirObj* a, CaaDirObj* b) {
    if (a->m_folder != b->m_folder) return a->m_folder > b->m_folder;
    if (a->m_complete != b->m_complete) return a->m_complete > b->m_complete;
    return CompareNames(a, b) < 0;
  });
}

bool CaaDirObjV::Measure(HDC dc) {
  int32_t width = 0, height = 0;
  for (CaaDirObj* item : *this) {
    int32_t w = item->GetPictureWidth(dc);
    int32_t h = item->GetPictureHeight(dc);
    if (!item->m_name.IsEmpty()) {
      SIZE text{0, 0};
      GetTextExtentPoint32W(dc, item->m_name.c_str(), static_cast<int>(item->m_name.GetLength()), &text);
      w = std::max<int32_t>(w, text.cx);
      // The extra pixels leave room for the 2-pixel border that Draw keeps on each side, plus one
      // between picture and name. A picture of 96 by 96 with a name 60 by 15 needs 100 by 116.
      h += text.cy + 5;
    } else {
      h += 4;
    }
    item->m_content = SIZE{w + 4, h};
    width = std::max<int32_t>(width, w + 4);
    height = std::max(height, h);
  }
  bool changed = false;
  for (CaaDirObj* item : *this) {
    // Only the size changes here; the corner stays until Layout moves it.
    const RECT cell{item->m_cell.left, item->m_cell.top, item->m_cell.left + width,
                    item->m_cell.top + height};
    changed = changed || !Same(cell, item->m_cell);
    item->m_cell = cell;
  }
  return changed;
}

int32_t CaaDirObjV::Layout(const RECT& client, int32_t& bottom) {
  int32_t width = 0, height = 0;
  for (CaaDirObj* item : *this) {
    width = std::max<int32_t>(width, item->m_cell.right - item->m_cell.left);
    height = std::max<int32_t>(height, item->m_cell.bottom - item->m_cell.top);
  }
  int32_t x = client.left + 2, y = client.top + 2, first = -1;
  bottom = client.top;
  for (size_t i = 0; i < size(); ++i) {
    // With cells 100 wide in a client 320 wide, x runs through 2, 106 and 210, and the fourth cell
    // at 314 wraps. If even one cell is too wide, each item wraps, the first included, which gives
    // a single column starting at 4 instead of 2.
    if (x + width > client.right - 2) {
      x = client.left + 2;
      y = std::max(bottom, client.top) + 4;
    }
    const RECT cell{x, y, x + width, y + height};
    if (first < 0 && !Same(cell, at(i)->m_cell)) first = static_cast<int32_t>(i);
    at(i)->m_cell = cell;
    bottom = std::max<int32_t>(bottom, cell.bottom);
    x += width + 4;
  }
  return first;
}

void CaaDirObjV::DrawAll(HDC dc, const RECT& clip) {
  for (CaaDirObj* item : *this) item->Draw(dc, clip);
}

void CaaDirObjV::DrawSelection(HDC dc, bool caret) {
  if (m_selected < 0 || m_selected >= static_cast<int32_t>(size())) return;
  // Cells stand 4 apart, so a frame reaching out by 2 stays clear of the neighbours' cells.
  const RECT frame = Inflate(at(m_selected)->m_cell, 2);
  if (!caret) {
    // Inversions can be done in any order, so this path leaves the same pixels as the one below.
    // Where the caret line is inverted as well as the frame, the frame's outer line shows the
    // background again.
    if (m_caretVisible) ToggleCaret(dc);
    InvertFrame(dc, frame, 3);
    return;
  }
  InvertFrame(dc, frame, 3);
  if (m_caretVisible) InvertFrame(dc, frame, 1);
}

void CaaDirObjV::ToggleCaret(HDC dc) {
  if (m_selected < 0 || m_selected >= static_cast<int32_t>(size())) return;
  InvertFrame(dc, Inflate(at(m_selected)->m_cell, 2), 1);
}

// The point must be in cell coordinates, with the scroll offset already added. Gaps between cells
// give -1.
int32_t CaaDirObjV::HitTest(POINT point) const {
  for (size_t i = 0; i < size(); ++i) {
    const RECT& r = at(i)->m_cell;
    if (point.x >= r.left && point.x < r.right && point.y >= r.top && point.y < r.bottom)
      return static_cast<int32_t>(i);
  }
  return -1;
}

// Sets only the item's flag; the list's own m_selected is the caller's to change. An index out of
// range, such as -1 for no selection, is ignored.
void CaaDirObjV::SetSelected(int32_t index, bool value) {
  if (index >= 0 && index < static_cast<int32_t>(size())) at(index)->m_selected = value ? 1 : 0;
}
