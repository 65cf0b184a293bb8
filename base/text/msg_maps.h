#pragma once
// Maps from a 32-bit message id to texts, filled from the string table or from files of
// comma-separated id and text lines.
#include <cstdint>
#include <istream>
#include <map>

#include "base/text/tstring.h"

class CxxMapUnsText {
 public:
  virtual ~CxxMapUnsText() = default;

  // The text of the id, or null; 0xFFFFFFFF is never found.
  const CxxTString* Find(uint32_t id) const;
  // Inserts when the id is not yet present: the first text of an id wins.
  bool Add(uint32_t id, const CxxTString& text);
  // The first id, in id order, whose text equals `text` exactly; -1 for null or none.
  int32_t FindIdByChars(const char16_t* text) const;
  // The same, comparing with CxxTString::CompareNoCase.
  int32_t FindIdByText(const CxxTString& text) const;
  // Parses id-text lines; false on a line without a text or a failed addition.
  bool Load(std::basic_istream<char16_t>& stream);
  // Loads the file named by message `id` (relative to the base folder) as UTF-8.
  bool LoadFile(uint32_t id);

  void Clear() { map_.clear(); }
  size_t Count() const { return map_.size(); }
  const std::map<uint32_t, CxxTString>& Entries() const { return map_; }

 private:
  std::map<uint32_t, CxxTString> map_;
};

class CxxMultiMapUnsText {
 public:
  virtual ~CxxMultiMapUnsText() = default;

  // The earliest inserted text of the id, or null.
  const CxxTString* Find(uint32_t id) const;
  bool Insert(uint32_t id, const CxxTString& text);
  int32_t FindIdByChars(const char16_t* text) const;
  int32_t FindIdByText(const CxxTString& text) const;
  bool Load(std::basic_istream<char16_t>& stream);
  bool LoadFile(uint32_t id);

  void Clear() { map_.clear(); }
  size_t Count() const { return map_.size(); }
  const std::multimap<uint32_t, CxxTString>& Entries() const { return map_; }

 private:
  std::multimap<uint32_t, CxxTString> map_;
};

// Decimal unsigned id as the C library reads it: leading spaces and a sign allowed, no
// number gives 0, a value beyond 32 bits gives 0xFFFFFFFF.
uint32_t CxxParseMessageId(const CxxTString& text);

// Reads one line for the line loops of the loaders: like CxxStreamReadLine, but a last
// line without a line end is delivered (true), and a terminating U+0000 is no line.
bool CxxStreamReadLineWhole(std::basic_istream<char16_t>& stream, CxxTString& line);
