/*
 * Holds a menu as plain item records and turns them into a wx menu only while it is shown. A
 * caller starts with Create, CreatePopup or LoadFromResource, adds items and column breaks, sets a
 * position, which also names the owner, and then calls Track. Track hands the chosen id to the
 * caller or posts it to the owner as a command; from there DispatchCommand reaches the handler
 * through Current. Bitmap and owner-drawn items are rendered to pixbufs and put into the GTK
 * widgets behind the wx items.
 */
#include "uikit/menu/popup_menu.h"

#include <cairo.h>
#include <gtk/gtk.h>
#include <wx/display.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/window.h>
#include <wx/xrc/xmlres.h>

#include <algorithm>
#include <memory>

#include "base/routines/bitmap.h"
#include "platform/gdi/gdi.h"
#include "uikit/app/command_ids.h"
#include "uikit/app/wx_fonts.h"
#include "uikit/app/wx_text.h"
#include "uikit/dialog/dialog_base.h"

namespace {

// Empty until SetTestChooser fills it; while it is empty, Track shows a real menu.
CaaPopupMenu::Chooser& TestChooser() {
  static CaaPopupMenu::Chooser chooser;
  return chooser;
}

// wx takes menu ids below 0x7FFF: the items carry the command shifted as every command does.
int WxIdOf(int32_t id) {
  // Smaller ids pass unchanged. Track compares the user's answer through this same mapping, so
  // building and finding an item must keep to one rule.
  return id >= kCaaFirstCommandId ? CaaWxId(id) : id;
}

constexpr uint32_t kBreaks = MF_MENUBARBREAK | MF_MENUBREAK;

// The bitmap as the toolkit's picture, opaque.
GdkPixbuf* PixbufOf(HBITMAP bitmap) {
  // Pending drawing must reach the bitmap before its pixels are read directly.
  GdiFlush();
  cairo_surface_t* source = bitmap ? GdiGetBitmapSurface(bitmap) : nullptr;
  if (!source) return nullptr;
  cairo_surface_flush(source);
  const int width = cairo_image_surface_get_width(source);
  const int height = cairo_image_surface_get_height(source);
  // The alpha is changed in a copy, so the caller's bitmap stays as it is. On failure cairo still
  // returns a surface object, which has to be destroyed too.
  cairo_surface_t* copy = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  if (cairo_surface_status(copy) != CAIRO_STATUS_SUCCESS || width <= 0 || height <= 0) {
    cairo_surface_destroy(copy);
    return nullptr;
  }
  // The two surfaces may pad their rows differently, so each is stepped by its own stride.
  const int from = cairo_image_surface_get_stride(source),
            to = cairo_image_surface_get_stride(copy);
  const unsigned char* in = cairo_image_surface_get_data(source);
  unsigned char* out = cairo_image_surface_get_data(copy);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // Alpha is forced to full: 0x00102030 becomes 0xFF102030. A pixel left with alpha 0 would
      // not show in the menu.
      const uint32_t pixel = *reinterpret_cast<const uint32_t*>(in + y * from + x * 4);
      *reinterpret_cast<uint32_t*>(out + y * to + x * 4) = pixel | 0xFF000000u;
    }
  // Cairo has to be told that the pixels were written without it.
  cairo_surface_mark_dirty(copy);
  // The caller owns the returned reference and must drop it.
  GdkPixbuf* pixbuf = gdk_pixbuf_get_from_surface(copy, 0, 0, width, height);
  cairo_surface_destroy(copy);
  return pixbuf;
}

// Shows the picture as the whole of the menu item.
void ShowPicture(wxMenuItem* item, GdkPixbuf* pixbuf) {
  GtkWidget* widget = item ? item->GetMenuItem() : nullptr;
  if (!widget || !pixbuf) return;
  // A menu item widget holds a single child, so the label has to go before the image can be added.
  if (GtkWidget* child = gtk_bin_get_child(GTK_BIN(widget)))
    gtk_container_remove(GTK_CONTAINER(widget), child);
  GtkWidget* image = gtk_image_new_from_pixbuf(pixbuf);
  gtk_widget_set_halign(image, GTK_ALIGN_START);
  gtk_widget_show(image);
  gtk_container_add(GTK_CONTAINER(widget), image);
}

