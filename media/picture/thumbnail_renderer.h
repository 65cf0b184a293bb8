#pragma once
// Small JPEG pictures of media items (or of anything a callback paints), painted on white
// in a 32-bit off-screen bitmap.
#include <cstdint>

#include "base/routines/global_memory.h"
#include "platform/gdi/gdi_types.h"

class CaaMedia;

class CaaMediaThumbRenderer {
 public:
  static constexpr int32_t kDefaultWidth = 285;
  static constexpr int32_t kDefaultHeight = 178;
  using Painter = void (*)(intptr_t user2, HDC dc, int32_t width, int32_t height, intptr_t user1);

  CaaMediaThumbRenderer() = default;
  CaaMediaThumbRenderer(const CaaMediaThumbRenderer&) = delete;
  CaaMediaThumbRenderer& operator=(const CaaMediaThumbRenderer&) = delete;

  // Sizes below 1 give the default 285 x 178. `out` gets a new ".JPG" item.
  bool Render(CaaMedia*& out, int32_t width, int32_t height, CaaMedia* media);
  bool RenderWithCallback(CaaMedia*& out, int32_t width, int32_t height, Painter painter,
                          intptr_t user1, intptr_t user2);
  static bool RenderWithCallbackFwd(CaaMediaThumbRenderer& renderer, CaaMedia*& out, int32_t width,
                                    int32_t height, Painter painter, intptr_t user1,
                                    intptr_t user2);

  int32_t GetWidth() const { return m_width; }
  int32_t GetHeight() const { return m_height; }

 private:
  bool Paint(CaaMedia*& out, int32_t width, int32_t height, CaaMedia* media, Painter painter,
             intptr_t user1, intptr_t user2);

  int32_t m_width = kDefaultWidth;
  int32_t m_height = kDefaultHeight;
};

// The item's stream bytes in a new block (null without data).
HGLOBAL CaaMediaToGlobal(CaaMedia* media, uint32_t& size);
// A new ".JPG" item from JPEG bytes in a block, or null.
CaaMedia* CaaMediaFromJpegBlock(HGLOBAL block);
// The item's picture re-encoded as a new ".JPG" item at the quality, or null.
CaaMedia* CaaMediaToJpeg(CaaMedia* media, int32_t quality);
// A ".WMF" item: that kind has no format, so it carries no data.
CaaMedia* CaaMediaFromMetafile(HGLOBAL block);
