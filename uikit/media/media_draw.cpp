/*
 * Paints media buttons and the entries of a media list into the DC of an owner-draw record. For a
 * button it fills the background, works out the picture's rectangle, draws the item or else the
 * manager's default picture, and lays the optional frame over it. For a list entry it redraws only
 * what the record's action asks for. Both select the manager's palette before the first fill and
 * put the old one back at the end.
 */
#include "uikit/media/media_draw.h"

#include <algorithm>

#include "media/items/media.h"
#include "media/items/media_manager.h"
#include "media/picture/drawing_context.h"
#include "media/picture/logical_palette.h"
#include "platform/gdi/gdi.h"

namespace {

// PALETTERGB asks for the nearest colour in the DC's palette, so PaletteScope must be set up
// before these are used.
const COLORREF kWhite = PALETTERGB(255, 255, 255);
const COLORREF kSelectedGrey = PALETTERGB(192, 192, 192);

// Selects and realises the manager's palette for the drawing and puts the old one back.
class PaletteScope {
 public:
  PaletteScope(HDC dc, CaaMediaManager* manager) : m_dc(dc) {
    m_palette = manager ? manager->GetPalette() : nullptr;
    if (m_palette) m_palette->Select(dc, false, m_previous);
  }
  ~PaletteScope() {
    if (m_palette) m_palette->Restore(m_dc, m_previous);
  }
  PaletteScope(const PaletteScope&) = delete;
  PaletteScope& operator=(const PaletteScope&) = delete;

 private:
  HDC m_dc;
  CaaPalette* m_palette = nullptr;
  HPALETTE m_previous = nullptr;
};

// Centres `natural` across the span [low, high); a longer one stands out on both sides.
void Centre(LONG& low, LONG& high, int32_t natural) {
  // In a span of 0 to 100, a natural length of 40 gives 30 to 70, and one of 140 gives -20 to 120.
  // The new high end builds on the low end just moved, so the order matters.
  low += (high - low - natural) / 2;
  high = low + natural;
}

void DrawFrame(HDC dc, const RECT& r, const CaaMediaButtonLook& look) {
  // The fractions count from the left and top edges. With a width of 200 from 0, a frameLeft of
  // 0.25 gives 50 and a frameRight of 0.75 gives 200 - 50 = 150.
  const int32_t w = r.right - r.left, h = r.bottom - r.top;
  const int32_t left = r.left + static_cast<int32_t>(look.frameLeft * w);
  const int32_t top = r.top + static_cast<int32_t>(look.frameTop * h);
  const int32_t right = r.right - static_cast<int32_t>(w * (1.0f - look.frameRight));
  const int32_t bottom = r.bottom - static_cast<int32_t>(h * (1.0f - look.frameBottom));
  // One stroke runs round the rectangle and, back at the top left, down the first diagonal; the
  // second move starts the other diagonal. LineTo leaves out its end pixel, but each end lies on
  // an edge that is drawn anyway.
  MoveToEx(dc, left, top, nullptr);
  LineTo(dc, right - 1, top);
  LineTo(dc, right - 1, bottom - 1);
  LineTo(dc, left, bottom - 1);
  LineTo(dc, left, top);
  LineTo(dc, right - 1, bottom - 1);
  MoveToEx(dc, left, bottom - 1, nullptr);
  LineTo(dc, right - 1, top);
}

}  // namespace

RECT CaaMediaButtonPictureRect(HDC dc, const RECT& client, const CaaMediaButtonLook& look,
                               CaaMedia* media) {
  RECT r = client;
  CaaMediaFormat* format = media ? media->GetFormat() : nullptr;
  if (!format || !media->IsPicture() || (look.fit && !look.shrinkOnly)) return r;
  const int32_t w = format->ScaleX1(GetDeviceCaps(dc, LOGPIXELSX));
  const int32_t h = format->ScaleY1(GetDeviceCaps(dc, LOGPIXELSY));
  // Shrinking only, the natural size stands only where it is the smaller; without fit it
  // always does, larger than the button or not.
  if (!look.fit || w < r.right - r.left) Centre(r.left, r.right, w);
  // Each axis is tested alone: with fit and shrinkOnly in a 100 by 50 button, a 60 by 80 picture
  // gets 20 to 80 across and the full 0 to 50 down.
  if (!look.fit || h < r.bottom - r.top) Centre(r.top, r.bottom, h);
  return r;
}

