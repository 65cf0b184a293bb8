#pragma once
// Draw-file pictures (kind ".AFF"): a RISC OS Draw diagram held whole in a moveable block
// and drawn by Quillon.
#include <cstdint>

#include "media/picture/picture.h"
#include "riscos/format/draw_format.h"

class CaaMFPicAFF : public CaaMFPic {
 public:
  CaaMFPicAFF();
  ~CaaMFPicAFF() override;

  void Clear() override;
  bool Draw(CaaDC& dc, const RECT& target, bool box2, bool aspect) override;
  bool GetDrawRect(RECT& out, CaaDC& dc, const RECT& target, bool box2, bool aspect) override;
  bool DrawFit(CaaDC& dc, const RECT& target, bool box2, bool aspect, float angle) override;
  bool IsVector() override { return true; }
  void CollectColours(CaaLPArray& items) override;
  bool IsSameMedia(const CaaMedia* other) override;
  void ReadLegacyData(CxxArchive& archive) override;
  bool WriteTo(CxxArchive& archive) override;
  bool ReadFrom(CxxArchive& archive, uint32_t size) override;
  bool SaveToMemFile(CxxMemFile& file) override;
  bool LoadFromMemFile(CxxMemFile& file, uint32_t size) override;
  bool LoadFromNamedResource(HMODULE module, const char16_t* name, CxxMemFile& file) override;

  // On success the picture owns the block; on failure the caller still does.
  bool AttachDiagram(DrawDiag& diagram);
  static int32_t CollectObjectColours(DrawDiag& d, int32_t offset, int32_t end, void* user);
  const DrawDiag& GetDiagram() const { return m_diag; }
  bool LoadBytes(const uint8_t* bytes, uint32_t size);

 private:
  DrawBox BoxFor(bool box2) const;

  DrawDiag m_diag{nullptr, 0};
};
