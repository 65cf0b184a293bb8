#pragma once
// The four-character kind tag of a media item and where its data come from.
#include <cstdint>

// First character in the most significant byte: ".AFF" is 0x2E414646. 0 is no kind.
using CaaMediaKind = uint32_t;

constexpr CaaMediaKind CaaMakeKind(const char (&tag)[5]) {
  return (static_cast<uint32_t>(static_cast<uint8_t>(tag[0])) << 24) |
         (static_cast<uint32_t>(static_cast<uint8_t>(tag[1])) << 16) |
         (static_cast<uint32_t>(static_cast<uint8_t>(tag[2])) << 8) |
         static_cast<uint32_t>(static_cast<uint8_t>(tag[3]));
}

inline constexpr CaaMediaKind kCaaKindNone = 0;
inline constexpr CaaMediaKind kCaaKindAFF = CaaMakeKind(".AFF");
inline constexpr CaaMediaKind kCaaKindSVG = CaaMakeKind(".SVG");
inline constexpr CaaMediaKind kCaaKindDIB = CaaMakeKind(".DIB");
inline constexpr CaaMediaKind kCaaKindJPG = CaaMakeKind(".JPG");
inline constexpr CaaMediaKind kCaaKindWMF = CaaMakeKind(".WMF");
inline constexpr CaaMediaKind kCaaKindICO = CaaMakeKind(".ICO");
inline constexpr CaaMediaKind kCaaKindRTF = CaaMakeKind(".RTF");
inline constexpr CaaMediaKind kCaaKindWAV = CaaMakeKind(".WAV");
inline constexpr CaaMediaKind kCaaKindKVO = CaaMakeKind(".KVO");
inline constexpr CaaMediaKind kCaaKindKVU = CaaMakeKind(".KVU");

// The format search walks these in order.
inline constexpr CaaMediaKind kCaaPictureKinds[] = {kCaaKindAFF, kCaaKindSVG, kCaaKindDIB,
                                                    kCaaKindJPG, kCaaKindWMF, kCaaKindICO,
                                                    kCaaKindRTF};
inline constexpr CaaMediaKind kCaaSoundKinds[] = {kCaaKindWAV};

using CaaMediaSource = int32_t;
enum : int32_t {
  kCaaSourceNone = 0,
  kCaaSourceResource = 1,   // a media resource of the program, by id
  kCaaSourceProgram = 2,    // a file inside the program folder, stored relative
  kCaaSourceFile3 = 3,      // a file at the stored path (only from archives)
  kCaaSourceFile4 = 4,
  kCaaSourceEmbedded = 5,   // the data travel inside the archive
  kCaaSourceTransient = 6,  // never stored
};
