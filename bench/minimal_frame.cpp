// The yardstick of the start-up bench: a wxWidgets program that opens one frame, and says
// when it first paints as Korvane does (the wall clock in nanoseconds, into the file that
// KORVANE_FIRST_PAINT_FILE names).
#include <wx/app.h>
#include <wx/frame.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

class MinimalApp : public wxApp {
 public:
  bool OnInit() override {
    m_frame = new wxFrame(nullptr, wxID_ANY, "minimal frame");
    m_frame->Show();
    return true;
  }

  int FilterEvent(wxEvent& event) override {
    auto* window = dynamic_cast<wxWindow*>(event.GetEventObject());
    if (!m_noted && event.GetEventType() == wxEVT_PAINT && window &&
        wxGetTopLevelParent(window) == m_frame) {
      m_noted = true;
      const char* file = std::getenv("KORVANE_FIRST_PAINT_FILE");
      if (FILE* out = file ? std::fopen(file, "w") : nullptr) {
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        std::fprintf(out, "%lld\n", static_cast<long long>(
                                        std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
        std::fclose(out);
      }
    }
    return wxApp::FilterEvent(event);
  }

 private:
  wxFrame* m_frame = nullptr;
  bool m_noted = false;
};

wxIMPLEMENT_APP(MinimalApp);
