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
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <poll.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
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

Display* GdkXDisplay() { return GDK_DISPLAY_XDISPLAY(gdk_display_get_default()); }

// A connection of its own to the X server, to read the server's clock and to make a round
// trip through the window manager, neither of which may handle an event of the program's.
class ServerProbe {
 public:
  static ServerProbe& Get() {
    static ServerProbe probe;
    return probe;
  }

  // The server's time now (0 when it did not answer in time).
  Time Now() {
    if (m_display == nullptr) return 0;
    XChangeProperty(m_display, m_window, m_stamp, XA_INTEGER, 32, PropModeReplace, nullptr, 0);
    return AwaitProperty(m_stamp);
  }

  // Returns once the window manager has handled everything the server sent it before now,
  // with the server's time then. A press on a window it grabs the button of (openbox does,
  // to focus and raise on a click) goes to the window manager first and reaches the window
  // only when it replays it; it takes its events in order, so its answer to a request made
  // after the press means the press went on. Without a window manager, the time now.
  Time ThroughWindowManager() {
    if (m_display == nullptr) return 0;
    if (!WindowManagerAnswers()) return Now();
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = m_window;
    request.xclient.message_type = m_request_extents;
    request.xclient.format = 32;
    XSendEvent(m_display, DefaultRootWindow(m_display), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &request);
    return AwaitProperty(m_extents);
  }

 private:
  ServerProbe() : m_display(XOpenDisplay(nullptr)) {
    if (m_display == nullptr) return;
    XSetWindowAttributes attributes{};
    attributes.event_mask = PropertyChangeMask;
    // Never mapped: the window manager answers for it without managing it.
    m_window = XCreateWindow(m_display, DefaultRootWindow(m_display), -10, -10, 1, 1, 0,
                             CopyFromParent, InputOnly, CopyFromParent, CWEventMask, &attributes);
    m_stamp = XInternAtom(m_display, "KORVANE_TEST_STAMP", False);
    m_extents = XInternAtom(m_display, "_NET_FRAME_EXTENTS", False);
    m_request_extents = XInternAtom(m_display, "_NET_REQUEST_FRAME_EXTENTS", False);
  }
  ~ServerProbe() {
    if (m_display != nullptr) XCloseDisplay(m_display);
  }

  // Whether a window manager runs that answers a request for frame extents; asked until one
  // does, since it may start after the program.
  bool WindowManagerAnswers() {
    if (m_answers) return true;
    const Atom supported = XInternAtom(m_display, "_NET_SUPPORTED", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(m_display, DefaultRootWindow(m_display), supported, 0, 4096, False,
                           XA_ATOM, &type, &format, &count, &after, &data) == Success &&
        data != nullptr) {
      const Atom* atoms = reinterpret_cast<const Atom*>(data);
      m_answers = std::find(atoms, atoms + count, m_request_extents) != atoms + count;
      XFree(data);
    }
    return m_answers;
  }

  // Waits for the change of `property` on the probe window; its time, or 0 past the guard.
  Time AwaitProperty(Atom property) {
    XFlush(m_display);
    const auto end = Clock::now() + kHangGuard;
    for (;;) {
      while (XPending(m_display) > 0) {
        XEvent event;
        XNextEvent(m_display, &event);
        if (event.type == PropertyNotify && event.xproperty.window == m_window &&
            event.xproperty.atom == property)
          return event.xproperty.time;
      }
      if (Clock::now() >= end) return 0;
      pollfd fd{ConnectionNumber(m_display), POLLIN, 0};
      poll(&fd, 1, 100);
    }
  }

  Display* m_display;
  Window m_window = 0;
  Atom m_stamp = None;
  Atom m_extents = None;
  Atom m_request_extents = None;
  bool m_answers = false;
};

// Whether server time `a` is at or after `b`; the clock wraps round.
bool AtOrAfter(Time a, Time b) { return static_cast<int32_t>(static_cast<uint32_t>(a - b)) >= 0; }

// Brings input the simulator sent to the windows: it has synced its own connection, so the
// server has processed the input; after the window manager's round trip and one of GDK's
// connection, every event the input caused is queued for GDK. Returns the server's time.
Time DeliverInput() {
  const Time now = ServerProbe::Get().ThroughWindowManager();
  XSync(GdkXDisplay(), False);
  return now;
}

