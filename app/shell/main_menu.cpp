/*
 * Keeps the main menu and the keyboard shortcuts as two constant tables and turns them into the wx
 * menu bar and accelerator table that CMainFrame installs when it is constructed. Both builders
 * pass ids through CaaWxId, while the tables and the key lookup use plain command ids. The lookup
 * compares the two tables, and CMainFrame::OnCharHook asks it first, so that a key whose menu
 * label belongs to another command still runs the command of the shortcut table.
 */
#include "app/shell/main_menu.h"

#include <wx/accel.h>
#include <wx/menu.h>

#include <cstring>
#include <iterator>

#include "uikit/app/command_ids.h"
#include "uikit/app/wx_text.h"

namespace {

// A row with a title starts a new menu and is also its first item; id 0 makes a separator. The
// first row needs a title, since the builder has no menu to append to before one.
// CMainFrame::UpdateConstructionMenu recognises its menu by the id of the first item, so which row
// opens a menu matters.
constexpr CWrenMenuRow kMenu[] = {
    {"&File", 57600, "&New\tCtrl+N"},
    {nullptr, 57601, "&Open...\tCtrl+O"},
    {nullptr, 57603, "&Save\tCtrl+S"},
    {nullptr, 57604, "Save &As..."},
    {nullptr, 0, nullptr},
    {nullptr, 57607, "&Print...\tCtrl+P"},
    {nullptr, 57609, "Print Pre&view"},
    {nullptr, 57606, "P&rint Setup..."},
    {nullptr, 0, nullptr},
    {nullptr, 57616, "Recent File"},
    {nullptr, 0, nullptr},
    {nullptr, 57665, "E&xit"},
    {"&Edit", 57643, "Undo\tCtrl+Z"},
    {nullptr, 57644, "Redo\tCtrl+Y"},
    {nullptr, 0, nullptr},
    {nullptr, 33050, "Duplicate\tCtrl+D"},
    {nullptr, 57632, "Delete\tDel"},
    {nullptr, 0, nullptr},
    {nullptr, 33040, "Bring To Front\tCtrl+F"},
    {nullptr, 33041, "Send To Back\tCtrl+B"},
    {nullptr, 0, nullptr},
    {nullptr, 33028, "&Properties..."},
    {nullptr, 33045, "&Sound..."},
    {nullptr, 33027, "&Movement..."},
    {nullptr, 0, nullptr},
    {nullptr, 33025, "&Background..."},
    {nullptr, 32939, "P&references..."},
    {nullptr, 0, nullptr},
    {nullptr, 33061, "Copy Picture"},
    {nullptr, 33062, "Copy Script"},
    {"&View", 32779, "Program Script"},
    {nullptr, 32780, "Inputs"},
    {nullptr, 32781, "Outputs"},
    {nullptr, 32782, "Values && Viewers"},
    {"Construction", 32996, "Edit Pictures..."},
    {nullptr, 32997, "Edit Text..."},
    {nullptr, 0, nullptr},
    {nullptr, 33030, "Copy To Gallery"},
    {nullptr, 33039, "Delete From Gallery"},
    {nullptr, 0, nullptr},
    {nullptr, 33046, "Create Object..."},
    {nullptr, 33084, "Set Thumbnail..."},
    {"&Help", 57667, "&Help Topics"},
    {nullptr, 32963, "Online Support"},
    {nullptr, 0, nullptr},
    {nullptr, 57664, "&About Pelmora Zoket..."},
};

// A command may have several keys, as 57634 has Ctrl+C and Ctrl+Insert, but each key combination
// appears once. Ctrl+N gives 33029 here, while the menu item showing that key is 57600.
constexpr CWrenAccelRow kAccelerators[] = {
    {wxACCEL_SHIFT, WXK_F1, 57669},
    {wxACCEL_CTRL, 'B', 33041},
    {wxACCEL_NORMAL, WXK_DELETE, 57632},
    {wxACCEL_CTRL, 'C', 57634},
    {wxACCEL_CTRL, WXK_INSERT, 57634},
    {wxACCEL_SHIFT, WXK_DELETE, 57635},
    {wxACCEL_CTRL, 'X', 57635},
    {wxACCEL_CTRL, 'D', 33050},
    {wxACCEL_CTRL, 'F', 33040},
    {wxACCEL_CTRL, 'V', 57637},
    {wxACCEL_SHIFT, WXK_INSERT, 57637},
    {wxACCEL_CTRL, 'Y', 57644},
    {wxACCEL_ALT, WXK_BACK, 57643},
    {wxACCEL_CTRL, 'Z', 57643},
    {wxACCEL_CTRL, 'O', 57601},
    {wxACCEL_CTRL, 'P', 57607},
    {wxACCEL_CTRL, 'S', 57603},
    {wxACCEL_CTRL, 'N', 33029},
    {wxACCEL_NORMAL, WXK_F1, 57670},
    {wxACCEL_NORMAL, WXK_F6, 57680},
    {wxACCEL_SHIFT, WXK_F6, 57681},
    {wxACCEL_NORMAL, WXK_SPACE, 32935},
    {wxACCEL_CTRL | wxACCEL_SHIFT, 'I', 33101},
    {wxACCEL_CTRL | wxACCEL_SHIFT, 'C', 33108},
};

}  // namespace

