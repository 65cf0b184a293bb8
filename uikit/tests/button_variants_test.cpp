// Every variant of the theme-aware button painted without a window in each of its states
// (normal, hot, pressed, disabled, focused, default), in the classic look and in a visual
// style of the test's own, and read back as pixels: a table over variants and states.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/files/mem_file.h"
#include "base/routines/bitmap.h"
#include "media/items/media.h"
#include "media/picture/picture_ico.h"
#include "uikit/app/visual_style.h"
#include "uikit/button/button_draw.h"
#include "uikit/button/button_faces.h"
#include "uikit/button/image_list.h"
#include "uikit/tests/button_test_support.h"

namespace {

using namespace button_test;

constexpr int kWidth = 64;
constexpr int kHeight = 40;               // room for the 32-pixel icon inside the frame
const COLORREF kTeal = RGB(0, 128, 128);  // the parent behind the button
const COLORREF kYellow = RGB(255, 255, 0);

// --- A visual style of the test's own ------------------------------------------------------

// The push button's background in each part state, 1 to 5.
COLORREF StateColour(int state) {
  // Entry 0 is the fallback for a state outside 1 to 5. `Ink` does not count it among the style's
  // colours, so a wrong state shows up as ink and as a wrong corner.
  static const COLORREF colours[] = {RGB(1, 2, 3),     RGB(200, 220, 240), RGB(255, 200, 120),
                                     RGB(90, 60, 160), RGB(210, 210, 210), RGB(160, 240, 160)};
  return state >= 1 && state <= 5 ? colours[state] : colours[0];
}
// Kept apart from the colours of the faces, so that `Ink` can leave disabled text out of its
// count.
const COLORREF kThemeDisabledText = RGB(150, 150, 150);

HTHEME Open(wxWindow*, const char16_t*) {
  // The handle just has to be non-null to stand for an open theme. The functions below ignore it
  // and do not dereference it.
  return reinterpret_cast<HTHEME>(0x77);
}
HRESULT Close(HTHEME) {
  return S_OK;
}
// The whole rectangle is filled, corners included, and the part and clip rectangle are ignored. A
// corner pixel therefore tells which state the button asked for.
HRESULT Background(HTHEME, HDC dc, int, int state, const RECT* rect, const RECT*) {
  HBRUSH brush = CreateSolidBrush(StateColour(state));
  FillRect(dc, rect, brush);
  DeleteObject(brush);
  return S_OK;
}
// A margin of 3 differs from the classic frame's 2, so a face that ignored the style's content
// rectangle would be noticed.
HRESULT Content(HTHEME, HDC, int, int, const RECT* bounds, RECT* content) {
  *content = RECT{bounds->left + 3, bounds->top + 3, bounds->right - 3, bounds->bottom - 3};
  return S_OK;
}
HRESULT Text(HTHEME, HDC dc, int, int state, const char16_t* text, int count, DWORD flags, DWORD,
             const RECT* rect) {
  // `DrawTextW` takes a rectangle it may change, while the caller's is const, so a copy is passed.
  RECT r = *rect;
  const COLORREF old = SetTextColor(dc, state == PBS_DISABLED ? kThemeDisabledText : RGB(0, 0, 0));
  // Transparent mode keeps the text from painting a box over the state colour. Mode and text
  // colour are put back because the caller goes on using the DC.
  const int mode = SetBkMode(dc, TRANSPARENT);
  DrawTextW(dc, text, count, &r, flags);
  SetBkMode(dc, mode);
  SetTextColor(dc, old);
  return S_OK;
}
HRESULT Extent(HTHEME, HDC dc, int, int, const char16_t* text, int count, DWORD flags,
               const RECT* bounding, RECT* extent) {
  // The bounding rectangle is optional, and without one the text is measured from the origin.
  // DT_CALCRECT makes the call measure without drawing.
  RECT r = bounding ? *bounding : RECT{0, 0, 0, 0};
  DrawTextW(dc, text, count, &r, flags | DT_CALCRECT);
  *extent = r;
  return S_OK;
}
HRESULT Metrics(HTHEME, HDC dc, int, int, TEXTMETRICW* metrics) {
  return GetTextMetricsW(dc, metrics) ? S_OK : E_FAIL;
}
BOOL Opaque(HTHEME, int, int) {
  // FALSE answers the question whether the background is partly transparent, so the style presents
  // itself as opaque.
  return FALSE;
}
BOOL Yes() {
  return TRUE;
}
HRESULT Edge(HTHEME, HDC, int, int, const RECT*, UINT, UINT, RECT*) {
  return S_OK;
}
HRESULT ParentBackground(wxWindow*, HDC, const RECT*) {
  return S_OK;
}

// Left undefined, so that an entry point whose type is not a function pointer fails to compile.
template <int Index, typename F>
struct Stub;
template <int Index, typename R, typename... A>
struct Stub<Index, R (*)(A...)> {
  // Returns the zero value of its type: S_OK for an HRESULT, FALSE for a BOOL, null for a handle.
  // `Index` gives each entry point a function of its own, even where two share a signature.
  static R Call(A...) {
    if constexpr (!std::is_void_v<R>) return R{};
  }
};

class StyleLibrary final : public CaaThemeLibrary {
 public:
  caa_theme::Proc GetExport(const char* name) const override {
    // Turned into a string so that `==` compares the characters and not the pointers.
    const std::string n = name;
    using caa_theme::Export;
    if (n == "OpenThemeData") return Export(&Open);
    if (n == "CloseThemeData") return Export(&Close);
    if (n == "DrawThemeBackground") return Export(&Background);
    if (n == "GetThemeBackgroundContentRect") return Export(&Content);
    if (n == "DrawThemeText") return Export(&Text);
    if (n == "GetThemeTextExtent") return Export(&Extent);
    if (n == "GetThemeTextMetrics") return Export(&Metrics);
    if (n == "IsThemeBackgroundPartiallyTransparent") return Export(&Opaque);
    if (n == "IsThemeActive" || n == "IsAppThemed") return Export(&Yes);
    if (n == "DrawThemeEdge") return Export(&Edge);
    if (n == "DrawThemeParentBackground") return Export(&ParentBackground);
    // Names without a drawing function above get a do-nothing stub with the right signature. A
    // name that is not in the table gives null.
    return Find(n, std::make_integer_sequence<int, caa_theme::kCount>());
  }