// Places every item in the column its breaks give it, one below the other.
void AttachColumns(wxMenu& menu, const std::vector<uint32_t>& flags) {
  // The flags stand one for each menu item in the same order, separators included. Without any
  // break the toolkit's own layout is kept.
  if (std::none_of(flags.begin(), flags.end(), [](uint32_t f) { return (f & kBreaks) != 0; }))
    return;
  guint column = 0, row = 0;
  for (size_t i = 0; i < flags.size() && i < menu.GetMenuItemCount(); ++i) {
    // A break on the first item is ignored, as it would leave column 0 empty. With five items and
    // a break at index 3, items 0 to 2 take rows 0 to 2 of column 0, and items 3 and 4 take rows 0
    // and 1 of column 1.
    if (i > 0 && (flags[i] & kBreaks)) ++column, row = 0;
    GtkWidget* widget = menu.FindItemByPosition(i)->GetMenuItem();
    if (widget) gtk_menu_attach(GTK_MENU(menu.m_menu), widget, column, column + 1, row, row + 1);
    ++row;
  }
}

}  // namespace

// The menu tracked last. It stays set after Track returns, since the posted command arrives later,
// and is cleared when that menu is destroyed.
CaaPopupMenu* CaaPopupMenu::Current = nullptr;

namespace {
// A count and not a flag, so that the end of a nested menu does not hide the outer one.
int g_tracking = 0;
}  // namespace

bool CaaPopupMenu::IsTracking() { return g_tracking > 0; }

CaaPopupMenu::~CaaPopupMenu() {
  if (Current == this) Current = nullptr;
  Destroy();
}

bool CaaPopupMenu::Destroy() {
  m_items.clear();
  m_created = false;
  return true;
}

// Destroy is virtual, so a derived menu's own clearing runs here; CreatePopup empties the items
// without it.
bool CaaPopupMenu::Create() {
  Destroy();
  return CreatePopup();
}

bool CaaPopupMenu::CreatePopup() {
  m_items.clear();
  m_created = true;
  return true;
}

void CaaPopupMenu::SetHandler(int32_t context, CaaPopupMenuHandler handler, int32_t data) {
  m_context = context;
  m_handler = handler;
  m_data = data;
}

// Items are refused until Create, CreatePopup or LoadFromResource has made the menu.
bool CaaPopupMenu::Append(Item item) {
  if (!m_created) return false;
  m_items.push_back(std::move(item));
  return true;
}

bool CaaPopupMenu::AppendItem(int32_t id, const wxString& text, bool checked) {
  Item item;
  item.id = id;
  item.flags = MF_STRING | (checked ? MF_CHECKED : 0);
  item.text = CaaFromWx(text);
  return Append(std::move(item));
}

bool CaaPopupMenu::AppendBitmapItem(int32_t id, const CxxBitmap* bitmap) {
  return AppendBitmapItemEx(0, id, bitmap);
}

bool CaaPopupMenu::AppendBitmapItemEx(uint32_t flags, int32_t id, const CxxBitmap* bitmap) {
  Item item;
  item.id = id;
  item.flags = MF_BITMAP | flags;
  item.bitmap = bitmap;
  return Append(std::move(item));
}

bool CaaPopupMenu::AppendOwnerDrawItem(int32_t id, uintptr_t itemData) {
  Item item;
  item.id = id;
  item.flags = MF_OWNERDRAW;
  item.data = itemData;
  return Append(std::move(item));
}

bool CaaPopupMenu::AppendSeparator() {
  Item item;
  item.flags = MF_SEPARATOR;
  return Append(std::move(item));
}

