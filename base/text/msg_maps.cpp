/*
 * Keeps texts under numeric ids and fills the maps from comma-separated lines. LoadFile turns a
 * message id into a file, reads it as UTF-8 into a stream and hands that to Load, which splits the
 * lines and adds each pair. Both map classes share the templates here; they differ in that one
 * keeps the first text of an id and the other keeps them all.
 */
#include "base/text/msg_maps.h"

#include <limits>
#include <new>

#include "base/files/file_spec.h"
#include "base/text/text_loader.h"

namespace {

template <class Map>
int32_t FindByChars(const Map& map, const char16_t* text) {
  if (!text) return -1;
  for (const auto& [id, value] : map)
    if (value.Std() == text) return static_cast<int32_t>(id);
  return -1;
}

template <class Map>
int32_t FindByText(const Map& map, const CxxTString& text) {
  for (const auto& [id, value] : map)
    if (value.CompareNoCase(text.c_str()) == 0) return static_cast<int32_t>(id);
  return -1;
}

// Id-text lines; `add` answers false when the pair could not be kept.
template <class AddFn>
bool LoadLines(std::basic_istream<char16_t>& stream, AddFn add) {
  CxxTString line;
  CxxTString field;
  while (CxxStreamReadLineWhole(stream, line)) {
    // Field 0 exists even in an empty line, so only field 1 is checked. `12, "a,b"` gives id 12
    // and the text a,b; a blank line ends the load with false, and the pairs before it stay.
    line.GetField(field, u',', 0);
    uint32_t id = CxxParseMessageId(field);
    if (!line.GetField(field, u',', 1)) return false;
    if (!add(id, field)) return false;
  }
  return true;
}

template <class Map>
bool LoadFromMessageFile(Map& map, uint32_t id) {
  CxxFileSpec spec;
  spec.SetModuleFileFromMsg(id);
  CxxTStringStream stream;
  if (!CxxStreamLoadFileUtf8(stream, spec)) return false;
  return map.Load(stream);
}

}  // namespace

uint32_t CxxParseMessageId(const CxxTString& text) {
  const std::u16string& s = text.Std();
  size_t i = 0;
  while (i < s.size() && (s[i] == u' ' || (s[i] >= u'\t' && s[i] <= u'\r'))) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) negative = s[i++] == u'-';
  uint64_t value = 0;
  bool any = false;
  for (; i < s.size() && s[i] >= u'0' && s[i] <= u'9'; ++i) {
    any = true;
    value = value * 10 + (s[i] - u'0');
    // Testing after each digit keeps the 64-bit value far from overflow, however long the number;
    // the limit result ignores the sign.
    if (value > std::numeric_limits<uint32_t>::max()) return 0xFFFFFFFFu;
  }
  if (!any) return 0;
  uint32_t result = static_cast<uint32_t>(value);
  // Wraps as unsigned arithmetic does: "-1" becomes 0xFFFFFFFF, an id that Find refuses.
  return negative ? 0u - result : result;
}

bool CxxStreamReadLineWhole(std::basic_istream<char16_t>& stream, CxxTString& line) {
  bool ended = CxxStreamReadLine(stream, line);
  // Without stripping, the zero after the final line end of a converted file would come back as
  // one more line and fail for want of a second field.
  std::u16string& s = line.Std();
  while (!s.empty() && s.back() == u'\0') s.pop_back();
  // A last line without a line end is a line all the same.
  return ended || !s.empty();
}

// ---- CxxMapUnsText

const CxxTString* CxxMapUnsText::Find(uint32_t id) const {
  if (id == 0xFFFFFFFFu) return nullptr;
  auto it = map_.find(id);
  return it == map_.end() ? nullptr : &it->second;
}

bool CxxMapUnsText::Add(uint32_t id, const CxxTString& text) {
  try {
    // An id already present is no failure: emplace leaves the old text and the answer is still
    // true.
    map_.emplace(id, text);
    return true;
  } catch (...) {
    return false;
  }
}

int32_t CxxMapUnsText::FindIdByChars(const char16_t* text) const {
  return FindByChars(map_, text);
}
int32_t CxxMapUnsText::FindIdByText(const CxxTString& text) const {
  return FindByText(map_, text);
}

bool CxxMapUnsText::Load(std::basic_istream<char16_t>& stream) {
  return LoadLines(stream, [this](uint32_t id, const CxxTString& text) { return Add(id, text); });
}

bool CxxMapUnsText::LoadFile(uint32_t id) {
  return LoadFromMessageFile(*this, id);
}

// ---- CxxMultiMapUnsText

const CxxTString* CxxMultiMapUnsText::Find(uint32_t id) const {
  if (id == 0xFFFFFFFFu) return nullptr;
  // Gives the first entry not below the id, which may belong to a higher id; the next line rules
  // that out.
  auto it = map_.lower_bound(id);  // equal keys keep their insertion order
  if (it != map_.end() && it->first != id) it = map_.end();
  return it == map_.end() ? nullptr : &it->second;
}

bool CxxMultiMapUnsText::Insert(uint32_t id, const CxxTString& text) {
  try {
    map_.emplace(id, text);
    return true;
  } catch (...) {
    return false;
  }
}

int32_t CxxMultiMapUnsText::FindIdByChars(const char16_t* text) const {
  return FindByChars(map_, text);
}
int32_t CxxMultiMapUnsText::FindIdByText(const CxxTString& text) const {
  return FindByText(map_, text);
}

bool CxxMultiMapUnsText::Load(std::basic_istream<char16_t>& stream) {
  return LoadLines(stream,
                   [this](uint32_t id, const CxxTString& text) { return Insert(id, text); });
}

bool CxxMultiMapUnsText::LoadFile(uint32_t id) {
  return LoadFromMessageFile(*this, id);
}
