#pragma once
// Quillon's message texts and the error record they are written into.
#include <cstdint>

#include "riscos/format/draw_format.h"

inline constexpr int32_t kQuillonOutOfMemory = 1;
inline constexpr int32_t kQuillonUnexpectedBezier = 2;
inline constexpr int32_t kQuillonUnknownPathCommand = 3;
inline constexpr int32_t kQuillonHestleMissing = 4;

// The text of id 1 to 4; nullptr for any other id (the error record is then left alone).
const char* QuillonString(int32_t id);

// Writes format (one %s) filled with text id into the caller's error record, never past
// its buffer. Nothing is written for a NULL record or an unknown id.
void DrawSetError(DrawError* error, const char* format, int32_t id);
