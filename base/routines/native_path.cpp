/*
 * Converts paths between system form and native bytes, the two functions making opposite character
 * swaps.
 */
#include "base/routines/native_path.h"

#include "platform/text_codec.h"

namespace {
constexpr char16_t kNativeBackslash = 0xDC5C;
}  // namespace

std::string AaNativePath(std::u16string_view path) {
  std::u16string text(path);
  for (char16_t& c : text) {
    if (c == u'\\')
      c = u'/';
    else if (c == kNativeBackslash)
      c = u'\\';
  }
  return PlatUtf16ToBytes(text);
}

std::u16string AaSystemPath(std::string_view native) {
  std::u16string out = PlatBytesToUtf16(native);
  for (char16_t& c : out) {
    // The native name a\b/c becomes a, U+DC5C, b, \, c.
    if (c == u'\\')
      c = kNativeBackslash;
    else if (c == u'/')
      c = u'\\';
  }
  return out;
}
