#pragma once
// The archive operators of the scene classes: object records by run-time class, and the
// 8-, 16-, 32-bit and double fields (byte-reversed where the archive swaps).
#include <cstdint>

#include "base/persist/archive.h"
#include "base/persist/object.h"

class CaaMedia;
class CscSystem;

// The schema of the document the archive belongs to (143 when saving, 0 for none).
uint32_t CsoArchiveSchema(CxxArchive& archive);

void CsoWriteObject(CxxArchive& archive, const CxObject* object);
// Reads an object record; null for the null record. A record of another class than T
// (a damaged or foreign file) ends the load through the archive's Fail.
CxObject* CsoReadAnyObject(CxxArchive& archive);
template <typename T>
T* CsoReadObject(CxxArchive& archive) {
  T* object = nullptr;
  if (!archive.ReadObjectAs(object)) archive.Fail(archive.GetError());
  return object;
}

// The owning system as an object record, through the shell's conversion. The system is
// always stored before what it owns, so reading takes only a system read before: a record
// that would make one here ends the load.
void CsoWriteSystem(CxxArchive& archive, CscSystem* system);
CscSystem* CsoReadSystem(CxxArchive& archive);

// A media item (picture or sound) as an object record; a record that would make an
// object of another class ends the load before that object reads anything.
CaaMedia* CsoReadMedia(CxxArchive& archive);

void CsoPutU8(CxxArchive& archive, uint8_t value);
uint8_t CsoGetU8(CxxArchive& archive);
void CsoPutU16(CxxArchive& archive, uint16_t value);
uint16_t CsoGetU16(CxxArchive& archive);
void CsoPutI32(CxxArchive& archive, int32_t value);
int32_t CsoGetI32(CxxArchive& archive);
void CsoPutU32(CxxArchive& archive, uint32_t value);
uint32_t CsoGetU32(CxxArchive& archive);
void CsoPutDouble(CxxArchive& archive, double value);
double CsoGetDouble(CxxArchive& archive);
