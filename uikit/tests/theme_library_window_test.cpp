// The desktop's GTK theme as the theme table's library: parts drawn by the toolkit into a
// GDI context (its mapping and clip kept), their geometry, themed text, edges and icons,
// and what a window or the application switches off.
#include <cairo.h>
#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/font.h>
#include <wx/imaglist.h>
#include <wx/panel.h>
#include <wx/renderer.h>
#include <wx/settings.h>

#include <algorithm>
#include <string>

#include "platform/gdi/gdi.h"
#include "uikit/app/visual_style.h"
#include "uikit/app/wx_fonts.h"
#include "uikit/testing/window_test.h"

using namespace korvane::testing;

namespace {

// White means untouched throughout: Canvas is filled with it, and whatever differs from it counts
// as ink. A colour used in a test therefore has to differ from pure white to be seen.
const COLORREF kWhite = RGB(255, 255, 255);

// A white image with a GDI context on it.
class Canvas {
 public:
  Canvas(int w, int h)
      : m_w(w), m_h(h), m_surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h)),
        m_dc(GdiCreateSurfaceDC(m_surface, 96, 0)) {
    // A new cairo image surface starts out transparent, so this fill is what gives Ink and InkBox
    // their blank ground.
    HBRUSH white = CreateSolidBrush(kWhite);
    const RECT all{0, 0, w, h};
    FillRect(m_dc, &all, white);
    DeleteObject(white);
  }
  // The context draws on the surface, so it goes first and the surface under it last.
  ~Canvas() {
    DeleteDC(m_dc);
    cairo_surface_destroy(m_surface);
  }
  HDC dc() const { return m_dc; }
  // The coordinates are device pixels, whatever origin the context has been given, so a canvas
  // with a moved viewport can be compared directly with one that was not moved.
  COLORREF At(int x, int y) const { return GdiGetDevicePixel(m_dc, x, y); }
  // The pixels that are not white inside `r`.
  int Ink(const RECT& r) const {
    int count = 0;
    // Right and bottom are exclusive: {0, 0, 140, 10} covers rows 0 to 9 and columns 0 to 139.
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) count += At(x, y) != kWhite;
    return count;
  }
  // Pixel (x, y) here is held against (x + dx, y + dy) of the other canvas, and the first
  // difference ends the search. An empty rectangle compares as equal.
  bool SameAs(const Canvas& other, const RECT& r, int dx = 0, int dy = 0) const {
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x)
        if (At(x, y) != other.At(x + dx, y + dy)) return false;
    return true;
  }
  RECT All() const { return RECT{0, 0, m_w, m_h}; }

 private:
  int m_w, m_h;
  // Members are initialised in the order they are declared, and m_dc is made from m_surface, so
  // the surface has to stay above it.
  cairo_surface_t* m_surface;
  HDC m_dc;
};

class ThemeLibrary : public ::testing::Test {
 protected:
  // A fatal failure here makes gtest skip the test's body but still run TearDown, so the tests can
  // rely on a loaded style and an open theme.
  void SetUp() override {
    ASSERT_TRUE(style.Load()) << "the toolkit draws with its native renderer here";
    theme = style.OpenThemeData(main.frame, u"Window;Button");
    ASSERT_NE(theme, nullptr);
  }
  // The handle is still null when SetUp stopped early, hence the check.
  void TearDown() override {
    if (theme) style.CloseThemeData(theme);
  }

  // Declared before style, so that the window outlives the table whose theme was opened for it.
  TestMainWindow main{wxSize(300, 200)};
  CaaVisualStyle style;
  HTHEME theme = nullptr;
};

TEST_F(ThemeLibrary, TheDesktopThemeHasEveryEntryPoint) {
  // The names come from the table's own list, so an entry point added there is looked up here
  // without a change to the test.
  for (const char* name : caa_theme::kNames) EXPECT_NE(style.GetProc(name), nullptr) << name;
  EXPECT_TRUE(style.IsThemeActive());
  EXPECT_TRUE(style.IsAppThemed());
  EXPECT_EQ(style.OpenThemeData(main.frame, u"EDIT"), nullptr) << "a class the theme does not know";
}

