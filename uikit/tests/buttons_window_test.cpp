// The program's own buttons on the screen, driven with real input: every variant of the
// theme-aware button clicked, pressed with Space and Enter, hovered and held down; the
// colour buttons running the toolkit's colour dialog; the drop-down button opening its menu
// below itself; the classic bitmap, picture and image-list buttons; the quiet setters.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/settings.h>
#include <wx/stattext.h>
#include <wx/uiaction.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/routines/bitmap.h"
#include "platform/gdi/gdi.h"
#include "uikit/app/quiet_controls.h"
#include "uikit/app/ui_global.h"
#include "uikit/button/button_primitives.h"
#include "uikit/button/classic_buttons.h"
#include "uikit/button/image_list.h"
#include "uikit/button/owner_button.h"
#include "uikit/menu/popup_menu.h"
#include "uikit/testing/window_test.h"
#include "uikit/tests/button_test_support.h"
#include "uikit/tests/popup_test_support.h"

using namespace korvane::testing;
using popup_test::WhenReady;

namespace {

// Drives owner-drawn controls through a live window. A test first puts a plain control with an id
// on the panel; the control under test then takes over that place by the same id, and the frame is
// shown. Input follows, and the result is read from the control's state, from the panel's click
// counts or from pictures taken of the screen. A reference picture has to be taken before the
// input that should change it. Dialogs and menus are answered by a WhenReady set up before the
// click or key that opens them.
struct MainWindow : TestMainWindow {
  // The base class is built before the members, so frame already exists when the panel is made as
  // its child.
  MainWindow()
      : TestMainWindow(wxSize(640, 520), wxPoint(60, 40), true), panel(new wxPanel(frame)) {
    // The buttons draw in the desktop's theme.
    if (!CaaTheme().IsLoaded()) CaaTheme().Load();
    frame->Layout();
    // Command events travel up from a button to its parent, so one handler on the panel counts for
    // all the buttons by id. It captures this, so the struct must stay where it was built.
    panel->Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) { ++clicks[e.GetId()]; });
  }
  // A plain button in the place the owner-drawn one is to take.
  void Placeholder(int id, wxPoint at, wxSize size = wxSize(150, 40), const char* label = "Go") {
    // The panel owns its children and deletes them, so the pointer need not be kept. The control
    // is found again by its id.
    new wxButton(panel, id, label, at, size);
  }
  wxPanel* panel;
  // Clicks by control id. Reading an id that has not been clicked gives 0, because operator[] adds
  // the entry.
  std::map<int, int> clicks;
};

// In client coordinates, rounded down: a client area of 150 by 40 gives (75, 20).
wxPoint Centre(wxWindow* w) {
  const wxSize s = w->GetClientSize();
  return wxPoint(s.x / 2, s.y / 2);
}

// Compares the red, green and blue bytes exactly; alpha is not looked at. Unequal sizes return
// first, which keeps the read of b within its data.
bool Same(const wxImage& a, const wxImage& b) {
  if (a.GetSize() != b.GetSize()) return false;
  // The cast comes first so that the whole product is worked out as size_t. Three bytes a pixel.
  const size_t n = static_cast<size_t>(a.GetWidth()) * a.GetHeight() * 3;
  return std::equal(a.GetData(), a.GetData() + n, b.GetData());
}

// The toolkit's colour dialog (the colour selection dialog wx makes) when it is up and
// active.
GtkWidget* ShownColourChooser() {
  // With several matches the last one in the list is kept.
  GtkWidget* found = nullptr;
  // The caller owns this list but not the windows in it, so the list is freed and no widget is
  // unreferenced.
  GList* windows = gtk_window_list_toplevels();
  // GTK marks the colour selection widgets as deprecated; the pair of macros silences the warnings
  // for just this stretch.
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  for (GList* w = windows; w; w = w->next) {
    GtkWidget* widget = GTK_WIDGET(w->data);
    // Mapped is not enough: keys go to the active window, so a dialog without the focus counts as
    // not found.
    if (GTK_IS_COLOR_SELECTION_DIALOG(widget) && gtk_widget_get_mapped(widget) &&
        gtk_window_is_active(GTK_WINDOW(widget)))
      found = widget;
  }
  G_GNUC_END_IGNORE_DEPRECATIONS
  g_list_free(windows);
  return found;
}

