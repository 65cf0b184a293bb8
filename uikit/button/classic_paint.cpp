/*
 * Renders classic button looks in two ways: bitmap buttons get one finished picture per state in
 * advance, to be picked later by item state, while drop-down buttons are painted straight into the
 * item's context. Both fill the area with the face colour, draw the content and arrow over it, and
 * put the frame on last so that it covers whatever reaches the edge. Pressed outranks focused, and
 * focused outranks disabled, both in picking a picture and in painting a drop-down button.
 */
#include "uikit/button/classic_paint.h"

#include "media/items/media_services.h"
#include "media/picture/logical_palette.h"
#include "platform/gdi/gdi.h"
#include "uikit/app/gdi_routines.h"
#include "uikit/button/button_primitives.h"

namespace {

RECT Shrunk(const RECT& r, int by) {
  return RECT{r.left + by, r.top + by, r.right - by, r.bottom - by};
}
RECT Moved(const RECT& r, int by) {
  return RECT{r.left + by, r.top + by, r.right + by, r.bottom + by};
}

void FillFace(HDC dc, const RECT& r) {
  CaaFillSolidRect(dc, r.left, r.top, r.right, r.bottom, GetSysColor(COLOR_BTNFACE));
}

// The frame of a state of a bitmap button.
void StateFrame(HDC dc, int state, const RECT& frame, const CwacStateLook& look) {
  // A thin latched button already shows Sunken1 at rest, so its pressed state takes Sunken2 to
  // look different. With the thick frame, latched and pressed share Sunken2.
  const bool thin = look.thinFrame;
  switch (state) {
    case kCwacSelected:
      if (thin && !look.latchedLook)
        CaaDrawFrameSunken1(dc, frame);
      else
        CaaDrawFrameSunken2(dc, frame);
      return;
    case kCwacFocus:
      if (thin) {
        if (look.latchedLook)
          CaaDrawFrameSunken1(dc, frame);
        else
          CaaDrawFrameRaised1(dc, frame);
        if (look.focusRect) CaaDrawFocusInset2(dc, frame);
      } else {
        CaaDrawFrameDefault(dc, frame);
        if (look.focusRect) CaaDrawFocusInset4(dc, frame);
      }
      return;
    default:  // normal and disabled
      if (look.latchedLook) {
        if (thin)
          CaaDrawFrameSunken1(dc, frame);
        else
          CaaDrawFrameSunken2(dc, frame);
      } else if (thin) {
        CaaDrawFrameRaised1(dc, frame);
      } else {
        CaaDrawFrameRaised2(dc, frame);
      }
  }
}

}  // namespace

UINT CaaRealizeAppPalette(HDC dc, HPALETTE& previous) {
  // Cleared first, so the caller may pass an uninitialised handle and call the restore
  // unconditionally: without a palette the answer is 0 and the restore does nothing.
  previous = nullptr;
  CaaPalette* palette = CaaMediaApp().GetPalette();
  return palette && palette->GetHandle() ? palette->Select(dc, false, previous) : 0;
}

void CaaRestoreAppPalette(HDC dc, HPALETTE previous) {
  if (previous) SelectPalette(dc, previous, TRUE);
}

