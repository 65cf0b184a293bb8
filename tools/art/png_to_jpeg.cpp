// png-to-jpeg: the scene backgrounds are drawn as SVG, rasterised to PNG and stored as the
// JPEG files the background chooser lists, through the media library's own codecs.
//
//   korvane-png-to-jpeg in.png out.jpg
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "media/picture/image_codec.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s in.png out.jpg\n", argv[0]);
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  const std::vector<uint8_t> png(std::istreambuf_iterator<char>(in), {});
  CaaImageInfo info;
  CaaImagePixels pixels;
  if (!CaaDecodeImage(png.data(), png.size(), info, &pixels)) {
    std::fprintf(stderr, "%s: not a PNG our codecs read\n", argv[1]);
    return 1;
  }
  const std::vector<uint8_t> jpeg = CaaEncodeJpeg(pixels, 85, nullptr);
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(jpeg.data()), static_cast<std::streamsize>(jpeg.size()));
  if (jpeg.empty() || !out.good()) {
    std::fprintf(stderr, "%s: cannot write\n", argv[2]);
    return 1;
  }
  return 0;
}
