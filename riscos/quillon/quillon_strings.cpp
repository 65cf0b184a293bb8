/*
 * Maps message ids to fixed texts and formats the chosen one into a caller's error record, where
 * snprintf cuts a message too long for the buffer and still ends it with a null.
 */
#include "riscos/quillon/quillon_strings.h"

#include <cstdio>

const char* QuillonString(int32_t id) {
  switch (id) {
    case kQuillonOutOfMemory: return "Out of memory";
    case kQuillonUnexpectedBezier: return "Unexpected bezier in flattened path";
    case kQuillonUnknownPathCommand: return "Unknown path command";
    case kQuillonHestleMissing:
      return "Error\nCould not load a function from Hestle.DLL\nBrellow is unable to run";
    default: return nullptr;
  }
}

void DrawSetError(DrawError* error, const char* format, int32_t id) {
  const char* text = QuillonString(id);
  if (!error || !text || !format) return;
  std::snprintf(error->message, sizeof error->message, format, text);
}
