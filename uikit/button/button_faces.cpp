/*
 * Paints owner-drawn buttons and the variants of what they show inside the frame. CwactPaintButton
 * loads the draw-item state into the CwactDraw, lays down background and frame, and then calls the
 * face's virtual DrawFace. The faces take their layout from draw.contentRect: they place a
 * picture, give the text the rest, and choose between wrapped and single-line text by measured
 * width. Bitmap, icon and single-image faces measure their picture when it is set, while the faces
 * with two parts from image lists measure image 0 at each paint. The drop-down faces share Split
 * and DrawArrow, so the arrow zone is the same in all three.
 */
#include "uikit/button/button_faces.h"

#include <algorithm>

#include "media/items/media.h"
#include "media/items/media_format.h"
#include "media/picture/drawing_context.h"
#include "platform/gdi/gdi.h"
#include "uikit/app/gdi_routines.h"
#include "uikit/button/bitmap_resource.h"
#include "uikit/button/button_primitives.h"
#include "uikit/button/image_list.h"

namespace {

int Width(const RECT& r) {
  return r.right - r.left;
}
int Height(const RECT& r) {
  return r.bottom - r.top;
}

// The word-break format when the single-line text is wider than the rectangle.
UINT WrapWhenNarrower(CwactDraw& draw, std::u16string_view text, const RECT& rect, UINT wrap,
                      UINT line) {
  // Text exactly as wide as the rectangle still counts as fitting and stays on one line.
  return draw.GetTextExtent(text).cx > Width(rect) ? wrap : line;
}

SIZE FirstImageSize(const CaaImageList* list) {
  RECT r{0, 0, 0, 0};
  // The list's general image size stands in when image 0 has no rectangle; a null list gives 0 x
  // 0, so the layouts still work without a picture.
  if (!list || !list->GetImageRect(0, &r)) return list ? list->GetImageSize() : SIZE{0, 0};
  return SIZE{Width(r), Height(r)};
}

// A picture at the left of the content with the text beside it.
void PictureThenText(CwactDraw& draw, std::u16string_view text, SIZE size, RECT& textRect,
                     POINT& at) {
  const RECT& c = draw.contentRect;
  // Margin and gap grow with the picture but never fall below 2 pixels. A picture 32 wide gets a
  // margin of 4 and a gap of 8, so the text starts 44 pixels from the left; with a size of 0 x 0
  // it starts at 4. A picture taller than the content gets a negative offset and starts above its
  // top.
  at = POINT{c.left + std::max<int>(2, size.cx / 8), c.top + (Height(c) - size.cy) / 2};
  textRect = RECT{at.x + size.cx + std::max<int>(2, size.cx / 4), c.top, c.right, c.bottom};
}

}  // namespace

void CwactButtonFace::DrawFace(CwactDraw& draw, std::u16string_view text) const {
  const RECT& c = draw.contentRect;
  draw.DrawText(c, text, WrapWhenNarrower(draw, text, c, kCwactWrapCentred, kCwactLineCentred),
                draw.partState, draw.disabled);
}

void CwactPaintButton(CwactDraw& draw, const DRAWITEMSTRUCT& item, const CwactLook& look,
                      const CwactButtonFace& face, std::u16string_view text, wxWindow* window) {
  draw.InitFromDrawItem(item);
  // Must follow InitFromDrawItem, so that the owner's setting overrides the loaded state.
  if (!look.showFocus) draw.focus = false;
  draw.PrepareBackground(window);
  // With look.frame set, the hot state does not matter; frameWhenHot counts only when look.frame
  // is cleared.
  if (look.frame || (look.frameWhenHot && draw.hot)) draw.DrawFrame();
  face.DrawFace(draw, text);
}

// --- Bitmaps -----------------------------------------------------------------------------

void CwactFaceBitmap::Set(const CxxBitmap* shown) {
  // The pointer is kept, not a copy, so the caller's bitmap must outlive its use here. It is
  // stored before the size is taken because Handle() reads it. The size is measured only here:
  // after the bitmap behind the pointer changes, Set has to be called again.
  bitmap = shown;
  size = CaaBitmapSize(Handle());
}

bool CwactFaceBitmap::Load(uint32_t id, bool mapped) {
  // Loading into a local first keeps the shown bitmap, its size and the transparent colour
  // untouched when the resource fails to load.
  CxxBitmap loaded;
  if (!CaaLoadBitmapById(loaded, id, mapped)) return false;
  // The system colour is read at load time, so a later change of the colour scheme needs a new
  // Load. An unmapped load keeps whatever transparent colour was set before.
  if (mapped) transparent = GetSysColor(COLOR_BTNFACE);
  // The local gives up its handle here, so its destructor has nothing to delete. From then on
  // `bitmap` points at this object's own member, which ties the pointer to this object's address.
  CaaMoveGdiObject(loaded, owned);
  Set(&owned);
  return true;
}

