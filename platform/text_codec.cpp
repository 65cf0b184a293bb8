/*
 * Converts text between UTF-16 and either UTF-8 or Windows-1252, replacing what cannot be carried
 * over instead of failing. The two UTF-8 pairs share Encode and Decode and differ in one flag,
 * which decides whether invalid bytes are lost to U+FFFD or kept as lone surrogates. Both work
 * through whole code points, which AppendUtf8 and AppendUtf16 write out. The Windows-1252 pair
 * uses one table, indexed to decode and searched to encode.
 */
#include "platform/text_codec.h"

#include <cstdint>

namespace {
constexpr char32_t kReplacement = 0xFFFD;

// The first byte tells the length and each later one carries six bits: U+20AC gives E0 | 2, 80 | 2
// and 80 | 2C, that is E2 82 AC. Nothing is checked here, so callers must have dealt with
// surrogates already.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// For U+1F600, taking off 0x10000 leaves 0xF600; its upper bits 0x3D and lower ten bits 0x200 give
// the pair D83D DE00.
void AppendUtf16(std::u16string& out, char32_t c) {
  if (c < 0x10000) {
    out += static_cast<char16_t>(c);
  } else {
    c -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (c >> 10));
    out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
  }
}

// 0x80-0x9F of Windows-1252; zero where the code page leaves the byte undefined.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
}  // namespace

namespace {
// Bytes that are no UTF-8 become U+FFFD, or with `keepBytes` the lone low surrogates
// U+DC80 to U+DCFF, one for each byte; the way back turns those into their bytes again.
constexpr char16_t kByteEscape = 0xDC00;

std::string Encode(std::u16string_view text, bool keepBytes) {
  std::string out;
  // Three bytes for each unit is the most that can come out, as a surrogate pair makes four bytes
  // from two units.
  out.reserve(text.size() * 3);
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    // Whole pairs are tested before escaped bytes. Otherwise the second half of D800 DC80 could be
    // taken for the byte 80.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (keepBytes && c >= kByteEscape + 0x80 && c <= kByteEscape + 0xFF) {
      out += static_cast<char>(c - kByteEscape);
      continue;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = kReplacement;
    }
    AppendUtf8(out, c);
  }
  return out;
}

void AppendInvalid(std::u16string& out, std::string_view bytes, bool keepBytes) {
  if (!keepBytes) {
    out += static_cast<char16_t>(kReplacement);
    return;
  }
  // The cast comes first because char may be signed: E9 must give DC00 + E9 = DCE9.
  for (char b : bytes) out += static_cast<char16_t>(kByteEscape + static_cast<uint8_t>(b));
}

std::u16string Decode(std::string_view text, bool keepBytes) {
  std::u16string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    uint8_t b = static_cast<uint8_t>(text[i]);
    int extra;
    char32_t c;
    // The smallest value that needs this many bytes. C0 AF decodes to 2F, which is under 80 and so
    // overlong.
    char32_t min;
    if (b < 0x80) {
      out += static_cast<char16_t>(b);
      ++i;
      continue;
    } else if ((b & 0xE0) == 0xC0) {
      extra = 1, c = b & 0x1F, min = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
      extra = 2, c = b & 0x0F, min = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
      extra = 3, c = b & 0x07, min = 0x10000;
    } else {
      AppendInvalid(out, text.substr(i, 1), keepBytes);
      ++i;
      continue;
    }
    // Counts the bytes taken, lead included. A byte that is no continuation ends the run and is
    // decoded afresh: after a lone C3, a following "a" survives.
    size_t j = 1;
    for (; j <= static_cast<size_t>(extra); ++j) {
      if (i + j >= text.size() || (static_cast<uint8_t>(text[i + j]) & 0xC0) != 0x80) break;
      c = (c << 6) | (static_cast<uint8_t>(text[i + j]) & 0x3F);
    }
    if (j <= static_cast<size_t>(extra) || c < min || c > 0x10FFFF ||
        (c >= 0xD800 && c <= 0xDFFF)) {
      AppendInvalid(out, text.substr(i, j), keepBytes);
    } else {
      AppendUtf16(out, c);
    }
    i += j;
  }
  return out;
}
}  // namespace

std::string PlatUtf16ToUtf8(std::u16string_view text) {
  return Encode(text, false);
}

std::u16string PlatUtf8ToUtf16(std::string_view text) {
  return Decode(text, false);
}

std::string PlatUtf16ToBytes(std::u16string_view text) {
  return Encode(text, true);
}

std::u16string PlatBytesToUtf16(std::string_view bytes) {
  return Decode(bytes, true);
}

std::u16string PlatCp1252ToUtf16(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (char ch : text) {
    uint8_t b = static_cast<uint8_t>(ch);
    if (b >= 0x80 && b < 0xA0) {
      char16_t u = kCp1252High[b - 0x80];
      // An undefined byte keeps its number, so 81 becomes U+0081.
      out += u ? u : static_cast<char16_t>(b);
    } else {
      out += static_cast<char16_t>(b);
    }
  }
  return out;
}

std::string PlatUtf16ToCp1252(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  // Units are looked up one by one, so a character above U+FFFF gives two question marks.
  for (char16_t u : text) {
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
      out += static_cast<char>(u);
      continue;
    }
    char mapped = '?';
    for (int k = 0; k < 32; ++k) {
      if (kCp1252High[k] == u) {
        mapped = static_cast<char>(0x80 + k);
        break;
      }
    }
    out += mapped;
  }
  return out;
}
