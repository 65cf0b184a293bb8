// The classic-look buttons without a window: the four state pictures a bitmap button makes
// of one bitmap, which picture or image each state shows, and the drop-down button with a
// text or a colour swatch painted in its states, all read back as pixels.
#include "uikit/button/classic_paint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string_view>

#include "uikit/button/button_primitives.h"
#include "uikit/tests/button_test_support.h"

namespace {

using namespace button_test;

// Copies a state picture into an image of its size.
std::unique_ptr<ImageDC> Show(HBITMAP bitmap) {
  const SIZE s = CaaBitmapSize(bitmap);
  auto image = std::make_unique<ImageDC>(s.cx, s.cy);
  HDC memory = CreateCompatibleDC(image->dc());
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(image->dc(), 0, 0, s.cx, s.cy, memory, 0, 0, SRCCOPY);
  SelectObject(memory, old);
  DeleteDC(memory);
  return image;
}

struct StateBitmaps {
  StateBitmaps(const CwacStateLook& look, SIZE client, HBITMAP source) {
    CwacMakeStateBitmaps(look, client, source, bitmaps);
  }
  ~StateBitmaps() {
    for (HBITMAP b : bitmaps) DeleteObject(b);
  }
  HBITMAP bitmaps[kCwacStateCount];
};

TEST(BitmapButtonStates, AThickFrameAndAnArrowRoundA32By24BitmapMake46By28) {
  HBITMAP source = MakeBitmap(32, 24, kBlue, RECT{4, 4, 28, 20}, kRed);
  CwacStateLook look;
  look.thinFrame = false;
  look.arrow = true;
  look.sizeToBitmap = true;
  StateBitmaps states(look, SIZE{100, 100}, source);
  for (HBITMAP b : states.bitmaps) {
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(CaaBitmapSize(b).cx, 46);
    EXPECT_EQ(CaaBitmapSize(b).cy, 28);
  }
  const auto normal = Show(states.bitmaps[kCwacNormal]);
  const auto pressed = Show(states.bitmaps[kCwacSelected]);
  const auto focus = Show(states.bitmaps[kCwacFocus]);
  const auto disabled = Show(states.bitmaps[kCwacDisabled]);
  // Raised, sunken, the default frame and raised again.
  EXPECT_EQ(normal->At(0, 0), Light());
  EXPECT_EQ(normal->At(45, 27), DarkShadow());
  EXPECT_EQ(pressed->At(0, 0), Shadow());
  EXPECT_EQ(pressed->At(45, 27), Highlight());
  EXPECT_EQ(focus->At(0, 0), DarkShadow());
  EXPECT_EQ(focus->At(1, 1), Light());
  EXPECT_EQ(disabled->At(0, 0), Light());
  // The picture at (2, 2), a pixel further when pressed; embossed when disabled.
  EXPECT_EQ(normal->At(2, 2), kBlue);
  EXPECT_EQ(normal->At(6, 6), kRed);
  EXPECT_EQ(normal->At(5, 5), kBlue);
  EXPECT_EQ(pressed->At(6, 6), kBlue);
  EXPECT_EQ(pressed->At(7, 7), kRed);
  EXPECT_EQ(normal->Count(kRed), 24 * 16);
  EXPECT_EQ(disabled->Count(kRed), 0);
  EXPECT_EQ(disabled->Count(kBlue), 0);
  EXPECT_GT(disabled->Count(Shadow(), 2, 2, 34, 26), 0);
  // The arrow in the 10 pixels at the right of the picture.
  EXPECT_GT(normal->Count(ButtonText(), 34, 2, 44, 26), 0);
  EXPECT_EQ(disabled->Count(ButtonText(), 34, 2, 44, 26), 0);
  EXPECT_GT(disabled->Count(Shadow(), 34, 2, 44, 26), 0);
  DeleteObject(source);
}

TEST(BitmapButtonStates, WithoutSizeToBitmapThePicturesTakeTheClientSize) {
  HBITMAP source = MakeBitmap(8, 8, kBlue, RECT{2, 2, 6, 6}, kRed);
  CwacStateLook look;  // thin, no arrow
  look.focusRect = true;
  look.faceBackground = true;
  StateBitmaps states(look, SIZE{30, 20}, source);
  const auto normal = Show(states.bitmaps[kCwacNormal]);
  const auto focus = Show(states.bitmaps[kCwacFocus]);
  EXPECT_EQ(CaaBitmapSize(states.bitmaps[kCwacNormal]).cx, 30);
  EXPECT_EQ(normal->At(0, 0), Highlight());
  EXPECT_EQ(normal->At(29, 19), Shadow());
  // Centred on the face: (1 + (28 - 8) / 2, 1 + (18 - 8) / 2) = (11, 6).
  EXPECT_EQ(normal->At(1, 1), Face());
  EXPECT_EQ(normal->At(11, 6), kBlue);
  EXPECT_EQ(normal->At(13, 8), kRed);
  // The focus state dots a rectangle 2 pixels in.
  EXPECT_NE(focus->At(3, 2), normal->At(3, 2));
  DeleteObject(source);
}

TEST(BitmapButtonStates, TheLatchedLookShowsEveryStateSunken) {
  HBITMAP source = MakeBitmap(8, 8, kBlue, RECT{0, 0, 0, 0}, kBlue);
  CwacStateLook look;
  look.latchedLook = true;
  StateBitmaps states(look, SIZE{20, 20}, source);
  EXPECT_EQ(Show(states.bitmaps[kCwacNormal])->At(0, 0), Shadow());
  EXPECT_EQ(Show(states.bitmaps[kCwacFocus])->At(0, 0), Shadow());
  // Pressed with the latched look is the thick sunken frame even when thin.
  const auto pressed = Show(states.bitmaps[kCwacSelected]);
  EXPECT_EQ(pressed->At(0, 0), Shadow());
  EXPECT_EQ(pressed->At(1, 1), DarkShadow());
  DeleteObject(source);
}

TEST(BitmapButtonStates, EachStateShowsItsOwnPictureOnlyWhenThereIsOne) {
  const bool all[kCwacStateCount] = {true, true, true, true};
  const bool normalOnly[kCwacStateCount] = {true, false, false, false};
  const bool none[kCwacStateCount] = {false, true, true, true};
  EXPECT_EQ(CwacChooseStateBitmap(0, all), kCwacNormal);
  EXPECT_EQ(CwacChooseStateBitmap(ODS_SELECTED | ODS_FOCUS, all), kCwacSelected);
  EXPECT_EQ(CwacChooseStateBitmap(ODS_FOCUS | ODS_DISABLED, all), kCwacFocus);
  EXPECT_EQ(CwacChooseStateBitmap(ODS_DISABLED, all), kCwacDisabled);
  EXPECT_EQ(CwacChooseStateBitmap(ODS_SELECTED | ODS_DISABLED, normalOnly), kCwacNormal);
  EXPECT_EQ(CwacChooseStateBitmap(ODS_SELECTED, none), -1);
  EXPECT_EQ(CwacChooseImage(0, true, normalOnly), 1);  // latched
  EXPECT_EQ(CwacChooseImage(ODS_SELECTED, false, all), 1);
  EXPECT_EQ(CwacChooseImage(ODS_SELECTED, false, normalOnly), 0);
  EXPECT_EQ(CwacChooseImage(ODS_FOCUS | ODS_DISABLED, false, all), 2);
  EXPECT_EQ(CwacChooseImage(ODS_DISABLED, false, all), 3);
}

std::unique_ptr<ImageDC> PaintPopup(UINT state, const CaaPopupLook& look,
                                    const CaaPopupButtonFace& face, std::u16string_view text) {
  auto image = std::make_unique<ImageDC>(60, 24);
  CaaPrepareControlDC(image->dc());
  DRAWITEMSTRUCT item;
  item.itemState = state;
  item.hDC = image->dc();
  item.rcItem = RECT{0, 0, 60, 24};
  CaaPaintPopupButton(item, look, face, text);
  return image;
}

TEST(PopupButtons, EachStateHasItsFrameFaceAndArrow) {
  const CaaPopupButtonFace face;
  CaaPopupLook look;  // thin, arrow
  look.focusRect = true;
  const auto normal = PaintPopup(0, look, face, u"Go");
  const auto pressed = PaintPopup(ODS_SELECTED, look, face, u"Go");
  const auto focus = PaintPopup(ODS_FOCUS, look, face, u"Go");
  const auto disabled = PaintPopup(ODS_DISABLED, look, face, u"Go");
  EXPECT_EQ(normal->At(0, 0), Highlight());
  EXPECT_EQ(normal->At(59, 23), Shadow());
  EXPECT_EQ(pressed->At(0, 0), Shadow());
  EXPECT_EQ(focus->At(0, 0), Highlight());
  EXPECT_NE(focus->At(3, 2), normal->At(3, 2));
  // The caption in the text rectangle, the arrow in the 10 pixels at the right.
  EXPECT_GT(normal->Count(ButtonText(), 1, 1, 49, 23), 0);
  EXPECT_GT(normal->Count(ButtonText(), 49, 1, 59, 23), 0);
  EXPECT_EQ(disabled->Count(ButtonText()), 0);
  EXPECT_GT(disabled->Count(Shadow(), 1, 1, 49, 23), 0);
  EXPECT_GT(disabled->Count(Shadow(), 49, 1, 59, 23), 0);
  // Pressed moves the caption and the arrow one pixel right and down.
  RECT a, b;
  auto inkBox = [](const ImageDC& image, int x0, int x1, RECT& box) {
    box = RECT{1000, 1000, -1, -1};
    for (int y = 1; y < 23; ++y)
      for (int x = x0; x < x1; ++x)
        if (image.At(x, y) == ButtonText()) {
          box.left = std::min<LONG>(box.left, x);
          box.top = std::min<LONG>(box.top, y);
        }
  };
  inkBox(*normal, 49, 59, a);
  inkBox(*pressed, 49, 59, b);
  EXPECT_EQ(b.left, a.left + 1);
  EXPECT_EQ(b.top, a.top + 1);
  // Without a caption the arrow stands in the middle.
  const auto alone = PaintPopup(0, look, face, u"");
  EXPECT_EQ(alone->Count(ButtonText(), 49, 1, 59, 23), 0);
  EXPECT_GT(alone->Count(ButtonText(), 25, 1, 35, 23), 0);
}

TEST(PopupButtons, TheThickFrameAndTheDefaultFrameOfTheFocus) {
  const CaaPopupButtonFace face;
  CaaPopupLook look;
  look.thinFrame = false;
  const auto normal = PaintPopup(0, look, face, u"Go");
  const auto focus = PaintPopup(ODS_FOCUS, look, face, u"Go");
  EXPECT_EQ(normal->At(0, 0), Light());
  EXPECT_EQ(focus->At(0, 0), DarkShadow());
  EXPECT_EQ(focus->At(4, 4), normal->At(4, 4));  // no focus rectangle without the flag
}

TEST(PopupButtons, TheColourSwatchStaysVisibleWhenDisabled) {
  CaaColorButtonFace face;
  face.colour = RGB(255, 255, 0);
  const CaaPopupLook look;
  for (UINT state : {0u, UINT(ODS_SELECTED), UINT(ODS_DISABLED)}) {
    SCOPED_TRACE(state);
    // With a caption (which the swatch does not show) the arrow keeps to the right.
    const auto image = PaintPopup(state, look, face, u"Colour");
    const int p = state == ODS_SELECTED ? 1 : 0;
    // Text rectangle (1, 1, 49, 23) shrunk by 1: black, then the colour inside.
    EXPECT_EQ(image->At(2 + p, 2 + p), RGB(0, 0, 0));
    EXPECT_EQ(image->At(3 + p, 3 + p), RGB(255, 255, 0));
    EXPECT_EQ(image->At(47 + p, 21 + p), RGB(0, 0, 0));
    EXPECT_EQ(image->Count(RGB(255, 255, 0)), 44 * 18);
  }
}

}  // namespace
