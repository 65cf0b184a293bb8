// The program's message box on the screen: a text with a path too long for one line keeps
// the box inside the screen, and still names the file by its start and its end.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/display.h>
#include <wx/timer.h>

#include <string>

#include "base/routines/message_box.h"
#include "uikit/app/app_base.h"
#include "uikit/app/wx_text.h"
#include "uikit/testing/window_test.h"

using namespace korvane::testing;

namespace {

// Watches for the toolkit's message box from inside its modal loop, notes its size once
// the window manager has placed it, and answers it.
class BoxWatcher : public wxTimer {
 public:
  BoxWatcher() { Start(50); }
  void Notify() override {
    GList* windows = gtk_window_list_toplevels();
    for (GList* w = windows; w; w = w->next) {
      GtkWidget* widget = GTK_WIDGET(w->data);
      if (!GTK_IS_MESSAGE_DIALOG(widget) || !gtk_widget_get_mapped(widget)) continue;
      GdkRectangle now{};
      gdk_window_get_frame_extents(gtk_widget_get_window(widget), &now);
      const bool settled = m_seen && now.width == m_frame.width && now.height == m_frame.height;
      m_frame = now;
      m_seen = true;
      if (!settled) continue;
      gchar* text = nullptr;
      g_object_get(widget, "text", &text, nullptr);
      m_text = text ? text : "";
      g_free(text);
      m_measured = true;
      Stop();
      gtk_dialog_response(GTK_DIALOG(widget), GTK_RESPONSE_OK);
    }
    g_list_free(windows);
  }
  bool Measured() const { return m_measured; }
  wxSize Size() const { return wxSize(m_frame.width, m_frame.height); }
  // The text as shown, without the points where a line may break.
  std::string Text() const {
    std::string text = m_text;
    for (size_t at; (at = text.find("\xE2\x80\x8B")) != std::string::npos;) text.erase(at, 3);
    return text;
  }

 private:
  GdkRectangle m_frame{};
  bool m_seen = false;
  bool m_measured = false;
  std::string m_text;
};

TEST(MessageBox, APathOfThousandsOfCharactersKeepsTheBoxInsideTheScreen) {
  TestMainWindow main(wxSize(500, 400));
  // Folder names as long as a name may be, so that even a break after each "/" leaves a
  // line wider than the screen.
  std::string path = "/home/pupil";
  for (int i = 0; path.size() < 4096 - 260; ++i)
    path += "/" + std::string(250, static_cast<char>('a' + i % 26));
  path += "/traffic_lights_" + std::string(4096 - path.size() - 20, 'x') + ".wqs";
  ASSERT_EQ(path.size(), 4096u);
  const std::string text = "Could not read file '" + path + "'";
  BoxWatcher watcher;
  CaaApp::Get()->DoMessageBox(CaaFromWx(wxString::FromUTF8(text)), u"", MB_OK | MB_ICONHAND, 0);
  ASSERT_TRUE(watcher.Measured());
  const wxRect screen = wxDisplay(wxDisplay::GetFromWindow(main.frame)).GetClientArea();
  EXPECT_LE(watcher.Size().x, screen.width) << "screen " << screen.width << "x" << screen.height;
  EXPECT_LE(watcher.Size().y, screen.height)
      << "box " << watcher.Size().x << "x" << watcher.Size().y;
  // The file is still named by the start and the end of its path.
  const std::string shown = watcher.Text();
  EXPECT_NE(shown.find("Could not read file '/home/pupil/aaaa"), std::string::npos) << shown;
  EXPECT_NE(shown.find(path.substr(path.size() - 40) + "'"), std::string::npos) << shown;
}

}  // namespace
