#pragma once
// Quillon's bitmap objects: sprites (type 5), transformed sprites (13) and DIBs (785) drawn
// in a render pass, and the outlines and boxes of sprite objects. Every reader is bounded
// by the object: the sprite's own size must fit inside it before Spindrel sees the sprite.
#include <cstdint>

#include "riscos/format/draw_format.h"

// The sprite inside a sprite (5) or transformed sprite (13) object, when the object holds
// a whole sprite header and the sprite's size fits inside the object; nullptr otherwise.
const uint8_t* DrawSprite_Find(DrawBytes object, int32_t type);

// Object renderers of the render pass (its DC and current transform). A sprite whose mode
// is unknown or that does not fit its object gives FALSE, which ends the render; a DIB that
// does not fit is skipped. No message is written.
BOOL DrawSprite_RenderObject(DrawBytes object, DrawError* error);             // type 5
BOOL DrawSprite_RenderTransformedObject(DrawBytes object, DrawError* error);  // type 13
BOOL DrawDib_RenderObject(DrawBytes object, DrawError* error);                // type 785