void AfterInput() {
  DeliverInput();
  WaitUntilHandled();
}

// The last press the harness made, so that the next one on the same spot is not taken for
// the second half of a double click, or for the third of a triple one.
struct Press {
  wxPoint at;
  int button = 0;
  Time clear = 0;  // by the server's clock, when a press there starts a click of its own
};
Press last_press;

// GTK's double-click time in ms: two presses closer than that are a double click, and a
// press closer than twice that to a double click's first is a triple one.
Time DoubleClickTime() {
  gint interval = 400;
  g_object_get(gtk_settings_get_default(), "gtk-double-click-time", &interval, nullptr);
  return static_cast<Time>(interval);
}

// Notes a press or a double click, from the server's times once each press was delivered
// (at or after the press's own time).
void NotePress(wxPoint at, int button, Time delivered, Time first_of_double = 0) {
  Time clear = delivered + DoubleClickTime() + 1;
  if (first_of_double != 0) {
    const Time triple = first_of_double + 2 * DoubleClickTime() + 1;
    if (AtOrAfter(triple, clear)) clear = triple;
  }
  last_press = {at, button, clear};
}

// Waits until a press of `button` at `at` (screen) can no longer make a double or triple
// click with the last presses, by the server's clock, which stamps the presses GTK compares.
void SpaceFromLastPress(wxPoint at, int button) {
  gint distance = 5;
  g_object_get(gtk_settings_get_default(), "gtk-double-click-distance", &distance, nullptr);
  if (last_press.button != button || last_press.clear == 0 ||
      std::abs(at.x - last_press.at.x) > distance || std::abs(at.y - last_press.at.y) > distance)
    return;
  const Time clear = last_press.clear;
  WaitFor([clear] { return AtOrAfter(ServerProbe::Get().Now(), clear); });
}

// A press through the simulator, delivered, and noted for the next press.
void PressButton(wxUIActionSimulator& sim, int button) {
  const wxPoint at = wxGetMousePosition();
  SpaceFromLastPress(at, button);
  sim.MouseDown(button);
  NotePress(at, button, DeliverInput());
}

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

bool WaitUntilHandled(std::chrono::milliseconds timeout) {
  // What the server sent before now is queued, then handled; the marker is posted after it,
  // so the work that handling posted runs before the marker does.
  XSync(GdkXDisplay(), False);
  DispatchPending();
  auto reached = std::make_shared<bool>(false);
  wxTheApp->CallAfter([reached] { *reached = true; });
  if (!WaitFor([&reached] { return *reached; }, timeout)) return false;
  DispatchPending();
  return true;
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
  return WaitUntilHandled(timeout);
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
  AfterInput();
  // A click sent before the server has moved the pointer lands where it was.
  WaitFor([at] { return wxGetMousePosition() == at; });
}

void ClickAt(wxWindow* window, wxPoint client, int button) {
  MoveTo(window, client);
  wxUIActionSimulator sim;
  PressButton(sim, button);
  sim.MouseUp(button);
  AfterInput();
}


void DoubleClickAt(wxWindow* window, wxPoint client) {
  MoveTo(window, client);
  const wxPoint at = wxGetMousePosition();
  SpaceFromLastPress(at, wxMOUSE_BTN_LEFT);
  // All four button events in one go on GDK's own connection, so that the server stamps them
  // within a millisecond: the simulator sleeps and handles events after each release, and a
  // wait for the first click to be handled, either of which a loaded machine stretches past
  // the double-click time. The window still handles the first click before the second, in
  // the order the server queued them.
  Display* display = GdkXDisplay();
  for (int i = 0; i < 2; ++i) {
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
  }
  XSync(display, False);
  // A round trip through the window manager for each press: it holds the pointer on a press
  // until it replays it, so the second press reaches it only after the first round trip.
  DeliverInput();
  const Time delivered = DeliverInput();
  NotePress(at, wxMOUSE_BTN_LEFT, delivered, delivered);
  WaitUntilHandled();
}

void DragFromTo(wxWindow* window, wxPoint from, wxPoint to) {
  wxUIActionSimulator sim;
  MoveTo(window, from);
  PressButton(sim, wxMOUSE_BTN_LEFT);
  WaitUntilHandled();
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
