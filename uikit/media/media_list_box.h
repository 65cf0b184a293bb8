#pragma once
// The media list box of the picture and sound dialogs: a column of media items drawn as
// pictures, all entries one height so that a set number fill the view. The list holds one
// use of each item it shows, gets new ones from its media manager's file dialog, and
// enables companion buttons of the same dialog by what it holds and which entry is chosen.
// CaaMediaEntries is all of it but the window, so that it runs without one; its entries
// and selection behave as a list box's do. CaaMediaListBox puts it in a dialog.
#include <wx/vlbox.h>

#include <cstdint>

#include "media/items/media_manager.h"
#include "uikit/button/draw_item.h"

class CaaMedia;

class CaaMediaEntries {
 public:
  static constexpr int kCompanionCount = 6;

  CaaMediaEntries() = default;
  CaaMediaEntries(const CaaMediaEntries&) = delete;
  CaaMediaEntries& operator=(const CaaMediaEntries&) = delete;
  // Removes every entry as RemoveAll does.
  virtual ~CaaMediaEntries();

  void SetManager(CaaMediaManager* manager) { m_manager = manager; }
  CaaMediaManager* GetManager() const { return m_manager; }
  void SetAllowed(bool pictures, bool sounds);

  int32_t GetMediaCount() const { return m_items.GetSize(); }
  // Null outside the list.
  CaaMedia* GetMediaAt(int32_t index) const;
  // The chosen entry, -1 for none; remembered for the next Refill.
  int32_t GetCurSel();
  void SetCurSel(int32_t index);
  CaaMedia* GetSelectedMedia();
  // True when no entry holds an item.
  bool IsAllEmpty() const;

  // An item from the manager's open dialog, or null (also when that failed).
  CaaMedia* BrowseForMedia();

  // These give the item its use.
  void Append(CaaMedia* media);
  // Appends an item from the open dialog when one comes; always true.
  bool AddFromDialog();
  void InsertAt(int32_t index, CaaMedia* media);
  // False without a chosen entry; else an item from the open dialog goes before it.
  bool InsertAtSelection();
  // The new item gains its use before the old one, if any, loses its use.
  void ReplaceAt(int32_t index, CaaMedia* media);
  // False without a chosen entry; else an item from the open dialog takes its place.
  bool ReplaceSelected();
  // The entry goes and its item loses its use.
  void RemoveAt(int32_t index);
  void RemoveSelected();
  void RemoveAll();
  // Shows the entries [first, end) of `items`: they gain their uses before what was shown
  // loses its, so an item shown before and after never reaches a use count of 0.
  void SetMediaRange(CaaMediaArray& items, int32_t first, int32_t end);

  // Entries only: no use count changes. The index of InsertEntry may be the count.
  void AppendEntry(CaaMedia* media);
  void InsertEntry(int32_t index, CaaMedia* media);
  void SetEntry(int32_t index, CaaMedia* media);
  void RemoveEntry(int32_t index);
  // The control's entries made again from the list, the remembered entry chosen.
  void Refill();

  void PlaySelected();
  bool SaveSelectedAs();

  // The ids of the companions: [0] the list itself (enabled when not empty), [1] to [4]
  // enabled while the chosen entry holds an item, [5] always; -1 for none.
  const int32_t* GetCompanions() const { return m_companions; }
  bool CompanionEnabled(int index) const;
  int32_t GetItemsPerView() const { return m_itemsPerView; }
  // Repaints and updates the companions.
  void Redraw();
  virtual void UpdateButtons() {}

 protected:
  void SetCompanions(const int32_t ids[kCompanionCount], int32_t itemsPerView);
  // The chosen entry as the control has it, as the user changes it.
  void SetControlSelection(int32_t index) { m_controlSelection = index; }
  int32_t GetControlSelection() const { return m_controlSelection; }
  // The window follows: its entries, its chosen entry, its picture.
  virtual void EntriesChanged() {}
  virtual void SelectionChanged() {}
  virtual void Repaint() {}
  // The window the dialogs open over; null without one.
  virtual void* DialogParent() const { return nullptr; }

 private:
  void Release(CaaMedia* media);
  // False without a chosen entry; else an item from the open dialog is put there.
  bool PutAtSelection(void (CaaMediaEntries::*put)(int32_t, CaaMedia*));

  CaaMediaManager* m_manager = nullptr;
  int32_t m_companions[kCompanionCount] = {-1, -1, -1, -1, -1, -1};
  int32_t m_itemsPerView = 1;
  CaaMediaArray m_items;
  int32_t m_remembered = -1;
  int32_t m_controlSelection = -1;
  bool m_pictures = true;
  bool m_sounds = true;
};

class CaaMediaListBox : public wxVListBox, public CaaMediaEntries {
 public:
  CaaMediaListBox() = default;

  // Takes the place of the dialog's control ids[0], keeps the companions' ids and fills the
  // control, scrolled to the top; false when the dialog has no such control.
  bool Attach(wxWindow* parent, const int32_t ids[kCompanionCount], int32_t itemsPerView);
  void UpdateButtons() override;

 protected:
  void OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const override;
  void OnDrawBackground(wxDC& dc, const wxRect& rect, size_t n) const override {}
  wxCoord OnMeasureItem(size_t n) const override;
  void EntriesChanged() override;
  void SelectionChanged() override;
  void Repaint() override;
  void* DialogParent() const override { return GetParent(); }
};
