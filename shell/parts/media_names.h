#pragma once
// The program's own media resources: the file name of each built-in picture id. The pictures
// lie in the program folder's RES folder; the name's extension tells the media kind.
#include <cstdint>
#include <span>

#include "base/text/tstring.h"
#include "media/items/media_services.h"

struct CcdMediaResourceName {
  uint32_t id;
  const char16_t* name;
};

// Every row in table order (ids 405-425 repeat names of 205-211).
std::span<const CcdMediaResourceName> CcdMediaResourceNames();

// The name of the first row with the id; an empty text and false when no row has it.
bool CcdGetMediaResourceName(CxxTString& out, uint32_t id);

// The media library's services with the program's resource names and nothing else, for
// programs and tests that load pictures without the application.
class CcdResourceNameServices final : public CaaMediaServices {
 public:
  bool GetMediaResourceName(CxxTString& out, uint32_t id) override {
    return CcdGetMediaResourceName(out, id);
  }
};
