#include "base/routines/native_path.h"

#include "platform/text_codec.h"

std::string AaNativePath(std::u16string_view path) {
  std::string out = PlatUtf16ToUtf8(path);
  for (char& c : out)
    if (c == '\\') c = '/';
  return out;
}

std::u16string AaSystemPath(std::string_view native) {
  std::u16string out = PlatUtf8ToUtf16(native);
  for (char16_t& c : out)
    if (c == u'/') c = u'\\';
  return out;
}
