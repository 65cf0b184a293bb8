/*
 * Implements a caption with its text, its layout flags and its links to the devices it labels.
 * CanLink decides what may be linked, AddLink stores the link with an input and an output mark,
 * and UpdateObjectRoles works the marks out again from the targets. The links are pointers to
 * other scene objects, so ForgetObject and RemapObjects must keep them in step when objects go
 * away or are replaced.
 */
#include "scene/objects/caption.h"

#include "scene/devices/internal_devices.h"
#include "scene/objects/scene_archive.h"
#include "scene/services/system_services.h"

bool CsoIsInputLinkKind(const CsoObject* object) {
  if (!object) return false;
  switch (object->GetObjectType()) {
    case CsoTypeSwitch:
    case CsoTypeLevel:
    case CsoTypeAcceleration:
    case CsoTypeGesture:
    case CsoTypeRadioRX:
      return true;
    default:
      // Screen switches and screen buttons are recognised by kind, whatever their object type.
      return object->GetKind() == CsdKindScreenSwitch || object->GetKind() == CsdKindScreenButton;
  }
}

bool CsoCaption::IsOutputLinkKind(const CsoObject* object) {
  if (!object) return false;
  // Tested before the type, so a piezo sounder counts as an output even if its type is not listed
  // below.
  if (object->GetKind() == CsdKindPiezoSounder) return true;
  switch (object->GetObjectType()) {
    case CsoTypeFlag:
    case CsoTypeMotor:
    case CsoTypeSign:
    case CsoTypeLEDs:
    case CsoTypeServo:
    case CsoTypeRadioTX:
      return true;
    default:
      return false;
  }
}

void CsmLinkArray::UpdateObjectRoles(const CsoCaption*) {
  for (int32_t i = 0; i < GetCount(); ++i) {
    CsmLink* link = LinkAt(i);
    // The third value marks an output and the second an input, matching the argument order in
    // AddLink.
    link->SetThird(CsoCaption::IsOutputLinkKind(link->GetTarget()) ? 1 : 0);
    link->SetSecond(CsoIsInputLinkKind(link->GetTarget()) ? 1 : 0);
  }
}

CsoCaption::~CsoCaption() {
  // Nobody is to ask a caption whose links are gone to forget anything.
  WithdrawFromLiveObjects();
}

void CsoCaption::Serialize(CxxArchive& archive) {
  CsoObject::Serialize(archive);
  if (archive.IsStoring()) {
    m_text.Write(archive);
    CsoPutI32(archive, m_autoSize);
    CsoPutI32(archive, m_centre);
    m_links.Serialize(archive);
    return;
  }
  // Older archives hold less: schema 110 has links but no layout flags, which then become 1, and
  // below 104 there are no links either, so the array is emptied.
  const uint32_t schema = CsoArchiveSchema(archive);
  m_text.Read(archive);
  if (schema >= 114) {
    m_autoSize = CsoGetI32(archive);
    m_centre = CsoGetI32(archive);
  } else {
    m_autoSize = 1;
    m_centre = 1;
  }
  if (schema >= 104)
    m_links.Serialize(archive);
  else
    m_links.RemoveAll();
}

CsoObject* CsoCaption::Clone() const {
  return CsdCloneInto(
      *this, CloneOwner(), CloneGroup(GetUnregistered()),
      [](CsoCaption& to, const CsoCaption& from) { to.AssignCaption(from); },
      GetSceneVisual() ? 1 : 0);
}

void CsoCaption::CreateSceneVisual() {
  if (!m_sceneCaption) return;
  // Declared outside the try block so that the handler can pass it on; it is still null if the
  // creation itself threw.
  CsvRoot* visual = nullptr;
  try {
    visual = CsoCreateVisual("CsvCaption", this);
    SetSceneVisual(visual);
  } catch (...) {
    AbortSceneVisual(visual);
  }
}

void CsoCaption::CreateSystemVisual() {
  if (m_sceneCaption) return;
  CsvRoot* visual = nullptr;
  try {
    visual = CsoCreateVisual("CsvCaption", this);
    SetSystemVisual(visual);
  } catch (...) {
    AbortSystemVisual(visual);
  }
}

void CsoCaption::Initialise(const CsoCreateInfo& info) {
  m_sceneCaption = info.sceneFlag ? 1 : 0;
  CsoObject::Initialise(info);
  CsoSystem().RegisterObject(GetOwner(), this);
}

void CsoCaption::Detach() {
  CsoSystem().CloseDialogs();
  CsoObject::Detach();
  CsoSystem().UnregisterObject(GetOwner(), this);
}

bool CsoCaption::UsesObject(const CsoObject* object) const {
  return CsoObject::UsesObject(object) || (object && m_links.Contains(object));
}

void CsoCaption::ForgetObject(const CsoObject* object) {
  if (!object) return;
  // Asked before the link is removed; afterwards the caption might no longer count as a user and
  // the change would go unrecorded.
  if (UsesObject(object)) SetChanged();
  m_links.RemoveObject(object);
  CsoObject::ForgetObject(object);
}

bool CsoCaption::RemapObjects(const CsoObjectArray& oldObjects, const CsoObjectArray& newObjects) {
  // Both calls run before the results are tested, so a replaced link does not cause the base class
  // to be skipped.
  const bool a = m_links.ReplaceObject(oldObjects, newObjects);
  const bool b = CsoObject::RemapObjects(oldObjects, newObjects);
  if (!a && !b) return false;
  SetChanged();
  return true;
}

bool CsoCaption::HasProperties() const {
  return CsoSystem().GetRunMode(GetOwner()) == 0;
}

// Does not copy m_sceneCaption, which Initialise sets from the create info and which decides which
// view gets the visual.
void CsoCaption::AssignCaption(const CsoCaption& other) {
  CsoObject::Assign(other);
  CsdTakeViewerSettings(*this, other);
  m_text = other.m_text;
  m_autoSize = other.m_autoSize;
  m_centre = other.m_centre;
  m_links.Assign(other.m_links);
}

bool CsoCaption::CanLink(const CsoObject* object) const {
  // Refuses null, the caption itself and an object already linked, so AddLink returns false for a
  // duplicate.
  if (!object || object == this || m_links.Contains(object)) return false;
  switch (object->GetObjectType()) {
    case CsoTypeGesture:
    case CsoTypeRadioTX:
    case CsoTypeRadioRX:
      return true;
    default:
      break;
  }
  return object->IsInputDevice() || object->IsOutputDevice() || object->IsScreenInput();
}

bool CsoCaption::AddLink(CsoObject* object) {
  if (!CanLink(object)) return false;
  CsmLink link(object, 1, CsoIsInputLinkKind(object) ? 1 : 0, IsOutputLinkKind(object) ? 1 : 0);
  if (!m_links.AddOrUpdate(link)) return false;
  m_links.UpdateObjectRoles(this);
  SetChanged();
  return true;
}

bool CsoCaption::RemoveLink(const CsoObject* object) {
  if (!IsLinkedTo(object)) return false;
  m_links.Remove(object);
  SetChanged();
  return true;
}

bool CsoCaption::HasLink(const CsoObject* object) const {
  return object && m_links.Contains(object);
}

bool CsoCaption::IsLinkedTo(const CsoObject* object) const {
  return object && object != this && m_links.Contains(object);
}
