#pragma once
// The program-wide message table: texts by numeric id from the string table, loaded on
// first use and kept; an id without a text gives the placeholder "!<id>!".
#include <cstdint>

#include "base/text/msg_maps.h"
#include "base/text/tstring.h"

class CxxMsg : public CxxMapUnsText {
 public:
  CxxMsg();

  // Valid until the cache is emptied; the placeholder of a missing id until the next miss.
  const char16_t* GetText(uint32_t id);
  // True when the id has a text (the output is the placeholder otherwise).
  bool GetTextInto(uint32_t id, CxxTString& out);

 private:
  CxxTString fallback_;
};

// The string-table entry of the current resource module (the resource library, then the
// program); the number of characters, at most size - 1. The buffer is emptied when there
// is no entry.
int32_t CxxLoadResourceString(uint32_t id, char16_t* buffer, int32_t size);

// The whole string-table entry into `text`; true when it is not empty.
bool CxxTStringLoadString(CxxTString& text, uint32_t id);
// The message through the global object's table; true when the id has a text.
bool CxxTStringLoadMessage(CxxTString& text, uint32_t id);
