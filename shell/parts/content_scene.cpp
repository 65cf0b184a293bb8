// The System and Scene windows' parts: which visual of an object each shows, and the
// scene's background picture.
#include "base/persist/archive.h"
#include "media/items/media.h"
#include "media/items/media_format.h"
#include "scene/objects/scene_object.h"
#include "shell/parts/content_views.h"
#include "shell/parts/layout_rects.h"
#include "shell/parts/media_list.h"
#include "shell/system/system.h"

// This choice of visual is what makes the shared lookups and placing in CcdView work on the System
// window.
CsvRootVisual* CcdSymbol::FindItem(const CsoObject* object) const {
  return object ? CsvVisualOf(object->GetSystemVisual()) : nullptr;
}

CsvRootVisual* CcdScene::FindItem(const CsoObject* object) const {
  return object ? CsvVisualOf(object->GetSceneVisual()) : nullptr;
}

CcdScene::~CcdScene() {
  ReleaseBackground();
}

void CcdScene::Serialize(CxxArchive& archive) {
  CcdView::Serialize(archive);
  if (archive.IsStoring()) {
    CcdWriteMedia(archive, m_background);
    return;
  }
  CaaMedia* item = CcdReadMedia(archive);
  // Releasing is skipped when the same item was read back, as it would give up the picture still
  // in use.
  if (item != m_background) {
    ReleaseBackground();
    m_background = item;
  }
}

void CcdScene::ReleaseBackground() {
  if (!m_background) return;
  // The document's media list does the release; without a system or a media list the pointer is
  // simply dropped.
  CcdMedia* media = m_system ? m_system->GetDocumentPart() : nullptr;
  if (media)
    media->ReleaseMedia(m_background);
  else
    m_background = nullptr;
}

void CcdScene::Reset() {
  ReleaseBackground();
}

void CcdScene::CopyFrom(const CcdScene& other) {
  CopyContainers(other);
  m_background = other.m_background;
}

void CcdScene::CollectColours(CaaLPArray& palette) {
  if (m_background && m_background->GetFormat())
    m_background->GetFormat()->CollectColours(palette);
}

bool CcdScene::UsesMedia(const CaaMedia* item) const {
  return item && item == m_background;
}

void CcdScene::ForgetMedia(CaaMedia* item) {
  if (item && item == m_background) ReleaseBackground();
}

void CcdScene::SetBackground(CaaMedia* item) {
  // Without this test, setting the current picture again would release it first and then keep a
  // pointer to it.
  if (item == m_background) return;
  ReleaseBackground();
  m_background = item;
}

RECT CcdScene::GetBackgroundSize() const {
  if (!m_background) return RECT{0, 0, 0, 0};
  // A JPG picture has a fixed size and its format is not asked. Other kinds scale one unit by
  // their format, or count as a unit square if they have none.
  if (m_background->GetKind() == kCaaKindJPG) return RECT{0, 0, kJpegWidth, kJpegHeight};
  CaaMediaFormat* format = m_background->GetFormat();
  if (!format) return RECT{0, 0, kCcdUnit, kCcdUnit};
  return RECT{0, 0, format->ScaleX1(kCcdUnit), format->ScaleY1(kCcdUnit)};
}

int32_t CcdScene::GetBounds(RECT& rect, bool full) {
  const RECT background = GetBackgroundSize();
  const bool running = m_system && m_system->GetRunMode() != 0;
  // In run mode the background alone sets the bounds, unless the full extent is asked for.
  if (!full && running && !CcdIsUnplaced(background)) {
    rect = background;
    return 1;
  }
  // The base call must come first because it clears rect before adding the items.
  CcdView::GetBounds(rect, full);
  CcdUniteRect(rect, background);
  return 1;
}
