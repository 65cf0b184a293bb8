#pragma once
// A stored thumbnail: one small picture it owns and whether the user chose it (custom) or
// it was generated.
#include <cstdint>

#include "media/picture/thumbnail_renderer.h"

class CaaMedia;
class CaaMediaManager;
class CaaLPArray;
class CxxArchive;
class CxxClassOffers;

class CaaThumb {
 public:
  CaaThumb() = default;
  CaaThumb(const CaaThumb&) = delete;
  CaaThumb& operator=(const CaaThumb&) = delete;
  virtual ~CaaThumb();

  virtual void Serialize(CxxArchive& archive);
  void SetMedia(CaaMedia* media);
  CaaMedia* TakeMedia();
  bool HoldsMedia(const CaaMedia* media) const;
  void ForgetMedia(const CaaMedia* media);
  void Clear();
  void CollectColours(CaaLPArray& items);
  bool Regenerate(CaaMediaManager* manager, CaaMediaThumbRenderer::Painter painter, intptr_t user1,
                  intptr_t user2);

  CaaMedia* GetMedia() const { return m_picture; }
  bool IsCustom() const { return m_custom; }
  void SetCustom(bool custom) { m_custom = custom; }

 private:
  CaaMedia* m_picture = nullptr;
  bool m_custom = false;
};

// Offers the picture classes ("CaaMFPicICO", "CaaThumb", the icon and palette classes) to
// the start-up registration.
void CaaOfferPictureClasses(CxxClassOffers& offers);
