#pragma once
// What the printing window tests share: the desktop's own dialogs found and answered by
// name, and the desktop's print-to-file printer writing a PDF where the test reads it.
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <gtest/gtest.h>
#include <wx/cmndata.h>
#include <wx/gtk/print.h>
#include <wx/timer.h>
#include <wx/toplevel.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "uikit/print/printing.h"

namespace print_test {

// True for a window of the program's own (our dialogs may share a name with the desktop's).
inline bool IsOwnWindow(unsigned long id) {
  for (wxWindow* top : wxTopLevelWindows) {
    GtkWidget* widget = top->GetHandle();
    GdkWindow* window = widget ? gtk_widget_get_window(widget) : nullptr;
    if (window && GDK_IS_X11_WINDOW(window) && GDK_WINDOW_XID(window) == id) return true;
  }
  return false;
}

// The id of a visible window whose name matches, 0 when there is none; with desktop_only,
// only a window the desktop made (its own print or page setup dialog), never one of ours.
inline unsigned long VisibleWindowNamed(const char* name, bool desktop_only = false) {
  const std::string command = std::string("xdotool search --onlyvisible --name '") + name + "' 2>/dev/null";
  unsigned long found = 0;
  if (std::FILE* out = popen(command.c_str(), "r")) {
    unsigned long id = 0;
    while (found == 0 && std::fscanf(out, "%lu", &id) == 1) {
      if (!desktop_only || !IsOwnWindow(id)) found = id;
    }
    pclose(out);
  }
  return found;
}

// Presses a key in the desktop's own dialog of that name once it shows, from a timer, since
// the dialog runs its own loop; true when it was seen.
class NativeDialogAnswer {
 public:
  NativeDialogAnswer(const char* name, const char* key, std::function<bool()> ready = {})
      : m_name(name), m_key(key), m_ready(std::move(ready)) {
    m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
      const auto now = std::chrono::steady_clock::now();
      if (now > m_deadline) {
        // Whatever holds the keys now lets go, so that the test ends rather than hangs.
        if (now - m_sent < std::chrono::milliseconds(1500)) return;
        m_sent = now;
        EXPECT_EQ(std::system("xdotool key --clearmodifiers Escape"), 0);
        if (!VisibleWindowNamed(m_name, true)) m_timer.Stop();
        return;
      }
      if (m_ready && !m_ready()) return;
      // Our own dialog of the same name may still be on the screen as it closes: a key sent
      // to it would count as the answer, and the desktop's dialog would wait for ever.
      const unsigned long id = VisibleWindowNamed(m_name, true);
      if (!id) {
        if (seen) m_timer.Stop();  // answered: it has gone
        return;
      }
      // A dialog still filling itself (the printers come in one by one) can drop the first
      // key, so the key goes again while the dialog stays.
      if (seen && now - m_sent < std::chrono::milliseconds(1500)) return;
      seen = true;
      m_sent = now;
      const std::string command = "xdotool windowactivate --sync " + std::to_string(id) +
                                  " key --clearmodifiers " + m_key;
      EXPECT_EQ(std::system(command.c_str()), 0);
    });
    m_timer.Start(100);
  }
  bool seen = false;

 private:
  const char* m_name;
  const char* m_key;
  std::function<bool()> m_ready;
  std::chrono::steady_clock::time_point m_deadline =
      std::chrono::steady_clock::now() + std::chrono::seconds(60);
  std::chrono::steady_clock::time_point m_sent;
  wxTimer m_timer;
};

// Points the print settings at the desktop's file printer writing a PDF to `out`; the
// settings before come back when it goes.
class PrintToFile {
 public:
  explicit PrintToFile(const std::filesystem::path& out) : m_before(CaaPrintData()) {
    wxPrintData& data = CaaPrintData();
    data.SetPrinterName("Print to File");
    data.ConvertToNative();
    auto* native = static_cast<wxGtkPrintNativeData*>(data.GetNativeData());
    gchar* uri = g_filename_to_uri(out.c_str(), nullptr, nullptr);
    gtk_print_settings_set(native->GetPrintConfig(), GTK_PRINT_SETTINGS_OUTPUT_URI, uri);
    gtk_print_settings_set(native->GetPrintConfig(), GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
    g_free(uri);
  }
  ~PrintToFile() { CaaPrintData() = m_before; }

 private:
  wxPrintData m_before;
};

// Whether the file begins as a PDF does.
inline bool IsPdf(const std::filesystem::path& file) {
  std::FILE* in = std::fopen(file.c_str(), "rb");
  if (!in) return false;
  char head[5] = {};
  const bool read = std::fread(head, 1, 4, in) == 4;
  std::fclose(in);
  return read && std::string(head) == "%PDF";
}

}  // namespace print_test
