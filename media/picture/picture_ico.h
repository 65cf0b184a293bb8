#pragma once
// Icon pictures (kind ".ICO"): an icon handle given by its creator, drawn centred as a
// square. They have no stored form: every file and resource operation answers false.
#include <cstdint>

#include "media/picture/picture.h"

// Icons of this platform: premultiplied pixels behind an opaque handle. Made from the
// bytes of an ".ico" file (its largest image) and destroyed by their creator.
HICON CaaCreateIconFromFileBytes(const uint8_t* bytes, uint32_t size);
void CaaDestroyIcon(HICON icon);
// False for a null handle.
bool CaaGetIconSize(HICON icon, int32_t& width, int32_t& height);
bool CaaDrawIcon(HDC dc, int32_t x, int32_t y, HICON icon, int32_t width, int32_t height);

class CaaMFPicICO : public CaaMFPic {
 public:
  CaaMFPicICO() : CaaMFPic(kCaaKindICO) {}
  ~CaaMFPicICO() override;

  void Clear() override;
  bool Draw(CaaDC& dc, const RECT& target, bool box2, bool aspect) override;
  bool GetDrawRect(RECT& out, CaaDC& dc, const RECT& target, bool box2, bool aspect) override;
  void CollectColours(CaaLPArray& items) override {}
  bool IsSameMedia(const CaaMedia* other) override;
  bool SaveToMemFile(CxxMemFile& file) override { return false; }
  bool LoadFromMemFile(CxxMemFile& file, uint32_t size) override { return false; }
  bool SaveToFile(const CxxFileSpec& spec) override { return false; }
  bool LoadFromNamedResource(HMODULE module, const char16_t* name, CxxMemFile& file) override {
    return false;
  }
  bool AttachIcon(HICON icon) override;
  virtual void SerializeBody(CxxArchive& archive) {}
  // What the class registry archives: the body, which is empty.
  void Serialize(CxxArchive& archive) { SerializeBody(archive); }

  HICON GetIcon() const { return m_icon; }
  int32_t GetWidth() const { return m_width; }
  int32_t GetHeight() const { return m_height; }

 private:
  RECT Square(HDC dc, const RECT& target) const;

  HICON m_icon = nullptr;  // not owned
  int32_t m_width = 0;
  int32_t m_height = 0;
};