void CwactButtonBMPFace::DrawFace(CwactDraw& draw, std::u16string_view) const {
  const RECT& c = draw.contentRect;
  const SIZE s = picture.size;
  // An odd remainder leaves the extra pixel at the right or bottom: a bitmap 16 wide in 75 gets 29
  // pixels before it and 30 after. One larger than the content starts outside it.
  draw.DrawBitmap(POINT{c.left + (Width(c) - s.cx) / 2, c.top + (Height(c) - s.cy) / 2},
                  picture.Handle(), s, picture.transparent);
}

void CwactButtonBMPTextFace::DrawFace(CwactDraw& draw, std::u16string_view text) const {
  RECT textRect;
  POINT at;
  PictureThenText(draw, text, picture.size, textRect, at);
  draw.DrawBitmap(at, picture.Handle(), picture.size, picture.transparent);
  draw.DrawText(textRect, text,
                WrapWhenNarrower(draw, text, textRect, kCwactWrapLeft, kCwactLineLeft));
}

void CwactButtonICOTextFace::SetIcon(HICON shown) {
  icon = shown;
  // Without a known size the icon counts as 0 x 0, and the text then starts 4 pixels from the
  // left.
  if (!CaaGetIconSize(icon, &size)) size = SIZE{0, 0};
}

void CwactButtonICOTextFace::DrawFace(CwactDraw& draw, std::u16string_view text) const {
  RECT textRect;
  POINT at;
  PictureThenText(draw, text, size, textRect, at);
  draw.DrawIcon(at, icon, size);
  draw.DrawText(textRect, text,
                WrapWhenNarrower(draw, text, textRect, kCwactWrapLeft, kCwactLineLeft));
}

// --- Image lists -------------------------------------------------------------------------

void CwactButtonIMGFace::SetImage(const CaaImageList* list, int shown) {
  images = list;
  index = shown;
  RECT r{0, 0, 0, 0};
  // Measures the chosen image itself, so a change of index goes through SetImage to keep the
  // centring right. A null list or an image without a rectangle gives 0 x 0.
  size = list && list->GetImageRect(shown, &r) ? SIZE{Width(r), Height(r)} : SIZE{0, 0};
}

void CwactButtonIMGFace::DrawFace(CwactDraw& draw, std::u16string_view) const {
  const RECT& c = draw.contentRect;
  draw.DrawImage(POINT{c.left + (Width(c) - size.cx) / 2, c.top + (Height(c) - size.cy) / 2},
                 images, index);
}

void CwactButtonIMGTextFace::SetImage(const CaaImageList* list, int shown) {
  images = list;
  index = shown;
}

void CwactButtonIMGTextFace::DrawFace(CwactDraw& draw, std::u16string_view text) const {
  const RECT& c = draw.contentRect;
  // Image 0 sets the layout whatever the index, so switching between images of one list does not
  // move the text.
  const SIZE s = FirstImageSize(images);
  POINT at;
  RECT textRect;
  UINT wrap, line;
  if (!vertical) {
    // For an image 32 wide, m is 4 and g is 8: the text runs from left + 44 to right - 4, or from
    // left + 4 to right - 44 when the image comes after it.
    const int m = std::max<int>(2, s.cx / 8), g = std::max<int>(2, s.cx / 4);
    at.y = c.top + (Height(c) - s.cy) / 2;
    if (!imageAfterText) {
      at.x = c.left + m;
      textRect = RECT{at.x + s.cx + g, c.top, c.right - m, c.bottom};
    } else {
      at.x = c.right - m - s.cx;
      textRect = RECT{c.left + m, c.top, at.x - g, c.bottom};
    }
    wrap = kCwactWrapLeft, line = kCwactLineLeft;
  } else {
    // Stacked, the spacing follows the height and is half as generous: 32 high gives m = 2 and g =
    // 4, so text below the image starts at top + 38.
    const int m = std::max<int>(2, s.cy / 16), g = std::max<int>(2, s.cy / 8);
    at.x = c.left + (Width(c) - s.cx) / 2;
    if (!imageAfterText) {
      at.y = c.top + m;
      textRect = RECT{c.left, at.y + s.cy + g, c.right, c.bottom - m};
    } else {
      at.y = c.bottom - m - s.cy;
      textRect = RECT{c.left, c.top + m, c.right, at.y - g};
    }
    wrap = kCwactWrapCentred, line = kCwactLineCentred;
  }
  draw.DrawImage(at, images, index);
  draw.DrawText(textRect, text, WrapWhenNarrower(draw, text, textRect, wrap, line));
}

void CwactButtonIMGIMGFace::SetImages(const CaaImageList* main, const CaaImageList* second,
                                      int shownMain, int shownSecond) {
  mainImages = main;
  secondImages = second;
  mainIndex = shownMain;
  secondIndex = shownSecond;
}