// The plain drawing is the reference: the moved and the clipped buttons are compared with it pixel
// by pixel, which keeps the test free of any particular theme's colours.
TEST_F(ThemeLibrary, PartsDrawInTheContextsLogicalUnitsAndClip) {
  const RECT button{10, 10, 130, 50};
  Canvas plain(140, 60);
  ASSERT_EQ(style.DrawThemeBackground(theme, plain.dc(), BP_PUSHBUTTON, PBS_NORMAL, &button, nullptr), S_OK);
  // The button is 120 by 40, or 4800 pixels, so more than 2400 of them have to differ from white.
  EXPECT_GT(plain.Ink(button), 120 * 40 / 2) << "the theme's frame and face";
  EXPECT_EQ(plain.Ink(RECT{0, 0, 140, 10}) + plain.Ink(RECT{0, 50, 140, 60}), 0) << "nothing outside";

  // The same button through a moved origin lands at the same pixels.
  Canvas moved(140, 60);
  // Logical (0, 0) now falls on device (10, 10), so {0, 0, 120, 40} covers device 10 to 130 by 10
  // to 50, which is the rectangle of the plain button.
  SetViewportOrgEx(moved.dc(), 10, 10, nullptr);
  const RECT atOrigin{0, 0, 120, 40};
  ASSERT_EQ(style.DrawThemeBackground(theme, moved.dc(), BP_PUSHBUTTON, PBS_NORMAL, &atOrigin, nullptr), S_OK);
  EXPECT_TRUE(moved.SameAs(plain, moved.All()));

  // Clipped to its left half, by either call.
  const RECT left{10, 10, 70, 50};
  Canvas clipped(140, 60), clippedEx(140, 60);
  ASSERT_EQ(style.DrawThemeBackground(theme, clipped.dc(), BP_PUSHBUTTON, PBS_NORMAL, &button, &left), S_OK);
  // The clip rectangle in the options counts only with DTBG_CLIPRECT set, and the first field has
  // to hold the structure's size.
  DTBGOPTS options{sizeof(DTBGOPTS), DTBG_CLIPRECT, left};
  ASSERT_EQ(style.DrawThemeBackgroundEx(theme, clippedEx.dc(), BP_PUSHBUTTON, PBS_NORMAL, &button, &options), S_OK);
  for (const Canvas* c : {&clipped, &clippedEx}) {
    // Equality with the plain button shows that the part is cut at x = 70. A button squeezed into
    // the left half would show its right border there and differ.
    EXPECT_TRUE(c->SameAs(plain, left));
    EXPECT_EQ(c->Ink(RECT{70, 0, 140, 60}), 0);
  }

  // A check box without its content draws nothing; checked is not unchecked.
  const RECT box{0, 0, 20, 20};
  Canvas omitted(20, 20), unchecked(20, 20), checked(20, 20);
  // No clip flag is set, so the rectangle stays empty. The same part and state leaves ink on the
  // unchecked canvas below, so the blank result here comes from the flag.
  DTBGOPTS omit{sizeof(DTBGOPTS), DTBG_OMITCONTENT, {}};
  ASSERT_EQ(style.DrawThemeBackgroundEx(theme, omitted.dc(), BP_CHECKBOX, 1, &box, &omit), S_OK);
  EXPECT_EQ(omitted.Ink(box), 0);
  // State 1 is the unchecked box and state 5 the checked one, drawn into equal rectangles so that
  // only the mark can tell them apart.
  ASSERT_EQ(style.DrawThemeBackground(theme, unchecked.dc(), BP_CHECKBOX, 1, &box, nullptr), S_OK);
  ASSERT_EQ(style.DrawThemeBackground(theme, checked.dc(), BP_CHECKBOX, 5, &box, nullptr), S_OK);
  EXPECT_GT(unchecked.Ink(box), 0);
  EXPECT_FALSE(checked.SameAs(unchecked, box));
  // The plain canvas has served its comparisons by now, so it can be reused for a call that is
  // refused.
  EXPECT_EQ(style.DrawThemeBackground(theme, plain.dc(), 99, 1, &box, nullptr), E_FAIL) << "no such part";
}

