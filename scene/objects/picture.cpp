/*
 * Adds storing, cloning, registration and naming of a picture to what CsoObject does. Initialise
 * lets the base set the owner and build the visuals, then registers with that owner; Detach
 * releases visual content first and then unregisters.
 */
#include "scene/objects/picture.h"

#include "scene/devices/internal_devices.h"
#include "scene/objects/scene_archive.h"
#include "scene/services/media_services.h"
#include "scene/services/system_services.h"

void CsoImage::Serialize(CxxArchive& archive) {
  CsoObject::Serialize(archive);
  if (archive.IsStoring())
    m_pictureName.Write(archive);
  else
    m_pictureName.Read(archive);
}

CsoObject* CsoImage::Clone() const {
  return CsdCloneInto(*this, CloneOwner(), CloneGroup(GetUnregistered()),
                      [](CsoImage& to, const CsoImage& from) { to.AssignImage(from); });
}

void CsoImage::CreateSceneVisual() {
  CsvRoot* visual = nullptr;
  // SetSceneVisual may already have stored the pointer when something throws, so the abort clears
  // the field as well as deleting the visual, then rethrows.
  try {
    visual = CsoCreateVisual("CsvImage", this);
    SetSceneVisual(visual);
  } catch (...) {
    AbortSceneVisual(visual);
  }
}

void CsoImage::Initialise(const CsoCreateInfo& info) {
  CsoObject::Initialise(info);
  CsoSystem().RegisterObject(GetOwner(), this);
}

void CsoImage::Detach() {
  CsoObject::Detach();
  CsoSystem().UnregisterObject(GetOwner(), this);
}

void CsoImage::AssignImage(const CsoImage& other) {
  CsoObject::Assign(other);
  // Settings are copied only between two existing visuals; this does not create one.
  if (GetSceneVisual() && other.GetSceneVisual())
    GetSceneVisual()->CopySettings(*other.GetSceneVisual());
  m_pictureName = other.m_pictureName;
}

void CsoImage::SetPictureName(const char16_t* name) {
  m_pictureName = name ? name : u"";
  if (!m_pictureName.IsEmpty()) return;
  // The cast yields null both for no visual and for a visual that is no picture viewer; the name
  // then stays empty.
  const auto* viewer = dynamic_cast<const CsoPictureViewer*>(GetSceneVisual());
  if (const CaaMedia* item = viewer ? viewer->GetShownMedia() : nullptr)
    CsoMedia().GetDisplayName(item, m_pictureName);
}
