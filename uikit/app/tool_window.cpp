#include "uikit/app/tool_window.h"

#include <gtk/gtk.h>
#include <wx/toplevel.h>

void CaaKeepFocusAway(wxTopLevelWindow* window) {
  GtkWidget* widget = window ? window->GetHandle() : nullptr;
  if (!widget || !GTK_IS_WINDOW(widget)) return;
  // wx has no word for it: the window manager gives such a window no input focus.
  gtk_window_set_accept_focus(GTK_WINDOW(widget), FALSE);
  gtk_window_set_focus_on_map(GTK_WINDOW(widget), FALSE);
}
