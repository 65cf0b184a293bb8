/*
 * Keeps an entity's name, title and pin in step with the texts shown for it: the base name, and a
 * display name that can add the pin. The setters store a value, rebuild the display name and then,
 * when there is an owner, hand the change to the system services. After a rename, UpdateNamesakes
 * adjusts the counts that decide which of the two texts GetDisplayName returns.
 */
#include "scene/objects/entity.h"

#include "scene/kinds/device_kind_table.h"
#include "scene/objects/scene_archive.h"
#include "scene/services/system_services.h"

namespace {

// The one rule by which base names are namesakes: letters A-Z fold, nothing else.
bool SameBaseName(const CxxTString& a, const CxxTString& b) {
  return a.GetLength() == b.GetLength() && a.CompareNoCase(b.c_str()) == 0;
}

}  // namespace

CsoEntity::~CsoEntity() {
  DeleteVisuals();
}

// Loading must read the fields in exactly the order in which storing wrote them. The count and the
// display name come back as stored, without being recomputed, and m_picture is not part of the
// record.
void CsoEntity::Serialize(CxxArchive& archive) {
  CsoObject::Serialize(archive);
  if (archive.IsStoring()) {
    CsoPutI32(archive, m_pinNumber);
    m_pinText.Write(archive);
    CsoPutI32(archive, m_pinFlag);
    m_name.Write(archive);
    m_title.Write(archive);
    CsoPutI32(archive, m_namesakes);
    m_displayName.Write(archive);
  } else {
    m_pinNumber = CsoGetI32(archive);
    m_pinText.Read(archive);
    m_pinFlag = CsoGetI32(archive);
    m_name.Read(archive);
    m_title.Read(archive);
    m_namesakes = CsoGetI32(archive);
    m_displayName.Read(archive);
  }
}

void CsoEntity::Initialise(const CsoCreateInfo& info) {
  CsoObject::Initialise(info);
  m_name = CsdKindTable::KindName(GetKind());
  m_title = m_name;
  // Built before registration, so that the system receives an entity whose texts are ready.
  UpdateDisplayName();
  if (GetOwner()) CsoSystem().RegisterObject(GetOwner(), this);
}

void CsoEntity::Detach() {
  if (m_picture) CsoSystem().ReleaseMedia(GetOwner(), m_picture);
  m_picture = nullptr;
  CsoObject::Detach();
  if (GetOwner()) CsoSystem().UnregisterObject(GetOwner(), this);
}

bool CsoEntity::UsesMedia(const CaaMedia* item) const {
  // The null check keeps a null item from matching an entity that has no picture.
  return (item && item == m_picture) || CsoObject::UsesMedia(item);
}

void CsoEntity::ForgetMedia(CaaMedia* item) {
  if (item && item == m_picture) {
    CsoSystem().ReleaseMedia(GetOwner(), m_picture);
    m_picture = nullptr;
  }
  CsoObject::ForgetMedia(item);
}

CxxTString CsoEntity::GetBaseName() const {
  return m_title.IsEmpty() ? m_name : m_title;
}

bool CsoEntity::IsSameCategory(const CsoObject* other) const {
  if (!other) return false;
  // There are just two categories, modules and everything else: a switch and a motor match, a
  // switch and a module do not.
  return (GetObjectType() == CsoTypeModule) == (other->GetObjectType() == CsoTypeModule);
}

void CsoEntity::AssignEntity(const CsoEntity& other) {
  CsoObject::Assign(other);
  m_name = other.m_name;
  // With a shared owner the title goes through SetTitle, so that the namesake counts follow, and
  // this entity keeps its own pin. Otherwise count, display name and pin are copied as they stand
  // and no other entity is told.
  if (GetOwner() && GetOwner() == other.GetOwner()) {
    SetTitle(other.m_title);
    return;
  }
  m_title = other.m_title;
  m_namesakes = other.m_namesakes;
  m_displayName = other.m_displayName;
  m_pinNumber = other.m_pinNumber;
  m_pinText = other.m_pinText;
  m_pinFlag = other.m_pinFlag;
}

CxxTString CsoEntity::GetDisplayName() const {
  // A motor titled "Fan" with pin text "P0" reads "Fan" while it is alone, and "Fan at P0" once
  // two are counted.
  return m_namesakes < 2 ? GetBaseName() : m_displayName;
}

