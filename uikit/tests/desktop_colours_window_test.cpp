// The desktop's colours and theme on the screen: button bitmaps in the button colours, the
// owner-drawn button themed or in the classic frame, and fonts made from a window's.
#include <cairo.h>
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/dcgraph.h>
#include <wx/frame.h>
#include <wx/graphics.h>
#include <wx/panel.h>
#include <wx/settings.h>
#include <wx/uiaction.h>

#include <cstring>
#include <vector>

#include "base/routines/bitmap.h"
#include "base/routines/modules.h"
#include "platform/gdi/gdi.h"
#include "uikit/app/app_base.h"
#include "uikit/app/shared_font.h"
#include "uikit/app/ui_global.h"
#include "uikit/button/classic_frame.h"
#include "uikit/button/owner_button.h"
#include "uikit/testing/window_test.h"

using namespace korvane::testing;

namespace {

// A main window with a panel to put things on.
struct MainWindow : TestMainWindow {
  // The panel needs the base's frame as its parent, so it is made once the base is built; Layout
  // then gives it its size before controls are placed.
  MainWindow() : TestMainWindow(wxSize(400, 300)), panel(new wxPanel(frame)) { frame->Layout(); }
  wxPanel* panel;
};

wxColour Desktop(wxSystemColour index) { return wxSystemSettings::GetColour(index); }

wxColour Pixel(const wxImage& image, int x, int y) {
  return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

// Compares channel by channel and lets each differ by the tolerance, as drawing and scaling may
// round a colour. With 3, a red of 100 matches 103 but not 104.
bool Near(const wxColour& a, const wxColour& b, int tolerance = 3) {
  return std::abs(a.Red() - b.Red()) <= tolerance && std::abs(a.Green() - b.Green()) <= tolerance &&
         std::abs(a.Blue() - b.Blue()) <= tolerance;
}

// Turns a colour into readable text for the failure messages.
std::string Text(const wxColour& c) { return c.GetAsString(wxC2S_CSS_SYNTAX).utf8_string(); }

// A 4-bit tool bitmap of 8 by 8 pixels: a light-grey face with a black top row.
std::vector<uint8_t> ToolBitmap() {
  // Starting from zeros matters: a compression of 0 means plain uncompressed rows, and a
  // used-colour count of 0 means the full table of 16 entries for 4 bits, which is what follows
  // the header.
  BITMAPINFOHEADER header{};
  header.biSize = sizeof header;
  header.biWidth = 8;
  header.biHeight = 8;
  header.biPlanes = 1;
  header.biBitCount = 4;
  std::vector<uint8_t> bytes(sizeof header);
  std::memcpy(bytes.data(), &header, sizeof header);
  // Each entry is a 32-bit word with blue in its lowest byte. Entry 0 is black and entry 2 light
  // grey, the two the pixels use; the twelve entries not written out are zero.
  const uint32_t table[16] = {0x000000, 0x808080, 0xC0C0C0, 0xFFFFFF};
  const uint8_t* t = reinterpret_cast<const uint8_t*>(table);
  bytes.insert(bytes.end(), t, t + sizeof table);
  for (int row = 0; row < 8; ++row) {
    // Bottom row first: the last row stored is the top one.
    const uint8_t nibbles = row == 7 ? 0x00 : 0x22;
    // Each byte holds two pixels, so 8 pixels take 4 bytes. Rows must be a multiple of 4 bytes
    // long, so no padding is needed here. 0x22 is two pixels of entry 2.
    for (int i = 0; i < 4; ++i) bytes.push_back(nibbles);
  }
  return bytes;
}

// Paints a bitmap stretched over its whole client area through the drawing layer.
class BitmapPanel : public wxWindow {
 public:
  // Only a reference to the bitmap is kept, so the bitmap must outlive this window.
  BitmapPanel(wxWindow* parent, const CxxBitmap& bitmap)
      : wxWindow(parent, wxID_ANY, wxPoint(20, 20), wxSize(160, 160)), m_bitmap(bitmap) {
    // Tells the toolkit that the paint handler draws the whole background itself, so nothing is
    // erased before it.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
      wxPaintDC paint(this);
      wxGCDC gc(paint);
      auto* cr = static_cast<cairo_t*>(gc.GetGraphicsContext()->GetNativeContext());
      const wxSize size = GetClientSize();
      // The device context borrows the cairo context, which belongs to the graphics context above,
      // and so it is deleted before that one goes out of scope.
      if (HDC dc = GdiCreateCairoDC(cr, size.x, size.y, 96)) {
        // An 8 by 8 bitmap over 160 by 160 makes each source pixel a square of 20, so the black
        // top row covers y 0 to 19.
        CxxBitmap::DrawStretched(&m_bitmap, dc, RECT{0, 0, size.x, size.y});
        DeleteDC(dc);
      }
    });
  }

 private:
  const CxxBitmap& m_bitmap;
};

