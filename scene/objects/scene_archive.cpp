/*
 * Moves single fields and object records between scene objects and an archive, with one put and
 * one get for each kind of field. The getters start from zero or null and pass errors of object
 * records to the archive's Fail. Since no field carries a tag here, a reader must call the getters
 * in the order and widths the writer used.
 */
#include "scene/objects/scene_archive.h"

#include "base/persist/archive_schema.h"
#include "scene/services/media_services.h"
#include "scene/services/system_services.h"

namespace {

template <typename T>
void PutRaw(CxxArchive& archive, T value) {
  // Swapping treats the value as one element of its full size, so a 16-bit 0x1234 has its two
  // bytes exchanged.
  if (archive.IsSwapping())
    archive.WriteSwapped(&value, sizeof value, 1);
  else
    archive.Write(&value, sizeof value, 1);
}

template <typename T>
T GetRaw(CxxArchive& archive) {
  T value{};
  if (archive.IsSwapping())
    archive.ReadSwapped(&value, sizeof value, 1);
  else
    archive.Read(&value, sizeof value, 1);
  return value;
}

}  // namespace

uint32_t CsoArchiveSchema(CxxArchive& archive) {
  return AppGetArchiveSchema(archive);
}

void CsoWriteObject(CxxArchive& archive, const CxObject* object) {
  // A record that cannot be written would be lost without a word.
  if (!archive.WriteCxObject(object)) archive.Fail(archive.GetError());
}

CxObject* CsoReadAnyObject(CxxArchive& archive) {
  CxObject* object = nullptr;
  // Past a bad record the stream is out of step: the load ends here.
  if (!archive.ReadCxObject(object)) archive.Fail(archive.GetError());
  return object;
}

void CsoWriteSystem(CxxArchive& archive, CscSystem* system) {
  // A missing system is still written, as a null record, so that the reader finds a record in this
  // place.
  CsoWriteObject(archive, system ? CsoSystem().SystemAsObject(system) : nullptr);
}

CscSystem* CsoReadSystem(CxxArchive& archive) {
  // The predicate refuses every new object, so a system can come only from a record that needs no
  // new object, or be null.
  CxObject* object = nullptr;
  // A whole system here would read objects that the load holds already, and would be
  // nobody's to keep.
  if (!archive.ReadCxObjectIf(object, [](const CxObject&) { return false; }))
    archive.Fail(archive.GetError());
  return object ? CsoSystem().SystemFromObject(object) : nullptr;
}

CaaMedia* CsoReadMedia(CxxArchive& archive) {
  CxObject* object = nullptr;
  // The test asks the media service whether it can convert the new object. The const_cast is there
  // because MediaFromObject takes a non-const pointer.
  const auto isMedia = [](const CxObject& fresh) {
    return CsoMedia().MediaFromObject(const_cast<CxObject*>(&fresh)) != nullptr;
  };
  if (!archive.ReadCxObjectIf(object, isMedia)) archive.Fail(archive.GetError());
  // The object and its media item may have different addresses, so the pointer goes through the
  // service's conversion and not a plain cast.
  return object ? CsoMedia().MediaFromObject(object) : nullptr;
}

void CsoPutU8(CxxArchive& archive, uint8_t value) {
  archive.PutByte(value);
}

uint8_t CsoGetU8(CxxArchive& archive) {
  uint8_t value = 0;
  archive.GetByte(value);
  return value;
}

void CsoPutU16(CxxArchive& archive, uint16_t value) {
  PutRaw(archive, value);
}
uint16_t CsoGetU16(CxxArchive& archive) {
  return GetRaw<uint16_t>(archive);
}

void CsoPutI32(CxxArchive& archive, int32_t value) {
  archive.PutInt(value);
}

int32_t CsoGetI32(CxxArchive& archive) {
  int32_t value = 0;
  archive.GetInt(value);
  return value;
}

void CsoPutU32(CxxArchive& archive, uint32_t value) {
  archive.PutInt(value);
}

uint32_t CsoGetU32(CxxArchive& archive) {
  uint32_t value = 0;
  archive.GetInt(value);
  return value;
}

void CsoPutDouble(CxxArchive& archive, double value) {
  archive.PutDouble(value);
}

double CsoGetDouble(CxxArchive& archive) {
  double value = 0.0;
  archive.GetDouble(value);
  return value;
}