int CWrenMenuRowCount() { return static_cast<int>(std::size(kMenu)); }
const CWrenMenuRow* CWrenMenuRows() { return kMenu; }
int CWrenAccelRowCount() { return static_cast<int>(std::size(kAccelerators)); }
const CWrenAccelRow* CWrenAccelRows() { return kAccelerators; }

wxMenuBar* CWrenBuildMenuBar() {
  auto* bar = new wxMenuBar;
  wxMenu* menu = nullptr;
  wxString title;
  for (const CWrenMenuRow& row : kMenu) {
    if (row.title) {
      // A menu joins the bar only when the next title turns up, so the last one is appended after
      // the loop.
      if (menu) bar->Append(menu, title);
      menu = new wxMenu;
      title = wxString::FromUTF8(row.title);
    }
    if (row.id == 0) {
      menu->AppendSeparator();
      continue;
    }
    // The status line is the first line of the command's message.
    const wxString help = CaaTextLine(CaaMessageText(static_cast<uint32_t>(row.id)), 0);
    // A message line starting with "!" is not shown as help; the item gets an empty string
    // instead.
    menu->Append(CaaWxId(row.id), wxString::FromUTF8(row.text), help.StartsWith("!") ? wxString() : help);
  }
  if (menu) bar->Append(menu, title);
  return bar;
}

wxAcceleratorTable CWrenBuildAccelerators() {
  std::vector<wxAcceleratorEntry> entries;
  // Plain Space stays out of the wx table because OnCharHook decides between stopping a run and
  // typing a space into a text field.
  for (const CWrenAccelRow& row : kAccelerators)
    if (!(row.key == WXK_SPACE && row.flags == wxACCEL_NORMAL))
      entries.emplace_back(row.flags, row.key, CaaWxId(row.id));
  return wxAcceleratorTable(static_cast<int>(entries.size()), entries.data());
}

// Returns a command only where the shortcut table and a menu label give the same key to different
// commands, else 0. Ctrl+N finds row 33029, then the New item with id 57600, and returns 33029;
// Ctrl+O is 57601 in both tables and returns 0, leaving the key to normal handling.
int32_t CWrenTableCommandForKey(int flags, int key) {
  for (const CWrenAccelRow& row : kAccelerators) {
    if (row.flags != flags || row.key != key) continue;
    for (const CWrenMenuRow& item : kMenu) {
      // Separators have no text, and a label without a tab shows no key, so neither can conflict.
      if (!item.text || item.id == row.id || !std::strchr(item.text, '\t')) continue;
      wxAcceleratorEntry shown;
      if (shown.FromString(wxString::FromUTF8(item.text)) && shown.GetFlags() == flags &&
          shown.GetKeyCode() == key)
        return row.id;
    }
  }
  return 0;
}
