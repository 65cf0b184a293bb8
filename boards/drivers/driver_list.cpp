/*
 * Builds the list of usable driver plug-ins and answers questions about it by a face number that
 * runs on through all of them. The scan loads one library at a time, copies its face and port
 * records and frees it again, so the later lookups run no driver code. It has to come before the
 * selections, which copy a face, its driver's file and query result and one port from the stored
 * list into a face spec. Faces are matched by face ID and ports by name, since their positions can
 * differ from one scan to the next.
 */
#include "boards/drivers/driver_list.h"

#include <dirent.h>

#include <algorithm>
#include <string_view>

#include "base/app/global.h"
#include "base/routines/native_path.h"
#include "boards/drivers/driver.h"
#include "boards/drivers/face_spec.h"
#include "platform/dynlib.h"
#include "platform/folders.h"

namespace {

constexpr uint32_t kDriversFolderMsg = 10100;

bool HasLibraryExtension(std::string_view name) {
  std::string_view ext = kPlatLibraryExtension;
  // A name that is nothing but the extension is refused, hence > and not >=. The comparison is
  // case-sensitive.
  return name.size() > ext.size() && name.substr(name.size() - ext.size()) == ext;
}

const CqtaFaceInfo& NoFace() {
  static const CqtaFaceInfo none;
  return none;
}

const CqtaDriverInfo& NoDriver() {
  static const CqtaDriverInfo none;
  return none;
}

}  // namespace

bool CqtaDriverInfo::ReadFaces(CqtaDriver& driver) {
  faces.clear();
  for (int32_t f = 0;; ++f) {
    CqtaFaceInfo info;
    if (!driver.DescribeFace(info.face, f)) return true;
    // Index 64 is only a probe: faces 0 to 63 are accepted, and an answer here means that the
    // driver passes the limit, so the list is dropped.
    if (f == kCqtaMaxFaces) break;
    bool keep = true;
    for (int32_t p = 0;; ++p) {
      CqtuPortRecord port;
      // The first refused index ends the port list. A face that refuses index 0 is kept with no
      // ports.
      if (!driver.DescribePort(info.face, port, p)) break;
      // One face with too many ports rejects the whole driver, including the faces already read.
      if (p == kCqtaMaxPorts) {
        faces.clear();
        return false;
      }
      try {
        info.ports.push_back(CqtuPort(port));
      } catch (...) {
        // An exception while a port is stored drops this face alone; the loop goes on with the
        // driver's next face.
        keep = false;
        break;
      }
    }
    // The driver filled this record, so the last unit is forced to 0: the name is later read up to
    // its terminator.
    info.face.name[kCqtaNameUnits - 1] = 0;
    if (keep) faces.push_back(info);
  }
  faces.clear();
  return false;
}

bool CqtaDrivers::TryDriver(const CxxFileSpec& file) {
  CqtaDriver driver;
  CqtaDriverInfo info;
  if (!driver.Load(file, info.query)) return false;
  info.file = file;
  bool read = info.ReadFaces(driver);
  driver.Free();
  if (!read) return false;
  // Only the first face decides: IDs 7, 12 hold the whole driver back, while 12, 7 append it. A
  // driver without faces is appended too, but takes up no face number.
  if (!info.faces.empty() && info.faces[0].face.faceId == kCqtaDefaultFaceId)
    heldBack = info;
  else
    drivers.push_back(info);
  return true;
}

std::string CqtaDrivers::DriversFolder() {
  CxxTString name(u"Drivers");
  if (CxxGlobal* global = CxxGlobal::GetInstance()) {
    CxxTString text;
    // Message 10100 can rename the folder; a missing or empty text leaves the built-in name.
    if (global->GetMsg().GetTextInto(kDriversFolderMsg, text) && !text.IsEmpty()) name = text;
  }
  return PlatFindNoCase(PlatProgramDir(), name.ToStdStringUtf8());
}

bool CqtaDrivers::FindDrivers() {
  drivers.clear();
  heldBack = CqtaDriverInfo{};
  // An exception ends the scan but keeps the drivers found so far, and the held-back one is still
  // appended below.
  try {
    std::string folder = DriversFolder();
    // Only the folder's own files: a library in a sub-folder is not a driver.
    std::vector<std::string> names;
    if (!folder.empty()) {
      if (DIR* dir = ::opendir(folder.c_str())) {
        while (dirent* entry = ::readdir(dir))
          if (HasLibraryExtension(entry->d_name)) names.push_back(entry->d_name);
        ::closedir(dir);
      }
    }
    // In name order, as the original's file system lists them, so that which of two
    // fallback drivers is kept does not depend on the file system.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
      CxxFileSpec file;
      file.SetPath(AaSystemPath(folder + "/" + name).c_str());
      // The answer is ignored so that one unusable library does not stop the rest.
      TryDriver(file);
    }
  } catch (...) {
  }
  // Appending it last gives the held-back driver the highest face numbers, which Select relies on
  // for its fallback.
  if (!heldBack.faces.empty()) drivers.push_back(heldBack);
  return true;
}

