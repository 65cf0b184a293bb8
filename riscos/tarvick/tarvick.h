#pragma once
// Tarvick: replaces the text objects of a Draw diagram by filled paths that trace the glyphs
// of the installed font standing for each text's font. A text of several characters becomes
// a group of one path per character; a text of one character a single path.
#include <cstdint>

#include "riscos/format/draw_format.h"

#define TARVICK_EXPORT extern "C" __attribute__((visibility("default")))

// TRUE once Quillon and Marrowick and every entry point Tarvick needs of them are bound at
// load. Otherwise nothing converts, and Tarvick_LoadMessage gives the message the load
// failure would have shown (caption "Tarvick.DLL"); FALSE when there is none.
TARVICK_EXPORT BOOL Tarvick_IsBound(void);
TARVICK_EXPORT BOOL Tarvick_LoadMessage(char* caption, int32_t caption_size, char* text,
                                        int32_t text_size);

// Converts the text (1), transformed text (12) or group (6, every text inside at any depth)
// at offset; growth receives the change of the object's size in bytes.
TARVICK_EXPORT void TxtPath_ConvertObj(DrawDiag* diagram, int32_t offset, const DrawTransform* m,
                                       int32_t* growth);
TARVICK_EXPORT BOOL TxtPath_ConvertDiag(DrawDiag* diagram, const DrawTransform* m);
// The list is 0-terminated and ascending; later offsets in it move with the conversions.
TARVICK_EXPORT BOOL TxtPath_ConvertList(DrawDiag* diagram, int32_t* offsets,
                                        const DrawTransform* m);
