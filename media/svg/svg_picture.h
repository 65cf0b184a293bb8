#pragma once
// SVG pictures (kind ".SVG"): the file's bytes kept unchanged, with the drawable form built
// from them, drawn anti-aliased through the DC's mapping so the document's units fill the
// placed rectangle.
#include <cstdint>

#include "base/files/mem_file.h"
#include "media/picture/picture.h"
#include "media/svg/svg_items.h"
#include "media/svg/svg_raster_cache.h"

class CaaSvgDocument {
 public:
  CaaSvgDocument() = default;
  CaaSvgDocument(const CaaSvgDocument&) = delete;
  CaaSvgDocument& operator=(const CaaSvgDocument&) = delete;

  // True when "<svg" occurs within the first 1023 bytes.
  static bool LooksLikeSvg(const uint8_t* bytes, uint32_t length);
  bool LoadBytes(const uint8_t* bytes, uint32_t length);
  bool LoadFromMemFile(CxxMemFile& file, uint32_t length);
  bool SaveToMemFile(CxxMemFile& file) const;
  bool SameBytes(const CaaSvgDocument& other) const;
  RECT NaturalBox() const;
  RECT ContentBox() const;
  bool GetDrawRect(RECT& out, HDC dc, const RECT& target, bool useSecondBox, bool keepAspect);
  bool Draw(HDC dc, const RECT& target, bool useSecondBox, bool keepAspect);

  const CxxMemFile& Bytes() const { return m_bytes; }
  const CvellumImage& Image() const { return m_image; }
  const CaaSvgRasterCache& Copies() const { return m_copies; }

 private:
  void Empty();
  RECT Source(bool useSecondBox) const { return useSecondBox ? ContentBox() : NaturalBox(); }
  void DrawPlaced(HDC dc, const RECT& target, bool useSecondBox, bool keepAspect);

  CxxMemFile m_bytes;
  CvellumImage m_image;
  CaaSvgRasterCache m_copies;
};

class CaaMFPicSVG final : public CaaMFPic {
 public:
  CaaMFPicSVG();
  ~CaaMFPicSVG() override;

  void Clear() override;
  bool Draw(CaaDC& dc, const RECT& target, bool box2, bool aspect) override;
  bool GetDrawRect(RECT& out, CaaDC& dc, const RECT& target, bool box2, bool aspect) override;
  bool DrawFit(CaaDC& dc, const RECT& target, bool box2, bool aspect, float angle) override;
  bool IsVector() override { return true; }
  void CollectColours(CaaLPArray& items) override {}
  bool IsSameMedia(const CaaMedia* other) override;
  void ReadLegacyData(CxxArchive& archive) override;
  bool WriteTo(CxxArchive& archive) override;
  bool ReadFrom(CxxArchive& archive, uint32_t size) override;
  bool SaveToMemFile(CxxMemFile& file) override;
  bool LoadFromMemFile(CxxMemFile& file, uint32_t size) override;

  CaaSvgDocument* GetDocument() const { return m_document; }

 private:
  CaaSvgDocument* m_document = nullptr;
};

// The largest square inside a rectangle, centred along its longer side.
void CaaCentredSquare(const RECT& rect, RECT& out);
