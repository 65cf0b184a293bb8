/*
 * Keeps a list of media pointers in which every non-null entry stands for one use of its item, and
 * shows it in a virtual list box. Append, InsertAt, ReplaceAt and RemoveAt pair a use count change
 * with AppendEntry, InsertEntry, SetEntry or RemoveEntry, which touch only the array and the
 * selection and then call EntriesChanged. The window overrides that hook and its siblings to
 * follow the list. The live selection is m_controlSelection; m_remembered follows it only through
 * GetCurSel and SetCurSel, and Refill restores from it.
 */
#include "uikit/media/media_list_box.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "media/items/media.h"
#include "uikit/button/button_window.h"
#include "uikit/media/media_companions.h"
#include "uikit/media/media_draw.h"

// --- CaaMediaEntries ---------------------------------------------------------------------

CaaMediaEntries::~CaaMediaEntries() {
  // The window part is already destroyed here, so the hooks run as the empty base versions. A
  // manager that was set must still be alive, since each item is released to it.
  RemoveAll();
}

void CaaMediaEntries::SetAllowed(bool pictures, bool sounds) {
  m_pictures = pictures;
  m_sounds = sounds;
}

void CaaMediaEntries::SetCompanions(const int32_t ids[kCompanionCount], int32_t itemsPerView) {
  for (int i = 0; i < kCompanionCount; ++i) m_companions[i] = ids[i];
  m_itemsPerView = itemsPerView;
}

CaaMedia* CaaMediaEntries::GetMediaAt(int32_t index) const {
  return index >= 0 && index < m_items.GetSize() ? m_items.GetAt(index) : nullptr;
}

// Reading the selection also remembers it, -1 included, which is why this is not const.
int32_t CaaMediaEntries::GetCurSel() {
  m_remembered = m_controlSelection;
  return m_controlSelection;
}

// The index is remembered even when it is out of range: 5 in a list of 3 chooses nothing now, but
// a Refill with 6 or more entries chooses it.
void CaaMediaEntries::SetCurSel(int32_t index) {
  m_remembered = index;
  m_controlSelection = index >= 0 && index < m_items.GetSize() ? index : -1;
  SelectionChanged();
}

CaaMedia* CaaMediaEntries::GetSelectedMedia() {
  return GetMediaAt(GetCurSel());
}

// An empty list counts as all empty too.
bool CaaMediaEntries::IsAllEmpty() const {
  const auto& items = m_items.Items();
  return std::all_of(items.begin(), items.end(), [](const CaaMedia* m) { return !m; });
}

// The use goes first, so the manager is told when the count no longer includes this entry. Without
// a manager only the count changes.
void CaaMediaEntries::Release(CaaMedia* media) {
  if (!media) return;
  media->RemoveUse();
  if (m_manager) m_manager->ReleaseMedia(media);
}

// The item comes back without a use from this list; Append, InsertAt or ReplaceAt adds it.
CaaMedia* CaaMediaEntries::BrowseForMedia() {
  if (!m_manager) return nullptr;
  CaaMedia* chosen = nullptr;
  try {
    chosen = m_manager->AddFromFileDialog(nullptr, DialogParent(), m_pictures, m_sounds);
  } catch (const std::exception&) {
    if (chosen) m_manager->ReleaseMedia(chosen);
    return nullptr;
  }
  return chosen;
}

void CaaMediaEntries::Append(CaaMedia* media) {
  if (media) media->AddUse();
  AppendEntry(media);
}

bool CaaMediaEntries::AddFromDialog() {
  if (CaaMedia* media = BrowseForMedia()) Append(media);
  Redraw();
  return true;
}

void CaaMediaEntries::InsertAt(int32_t index, CaaMedia* media) {
  if (media) media->AddUse();
  InsertEntry(index, media);
}

bool CaaMediaEntries::InsertAtSelection() {
  return PutAtSelection(&CaaMediaEntries::InsertAt);
}

