#include "uikit/testing/window_test.h"

#include "uikit/testing/dialog_layout.h"

#include <gtest/gtest.h>
#include <wx/apptrait.h>
#include <wx/evtloop.h>
#include <wx/filename.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdlib>
#include <thread>

namespace korvane::testing {
namespace {

using Clock = std::chrono::steady_clock;

// One round of the event loop: pending events, then idle handlers. The round has a time
// limit: on a loaded machine a run's pace timer is due again before its step is painted, so
// something is always pending and "until nothing is" would never end.
void DispatchPending() {
  wxEventLoopBase* loop = wxEventLoopBase::GetActive();
  if (loop == nullptr) {
    wxTheApp->ProcessPendingEvents();
    return;
  }
  const auto end = Clock::now() + std::chrono::milliseconds(250);
  while (loop->Pending() && Clock::now() < end) loop->Dispatch();
  wxTheApp->ProcessPendingEvents();
  loop->ProcessIdle();
}

// Lets the X server deliver synthetic input before the next check.
void AfterInput() { Pump(std::chrono::milliseconds(30)); }

// The wx event loop the tests pump; the tests run inside it, not under wxApp::OnRun.
class TestEventLoop {
 public:
  TestEventLoop() : m_loop(wxTheApp->GetTraits()->CreateEventLoop()), m_activator(m_loop) {}
  ~TestEventLoop() { delete m_loop; }

 private:
  wxEventLoopBase* m_loop;
  wxEventLoopActivator m_activator;
};

}  // namespace

bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto end = Clock::now() + timeout;
  for (;;) {
    DispatchPending();
    if (done()) return true;
    if (Clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

namespace {

// The window's frame (the window manager's, round it) and its own area inside, as the X
// server has them; empty while it is not mapped.
struct ServerPlace {
  wxRect frame;
  wxPoint client;
};

ServerPlace ServerPlaceOf(wxTopLevelWindow* top) {
  GtkWidget* widget = top ? top->GetHandle() : nullptr;
  GdkWindow* gdk = widget ? gtk_widget_get_window(widget) : nullptr;
  if (gdk == nullptr || !GDK_IS_X11_WINDOW(gdk) || !top->IsShownOnScreen()) return {};
  Display* display = GDK_WINDOW_XDISPLAY(gdk);
  const Window own = GDK_WINDOW_XID(gdk);
  ServerPlace place;
  Window child = 0;
  int x = 0, y = 0;
  if (!XTranslateCoordinates(display, own, DefaultRootWindow(display), 0, 0, &x, &y, &child)) return {};
  place.client = wxPoint(x, y);
  // The frame is the ancestor that is a child of the root.
  for (Window window = own;;) {
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count)) return {};
    if (children != nullptr) XFree(children);
    if (parent == root || parent == 0) {
      XWindowAttributes a;
      if (!XGetWindowAttributes(display, window, &a) || a.map_state != IsViewable) return {};
      place.frame = wxRect(a.x, a.y, a.width + 2 * a.border_width, a.height + 2 * a.border_width);
      return place;
    }
    window = parent;
  }
}

}  // namespace

wxRect ServerRect(wxTopLevelWindow* top) { return ServerPlaceOf(top).frame; }

bool ServerAgrees(wxTopLevelWindow* top) {
  const ServerPlace place = ServerPlaceOf(top);
  const wxRect wx = top->GetRect();
  // wx places a window by its frame's corner, or by its own area's while it does not know
  // the frame yet.
  return !place.frame.IsEmpty() && wx.GetSize() == place.frame.GetSize() &&
         (wx.GetPosition() == place.frame.GetPosition() || wx.GetPosition() == place.client);
}

bool WaitUntilSettled(wxTopLevelWindow* top, std::chrono::milliseconds timeout) {
  return WaitFor([&] {
    if (!ServerAgrees(top)) return false;
    // Whatever the server sent before now reaches wx before the answer is taken.
    XSync(GDK_DISPLAY_XDISPLAY(gdk_display_get_default()), False);
    DispatchPending();
    return ServerAgrees(top);
  }, timeout);
}

bool WaitUntilCovering(wxTopLevelWindow* top, wxTopLevelWindow* under, std::chrono::milliseconds timeout) {
  const auto end = Clock::now() + timeout;
  auto left = [&end] {
    return std::max(std::chrono::milliseconds(0),
                    std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()));
  };
  // Each may move again once the other has settled: the answer holds when both are done.
  while (WaitFor([&] { return top->IsShownOnScreen() && top->GetRect() == under->GetRect(); }, left()) &&
         WaitUntilSettled(under, left()) && WaitUntilSettled(top, left())) {
    if (top->GetRect() == under->GetRect()) return true;
  }
  return false;
}