// The shown colour dialog once it has the keyboard. One that is up without it is asked to
// the front: a window manager may not give the focus to a window mapped a while after the
// click that opened it (as on a loaded machine).
GtkWidget* ColourChooserInFront() {
  if (GtkWidget* shown = ShownColourChooser()) return shown;
  GList* windows = gtk_window_list_toplevels();
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  for (GList* w = windows; w; w = w->next) {
    GtkWidget* widget = GTK_WIDGET(w->data);
    if (GTK_IS_COLOR_SELECTION_DIALOG(widget) && gtk_widget_get_mapped(widget))
      gtk_window_present(GTK_WINDOW(widget));
  }
  G_GNUC_END_IGNORE_DEPRECATIONS
  g_list_free(windows);
  // Null even after the request, because the window manager grants the focus later. Used as a
  // condition that is asked again, this succeeds once the dialog has become active.
  return nullptr;
}

// Gives the shown dialog the colour and confirms it with Space on its OK button.
void ChooseColour(GtkWidget* dialog, double r, double g, double b) {
  // The channels run from 0 to 1, so (0, 0, 1) comes back from the button as RGB(0, 0, 255). The
  // dialog must already be active, or the Space at the end goes to another window.
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  const GdkRGBA colour{r, g, b, 1.0};
  GtkWidget* selection =
      gtk_color_selection_dialog_get_color_selection(GTK_COLOR_SELECTION_DIALOG(dialog));
  gtk_color_selection_set_current_rgba(GTK_COLOR_SELECTION(selection), &colour);
  G_GNUC_END_IGNORE_DEPRECATIONS
  GtkWidget* ok = nullptr;
  // Reading an object property hands over a new reference, which is released below. The dialog
  // holds its own, so the button lives on.
  g_object_get(dialog, "ok-button", &ok, nullptr);
  // Without an OK button nothing is confirmed, and the caller's wait for the new colour fails.
  if (!ok) return;
  // The focus has to be on OK before the key is sent, since Space presses whichever widget has it.
  gtk_widget_grab_focus(ok);
  g_object_unref(ok);
  PressKey(WXK_SPACE);
}

// The pictures the variants show.
struct Pictures {
  Pictures() {
    bitmap.Attach(
        button_test::MakeBitmap(16, 16, RGB(236, 233, 216), RECT{2, 2, 14, 14}, RGB(255, 0, 0)));
    // The list starts empty, so the one picture added below gets index 0, the index the variants
    // are given.
    images.Create(16, 16, ILC_COLOR32 | ILC_MASK, 0, 1);
    // The magenta border is the mask colour passed to AddMasked, so what remains visible is the
    // blue square of 12 by 12 pixels from (2, 2).
    HBITMAP strip =
        button_test::MakeBitmap(16, 16, RGB(255, 0, 255), RECT{2, 2, 14, 14}, RGB(0, 0, 255));
    images.AddMasked(strip, RGB(255, 0, 255));
    DeleteObject(strip);
  }
  CxxBitmap bitmap;
  CaaImageList images;
};

// One of each variant, made in the place of a plain button.
struct Made {
  // Names the variant in failure messages through SCOPED_TRACE.
  const char* name;
  CwactButton* button;
};

// The buttons are given the addresses of the pictures in p, so p must outlive them. The order of
// the calls matters too: tests pick made[2], the BMPText variant, for their screenshots.
std::vector<Made> MakeVariants(MainWindow& main, const Pictures& p) {
  std::vector<Made> made;
  int id = 27001;
  auto place = [&](const char* name, CwactButton* button) {
    const int row = static_cast<int>(made.size());
    main.Placeholder(id, wxPoint(20 + (row % 3) * 200, 20 + (row / 3) * 60));
    // The placeholder must exist by now, as the id is what leads to it. A failure is reported but
    // does not stop the remaining variants from being made.
    EXPECT_TRUE(button->SubclassItem(id, main.panel)) << name;
    ++id;
    made.push_back({name, button});
  };
  place("plain", new CwactButton);
  auto* bmp = new CwactButtonBMP;
  bmp->SetBitmap(&p.bitmap);
  place("BMP", bmp);
  auto* bmpText = new CwactButtonBMPText;
  bmpText->SetBitmap(&p.bitmap);
  place("BMPText", bmpText);
  // Gets no icon, so it is exercised without one.
  place("ICOText", new CwactButtonICOText);
  auto* img = new CwactButtonIMG;
  img->SetImage(&p.images, 0);
  place("IMG", img);
  auto* imgText = new CwactButtonIMGText;
  imgText->SetImage(&p.images, 0);
  place("IMGText", imgText);
  auto* imgImg = new CwactButtonIMGIMG;
  // Both pictures come from the same list and the same index.
  imgImg->SetImages(&p.images, &p.images, 0, 0);
  place("IMGIMG", imgImg);
  place("Media", new CwactButtonMedia);
  place("Popup", new CwactButtonPopup);
  auto* popupBmp = new CwactButtonPopupBMP;
  popupBmp->SetBitmap(&p.bitmap);
  place("PopupBMP", popupBmp);
  return made;
}

