#pragma once
// The classic push-button frame, drawn in the system colours when no visual style is
// active: a raised 3D edge round the button face, or a flat dark one while pressed. Edges
// of the other kinds draw the same way.
#include "platform/gdi/gdi_types.h"

// The frame-control states of a push button.
inline constexpr unsigned DFCS_BUTTONPUSH = 0x10;
inline constexpr unsigned DFCS_INACTIVE = 0x100;
inline constexpr unsigned DFCS_PUSHED = 0x200;
inline constexpr unsigned DFCS_ADJUSTRECT = 0x2000;

// Draws the frame and the face colour inside it; with DFCS_ADJUSTRECT `rect` becomes the
// inside of the frame.
void CaaDrawClassicPushFrame(HDC dc, RECT& rect, unsigned state);

// An edge of up to two rings (outer: raised 0x1 or sunken 0x2; inner: raised 0x4 or sunken
// 0x8) on the sides asked (left 0x1, top 0x2, right 0x4, bottom 0x8), the inside filled with
// the face colour with 0x800; `rect` becomes the inside.
void CaaDrawEdge(HDC dc, RECT& rect, unsigned edge, unsigned sides);