void CwacMakeStateBitmaps(const CwacStateLook& look, SIZE client, HBITMAP source,
                          HBITMAP out[kCwacStateCount]) {
  // The slots are null before the early return below, so the caller can test each one however far
  // the work gets.
  for (int i = 0; i < kCwacStateCount; ++i) out[i] = nullptr;
  const int b = look.thinFrame ? 1 : 2, a = look.arrow ? kCwacArrowWidth : 0;
  const SIZE s = CaaBitmapSize(source);
  RECT frame, picture, arrow;
  // Here the button grows round the bitmap. A 16 x 16 source with a thick frame and an arrow has b
  // = 2 and a = 10: across, the picture spans 2..18 and the arrow 18..28, and the frame is 30 x
  // 20.
  if (look.sizeToBitmap) {
    picture = RECT{b, b, b + s.cx, b + s.cy};
    arrow = RECT{b + s.cx, b, b + s.cx + a, b + s.cy};
    frame = RECT{0, 0, s.cx + a + 2 * b, s.cy + 2 * b};
  } else {
    frame = RECT{0, 0, client.cx, client.cy};
    // Here the size is fixed and the arrow takes its zone from the picture. A 40 x 20 client with
    // a thin frame and an arrow gives, across, inner 1..39, picture 1..29 and arrow 29..39.
    const RECT inner = Shrunk(frame, b);
    picture = RECT{inner.left, inner.top, inner.right - a, inner.bottom};
    arrow = RECT{inner.right - a, inner.top, inner.right, inner.bottom};
  }
  const int width = frame.right - frame.left, height = frame.bottom - frame.top;
  if (width <= 0 || height <= 0) return;
  HDC screen = GetDC(nullptr);
  HDC holder = CreateCompatibleDC(screen);
  HDC target = CreateCompatibleDC(screen);
  if (holder && target) {
    // The state pictures are created compatible with `holder`, so the source has to be selected
    // there first: a fresh GDI memory context holds a monochrome bitmap, and the pictures would
    // take that format.
    HGDIOBJ oldSource = SelectObject(holder, source);
    for (int state = 0; state < kCwacStateCount; ++state) {
      HBITMAP made = CreateCompatibleBitmap(holder, width, height);
      // Only this state's slot stays null; the remaining states are still tried.
      if (!made) continue;
      HGDIOBJ old = SelectObject(target, made);
      HPALETTE previous;
      CaaRealizeAppPalette(target, previous);
      FillFace(target, frame);
      if (state == kCwacDisabled) {
        CaaDrawBitmapEmbossed(target, picture, source, look.faceBackground);
        if (look.arrow) CaaDrawArrowDisabled(target, arrow);
      } else {
        const bool pressed = state == kCwacSelected;
        CaaDrawBitmapCentred(target, picture, source, pressed, look.faceBackground);
        if (look.arrow) CaaDrawArrow(target, arrow, pressed);
      }
      StateFrame(target, state, frame, look);
      CaaRestoreAppPalette(target, previous);
      // The picture must leave the context before it is handed out, since GDI neither deletes a
      // selected bitmap nor selects it into a second context.
      SelectObject(target, old);
      out[state] = made;
    }
    SelectObject(holder, oldSource);
  }
  if (target) DeleteDC(target);
  if (holder) DeleteDC(holder);
  ReleaseDC(nullptr, screen);
}

int CwacChooseStateBitmap(UINT itemState, const bool exists[kCwacStateCount]) {
  // The normal picture is the last fallback, so without it nothing is chosen even when others
  // exist. State 0x11 (pressed and focused) gives 1, or 2 when only the pressed picture is
  // missing.
  if (!exists[kCwacNormal]) return -1;
  if ((itemState & ODS_SELECTED) && exists[kCwacSelected]) return kCwacSelected;
  if ((itemState & ODS_FOCUS) && exists[kCwacFocus]) return kCwacFocus;
  if ((itemState & ODS_DISABLED) && exists[kCwacDisabled]) return kCwacDisabled;
  return kCwacNormal;
}

int CwacChooseImage(UINT itemState, bool latched, const bool exists[kCwacStateCount]) {
  // Latched does not ask whether a pressed picture exists, so the answer can be 1 while exists[1]
  // is false. Likewise 0 does not prove that there is a normal picture; the caller has to check.
  if (latched || ((itemState & ODS_SELECTED) && exists[kCwacSelected])) return kCwacSelected;
  if ((itemState & ODS_FOCUS) && exists[kCwacFocus]) return kCwacFocus;
  if ((itemState & ODS_DISABLED) && exists[kCwacDisabled]) return kCwacDisabled;
  return kCwacNormal;
}

// --- Drop-down buttons -------------------------------------------------------------------

namespace {

UINT CaptionFormat(const CaaPopupLook& look) {
  // The two formats differ only in bit 0x1, which left text drops. Enabled and disabled captions
  // both take their format here, so they stay aligned alike.
  return look.leftText ? 0x824 : 0x825;
}

}  // namespace