// One of each variant on the screen. The pictures outlive the window that shows them.
class OwnerButtons : public ::testing::Test {
 protected:
  void SetUp() override {
    made = MakeVariants(main, pictures);
    // A fatal failure in SetUp makes the framework skip the test body, so no input is sent to a
    // window that is not up.
    ASSERT_TRUE(ShowAndWait(main.frame));
  }
  // Must stay declared before main: members are destroyed in reverse order, so the window goes
  // before the pictures.
  Pictures pictures;
  MainWindow main;
  std::vector<Made> made;
};

TEST_F(OwnerButtons, EveryVariantAnswersAClickSpaceAndEnterWithItsCommand) {
  for (const Made& m : made) {
    SCOPED_TRACE(m.name);
    // The fixture is new for each test, so the count of this id starts at 0 and the three inputs
    // bring it to 1, 2 and 3.
    const int id = m.button->GetId();
    ClickAt(m.button, Centre(m.button));
    EXPECT_TRUE(WaitFor([&] { return main.clicks[id] == 1; }));
    // The click gave it the focus; the keys press it as well.
    EXPECT_TRUE(WaitFor([&] { return m.button->HasFocus(); }));
    EXPECT_NE(m.button->GetItemState() & ODS_FOCUS, 0u);
    PressKey(WXK_SPACE);
    EXPECT_TRUE(WaitFor([&] { return main.clicks[id] == 2; }));
    PressKey(WXK_RETURN);
    EXPECT_TRUE(WaitFor([&] { return main.clicks[id] == 3; }));
  }
  SaveScreenshot(Screenshot(main.frame), "owner_buttons_variants");
}

TEST_F(OwnerButtons, HoverMakesEachVariantHotAndHoldingItDownPressesIt) {
  // Parks the mouse clear of the grid, whose last column ends at x = 570 and last line at y = 240,
  // so the first button starts cold.
  MoveTo(main.panel, wxPoint(630, 500));
  wxUIActionSimulator sim;
  for (const Made& m : made) {
    SCOPED_TRACE(m.name);
    // The flat look: the frame shows only while the mouse is over the button.
    m.button->m_frame = false;
    m.button->m_frameWhenHot = true;
    // The two flags are plain fields, so the repaint has to be asked for.
    m.button->Invalidate();
    // The condition accepts any picture, so this is the button as it stands, the reference for the
    // hot one.
    const wxImage cold = WaitForScreen(m.button, [](const wxImage&) { return true; });
    EXPECT_FALSE(m.button->IsHot());
    MoveTo(m.button, Centre(m.button));
    EXPECT_TRUE(WaitFor([&] { return m.button->IsHot(); }));
    EXPECT_NE(m.button->GetItemState() & ODS_HOTLIGHT, 0u);
    EXPECT_EQ(m.button->GetPartState(), PBS_HOT);
    const wxImage hot = WaitForScreen(m.button, [&](const wxImage& s) { return !Same(s, cold); });
    EXPECT_FALSE(Same(hot, cold)) << "the frame shows under the mouse";
    // The button is held, not clicked: the release comes further down, after the mouse has left.
    sim.MouseDown();
    EXPECT_TRUE(WaitFor([&] { return m.button->IsPressed(); }));
    EXPECT_EQ(m.button->GetPartState(), PBS_PRESSED);
    const wxImage pressed =
        WaitForScreen(m.button, [&](const wxImage& s) { return !Same(s, hot); });
    EXPECT_FALSE(Same(pressed, hot));
    // Moved off while held: no longer pressed, and released there no click.
    const int before = main.clicks[m.button->GetId()];
    // This point falls in the gaps of the grid. For the button at (220, 80) it is (200, 60) on the
    // panel, right of the column ending at 170 and just below the line ending at 60. No neighbour
    // takes the release, and the next button starts cold.
    MoveTo(m.button, wxPoint(-20, -20));
    EXPECT_TRUE(WaitFor([&] { return !m.button->IsPressed(); }));
    sim.MouseUp();
    // A click that must not come can be ruled out only once the pending input has been handled;
    // checked earlier, the count would prove nothing.
    ASSERT_TRUE(WaitUntilHandled());
    EXPECT_EQ(main.clicks[m.button->GetId()], before);
    // m refers to the element itself, so comparing addresses finds the BMPText variant.
    if (&m == &made[2]) SaveScreenshot(pressed, "owner_button_pressed");
  }
}