// Walks the drivers, taking each one's face count off k until k falls inside a driver. With 2, 0
// and 3 faces, k = 3 becomes 1, stays 1 and ends as driver 2, face 1. The outputs are left alone
// on false.
bool CqtaDrivers::Locate(int32_t k, size_t& driver, size_t& face) const {
  if (k < 0) return false;
  for (size_t d = 0; d < drivers.size(); ++d) {
    size_t n = drivers[d].faces.size();
    if (static_cast<size_t>(k) < n) {
      driver = d;
      face = static_cast<size_t>(k);
      return true;
    }
    k -= static_cast<int32_t>(n);
  }
  return false;
}

int32_t CqtaDrivers::GetFaceCount() const {
  size_t n = 0;
  for (const auto& d : drivers) n += d.faces.size();
  return static_cast<int32_t>(n);
}

// A negative k takes the same fallback as one past the end. The reference points into the list, so
// it must not be kept over a new scan.
const CqtaFaceInfo& CqtaDrivers::FaceAt(int32_t k) const {
  size_t d = 0, f = 0;
  if (Locate(k, d, f)) return drivers[d].faces[f];
  if (!drivers.empty() && !drivers[0].faces.empty()) return drivers[0].faces[0];
  return NoFace();
}

const CqtaDriverInfo& CqtaDrivers::DriverOfFace(int32_t k) const {
  size_t d = 0, f = 0;
  if (Locate(k, d, f)) return drivers[d];
  return drivers.empty() ? NoDriver() : drivers[0];
}

// When two faces share an ID, the first in list order wins; -1 means none has it.
int32_t CqtaDrivers::IndexOfFaceId(const CqtaFaceRecord& face) const {
  int32_t k = 0;
  for (const auto& d : drivers)
    for (const auto& f : d.faces) {
      if (f.face.faceId == face.faceId) return k;
      ++k;
    }
  return -1;
}

void CqtaDrivers::RememberPorts(const CqtaFaceSpec& spec) {
  for (auto& d : drivers)
    for (auto& f : d.faces) {
      int32_t p = f.ports.IndexOfName(spec.PortName());
      // Faces without such a port keep the default they had.
      if (p >= 0) f.defaultPort = p;
    }
}

void CqtaDrivers::TakeFace(CqtaFaceSpec& spec, int32_t faceIndex) const {
  const CqtaDriverInfo& driver = DriverOfFace(faceIndex);
  spec.face = FaceAt(faceIndex).face;
  spec.driverFile = driver.file;
  spec.query = driver.query;
}

bool CqtaDrivers::SelectFace(CqtaFaceSpec& spec, int32_t faceIndex) const {
  if (faceIndex < 0 || faceIndex >= GetFaceCount()) return false;
  // The face is taken before its ports are checked, so a false answer for a face without ports
  // still leaves the new face in the spec.
  TakeFace(spec, faceIndex);
  const CqtaFaceInfo& info = FaceAt(faceIndex);
  int32_t count = static_cast<int32_t>(info.ports.size());
  if (count == 0) {
    spec.port = CqtuPortRecord{};
    return false;
  }
  // Tries the port name already in the spec, then the face's default port, then port 0, so
  // changing the face keeps the port where it can.
  int32_t p = info.ports.IndexOfName(spec.PortName());
  if (p < 0) p = info.defaultPort;
  if (p < 0 || p >= count) p = 0;
  spec.port = info.ports[static_cast<size_t>(p)].record;
  return true;
}

bool CqtaDrivers::Select(CqtaFaceSpec& spec) const {
  int32_t count = GetFaceCount();
  if (count == 0) {
    spec.query = CqtaQueryResult{};
    spec.face = CqtaFaceRecord{};
    spec.port = CqtuPortRecord{};
    return false;
  }
  int32_t k = IndexOfFaceId(spec.face);
  // An unknown face ID falls back to the last face, which belongs to the held-back driver when the
  // scan found one with faces.
  return SelectFace(spec, k >= 0 ? k : count - 1);
}

bool CqtaDrivers::SelectFacePort(CqtaFaceSpec& spec, int32_t faceIndex, int32_t portIndex) const {
  if (faceIndex < 0 || faceIndex >= GetFaceCount()) return false;
  TakeFace(spec, faceIndex);
  const CqtuPortVector& ports = FaceAt(faceIndex).ports;
  // Unlike SelectFace, no other port is put in its place: a bad index clears the port and answers
  // false.
  if (portIndex < 0 || static_cast<size_t>(portIndex) >= ports.size()) {
    spec.port = CqtuPortRecord{};
    return false;
  }
  spec.port = ports[static_cast<size_t>(portIndex)].record;
  return true;
}

bool CqtaDrivers::FindFaceAndPort(const CqtaFaceSpec& spec, int32_t& faceIndex,
                                  int32_t& portIndex) const {
  faceIndex = IndexOfFaceId(spec.face);
  portIndex = faceIndex >= 0 ? FaceAt(faceIndex).ports.IndexOfName(spec.PortName()) : -1;
  return faceIndex >= 0 && portIndex >= 0;
}
