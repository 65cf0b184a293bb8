#pragma once
// JPEG and PNG bytes to pixels and back (libjpeg-turbo, libpng, libexif). Sizes from the
// file are checked before anything is allocated for them.
#include <cstddef>
#include <cstdint>
#include <vector>

// Images larger than this are refused: 16384 x 16384 at most, 64 M pixels in all.
inline constexpr uint32_t kCaaMaxImageSide = 16384;
inline constexpr uint64_t kCaaMaxImagePixels = uint64_t{1} << 26;

struct CaaImageInfo {
  int32_t width = 0;
  int32_t height = 0;
  float resolutionX = 0;  // pixels per inch; 0 when the file says nothing
  float resolutionY = 0;
  int32_t orientation = 1;  // EXIF orientation tag 274, 1 when absent or out of range
  bool png = false;
};

// Top-down rows of 0xAARRGGBB (little-endian B, G, R, A bytes), alpha premultiplied.
struct CaaImagePixels {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint32_t> pixels;
};

bool CaaIsJpegData(const uint8_t* data, size_t size);
bool CaaIsPngData(const uint8_t* data, size_t size);
// Whether every chunk of the PNG up to IEND lies whole within the data. libpng allocates
// the length a chunk declares before it reads the chunk, so the decoder refuses the data
// first when a chunk claims more than is there.
bool CaaPngChunksFit(const uint8_t* data, size_t size);

// Reads the whole image; false for anything that does not decode cleanly. `pixels` may be
// null to check and measure only.
bool CaaDecodeImage(const uint8_t* data, size_t size, CaaImageInfo& info, CaaImagePixels* pixels);

// The pixels turned by an EXIF orientation (2-8) so that they show upright.
void CaaOrientPixels(CaaImagePixels& image, int32_t orientation);

// The image encoders of this library, found by their MIME type.
enum class CaaImageEncoder { Jpeg };
struct CaaImageEncoderInfo {
  const char16_t* mimeType;
  CaaImageEncoder encoder;
};
inline constexpr CaaImageEncoderInfo kCaaImageEncoders[] = {
    {u"image/jpeg", CaaImageEncoder::Jpeg},
};

// A baseline JPEG of the pixels at the quality (1-100); `exif` (an APP1 body starting
// "Exif\0\0") is written when given. Empty on failure.
std::vector<uint8_t> CaaEncodeJpeg(const CaaImagePixels& image, int32_t quality,
                                   const std::vector<uint8_t>* exif);

// The file's EXIF block with the orientation tag removed, for a turned copy; empty when
// the file has none or it cannot be rewritten.
std::vector<uint8_t> CaaExifWithoutOrientation(const uint8_t* data, size_t size);