TEST_F(OwnerButtons, ADisabledButtonShowsItAndTakesNoClick) {
  for (const Made& m : made) {
    SCOPED_TRACE(m.name);
    const wxImage enabled = WaitForScreen(m.button, [](const wxImage&) { return true; });
    m.button->Enable(false);
    // The state is read straight after the call; the screen picture is what has to be waited for.
    EXPECT_NE(m.button->GetItemState() & ODS_DISABLED, 0u);
    EXPECT_EQ(m.button->GetPartState(), PBS_DISABLED);
    const wxImage disabled =
        WaitForScreen(m.button, [&](const wxImage& s) { return !Same(s, enabled); });
    EXPECT_FALSE(Same(disabled, enabled));
    ClickAt(m.button, Centre(m.button));
    EXPECT_EQ(main.clicks[m.button->GetId()], 0);
    if (&m == &made[2]) SaveScreenshot(disabled, "owner_button_disabled");
  }
}

TEST(OwnerButtonFocus, TheFocusRectangleShowsWhenTheOwnerAsksForIt) {
  MainWindow main;
  main.Placeholder(27101, wxPoint(20, 20));
  main.Placeholder(27102, wxPoint(20, 80));
  auto* shown = new CwactButton;
  ASSERT_TRUE(shown->SubclassItem(27101, main.panel));
  auto* other = new CwactButton;
  ASSERT_TRUE(other->SubclassItem(27102, main.panel));
  shown->m_showFocus = true;
  ASSERT_TRUE(ShowAndWait(main.frame));
  // The focus is put on the other button first, so that the reference picture is surely one
  // without the rectangle.
  other->SetFocus();
  EXPECT_TRUE(WaitFor([&] { return other->HasFocus(); }));
  const wxImage without = WaitForScreen(shown, [](const wxImage&) { return true; });
  // Tab moves the focus on to it.
  PressKey(WXK_TAB, wxMOD_SHIFT);
  // The key goes out with Shift, so the focus moves back from the second button to the first.
  EXPECT_TRUE(WaitFor([&] { return shown->HasFocus(); }));
  const wxImage with = WaitForScreen(shown, [&](const wxImage& s) { return !Same(s, without); });
  SaveScreenshot(with, "owner_button_focused");
  EXPECT_FALSE(Same(with, without));
}