// The index must be that of an existing entry. Replacing an item by itself is covered by the
// order: its count goes up before it goes down.
void CaaMediaEntries::ReplaceAt(int32_t index, CaaMedia* media) {
  if (media) media->AddUse();
  CaaMedia* old = m_items.GetAt(index);
  SetEntry(index, media);
  Release(old);
}

bool CaaMediaEntries::ReplaceSelected() {
  return PutAtSelection(&CaaMediaEntries::ReplaceAt);
}

// `put` is InsertAt or ReplaceAt. The result tells only whether an entry was chosen, so a
// cancelled dialog still gives true.
bool CaaMediaEntries::PutAtSelection(void (CaaMediaEntries::*put)(int32_t, CaaMedia*)) {
  const int32_t selected = GetCurSel();
  if (selected < 0) return false;
  if (CaaMedia* media = BrowseForMedia()) (this->*put)(selected, media);
  Redraw();
  return true;
}

// The pointer is fetched before the entry is erased. Outside the list it is null and RemoveEntry
// does nothing, so the whole call has no effect.
void CaaMediaEntries::RemoveAt(int32_t index) {
  CaaMedia* old = GetMediaAt(index);
  RemoveEntry(index);
  Release(old);
}

void CaaMediaEntries::RemoveSelected() {
  const int32_t selected = GetCurSel();
  if (selected >= 0) RemoveAt(selected);
  Redraw();
}

// Going from the end keeps the lower indexes valid. The live selection ends at -1, but the
// remembered one stays for a later Refill.
void CaaMediaEntries::RemoveAll() {
  for (int32_t i = m_items.GetSize() - 1; i >= 0; --i) RemoveAt(i);
}

void CaaMediaEntries::SetMediaRange(CaaMediaArray& items, int32_t first, int32_t end) {
  first = std::max<int32_t>(first, 0);
  items.AddUse(first, end);
  // The entries are taken before anything goes, in case `items` is what is shown.
  std::vector<CaaMedia*> shown;
  for (int32_t i = first; i < end && i < items.GetSize(); ++i) shown.push_back(items.GetAt(i));
  RemoveAll();
  // AppendEntry and not Append, as the range gained its uses above; Append would count each item
  // twice.
  for (CaaMedia* media : shown) AppendEntry(media);
  Redraw();
}

void CaaMediaEntries::AppendEntry(CaaMedia* media) {
  m_items.Add(media);
  EntriesChanged();
}

// The index must lie from 0 to the count. The chosen item stays chosen: with entry 2 selected,
// inserting at 1 or 2 moves the selection to 3.
void CaaMediaEntries::InsertEntry(int32_t index, CaaMedia* media) {
  auto& items = m_items.Items();
  items.insert(items.begin() + index, media);
  if (m_controlSelection >= index) ++m_controlSelection;
  EntriesChanged();
}

void CaaMediaEntries::SetEntry(int32_t index, CaaMedia* media) {
  m_items.SetAt(index, media);
  EntriesChanged();
}

// The selection follows its item: with entry 3 chosen, removing 1 leaves 2 chosen, and removing 3
// leaves none.
void CaaMediaEntries::RemoveEntry(int32_t index) {
  auto& items = m_items.Items();
  if (index < 0 || index >= m_items.GetSize()) return;
  items.erase(items.begin() + index);
  if (m_controlSelection == index)
    m_controlSelection = -1;
  else if (m_controlSelection > index)
    --m_controlSelection;
  EntriesChanged();
}

void CaaMediaEntries::Refill() {
  // Set before EntriesChanged, which passes this selection on to the window.
  m_controlSelection = m_remembered >= 0 && m_remembered < m_items.GetSize() ? m_remembered : -1;
  EntriesChanged();
  Redraw();
}

void CaaMediaEntries::PlaySelected() {
  if (CaaMedia* media = GetSelectedMedia()) media->Play();
}