void Pump(std::chrono::milliseconds settle) {
  const auto end = Clock::now() + settle;
  do {
    DispatchPending();
    if (Clock::now() >= end) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  } while (true);
}

bool ShowAndWait(wxWindow* top, std::chrono::milliseconds timeout) {
  bool painted = false;
  auto on_paint = [&painted](wxPaintEvent& event) {
    painted = true;
    event.Skip();
  };
  top->Bind(wxEVT_PAINT, on_paint);
  top->Show();
  top->Raise();
  const bool shown = WaitFor([&] { return top->IsShownOnScreen() && painted; }, timeout);
  top->Unbind(wxEVT_PAINT, on_paint);
  if (!shown) {
    // A window whose children cover it paints only through them: settle on being mapped.
    return WaitFor([&] { return top->IsShownOnScreen(); }, timeout);
  }
  top->Update();
  Pump(std::chrono::milliseconds(50));
  return true;
}

wxImage Screenshot(wxWindow* window, bool whole_window) {
  window->Update();
  Pump();
  const wxRect rect = whole_window
                          ? window->GetScreenRect()
                          : wxRect(window->ClientToScreen(wxPoint(0, 0)), window->GetClientSize());
  return ScreenshotOf(rect);
}

wxImage ScreenshotOf(const wxRect& rect) {
  // A window not laid out yet has no pixels to read; the caller's wait goes on.
  if (rect.width <= 0 || rect.height <= 0) return wxImage();
  wxImage image(rect.width, rect.height);
  // Straight from the X server: a screen device context here can hand back what was on
  // screen before the last frame.
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return image;
  XImage* shot = XGetImage(display, DefaultRootWindow(display), rect.x, rect.y, rect.width,
                           rect.height, AllPlanes, ZPixmap);
  if (shot != nullptr) {
    for (int y = 0; y < rect.height; ++y) {
      for (int x = 0; x < rect.width; ++x) {
        const unsigned long pixel = XGetPixel(shot, x, y);
        image.SetRGB(x, y, (pixel & shot->red_mask) >> 16, (pixel & shot->green_mask) >> 8,
                     pixel & shot->blue_mask);
      }
    }
    XDestroyImage(shot);
  }
  XCloseDisplay(display);
  return image;
}

wxImage WaitForScreen(wxWindow* window, const std::function<bool(const wxImage&)>& shows,
                      std::chrono::milliseconds timeout) {
  wxImage image;
  WaitFor([&] {
    image = Screenshot(window);
    return image.IsOk() && shows(image);
  }, timeout);
  return image;
}

wxImage WaitForSteadyScreen(wxWindow* window, bool whole_window, std::chrono::milliseconds timeout) {
  wxImage last;
  WaitFor([&] {
    const wxImage now = Screenshot(window, whole_window);
    const bool same = now.IsOk() && last.IsOk() && now.GetSize() == last.GetSize() &&
                      std::equal(now.GetData(), now.GetData() + now.GetWidth() * now.GetHeight() * 3,
                                 last.GetData());
    last = now;
    return same;
  }, timeout);
  return last;
}