// gtest's own templates would not find an operator in this unnamed namespace, so rectangles are
// compared with EXPECT_TRUE(a == b) and not with EXPECT_EQ.
bool operator==(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST_F(ThemeLibrary, APartsFaceFrameRegionAndSize) {
  // Ten pixels are enough although the bounds reach to 125: the context is only passed to
  // questions of geometry, and nothing is drawn on it.
  Canvas canvas(10, 10);
  const RECT bounds{5, 6, 125, 46};
  RECT content{}, extent{};
  ASSERT_EQ(style.GetThemeBackgroundContentRect(theme, canvas.dc(), BP_PUSHBUTTON, 1, &bounds, &content), S_OK);
  EXPECT_GT(content.left, bounds.left);
  EXPECT_LT(content.bottom, bounds.bottom);
  // The frame round that face is the part again.
  ASSERT_EQ(style.GetThemeBackgroundExtent(theme, canvas.dc(), BP_PUSHBUTTON, 1, &content, &extent), S_OK);
  EXPECT_TRUE(extent == bounds);

  // The call creates the region and the caller owns it, so it is deleted below, once the hit test
  // has used it.
  HRGN region = nullptr;
  ASSERT_EQ(style.GetThemeBackgroundRegion(theme, canvas.dc(), BP_PUSHBUTTON, 1, &bounds, &region), S_OK);
  RECT box{};
  GetRgnBox(region, &box);
  EXPECT_TRUE(box == bounds);
  // 99 is neither of the two codes expected below, so a call that wrote no answer would be
  // noticed.
  WORD code = 99;
  // (6, 7) lies one pixel inside the corner at (5, 6), so it hits the part.
  ASSERT_EQ(style.HitTestThemeBackground(theme, canvas.dc(), BP_PUSHBUTTON, 1, 0, &bounds, region, POINT{6, 7}, &code), S_OK);
  EXPECT_EQ(code, HTCLIENT);
  // x = 125 is the exclusive right edge and thus already outside. With no region passed, the
  // rectangle alone decides.
  ASSERT_EQ(style.HitTestThemeBackground(theme, canvas.dc(), BP_PUSHBUTTON, 1, 0, &bounds, nullptr, POINT{125, 7}, &code), S_OK);
  EXPECT_EQ(code, HTNOWHERE);
  DeleteObject(region);

  // A check box is the toolkit's size whatever it is asked for; a push button's drawn size
  // is its rectangle's.
  SIZE size{};
  const wxSize check = wxRendererNative::Get().GetCheckBoxSize(main.frame);
  for (THEMESIZE which : {TS_MIN, TS_TRUE, TS_DRAW}) {
    ASSERT_EQ(style.GetThemePartSize(theme, canvas.dc(), BP_CHECKBOX, 1, &bounds, which, &size), S_OK);
    EXPECT_EQ(size.cx, check.x);
    EXPECT_EQ(size.cy, check.y);
  }
  // The bounds run from 5 to 125 and from 6 to 46, which makes 120 by 40.
  ASSERT_EQ(style.GetThemePartSize(theme, canvas.dc(), BP_PUSHBUTTON, 1, &bounds, TS_DRAW, &size), S_OK);
  EXPECT_EQ(size.cx, 120);
  EXPECT_EQ(size.cy, 40);
  ASSERT_EQ(style.GetThemePartSize(theme, canvas.dc(), BP_PUSHBUTTON, 1, nullptr, TS_MIN, &size), S_OK);
  // The smallest button is just its two side frames with no face between them. A face starting 4
  // pixels in from the left would give a width of 8.
  EXPECT_EQ(size.cx, 2 * (content.left - bounds.left));
}

// The ink's bounding box; empty without ink.
RECT InkBox(const Canvas& canvas, const RECT& area) {
  // The box starts inside out, {300, 60, 0, 0} for a 300 by 60 area, so the first ink pixel sets
  // all four sides. Without ink left stays at or beyond right, which is how a caller recognises an
  // empty box.
  RECT box{area.right, area.bottom, area.left, area.top};
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x)
      if (canvas.At(x, y) != kWhite) {
        // One is added on the right and bottom below to keep those edges exclusive; a single pixel
        // at (3, 4) gives {3, 4, 4, 5}.
        box.left = std::min<LONG>(box.left, x), box.top = std::min<LONG>(box.top, y);
        box.right = std::max<LONG>(box.right, x + 1), box.bottom = std::max<LONG>(box.bottom, y + 1);
      }
  return box;
}

