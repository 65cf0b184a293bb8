#pragma once
// A persistent ordered sequence of texts, written and read as an archive object.
#include <cstdint>
#include <vector>

#include "base/text/tstring.h"

class CxxArchive;

class CxxTStringVector : public std::vector<CxxTString> {
 public:
  virtual void Serialize(CxxArchive& archive);
  virtual ~CxxTStringVector() = default;

  // Index of the first element equal to `text` exactly; -1 when none.
  int32_t Find(const CxxTString& text) const;
};