void CaaPopupMenu::ReadMenu(const wxMenu& menu, std::vector<Item>& items) {
  for (const wxMenuItem* from : menu.GetMenuItems()) {
    Item item;
    if (from->IsSeparator()) {
      item.flags = MF_SEPARATOR;
    } else {
      // An item named "ID_<command>" carries that command; any other carries its wx id, a
      // command as every command travels through wx.
      const wxString name = wxXmlResource::FindXRCIDById(from->GetId());
      // ToLong accepts only a whole number: "ID_57010" gives 57010, while "ID_OPEN" fails and the
      // wx id is used.
      long number = 0;
      wxString command;
      if (name.StartsWith("ID_", &command) && command.ToLong(&number))
        item.id = static_cast<int32_t>(number);
      else
        item.id = CaaIsCommandWxId(from->GetId()) ? CaaCommandId(from->GetId()) : from->GetId();
      item.text = CaaFromWx(from->GetItemLabel());
      if (from->IsSubMenu()) {
        item.flags |= MF_POPUP;
        ReadMenu(*from->GetSubMenu(), item.children);
      }
      if (from->IsCheckable() && from->IsChecked()) item.flags |= MF_CHECKED;
      if (!from->IsEnabled()) item.flags |= MF_GRAYED;
    }
    items.push_back(std::move(item));
  }
}

bool CaaPopupMenu::LoadFromResource(uint32_t id) {
  // The old items go first, so after a failed load the menu counts as not created and Track
  // refuses it.
  Destroy();
  // The resource readers are those the dialog templates are read with.
  CaaLoadUikitTemplates();
  // Keeps wx from reporting a missing resource; the false result says it.
  wxLogNull quiet;
  std::unique_ptr<wxMenuBar> bar(wxXmlResource::Get()->LoadMenuBar(nullptr, std::to_string(id)));
  if (!bar || bar->GetMenuCount() == 0) return false;
  // Remove detaches the menu from the bar and passes its ownership on, so it has to be deleted
  // separately.
  std::unique_ptr<wxMenu> first(bar->Remove(0));
  if (!first) return false;
  ReadMenu(*first, m_items);
  m_created = true;
  return true;
}

// The point is just under the control: one at 100, 200 that is 24 high gives 100, 224. If the
// control is not found, the earlier point stays.
void CaaPopupMenu::SetPositionBelowItem(wxWindow* dialog, int controlId) {
  m_owner = dialog;
  m_flags = 0;
  if (wxWindow* control = dialog ? dialog->FindWindow(controlId) : nullptr) {
    const wxRect r = control->GetScreenRect();
    m_x = r.x;
    m_y = r.y + r.height;
  }
}

void CaaPopupMenu::SetPositionAt(wxWindow* window, wxPoint client) {
  m_owner = window;
  m_flags = 0;
  const wxPoint screen = window ? window->ClientToScreen(client) : client;
  m_x = screen.x;
  m_y = screen.y;
}

int32_t CaaPopupMenu::GetItemCount() const {
  return static_cast<int32_t>(m_items.size());
}

// Separators are skipped because they carry the default id 0. Only the top level is searched, and
// the first of several equal ids wins.
int32_t CaaPopupMenu::FindItem(int32_t id) const {
  for (size_t i = 0; i < m_items.size(); ++i)
    if (!(m_items[i].flags & MF_SEPARATOR) && m_items[i].id == id) return static_cast<int32_t>(i);
  return -1;
}

int32_t CaaPopupMenu::GetItemId(int32_t index) const {
  return index >= 0 && index < GetItemCount() ? m_items[static_cast<size_t>(index)].id : -1;
}

wxString CaaPopupMenu::GetItemText(int32_t index) const {
  if (index < 0 || index >= GetItemCount()) return wxString();
  return wxStripMenuCodes(CaaToWx(m_items[static_cast<size_t>(index)].text));
}

uint32_t CaaPopupMenu::GetItemFlags(int32_t index) const {
  return index >= 0 && index < GetItemCount() ? m_items[static_cast<size_t>(index)].flags : 0;
}

void CaaPopupMenu::BreakIntoColumns() {
  BreakIntoColumns(ScreenMenuRows());
}