TEST_F(ThemeLibrary, ThemeTextIsInTheButtonColoursInsideItsMeasuredExtent) {
  const int indexes[] = {COLOR_BTNTEXT, COLOR_GRAYTEXT};
  // Read before the change, so that the desktop's own colours can be put back at the end.
  const COLORREF saved[] = {GetSysColor(COLOR_BTNTEXT), GetSysColor(COLOR_GRAYTEXT)};
  // Blue for button text and green for grey text cannot be mistaken for each other or for the
  // white ground, so a pixel tells which system colour was used.
  const COLORREF desktop[] = {RGB(0, 0, 160), RGB(0, 160, 0)};
  ASSERT_TRUE(SetSysColors(2, indexes, desktop));
  HFONT font = CaaMakeGdiFont(wxFont(wxFontInfo(28)));
  const RECT area{0, 0, 300, 60};
  const std::u16string text = u"Lamp on";
  struct Case {
    int state;
    DWORD flags2;
    COLORREF colour;
  };
  // Grey text is reached by two routes, the DTT_GRAYED flag on a normal button and the disabled
  // state without a flag, and both must give the same colour.
  for (const Case& c : {Case{PBS_NORMAL, 0, desktop[0]}, Case{PBS_NORMAL, DTT_GRAYED, desktop[1]},
                        Case{PBS_DISABLED, 0, desktop[1]}}) {
    Canvas canvas(300, 60);
    SelectObject(canvas.dc(), font);
    RECT extent{};
    // A length of -1 means the text ends at its null. Measuring and drawing get the same font,
    // flags and area, otherwise the ink could not be held against the extent.
    ASSERT_EQ(style.GetThemeTextExtent(theme, canvas.dc(), BP_PUSHBUTTON, c.state, text.c_str(), -1,
                                       DT_SINGLELINE, &area, &extent), S_OK);
    ASSERT_EQ(style.DrawThemeText(theme, canvas.dc(), BP_PUSHBUTTON, c.state, text.c_str(), -1,
                                  DT_SINGLELINE, c.flags2, &area), S_OK);
    const RECT ink = InkBox(canvas, area);
    // This has to hold for the next comparisons to mean anything, since a box without ink is
    // inside out.
    EXPECT_LT(ink.left, ink.right) << c.state;
    EXPECT_GE(ink.left, extent.left);
    EXPECT_LE(ink.right, extent.right);
    EXPECT_LE(ink.bottom, extent.bottom);
    // Only exact matches count. Pixels blended with the white at a glyph's edge do not, so the
    // large font is what leaves enough solid ones.
    int inColour = 0;
    for (int y = ink.top; y < ink.bottom; ++y)
      for (int x = ink.left; x < ink.right; ++x) inColour += canvas.At(x, y) == c.colour;
    EXPECT_GT(inColour, 20) << "state " << c.state << " flags " << c.flags2;
    TEXTMETRICW metrics{};
    ASSERT_EQ(style.GetThemeTextMetrics(theme, canvas.dc(), BP_PUSHBUTTON, c.state, &metrics), S_OK);
    // The text is a single line, so its height is the font's height.
    EXPECT_EQ(metrics.tmHeight, extent.bottom - extent.top);
    // A font must not be deleted while a context has it selected. The three canvases share this
    // one, so each lets go of it before the font is deleted after the loop.
    SelectObject(canvas.dc(), GetStockObject(SYSTEM_FONT));
  }
  DeleteObject(font);
  SetSysColors(2, indexes, saved);
}

