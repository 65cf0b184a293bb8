// The yardstick of the start-up bench: a wxWidgets program that opens one frame.
#include <wx/app.h>
#include <wx/frame.h>

class MinimalApp : public wxApp {
 public:
  bool OnInit() override {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "minimal frame");
    frame->Show();
    return true;
  }
};

wxIMPLEMENT_APP(MinimalApp);
