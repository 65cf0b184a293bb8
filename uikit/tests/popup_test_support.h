#pragma once
// Shared pieces of the window tests that meet the toolkit's own popups: a timer that acts
// once a popup is up (from inside the popup's own loop), the shown popup menu and where its
// items are on the screen.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/gdicmn.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <chrono>
#include <functional>
#include <utility>
#include <vector>

#include "uikit/testing/window_test.h"

namespace popup_test {

// Acts once `ready` holds, polling from inside whatever loop runs (a modal dialog's or a
// menu's too). When it never does, after the harness's hang guard every dialog of the
// toolkit is cancelled and every menu closed, so that the test fails instead of waiting on
// a window nobody answers.
class WhenReady : public wxTimer {
 public:
  WhenReady(std::function<bool()> ready, std::function<void()> act)
      : m_ready(std::move(ready)), m_act(std::move(act)) {
    Start(50);
  }
  void Notify() override {
    if (!m_ready()) {
      if (std::chrono::steady_clock::now() - m_since < korvane::testing::kHangGuard) return;
      ADD_FAILURE() << "what the test waited for never came";
      Stop();
      GList* windows = gtk_window_list_toplevels();
      for (GList* w = windows; w; w = w->next) {
        if (GTK_IS_DIALOG(w->data) && gtk_widget_get_mapped(GTK_WIDGET(w->data)))
          gtk_dialog_response(GTK_DIALOG(w->data), GTK_RESPONSE_CANCEL);
        GtkWidget* child = GTK_IS_BIN(w->data) ? gtk_bin_get_child(GTK_BIN(w->data)) : nullptr;
        if (child && GTK_IS_MENU(child)) gtk_menu_popdown(GTK_MENU(child));
      }
      g_list_free(windows);
      return;
    }
    Stop();
    m_act();
  }

 private:
  std::function<bool()> m_ready;
  std::function<void()> m_act;
  std::chrono::steady_clock::time_point m_since = std::chrono::steady_clock::now();
};

// The popup menu on the screen, or null.
inline GtkMenu* ShownMenu() {
  GtkMenu* found = nullptr;
  GList* windows = gtk_window_list_toplevels();
  for (GList* w = windows; w; w = w->next) {
    GtkWidget* top = GTK_WIDGET(w->data);
    if (gtk_window_get_window_type(GTK_WINDOW(top)) != GTK_WINDOW_POPUP ||
        !gtk_widget_get_mapped(top))
      continue;
    GtkWidget* child = gtk_bin_get_child(GTK_BIN(top));
    if (child && GTK_IS_MENU(child)) found = GTK_MENU(child);
  }
  g_list_free(windows);
  return found;
}

// The screen rectangle of a widget that is on the screen.
inline wxRect ScreenRectOf(GtkWidget* widget) {
  GtkWidget* top = gtk_widget_get_toplevel(widget);
  int x = 0, y = 0, ox = 0, oy = 0;
  gtk_widget_translate_coordinates(widget, top, 0, 0, &x, &y);
  gdk_window_get_origin(gtk_widget_get_window(top), &ox, &oy);
  GtkAllocation a;
  gtk_widget_get_allocation(widget, &a);
  return wxRect(ox + x, oy + y, a.width, a.height);
}

// A real click at a point of the screen. Over a shown menu it waits until the menu has
// selected the item the pointer came into, for the menu takes the click for that one.
inline void ClickOnScreen(wxPoint at) {
  wxUIActionSimulator sim;
  sim.MouseMove(at);
  korvane::testing::WaitFor([at] {
    GtkMenu* menu = ShownMenu();
    if (menu == nullptr) return true;
    GtkWidget* selected = gtk_menu_shell_get_selected_item(GTK_MENU_SHELL(menu));
    return selected != nullptr && ScreenRectOf(selected).Contains(at);
  });
  sim.MouseClick();
}

// The menu's whole window and each of its items on the screen.
inline wxRect MenuRect(GtkMenu* menu) {
  return ScreenRectOf(gtk_widget_get_toplevel(GTK_WIDGET(menu)));
}

// What the screen shows of the menu once it has drawn itself after the call: it is asked
// to draw again, so that a picture is taken only of a finished frame.
inline wxImage MenuScreenshot(GtkMenu* menu) {
  GtkWidget* top = gtk_widget_get_toplevel(GTK_WIDGET(menu));
  bool drawn = false;
  auto on_draw = +[](GtkWidget*, cairo_t*, gpointer flag) -> gboolean {
    *static_cast<bool*>(flag) = true;
    return FALSE;
  };
  const gulong handler = g_signal_connect_after(top, "draw", G_CALLBACK(on_draw), &drawn);
  gtk_widget_queue_draw(top);
  korvane::testing::WaitFor([&drawn] { return drawn; });
  g_signal_handler_disconnect(top, handler);
  // The frame's drawing has reached the X server before the picture is read back.
  korvane::testing::WaitUntilHandled();
  return korvane::testing::ScreenshotOf(MenuRect(menu));
}
inline std::vector<wxRect> MenuItemRects(GtkMenu* menu) {
  std::vector<wxRect> rects;
  GList* items = gtk_container_get_children(GTK_CONTAINER(menu));
  for (GList* i = items; i; i = i->next) rects.push_back(ScreenRectOf(GTK_WIDGET(i->data)));
  g_list_free(items);
  return rects;
}

}  // namespace popup_test