TEST(ColourButtons, TheColourDialogChoosesAndEscapeKeepsTheColour) {
  MainWindow main;
  main.Placeholder(27201, wxPoint(20, 20), wxSize(80, 30));
  auto* button = new CwactButtonColor;
  ASSERT_TRUE(button->SubclassItem(27201, main.panel));
  button->SetColor(RGB(255, 0, 0));
  ASSERT_TRUE(ShowAndWait(main.frame));
  // Counts pixels within 2 of pure red. More than 200 of the 2400 in an 80 by 30 button shows the
  // swatch without depending on its exact edges.
  const wxImage red = WaitForScreen(button, [](const wxImage& s) {
    return CountPixels(s, wxRect(wxPoint(0, 0), s.GetSize()), wxColour(255, 0, 0), 2) > 200;
  });
  EXPECT_GT(CountPixels(red, wxRect(wxPoint(0, 0), red.GetSize()), wxColour(255, 0, 0), 2), 200);
  {
    // Set up before the click, so that it is there to answer when the dialog opens. The condition
    // requires the dialog in front, so the action finds it again and its key reaches it. The
    // braces end the helper before the next one is made.
    WhenReady choose([] { return ColourChooserInFront() != nullptr; },
                     [] { ChooseColour(ShownColourChooser(), 0, 0, 1); });
    ClickAt(button, Centre(button));
    EXPECT_TRUE(WaitFor([&] { return button->GetColor() == RGB(0, 0, 255); }));
  }
  EXPECT_TRUE(button->IsChosen());
  // The parent got the click as well.
  EXPECT_TRUE(WaitFor([&] { return main.clicks[27201] == 1; }));
  const wxImage blue = WaitForScreen(button, [](const wxImage& s) {
    return CountPixels(s, wxRect(wxPoint(0, 0), s.GetSize()), wxColour(0, 0, 255), 2) > 200;
  });
  SaveScreenshot(blue, "colour_button_chosen");
  EXPECT_GT(CountPixels(blue, wxRect(wxPoint(0, 0), blue.GetSize()), wxColour(0, 0, 255), 2), 200);
  {
    WhenReady cancel([] { return ColourChooserInFront() != nullptr; },
                     [] { PressKey(WXK_ESCAPE); });
    ClickAt(button, Centre(button));
    // The first round left this true, so the change to false shows that cancelling was noticed.
    EXPECT_TRUE(WaitFor([&] { return !button->IsChosen(); }));
    EXPECT_TRUE(WaitFor([] { return ShownColourChooser() == nullptr; }));
  }
  EXPECT_EQ(button->GetColor(), RGB(0, 0, 255));
  // Data exchange both ways.
  COLORREF colour = RGB(0, 128, 0);
  // False carries the variable to the control, true carries the control's colour back to the
  // variable.
  DDX_CwactColor(false, main.panel, 27201, colour);
  EXPECT_EQ(button->GetColor(), RGB(0, 128, 0));
  button->SetColor(RGB(1, 2, 3));
  DDX_CwactColor(true, main.panel, 27201, colour);
  EXPECT_EQ(colour, RGB(1, 2, 3));
  COLORREF untouched = RGB(9, 9, 9);
  // No control has this id, and the variable must then keep its value.
  DDX_CwactColor(true, main.panel, 27299, untouched);
  EXPECT_EQ(untouched, RGB(9, 9, 9));
}

TEST(ColourButtons, TheClassicColourButtonRunsTheSameDialog) {
  MainWindow main;
  main.Placeholder(27202, wxPoint(20, 20), wxSize(80, 30));
  auto* button = new CaaColorButton;
  // This class takes the parent first and the id second, the reverse of CwactButton.
  ASSERT_TRUE(button->SubclassItem(main.panel, 27202));
  button->SetColor(RGB(255, 0, 0));
  ASSERT_TRUE(ShowAndWait(main.frame));
  {
    WhenReady choose([] { return ColourChooserInFront() != nullptr; },
                     [] { ChooseColour(ShownColourChooser(), 0, 1, 0); });
    // The dialog is opened from the keyboard here, so the button needs the focus before Space is
    // sent.
    button->SetFocus();
    EXPECT_TRUE(WaitFor([&] { return button->HasFocus(); }));
    PressKey(WXK_SPACE);
    EXPECT_TRUE(WaitFor([&] { return button->GetColor() == RGB(0, 255, 0); }));
  }
  EXPECT_TRUE(button->IsChosen());
  const wxImage green = WaitForScreen(button, [](const wxImage& s) {
    return CountPixels(s, wxRect(wxPoint(0, 0), s.GetSize()), wxColour(0, 255, 0), 2) > 200;
  });
  SaveScreenshot(green, "classic_colour_button");
  // Starts as black, so the green found below can only have come from the control.
  COLORREF colour = 0;
  DDX_CaaColor(true, main.panel, 27202, colour);
  EXPECT_EQ(colour, RGB(0, 255, 0));
  colour = RGB(10, 20, 30);
  DDX_CaaColor(false, main.panel, 27202, colour);
  EXPECT_EQ(button->GetColor(), RGB(10, 20, 30));
}

