/*
 * Keeps one use of a media item for a button and swaps items through a single routine, Replace,
 * which every setter, loader and release goes through. Items come from the manager by file or
 * dialog, and an item that is let go returns to the manager. After a swap the virtual
 * UpdateCompanions lets the window class repaint and enable its companion buttons, while the slot
 * alone does nothing there.
 */
#include "uikit/media/media_button.h"

#include <exception>

#include "media/items/media.h"
#include "media/items/media_manager.h"
#include "uikit/media/media_companions.h"

// --- CaaMediaSlot ------------------------------------------------------------------------

CaaMediaSlot::~CaaMediaSlot() {
  // No update here: the derived window part is already destroyed, so the virtual call would reach
  // only the empty base version.
  ReleaseMedia();
}

void CaaMediaSlot::Init(CaaMediaManager* manager, CaaMedia* media) {
  m_manager = manager;
  SetMedia(media);
}

void CaaMediaSlot::Replace(CaaMedia* media, bool update) {
  // The new item's use comes first, so that setting the same item again never lets its
  // count reach 0 on the way.
  if (media) media->AddUse();
  if (CaaMedia* old = m_media) {
    old->RemoveUse();
    // The slot forgets the item before the manager takes it back, so nothing can reach it through
    // GetMedia during that call.
    m_media = nullptr;
    if (m_manager) m_manager->ReleaseMedia(old);
  }
  m_media = media;
  if (update) UpdateCompanions();
}

void CaaMediaSlot::SetMedia(CaaMedia* media) {
  Replace(media, true);
}

void CaaMediaSlot::ClearMedia() {
  Replace(nullptr, true);
}

void CaaMediaSlot::ReleaseMedia() {
  Replace(nullptr, false);
}

bool CaaMediaSlot::LoadFile(const CxxFileSpec& spec) {
  if (!m_manager) return true;
  CaaMedia* loaded = nullptr;
  try {
    loaded = m_manager->AddFromFile(spec, m_pictures, m_sounds);
    if (loaded) SetMedia(loaded);
  } catch (const std::exception&) {
    // An exception can come after the item was loaded. If the slot already holds it, the slot's
    // use stays; otherwise nobody has taken it and it goes back to the manager here.
    if (loaded && loaded != m_media) m_manager->ReleaseMedia(loaded);
    return false;
  }
  return true;
}

bool CaaMediaSlot::Browse() {
  if (!m_manager) return false;
  CaaMedia* chosen = nullptr;
  try {
    chosen =
        m_manager->AddFromFileDialog(m_browseFolder.IsEmpty() ? nullptr : m_browseFolder.c_str(),
                                     DialogParent(), m_pictures, m_sounds);
    if (!chosen) return false;
    SetMedia(chosen);
  } catch (const std::exception&) {
    if (chosen && chosen != m_media) m_manager->ReleaseMedia(chosen);
    return false;
  }
  return true;
}

bool CaaMediaSlot::SaveAs() {
  return m_media && m_media->SaveAs(DialogParent());
}

void CaaMediaSlot::SetFrameFractions(float left, float top, float right, float bottom) {
  look.frameLeft = left;
  look.frameTop = top;
  look.frameRight = right;
  look.frameBottom = bottom;
  UpdateCompanions();
}

void CaaMediaSlot::SetAllowed(bool pictures, bool sounds) {
  m_pictures = pictures;
  m_sounds = sounds;
}

void CaaMediaSlot::SetCompanions(const int32_t ids[kCompanionCount]) {
  for (int i = 0; i < kCompanionCount; ++i) m_companions[i] = ids[i];
}

bool CaaMediaSlot::CompanionEnabled(int index) const {
  // Index 0, the button itself, follows the item too, so an empty button is disabled.
  return index == 1 || m_media != nullptr;
}

void CaaMediaSlot::Draw(const DRAWITEMSTRUCT& item) const {
  CaaDrawMediaButton(item, look, m_media, m_manager);
}

// --- CaaMediaButton ----------------------------------------------------------------------

bool CaaMediaButton::Attach(wxWindow* parent, const int32_t ids[kCompanionCount]) {
  SetCompanions(ids);
  if (!TakeItemPlace(ids[0], parent)) return false;
  // UpdateCompanions does nothing before the window exists, so an item set before Attach gets its
  // repaint and its companions' state here.
  UpdateCompanions();
  return true;
}

void CaaMediaButton::SizeToPicture() {
  CaaMedia* media = GetMedia();
  CaaMediaFormat* format = media ? media->GetFormat() : nullptr;
  if (!format || !media->IsPicture() || !GetHandle()) return;
  // The client area takes the picture's size, so a border adds to it.
  SetClientSize(format->ScaleX1(kCaaOwnerDrawDpi), format->ScaleY1(kCaaOwnerDrawDpi));
}

void CaaMediaButton::UpdateCompanions() {
  if (!GetHandle()) return;
  Invalidate(true);
  CaaEnableCompanions(this, GetCompanions(), kCompanionCount,
                      [this](int index) { return CompanionEnabled(index); });
}
