/*
 * Holds at most one heap-allocated picture: replacing, clearing or destroying deletes it, and only
 * taking it out hands ownership to the caller. A fresh picture comes from the thumbnail renderer,
 * while a stored one is read from archives both with and without the custom flag. The last
 * function hands this class and other picture classes to the start-up registration.
 */
#include "media/picture/thumb_record.h"

#include "base/files/class_version.h"
#include "base/persist/archive.h"
#include "base/persist/archive_error.h"
#include "base/persist/class_startup.h"
#include "media/items/media.h"
#include "media/items/media_manager.h"
#include "media/picture/logical_palette.h"
#include "media/picture/picture_ico.h"
#include "media/picture/picture_icon.h"

CaaThumb::~CaaThumb() {
  Clear();
}

void CaaThumb::SetMedia(CaaMedia* media) {
  // Setting the picture already held must not reach the delete, which would leave the member
  // pointing at freed memory.
  if (media == m_picture) return;
  delete m_picture;
  m_picture = media;
}

CaaMedia* CaaThumb::TakeMedia() {
  CaaMedia* m = m_picture;
  m_picture = nullptr;
  return m;
}

bool CaaThumb::HoldsMedia(const CaaMedia* media) const {
  return media && media == m_picture;
}

void CaaThumb::ForgetMedia(const CaaMedia* media) {
  // A match deletes the picture as well; a null or different pointer changes nothing.
  if (HoldsMedia(media)) Clear();
}

void CaaThumb::Clear() {
  delete m_picture;
  m_picture = nullptr;
}

void CaaThumb::CollectColours(CaaLPArray& items) {
  if (m_picture && m_picture->GetFormat()) m_picture->GetFormat()->CollectColours(items);
}

bool CaaThumb::Regenerate(CaaMediaManager* manager, CaaMediaThumbRenderer::Painter painter,
                          intptr_t user1, intptr_t user2) {
  // The old picture goes first, so a failed render leaves the thumbnail empty and not custom.
  Clear();
  m_custom = false;
  CaaMediaThumbRenderer renderer;
  CaaMedia* made = nullptr;
  // The zero sizes select the renderer's default of 285 x 178.
  if (!CaaMediaThumbRenderer::RenderWithCallbackFwd(renderer, made, 0, 0, painter, user1, user2))
    return false;
  if (manager) manager->Detach(made);
  made->SetSource(kCaaSourceEmbedded);
  made->SetFlags(0);
  m_picture = made;
  m_custom = false;
  return true;
}

void CaaThumb::Serialize(CxxArchive& archive) {
  if (archive.IsStoring()) {
    CxxSerializeClassVersion(archive, "CaaThumb");
    archive.PutByte(m_custom ? 1 : 0);
    // Kind 0 stands for an empty thumbnail; the reader stops there and expects no item after it.
    archive.PutInt(static_cast<int32_t>(m_picture ? m_picture->GetKind() : 0));
    if (m_picture) m_picture->Serialize(archive);
    return;
  }
  const uint32_t schema = CxxSerializeClassVersion(archive, "CaaThumb");
  if (schema == 0) return;
  uint8_t flag = 0;
  // Schema 1 has no flag byte, and a picture read from it counts as custom.
  if (schema >= 2) archive.GetByte(flag);
  int32_t kind = 0;
  archive.GetInt(kind);
  Clear();
  m_custom = false;
  if (kind == 0) return;
  auto* media = new CaaMedia;
  if (schema >= 2) {
    try {
      media->Serialize(archive);
    } catch (...) {
      // The half-read item is deleted before Fail is called, so it is freed however that call
      // ends.
      delete media;
      archive.Fail(kArchiveTransfer);
      return;
    }
    m_picture = media;
    m_custom = flag != 0;
    return;
  }
  try {
    media->Serialize(archive);
  } catch (...) {
    delete media;
    throw;
  }
  m_picture = media;
  m_custom = true;
}

void CaaOfferPictureClasses(CxxClassOffers& offers) {
  offers.Offer<CaaMFPicICO>("CaaMFPicICO");
  offers.Offer<CaaThumb>("CaaThumb");
  CaaOfferPicIconClasses(offers);
  CaaOfferPaletteClasses(offers);
}
