#pragma once
// The program's context and choice menu: filled by code, shown at a point, its chosen
// command delivered to the owner window as an ordinary command, from where the owner hands
// the menu's own range (57000-57499) back to the menu shown last, which calls its handler
// with the item's index. A test can choose the item instead of showing the menu.
#include <wx/menu.h>

#include <cstdint>
#include <functional>
#include <vector>

class wxWindow;

// context, command id, item index, user data.
using CaaPopupMenuHandler = void (*)(int32_t context, int32_t id, int32_t index, int32_t data);

class CaaPopupMenu {
 public:
  static constexpr int32_t kFirstId = 57000;
  static constexpr int32_t kLastId = 57499;

  CaaPopupMenu() = default;
  virtual ~CaaPopupMenu();
  CaaPopupMenu(const CaaPopupMenu&) = delete;
  CaaPopupMenu& operator=(const CaaPopupMenu&) = delete;

  virtual bool Destroy();
  virtual bool Create();
  virtual bool OnCommand(int32_t id);

  void SetHandler(int32_t context, CaaPopupMenuHandler handler, int32_t data);
  bool AppendItem(int32_t id, const wxString& text, bool checked = false);
  bool AppendSeparator();
  // Opens at a client point of the window, which owns the menu and gets its command.
  void SetPositionAt(wxWindow* window, wxPoint client);
  // Shows the menu; with `chosen` the chosen command (0 for none) is answered there instead
  // of going to the owner.
  bool Track(int32_t* chosen = nullptr);
  int32_t FindItem(int32_t id) const;
  int32_t GetItemId(int32_t index) const;
  int32_t GetItemCount() const;
  wxString GetItemText(int32_t index) const;

  static bool DispatchCommand(int32_t id);
  static CaaPopupMenu* Current;
  // Chooses for the tests: answers the command id of the item to choose, or 0 for none.
  using Chooser = std::function<int32_t(const CaaPopupMenu& menu)>;
  static void SetTestChooser(Chooser chooser);

 private:
  wxMenu* m_menu = nullptr;
  std::vector<int32_t> m_ids;
  wxWindow* m_owner = nullptr;
  wxPoint m_point{0, 0};
  CaaPopupMenuHandler m_handler = nullptr;
  int32_t m_data = 0;
  int32_t m_context = 0;
};
