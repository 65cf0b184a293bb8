/*
 * Stores the chosen interface in an archive or in the profile and reads it back. Both forms hold
 * only what identifies the choice, so a loaded spec has to go through a selection on a scanned
 * driver list before it names a driver file again.
 */
#include "boards/drivers/face_spec.h"

#include "base/files/class_version.h"
#include "base/persist/archive.h"
#include "base/text/tstring.h"
#include "boards/drivers/port.h"
#include "link/router.h"
#include "platform/profile.h"

namespace {

constexpr const char16_t* kSection = u"Interface";

}  // namespace

void CqtaFaceSpec::Assign(const CqtaFaceSpec& other) {
  *this = other;
}

// The driver file is not touched here.
void CqtaFaceSpec::Reset() {
  face = CqtaFaceRecord{};
  port = CqtuPortRecord{};
  query = CqtaQueryResult{};
  prompt = true;
}

void CqtaFaceSpec::SetPortName(const char16_t* name) {
  CqtaCopyName(port.name, name);
}

void CqtaFaceSpec::Serialize(CxxArchive& archive) {
  uint32_t schema = CxxSerializeClassVersion(archive, "CqtaFaceSpec");
  // Schema 0 leaves the fields as they are.
  if (schema == 0) return;
  if (archive.IsStoring()) {
    archive.PutInt(face.faceId);
    archive.PutInt(face.version);
    CxxTString(PortName()).Write(archive);
    archive.PutInt(port.type);
    archive.PutInt(port.number);
    // The order written here is the order in which the reading half takes the values; a change to
    // one needs the same change to the other and a new schema number.
    archive.PutByte(prompt ? 1 : 0);
    return;
  }
  archive.GetInt(face.faceId);
  archive.GetInt(face.version);
  CxxTString name;
  name.Read(archive);
  SetPortName(name.c_str());
  uint8_t flag = 0;
  // Schema 1 has no port type and number: the prompt byte follows the name directly, so reading
  // two integers there would shift the rest. Those fields get 1 and 0 instead.
  if (schema >= 2) {
    archive.GetInt(port.type);
    archive.GetInt(port.number);
    archive.GetByte(flag);
  } else {
    archive.GetByte(flag);
    port.type = 1;
    port.number = 0;
  }
  prompt = flag != 0;
}

void CqtaFaceSpec::LoadProfile() {
  // The current value is passed as the default, so whatever the caller set beforehand survives a
  // missing key.
  face.faceId = PlatProfile::GetInt(kSection, u"ID", face.faceId);
  face.version = PlatProfile::GetInt(kSection, u"Version", face.version);
  SetPortName(CmbGetProfileString(kSection, u"Port", u"").c_str());
  port.type = PlatProfile::GetInt(kSection, u"PortType", port.type);
  port.number = PlatProfile::GetInt(kSection, u"PortNum", port.number);
  prompt = PlatProfile::GetInt(kSection, u"Prompt", prompt ? 1 : 0) != 0;
}

void CqtaFaceSpec::SaveProfile() const {
  PlatProfile::WriteInt(kSection, u"ID", face.faceId);
  PlatProfile::WriteInt(kSection, u"Version", face.version);
  PlatProfile::WriteString(kSection, u"Port", PortName());
  PlatProfile::WriteInt(kSection, u"PortType", port.type);
  PlatProfile::WriteInt(kSection, u"PortNum", port.number);
  PlatProfile::WriteInt(kSection, u"Prompt", prompt ? 1 : 0);
}
