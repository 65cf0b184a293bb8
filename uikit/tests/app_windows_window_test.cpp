// The application base's windows and paints: the main window's handle, top-level windows
// found by their class and closed with every window they own, the palette protocol on a
// true-colour display and the one back buffer.
#include <gtest/gtest.h>
#include <wx/dcclient.h>
#include <wx/frame.h>

#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi/tests/gdi_fixture.h"
#include "uikit/app/app_base.h"
#include "uikit/app/window_tree.h"
#include "uikit/testing/window_test.h"

using namespace korvane::testing;

// Named classes, as the program's windows are found by theirs.
class WindowTreeOwnerFrame : public wxFrame {
 public:
  // The `closed` list may be null, in which case a close is not recorded. Otherwise it belongs to
  // the caller and has to outlive the frame, because the close handler writes to it.
  WindowTreeOwnerFrame(wxWindow* owner, const wxString& name, std::vector<std::string>* closed)
      : wxFrame(owner, wxID_ANY, name, wxPoint(150, 150), wxSize(300, 200)), closed_(closed) {
    // A bound handler takes the event away from wxFrame's own close handling, which destroys the
    // frame. `Skip` hands the event on, so without it the window would stay open after being
    // recorded as closed.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& e) {
      // A close that cannot be vetoed goes through even while `refuse` is set, since `Veto` is
      // valid only when `CanVeto` says so.
      if (refuse && e.CanVeto()) {
        e.Veto();
        return;
      }
      // Recording comes after the refusal check, so a vetoed close leaves no entry and the list
      // gives the order of accepted closes.
      if (closed_) closed_->push_back(GetTitle().utf8_string());
      e.Skip();
    });
  }
  bool refuse = false;

 private:
  std::vector<std::string>* closed_;
};

// Same behaviour under a second class name, so that a search by name has to tell the derived class
// from its base.
class WindowTreeToolFrame : public WindowTreeOwnerFrame {
  using WindowTreeOwnerFrame::WindowTreeOwnerFrame;
};

