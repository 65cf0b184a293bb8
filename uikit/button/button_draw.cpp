/*
 * Paints a push button in the visual style or in the classic look, and the theme handle decides
 * which at each drawing step. InitFromDrawItem must come first, as it supplies the context,
 * rectangles and states that the rest reads. OpenTheme follows, then PrepareBackground, which
 * needs both the state and the theme. DrawFrame sets the content rectangle to the inside of the
 * frame, where a caller can then place text, pictures and icons. The theme is closed when the
 * object goes.
 */
#include "uikit/button/button_draw.h"

#include "media/picture/picture_ico.h"
#include "platform/gdi/gdi.h"
#include "uikit/app/ui_global.h"
#include "uikit/button/button_primitives.h"
#include "uikit/button/classic_frame.h"
#include "uikit/button/image_list.h"

namespace {

int Length(std::u16string_view text) {
  return static_cast<int>(text.size());
}

}  // namespace

void CaaPrepareControlDC(HDC dc) {
  SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
  SetBkMode(dc, OPAQUE);
}

int CwactPartState(bool disabled, bool pressed, bool hot, bool isDefault) {
  // The order is the priority: a button both pressed and hot shows as pressed, and a disabled one
  // shows nothing else.
  if (disabled) return PBS_DISABLED;
  if (pressed) return PBS_PRESSED;
  if (hot) return PBS_HOT;
  if (isDefault) return PBS_DEFAULTED;
  return PBS_NORMAL;
}

unsigned CwactFrameState(bool disabled, bool pressed) {
  // The classic frame has no hot or default look, so those states do not come in here.
  if (disabled) return DFCS_BUTTONPUSH | DFCS_INACTIVE;
  if (pressed) return DFCS_BUTTONPUSH | DFCS_PUSHED;
  return DFCS_BUTTONPUSH;
}

CwactDraw::CwactDraw() : style(&CaaTheme()) {
  // A stand-by height until PrepareBackground reads the real metrics.
  metrics.tmHeight = 10;
}

CwactDraw::~CwactDraw() {
  CloseTheme();
}

void CwactDraw::InitFromDrawItem(const DRAWITEMSTRUCT& item) {
  // Only the pointer is kept, so the record must outlive any use of drawItem.
  drawItem = &item;
  dc = item.hDC;
  focus = (item.itemState & ODS_FOCUS) != 0;
  itemRect = contentRect = item.rcItem;
  disabled = (item.itemState & ODS_DISABLED) != 0;
  pressed = (item.itemState & ODS_SELECTED) != 0;
  hot = (item.itemState & ODS_HOTLIGHT) != 0;
  isDefault = (item.itemState & ODS_DEFAULT) != 0;
  preErase = false;
  partState = CwactPartState(disabled, pressed, hot, isDefault);
  frameState = CwactFrameState(disabled, pressed);
  metrics = TEXTMETRICW{};
  metrics.tmHeight = 10;
}

HTHEME CwactDraw::OpenTheme(wxWindow* window) {
  // Closing first keeps a second call from losing the earlier handle. If the style is off or has
  // no data for the class, theme stays null and the classic branches run.
  CloseTheme();
  if (style->IsAppThemed() && style->IsThemeActive())
    theme = style->OpenThemeData(window, u"BUTTON");
  return theme;
}

void CwactDraw::CloseTheme() {
  if (theme) style->CloseThemeData(theme);
  // Cleared so that a further call, such as the destructor's, does not close the handle twice.
  theme = nullptr;
}

void CwactDraw::PrepareBackground(wxWindow* window) {
  if (!dc) return;
  if (theme) {
    // The theme leaves parts of such a frame unpainted, so the parent has to be drawn before the
    // frame or old pixels would show there.
    if (style->IsThemeBackgroundPartiallyTransparent(theme, BP_PUSHBUTTON, partState))
      style->DrawThemeParentBackground(window, dc, &itemRect);
    style->GetThemeTextMetrics(theme, dc, BP_PUSHBUTTON, partState, &metrics);
  } else {
    GetTextMetricsW(dc, &metrics);
  }
}