RECT CaaMediaButtonFrameRect(HDC dc, const RECT& rect, CaaMedia* media) {
  // Without an item the frame follows the given rectangle, even when the default picture is drawn
  // there.
  if (!media) return rect;
  RECT out{0, 0, 0, 0};
  if (CaaMediaFormat* format = media->GetFormat()) {
    CaaDC wrapped(dc);
    format->GetDrawRectSimple(wrapped, rect, true, out);
  }
  return out;
}

void CaaDrawMediaButton(const DRAWITEMSTRUCT& item, const CaaMediaButtonLook& look, CaaMedia* media,
                        CaaMediaManager* manager) {
  HDC dc = item.hDC;
  if (!dc) return;
  // The inner block closes before RestoreDC, so the palette scope and the wrapper finish with the
  // DC before its saved state returns.
  const int saved = SaveDC(dc);
  {
    CaaDC wrapped(dc);
    PaletteScope palette(dc, manager);
    const RECT& client = item.rcItem;
    wrapped.FillRect(client, look.useBackground ? look.background : GetBkColor(dc));
    RECT drawn = client;
    if (media) {
      drawn = CaaMediaButtonPictureRect(dc, client, look, media);
      if (look.transparent)
        media->DrawTransparent(wrapped, drawn, false, true, look.transparentBackground);
      else if (CaaMediaFormat* format = media->GetFormat())
        format->DrawSimple(wrapped, drawn, true);
    } else if (CaaMedia* fallback = manager ? manager->GetDefaultMedia() : nullptr) {
      if (fallback->IsPicture() && fallback->GetFormat())
        fallback->GetFormat()->DrawSimple(wrapped, client, true);
    }
    if (look.showFrame) DrawFrame(dc, CaaMediaButtonFrameRect(dc, drawn, media), look);
  }
  RestoreDC(dc, saved);
}

int32_t CaaMediaListItemHeight(int32_t clientHeight, int32_t itemsPerView) {
  // At least one entry per view avoids a division by zero. A height of 205 with 4 entries gives
  // 51, and the pixel left over belongs to no entry.
  const int32_t per = std::max<int32_t>(itemsPerView, 1);
  return std::max<int32_t>(clientHeight / per, 1);
}

RECT CaaMediaListInnerRect(const RECT& entry) {
  // The margins are 2 across and 4 down. An entry too small for them still gets one pixel: from 10
  // to 13 across, the inner span would be 12 to 11 and becomes 12 to 13.
  RECT inner{entry.left + 2, entry.top + 4, entry.right - 2, entry.bottom - 4};
  if (inner.right <= inner.left) inner.right = entry.left + 3;
  if (inner.bottom <= inner.top) inner.bottom = entry.top + 5;
  return inner;
}

void CaaDrawMediaListItem(const DRAWITEMSTRUCT& item, CaaMediaManager* manager) {
  HDC dc = item.hDC;
  if (!dc) return;
  CaaDC wrapped(dc);
  PaletteScope palette(dc, manager);
  const RECT& entry = item.rcItem;
  const RECT inner = CaaMediaListInnerRect(entry);
  // The list must store the media pointer as each entry's item data; null leaves the entry without
  // a picture.
  auto* media = reinterpret_cast<CaaMedia*>(item.itemData);
  const bool whole = (item.itemAction & ODA_DRAWENTIRE) != 0;
  if (whole) {
    wrapped.FillRect(entry, kWhite);
    if (media && media->GetFormat()) media->GetFormat()->DrawSimple(wrapped, inner, false);
  }
  const bool selected = (item.itemState & ODS_SELECTED) != 0;
  const bool selectionChange = (item.itemAction & ODA_SELECT) != 0;
  // An unselected entry drawn whole needs no band, as the white fill has covered it. A change of
  // selection alone repaints just the band, and a change of focus alone paints nothing.
  if ((selected && (whole || selectionChange)) || (!selected && selectionChange)) {
    const COLORREF band = selected ? kSelectedGrey : kWhite;
    // Four strips surround the inner rectangle without touching it, so the picture survives a
    // selection change: left and right run the full height, top and bottom fill the gap between
    // them.
    wrapped.FillRect(RECT{entry.left, entry.top, inner.left, entry.bottom}, band);
    wrapped.FillRect(RECT{inner.left, entry.top, inner.right, inner.top}, band);
    wrapped.FillRect(RECT{inner.right, entry.top, entry.right, entry.bottom}, band);
    wrapped.FillRect(RECT{inner.left, inner.bottom, inner.right, entry.bottom}, band);
    wrapped.FrameRect(entry, 1, band);
  }
}