void CaaPopupButtonFace::DrawFace(HDC dc, const RECT& textRect, bool pressed,
                                  std::u16string_view text, const CaaPopupLook& look) const {
  if (text.empty()) return;
  // Shrinking by one leaves room for the pressed shift: a text rectangle spanning 2..50 becomes
  // 3..49, and 4..50 when pressed, still inside.
  RECT r = Shrunk(textRect, 1);
  if (pressed) r = Moved(r, 1);
  DrawTextW(dc, text.data(), static_cast<int>(text.size()), &r, CaptionFormat(look));
}

void CaaPopupButtonFace::DrawFaceDisabled(HDC dc, const RECT& textRect, std::u16string_view text,
                                          const CaaPopupLook& look) const {
  if (text.empty()) return;
  FillFace(dc, textRect);
  CaaDrawDisabledText(dc, text, Shrunk(textRect, 1), CaptionFormat(look));
}

void CaaColorButtonFace::DrawFace(HDC dc, const RECT& textRect, bool pressed, std::u16string_view,
                                  const CaaPopupLook&) const {
  RECT r = Shrunk(textRect, 1);
  if (pressed) r = Moved(r, 1);
  // The second fill is one pixel smaller on each side, so the first stays visible as a ring round
  // the swatch.
  CaaFillSolidRect(dc, r.left, r.top, r.right, r.bottom, 0x02000000);
  CaaFillSolidRect(dc, r.left + 1, r.top + 1, r.right - 1, r.bottom - 1, colour);
}

void CaaColorButtonFace::DrawFaceDisabled(HDC dc, const RECT& textRect, std::u16string_view text,
                                          const CaaPopupLook& look) const {
  DrawFace(dc, textRect, false, text, look);
}

void CaaPaintPopupButton(const DRAWITEMSTRUCT& item, const CaaPopupLook& look,
                         const CaaPopupButtonFace& face, std::u16string_view text) {
  HDC dc = item.hDC;
  const RECT& r = item.rcItem;
  const int b = look.thinFrame ? 1 : 2, a = look.arrow ? kCwacArrowWidth : 0;
  const RECT textRect{r.left + b, r.top + b, r.right - b - a, r.bottom - b};
  RECT arrow{r.right - b - a, r.top + b, r.right - b, r.bottom - b};
  if (text.empty()) {
    // Without a caption the arrow is centred across the whole item and keeps its height: for an
    // item spanning 0..40 with a = 10, left is 15 and the arrow spans 15..25.
    const int left = r.left + (r.right - r.left - a) / 2;
    arrow = RECT{left, arrow.top, left + a, arrow.bottom};
  }
  FillFace(dc, r);
  const bool thin = look.thinFrame;
  if (item.itemState & ODS_SELECTED) {
    face.DrawFace(dc, textRect, true, text, look);
    if (look.arrow) CaaDrawArrow(dc, arrow, true);
    if (thin)
      CaaDrawFrameSunken1(dc, r);
    else
      CaaDrawFrameSunken2(dc, r);
  } else if (item.itemState & ODS_FOCUS) {
    face.DrawFace(dc, textRect, false, text, look);
    if (look.arrow) CaaDrawArrow(dc, arrow, false);
    if (thin) {
      CaaDrawFrameRaised1(dc, r);
      if (look.focusRect) CaaDrawFocusInset2(dc, r);
    } else {
      CaaDrawFrameDefault(dc, r);
      if (look.focusRect) CaaDrawFocusInset4(dc, r);
    }
  } else {
    const bool disabled = (item.itemState & ODS_DISABLED) != 0;
    if (disabled)
      face.DrawFaceDisabled(dc, textRect, text, look);
    else
      face.DrawFace(dc, textRect, false, text, look);
    if (look.arrow) {
      if (disabled)
        CaaDrawArrowDisabled(dc, arrow);
      else
        CaaDrawArrow(dc, arrow, false);
    }
    if (thin)
      CaaDrawFrameRaised1(dc, r);
    else
      CaaDrawFrameRaised2(dc, r);
  }
}