void CwactDraw::DrawFrameThemed() {
  style->DrawThemeBackground(theme, dc, BP_PUSHBUTTON, partState, &itemRect, nullptr);
  style->GetThemeBackgroundContentRect(theme, dc, BP_PUSHBUTTON, partState, &itemRect,
                                       &contentRect);
  if (focus) CaaDrawFocusRect(dc, contentRect);
}

void CwactDraw::DrawFrameClassic() {
  // The frame call shrinks the rectangle it is given. Starting again from itemRect keeps repeated
  // paints from shrinking it further.
  contentRect = itemRect;
  CaaDrawClassicPushFrame(dc, contentRect, frameState | DFCS_ADJUSTRECT);
  if (focus) CaaDrawFocusRect(dc, contentRect);
}

void CwactDraw::DrawFrame() {
  if (theme)
    DrawFrameThemed();
  else
    DrawFrameClassic();
}

SIZE CwactDraw::GetTextExtent(std::u16string_view text) {
  constexpr UINT kFormat = DT_CALCRECT | DT_NOPREFIX | DT_SINGLELINE;
  // The huge width keeps a long text from being limited, and DT_NOPREFIX measures "&" as an
  // ordinary character. As the rectangle starts at 0, 0, its right and bottom are the width and
  // height. A failed theme call answers 0 x 0.
  const RECT bounds{0, 0, 0x7FFFFFFF, 0};
  RECT measured = bounds;
  if (theme) {
    if (style->GetThemeTextExtent(theme, dc, BP_PUSHBUTTON, partState, text.data(), Length(text),
                                  kFormat, &bounds, &measured) != S_OK)
      measured = RECT{0, 0, 0, 0};
  } else {
    DrawTextW(dc, text.data(), Length(text), &measured, kFormat);
  }
  return SIZE{measured.right, measured.bottom};
}

void CwactDraw::CalcTextRect(RECT& rect, std::u16string_view text, UINT format) {
  if (theme) {
    // The rectangle is both limit and result, so the limit is passed as a copy.
    const RECT bounds = rect;
    style->GetThemeTextExtent(theme, dc, BP_PUSHBUTTON, partState, text.data(), Length(text),
                              format | DT_CALCRECT, &bounds, &rect);
    return;
  }
  const int mode = SetBkMode(dc, TRANSPARENT);
  DrawTextW(dc, text.data(), Length(text), &rect, format | DT_CALCRECT);
  SetBkMode(dc, mode);
}

void CwactDraw::DrawText(const RECT& rect, std::u16string_view text, UINT format, int state,
                         bool greyed) {
  if (text.empty() || !dc) return;
  RECT r = rect;
  // DT_VCENTER works only together with DT_SINGLELINE, so text that may wrap is measured at the
  // rectangle's width and moved by hand. In a height of 40, a text 26 high moves down by (40 - 26)
  // / 2 = 7. A text as high as the rectangle or higher stays at the top.
  if ((format & DT_VCENTER) && !(format & DT_SINGLELINE)) {
    format &= ~UINT(DT_VCENTER);
    const int width = r.right - r.left, height = r.bottom - r.top;
    RECT measured{0, 0, width, 0};
    if (theme) {
      const RECT bounds = measured;
      style->GetThemeTextExtent(theme, dc, BP_PUSHBUTTON, state, text.data(), Length(text), format,
                                &bounds, &measured);
    } else {
      measured = r;
      DrawTextW(dc, text.data(), Length(text), &measured, format | DT_CALCRECT);
    }
    const int textHeight = measured.bottom - measured.top;
    if (textHeight < height) {
      r.top += (height - textHeight) / 2;
      r.bottom += (height - textHeight) / 2;
    }
  }
  if (theme) {
    // In a theme the part state alone sets the look; greyed counts only in the classic branch.
    style->DrawThemeText(theme, dc, BP_PUSHBUTTON, state, text.data(), Length(text), format, 0, &r);
  } else if (greyed) {
    CaaDrawDisabledText(dc, text, r, format);
  } else {
    const int mode = SetBkMode(dc, TRANSPARENT);
    DrawTextW(dc, text.data(), Length(text), &r, format);
    SetBkMode(dc, mode);
  }
}

