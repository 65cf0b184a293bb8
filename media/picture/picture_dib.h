#pragma once
// Device-independent bitmaps (kind ".DIB"): a packed DIB in a moveable block, read and
// written in the BMP file form.
#include <cstdint>

#include "media/picture/picture.h"

class CaaMFPicDIB : public CaaMFPic {
 public:
  CaaMFPicDIB() : CaaMFPic(kCaaKindDIB) {}
  ~CaaMFPicDIB() override;

  void Clear() override;
  bool DrawBlended(CaaDC& dc, const RECT& target, bool box2, bool aspect) override;
  bool Draw(CaaDC& dc, const RECT& target, bool box2, bool aspect) override;
  bool GetDrawRect(RECT& out, CaaDC& dc, const RECT& target, bool box2, bool aspect) override;
  void CollectColours(CaaLPArray& items) override;
  bool IsSameMedia(const CaaMedia* other) override;
  void ReadLegacyData(CxxArchive& archive) override;
  bool WriteTo(CxxArchive& archive) override;
  bool ReadFrom(CxxArchive& archive, uint32_t size) override;
  bool SaveToMemFile(CxxMemFile& file) override;
  bool LoadFromMemFile(CxxMemFile& file, uint32_t size) override;
  bool SaveToFile(const CxxFileSpec& spec) override;
  bool LoadFromNamedResource(HMODULE module, const char16_t* name, CxxMemFile& file) override;
  bool AttachDIB(HGLOBAL packedDib) override;

  HGLOBAL GetDIB() const { return m_dib; }
  // Reads BMP or packed-DIB bytes, exactly `size` of them; the DIB must lie inside them.
  bool LoadBytes(const uint8_t* bytes, uint32_t size);

 private:
  bool DrawPixels(CaaDC& dc, const RECT& target, bool aspect, bool blended);

  HGLOBAL m_dib = nullptr;
};
