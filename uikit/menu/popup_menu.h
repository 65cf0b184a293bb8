#pragma once
// The program's context and choice menu: filled by code or from a menu resource, shown at a
// point or below a dialog control, its chosen command delivered to the owner window as an
// ordinary command, from where the owner hands the menu's own range (57000-57499) back to
// the menu shown last, which calls its handler with the item's index. Items are texts,
// bitmaps or pictures the menu's owner draws; a long menu breaks into columns. A test can
// choose the item instead of showing the menu.
//
// The header names no toolkit type beyond declarations, so that window-free drawing code
// can use the menu's check mark.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/gdi/gdi_types.h"
#include "uikit/button/draw_item.h"

class CxxBitmap;
class wxMenu;
class wxPoint;
class wxString;
class wxWindow;

// Item flags.
inline constexpr uint32_t MF_STRING = 0x0000;
inline constexpr uint32_t MF_GRAYED = 0x0001;
inline constexpr uint32_t MF_DISABLED = 0x0002;
inline constexpr uint32_t MF_BITMAP = 0x0004;
inline constexpr uint32_t MF_CHECKED = 0x0008;
inline constexpr uint32_t MF_POPUP = 0x0010;
inline constexpr uint32_t MF_MENUBARBREAK = 0x0020;  // starts a new column
inline constexpr uint32_t MF_MENUBREAK = 0x0040;     // the same, without the dividing line
inline constexpr uint32_t MF_OWNERDRAW = 0x0100;
inline constexpr uint32_t MF_SEPARATOR = 0x0800;

// context, command id, item index, user data.
using CaaPopupMenuHandler = void (*)(int32_t context, int32_t id, int32_t index, int32_t data);

class CaaPopupMenu {
 public:
  static constexpr int32_t kFirstId = 57000;
  static constexpr int32_t kLastId = 57499;
  // The menu check mark's size in pixels.
  static constexpr int kCheckWidth = 16;
  static constexpr int kCheckHeight = 16;

  CaaPopupMenu() = default;
  virtual ~CaaPopupMenu();
  CaaPopupMenu(const CaaPopupMenu&) = delete;
  CaaPopupMenu& operator=(const CaaPopupMenu&) = delete;

  // Owner-drawn items: their size, and their picture in the state of the record.
  virtual void MeasureItem(MEASUREITEMSTRUCT& item) {}
  virtual void DrawItem(const DRAWITEMSTRUCT& item) {}
  virtual bool Destroy();
  // A new empty menu in place of the old one; derived menus add their items after it.
  virtual bool Create();
  virtual bool OnCommand(int32_t id);

  void SetHandler(int32_t context, CaaPopupMenuHandler handler, int32_t data);
  bool AppendItem(int32_t id, const wxString& text, bool checked = false);
  // The menu does not own the bitmap: the caller keeps it while the menu lives.
  bool AppendBitmapItem(int32_t id, const CxxBitmap* bitmap);
  bool AppendBitmapItemEx(uint32_t flags, int32_t id, const CxxBitmap* bitmap);
  // The item's picture comes from MeasureItem and DrawItem, which get `itemData`.
  bool AppendOwnerDrawItem(int32_t id, uintptr_t itemData);
  bool AppendSeparator();
  // A new empty menu without letting the old one go first.
  bool CreatePopup();
  // The first submenu of the menu resource `id` (an XRC menu bar named by the number; an
  // item named "ID_<number>" carries that command id); false when there is no such
  // resource or submenu.
  bool LoadFromResource(uint32_t id);

  // Opens at the bottom-left corner of the dialog's control, which owns the menu.
  void SetPositionBelowItem(wxWindow* dialog, int controlId);
  // Opens at a client point of the window, which owns the menu and gets its command.
  void SetPositionAt(wxWindow* window, wxPoint client);
  wxWindow* GetOwner() const { return m_owner; }
  // The screen point the menu opens at.
  int GetX() const { return m_x; }
  int GetY() const { return m_y; }

  // Shows the menu; with `chosen` the chosen command (0 for none) is answered there instead
  // of going to the owner. False, showing nothing, for a menu without items.
  bool Track(int32_t* chosen = nullptr);
  int32_t FindItem(int32_t id) const;
  int32_t GetItemId(int32_t index) const;
  int32_t GetItemCount() const;
  wxString GetItemText(int32_t index) const;
  uint32_t GetItemFlags(int32_t index) const;

  // Breaks a menu longer than the screen into columns of equal length: before every
  // `per`-th text item, where per spreads the items evenly over ceil(count / rows)
  // columns. The rows are how many menu items the screen holds.
  void BreakIntoColumns();
  void BreakIntoColumns(int32_t rows);
  // How many menu items stand one above the other on the screen.
  static int32_t ScreenMenuRows();

  static bool DispatchCommand(int32_t id);
  static CaaPopupMenu* Current;
  // Whether a menu is on the screen now. While it is, its owner window answers every
  // update-UI query with "enabled" (so that the menu's own items stay as built): the
  // states other windows read from that owner are not to be trusted then.
  static bool IsTracking();
  // The menu check mark at the rectangle's left edge, centred vertically, in the context's
  // text colour on its background colour.
  static void DrawCheckMark(HDC dc, const RECT& item);

  // Chooses for the tests: answers the command id of the item to choose, or 0 for none.
  using Chooser = std::function<int32_t(const CaaPopupMenu& menu)>;
  static void SetTestChooser(Chooser chooser);

 private:
  struct Item {
    int32_t id = 0;
    uint32_t flags = MF_STRING;
    std::u16string text;
    const CxxBitmap* bitmap = nullptr;
    uintptr_t data = 0;
    std::vector<Item> children;  // of a submenu
  };
  bool Append(Item item);
  wxMenu* BuildMenu(const std::vector<Item>& items);
  static void ReadMenu(const wxMenu& menu, std::vector<Item>& items);

  bool m_created = false;
  std::vector<Item> m_items;
  wxWindow* m_owner = nullptr;
  uint32_t m_flags = 0;
  int m_x = 0;
  int m_y = 0;
  CaaPopupMenuHandler m_handler = nullptr;
  int32_t m_data = 0;
  int32_t m_context = 0;
};

// Deletes every item of the menu, from the last to the first.
void CaaMenuClear(wxMenu& menu);
