#pragma once
// What the driver scan found: every driver with its faces and each face's ports. Faces
// are numbered across all drivers in list order.
#include <cstdint>
#include <string>
#include <vector>

#include "base/files/file_spec.h"
#include "boards/drivers/driver_records.h"
#include "boards/drivers/port.h"

class CqtaDriver;
class CqtaFaceSpec;

// A driver that answers more faces, or more ports for one face, is broken.
inline constexpr int32_t kCqtaMaxFaces = 64;
inline constexpr int32_t kCqtaMaxPorts = 256;

class CqtaFaceInfo {
 public:
  CqtaFaceInfo() = default;
  CqtaFaceInfo(const CqtaFaceInfo&) = default;
  CqtaFaceInfo& operator=(const CqtaFaceInfo&) = default;
  virtual ~CqtaFaceInfo() = default;

  CqtaFaceRecord face;
  CqtuPortVector ports;
  int32_t defaultPort = 0;
};

class CqtaFaceInfoVector : public std::vector<CqtaFaceInfo> {
 public:
  virtual ~CqtaFaceInfoVector() = default;
};

class CqtaDriverInfo {
 public:
  CqtaDriverInfo() = default;
  CqtaDriverInfo(const CqtaDriverInfo&) = default;
  CqtaDriverInfo& operator=(const CqtaDriverInfo&) = default;
  virtual ~CqtaDriverInfo() = default;

  // Asks the loaded driver for its faces and their ports. False when the driver goes on
  // answering past the limits (the list is then cleared).
  bool ReadFaces(CqtaDriver& driver);

  CxxFileSpec file;
  CqtaQueryResult query;
  CqtaFaceInfoVector faces;
};

class CqtaDriverInfoVector : public std::vector<CqtaDriverInfo> {
 public:
  virtual ~CqtaDriverInfoVector() = default;
};

class CqtaDrivers {
 public:
  CqtaDrivers() = default;
  CqtaDrivers(const CqtaDrivers&) = default;
  CqtaDrivers& operator=(const CqtaDrivers&) = default;
  virtual ~CqtaDrivers() = default;

  // Loads the file, reads its faces and frees it again. A driver whose first face has
  // ID 7 is held back (a later one replaces it); any other is appended. False when the
  // file is no driver.
  bool TryDriver(const CxxFileSpec& file);
  // Tries every library file at the top of the "Drivers" folder beside the program, in
  // name order, then appends the held-back driver when it has a face. Always true.
  bool FindDrivers();
  // The "Drivers" folder beside the program, found ignoring case; empty when missing.
  static std::string DriversFolder();

  int32_t GetFaceCount() const;
  // Callers keep k below the face count; past the end gives the first driver's first
  // face (a default record when there is none).
  const CqtaFaceInfo& FaceAt(int32_t k) const;
  const CqtaDriverInfo& DriverOfFace(int32_t k) const;
  int32_t IndexOfFaceId(const CqtaFaceRecord& face) const;
  // Every face that has a port of the face spec's port name takes it as its default port.
  void RememberPorts(const CqtaFaceSpec& spec);

  // Fill a chosen interface from the list.
  bool Select(CqtaFaceSpec& spec) const;
  bool SelectFace(CqtaFaceSpec& spec, int32_t faceIndex) const;
  bool SelectFacePort(CqtaFaceSpec& spec, int32_t faceIndex, int32_t portIndex) const;
  bool FindFaceAndPort(const CqtaFaceSpec& spec, int32_t& faceIndex, int32_t& portIndex) const;

  CqtaDriverInfoVector drivers;
  CqtaDriverInfo heldBack;

 private:
  // The driver and face position of face index k; false past the end.
  bool Locate(int32_t k, size_t& driver, size_t& face) const;
  void TakeFace(CqtaFaceSpec& spec, int32_t faceIndex) const;
};