TEST(DesktopColours, TheDrawingLayerHasTheDesktopsSystemColours) {
  for (wxSystemColour index : {wxSYS_COLOUR_BTNFACE, wxSYS_COLOUR_BTNTEXT, wxSYS_COLOUR_BTNSHADOW,
                               wxSYS_COLOUR_BTNHIGHLIGHT, wxSYS_COLOUR_WINDOW}) {
    const wxColour desktop = Desktop(index);
    // The same index is passed to both sides, so this also checks that the drawing layer numbers
    // its colours as the toolkit does.
    EXPECT_EQ(GetSysColor(index), RGB(desktop.Red(), desktop.Green(), desktop.Blue())) << index;
  }
}

TEST(DesktopColours, AToolBitmapShowsTheDesktopsButtonFaceAndText) {
  HMODULE module = AaModuleCreate(u"\\test\\tools");
  // "#2" is the Windows spelling of the numeric resource type 2, a bitmap.
  AaModuleSetResource(module, u"TOOL", u"#2", ToolBitmap());
  HMODULE before = AaGetResourceInstance();
  AaSetResourceInstance(module);
  CxxBitmap bitmap;
  const bool loaded = bitmap.LoadDibResource(u"TOOL");
  // The previous resource module is put back and the test one destroyed before the assertion
  // below, which would otherwise return early and leave them for later tests. The bitmap is drawn
  // after its module is gone, so it must not depend on it.
  AaSetResourceInstance(before);
  AaModuleDestroy(module);
  ASSERT_TRUE(loaded);
  // Declared after the bitmap, so it is destroyed first and takes the panel that refers to the
  // bitmap with it.
  MainWindow main;
  auto* shown = new BitmapPanel(main.panel, bitmap);
  ASSERT_TRUE(ShowAndWait(main.frame));
  const wxColour face = Desktop(wxSYS_COLOUR_BTNFACE), text = Desktop(wxSYS_COLOUR_BTNTEXT);
  // At 20 screen pixels to one source pixel, y 100 falls in the sixth row, light grey drawn as the
  // button face, and y 5 in the top row, black drawn as the button text.
  const wxImage shot = WaitForScreen(shown, [&](const wxImage& s) {
    return Near(Pixel(s, 80, 100), face) && Near(Pixel(s, 80, 5), text);
  });
  SaveScreenshot(shot, "tool_bitmap_desktop_colours");
  EXPECT_TRUE(Near(Pixel(shot, 80, 100), face)) << Text(Pixel(shot, 80, 100)) << " for " << Text(face);
  EXPECT_TRUE(Near(Pixel(shot, 80, 5), text)) << Text(Pixel(shot, 80, 5)) << " for " << Text(text);
  // The area below the top row has 160 * 140 = 22400 pixels and more than 20800 must be face,
  // which leaves room for blending near the row's edge.
  EXPECT_GT(CountPixels(shot, wxRect(0, 20, 160, 140), face, 3), 160 * 130);
}

// A button of 120 by 40 in place of a plain one.
CwactButton* MakeButton(wxWindow* parent, int id, wxPoint at) {
  // The plain button has to exist first, as SubclassItem finds it by its id under the parent and
  // puts the new button in its place.
  new wxButton(parent, id, "", at, wxSize(120, 40));
  auto* button = new CwactButton;
  EXPECT_TRUE(button->SubclassItem(id, parent));
  return button;
}