void CsoEntity::StoreNameOrTitle(CxxTString& field, const CxxTString& text) {
  if (field == text) return;
  // Taken before the field is written, because the other entities need the old text to lower their
  // counts.
  const CxxTString oldBase = GetBaseName();
  field = text;
  const CxxTString newBase = GetBaseName();
  // A new kind name under a non-empty title ends here, as the base name is still the title.
  if (newBase == oldBase) return;
  UpdateDisplayName();
  if (GetOwner()) CsoSystem().ForEachEntity(GetOwner(), this, &oldBase, &newBase);
}

void CsoEntity::SetName(const CxxTString& name) {
  StoreNameOrTitle(m_name, name);
}

void CsoEntity::SetTitle(const CxxTString& title) {
  StoreNameOrTitle(m_title, title);
}

void CsoEntity::SetPin(int32_t number, const CxxTString& text, int32_t flag) {
  // A negative number means no pin, so its text is dropped. The comparison uses the stored form,
  // so repeating SetPin(-1, "P0", 0) returns early.
  const CxxTString stored = number < 0 ? CxxTString() : text;
  if (number == m_pinNumber && stored == m_pinText && flag == m_pinFlag) return;
  m_pinNumber = number;
  m_pinText = stored;
  m_pinFlag = flag;
  // Needed besides the mark in UpdateDisplayName, since the number or flag can change while the
  // display name stays the same.
  SetChanged();
  UpdateDisplayName();
  if (GetOwner()) CsoSystem().RefreshModuleTexts(GetOwner(), this);
}

int32_t CsoEntity::PinStyle() const {
  // The kind is tested first and overrides the object type.
  switch (GetKind()) {
    case CsdKindCompass:
    case CsdKindTemperature:
      return 0;
    case CsdKindButton:
      return 1;
    default:
      break;
  }
  switch (GetObjectType()) {
    case CsoTypeSwitch:
    case CsoTypeLevel:
    case CsoTypeFlag:
    case CsoTypeMotor:
    case CsoTypeSign:
    case CsoTypePiezoTune:
    case CsoTypeServo:
      return 2;
    case CsoTypeAcceleration:
    case CsoTypeLEDs:
    case CsoTypeGesture:
      return 0;
    default:
      return 1;
  }
}

void CsoEntity::FormatWithPin(CxxTString& out, const CxxTString& base, const CxxTString& pinText,
                              int32_t pinStyle) {
  if (pinText.IsEmpty() || pinStyle == 0) {
    out = base;
  } else if (pinStyle == 1) {
    out.Format(u"%s %s", base.c_str(), pinText.c_str());
  } else {
    out.Format(u"%s at %s", base.c_str(), pinText.c_str());
  }
}

void CsoEntity::UpdateDisplayName() {
  const CxxTString base = GetBaseName();
  CxxTString result;
  // For a button the pin text picks the form: base name "Button" gives "Button A" with "A", but
  // "Button at P0" with "P0".
  if (GetKind() == CsdKindButton) {
    if (m_pinText.IsEmpty())
      result = base;
    else if (m_pinText == u"A" || m_pinText == u"B")
      result.Format(u"%s %s", base.c_str(), m_pinText.c_str());
    else
      result.Format(u"%s at %s", base.c_str(), m_pinText.c_str());
  } else {
    FormatWithPin(result, base, m_pinText, PinStyle());
  }
  // The text is kept current even while the count is below two, so a new namesake needs no
  // rebuild. An equal result does not mark the object changed.
  if (!(result == m_displayName)) {
    m_displayName = result;
    SetChanged();
  }
}

bool CsoEntity::UpdateNamesakes(CsoEntity* changed, const CxxTString* oldName,
                                const CxxTString* newName) {
  if (changed == this) {
    // The renamed entity counts afresh, because its old count belonged to its old name.
    m_namesakes = GetOwner() ? CsoSystem().CountNamesakes(GetOwner(), this) : 1;
  } else {
    if (!changed || changed->GetUnregistered() != GetUnregistered() ||
        !changed->IsSameCategory(this))
      return false;
    // Both names are compared by the same rule as the store's own count, so a change of
    // case alone ("Lamp" to "lamp") leaves every count as it was.
    const CxxTString base = GetBaseName();
    const int32_t before = m_namesakes;
    int32_t after = before;
    if (oldName && SameBaseName(*oldName, base)) --after;
    if (newName && SameBaseName(*newName, base)) ++after;
    if (after == before) return false;
    m_namesakes = after;
    // The shown text switches only when the count leaves or reaches 1. Going from 2 to 1 refreshes
    // the module texts; going from 3 to 2 stores the count and stops, as the pin form stays.
    if (before != 1 && after != 1) return false;
  }
  SetChanged();
  if (GetOwner()) CsoSystem().RefreshModuleTexts(GetOwner(), this);
  return true;
}