TEST(PopupButtons, AClickOpensTheMenuBelowTheButton) {
  MainWindow main;
  main.Placeholder(27301, wxPoint(40, 30), wxSize(120, 30), "Choose");
  auto* button = new CaaPopupButton;
  ASSERT_TRUE(button->SubclassItem(main.panel, 27301));
  ASSERT_TRUE(button->SubclassItem(main.panel, 27301)) << "already in place";
  // Lives outside the handler because its position and owner are checked after the handler has
  // run.
  CaaPopupMenu menu;
  int chosen = 0;
  bool opened = false;
  // Handlers bound later are tried first, and this one does not skip the event, so the click
  // counter of MainWindow does not see this button.
  main.panel->Bind(
      wxEVT_BUTTON,
      [&](wxCommandEvent&) {
        menu.Create();
        menu.AppendItem(57000, "First");
        menu.AppendItem(57001, "Second");
        // The position is set before Track opens the menu, and is worked out from the item with
        // this id.
        menu.SetPositionBelowItem(main.panel, 27301);
        opened = true;
        menu.Track();
      },
      27301);
  main.panel->Bind(
      wxEVT_MENU, [&](wxCommandEvent& e) { chosen = e.GetId(); }, 57000, 57499);
  ASSERT_TRUE(ShowAndWait(main.frame));
  // Taken once the frame is shown, when the button has its final place on the screen.
  const wxRect r = button->GetScreenRect();
  // The real menu: found on the screen below the button, its second item clicked.
  WhenReady click([] { return popup_test::ShownMenu() != nullptr; },
                  [&] {
                    GtkMenu* shown = popup_test::ShownMenu();
                    const wxRect at = popup_test::MenuRect(shown);
                    // The toolkit's menu may sit a few pixels off because of its borders, hence
                    // the tolerance; the position the menu object reports is compared exactly
                    // further down.
                    EXPECT_NEAR(at.x, r.x, 12);
                    EXPECT_NEAR(at.y, r.y + r.height, 12);
                    const std::vector<wxRect> items = popup_test::MenuItemRects(shown);
                    // Guards the access to items[1]. A failure leaves just this lambda, so nothing
                    // is clicked and the wait for chosen fails as well.
                    ASSERT_EQ(items.size(), 2u);
                    popup_test::ClickOnScreen(
                        wxPoint(items[1].x + items[1].width / 2, items[1].y + items[1].height / 2));
                  });
  ClickAt(button, Centre(button));
  EXPECT_TRUE(WaitFor([&] { return chosen != 0; }));
  EXPECT_TRUE(opened);
  EXPECT_EQ(menu.GetX(), r.x);
  EXPECT_EQ(menu.GetY(), r.y + r.height);
  EXPECT_EQ(menu.GetOwner(), main.panel);
  EXPECT_EQ(chosen, 57001);
  // Still names this menu after the choice has been made.
  EXPECT_EQ(CaaPopupMenu::Current, &menu);
}

TEST(ClassicButtons, TheBitmapButtonShowsItsStatePictures) {
  MainWindow main;
  main.Placeholder(27401, wxPoint(20, 20), wxSize(40, 40));
  auto* button = new CwacBitmapButton;
  button->m_look.thinFrame = false;
  button->m_look.arrow = true;
  button->m_look.sizeToBitmap = true;
  ASSERT_TRUE(button->SubclassWithBitmap(main.panel, 27401, 611));
  for (int s = 0; s < kCwacStateCount; ++s)
    EXPECT_NE(button->GetStateBitmap(s).GetSafeHandle(), nullptr);
  // The picture is 24 by 24, the arrow adds 10 pixels in width and the thick frame 2 on every
  // side: 38 by 28. With sizeToBitmap the 40 by 40 of the placeholder plays no part.
  const SIZE size = CaaBitmapSize(button->GetStateBitmap(kCwacNormal).GetSafeHandle());
  EXPECT_EQ(size.cx, 24 + 10 + 4);
  EXPECT_EQ(size.cy, 24 + 4);
  ASSERT_TRUE(ShowAndWait(main.frame));
  const wxImage normal = WaitForScreen(button, [](const wxImage&) { return true; });
  wxUIActionSimulator sim;
  MoveTo(button, wxPoint(10, 10));
  sim.MouseDown();
  EXPECT_TRUE(WaitFor([&] { return button->IsPressed(); }));
  const wxImage pressed = WaitForScreen(button, [&](const wxImage& s) { return !Same(s, normal); });
  SaveScreenshot(pressed, "bitmap_button_pressed");
  EXPECT_FALSE(Same(pressed, normal));
  sim.MouseUp();
  EXPECT_TRUE(WaitFor([&] { return main.clicks[27401] == 1; }));
  button->Enable(false);
  // Compared with the normal picture, not with the pressed one, which would differ even if the
  // button had merely been released.
  const wxImage disabled =
      WaitForScreen(button, [&](const wxImage& s) { return !Same(s, normal); });
  SaveScreenshot(disabled, "bitmap_button_disabled");
  EXPECT_FALSE(Same(disabled, normal));
}