 private:
  template <int... I>
  static caa_theme::Proc Find(const std::string& name, std::integer_sequence<int, I...>) {
    caa_theme::Proc found = nullptr;
    ((name == caa_theme::kNames[I]
          ? (found =
                 caa_theme::Export(&Stub<I, std::tuple_element_t<I, caa_theme::EntryPoints>>::Call),
             0)
          : 0),
     ...);
    return found;
  }
};

// --- The pictures the variants show --------------------------------------------------------

std::vector<uint8_t> ReadTestFile(const char* relative) {
  // With the variable unset, the path is taken relative to the working directory. A file that
  // cannot be opened reads as an empty vector and not as an error.
  const char* d = std::getenv("KORVANE_TESTDATA");
  std::ifstream in(std::filesystem::path(d ? d : "") / relative, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The fixture owns the pictures, and the faces are given pointers into them, so this object has to
// outlive each face made from it.
struct Pictures {
  Pictures() {
    bitmap.Attach(MakeBitmap(12, 12, kCwactTransparent, RECT{2, 2, 10, 10}, kRed));
    images.Create(12, 12, ILC_COLOR32 | ILC_MASK, 0, 1);
    HBITMAP strip = MakeBitmap(12, 12, RGB(255, 0, 255), RECT{2, 2, 10, 10}, kBlue);
    images.AddMasked(strip, RGB(255, 0, 255));
    // The strip can go at once, although the list is drawn from much later, because the list keeps
    // its own copy of the pixels.
    DeleteObject(strip);
    const std::vector<uint8_t> ico = ReadTestFile("media/ico/image-rs/images/smile.ico");
    // Without the test file there is no icon. The icon variant then still has its text to draw.
    icon = ico.empty() ? nullptr : CaaCreateIconFromFileBytes(ico.data(), uint32_t(ico.size()));
    if (media.SetKind(kCaaKindDIB) && media.GetFormat()) {
      const std::vector<uint8_t> bmp = MakeBmp(8, 8, 0, 200, 0);
      CxxMemFile file;
      file.Write(bmp.data(), static_cast<uint32_t>(bmp.size()));
      // Writing leaves the position at the end of the data, so it is set back for the load to find
      // the file's first byte.
      file.Seek(0);
      media.GetFormat()->LoadFromMemFile(file, static_cast<uint32_t>(bmp.size()));
    }
  }
  ~Pictures() {
    if (media.GetFormat()) media.GetFormat()->Clear();
    CaaDestroyIcon(icon);
  }
  CxxBitmap bitmap;
  CaaImageList images;
  HICON icon = nullptr;
  CaaMedia media;
};

// --- The table -------------------------------------------------------------------------

struct Variant {
  const char* name;
  std::u16string text;
  // The face shows less of its own colours when disabled (embossed text, a dithered
  // bitmap, a greyed arrow); the image and picture variants look the same.
  bool changesWhenDisabled;
  // Makes a new face for each call, owned by the caller and set up with the pictures passed in.
  std::function<std::unique_ptr<CwactButtonFace>(const Pictures&)> make;
};

std::vector<Variant> Variants() {
  return {
      {"plain", u"Go", true, [](const Pictures&) { return std::make_unique<CwactButtonFace>(); }},
      {"BMP", u"", true,
       [](const Pictures& p) {
         auto f = std::make_unique<CwactButtonBMPFace>();
         f->picture.Set(&p.bitmap);
         return f;
       }},
      {"BMPText", u"Go", true,
       [](const Pictures& p) {
         auto f = std::make_unique<CwactButtonBMPTextFace>();
         f->picture.Set(&p.bitmap);
         return f;
       }},
      {"ICOText", u"Go", true,
       [](const Pictures& p) {
         auto f = std::make_unique<CwactButtonICOTextFace>();
         f->SetIcon(p.icon);
         return f;
       }},
      {"IMG", u"", false,
       [](const Pictures& p) {
         auto f = std::make_unique<CwactButtonIMGFace>();
         f->SetImage(&p.images, 0);
         return f;
       }},
      {"IMGText", u"Go", true,
       [](const Pictures& p) {
         auto f = std::make_unique<CwactButtonIMGTextFace>();
         f->SetImage(&p.images, 0);
         return f;
       }},
      {"IMGIMG", u"", false,
       [](const Pictures& p) {
         auto f = std::make_unique<CwactButtonIMGIMGFace>();
         // The same list and index serve for both pictures, so the variant's two images look alike
         // here.
         f->SetImages(&p.images, &p.images, 0, 0);
         return f;
       }},
      {"Media", u"", false,
       [](const Pictures& p) {
         auto f = std::make_unique<CwactButtonMediaFace>();
         // The face takes a non-const pointer while `make` sees const pictures. The cast is
         // allowed because the fixture's `pictures` object is not itself const.
         f->media = const_cast<CaaMedia*>(&p.media);
         return f;
       }},
      {"Popup", u"Go", true,
       [](const Pictures&) { return std::make_unique<CwactButtonPopupFace>(); }},
      {"PopupBMP", u"", true,
       [](const Pictures& p) {
         auto f = std::make_unique<CwactButtonPopupBMPFace>();
         f->picture.Set(&p.bitmap);
         return f;
       }},
      {"Color", u"", true,
       [](const Pictures&) {
         auto f = std::make_unique<CwactButtonColorFace>();
         // Yellow is not one of the colours that `Ink` leaves out, so the swatch counts as the
         // face's own.
         f->colour = kYellow;
         return f;
       }},
  };
}

class ButtonVariants : public ::testing::Test {
 protected:
  void SetUp() override {
    // The opener has to be in place before `Load`, which gets the test's library through it. If
    // the load fails, the assertion keeps the test body from running.
    CaaSetThemeLibraryOpener([] { return std::make_unique<StyleLibrary>(); });
    ASSERT_TRUE(style.Load());
  }
  void TearDown() override {
    // The style is unloaded first, and then the opener is cleared, because it is set for the whole
    // process and would otherwise reach later tests.
    style.Unload();
    CaaSetThemeLibraryOpener({});
  }

  // One paint of the face in `state` on the teal parent.
  std::unique_ptr<ImageDC> Paint(const CwactButtonFace& face, const std::u16string& text,
                                 UINT state, bool themed, CwactLook look = {}) {
    auto image = std::make_unique<ImageDC>(kWidth, kHeight);
    HBRUSH teal = CreateSolidBrush(kTeal);
    const RECT all{0, 0, kWidth, kHeight};
    // Teal lies under everything, so a pixel the button does not paint stays recognisable as the
    // parent.
    FillRect(image->dc(), &all, teal);
    DeleteObject(teal);
    CaaPrepareControlDC(image->dc());
    CwactDraw draw;
    // Without a style and theme in `draw`, the button paints its classic look. A themed paint
    // opens a theme for itself and closes it after painting.
    if (themed) {
      draw.style = &style;
      draw.theme = style.OpenThemeData(nullptr, u"BUTTON");
    }
    DRAWITEMSTRUCT item;
    item.itemState = state;
    item.hDC = image->dc();
    item.rcItem = all;
    CwactPaintButton(draw, item, look, face, text, nullptr);
    if (themed) draw.CloseTheme();
    return image;
  }

  // Pixels inside the frame in colours of the face's own: none of the frame's, the
  // parent's, the styles' or the embossing's.
  static int Ink(const ImageDC& image) {
    int n = 0;
    // The margin of 4 clears both the classic frame of 2 pixels and the style's margin of 3,
    // leaving 56 x 32 pixels to look at.
    for (int y = 4; y < kHeight - 4; ++y)
      for (int x = 4; x < kWidth - 4; ++x) {
        const COLORREF c = image.At(x, y);
        // Shadow and highlight are left out, so an embossed face scores lower than the same face
        // in its own colours. That is what the tests of the disabled state compare.
        bool chrome = c == Face() || c == Shadow() || c == Highlight() || c == kTeal ||
                      c == kThemeDisabledText;
        for (int s = 1; s <= 5; ++s) chrome = chrome || c == StateColour(s);
        n += !chrome;
      }
    return n;
  }

  // Pixels that differ between two paints, and how many of them lie on the rectangle's edge.
  static int Differ(const ImageDC& a, const ImageDC& b, const RECT& edge, int* onEdge) {
    int n = 0;
    *onEdge = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        if (a.At(x, y) == b.At(x, y)) continue;
        ++n;
        // The border test alone would match the whole column or row through an edge, even far
        // outside the rectangle, so the pixel has to be inside as well.
        const bool inside = x >= edge.left && x < edge.right && y >= edge.top && y < edge.bottom;
        const bool border =
            x == edge.left || x == edge.right - 1 || y == edge.top || y == edge.bottom - 1;
        *onEdge += inside && border;
      }
    return n;
  }

  CaaVisualStyle style;
  Pictures pictures;
};

TEST_F(ButtonVariants, ClassicLookInEveryState) {
  for (const Variant& v : Variants()) {
    SCOPED_TRACE(v.name);
    const std::unique_ptr<CwactButtonFace> face = v.make(pictures);
    const auto normal = Paint(*face, v.text, 0, false);
    // Pressed is given together with hot, as under a real mouse, and has to win over it.
    const auto pressed = Paint(*face, v.text, ODS_SELECTED | ODS_HOTLIGHT, false);
    const auto disabled = Paint(*face, v.text, ODS_DISABLED, false);
    // Normal: raised, the face showing its own colours.
    EXPECT_EQ(normal->At(0, 0), Highlight());
    EXPECT_EQ(normal->At(kWidth - 1, kHeight - 1), DarkShadow());
    // Needed for the comparison further down: a face that drew nothing could not have less ink
    // when disabled.
    EXPECT_GT(Ink(*normal), 0);
    // Pressed: sunken, dark outside and shadow inside.
    EXPECT_EQ(pressed->At(0, 0), DarkShadow());
    EXPECT_EQ(pressed->At(1, 1), Shadow());
    EXPECT_EQ(pressed->At(kWidth - 1, kHeight - 1), DarkShadow());
    // Disabled: the frame as normal; the face embossed or dithered, or as it was.
    EXPECT_EQ(disabled->At(0, 0), Highlight());
    if (v.changesWhenDisabled)
      EXPECT_LT(Ink(*disabled), Ink(*normal));
    else
      EXPECT_EQ(Ink(*disabled), Ink(*normal));
    // Hot: the flat look shows its frame only under the mouse.
    const CwactLook flat{false, false, true};
    const auto flatNormal = Paint(*face, v.text, 0, false, flat);
    const auto flatHot = Paint(*face, v.text, ODS_HOTLIGHT, false, flat);
    EXPECT_NE(flatNormal->At(0, 0), Highlight());
    EXPECT_EQ(flatHot->At(0, 0), Highlight());
    // The button's own frame has highlight outside and light inside, the reverse of what
    // `CaaDrawFrameRaised2` draws.
    EXPECT_EQ(flatHot->At(1, 1), Light());
    // Focused: with the focus shown, a dotted rectangle on the content's edge (where the
    // face does not cover it: the colour swatch leaves only the arrow's part) and nothing
    // else changed; without, no change at all.
    const CwactLook focusShown{true, true, false};
    // The baseline is painted with the same look, so the focus state is the one difference between
    // the two images.
    const auto unfocused = Paint(*face, v.text, 0, false, focusShown);
    const auto focused = Paint(*face, v.text, ODS_FOCUS, false, focusShown);
    int onEdge = 0;
    // The rectangle {2, 2, 62, 38} is the area inside the two-pixel frame. When `onEdge` equals
    // `changed`, no pixel differs away from its one-pixel border. The bound of 10 is low because
    // some faces cover most of that border.
    const int changed = Differ(*focused, *unfocused, RECT{2, 2, kWidth - 2, kHeight - 2}, &onEdge);
    EXPECT_GT(changed, 10);
    EXPECT_EQ(onEdge, changed);
    const auto focusHidden = Paint(*face, v.text, ODS_FOCUS, false);
    EXPECT_EQ(Differ(*focusHidden, *normal, RECT{0, 0, 0, 0}, &onEdge), 0);
  }
}

TEST_F(ButtonVariants, VisualStyleInEveryState) {
  for (const Variant& v : Variants()) {
    SCOPED_TRACE(v.name);
    const std::unique_ptr<CwactButtonFace> face = v.make(pictures);
    // The rows with two flags fix the precedence: pressed wins over hot, and disabled wins over
    // pressed.
    const struct {
      UINT state;
      int part;
    } states[] = {{0, PBS_NORMAL},
                  {ODS_HOTLIGHT, PBS_HOT},
                  {ODS_SELECTED | ODS_HOTLIGHT, PBS_PRESSED},
                  {ODS_DISABLED, PBS_DISABLED},
                  {ODS_DEFAULT, PBS_DEFAULTED},
                  {ODS_DISABLED | ODS_SELECTED, PBS_DISABLED}};
    for (const auto& s : states) {
      SCOPED_TRACE(s.part);
      const auto image = Paint(*face, v.text, s.state, true);
      EXPECT_EQ(image->At(0, 0), StateColour(s.part));
      EXPECT_EQ(image->At(kWidth - 1, kHeight - 1), StateColour(s.part));
    }
    const auto normal = Paint(*face, v.text, 0, true);
    const auto disabled = Paint(*face, v.text, ODS_DISABLED, true);
    EXPECT_GT(Ink(*normal), 0);
    if (v.changesWhenDisabled)
      EXPECT_LT(Ink(*disabled), Ink(*normal));
    else
      EXPECT_EQ(Ink(*disabled), Ink(*normal));
    // The face sits in the style's content rectangle: nothing of it on the outer 3 pixels.
    for (int x = 0; x < kWidth; ++x) EXPECT_EQ(normal->At(x, 2), StateColour(PBS_NORMAL)) << x;
    const CwactLook focusShown{true, true, false};
    const auto focused = Paint(*face, v.text, ODS_FOCUS, true, focusShown);
    int onEdge = 0;
    // `normal` was painted with the default look, so this also shows that asking for the focus
    // changes nothing but the dots. The rectangle {3, 3, 61, 37} is the one `Content` returns.
    const int changed = Differ(*focused, *normal, RECT{3, 3, kWidth - 3, kHeight - 3}, &onEdge);
    EXPECT_GT(changed, 10);
    EXPECT_EQ(onEdge, changed);
  }
}

TEST_F(ButtonVariants, AVariantWithoutItsPictureDrawsTheRestOfItsFace) {
  const CwactButtonBMPTextFace noBitmap;
  const auto image = Paint(noBitmap, u"Go", 0, false);
  // The text alone has to appear when no bitmap was set, in the usual text colour.
  EXPECT_GT(image->Count(ButtonText(), 4, 4, kWidth - 4, kHeight - 4), 0);
  EXPECT_EQ(image->Count(kRed), 0);
  const CwactButtonIMGFace noImages;
  const auto empty = Paint(noImages, u"", 0, false);
  EXPECT_EQ(Ink(*empty), 0);
}

TEST_F(ButtonVariants, ThePopupArrowStandsAtTheRightAndAloneInTheMiddle) {
  const CwactButtonPopupFace face;
  const auto withText = Paint(face, u"Go", 0, false);
  const auto alone = Paint(face, u"", 0, false);
  // The band of the arrow's width that ends at the inner side of the right frame, x = 62.
  RECT zone{kWidth - 2 - CwactButtonPopupFace::kArrowWidth, 2, kWidth - 2, kHeight - 2};
  EXPECT_GT(withText->Count(ButtonText(), zone.left, zone.top, zone.right, zone.bottom), 0);
  EXPECT_EQ(alone->Count(ButtonText(), zone.left, zone.top, zone.right, zone.bottom), 0);
  // With no text the arrow moves to the middle, looked for in the ten columns from 27 to 36.
  EXPECT_GT(alone->Count(ButtonText(), kWidth / 2 - 5, 2, kWidth / 2 + 5, kHeight - 2), 0);
}

TEST_F(ButtonVariants, TheColourSwatchIsFramedInBlack) {
  CwactButtonColorFace face;
  face.colour = kYellow;
  const auto image = Paint(face, u"", 0, false);
  // The content starts at (2, 2), right inside the frame, so the black outline lies there and the
  // colour begins one pixel further in.
  EXPECT_EQ(image->At(2, 2), RGB(0, 0, 0));
  EXPECT_EQ(image->At(3, 3), kYellow);
  // The column just left of the arrow's band, where the swatch has its right outline.
  EXPECT_EQ(image->At(kWidth - 3 - CwactButtonPopupFace::kArrowWidth, kHeight / 2), RGB(0, 0, 0));
}

}  // namespace
