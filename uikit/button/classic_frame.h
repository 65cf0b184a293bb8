#pragma once
// The classic push-button frame, drawn in the system colours when no visual style is
// active: a raised 3D edge round the button face, or a flat dark one while pressed.
#include "platform/gdi/gdi_types.h"

// The frame-control states of a push button.
inline constexpr unsigned DFCS_BUTTONPUSH = 0x10;
inline constexpr unsigned DFCS_INACTIVE = 0x100;
inline constexpr unsigned DFCS_PUSHED = 0x200;
inline constexpr unsigned DFCS_ADJUSTRECT = 0x2000;

// Draws the frame and the face colour inside it; with DFCS_ADJUSTRECT `rect` becomes the
// inside of the frame.
void CaaDrawClassicPushFrame(HDC dc, RECT& rect, unsigned state);
