/*
 * Paints one menu entry by shrinking its rectangle in steps: border, check-mark margin, text
 * inset. CcmDrawItem fills from the outside in, so what an inner fill leaves uncovered shows as
 * border or frame. The text strip is placed first and the picture gets the height left above it.
 * The context's colours and background mode are saved on entry and put back at the end.
 */
#include "app/create/create_painter.h"

#include "media/items/media.h"
#include "media/picture/drawing_context.h"
#include "platform/gdi/gdi.h"
#include "shell/parts/media_list.h"
#include "uikit/menu/popup_menu.h"

namespace {

void Fill(HDC dc, const RECT& rect, COLORREF colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(dc, &rect, brush);
  DeleteObject(brush);
}

// A rectangle narrower than twice dx or lower than twice dy comes out reversed, so a caller that
// needs area has to test for it.
RECT Inset(const RECT& r, int32_t dx, int32_t dy) {
  return RECT{r.left + dx, r.top + dy, r.right - dx, r.bottom - dy};
}

RECT InnerRect(const RECT& item, const CcmScreenMetrics& metrics) {
  return Inset(item, metrics.borderWidth, metrics.borderWidth);
}

// With a border of 1 and a check width of 16, an item 120 wide gives text from 17 + kTextInset to
// 103 - kTextInset. The strip is exactly textHeight high and sits on the bottom inset.
RECT TextRect(const RECT& item, const CcmScreenMetrics& metrics, int32_t textHeight) {
  RECT text = Inset(InnerRect(item, metrics), metrics.checkWidth, 0);
  text = Inset(text, kTextInset, kTextInset);
  text.top = text.bottom - textHeight;
  return text;
}

}  // namespace

RECT CcmPictureRect(const RECT& item, const CcmScreenMetrics& metrics, int32_t textHeight) {
  RECT text = TextRect(item, metrics, textHeight);
  RECT picture = Inset(Inset(InnerRect(item, metrics), metrics.checkWidth, 0), kTextInset, kTextInset);
  // Keeps two pixels between picture and name. In a low entry this bottom can rise above the top,
  // which CcmDrawItem tests before drawing.
  picture.bottom = text.top - 2;
  return picture;
}

void CcmDrawItem(HDC dc, const CcmCreateLayout& layout, int32_t n, const RECT& item,
                 bool selected, bool checked, const CcmScreenMetrics& metrics,
                 const CcmMenuColours& colours, int32_t textHeight, CcdMedia* media) {
  const COLORREF oldText = SetTextColor(dc, colours.text);
  const COLORREF oldBack = SetBkColor(dc, colours.menu);
  const int oldMode = SetBkMode(dc, 1);  // transparent
  Fill(dc, item, colours.menu);
  const RECT inner = InnerRect(item, metrics);
  const COLORREF tile = static_cast<COLORREF>(CcmCreateLayout::TileColour(layout.GetTable()));
  const CxxTString text = layout.GetRowText(n);
  if (selected) SetTextColor(dc, colours.highlightText);
  if (!layout.IsPagingRow(n)) {
    Fill(dc, inner, selected ? colours.highlight : tile);
    RECT textRect = TextRect(item, metrics, textHeight);
    DrawTextW(dc, text.c_str(), -1, &textRect, DT_CENTER | DT_BOTTOM | DT_SINGLELINE | DT_NOPREFIX);
    // Without media, or without a picture for the code, the tile keeps its fill and name alone.
    CaaMedia* picture = media ? media->KindPicture(layout.GetRowCode(n)) : nullptr;
    const RECT pictureRect = CcmPictureRect(item, metrics, textHeight);
    if (picture && pictureRect.bottom > pictureRect.top) {
      CaaDC wrapper(dc);
      picture->DrawTransparent(wrapper, pictureRect, false, true, selected ? colours.highlight : tile);
    }
  } else {
    // Serves both as the area inside the frame and as the box that centres the text. A selected
    // paging entry is highlighted over its whole inner area and shows no frame.
    RECT framed = Inset(inner, metrics.checkWidth, metrics.checkWidth);
    if (selected) {
      Fill(dc, inner, colours.highlight);
    } else {
      Fill(dc, inner, tile);
      Fill(dc, framed, colours.menu);
    }
    DrawTextW(dc, text.c_str(), -1, &framed, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  }
  // Drawn last, so that the fills cannot cover it.
  if (checked) CaaPopupMenu::DrawCheckMark(dc, item);
  SetBkMode(dc, oldMode);
  SetTextColor(dc, oldText);
  SetBkColor(dc, oldBack);
}
