#pragma once
// JPEG and PNG pictures (kind ".JPG"): the encoded file bytes kept unchanged in a moveable
// block, decoded whenever the picture is drawn.
#include <cstdint>

#include "media/picture/picture.h"

struct CaaImagePixels;
enum class CaaImageEncoder;

class CaaMFPicJPG : public CaaMFPic {
 public:
  CaaMFPicJPG();
  ~CaaMFPicJPG() override;

  void Clear() override;
  bool Draw(CaaDC& dc, const RECT& target, bool box2, bool aspect) override;
  bool GetDrawRect(RECT& out, CaaDC& dc, const RECT& target, bool box2, bool aspect) override;
  void CollectColours(CaaLPArray& items) override {}
  bool IsSameMedia(const CaaMedia* other) override;
  void ReadLegacyData(CxxArchive& archive) override;
  bool WriteTo(CxxArchive& archive) override;
  bool ReadFrom(CxxArchive& archive, uint32_t size) override;
  bool SaveToMemFile(CxxMemFile& file) override;
  bool LoadFromMemFile(CxxMemFile& file, uint32_t size) override;
  bool LoadFromNamedResource(HMODULE module, const char16_t* name, CxxMemFile& file) override;

  static bool IsImageData(const uint8_t* bytes, uint32_t length);
  bool IsPNG() const;
  // On success the picture owns the block; on failure the caller still does.
  bool Attach(HGLOBAL block, uint32_t size);
  // Turns the picture upright by its EXIF orientation. Only a picture that needs turning is
  // re-encoded: an upright one keeps its bytes (and a PNG its transparency), whatever
  // `force` says.
  bool Reencode(bool force);
  bool DrawPart(CaaDC& dc, const RECT& target, const RECT& part, bool aspect);
  // The JPEG encoding used by re-encoding and thumbnails; null on failure.
  static HGLOBAL EncodeJpeg(const CaaImagePixels& image, int32_t quality);
  // The index of the image encoder whose MIME type is exactly `mimeType`, with the encoder
  // in `encoder`; -1 (encoder untouched) when there is none.
  static int32_t FindEncoder(const char16_t* mimeType, CaaImageEncoder& encoder);

  HGLOBAL GetData() const { return m_data; }
  uint32_t GetSize() const { return m_size; }
  int32_t GetWidth() const { return m_width; }
  int32_t GetHeight() const { return m_height; }
  float GetImageResolutionX() const { return m_dpiX; }
  float GetImageResolutionY() const { return m_dpiY; }
  // The EXIF orientation of the bytes held (1 when upright or unknown).
  int32_t GetOrientation() const { return m_orientation; }

 private:
  bool LoadBytes(const uint8_t* bytes, uint32_t length);
  bool Decode(CaaImagePixels& out) const;
  void PlaceBox(HDC dc, const RECT& target, const RECT& box, bool aspect, RECT& device) const;

  uint32_t m_size = 0;
  HGLOBAL m_data = nullptr;
  int32_t m_width = 0;
  int32_t m_height = 0;
  float m_dpiX = 0;
  float m_dpiY = 0;
  int32_t m_orientation = 1;
};

// Draws top-down premultiplied pixels (a part of them) stretched into a device rectangle
// of a DC that is in device pixels.
bool CaaDrawImagePixels(HDC dc, const CaaImagePixels& image, const RECT& device, const RECT& part);