TEST_F(ThemeLibrary, EdgesInTheDesktopsColoursOnTheSidesAsked) {
  const int indexes[] = {COLOR_BTNHIGHLIGHT, COLOR_3DLIGHT, COLOR_BTNSHADOW, COLOR_3DDKSHADOW, COLOR_BTNFACE};
  COLORREF saved[5];
  for (int i = 0; i < 5; ++i) saved[i] = GetSysColor(indexes[i]);
  // The five colours differ from one another and from white, so each sampled pixel names the
  // system colour that drew it, or shows that nothing did.
  const COLORREF highlight = RGB(250, 250, 250), light = RGB(220, 220, 220), shadow = RGB(120, 120, 120),
                 dark = RGB(40, 40, 40), face = RGB(190, 200, 210);
  const COLORREF desktop[] = {highlight, light, shadow, dark, face};
  ASSERT_TRUE(SetSysColors(5, indexes, desktop));
  // The samples lie on row 10: left and innerLeft are columns 0 and 1, right and innerRight are
  // columns 19 and 18, and middle is column 10.
  struct Case {
    UINT edge, sides;
    COLORREF left, innerLeft, right, innerRight, middle;
    RECT content;
  };
  // The EDGE styles draw two lines a side, so a 20 pixel square leaves {2, 2, 18, 18}.
  // BDR_SUNKENOUTER draws one, here only on the left and top, so the right and bottom stay at 20.
  // The middle is filled only where BF_MIDDLE is asked for.
  const Case cases[] = {
      {EDGE_SUNKEN, BF_RECT, shadow, dark, highlight, light, kWhite, {2, 2, 18, 18}},
      {EDGE_RAISED, BF_RECT | BF_MIDDLE, light, highlight, dark, shadow, face, {2, 2, 18, 18}},
      {BDR_SUNKENOUTER, BF_LEFT | BF_TOP, shadow, kWhite, kWhite, kWhite, kWhite, {1, 1, 20, 20}},
  };
  for (const Case& c : cases) {
    Canvas canvas(20, 20);
    const RECT r{0, 0, 20, 20};
    RECT content{};
    // BF_ADJUST asks for the rectangle left inside the edge. It comes back in content, and r
    // itself is constant.
    ASSERT_EQ(style.DrawThemeEdge(theme, canvas.dc(), 0, 0, &r, c.edge, c.sides | BF_ADJUST, &content), S_OK);
    EXPECT_EQ(canvas.At(0, 10), c.left) << c.edge;
    EXPECT_EQ(canvas.At(1, 10), c.innerLeft) << c.edge;
    EXPECT_EQ(canvas.At(19, 10), c.right) << c.edge;
    EXPECT_EQ(canvas.At(18, 10), c.innerRight) << c.edge;
    EXPECT_EQ(canvas.At(10, 10), c.middle) << c.edge;
    EXPECT_TRUE(content == c.content) << c.edge;
  }
  SetSysColors(5, indexes, saved);
}

TEST_F(ThemeLibrary, AnIconIsCentredAndFainterWhenDisabled) {
  wxImageList images(8, 8, false);
  wxBitmap red(8, 8, 24);
  {
    wxImage image(8, 8);
    image.SetRGB(wxRect(0, 0, 8, 8), 220, 0, 0);
    red = wxBitmap(image);
  }
  ASSERT_EQ(images.Add(red), 0);
  // An 8 pixel icon centred in 20 leaves (20 - 8) / 2 = 6 on each side, so it covers pixels 6 to
  // 13. The samples at 5 and 14 lie just outside.
  const RECT r{0, 0, 20, 20};
  Canvas normal(20, 20), disabled(20, 20);
  ASSERT_EQ(style.DrawThemeIcon(theme, normal.dc(), BP_PUSHBUTTON, PBS_NORMAL, &r, &images, 0), S_OK);
  EXPECT_EQ(normal.At(10, 10), RGB(220, 0, 0));
  EXPECT_EQ(normal.At(6, 6), RGB(220, 0, 0));
  EXPECT_EQ(normal.At(5, 5), kWhite);
  EXPECT_EQ(normal.At(14, 14), kWhite);
  ASSERT_EQ(style.DrawThemeIcon(theme, disabled.dc(), BP_PUSHBUTTON, PBS_DISABLED, &r, &images, 0), S_OK);
  // Fainter, as the desktop shows a disabled icon.
  const COLORREF faint = disabled.At(10, 10);
  EXPECT_NE(faint, kWhite);
  // The icon has no green at all, so green in the result shows that the red was lightened and not
  // drawn as it is.
  EXPECT_GT(GetGValue(faint), 0) << "not the icon's own red";
  // The list holds one image, so index 1 is already past its end.
  EXPECT_EQ(style.DrawThemeIcon(theme, normal.dc(), BP_PUSHBUTTON, PBS_NORMAL, &r, &images, 1), E_FAIL);
}

