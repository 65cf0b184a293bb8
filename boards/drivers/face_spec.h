#pragma once
// The chosen plug-in interface: a driver file, one of its faces and one of its ports,
// with the "Show at start" choice. Archived as "CqtaFaceSpec" (schema 2, reads 1) and
// kept in the profile section "Interface".
#include <cstdint>

#include "base/files/file_spec.h"
#include "boards/drivers/driver_records.h"

class CxxArchive;

class CqtaFaceSpec {
 public:
  CqtaFaceSpec() = default;
  CqtaFaceSpec(const CqtaFaceSpec& other) = default;
  CqtaFaceSpec& operator=(const CqtaFaceSpec& other) = default;
  virtual ~CqtaFaceSpec() = default;

  virtual void Assign(const CqtaFaceSpec& other);
  // Face ID, version, port name, type and number and the prompt; the driver file, the
  // query result and the rest of the face record are found again by face ID.
  virtual void Serialize(CxxArchive& archive);

  // Default face record, cleared port record, query result 0, prompt true.
  void Reset();
  // Section "Interface"; a missing key keeps the field, except the port name, which
  // becomes empty.
  void LoadProfile();
  void SaveProfile() const;

  // At most 79 units are kept.
  void SetPortName(const char16_t* name);
  const char16_t* PortName() const { return port.name; }

  CxxFileSpec driverFile;
  CqtaQueryResult query;
  CqtaFaceRecord face;
  CqtuPortRecord port;
  bool prompt = true;
};
