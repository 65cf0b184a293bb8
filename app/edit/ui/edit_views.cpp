/*
 * Answers the edit controller's requests with wxWidgets windows. A visual is located by searching
 * the top-level windows and their children, and the window found travels through the controller as
 * an untyped pointer. Choice menus run on one reused popup menu and report a position to the
 * handler, while the Create tiles are passed on to their own popup. CcdInstallWindowViews
 * registers the single instance.
 */
#include "app/edit/ui/edit_views.h"

#include <wx/app.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include <utility>

#include "app/create/ui/create_popup.h"
#include "drawing/visuals/visual_base.h"
#include "editing/edit/edit_controller.h"
#include "shell/parts/content_views.h"
#include "uikit/menu/popup_menu.h"
#include "views/base/graphic_view.h"

namespace {

wxString ToWx(const CxxTString& text) {
  wxString out;
  for (char16_t c : std::u16string(text.c_str())) out += wxUniChar(static_cast<unsigned>(c));
  return out;
}

// The graphic view among the window's children that holds the visual.
wxWindow* FindView(wxWindow* window, CsvRoot* visual) {
  if (auto* view = dynamic_cast<CcvRoot*>(window)) {
    CcdView* list = view->GetVisualList();
    // A hidden view that holds the visual is passed over and the search goes on through its
    // children and siblings.
    if (list && list->FindItemIndex(visual) >= 0 && view->IsShown()) return view;
  }
  for (wxWindow* child : window->GetChildren())
    if (wxWindow* found = FindView(child, visual)) return found;
  return nullptr;
}

class WindowViews final : public CcdEditViews {
 public:
  // The result must be converted to void* from wxWindow*, because ClientToScreen and
  // ShowChoiceMenu cast it back to exactly that type.
  void* TargetWindow(CsvRoot* visual) override {
    if (!visual) return nullptr;
    for (wxWindow* top : wxTopLevelWindows)
      if (wxWindow* found = FindView(top, visual)) return found;
    return nullptr;
  }
  RECT ClientToScreen(void* window, const RECT& rect) override {
    auto* w = static_cast<wxWindow*>(window);
    if (!w) return rect;
    // Only the top-left corner is converted; width and height carry over. With the client origin
    // at (100, 200), a rectangle from (10, 20) to (50, 60) becomes (110, 220) to (150, 260).
    const wxPoint a = w->ClientToScreen(wxPoint(rect.left, rect.top));
    return RECT{a.x, a.y, a.x + rect.right - rect.left, a.y + rect.bottom - rect.top};
  }
  POINT CursorPosition() override {
    const wxPoint p = wxGetMousePosition();
    return POINT{p.x, p.y};
  }
  // An owner of null means the top window. False covers an empty list, a menu that could not be
  // built and tracking that reported no choice.
  bool ShowChoiceMenu(const CcdChoiceList& choices, void* owner, CcdMenuHandler handler) override {
    auto* window = static_cast<wxWindow*>(owner);
    if (!window) window = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    if (!window || choices.empty() || !m_menu.Create()) return false;
    for (size_t i = 0; i < choices.size(); ++i) {
      // A menu with a handler numbers its items from the menu range; one without carries
      // the commands its owner carries out.
      const int32_t id = handler ? CaaPopupMenu::kFirstId + static_cast<int32_t>(i) : choices[i].value;
      if (!m_menu.AppendItem(id, ToWx(choices[i].text), choices[i].marked != 0)) return false;
    }
    m_menu.SetPositionAt(window, window->ScreenToClient(wxGetMousePosition()));
    if (!handler) return m_menu.Track();
    int32_t chosen = 0;
    if (!m_menu.Track(&chosen)) return false;
    // Turns the item id back into a list position: the third choice has id kFirstId + 2 and the
    // handler gets 2.
    const int32_t index = m_menu.FindItem(chosen);
    if (index >= 0) handler(index);
    return true;
  }
  bool ShowCreateMenu(const CcmCreateLayout& layout, POINT at, CcdMenuHandler handler) override {
    return CcmShowCreatePopup(layout, wxPoint(at.x, at.y), std::move(handler));
  }
  void* MainWindow() override { return wxTheApp ? wxTheApp->GetTopWindow() : nullptr; }

 private:
  CaaPopupMenu m_menu;
};

}  // namespace

CcdEditViews* CcdInstallWindowViews() {
  // Static, so the pointer handed to the controller stays valid after this function returns.
  static WindowViews views;
  return CcdEditController::SetViews(&views);
}
