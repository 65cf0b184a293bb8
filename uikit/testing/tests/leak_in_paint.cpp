// A program that leaks one block of its own in a handler of GTK's draw signal, under GLib's
// main loop, then quits. The leak checker must report that block and nothing of what the
// toolkit keeps until exit (cmake/lsan_window.supp).
#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/frame.h>

namespace {

char* volatile g_block = nullptr;

// Its name is what the check looks for in the leak report.
void LeakOneBlockWhilePainting() {
  g_block = new char[4321];
  g_block[0] = 1;
  g_block = nullptr;
}

class LeakApp final : public wxApp {
 public:
  bool OnInit() override {
    frame_ = new wxFrame(nullptr, wxID_ANY, "leak", wxPoint(20, 20), wxSize(200, 150));
    // Connected to GTK itself, so that GTK's and GLib's frames call ours directly.
    g_signal_connect(frame_->GetHandle(), "draw", G_CALLBACK(OnDraw), this);
    frame_->Show();
    return true;
  }

 private:
  static gboolean OnDraw(GtkWidget*, cairo_t*, gpointer data) {
    auto* app = static_cast<LeakApp*>(data);
    if (!app->painted_) {
      app->painted_ = true;
      LeakOneBlockWhilePainting();
      app->CallAfter([app] { app->frame_->Close(true); });
    }
    return FALSE;
  }

  wxFrame* frame_ = nullptr;
  bool painted_ = false;
};

}  // namespace

wxIMPLEMENT_APP(LeakApp);