void CaaPopupMenu::BreakIntoColumns(int32_t rows) {
  const int32_t n = GetItemCount();
  // Also guards the division below; ScreenMenuRows can return 0.
  if (rows <= 0) return;
  const int32_t columns = (n + rows - 1) / rows;
  if (columns <= 1) return;
  // Both divisions round up. 50 items on 20 rows need 3 columns of 17, so breaks fall at 17 and 34
  // and the last column holds 16.
  const int32_t per = (n + columns - 1) / columns;
  for (int32_t p = per; p < n; p += per) {
    Item& item = m_items[static_cast<size_t>(p)];
    // Only a text item takes a break, as only its text can be read back to put it again.
    if (!(item.flags & (MF_SEPARATOR | MF_BITMAP | MF_OWNERDRAW)) && !item.text.empty())
      item.flags |= MF_MENUBARBREAK;
  }
}

int32_t CaaPopupMenu::ScreenMenuRows() {
  // The height of one item as the toolkit lays a menu out.
  GtkWidget* menu = gtk_menu_new();
  // A new widget's reference is floating; sinking it makes it ours, to be matched by the unref
  // below.
  g_object_ref_sink(menu);
  GtkWidget* item = gtk_menu_item_new_with_label("Xg");
  gtk_menu_shell_append(GTK_MENU_SHELL(menu), item);
  gtk_widget_show(item);
  int minimum = 0, natural = 0;
  gtk_widget_get_preferred_height(item, &minimum, &natural);
  g_object_unref(menu);
  // At least 1, as it divides the screen height: 1080 pixels with items 27 high give 40 rows.
  const int height = std::max(1, std::max(minimum, natural));
  return std::max(0, wxDisplay(0u).GetClientArea().height / height);
}

// The caller owns the returned menu; each submenu built by the recursion belongs to its parent.
wxMenu* CaaPopupMenu::BuildMenu(const std::vector<Item>& items) {
  auto* menu = new wxMenu;
  std::vector<uint32_t> flags;
  const wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
  for (const Item& item : items) {
    // Recorded before any `continue`, since AttachColumns matches flags to items by position.
    flags.push_back(item.flags);
    if (item.flags & MF_SEPARATOR) {
      menu->AppendSeparator();
      continue;
    }
    if (item.flags & MF_POPUP) {
      menu->AppendSubMenu(BuildMenu(item.children), CaaToWx(item.text));
      continue;
    }
    const bool checked = (item.flags & MF_CHECKED) != 0;
    const bool picture = (item.flags & (MF_BITMAP | MF_OWNERDRAW)) != 0;
    // A picture item starts with a blank label, which ShowPicture replaces; it stays blank if no
    // picture could be made.
    const wxString label = picture ? wxString(" ") : CaaToWx(item.text);
    // Only an item appended as checkable can be checked, so the kind is decided here.
    wxMenuItem* added = checked ? menu->AppendCheckItem(WxIdOf(item.id), label)
                                : menu->Append(WxIdOf(item.id), label);
    if (checked) added->Check(true);
    if (item.flags & (MF_GRAYED | MF_DISABLED)) added->Enable(false);
    if (!picture) continue;
    GdkPixbuf* pixbuf = nullptr;
    if (item.flags & MF_BITMAP) {
      pixbuf = PixbufOf(item.bitmap ? item.bitmap->GetSafeHandle() : nullptr);
    } else {
      MEASUREITEMSTRUCT measure;
      measure.itemID = item.id;
      measure.itemData = item.data;
      MeasureItem(measure);
      CxxBitmap drawn;
      // A width or height of 0 makes no bitmap, and then DrawItem is not called.
      drawn.Attach(measure.itemWidth && measure.itemHeight
                       ? CreateBitmap(measure.itemWidth, measure.itemHeight, 1, 32, nullptr)
                       : nullptr);
      HDC dc = drawn.GetSafeHandle() ? CreateCompatibleDC(nullptr) : nullptr;
      if (dc) {
        HGDIOBJ old = SelectObject(dc, drawn.GetSafeHandle());
        HFONT gdiFont = CaaMakeGdiFont(font);
        HGDIOBJ oldFont = SelectObject(dc, gdiFont);
        const RECT all{0, 0, static_cast<LONG>(measure.itemWidth),
                       static_cast<LONG>(measure.itemHeight)};
        // The whole area gets the menu colour first, so whatever DrawItem leaves unpainted matches
        // the menu.
        HBRUSH back = CreateSolidBrush(GetSysColor(COLOR_MENU));
        FillRect(dc, &all, back);
        DeleteObject(back);
        SetTextColor(dc, GetSysColor(COLOR_MENUTEXT));
        SetBkColor(dc, GetSysColor(COLOR_MENU));
        DRAWITEMSTRUCT draw;
        draw.itemState = (checked ? ODS_CHECKED : 0) |
                         ((item.flags & (MF_GRAYED | MF_DISABLED)) ? ODS_GRAYED : 0);
        draw.hDC = dc;
        draw.rcItem = all;
        draw.itemID = item.id;
        draw.itemData = item.data;
        DrawItem(draw);
        // The previous objects go back in before the font and the context are deleted, as GDI
        // objects must not be deleted while selected.
        SelectObject(dc, oldFont);
        DeleteObject(gdiFont);
        SelectObject(dc, old);
        DeleteDC(dc);
        pixbuf = PixbufOf(drawn.GetSafeHandle());
      }
    }
    ShowPicture(added, pixbuf);
    // The image widget holds its own reference, so ours can go.
    if (pixbuf) g_object_unref(pixbuf);
  }
  AttachColumns(*menu, flags);
  return menu;
}