std::string SaveScreenshot(const wxImage& image, const std::string& name) {
  const char* dir = std::getenv("KORVANE_SCREENSHOTS");
  std::string folder = dir != nullptr && *dir != '\0' ? dir : KORVANE_DEFAULT_SCREENSHOTS;
  std::string path = folder + "/" + name + ".png";
  // A name may hold folders of its own ("dialogs/645").
  wxFileName::Mkdir(wxFileName(wxString::FromUTF8(path)).GetPath(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
  image.SaveFile(path, wxBITMAP_TYPE_PNG);
  return path;
}

bool WaitForListOpen(wxWindow* choice, std::chrono::milliseconds timeout) {
  GtkWidget* widget = choice ? choice->GetHandle() : nullptr;
  if (widget == nullptr || !GTK_IS_COMBO_BOX(widget)) return false;
  return WaitFor([widget] {
    gboolean shown = FALSE;
    g_object_get(widget, "popup-shown", &shown, nullptr);
    return shown != FALSE;
  }, timeout);
}

void MoveTo(wxWindow* window, wxPoint client) {
  wxUIActionSimulator sim;
  const wxPoint at = window->ClientToScreen(client);
  sim.MouseMove(at);
  // A click sent before the server has moved the pointer lands where it was.
  WaitFor([at] { return wxGetMousePosition() == at; }, std::chrono::milliseconds(5000));
  AfterInput();
}

void ClickAt(wxWindow* window, wxPoint client, int button) {
  MoveTo(window, client);
  wxUIActionSimulator sim;
  sim.MouseClick(button);
  AfterInput();
}

void DoubleClickAt(wxWindow* window, wxPoint client) {
  MoveTo(window, client);
  // Both clicks in one go: two single clicks a loaded machine spaces out are no double click.
  wxUIActionSimulator sim;
  sim.MouseDblClick();
  AfterInput();
}

void DragFromTo(wxWindow* window, wxPoint from, wxPoint to) {
  wxUIActionSimulator sim;
  MoveTo(window, from);
  sim.MouseDown();
  AfterInput();
  // In steps, so that the window sees a drag and not a jump.
  for (int i = 1; i <= 8; ++i) {
    const wxPoint at(from.x + (to.x - from.x) * i / 8, from.y + (to.y - from.y) * i / 8);
    sim.MouseMove(window->ClientToScreen(at));
    AfterInput();
  }
  sim.MouseUp();
  AfterInput();
}

void PressKey(int keycode, int modifiers) {
  wxUIActionSimulator sim;
  sim.Char(keycode, modifiers);
  AfterInput();
}

void TypeText(const char* text) {
  wxUIActionSimulator sim;
  sim.Text(text);
  AfterInput();
}

int CountPixels(const wxImage& image, const wxRect& area, wxColour colour, int tolerance) {
  const wxRect clipped = area.Intersect(wxRect(0, 0, image.GetWidth(), image.GetHeight()));
  int count = 0;
  for (int y = clipped.y; y < clipped.GetBottom() + 1; ++y) {
    for (int x = clipped.x; x < clipped.GetRight() + 1; ++x) {
      if (std::abs(image.GetRed(x, y) - colour.Red()) <= tolerance &&
          std::abs(image.GetGreen(x, y) - colour.Green()) <= tolerance &&
          std::abs(image.GetBlue(x, y) - colour.Blue()) <= tolerance)
        ++count;
    }
  }
  return count;
}

int DifferingBytes(const wxImage& a, const wxImage& b) {
  if (a.GetSize() != b.GetSize()) return -1;
  int n = 0;
  for (int i = 0; i < a.GetWidth() * a.GetHeight() * 3; ++i) n += a.GetData()[i] != b.GetData()[i];
  return n;
}

bool BringToFront(wxTopLevelWindow* top, std::chrono::milliseconds timeout) {
  if (!top->IsShownOnScreen() && !ShowAndWait(top, timeout)) return false;
  top->Raise();
  return WaitFor([top] { return top->IsActive(); }, timeout);
}

TestMainWindow::TestMainWindow(wxSize size, wxPoint at, bool active)
    : frame(new wxFrame(nullptr, wxID_ANY, "main", at, size)) {
  wxTheApp->SetTopWindow(frame);
  EXPECT_TRUE(ShowAndWait(frame));
  if (active) {
    EXPECT_TRUE(BringToFront(frame));
  }
}

TestMainWindow::~TestMainWindow() {
  wxTheApp->SetTopWindow(nullptr);
  frame->Destroy();
  Pump();
}

int WindowTestMain(int argc, char** argv, const std::function<wxApp*()>& make_app) {
  ::testing::InitGoogleTest(&argc, argv);
  // A failed check of the toolkit fails the test instead of waiting on its dialog, which
  // nobody on the test's X server would ever answer.
  wxSetAssertHandler([](const wxString& file, int line, const wxString& func,
                        const wxString& cond, const wxString& msg) {
    ADD_FAILURE() << "wx assertion " << cond.utf8_string() << " failed in " << func.utf8_string()
                  << " at " << file.utf8_string() << ":" << line << " " << msg.utf8_string();
  });
  // The toolkit's complaints of squeezed controls, for the dialog layout check.
  WatchToolkitSizeComplaints();
  wxApp::SetInstance(make_app ? make_app() : new wxApp);
  if (!wxEntryStart(argc, argv)) {
    std::fprintf(stderr, "window tests: cannot open the display\n");
    return 1;
  }
  int result = 1;
  if (wxTheApp->CallOnInit()) {
    wxInitAllImageHandlers();
    TestEventLoop loop;
    result = RUN_ALL_TESTS();
    // Windows the tests left open go before the application does.
    for (wxWindow* top : wxTopLevelWindows) top->Destroy();
    Pump();
    wxTheApp->OnExit();
  }
  wxEntryCleanup();
  return result;
}

}  // namespace korvane::testing