bool CaaMediaEntries::SaveSelectedAs() {
  CaaMedia* media = GetSelectedMedia();
  return media && media->SaveAs(DialogParent());
}

bool CaaMediaEntries::CompanionEnabled(int index) const {
  if (index == 0) return m_items.GetSize() > 0;
  if (index == kCompanionCount - 1) return true;
  // Reads the live selection directly, since GetCurSel would also change the remembered one.
  return GetMediaAt(m_controlSelection) != nullptr;
}

void CaaMediaEntries::Redraw() {
  Repaint();
  UpdateButtons();
}

// --- CaaMediaListBox ---------------------------------------------------------------------

bool CaaMediaListBox::Attach(wxWindow* parent, const int32_t ids[kCompanionCount],
                             int32_t itemsPerView) {
  wxWindow* item = parent ? parent->FindWindow(ids[0]) : nullptr;
  if (!item) return false;
  // On a second call the control found is this list box itself; skipping the block keeps the
  // handlers bound only once.
  if (item != this) {
    const bool made = CaaTakePlaceOf(
        *this, item,
        [this](wxWindow* dialog, wxWindowID id, const wxPoint& at, const wxSize& size) {
          return Create(dialog, id, at, size, wxBORDER_SUNKEN | wxWANTS_CHARS);
        });
    if (!made) return false;
    Bind(wxEVT_LISTBOX, [this](wxCommandEvent& event) {
      // A user's click changes the live selection only; it is remembered when GetCurSel is next
      // called.
      SetControlSelection(GetSelection());
      UpdateButtons();
      event.Skip();
    });
    // Entries stay a fixed share of the client height.
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
      event.Skip();
      // Setting the item count again makes the control lay out its rows for the new height.
      EntriesChanged();
    });
  }
  // The ids and the view count must be in place before Refill, which measures the rows and updates
  // the companions.
  SetCompanions(ids, itemsPerView);
  ScrollToRow(0);
  Refill();
  return true;
}

wxCoord CaaMediaListBox::OnMeasureItem(size_t) const {
  return CaaMediaListItemHeight(GetClientSize().y, GetItemsPerView());
}

void CaaMediaListBox::OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const {
  const auto index = static_cast<int32_t>(n);
  const UINT state = (IsSelected(n) ? ODS_SELECTED : 0) |
                     (HasFocus() && IsCurrent(n) ? ODS_FOCUS : 0) |
                     (IsEnabled() ? 0 : ODS_DISABLED);
  CaaPaintOwnerDrawn(dc, rect.GetPosition(), rect.GetSize(), *wxWHITE, GetFont(), [&](HDC gdi) {
    DRAWITEMSTRUCT item;
    item.itemAction = ODA_DRAWENTIRE;
    item.itemState = state;
    item.hDC = gdi;
    // The record's rectangle starts at 0, 0; the row's place in the window goes to the paint
    // helper instead.
    item.rcItem = RECT{0, 0, rect.width, rect.height};
    item.itemID = index;
    item.itemData = reinterpret_cast<uintptr_t>(GetMediaAt(index));
    CaaDrawMediaListItem(item, GetManager());
  });
}

void CaaMediaListBox::EntriesChanged() {
  // The list can be filled before Attach has created the window; the Refill there brings the
  // control up to date.
  if (!GetHandle()) return;
  // The count comes first, because the control accepts only a selection within it. A selection of
  // -1 is wxNOT_FOUND and clears the choice.
  SetItemCount(static_cast<size_t>(GetMediaCount()));
  SelectionChanged();
}

void CaaMediaListBox::SelectionChanged() {
  if (!GetHandle()) return;
  SetSelection(GetControlSelection());
  RefreshAll();
}

void CaaMediaListBox::Repaint() {
  if (GetHandle()) RefreshAll();
}

void CaaMediaListBox::UpdateButtons() {
  CaaEnableCompanions(this, GetCompanions(), kCompanionCount,
                      [this](int index) { return CompanionEnabled(index); });
}