TEST(ClassicButtons, ThePictureSwitchesBetweenItsTwoBitmaps) {
  MainWindow main;
  // The placeholder is a static text here, since the control taking its place is a picture and not
  // a button.
  new wxStaticText(main.panel, 27402, "", wxPoint(20, 20), wxSize(24, 24));
  auto* picture = new CwacBitmapStatic;
  ASSERT_TRUE(picture->Attach(main.panel, 27402, 611, 612));
  EXPECT_EQ(picture->GetShown(), 0);
  ASSERT_TRUE(ShowAndWait(main.frame));
  const wxImage first = WaitForScreen(picture, [](const wxImage&) { return true; });
  picture->ToggleBitmap();
  EXPECT_EQ(picture->GetShown(), 1);
  const wxImage second = WaitForScreen(picture, [&](const wxImage& s) { return !Same(s, first); });
  EXPECT_FALSE(Same(second, first));
  picture->ToggleBitmap();
  EXPECT_EQ(picture->GetShown(), 0);
  // Asking for the bitmap already shown leaves it shown; unlike ToggleBitmap, this does not
  // switch.
  picture->ShowBitmap(0);
  EXPECT_EQ(picture->GetShown(), 0);
}

TEST(ClassicButtons, TheImageListButtonShowsTheImageOfItsState) {
  MainWindow main;
  main.Placeholder(27403, wxPoint(20, 20), wxSize(24, 24));
  auto* button = new CwacImageListButton;
  ASSERT_TRUE(button->TakeItemPlace(27403, main.panel));
  // Pairs of a colour and a bitmap id. The last two pairs are zero and add no image, hence the
  // count of 2.
  ASSERT_TRUE(button->LoadImages(RGB(255, 0, 255), 611, RGB(255, 0, 255), 612, 0, 0, 0, 0));
  EXPECT_EQ(button->GetImages().GetImageCount(), 2);
  ASSERT_TRUE(ShowAndWait(main.frame));
  const wxImage normal = WaitForScreen(button, [](const wxImage&) { return true; });
  // Latched shows image 1, the second one loaded, without the mouse being involved.
  button->SetLatched(true);
  const wxImage latched = WaitForScreen(button, [&](const wxImage& s) { return !Same(s, normal); });
  EXPECT_FALSE(Same(latched, normal));
  button->SetLatched(false);
  // Waits for the normal look to return, so that the click starts from an unlatched button on the
  // screen.
  WaitForScreen(button, [&](const wxImage& s) { return Same(s, normal); });
  ClickAt(button, wxPoint(12, 12));
  EXPECT_TRUE(WaitFor([&] { return main.clicks[27403] == 1; }));
}

TEST(QuietControls, TheSameTextIsNotSetAndANewOneShowsAtOnce) {
  MainWindow main;
  auto* text = new wxStaticText(main.panel, 27501, "Old", wxPoint(20, 20));
  ASSERT_TRUE(ShowAndWait(main.frame));
  // Counts hide events. A quiet setter hides the control, changes it and shows it again, so one
  // hide stands for one real change and none for a call that had nothing to do.
  int hidden = 0;
  text->Bind(wxEVT_SHOW, [&](wxShowEvent& e) {
    if (!e.IsShown()) ++hidden;
  });
  CaaSetItemTextQuiet(main.panel, 27501, CxxTString(u"Old"));
  EXPECT_EQ(hidden, 0);
  CaaSetItemTextQuiet(main.panel, 27501, CxxTString(u"New"));
  EXPECT_EQ(text->GetLabel(), "New");
  EXPECT_EQ(hidden, 1);
  EXPECT_TRUE(text->IsShown());
  CaaEnableItemQuiet(main.panel, 27501, true);  // already enabled
  EXPECT_EQ(hidden, 1);
  CaaEnableItemQuiet(main.panel, 27501, false);
  EXPECT_FALSE(text->IsEnabled());
  EXPECT_TRUE(text->IsShown());
  EXPECT_EQ(hidden, 2);
  // This hide is the test's own; the counter is not read again after it.
  text->Hide();
  CaaEnableWindowQuiet(text, true);
  EXPECT_TRUE(text->IsEnabled());
  EXPECT_FALSE(text->IsShown()) << "a hidden window stays hidden";
  // An id without a control and a null window must both be passed over; returning at all is what
  // is tested.
  CaaEnableItemQuiet(main.panel, 27599, true);
  CaaEnableWindowQuiet(nullptr, true);
}

}  // namespace