// Needs a created menu with items and an owner. Dismissing the menu still returns true, with 0 as
// the choice, so an item with id 0 cannot be told from no choice.
bool CaaPopupMenu::Track(int32_t* answer) {
  if (!m_created || m_items.empty() || !m_owner) return false;
  Current = this;
  int32_t chosen = 0;
  if (TestChooser()) {
    chosen = TestChooser()(*this);
  } else {
    std::unique_ptr<wxMenu> menu(BuildMenu(m_items));
    // Raised only around the call that shows the menu and waits, so IsTracking stays false when a
    // test chooser answers.
    ++g_tracking;
    const int wxId =
        m_owner->GetPopupMenuSelectionFromUser(*menu, m_owner->ScreenToClient(wxPoint(m_x, m_y)));
    --g_tracking;
    // Turns the wx id back into the item's own id, going into submenus as well. It is a
    // std::function because the lambda has to call itself.
    std::function<void(const std::vector<Item>&)> find = [&](const std::vector<Item>& items) {
      for (const Item& item : items) {
        if (item.flags & MF_POPUP)
          find(item.children);
        else if (!(item.flags & MF_SEPARATOR) && wxId != wxID_NONE && WxIdOf(item.id) == wxId)
          chosen = item.id;
      }
    };
    find(m_items);
  }
  if (answer) {
    *answer = chosen;
    return true;
  }
  // The chosen command arrives after the menu has gone, as a command to the owner.
  if (chosen) {
    wxCommandEvent command(wxEVT_MENU, chosen);
    command.SetEventObject(m_owner);
    // Posting returns at once, so the owner sees the command only after Track has ended. The menu
    // object must live until then, or Current is null and the handler is not reached.
    wxPostEvent(m_owner, command);
  }
  return true;
}

// The handler gets the top-level index, so a command from a submenu is not found and gives false.
bool CaaPopupMenu::OnCommand(int32_t id) {
  const int32_t index = FindItem(id);
  if (index < 0 || !m_handler) return false;
  m_handler(m_context, id, index, m_data);
  return true;
}

bool CaaPopupMenu::DispatchCommand(int32_t id) {
  return Current && Current->OnCommand(id);
}

void CaaPopupMenu::SetTestChooser(Chooser chooser) {
  TestChooser() = std::move(chooser);
}

void CaaMenuClear(wxMenu& menu) {
  // The test comes before the decrement, so the unsigned index runs 2, 1, 0 for three items and
  // stops without wrapping. Going backwards keeps the remaining positions valid.
  for (size_t i = menu.GetMenuItemCount(); i-- > 0;) menu.Destroy(menu.FindItemByPosition(i));
}