TEST(DesktopColours, WithoutAThemeTheButtonHasTheClassicFrameAndPressesIn) {
  MainWindow main;
  CaaVisualStyle& style = CaaTheme();
  // The order of these steps is the test: a button made while the style is unloaded has no theme
  // and keeps none when the style is loaded again, while one made after the load has one. Loading
  // also leaves the shared style ready for later tests.
  style.Unload();
  CwactButton* classic = MakeButton(main.panel, 501, wxPoint(20, 20));
  ASSERT_TRUE(style.Load()) << "the toolkit draws native buttons here";
  CwactButton* themed = MakeButton(main.panel, 502, wxPoint(20, 100));
  EXPECT_EQ(classic->GetTheme(), nullptr);
  EXPECT_NE(themed->GetTheme(), nullptr);
  int clicks = 0;
  classic->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) { ++clicks; });
  ASSERT_TRUE(ShowAndWait(main.frame));

  const wxColour highlight = Desktop(wxSYS_COLOUR_BTNHIGHLIGHT);
  const wxColour dark = Desktop(wxSYS_COLOUR_3DDKSHADOW), face = Desktop(wxSYS_COLOUR_BTNFACE);
  // Four samples of the 120 by 40 button: the top and left edges are light, the bottom right
  // corner at (119, 39) is dark, and a point 4 pixels down is already plain face.
  const wxImage raised = WaitForScreen(classic, [&](const wxImage& s) {
    return Near(Pixel(s, 60, 0), highlight) && Near(Pixel(s, 0, 20), highlight) &&
           Near(Pixel(s, 119, 39), dark) && Near(Pixel(s, 60, 4), face);
  });
  SaveScreenshot(raised, "button_classic");
  EXPECT_TRUE(Near(Pixel(raised, 60, 0), highlight)) << Text(Pixel(raised, 60, 0));
  EXPECT_TRUE(Near(Pixel(raised, 0, 20), highlight)) << Text(Pixel(raised, 0, 20));
  EXPECT_TRUE(Near(Pixel(raised, 119, 39), dark)) << Text(Pixel(raised, 119, 39));
  EXPECT_TRUE(Near(Pixel(raised, 60, 4), face)) << Text(Pixel(raised, 60, 4));

  // Held down by a real press, the frame is the flat dark one.
  wxUIActionSimulator sim;
  MoveTo(classic, wxPoint(60, 20));
  sim.MouseDown();
  // The top edge is light when raised and dark when pressed, so this one pixel tells the two
  // frames apart.
  const wxImage pressed = WaitForScreen(classic, [&](const wxImage& s) {
    return Near(Pixel(s, 60, 0), dark);
  });
  SaveScreenshot(pressed, "button_classic_pressed");
  EXPECT_TRUE(Near(Pixel(pressed, 60, 0), dark)) << Text(Pixel(pressed, 60, 0));
  EXPECT_EQ(classic->GetFrameState(), DFCS_BUTTONPUSH | DFCS_PUSHED);
  // The pointer is still over the button, so letting go completes one click.
  sim.MouseUp();
  EXPECT_TRUE(WaitFor([&] { return clicks == 1; }));

  // The themed one is the toolkit's own push button, not the classic frame.
  const wxImage native = WaitForScreen(themed, [&](const wxImage& s) {
    // Waits until at least one of the two samples differs from the classic frame. A native button
    // may match one of them by chance, so only both together count as classic.
    return !Near(Pixel(s, 60, 0), highlight) || !Near(Pixel(s, 119, 39), dark);
  });
  SaveScreenshot(native, "button_themed");
  EXPECT_FALSE(Near(Pixel(native, 60, 0), highlight) && Near(Pixel(native, 119, 39), dark));
}

TEST(SharedFont, FontsFromAWindowAndTheLargestThatFits) {
  MainWindow main;
  CaaSharedFont font;
  // A null window gives no font, yet the object counts as initialised afterwards, so IsInitialised
  // does not say that there is a font.
  EXPECT_FALSE(font.CreateFromWindow(nullptr));
  EXPECT_TRUE(font.IsInitialised());
  ASSERT_TRUE(font.CreateFromWindowBold(main.panel));
  EXPECT_EQ(font.GetFont().GetNumericWeight(), 700);
  // The size is in tenths of a point: 180 is 18 points.
  ASSERT_TRUE(font.CreateFromWindowPoints(main.panel, false, 180));
  EXPECT_NEAR(font.GetFont().GetFractionalPointSize(), 18.0, 0.01);
  const int windowPixels = main.panel->GetFont().GetPixelSize().y;
  ASSERT_TRUE(font.CreateFromWindowScaled(main.panel, false, 2.5f));
  // The scaled height is cut down to a whole pixel, not rounded: 17 * 2.5 = 42.5 would give 42.
  EXPECT_EQ(font.GetFont().GetPixelSize().y, static_cast<int>(windowPixels * 2.5f));

  // An empty rectangle: the window's own font, its height reported.
  int height = 0;
  const wxString text = "Move the motor";
  ASSERT_TRUE(font.CreateFittingFont(main.panel, true, wxRect(), &text, nullptr, nullptr, &height));
  EXPECT_EQ(height, windowPixels);
  EXPECT_EQ(font.GetFont().GetNumericWeight(), 700);

  // The texts fit the rectangle at the height found, and not an eighth higher.
  const wxRect target(0, 0, 300, 60);
  const wxString second = "and the lamp";
  ASSERT_TRUE(font.CreateFittingFont(main.panel, false, target, &text, &second, nullptr, &height));
  EXPECT_GT(height, windowPixels);
  wxClientDC dc(main.panel);
  dc.SetFont(font.GetFont());
  const wxSize fitted = dc.GetTextExtent(text);
  EXPECT_LE(fitted.x, target.width);
  EXPECT_LE(fitted.y, target.height);
  wxFont larger = font.GetFont();
  // The fit is only as fine as one step of an eighth, at least one pixel: a height of 40 is tried
  // again at 45, and one of 4 at 5. A width of 0 lets the font choose its own.
  larger.SetPixelSize(wxSize(0, height + std::max(1, height / 8)));
  dc.SetFont(larger);
  const wxSize over = dc.GetTextExtent(text);
  // Going over in one direction is enough, since the text must fit both the width and the height.
  EXPECT_TRUE(over.x > target.width || over.y > target.height);

  font.AddRef();
  font.AddRef();
  EXPECT_EQ(font.Release(), 1);
  EXPECT_TRUE(font.HasFont());
  // The second Release gives up the last reference and the font goes with it, but what it returns
  // is not zero. A caller that wants to know whether the font is still there has to ask HasFont.
  EXPECT_NE(font.Release(), 0);
  EXPECT_FALSE(font.HasFont());
}

}  // namespace
