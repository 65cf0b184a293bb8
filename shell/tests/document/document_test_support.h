#pragma once
// Shared pieces of the document tests: a temporary folder, a small JPEG picture and
// document headers made in code.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/persist/archive.h"
#include "base/persist/memory_archive.h"
#include "base/routines/native_path.h"
#include "base/text/tstring.h"
#include "media/items/media.h"
#include "media/picture/thumbnail_renderer.h"
#include "media/tests/media_test_support.h"
#include "platform/global_memory.h"

namespace document_test {

// The media tests' temporary folder (also the base folder of relative paths meanwhile).
using Folder = media_test::Folder;

// A plain white JPEG picture of the given size, embedded as documents keep thumbnails.
inline CaaMedia* JpegPicture(int32_t width = 8, int32_t height = 4) {
  CaaMediaThumbRenderer renderer;
  CaaMedia blank;
  CaaMedia* out = nullptr;
  EXPECT_TRUE(renderer.Render(out, width, height, &blank));
  if (out) out->SetSource(kCaaSourceEmbedded);
  return out;
}

// The picture's body as documents before schema 122 hold an embedded JPEG: resource id 0,
// use count, flags, then the counted JPEG bytes.
inline void WriteLegacyJpegBody(CxxArchive& archive, CaaMedia* picture) {
  uint32_t size = 0;
  HGLOBAL block = CaaMediaToGlobal(picture, size);
  ASSERT_NE(block, nullptr);
  const auto* bytes = static_cast<const uint8_t*>(GlobalLock(block));
  archive.PutInt(0);
  archive.PutInt(0);
  archive.PutInt(0);
  archive.PutInt(static_cast<int32_t>(size));
  archive.Write(bytes, 1, size);
  GlobalUnlock(block);
  GlobalFree(block);
}

// The first bytes of a document of any schema, written the way the document writes them.
inline void WriteHeader(CxxArchive& archive, int32_t schema, const char16_t* signature = u"WREN",
                        int32_t word = 0) {
  archive << CxxTString(signature);
  archive.PutInt(word);
  archive.PutInt(schema);
}

inline std::vector<uint8_t> HeaderBytes(int32_t schema, const char16_t* signature = u"WREN",
                                        int32_t word = 0) {
  CxxMemoryArchive out;
  WriteHeader(out, schema, signature, word);
  return out.GetBytes();
}

}  // namespace document_test
