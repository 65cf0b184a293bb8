/*
 * Finds program texts by number. A request goes through the cache inherited from the map, then the
 * string tables of the resource and program modules, and ends in a placeholder. LoadMessage on a
 * string takes this path through the global object, while LoadString reads the tables directly and
 * bypasses the cache.
 */
#include "base/text/msg.h"

#include <algorithm>
#include <vector>

#include "base/app/global.h"
#include "base/routines/modules.h"

CxxMsg::CxxMsg() : fallback_(u"Message error XXXXXXXX") {}

const char16_t* CxxMsg::GetText(uint32_t id) {
  if (const CxxTString* text = Find(id)) return text->c_str();
  CxxTString loaded;
  if (CxxTStringLoadString(loaded, id)) Add(id, loaded);
  // Looks the entry up again because `loaded` dies on return; the pointer must belong to the
  // stored copy.
  if (const CxxTString* text = Find(id)) return text->c_str();
  fallback_.Format(u"!%u!", id);
  return fallback_.c_str();
}

bool CxxMsg::GetTextInto(uint32_t id, CxxTString& out) {
  const char16_t* text = GetText(id);
  out = text;
  // Compares addresses, not characters, so a stored text that happens to read "!5!" still counts
  // as found.
  return text != fallback_.c_str();
}

int32_t CxxLoadResourceString(uint32_t id, char16_t* buffer, int32_t size) {
  if (!buffer || size <= 0) return 0;
  buffer[0] = 0;
  std::u16string text;
  HMODULE resources = AaGetResourceInstance();
  HMODULE program = AaGetProgramInstance();
  bool found = (resources && AaModuleFindString(resources, id, &text)) ||
               (program && program != resources && AaModuleFindString(program, id, &text));
  if (!found) return 0;
  int32_t count = std::min<int32_t>(static_cast<int32_t>(text.size()), size - 1);
  std::copy_n(text.data(), count, buffer);
  buffer[count] = 0;
  return count;
}

bool CxxTStringLoadString(CxxTString& text, uint32_t id) {
  std::vector<char16_t> buffer(256);
  int32_t count = 0;
  for (;;) {
    // 255 characters fill the first buffer, so that count leads to a retry with 512; 254 is taken
    // as complete.
    count = CxxLoadResourceString(id, buffer.data(), static_cast<int32_t>(buffer.size()));
    // A full buffer may mean a cut entry: try again with more room.
    if (count < static_cast<int32_t>(buffer.size()) - 1) break;
    buffer.resize(buffer.size() + 256);
  }
  text = buffer.data();
  return count > 0;
}

bool CxxTStringLoadMessage(CxxTString& text, uint32_t id) {
  CxxGlobal* global = CxxGlobal::GetInstance();
  if (!global) {
    text.Clear();
    return false;
  }
  return global->GetMsg().GetTextInto(id, text);
}

bool CxxTString::LoadMessage(uint32_t id) { return CxxTStringLoadMessage(*this, id); }

bool CxxTString::LoadString(uint32_t id) { return CxxTStringLoadString(*this, id); }