void CwactDraw::DrawText(const RECT& rect, std::u16string_view text, UINT format) {
  DrawText(rect, text, format, partState, disabled);
}

void CwactDraw::DrawEdge(const RECT& rect, UINT edge, UINT flags) {
  // The caller's rectangle is constant here, so the flag that asks for the inner rectangle is
  // taken out; DrawEdgeAdjust is the variant that returns it.
  flags &= ~BF_ADJUST;
  if (theme) {
    style->DrawThemeEdge(theme, dc, BP_PUSHBUTTON, partState, &rect, edge, flags, nullptr);
    return;
  }
  RECT r = rect;
  CaaDrawEdge(dc, r, edge, flags);
}

void CwactDraw::DrawEdgeAdjust(RECT& rect, UINT edge, UINT flags) {
  flags |= BF_ADJUST;
  if (theme) {
    // The theme call reads the outer rectangle and writes the inner one, so the two must not be
    // the same object.
    const RECT outer = rect;
    style->DrawThemeEdge(theme, dc, BP_PUSHBUTTON, partState, &outer, edge, flags, &rect);
    return;
  }
  CaaDrawEdge(dc, rect, edge, flags);
}

void CwactDraw::DrawBitmap(POINT at, HBITMAP bitmap, SIZE size, COLORREF transparent) {
  CaaDrawTransparentBitmap(dc, at.x, at.y, size.cx, size.cy, bitmap, 0, 0, transparent, nullptr,
                           disabled);
}

void CwactDraw::DrawImage(POINT at, const CaaImageList* list, int index) {
  if (list) list->Draw(dc, index, at.x, at.y);
}

void CwactDraw::DrawIcon(POINT at, HICON icon, SIZE size) {
  if (!icon || size.cx <= 0 || size.cy <= 0) return;
  if (!disabled) {
    CaaDrawIcon(dc, at.x, at.y, icon, size.cx, size.cy);
    return;
  }
  // The icon's shape, embossed: drawn on a key colour, everything else is the shape.
  const COLORREF kKey = RGB(255, 0, 255);
  HDC colour = CreateCompatibleDC(dc), mask = CreateCompatibleDC(dc);
  HBITMAP picture = CreateCompatibleBitmap(dc, size.cx, size.cy);
  HBITMAP shape = CreateBitmap(size.cx, size.cy, 1, 1, nullptr);
  if (colour && mask && picture && shape) {
    HGDIOBJ oldColour = SelectObject(colour, picture), oldMask = SelectObject(mask, shape);
    HBRUSH key = CreateSolidBrush(kKey);
    const RECT all{0, 0, size.cx, size.cy};
    FillRect(colour, &all, key);
    DeleteObject(key);
    CaaDrawIcon(colour, 0, 0, icon, size.cx, size.cy);
    // Copying from a colour to a monochrome context turns pixels of the source's background colour
    // into 1 and all others into 0. With the key as background, the icon's shape becomes 0 and its
    // surroundings 1. An icon pixel of exactly the key colour would count as surroundings.
    SetBkColor(colour, kKey);
    BitBlt(mask, 0, 0, size.cx, size.cy, colour, 0, 0, SRCCOPY);
    CaaEmbossMask(dc, at.x, at.y, size.cx, size.cy, mask, 0, 0);
    // The bitmaps have to be out of their contexts before they are deleted below.
    SelectObject(colour, oldColour);
    SelectObject(mask, oldMask);
  }
  // Any of the four creations can fail alone, so each handle is tested and released by itself.
  if (shape) DeleteObject(shape);
  if (picture) DeleteObject(picture);
  if (mask) DeleteDC(mask);
  if (colour) DeleteDC(colour);
}

bool CaaGetIconSize(HICON icon, SIZE* size) {
  // Set before anything can fail, so a false result also leaves 0 x 0. A null size is allowed and
  // only asks whether the icon can be read.
  if (size) *size = SIZE{0, 0};
  if (!icon) return true;
  int32_t width = 0, height = 0;
  if (!CaaGetIconSize(icon, width, height)) return false;
  if (size) *size = SIZE{width, height};
  return true;
}
