// Helpers for tests that open real windows on the test's X server and drive them with real
// input events (XTest through wxUIActionSimulator), then read the screen back as pixels.
#pragma once

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/toplevel.h>
#include <wx/window.h>

#include <chrono>
#include <functional>
#include <string>

namespace korvane::testing {

// How long a wait goes on before it counts as hung: far beyond what the slowest build on a
// loaded machine needs. A wait ends as soon as its state holds, so the guard costs nothing.
inline constexpr std::chrono::milliseconds kHangGuard{60000};

// Runs the event loop until `done` holds or `timeout` passes; true when it held.
bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout = kHangGuard);

// The window's place and size as the X server has them now, the window manager's frame
// round it included; empty while the window is not mapped.
wxRect ServerRect(wxTopLevelWindow* top);

// Whether the X server has the window where wx has it, asked without handling any event
// (a timer's handler inside a modal loop may ask).
bool ServerAgrees(wxTopLevelWindow* top);

// Waits until the window manager has done with the window: the X server has it where wx
// has it, and still does once every event the server has sent so far has been handled, so
// that no configure event is still to come from an earlier request. True when it did in
// time; the window's rectangle (and its children's) may be read then.
bool WaitUntilSettled(wxTopLevelWindow* top,
                      std::chrono::milliseconds timeout = kHangGuard);

// Waits until `top` stands exactly over `under`, the window manager done with both; true
// when it did in time.
bool WaitUntilCovering(wxTopLevelWindow* top, wxTopLevelWindow* under,
                       std::chrono::milliseconds timeout = kHangGuard);

// Handles every pending event. A `settle` idles that long on top: a sleep, which proves
// nothing on a loaded machine; to wait for what input caused, use WaitUntilHandled.
void Pump(std::chrono::milliseconds settle = std::chrono::milliseconds(0));

// Waits until everything that has reached the program so far has been handled: the events
// the X server has sent, then the work they posted (CallAfter, queued events) and the idle
// handlers after it. A check that something did not happen comes after this. True when it
// was done in time.
bool WaitUntilHandled(std::chrono::milliseconds timeout = kHangGuard);

// Shows a top-level window and waits until it is on screen and has painted once.
bool ShowAndWait(wxWindow* top, std::chrono::milliseconds timeout = kHangGuard);

// Shows the window when it is not on the screen yet, raises it and waits until it is the
// active window, so that the keys and clicks that follow reach it.
bool BringToFront(wxTopLevelWindow* top,
                  std::chrono::milliseconds timeout = kHangGuard);

// What the screen shows inside the window's client area (or the whole window with
// `whole_window`), read back from the X server.
wxImage Screenshot(wxWindow* window, bool whole_window = false);
// What the screen shows inside a rectangle of screen coordinates (a menu, a popup).
wxImage ScreenshotOf(const wxRect& screen);

// Takes screenshots until `shows` holds for one (or `timeout` passes); returns the last one.
// The screen lags the model by a frame or more, so tests await it rather than sleep.
wxImage WaitForScreen(wxWindow* window, const std::function<bool(const wxImage&)>& shows,
                      std::chrono::milliseconds timeout = kHangGuard);

// Takes screenshots until two in a row are the same (or `timeout` passes), so that a picture
// taken to compare later ones with shows the window done drawing; returns the last one.
wxImage WaitForSteadyScreen(wxWindow* window, bool whole_window = false,
                            std::chrono::milliseconds timeout = kHangGuard);

// Saves an image under $KORVANE_SCREENSHOTS (or the build folder's screenshots) as <name>.png,
// making the folders a name like "dialogs/645" holds; returns the path.
std::string SaveScreenshot(const wxImage& image, const std::string& name);

// Waits until the list of a choice or a combo box is open on the screen, so that the keys
// that follow move in it; true when it opened in time.
bool WaitForListOpen(wxWindow* choice, std::chrono::milliseconds timeout = kHangGuard);

// Real pointer and key input through the X server. Each returns once the window has
// received the input and handled it, and what it posted (as WaitUntilHandled). Two presses
// of one button on one spot are spaced by the server's double-click time, so that two
// ClickAt calls stay two single clicks; DoubleClickAt makes a double click.
void MoveTo(wxWindow* window, wxPoint client);
void ClickAt(wxWindow* window, wxPoint client, int button = wxMOUSE_BTN_LEFT);
void DoubleClickAt(wxWindow* window, wxPoint client);
void DragFromTo(wxWindow* window, wxPoint from, wxPoint to);
void PressKey(int keycode, int modifiers = wxMOD_NONE);
void TypeText(const char* text);

// Counts the pixels of `image` inside `area` whose colour is within `tolerance` of `colour`
// in each channel.
int CountPixels(const wxImage& image, const wxRect& area, wxColour colour, int tolerance = 8);

// The number of colour bytes in which two screenshots differ; -1 when their sizes differ.
int DifferingBytes(const wxImage& a, const wxImage& b);

// A plain main window on the screen for the length of a test: the application's top
// window, so that dialogs centre on it and the modal protocol disables it. With `active` it
// is also brought to the front, for tests whose windows take keys and clicks.
class TestMainWindow {
 public:
  explicit TestMainWindow(wxSize size = wxSize(700, 600), wxPoint at = wxPoint(100, 100),
                          bool active = false);
  ~TestMainWindow();
  TestMainWindow(const TestMainWindow&) = delete;
  TestMainWindow& operator=(const TestMainWindow&) = delete;
  wxFrame* frame;
};

// The test program's main: sets up the application object that `make_app` returns (a plain
// wxApp when empty), runs every test, and cleans up.
int WindowTestMain(int argc, char** argv, const std::function<wxApp*()>& make_app = {});

}  // namespace korvane::testing