TEST_F(ThemeLibrary, AWindowOrTheApplicationCanSwitchTheThemeOff) {
  // The frame owns its child windows and deletes them with itself, so the panel is not deleted
  // here.
  auto* panel = new wxPanel(main.frame);
  HTHEME panelTheme = style.OpenThemeData(panel, u"BUTTON");
  ASSERT_NE(panelTheme, nullptr);
  // The theme is kept for each window separately: the panel answers its own handle while the frame
  // still answers the one opened in SetUp.
  EXPECT_EQ(style.GetWindowTheme(panel), panelTheme);
  EXPECT_EQ(style.GetWindowTheme(main.frame), theme);
  EXPECT_EQ(style.CloseThemeData(panelTheme), S_OK);
  EXPECT_EQ(style.GetWindowTheme(panel), nullptr);
  // A closed theme is refused.
  EXPECT_EQ(style.CloseThemeData(panelTheme), E_FAIL);
  const RECT r{0, 0, 10, 10};
  Canvas canvas(10, 10);
  // The closed handle is passed on purpose: it has to be recognised as closed and refused, not
  // used.
  EXPECT_EQ(style.DrawThemeBackground(panelTheme, canvas.dc(), BP_PUSHBUTTON, 1, &r, nullptr), E_FAIL);
  EXPECT_FALSE(style.IsThemeBackgroundPartiallyTransparent(panelTheme, BP_PUSHBUTTON, 1));

  // A blank name for both arguments switches the theme off for this window, and a null pair puts
  // it back.
  ASSERT_EQ(style.SetWindowTheme(panel, u" ", u" "), S_OK);
  EXPECT_EQ(style.OpenThemeData(panel, u"BUTTON"), nullptr);
  ASSERT_EQ(style.SetWindowTheme(panel, nullptr, nullptr), S_OK);
  HTHEME again = style.OpenThemeData(panel, u"BUTTON");
  EXPECT_NE(again, nullptr);
  style.CloseThemeData(again);

  EXPECT_FALSE(style.IsThemeDialogTextureEnabled(panel));
  style.EnableThemeDialogTexture(panel, ETDT_ENABLE);
  EXPECT_TRUE(style.IsThemeDialogTextureEnabled(panel));
  style.EnableThemeDialogTexture(panel, ETDT_DISABLE);
  EXPECT_FALSE(style.IsThemeDialogTextureEnabled(panel));

  const DWORD properties = style.GetThemeAppProperties();
  EXPECT_NE(properties & STAP_ALLOW_CONTROLS, 0u);
  // Allowing only the non-client areas leaves controls out, so a class that opened a moment ago
  // now gives null. The saved value is put back afterwards.
  style.SetThemeAppProperties(STAP_ALLOW_NONCLIENT);
  EXPECT_EQ(style.OpenThemeData(panel, u"BUTTON"), nullptr) << "controls are not themed";
  style.SetThemeAppProperties(properties);

  // This switches off more than the properties above: IsThemeActive turns false as well, until
  // theming is enabled again.
  ASSERT_EQ(style.EnableTheming(false), S_OK);
  EXPECT_FALSE(style.IsThemeActive());
  EXPECT_EQ(style.OpenThemeData(panel, u"BUTTON"), nullptr);
  ASSERT_EQ(style.EnableTheming(true), S_OK);
  EXPECT_TRUE(style.IsThemeActive());
}

TEST_F(ThemeLibrary, TheThemesNameAndTheDesktopsFont) {
  char16_t name[256], colour[8], size[8];
  ASSERT_EQ(style.GetCurrentThemeName(name, 256, colour, 8, size, 8), S_OK);
  EXPECT_NE(name[0], u'\0');
  EXPECT_EQ(colour[0], u'\0');
  char16_t tiny[1];
  // One character has room for the terminator alone, and the theme's name is not empty, so the
  // call fails instead of cutting the name short.
  EXPECT_EQ(style.GetCurrentThemeName(tiny, 1, nullptr, 0, nullptr, 0), E_FAIL) << "no room";

  LOGFONTW font{};
  ASSERT_EQ(style.GetThemeSysFont(theme, 803, &font), S_OK);
  const LOGFONTW desktop = CaaLogFontFromWx(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
  EXPECT_EQ(std::u16string(font.lfFaceName), std::u16string(desktop.lfFaceName));
  EXPECT_EQ(font.lfHeight, desktop.lfHeight);
  // An id that names no font is refused with E_FAIL, while an unknown size id further down simply
  // gives 0.
  EXPECT_EQ(style.GetThemeSysFont(theme, 42, &font), E_FAIL);
  EXPECT_GT(style.GetThemeSysSize(theme, 2), 0) << "a scroll bar's width";
  EXPECT_EQ(style.GetThemeSysSize(theme, 9999), 0);
}

}  // namespace