void CwactButtonIMGIMGFace::DrawFace(CwactDraw& draw, std::u16string_view) const {
  const RECT& c = draw.contentRect;
  const SIZE s1 = FirstImageSize(mainImages), s2 = FirstImageSize(secondImages);
  // The second image's width sets the margin on both sides, so the main image's position depends
  // on it too.
  const int m = std::max<int>(2, s2.cx / 8);
  draw.DrawImage(POINT{c.right - m - s2.cx, c.top + (Height(c) - s2.cy) / 2}, secondImages,
                 secondIndex);
  // Drawn last, the main image lies on top where narrow content makes the two overlap.
  draw.DrawImage(POINT{c.left + m, c.top + (Height(c) - s1.cy) / 2}, mainImages, mainIndex);
}

// --- Media -------------------------------------------------------------------------------

void CwactButtonMediaFace::DrawFace(CwactDraw& draw, std::u16string_view) const {
  CaaDC target(draw.dc);
  if (background != kNoBackground) target.FillRect(draw.contentRect, background);
  // Without a medium or a format the face ends with the background fill, if there was one.
  if (CaaMediaFormat* format = media ? media->GetFormat() : nullptr)
    format->DrawSimple(target, draw.contentRect, drawOption);
}

// --- Drop-down buttons -------------------------------------------------------------------

void CwactButtonPopupFace::Split(const RECT& c, RECT& textRect, RECT& arrowRect) const {
  // With the arrow switched off the zone is 0 wide, so the text rectangle is the whole content and
  // the callers need no separate case. With it on, content 60 wide splits into 50 and 10.
  const int zone = arrow ? kArrowWidth : 0;
  arrowRect = RECT{c.right - zone, c.top, c.right, c.bottom};
  textRect = RECT{c.left, c.top, c.right - zone, c.bottom};
}

void CwactButtonPopupFace::DrawArrow(CwactDraw& draw, const RECT& arrowRect) const {
  if (!arrow) return;
  if (draw.disabled)
    CaaDrawArrowDisabled(draw.dc, arrowRect);
  else
    CaaDrawArrow(draw.dc, arrowRect, false);
}

void CwactButtonPopupFace::DrawFace(CwactDraw& draw, std::u16string_view text) const {
  const RECT& c = draw.contentRect;
  RECT textRect, arrowRect;
  Split(c, textRect, arrowRect);
  if (text.empty()) {
    // Without text the arrow zone moves to the middle of the full content: in 60 pixels, the zone
    // of 10 starts at 25.
    const int left = c.left + (Width(c) - Width(arrowRect)) / 2;
    arrowRect = RECT{left, arrowRect.top, left + Width(arrowRect), arrowRect.bottom};
  } else {
    const SIZE extent = draw.GetTextExtent(text);
    UINT format = DT_VCENTER | DT_NOPREFIX | (leftText ? 0u : UINT(DT_CENTER));
    // Text too wide for its rectangle still stays on one line unless two lines of its height fit.
    // With text 15 high, a rectangle of 28 gives 14 < 15 and one line; a rectangle of 30 gives 15
    // and wraps.
    const bool oneLine = extent.cx <= Width(textRect) || Height(textRect) / 2 < extent.cy;
    format |= oneLine ? UINT(DT_SINGLELINE) : UINT(DT_WORDBREAK);
    draw.DrawText(textRect, text, format);
  }
  DrawArrow(draw, arrowRect);
}

void CwactButtonPopupBMPFace::DrawFace(CwactDraw& draw, std::u16string_view) const {
  RECT textRect, arrowRect;
  Split(draw.contentRect, textRect, arrowRect);
  const SIZE s = picture.size;
  // Centred in the part left of the arrow zone, so picture and arrow keep apart as long as the
  // bitmap fits there.
  draw.DrawBitmap(POINT{textRect.left + (Width(textRect) - s.cx) / 2,
                        textRect.top + (Height(textRect) - s.cy) / 2},
                  picture.Handle(), s, picture.transparent);
  DrawArrow(draw, arrowRect);
}

void CwactButtonColorFace::DrawFace(CwactDraw& draw, std::u16string_view) const {
  RECT textRect, arrowRect;
  Split(draw.contentRect, textRect, arrowRect);
  // The black fill covers the whole area and the colour then goes over it one pixel further in,
  // which leaves the black showing as a one-pixel frame.
  CaaFillSolidRect(draw.dc, textRect.left, textRect.top, textRect.right, textRect.bottom,
                   0x02000000);
  CaaFillSolidRect(draw.dc, textRect.left + 1, textRect.top + 1, textRect.right - 1,
                   textRect.bottom - 1, colour);
  DrawArrow(draw, arrowRect);
}
