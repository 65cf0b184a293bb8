#pragma once
// One picture at one size, fast and with transparency: rendered once into an off-screen
// cache and then only copied. The cache holds premultiplied pixels whose alpha is 0 where
// the picture left the background untouched (both a white and a black rendering show the
// background there) and 255 elsewhere; it is drawn with one alpha blend.
#include <cstdint>
#include <vector>

#include "base/persist/object.h"
#include "platform/gdi/gdi_types.h"

class CaaDC;
class CaaMedia;
class CxxArchive;
class CxxClassOffers;

class CaaPicIcon : public CxObject {
 public:
  CaaPicIcon() = default;
  CaaPicIcon(const CaaPicIcon&) = delete;
  CaaPicIcon& operator=(const CaaPicIcon&) = delete;
  ~CaaPicIcon() override;

  // A fresh target only has its cache state zeroed; any other frees its cache first.
  virtual void Assign(const CaaPicIcon& other, bool fresh);
  // The flags, the size and the picture as an object reference; a loaded icon renders
  // its cache at the first draw.
  void Serialize(CxxArchive& archive) override;

  void SetMedia(CaaMedia* media);
  CaaMedia* GetMedia() const { return m_media; }
  bool Draw(CaaDC& dc, const RECT& target, bool masked, bool box2, bool aspect);
  bool DrawDimmed(CaaDC& dc, const RECT& target, bool masked, bool box2, bool aspect);
  bool DrawTurned(CaaDC& dc, const RECT& target, bool masked, bool box2, bool aspect, float angle);
  void Prepare(CaaDC& dc, const RECT& target, bool masked, bool box2, bool aspect);
  bool GetDrawRect(RECT& out, CaaDC& dc, const RECT& target, bool box2, bool aspect);
  bool GetFitRect(RECT& out, CaaDC& dc, const RECT& target, bool box2, bool aspect);
  void Update(CaaDC& dc, int32_t width, int32_t height, bool masked, bool box2, bool aspect);
  bool MatchesRequest(bool tolerant, int32_t width, int32_t height, bool masked, bool box2,
                      bool aspect) const;
  bool Resize(CaaDC& dc, int32_t width, int32_t height, bool masked, bool box2, bool aspect);
  void FreeCache();
  static bool DrawsDirect(const CaaMedia* media);
  // Turns `source` (width x height premultiplied pixels) by `angle` degrees, clockwise on
  // the screen, into the smallest upright box around it; pixels the turned picture does
  // not cover get `background`. The width and height become the turned ones.
  static bool TurnBitmap(float angle, const std::vector<uint32_t>& source, uint32_t background,
                         int32_t& width, int32_t& height, std::vector<uint32_t>& out);

  bool IsCacheValid() const { return m_cacheValid; }
  bool IsDirty() const { return m_dirty; }
  int32_t GetWidth() const { return m_width; }
  int32_t GetHeight() const { return m_height; }
  // How many times the cache was rendered, for callers that watch the cost.
  int32_t GetRenderCount() const { return m_renders; }

  bool m_useSecondBox = false;
  bool m_keepAspect = true;
  bool m_masked = true;
  bool m_ghosted = false;
  bool m_autoRefresh = true;
  bool m_tolerant = false;

 private:
  bool Render(CaaDC& dc, bool box2, bool aspect);
  enum class BlitKind { kPlain, kPattern, kTurned };
  bool Blit(HDC dc, int32_t x, int32_t y, bool pattern);
  // The turned cache centred on where the unturned one would be drawn at (x, y).
  bool BlitTurned(HDC dc, int32_t x, int32_t y, float angle);
  bool DrawCached(CaaDC& dc, const RECT& target, bool masked, bool box2, bool aspect, BlitKind kind,
                  float angle);
  static bool PlainScreen(HDC dc);

  int32_t m_width = 0;
  int32_t m_height = 0;
  bool m_cacheValid = false;
  bool m_dirty = true;
  CaaMedia* m_media = nullptr;  // not owned
  std::vector<uint32_t> m_pixels;
  int32_t m_renders = 0;
};

// The icons one visual keeps, one per picture it shows; null entries are allowed. Owns
// the icons.
class CaaPicIconArray : public CxObject {
 public:
  CaaPicIconArray() = default;
  CaaPicIconArray(const CaaPicIconArray&) = delete;
  CaaPicIconArray& operator=(const CaaPicIconArray&) = delete;
  ~CaaPicIconArray() override;

  // The reserved capacity, the entry count, the record count and one object record per
  // entry. Counts the rest of the stream cannot hold end the read; more records than
  // entries raise std::out_of_range.
  void Serialize(CxxArchive& archive) override;
  void ForgetMedia(const CaaMedia* media);
  void DeleteAll();

  std::vector<CaaPicIcon*> m_icons;
};

// An icon pointer as an object record ("CaaPicIcon" when null), and back.
bool ArchiveWriteIcon(CxxArchive& archive, const CaaPicIcon* icon);
bool ArchiveReadIcon(CxxArchive& archive, CaaPicIcon*& icon);

// Offers "CaaPicIcon" and "CaaPicIconArray".
void CaaOfferPicIconClasses(CxxClassOffers& offers);