namespace {

CaaApp& App() { return *CaaApp::Get(); }

// Every window a test left is gone before the next one looks.
void DestroyAll(std::vector<wxWindow*> windows) {
  // A pointer in the list may belong to a frame that is already closed, so each is looked up
  // before it is touched.
  for (wxWindow* w : windows)
    if (CaaWindowExists(w)) w->Destroy();
  // Destroying a top-level wxWidgets window only queues its deletion, so events are pumped to let
  // it happen.
  Pump();
}

TEST(MainWindowHandle, IsTheMainWindowAndNoneWithoutOne) {
  // Deletions still queued by an earlier test have to finish before the list of top-level windows
  // can be empty.
  Pump();
  ASSERT_TRUE(wxTopLevelWindows.empty()) << "a window of an earlier test is still there";
  EXPECT_EQ(App().GetMainHwnd(), nullptr);
  EXPECT_EQ(App().GetMainWnd(), nullptr);
  {
    TestMainWindow main;
    // The HWND here is the frame's own pointer under another type, so the two can be compared
    // directly.
    EXPECT_EQ(App().GetMainHwnd(), reinterpret_cast<HWND>(main.frame));
  }
  Pump();
}

TEST(WindowsOfAClass, AreFoundByTheirClassNameAndClosedWithWhatTheyOwn) {
  TestMainWindow main;
  std::vector<std::string> closed;
  // The ownership is main → owner → tool → inner, with `apart` directly under main. `apart` shares
  // its class with `tool` and `inner` but lies outside the tree of `owner`.
  auto* owner = new WindowTreeOwnerFrame(main.frame, "owner", &closed);
  auto* tool = new WindowTreeToolFrame(owner, "tool", &closed);
  auto* inner = new WindowTreeToolFrame(tool, "inner", &closed);
  auto* apart = new WindowTreeToolFrame(main.frame, "apart", &closed);
  for (wxFrame* f : std::vector<wxFrame*>{owner, tool, inner, apart}) f->Show();
  ASSERT_TRUE(WaitFor([&] { return apart->IsShownOnScreen(); }));

  EXPECT_EQ(CaaWindowClassName(*owner), "WindowTreeOwnerFrame");
  EXPECT_EQ(App().FindWindowOfClass("WindowTreeOwnerFrame"), owner);
  EXPECT_EQ(App().FindWindowOfClass("WindowTreeToolFrame"), tool) << "the first of three";
  EXPECT_EQ(App().FindWindowOfClass("NoSuchFrame"), nullptr);

  // This closes what the found window owns and leaves the window itself open. `apart` has a
  // matching tool class but survives, because ownership decides and not the class.
  EXPECT_TRUE(App().CloseOwnedWindowsOfClass("WindowTreeOwnerFrame"));
  EXPECT_EQ(closed, (std::vector<std::string>{"inner", "tool"})) << "deepest first";
  // Nothing has been pumped by the test since the close, so the lookup has to report a closed
  // window as gone without waiting for its deletion.
  EXPECT_FALSE(CaaWindowExists(tool));
  EXPECT_FALSE(CaaWindowExists(inner));
  EXPECT_TRUE(CaaWindowExists(owner));
  EXPECT_TRUE(CaaWindowExists(apart));
  EXPECT_EQ(App().FindWindowOfClass("WindowTreeToolFrame"), apart) << "a closed window is not found";

  // By now `owner` has no owned windows left, so the false result below comes from its own veto.
  owner->refuse = true;
  EXPECT_FALSE(App().CloseWindowOfClass("WindowTreeOwnerFrame")) << "it refused";
  EXPECT_TRUE(CaaWindowExists(owner));
  owner->refuse = false;
  EXPECT_TRUE(App().CloseWindowOfClass("WindowTreeOwnerFrame"));
  EXPECT_FALSE(CaaWindowExists(owner));
  EXPECT_TRUE(App().CloseWindowOfClass("NoSuchFrame")) << "nothing to close";
  // The pointer is stale on purpose: closing a tree whose root is gone counts as success.
  EXPECT_TRUE(CaaCloseWindowTree(owner)) << "already gone";
  Pump();
  EXPECT_FALSE(CaaWindowExists(owner)) << "deleted, and still asked safely";
  // `owner` is listed once, so neither the refused close nor the repeated one added an entry.
  EXPECT_EQ(closed, (std::vector<std::string>{"inner", "tool", "owner"}));
  // `closed` is destroyed before `main`, so `apart`, which still points to it, is removed while
  // the list is alive.
  DestroyAll({apart});
}

TEST(AppPalette, IsBuiltOnFirstUseAndRealizingChangesNothingOnATrueColourScreen) {
  CaaApp& app = App();
  // The application object is shared between tests, so a palette built earlier is dropped first.
  // `GetPaletteObject` then reports what exists without building, while `GetPalette` builds on
  // demand.
  app.DeletePalette();
  EXPECT_EQ(app.GetPaletteObject(), nullptr);
  CaaPalette* palette = app.GetPalette();
  ASSERT_NE(palette, nullptr);
  EXPECT_EQ(app.GetPaletteObject(), palette);
  // With no buffer to fill, `GetPaletteEntries` returns the number of entries in the palette.
  EXPECT_EQ(GetPaletteEntries(palette->GetHandle(), 0, 0, nullptr), 256u) << "the standard colours";

  ImageDC image(8, 8);
  HDC memory = CreateCompatibleDC(image.dc());
  HGDIOBJ before = GetCurrentObject(memory, OBJ_PAL);
  HPALETTE previous = nullptr;
  // False means the system palette did not change, not that the palette was not selected. The
  // caller must therefore still call `RestorePaletteInDC`, as below.
  EXPECT_FALSE(app.RealizePaletteInDC(memory, previous));
  EXPECT_EQ(GetCurrentObject(memory, OBJ_PAL), palette->GetHandle()) << "selected until restored";
  EXPECT_FALSE(app.IsPaletteRealized());
  app.RestorePaletteInDC(memory, previous);
  EXPECT_EQ(GetCurrentObject(memory, OBJ_PAL), before);
  EXPECT_EQ(previous, nullptr);
  DeleteDC(memory);

  app.DeletePalette();
  EXPECT_EQ(app.GetPaletteObject(), nullptr);
  HPALETTE untouched = nullptr;
  app.RestorePaletteInDC(image.dc(), untouched);  // no palette: nothing happens
  EXPECT_NE(app.GetPalette(), nullptr) << "built again";
}

TEST(AppPalette, APaletteChangeRepaintsAWindowOnlyWhileARealizeChangedTheSystemPalette) {
  TestMainWindow main;
  auto* other = new wxFrame(main.frame, wxID_ANY, "other", wxPoint(120, 120), wxSize(200, 100));
  int paints = 0;
  other->Bind(wxEVT_PAINT, [&](wxPaintEvent&) {
    // A paint handler has to create a wxPaintDC even if it draws nothing, or the area stays
    // invalid and paint events may keep coming.
    wxPaintDC dc(other);
    ++paints;
  });
  ASSERT_TRUE(ShowAndWait(other));
  ASSERT_TRUE(WaitFor([&] { return paints > 0; }));
  CaaApp& app = App();
  app.GetPalette();
  app.m_paletteRealized = 0;
  app.OnPaletteChanged(other, main.frame);
  EXPECT_FALSE(app.IsPaletteRealized()) << "a true-colour screen maps nothing";
  // The count is taken after the first call, so the wait below needs a further paint.
  const int seen = paints;
  app.m_paletteRealized = 1;  // as a realize that changed the system palette leaves it
  app.OnPaletteChanged(other, other);
  EXPECT_TRUE(WaitFor([&] { return paints > seen; })) << "the whole window repainted";
  // The flag lives in the shared application object and would otherwise carry over into later
  // tests.
  app.m_paletteRealized = 0;
  // The paint handler holds references to `paints` and `other`, so the frame has to go before
  // these locals do.
  DestroyAll({other});
}

TEST(AppBackBuffer, IsOneBufferThatPaintsOffScreenAndCopiesTheAreaWhole) {
  CaaBackBuffer& buffer = App().GetBackBuffer();
  EXPECT_EQ(&buffer, &App().GetBackBuffer());
  ImageDC screen(40, 30);
  const RECT area{10, 5, 30, 25};
  HDC memory = nullptr;
  // The off-screen DC takes the same coordinates as the screen: `half` is given in screen
  // positions and ends up at those positions after `End`.
  HDC dc = buffer.Begin(nullptr, RGB(0, 0, 255), memory, screen.dc(), area, area);
  ASSERT_NE(memory, nullptr);
  EXPECT_EQ(dc, memory) << "painting goes off-screen";
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  const RECT half{10, 5, 20, 25};
  FillRect(dc, &half, red);
  DeleteObject(red);
  EXPECT_EQ(screen.Count(RGB(255, 0, 0), 0, 0, 40, 30), 0) << "nothing on the screen yet";
  // `End` copies from the memory DC, so the DC may be deleted only afterwards, and that is left to
  // the caller.
  buffer.End(memory, screen.dc(), area);
  DeleteDC(memory);
  // Each half is 10 x 20 = 200 pixels: red where the test painted, blue where the colour given to
  // `Begin` remains. The other 1200 - 400 = 800 pixels stay white, so nothing is copied outside
  // the area.
  EXPECT_EQ(screen.Count(RGB(255, 0, 0), 10, 5, 20, 25), 200);
  EXPECT_EQ(screen.Count(RGB(0, 0, 255), 20, 5, 30, 25), 200);
  EXPECT_EQ(screen.Count(RGB(255, 255, 255), 0, 0, 40, 30), 40 * 30 - 400);
}

}  // namespace
