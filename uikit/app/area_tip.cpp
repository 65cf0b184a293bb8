/*
 * Keeps one tip per window, a text and a rectangle, as data attached to the window's GTK widget,
 * and answers GTK's query-tooltip signal from it. Setting a tip stores it and asks GTK to query
 * again. Clearing only empties the text: the record and its signal handler stay on the widget, and
 * a later tip reuses both.
 */
#include "uikit/app/area_tip.h"

#include <wx/window.h>

#include <gtk/gtk.h>

#include <string>

namespace {

constexpr const char* kTipKey = "korvane-area-tip";

struct AreaTip {
  GdkRectangle area{0, 0, 0, 0};
  std::string text;
};

AreaTip* TipOf(GtkWidget* widget) {
  return widget ? static_cast<AreaTip*>(g_object_get_data(G_OBJECT(widget), kTipKey)) : nullptr;
}

gboolean OnQueryTooltip(GtkWidget* widget, gint x, gint y, gboolean keyboard, GtkTooltip* tooltip,
                        gpointer) {
  const AreaTip* tip = TipOf(widget);
  if (!tip || tip->text.empty()) return FALSE;
  const GdkRectangle& a = tip->area;
  // The right and bottom edges lie outside: x 10 with width 20 takes 10 to 29. A keyboard query
  // comes from focus, not from the pointer, so its position is not tested.
  if (!keyboard && (x < a.x || y < a.y || x >= a.x + a.width || y >= a.y + a.height)) return FALSE;
  gtk_tooltip_set_text(tooltip, tip->text.c_str());
  // The toolkit places the tip by this area; without it, by the whole window.
  gtk_tooltip_set_tip_area(tooltip, &a);
  return TRUE;
}

void FreeTip(gpointer data) { delete static_cast<AreaTip*>(data); }

GtkWidget* WidgetOf(wxWindow* window) { return window ? window->GetConnectWidget() : nullptr; }

}  // namespace

void CaaSetAreaTip(wxWindow* window, const wxRect& area, const wxString& text) {
  GtkWidget* widget = WidgetOf(window);
  if (!widget) return;
  if (text.empty()) {
    CaaClearAreaTip(window);
    return;
  }
  AreaTip* tip = TipOf(widget);
  if (!tip) {
    tip = new AreaTip;
    // The widget owns the record and frees it through FreeTip. The handler is connected only when
    // the record is made, so it never answers twice.
    g_object_set_data_full(G_OBJECT(widget), kTipKey, tip, FreeTip);
    g_signal_connect(widget, "query-tooltip", G_CALLBACK(OnQueryTooltip), nullptr);
  }
  const std::string utf8 = text.utf8_string();
  const GdkRectangle r{area.x, area.y, area.width, area.height};
  // Compared before the record is overwritten; repeating the same tip then causes no new query.
  const bool same = tip->text == utf8 && tip->area.x == r.x && tip->area.y == r.y &&
                    tip->area.width == r.width && tip->area.height == r.height;
  tip->text = utf8;
  tip->area = r;
  gtk_widget_set_has_tooltip(widget, TRUE);
  if (!same) gtk_widget_trigger_tooltip_query(widget);
}

void CaaClearAreaTip(wxWindow* window) {
  GtkWidget* widget = WidgetOf(window);
  AreaTip* tip = TipOf(widget);
  if (!tip || tip->text.empty()) return;
  tip->text.clear();
  // The query answers "no tip" now, and the toolkit takes down a tip on the screen.
  gtk_widget_trigger_tooltip_query(widget);
}

wxString CaaGetAreaTip(wxWindow* window) {
  const AreaTip* tip = TipOf(WidgetOf(window));
  return tip ? wxString::FromUTF8(tip->text) : wxString();
}
