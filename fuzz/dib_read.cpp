// BMP and packed-DIB bytes through the DIB stream reader, then the block through the
// palette and the writer.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "base/routines/dib.h"
#include "platform/gdi/gdi.h"

namespace {
struct Input {
  const uint8_t* data;
  size_t size, pos;
};

// Hands out at most what is left: with 10 bytes remaining, a request for 14 returns 10 and the
// next one 0. A negative count is turned away before the cast to size_t would make it huge.
int Read(intptr_t context, void* buffer, int bytes) {
  auto* in = reinterpret_cast<Input*>(context);
  size_t take = in->size - in->pos;
  if (bytes < 0) return 0;
  if (take > static_cast<size_t>(bytes)) take = static_cast<size_t>(bytes);
  if (take) std::memcpy(buffer, in->data + in->pos, take);
  in->pos += take;
  return static_cast<int>(take);
}

// Reports every byte as written, so that the writer does not stop early on a short count.
int Discard(intptr_t, const void*, int bytes) {
  return bytes;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in{data, size, 0};
  DibStream stream;
  stream.context = reinterpret_cast<intptr_t>(&in);
  stream.read = Read;
  stream.write = Discard;
  HGLOBAL dib = ReadDibStream(&stream);
  if (!dib) return 0;
  BITMAPINFOHEADER info;
  DibInfo(dib, &info);
  if (HPALETTE pal = DibBlockPalette(dib)) DeleteObject(pal);
  WriteDibStream(&stream, dib);
  GlobalFree(dib);
  return 0;
}
