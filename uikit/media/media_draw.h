#pragma once
// How the media controls draw a media item, without a window: the media button's whole
// picture and one entry of the media list box, each from the draw-item record its window
// fills (uikit/button/draw_item.h), through the media library's drawing context.
#include <cstdint>

#include "platform/gdi/gdi_types.h"
#include "uikit/button/draw_item.h"

class CaaMedia;
class CaaMediaManager;

// What the media button's owner chose about its picture.
struct CaaMediaButtonLook {
  // Where the frame lines stand inside the drawn rectangle, as fractions of it.
  float frameLeft = 0.0f;
  float frameTop = 0.0f;
  float frameRight = 1.0f;
  float frameBottom = 1.0f;
  // The picture fills the button; else it has its natural size, centred.
  bool fit = true;
  // With fit: a picture smaller than the button keeps its natural size, centred.
  bool shrinkOnly = false;
  // A rectangle with both diagonals over the picture, in the context's pen.
  bool showFrame = false;
  // The colour the button is filled with first; else the context's background colour.
  bool useBackground = false;
  COLORREF background = RGB(255, 255, 255);
  // The picture is drawn on this background with its corner colour transparent.
  bool transparent = false;
  COLORREF transparentBackground = RGB(255, 255, 255);
};

// The button's picture over `item.rcItem`: the background, then the item (a picture placed
// by the look, a sound as its name) or, without one, the manager's default picture, then
// the frame. The manager's palette is realised while drawing; the context's state is put
// back at the end.
void CaaDrawMediaButton(const DRAWITEMSTRUCT& item, const CaaMediaButtonLook& look, CaaMedia* media,
                        CaaMediaManager* manager);

// The rectangle the frame of the look is drawn around (see CaaDrawMediaButton), or the
// rectangle itself without an item, an empty one at 0, 0 for an item without a format.
RECT CaaMediaButtonFrameRect(HDC dc, const RECT& rect, CaaMedia* media);

// The rectangle a picture is drawn into inside `client` (its natural size at the context's
// resolution where the look asks for it, centred); `client` for other items.
RECT CaaMediaButtonPictureRect(HDC dc, const RECT& client, const CaaMediaButtonLook& look,
                               CaaMedia* media);

// The height of each entry of a media list box showing `itemsPerView` entries in a client
// area `clientHeight` high: at least 1.
int32_t CaaMediaListItemHeight(int32_t clientHeight, int32_t itemsPerView);

// The inside of an entry's rectangle where its item is drawn: 2 pixels in at the sides and 4
// at the top and bottom, at least 3 and 5 pixels from the entry's left and top.
RECT CaaMediaListInnerRect(const RECT& entry);

// One entry of a media list box: `item.itemData` is its CaaMedia (or 0). Drawn whole, it is
// white with its item inside; selected, or drawn for a selection change, the band round
// the inside is light grey (selected) or white, framed in the same colour.
void CaaDrawMediaListItem(const DRAWITEMSTRUCT& item, CaaMediaManager* manager);
